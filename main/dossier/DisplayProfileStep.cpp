#include "main/dossier/DisplayProfileStep.h"

#include "main/params/DossierParams.h"
#include "main/dossier/DossierServices.h"
#include "main/settings/DisplayProfiles.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>

namespace zelvane::dossier {

namespace {
constexpr qint64 kParamProfile = 10010005400LL;
constexpr qint64 kParamProducts = 10010006080LL;
constexpr qint64 kParamOptionBase = 10010005419LL;
const QString kProfileSection = QStringLiteral("DevelopperSimplifierDlg\\oxProfil");

struct TOption {
  int Id;
  const char* Box;
};
// The options of the masking dialog by identifier.
constexpr TOption kOptions[] = {
    {11, "ckDesequilibresCritiques"}, {12, "ckDesequilibresSecondaires"}, {43, "ckDiversAjustements"},
    {24, "ckLignesDetails"}, {44, "ckLignesConsolidees"}, {45, "ckLignesZeroHist"}, {26, "ckProtectedHisto"},
    {13, "ckAnnexes5Tout"}, {14, "ckAnnexes6Tout"}, {15, "ckAnnexes7Tout"}, {16, "ckAnnexes8Tout"},
    {17, "ckAnnexes11Tout"}, {2, "ckTransaction"}, {18, "ckIntensite"}, {4, "ckComposantes"},
    {29, "ckExportations"}, {30, "ckMarges"}, {32, "ckCouts"}, {33, "ckMarchandises"}, {34, "ckMatieres"},
    {41, "ckRedevances"}, {42, "ckTransports"}, {31, "ckPersonnel"}, {9, "ckProtected"},
    {5, "ckFacteursGeneraux"}, {6, "ckVerifFact"}, {35, "ckStockMarchand"}, {36, "ckStocksMatieres"},
    {37, "ckStockEncours"}, {38, "ckProduitsFinis"}, {39, "ckVentilation"}, {40, "ckDLMT"},
    {7, "ckParametresFinanciers"}, {8, "ckReprisesHistoriques"}, {3, "ckLignesZeroFact"}, {19, "ckParamGen"},
    {10, "ckProtectedFact"}, {46, "ckSig"}, {20, "ckLignesZeroCpt"}, {21, "ckSDR"}, {47, "ckMasquerSynthese"},
    {27, "ckSyntheseSeule"}, {22, "ckLignesZeroTres"}, {23, "ckAjustementTres"}, {28, "ckTresSyntheseSeule"},
};
// The boxes the built-in defaults check.
constexpr const char* kDefaultOn[] = {"ckLignesZeroFact", "ckLignesZeroCpt", "ckLignesZeroTres", "ckDesequilibresSecondaires",
                                      "ckDesequilibresCritiques", "ckSDR", "ckLignesConsolidees"};

// "True"/"False" of a key; -1 when absent.
int ReadChecked(const ini::TIniFile& file, const QString& key) {
  if (!file.ValueExists(kProfileSection, key)) return -1;
  const QString v = file.ReadString(kProfileSection, key, QString()).trimmed();
  return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1") ? 1 : 0;
}

void MaskBook(int kind, int sheet, int levelColumn, int threshold) {
  const shared::TModules& m = shared::Modules();
  const bool present = kind == 1 ? m.HistoryModule : kind == 2 || kind == 3 ? m.ForecastModule : kind == 5 ? m.TreasuryModule : m.AnnualModule;
  if (!present) return;
  const int index = shared::ChildKindToBookIndex(kind, -1);
  if (index < 0) return;
  const shared::TBookRef book = shared::GetBookByIndex(index);
  if (!book || sheet > book->NumSheets()) return;
  const int previous = book->Sheet();
  book->SetSheet(sheet);
  const int last = book->LastRow();
  for (int row = 1; row <= last; ++row) {
    const QString level = book->Text(row, levelColumn);
    if (level.trimmed().isEmpty()) continue;
    const bool hide = book->Number(row, levelColumn) < threshold;
    if (book->RowHidden(row) != hide) book->SetRowHidden(row, row, hide);
  }
  book->SetSheet(previous);
}
} // namespace

QString DefaultProfileName() { return QStringLiteral("Profil par défaut"); }

void ApplyDisplayProfile(const QString& name) {
  QString plain = name;
  if (plain.startsWith(QLatin1Char('<')) && plain.endsWith(QLatin1Char('>'))) plain = plain.mid(1, plain.size() - 2);
  if (plain.isEmpty()) plain = DefaultProfileName();
  const QString path = settings::TDisplayProfiles::ProfilePath(plain);
  if (plain == DefaultProfileName()) {
    // names no file: the dossier's options stay
  } else if (QFileInfo::exists(path)) {
    const ini::TIniFile file(path);
    for (const TOption& o : kOptions) {
      const qint64 code = kParamOptionBase + o.Id;
      int value = params::GetParamInt(QString::number(code));
      const QString box = QString::fromLatin1(o.Box);
      const int main = ReadChecked(file, box + QStringLiteral("_Checked"));
      const int even = ReadChecked(file, box + QStringLiteral("2_Checked"));
      const int print = ReadChecked(file, box + QStringLiteral("3_Checked"));
      if (main >= 0) value = main ? value | 2 : 0;
      if (even >= 0 && (value & 2)) value = even ? value | 4 : value & ~4;
      if (print >= 0 && (value & 2)) value = print ? value | 8 : value & ~8;
      if (!(value & 2)) value = 0;
      params::SetParamNumber(QString::number(code), value);
    }
    bool ok = false;
    const int products = file.ReadString(kProfileSection, QStringLiteral("cbProduits_Tag"), QString()).trimmed().toInt(&ok);
    if (ok) params::SetParamTextAt(QString::number(kParamProducts), 0, QString::number(products));
  } else {
    // A name the list does not hold: the built-in defaults.
    for (const TOption& o : kOptions) {
      const qint64 code = kParamOptionBase + o.Id;
      bool on = false;
      for (const char* box : kDefaultOn) on = on || qstrcmp(box, o.Box) == 0;
      params::SetParamNumber(QString::number(code), on ? 2 | (params::GetParamInt(QString::number(code)) & 12) : 0);
    }
    params::SetParamTextAt(QString::number(kParamProducts), 0, QStringLiteral("12"));
  }
  params::SetParamTextAt(QString::number(kParamProfile), 0, plain);
  DossierServices().SetModified(true);
  DossierServices().Recalculate();
  ApplyRowMasking();
}

void ApplyRowMasking(int threshold) {
  MaskBook(1, 1, 22, threshold);
  MaskBook(2, 1, 40, threshold);
  MaskBook(3, 3, 40, threshold);
  MaskBook(5, 1, 51, threshold);
  MaskBook(4, 1, 24, threshold);
}

} // namespace zelvane::dossier
