#include "main/window/LabelTranslations.h"
#include "shared/LanguageLibrary.h"

#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/F1Cell.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/workbook/WorkbookRanges.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <functional>

namespace zelvane::app {

QString GetLabelTranslations(sheet::TBook& book, int kind, int sheet, int row) {
  const bool history = kind == shared::ckHistory;
  const shared::TBookRef languages = shared::GetBookByIndex(history ? shared::biHistory : shared::biParams);
  if (!languages || sheet < 1 || sheet > book.NumSheets()) return QString();
  const int languageSheet = shared::FindSheetIndexNoCase(languages.get(), history ? QStringLiteral("Hist.langues") : QStringLiteral("langues"));
  if (languageSheet < 1 || languageSheet > languages->NumSheets()) return QString();
  // Both books end on the sheet and cell they were on.
  TF1Cell keepBook(book);
  TF1Cell keepLanguages(*languages);
  const QString languageCode = QString::fromLatin1(param::kDossierLanguage);
  const QString remembered = GetParamValue(languageCode);
  // The program's own copy onto the protected language column.
  auto copyLanguage = [&](int index) {
    shared::TProtectionGuard unprotected(*languages);
    CopyNamedRange(*languages, shared::LanguageColumnName(index), shared::LanguageColumnName(0));
  };
  QString names[3], labels[3];
  for (int i = 0; i < 3; ++i) names[i] = languages->Text(languageSheet, 4 + i, 2) + QStringLiteral(" : ");
  auto useLanguage = [&](int index) {
    SetParamValue(languageCode, QString::number(index));
    copyLanguage(index);
    book.Recalc();
  };
  struct TRestore {
    std::function<void()> Run;
    ~TRestore() {
      try {
        Run();
      } catch (...) {
        // The error already on its way is the one reported.
      }
    }
  } restore{[&] {
    bool ok = false;
    const int index = remembered.trimmed().toInt(&ok);
    SetParamValue(languageCode, remembered);
    if (ok && index >= 1 && index <= 3) {
      copyLanguage(index);
      book.Recalc();
    }
  }};
  for (int i = 1; i <= 3; ++i) {
    useLanguage(i);
    labels[i - 1] = book.Text(sheet, row, 1);
  }
  return names[0] + labels[0] + QStringLiteral("\r\r") + names[1] + labels[1] + QStringLiteral("\r\r") + names[2] + labels[2];
}

QString TemplateExplanation(const QString& fileName) {
  QString base = fileName;
  if (base.endsWith(QLatin1String(".zt7"), Qt::CaseInsensitive)) base.chop(4);
  const QString second = shared::LanguageText(7910, "Il vous suffira après saisie d'enregistrer le dossier sous un autre nom de votre choix.");
  const QString first =
      shared::LanguageText(7911, "Ce fichier est un \"dossier-type\" vide préparé pour recevoir des données historiques d'une liasse ");
  if (base.compare(QLatin1String("historique reel normal vide"), Qt::CaseInsensitive) == 0)
    return first + shared::LanguageText(7912, "réelle normale.") + QStringLiteral("\r\n") + second;
  if (base.compare(QLatin1String("historique reel simplifie vide"), Qt::CaseInsensitive) == 0)
    return first + shared::LanguageText(7913, "réelle simplifiée.") + QStringLiteral("\r\n") + second;
  if (base.compare(QLatin1String("HISTORIQUE RAPPORT ANNUEL IFRS VIDE"), Qt::CaseInsensitive) == 0)
    return first + QStringLiteral("IFRS.\r\n") + second;
  return QString();
}

} // namespace zelvane::app
