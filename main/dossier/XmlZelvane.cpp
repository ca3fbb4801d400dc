#include "main/dossier/XmlZelvane.h"
#include "main/dossier/XmlZelvaneShared.h"
#include "main/dossier/LoadOptionsForm.h"

#include "main/dossier/CellNotes.h"

#include "main/dossier/DossierFileError.h"
#include "main/params/DossierParams.h"
#include "main/params/ValuationMethods.h"
#include "main/dossier/DossierXml.h"
#include "main/dossier/FormulaChecks.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "main/settings/StyleApplication.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/BlankCellList.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Entry.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/DateText.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/XmlFile.h"
#include "shared/ZelvaneIni.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <map>
#include <utility>

namespace zelvane::dossier {

using namespace xmlfile;

// --- process-wide state

TLoadOptions& LoadOptions() {
  static TLoadOptions options;
  return options;
}

const TLoadOptions& ActiveLoadOptions() {
  static const TLoadOptions whole;
  return app::ShellFlags().MakerSite ? LoadOptions() : whole;
}

TXmlZelvane& DossierFile() {
  static TXmlZelvane file;
  return file;
}

bool& ProgressSilence() {
  static bool silent = false;
  return silent;
}

bool& TXmlZelvane::SaveCancelled() {
  static bool cancelled = false;
  return cancelled;
}
void TXmlZelvane::ReportCellError(const QString& text) {
  if (!FReport) {
    ui::ShowMessage(text);
    return;
  }
  if (++FReport->BadCells <= TLoadReport::kShown) ui::ShowMessage(text);
}

void TXmlZelvane::FlushReport() {
  if (!FReport) return;
  const QString name = QFileInfo(FileName).fileName();
  if (FReport->BadCells > TLoadReport::kShown)
    ui::ShowMessage(QStringLiteral("%1 : %2 autres cellules n'ont pas pu être chargées.")
                        .arg(name)
                        .arg(FReport->BadCells - TLoadReport::kShown));
  if (!FReport->Unknown.empty()) {
    QString text = QStringLiteral("%1 : des codes du fichier n'existent plus dans les modèles ; leurs cellules (%2) ne sont pas "
                                  "chargées mais sont conservées telles quelles dans le fichier à chaque enregistrement.")
                       .arg(name)
                       .arg(FReport->KeptCells);
    for (const auto& [sheetName, codes] : FReport->Unknown)
      text += QStringLiteral("\n%1 (%2) : %3").arg(sheetName).arg(codes.size()).arg(codes.mid(0, 20).join(QStringLiteral(", ")) +
                                                                                   (codes.size() > 20 ? QStringLiteral(", …") : QString()));
    ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK);
  }
  if (FReport->UnplacedNotes > 0)
    ui::MessageDlg(QStringLiteral("%1 : %2 notes de cellules ne trouvent plus leur cellule dans les modèles ; elles sont conservées "
                                  "dans le dossier.")
                       .arg(name)
                       .arg(FReport->UnplacedNotes),
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
  *FReport = TLoadReport{};
}

// --- object and document

TXmlZelvane::TXmlZelvane() = default;

QStringList TXmlZelvane::CodeRange(int first, int last) {
  QStringList codes;
  for (int c = first; c <= last; c += 1000) codes << QString::number(c);
  return codes;
}

const std::vector<TXmlZelvane::TSheetColumns>& TXmlZelvane::ValuationSheets() {
  static const std::vector<TSheetColumns> sheets = {
      {"ChoixMéthodes", {"10000"}},
      {"RisqueEntreprise", {"3000", "11000"}},
      {"ChoixTauxParam", {"3000"}},
      {"CorrectifsSIGBilan", CodeRange(3000, 8000)},
      {"PatrimonialAncAncc", CodeRange(3000, 5000)},
      {"Goodwill", CodeRange(3000, 5000)},
      {"AutresCapitalisations", {"3000", "4000"}},
      {"Multiples", {"3000", "4000"}},
      {"MéthodesMixtes", CodeRange(3000, 5000)},
      {"TransactionsComparables", {"2000", "3000", "4000", "5000", "7000"}},
      {"GordonShapiroBates", CodeRange(3000, 6000)},
      {"CalculFCF", CodeRange(3000, 16000)},
      {"DiscountedFCF", {"3000", "4000"}},
      {"CmpcWacc", CodeRange(3000, 5000)},
      {"CCEF", {"3000"}},
      {"SynthèseValorisations", {"3000", "4000", "5000", "7000", "23000"}},
      {"TriRentabilitéProjet", {"10000", "11000", "3000"}},
      {"APNNE", {"5000", "8000", "11000", "3000"}},
      // The valuation's other inputs: rates, multiples, dividend and growth, the trade scale.
      {"Hypothèses", {"3000"}},
      {"FondsDeCommerce", {"3000"}},
  };
  return sheets;
}

std::vector<TXmlZelvane::TSavedSheet> TXmlZelvane::SavedSheets() {
  std::vector<TSavedSheet> sheets = {
      {shared::biParams, kXmlParamSheet, {QStringLiteral("3000")}},
      {shared::biHistory, kHistoSheet, kHistoCodes + kIfrsFlagCodes},
      {shared::biDecision, QStringLiteral("Composantes"), {QStringLiteral("3000"), QStringLiteral("5000"), QStringLiteral("7000")}},
      {shared::biDecision, QStringLiteral("Fact généraux"), CodeRange(3000, 8000)},
      {shared::biTreasury, kTreasurySheet, CodeRange(9000, 44000)},
      {shared::biTreasury, QStringLiteral("Param trésor"), {QStringLiteral("3000")}},
      {shared::biTreasury, kSeasonSheet, CodeRange(3000, 50000)},
  };
  for (const TSheetColumns& s : ValuationSheets()) sheets.push_back({shared::biValuation, QString::fromUtf8(s.Sheet), s.Codes});
  return sheets;
}

void TXmlZelvane::NewDossierDocument() {
  FDocument.reset();
  FDocument.append_child(kRootElement);
}

void TXmlZelvane::LoadDossierDocument(const QString& fileName, pugi::xml_document& document) {
  const QString name = QFileInfo(fileName).fileName();
  QString error;
  if (!shared::LoadXmlFile(document, fileName, error)) throw EDossierFileError(error);
  const pugi::xml_node root = document.document_element();
  if (std::string_view(root.name()) != kRootElement) {
    // The message is made while the document still holds the root's name.
    const EDossierFileError error(QStringLiteral("%1 : ce fichier n'est pas un dossier (élément racine « %2 » au lieu de « zelvane »)")
                                      .arg(name, QString::fromUtf8(root.name())));
    document.reset();
    throw error;
  }
  const pugi::xml_node params = root.child(kParamsElement);
  auto missing = [&](const QString& what) {
    document.reset();
    return EDossierFileError(QStringLiteral("%1 : l'élément « %2 » manque").arg(name, what));
  };
  if (!params) throw missing(QStringLiteral("Paramètres"));
  const QString level = LeafText(params, "FileVers").trimmed();
  if (!level.isEmpty()) {
    bool ok = false;
    level.toDouble(&ok);
    if (!ok) {
      document.reset();
      throw EDossierFileError(QStringLiteral("%1 : le niveau de format « %2 » (FileVers) n'est pas un nombre").arg(name, level));
    }
  }
  if (ReadBoolText(LeafText(params, "Histo")) && !root.child(kHistoSection)) throw missing(QStringLiteral("Historique"));
  if (ReadBoolText(LeafText(params, "Previs")) && !root.child(kForecastSection)) throw missing(QStringLiteral("Prévisionnel"));
  if (ReadBoolText(LeafText(params, "Tres")) && !root.child(kTreasurySection)) throw missing(QStringLiteral("Trésorerie"));
  if (ReadBoolText(LeafText(params, "Eval")) && ActiveLoadOptions().Valuation == TLoadOptions::vaBookAndData &&
      !root.child(kValuationSection))
    throw missing(QStringLiteral("Evaluation"));
}

void TXmlZelvane::OpenDocument() {
  pugi::xml_document document;
  LoadDossierDocument(FileName, document);
  FDocument = std::move(document);
}

pugi::xml_node TXmlZelvane::FindNodePath(const QString& path) const {
  pugi::xml_node node = Root();
  for (const QString& step : path.split(u'/', Qt::SkipEmptyParts)) {
    if (!node) break;
    node = node.child(Utf8(step).constData());
  }
  return node;
}

QString TXmlZelvane::GetParam(const QString& name) {
  SectionNode = Root().child(kParamsElement);
  return Text(SectionNode.child(Utf8(name).constData()));
}

void TXmlZelvane::RegisterBooks(bool withValuation) {
  for (int slot = 0; slot < shared::kBookCount && slot < TConvertClass::kSlotCount; ++slot)
    FTranslator.SetBook(slot, slot == shared::biValuation && !withValuation ? nullptr : BookAt(slot));
}

// --- values read from the file

QString TXmlZelvane::AdaptEntry(const QString& value, const text::TFormatSettings& settings) {
  if (value.count(u'/') == 2) {
    static const QRegularExpression digits(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{1,4})$"));
    const QRegularExpressionMatch m = digits.match(value.trimmed());
    if (!m.hasMatch()) return value;
    auto isDate = [&](const QString& t) {
      const sheet::TEntry e = sheet::ReadEntry(t, settings);
      return !e.IsFormula && e.Value.Kind() == sheet::TValueKind::Number && !e.FormatHint.isEmpty() &&
             !e.FormatHint.contains(u'%');
    };
    if (isDate(value)) return value;
    const QString swapped = m.captured(2) + u'/' + m.captured(1) + u'/' + m.captured(3);
    return isDate(swapped) ? swapped : value;
  }
  return AdaptDecimal(value, settings);
}

QString TXmlZelvane::AdaptDecimal(const QString& value, const text::TFormatSettings& settings) {
  // A number written with the other decimal mark: blanks, an optional sign, digits, one mark,
  // at least one digit, blanks, an optional "%", blanks.
  const qsizetype n = value.size();
  qsizetype i = 0;
  const auto skip = [&](auto test) {
    while (i < n && test(value[i])) ++i;
  };
  const auto blank = [](QChar c) { return c.isSpace(); };
  const auto digit = [](QChar c) { return c.isDigit(); };
  skip(blank);
  if (i < n && (value[i] == u'+' || value[i] == u'-')) ++i;
  skip(digit);
  if (i == n || (value[i] != u'.' && value[i] != u',')) return value;
  const qsizetype mark = i++;
  const qsizetype fraction = i;
  skip(digit);
  if (i == fraction) return value;
  skip(blank);
  if (i < n && value[i] == u'%') ++i;
  skip(blank);
  if (i != n || value[mark] == settings.DecimalSeparator) return value;
  QString adapted = value;
  adapted[mark] = settings.DecimalSeparator;
  return adapted;
}

namespace {

// The document-window kind of a book's sheet, for the old-formula list; 0 for the others.
int FindingKind(const sheet::TBook& book, int sheet) {
  const auto& books = shared::Books();
  if (&book == books[shared::biHistory].get()) return 1;
  if (&book == books[shared::biDecision].get()) return book.SheetName(sheet) == QLatin1String("Composantes") ? 2 : 3;
  if (&book == books[shared::biAnnual].get()) return 4;
  if (&book == books[shared::biTreasury].get()) return 5;
  return 0;
}

} // namespace

void TXmlZelvane::WriteCell(sheet::TBook& book, int row, int col, const QString& value) {
  try {
    if (value.startsWith(u'=')) {
      const bool coded = value.contains(QLatin1String("CELL("));
      const QString formula = coded ? FTranslator.FormulaToRefs(value.mid(1)) : value.mid(1);
      try {
        book.SetFormula(row, col, formula);
      } catch (const std::exception&) {
        try {
          book.SetEntry(row, col, u'=' + formula);
        } catch (const std::exception&) {
          ShowFormulaError(book, row, col, u'=' + formula);
          return;
        }
      }
      if (coded && !FTranslator.Unresolved().isEmpty())
        FormulaFindings().AddFormula({book.Text(row, 1), FindingKind(book, book.Sheet()), book.Sheet(), row, col});
      return;
    }
    book.SetEntry(row, col, AdaptEntry(value, text::FormatSettings()));
  } catch (const std::exception& e) {
    ReportCellError(QString::fromUtf8(e.what()) + u'\n' + QStringLiteral("%1 : %2").arg(col).arg(row) + u'\n' + value + u'\n');
  }
}

// --- cells of unknown codes

namespace {
// "Section/Scenario1/Sheet": where a sheet element lies in its document.
std::string ElementPath(pugi::xml_node node) {
  std::string path;
  for (; node && node.type() == pugi::node_element && node.parent().type() != pugi::node_document; node = node.parent())
    path = std::string(node.name()) + (path.empty() ? "" : "/") + path;
  return path;
}
} // namespace

pugi::xml_node TXmlZelvane::KeptData(pugi::xml_node sheetElement, bool create) {
  const std::string path = ElementPath(sheetElement);
  if (pugi::xml_node kept = FKept.find_child_by_attribute("sheet", "path", path.c_str())) return kept;
  if (!create) return {};
  pugi::xml_node kept = FKept.append_child("sheet");
  kept.append_attribute("path").set_value(path.c_str());
  return kept;
}

void TXmlZelvane::KeepCells(pugi::xml_node sheetElement, pugi::xml_node column, pugi::xml_node cell) {
  // A sheet read in several passes (the history, column by column) keeps each cell once.
  if (!FKeptFrom.insert(cell ? cell.internal_object() : column.internal_object()).second) return;
  pugi::xml_node kept = KeptData(sheetElement, true);
  pugi::xml_node keptColumn = kept.child(column.name());
  if (!keptColumn) keptColumn = kept.append_child(column.name());
  int count = 0;
  if (cell) {
    keptColumn.append_copy(cell);
    count = 1;
  } else {
    for (pugi::xml_node c = column.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element) {
        keptColumn.append_copy(c);
        ++count;
      }
  }
  if (FReport) FReport->KeptCells += count;
}

void TXmlZelvane::PutBackKeptCells(pugi::xml_node sheetElement) const {
  const pugi::xml_node kept = FKept.find_child_by_attribute("sheet", "path", ElementPath(sheetElement).c_str());
  if (!kept) return;
  pugi::xml_node data = sheetElement.child(kDataElement);
  for (pugi::xml_node column = kept.first_child(); column; column = column.next_sibling()) {
    pugi::xml_node target = data.child(column.name());
    if (!target) target = data.append_child(column.name());
    for (pugi::xml_node c = column.first_child(); c; c = c.next_sibling()) target.append_copy(c);
  }
}

} // namespace zelvane::dossier
