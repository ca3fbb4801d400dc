#include "main/dossier/XmlZelvane.h"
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

namespace {

const QString kXmlParamSheet = QStringLiteral("Param sav");
const QString kHistoSheet = QStringLiteral("Historique");
const QString kTreasurySheet = QStringLiteral("Trésorerie");
const QString kSeasonSheet = QStringLiteral("Saisonnalité");
const QString kChoixSheet = QStringLiteral("ChoixMéthodes");
constexpr const char* kUserMethods = "UserMethodes";
const QStringList kHistoCodes{QStringLiteral("3000"), QStringLiteral("4000"), QStringLiteral("5000")};
// The IAS/IFRS choices of the history: restatement blocks and input choice (row 11000), the masking
// switch (row 7000) and the standards' flags.
const QStringList kIfrsFlagCodes{QStringLiteral("59000"),      QStringLiteral("60000"),      QStringLiteral("61000"),
                                 QStringLiteral("62000"),      QStringLiteral("63000"),      QStringLiteral("64000"),
                                 QStringLiteral("65000"),      QStringLiteral("65000-1000"), QStringLiteral("66000"),
                                 QStringLiteral("66000-1000"), QStringLiteral("66000-2000"), QStringLiteral("66000-3000"),
                                 QStringLiteral("68000"),      QStringLiteral("72000-38000")};

// The codes of `codes` that name a column of the book's sheet (a model without them writes nothing).
QStringList PresentColumns(sheet::TBook* book, const QString& sheetName, const QStringList& codes) {
  QStringList present;
  if (!book) return present;
  const int sheet = shared::FindSheetIndexNoCase(book, sheetName);
  if (sheet < 1 || sheet > book->NumSheets()) return present;
  const int before = book->Sheet();
  book->SetSheet(sheet);
  for (const QString& code : codes)
    if (shared::FindCodeColumn(book, code) > 0) present << code;
  book->SetSheet(before);
  return present;
}

constexpr char kFormule[] = "Formule";
constexpr char kHistoSection[] = "Historique";
constexpr char kForecastSection[] = "Pr\xC3\xA9visionnel";
constexpr char kTreasurySection[] = "Tr\xC3\xA9sorerie";
constexpr char kSeasonSection[] = "Saisonnalit\xC3\xA9";
constexpr char kValuationSection[] = "Evaluation";
constexpr char kArchives[] = "Archives";

constexpr const char* kParamConsultant = "10010000040";
constexpr const char* kParamScenario = "10010001200";
constexpr const char* kParamFileLevel = "10010006270";
constexpr const char* kParamValuation = "10010006250";
constexpr const char* kParamNormalHistory = "10010005950";

QByteArray Utf8(const QString& s) { return s.toUtf8(); }
QString Text(pugi::xml_node node) { return QString::fromUtf8(node.child_value()); }

pugi::xml_node ChildOrCreate(pugi::xml_node parent, const char* name) {
  pugi::xml_node c = parent.child(name);
  return c ? c : parent.append_child(name);
}

void SetLeaf(pugi::xml_node parent, const char* name, const QString& text) {
  pugi::xml_node leaf = ChildOrCreate(parent, name);
  leaf.remove_children();
  if (!text.isEmpty()) leaf.text().set(text.toUtf8().constData());
}

QString BoolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

sheet::TBook* BookAt(int index) { return shared::Books()[size_t(index)].get(); }

// The consolidation of the accounts of each history column ("Div1030" of the history codes, which
// the dossier's sheets do not hold), kept among the dossier's settings as "0;1;1".
constexpr char kConsolidatedLeaf[] = "ComptesConsolides";

// `use` (book, row, column, history column 1 to 3) at each history column's "Div1030" cell, the
// lowest of that code as the history codes are read; the book's sheet and selection put back.
// Nothing without a history book holding the history codes.
void ForConsolidationCells(const std::function<void(sheet::TBook&, int, int, int)>& use) {
  sheet::TBook* book = BookAt(shared::biHistory);
  if (!book || !book->NameExists(QStringLiteral("hist_codes"))) return;
  const int keptSheet = book->Sheet();
  const QString keptSelection = book->Selection();
  book->SetSelection(QStringLiteral("hist_codes"));
  const sheet::TArea area = book->SelectionArea();
  for (int r = area.Row2; r >= area.Row1; --r)
    if (book->Text(r, area.Col1).compare(QLatin1String("Div1030"), Qt::CaseInsensitive) == 0) {
      for (int i = 1; i <= 3; ++i) use(*book, r, i + 2, i);
      break;
    }
  book->SetSheet(keptSheet);
  if (!keptSelection.isEmpty()) book->SetSelection(keptSelection);
}

// Empty without the history codes (nothing to keep).
QString ConsolidatedColumnsText() {
  QStringList flags;
  ForConsolidationCells([&](sheet::TBook& book, int row, int col, int column) {
    if (flags.isEmpty()) flags = QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    // A number as the identity card writes it, a text as the imports do.
    const bool on = std::abs(book.Type(row, col)) == sheet::ctNumber ? book.Number(row, col) == 1
                                                                        : book.Text(row, col).trimmed() == QLatin1String("1");
    if (on) flags[column - 1] = QStringLiteral("1");
  });
  return flags.join(u';');
}

// Absent from the file (one written before the flags were kept): the columns keep their reset.
void LoadConsolidatedColumns(const QString& text, const std::array<bool, 3>& columns) {
  if (text.isEmpty()) return;
  const QStringList flags = text.split(u';');
  ForConsolidationCells([&](sheet::TBook& book, int row, int col, int column) {
    if (columns[size_t(column - 1)]) book.SetNumber(row, col, flags.value(column - 1).trimmed() == QLatin1String("1") ? 1 : 0);
  });
}

bool IsTemplateName(const QString& fileName) {
  static const char* names[] = {"HISTORIQUE REEL NORMAL VIDE.ZT7", "HISTORIQUE REEL SIMPLIFIE VIDE.ZT7",
                                "HISTORIQUE RAPPORT ANNUEL IFRS VIDE.ZT7"};
  for (const char* n : names)
    if (fileName.contains(QLatin1String(n), Qt::CaseInsensitive)) return true;
  return false;
}

} // namespace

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

// --- the report of one load: the first bad cells one by one, the rest counted; unknown codes
// listed once per sheet.

struct TXmlZelvane::TLoadReport {
  static constexpr int kShown = 10;
  int BadCells = 0;
  int KeptCells = 0;
  std::map<QString, QStringList> Unknown; // sheet -> codes
  int UnplacedNotes = 0;                  // cell notes whose cell the models do not hold
};

namespace {
class TReportScope {
public:
  TReportScope(TXmlZelvane::TLoadReport*& slot, std::function<void()> flush) : FSlot(slot), FFlush(std::move(flush)) {
    if (!FSlot) {
      FSlot = &FOwn;
      FOwner = true;
    }
  }
  ~TReportScope() {
    if (!FOwner) return;
    FFlush();
    FSlot = nullptr;
  }

private:
  TXmlZelvane::TLoadReport*& FSlot;
  TXmlZelvane::TLoadReport FOwn;
  std::function<void()> FFlush;
  bool FOwner = false;
};
} // namespace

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

// --- reading

void TXmlZelvane::LoadSheet(const QString& sheetName, const QStringList& colCodes, bool unprotect, bool firstChildOnly,
                            int fixedCol) {
  TReportScope scope(FReport, [this] { FlushReport(); });
  if (!CurrentBook) return;
  sheet::TBook& book = *CurrentBook;
  const int index = shared::FindSheetIndexNoCase(&book, sheetName);
  if (index < 1 || index > book.NumSheets()) {
    ReportCellError(QStringLiteral("La feuille %1 manque au classeur %2.").arg(sheetName, book.TableName()));
    return;
  }
  book.SetSheet(index);
  shared::TProtectionGuard guard(book, unprotect);
  FTranslator.SetCurrent(&book, index);
  const pugi::xml_node sheetElement = SectionNode.child(Utf8(SheetElementName(sheetName)).constData());
  if (!sheetElement) return;
  const pugi::xml_node data = sheetElement.child(kDataElement);
  if (!data) {
    ReportCellError(QStringLiteral("%1 : l'élément « data » de la feuille %2 manque.").arg(QFileInfo(FileName).fileName(), sheetName));
    return;
  }
  const bool histo = sheetName == kHistoSheet;
  const bool skipEmpty = histo || sheetName == kTreasurySheet;
  const bool choix = sheetName == kChoixSheet;

  // Rows by code, once per sheet; an empty or repeated code is no row of the file.
  const int lastRow = book.LastRow();
  const int lastCol = book.LastCol();
  QHash<QString, int> rowOfCode;
  rowOfCode.reserve(std::max(lastRow, 1));
  for (int r = 1; r < lastRow; ++r) {
    const QString code = book.Text(index, r, lastCol);
    if (!code.isEmpty() && !rowOfCode.contains(code)) rowOfCode.insert(code, r);
  }
  int first = 1, last = lastRow - 1;
  const TLoadOptions& options = ActiveLoadOptions();
  if (app::ShellFlags().MakerSite && &book == BookAt(shared::biHistory) && options.LastRow >= 1) {
    first = options.FirstRow;
    last = std::min(options.LastRow, lastRow - 1);
  }
  QStringList& unknown = FReport->Unknown[sheetName];
  // Archives are carried over whole by the save: only the sheets of the dossier itself keep cells.
  const bool keep = !firstChildOnly && fixedCol == 0;
  for (const QString& code : colCodes) {
    pugi::xml_node column = firstChildOnly ? data.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })
                                           : data.child(CodeElementName(code).constData());
    if (!column) continue;
    const int col = fixedCol > 0 ? fixedCol : shared::FindCodeColumn(&book, code);
    if (col <= 0) {
      if (column.first_child() && !unknown.contains(QStringLiteral("colonne ") + code)) unknown << QStringLiteral("colonne ") + code;
      if (keep) KeepCells(sheetElement, column, {});
      continue;
    }
    if (first > last) continue;
    std::vector<bool> written(size_t(std::max(lastRow, 1)));
    for (pugi::xml_node cell = column.first_child(); cell; cell = cell.next_sibling()) {
      if (cell.type() != pugi::node_element) continue;
      const QString rowCode = QString::fromUtf8(cell.name()).mid(1);
      if (rowCode.isEmpty()) continue; // shared by code-less rows: never loaded
      const int row = rowOfCode.value(rowCode);
      if (row == 0) {
        if (!unknown.contains(rowCode)) unknown << rowCode;
        if (keep) KeepCells(sheetElement, column, cell);
        continue;
      }
      if (row < first || row > last || written[size_t(row)]) continue;
      written[size_t(row)] = true;
      QString value;
      try {
        bool locked = book.CellFormat(index, row, col).Locked;
        if (locked) {
          if (!histo) continue;
          const QString label = book.Text(index, row, 2).trimmed();
          if (label.isEmpty() || label.startsWith(QLatin1String("IAS"))) continue;
        }
        const pugi::xml_node formule = cell.child(kFormule), valeur = cell.child(kValueElement);
        if (!formule && !valeur) {
          ReportCellError(QStringLiteral("%1 : la cellule _%2 ne contient ni Valeur ni Formule\n%3 %4 : %5")
                              .arg(QFileInfo(FileName).fileName(), rowCode, sheetName)
                              .arg(col)
                              .arg(row));
          continue;
        }
        if (fixedCol == 0 && WithFormulas) value = Text(formule);
        if (value.isEmpty()) value = Text(valeur);
        if (choix && value == QLatin1String("#VALUE!")) value = QStringLiteral("FALSE");
        if (locked && value.contains(QLatin1String("CELL(:)"))) continue;
        if (value.isEmpty() && skipEmpty) continue;
        if (locked) {
          sheet::TCellFormat format = book.CellFormat(index, row, col);
          format.Locked = false;
          format.Hidden = false;
          book.SetCellFormat(index, sheet::TArea{row, col, row, col}, format);
        }
        WriteCell(book, row, col, value);
      } catch (const std::exception& e) {
        ReportCellError(QString::fromUtf8(e.what()) + u'\n' + sheetName + u' ' + QString::number(col) + QStringLiteral(" : ") +
                        QString::number(row) + u'\n' + value);
      }
    }
  }
  if (unknown.isEmpty()) FReport->Unknown.erase(sheetName);
}

void TXmlZelvane::LoadScenarioPart(const char* section, const QString& sheetName, const QStringList& codes, int n) {
  if (!shared::Modules().TreasuryModule || !BookAt(shared::biTreasury)) return;
  const pugi::xml_node scenario = Root().child(section).child(("Scenario" + QByteArray::number(n)).constData());
  if (!scenario) return;
  CurrentBook = BookAt(shared::biTreasury);
  SectionNode = scenario;
  LoadSheet(sheetName, codes, false);
}

void TXmlZelvane::LoadTreasuryScenario(int n) { LoadScenarioPart(kTreasurySection, kTreasurySheet, CodeRange(9000, 44000), n); }

void TXmlZelvane::LoadSeasonalityScenario(int n) { LoadScenarioPart(kSeasonSection, kSeasonSheet, CodeRange(3000, 50000), n); }

void TXmlZelvane::LoadEvaluation(bool recalculate) {
  TReportScope scope(FReport, [this] { FlushReport(); });
  const bool flag = shared::Modules().ValuationModule;
  params::SetParamNumber(kParamValuation, flag ? 1 : 0);
  if (flag && !BookAt(shared::biValuation)) DossierServices().EnsureDocumentWindow(int(shared::ckValuation));
  sheet::TBook* book = BookAt(shared::biValuation);
  FTranslator.SetBook(shared::biValuation, book);
  // The valuation window's object event stays quiet while its sheets fill; on every exit it comes
  // back, the model is recalculated (when asked) and the selected tab's window is the current one
  // again.
  struct TFinally {
    bool Recalculate;
    QPointer<app::TMDIChildForm> Form = app::ChildForms()[std::size_t(shared::ckValuation)];
    std::function<void(int, const QString&)> Kept;
    explicit TFinally(bool recalculate) : Recalculate(recalculate) {
      if (Form && Form->F1Book()) Kept = std::exchange(Form->F1Book()->Events.ObjValueChanged, nullptr);
    }
    ~TFinally() {
      if (Form && Form->F1Book()) Form->F1Book()->Events.ObjValueChanged = Kept;
      if (Recalculate) DossierServices().Recalculate();
      if (app::IMainWindow* main = app::MainWindow()) {
        const int kind = main->CurrentTabKind();
        if (kind == shared::ckHistory || kind == shared::ckComponents || kind == shared::ckGeneralFactors ||
            kind == shared::ckValuation)
          if (app::TMDIChildForm* window = app::ChildForms()[std::size_t(kind)]) main->SetCurrentDocument(window);
      }
    }
  } finally(recalculate);
  DossierServices().ProgressAddStep(QStringLiteral("Chargement de l'évaluation..."));
  SectionNode = Root().child(kValuationSection);
  if (!SectionNode || !book) return;
  params::ValuationMethods().Clear();
  params::LoadValuationMethods();
  CurrentBook = book;
  if (ActiveLoadOptions().ResetBeforeLoad) DossierServices().RazPart(5);
  for (const TSheetColumns& s : ValuationSheets()) {
    const QString name = QString::fromUtf8(s.Sheet);
    LoadSheet(name, s.Codes, false);
    if (name == QLatin1String("CorrectifsSIGBilan")) {
      const int row = shared::FindCodeRow(book, QStringLiteral("170000"));
      for (const char* code : {"4000", "6000", "8000"}) {
        const int col = shared::FindCodeColumn(book, QString::fromLatin1(code));
        if (row > 0 && col > 0 && book->Value(row, col).IsEmpty()) book->SetNumber(row, col, 0);
      }
    }
  }
  if (book->NumSheets() >= 1) book->SetSheet(1);
  shared::RecalcValuationBook();
  // The methods as the dossier holds them, then the ones the user fixed, found by their name.
  params::LoadValuationMethods();
  if (flag) params::KeepSavedChoices();
  params::TMethodList& methods = params::ValuationMethods();
  if (!flag || methods.Count() == 0) return;
  if (book->NumSheets() >= 1) book->SetSheet(1);
  for (pugi::xml_node stored = SectionNode.child(kUserMethods).first_child(); stored; stored = stored.next_sibling())
    if (params::TMethObj* method = methods.FindByName(LeafText(stored, "ID"))) {
      method->ChangedByUser = true;
      method->Preconisation = LeafText(stored, "Preconisation");
      method->Retained = ReadBoolText(LeafText(stored, "Checked"));
    }
}

void TXmlZelvane::LoadArchivedHisto(int archiveIndex, const QString& targetColCode) {
  if (!shared::Modules().HistoryModule) return;
  const int column = kHistoCodes.indexOf(targetColCode);
  if (column >= 0) DossierServices().RazHistoColumn(column + 1);
  DossierServices().ProgressAddStep(QStringLiteral("Chargement de l'historique..."));
  DossierServices().ProgressStep();
  pugi::xml_node archive = shared::NthChild(Root().child(kHistoSection).child(kArchives), "Archive", archiveIndex);
  if (!archive || !BookAt(shared::biHistory)) return;
  SectionNode = archive;
  CurrentBook = BookAt(shared::biHistory);
  LoadSheet(kHistoSheet, {targetColCode}, false, true);
}

void TXmlZelvane::LoadHistoColumn(int column, int targetCol) {
  if (column < 1 || column > 3) return;
  OpenDocument();
  RegisterBooks(true);
  if (ActiveLoadOptions().ResetBeforeLoad) DossierServices().RazHistoColumn(targetCol - 2);
  DossierServices().ProgressAddStep(QStringLiteral("Chargement de l'historique..."));
  SectionNode = Root().child(kHistoSection);
  CurrentBook = BookAt(shared::biHistory);
  LoadSheet(kHistoSheet, {kHistoCodes[column - 1]}, false, false, targetCol);
}

void TXmlZelvane::LoadDossier() {
  // The options decide what is read: chosen first.
  if (app::ShellFlags().MakerSite && LoadOptionsPrompt()) LoadOptionsPrompt()();
  // Read and check the whole file before anything of the open dossier changes.
  // What killed saves left beside it goes at the open, not only at the next save.
  text::RemoveStaleTempFiles(FileName);
  // Stamped before it is read: a change in between is seen by the next save, never hidden.
  const TDiskStamp stamp = TDiskStamp::Of(FileName);
  pugi::xml_document document;
  LoadDossierDocument(FileName, document);
  TReportScope scope(FReport, [this] { FlushReport(); });
  TDossierState& state = DossierState();
  const TLoadOptions& options = ActiveLoadOptions();
  IDossierServices& services = DossierServices();
  shared::TModules& modules = shared::Modules();
  const QString name = QFileInfo(FileName).fileName();

  state.DossierHasFile = false;
  state.Stamp = stamp;
  FDocument = std::move(document);
  FKept.reset();
  FKeptFrom.clear();
  {
    QFile file(FileName);
    if (file.open(QIODevice::ReadOnly)) file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileAccessTime);
  }
  const bool iteration = app::ShellFlags().MakerSite ? options.Iteration : true;
  for (int i : {int(shared::biParams), int(shared::biAnnual)})
    if (sheet::TBook* b = BookAt(i)) b->SetIterationEnabled(iteration);
  if (options.ResetBeforeLoad) {
    services.RazPart(0);
    services.RazDossierParams();
  }

  state.ReadOnly = ReadBoolText(GetParam(QStringLiteral("Param")));
  const QString level = GetParam(QStringLiteral("FileVers")).trimmed();
  FileVersion = level.isEmpty() ? 0.f : float(level.toDouble() + 10);
  if (!level.isEmpty() && level.toDouble() > kFileVers)
    ui::MessageDlg(QStringLiteral("%1 a été enregistré au niveau de format %2, plus récent que celui de ce programme (%3) : "
                                  "les données que ce programme ne connaît pas sont ignorées.")
                       .arg(name, level)
                       .arg(kFileVers),
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
  modules.HistoryModule = ReadBoolText(GetParam(QStringLiteral("Histo")));
  modules.ForecastModule = ReadBoolText(GetParam(QStringLiteral("Previs")));
  modules.TreasuryModule = ReadBoolText(GetParam(QStringLiteral("Tres")));
  modules.ValuationModule = ReadBoolText(GetParam(QStringLiteral("Eval"))) && options.Valuation != TLoadOptions::vaNeither;
  modules.NormalHistory = ReadBoolText(GetParam(QStringLiteral("HistoNormal")));
  shared::SharedTexts().DossierComments = GetParam(QStringLiteral("Commentaires"));
  const int scenario = ReadIntText(GetParam(QStringLiteral("Scenario")));

  if (const pugi::xml_node comments = Root().child("CommentairesRapport"))
    DossierComments().LoadFromXml(comments);
  else
    DossierComments().Clear();

  services.ProgressStart(QStringLiteral("Chargement du dossier"),
       settings::TStyleApplication::GetStyleStepCount() + 4 * int(modules.HistoryModule) + 8 * int(modules.ForecastModule) + 4 * int(modules.TreasuryModule) +
           20 * int(modules.ValuationModule));
  services.ProgressAddStep(QStringLiteral("Chargement des modules requis par le dossier..."));
  if (modules.HistoryModule) services.EnsureDocumentWindow(int(shared::ckHistory));
  if (modules.ForecastModule) {
    services.EnsureDocumentWindow(int(shared::ckComponents));
    services.EnsureDocumentWindow(int(shared::ckGeneralFactors));
  }
  if (modules.TreasuryModule) services.EnsureDocumentWindow(int(shared::ckTreasury));
  if (modules.HistoryModule)
    if (sheet::TBook* b = BookAt(shared::biHistory)) b->SetIterationEnabled(iteration);
  if (RecalculateModelsFirst) services.Recalculate();
  RegisterBooks(false);

  CurrentBook = BookAt(shared::biParams);
  GetParam(QStringLiteral("Nom"));
  LoadSheet(kXmlParamSheet, {QStringLiteral("3000")}, true);
  if (FileVersion < 1) params::SetParamNumber(kParamFileLevel, 0);
  app::TZelvane::MoveOldColumnCurrencyTexts();
  state.Name = GetParam(QStringLiteral("Nom"));

  if (modules.HistoryModule && BookAt(shared::biHistory)) {
    if (options.ResetBeforeLoad)
      for (int i = 0; i < 3; ++i)
        if (options.HistoColumns[size_t(i)]) services.RazHistoColumn(i + 1);
    services.ProgressAddStep(QStringLiteral("Chargement de l'historique..."));
    SectionNode = Root().child(kHistoSection);
    CurrentBook = BookAt(shared::biHistory);
    QStringList common;
    for (int i = 0; i < 3; ++i)
      if (options.HistoColumns[size_t(i)]) LoadSheet(kHistoSheet, {kHistoCodes[i]}, false);
      else common << kHistoCodes[i];
    // A column just loaded alone would read back the very same cells: the common load takes the
    // others.
    if (!common.isEmpty()) LoadSheet(kHistoSheet, common, false);
    LoadSheet(kHistoSheet, kIfrsFlagCodes, false);
    LoadConsolidatedColumns(LeafText(Root().child(kParamsElement), kConsolidatedLeaf), options.HistoColumns);
  }
  if (modules.ForecastModule && BookAt(shared::biDecision)) {
    if (options.ResetBeforeLoad)
      for (int i = 1; i <= 3; ++i) services.RazComponentsColumn(i);
    services.ProgressAddStep(QStringLiteral("Chargement des composantes de l'activité..."));
    SectionNode = Root().child(kForecastSection);
    CurrentBook = BookAt(shared::biDecision);
    LoadSheet(QStringLiteral("Composantes"), {QStringLiteral("3000"), QStringLiteral("5000"), QStringLiteral("7000")}, false);
    services.ProgressAddStep(QStringLiteral("Chargement des facteurs généraux..."));
    if (options.ResetBeforeLoad)
      for (int i = 1; i <= 3; ++i) services.RazFactorsColumn(i);
    LoadSheet(QStringLiteral("Fact généraux"), CodeRange(3000, 8000), false);
  }
  if (modules.TreasuryModule && BookAt(shared::biTreasury)) {
    CurrentBook = BookAt(shared::biTreasury);
    services.ProgressAddStep(QStringLiteral("Chargement de la trésorerie..."));
    if (options.ResetBeforeLoad) {
      services.RazTreasuryParams();
      services.RazReceipts();
      services.RazDisbursements();
    }
    LoadTreasuryScenario(scenario);
    SectionNode = Root().child(kTreasurySection);
    CurrentBook = BookAt(shared::biTreasury);
    LoadSheet(QStringLiteral("Param trésor"), {QStringLiteral("3000")}, false);
    services.ProgressAddStep(QStringLiteral("Chargement de la saisonnalité..."));
    if (options.ResetBeforeLoad) services.RazSeasonality();
    LoadSeasonalityScenario(scenario);
  }
  if (sheet::TBook* b = BookAt(shared::biValuation)) b->SetIterationEnabled(iteration);
  params::SetParamNumber(kParamValuation, modules.ValuationModule ? 1 : 0);
  // Nothing below reads what the model computes: the caller's recalculation at the end serves.
  if (modules.ValuationModule && options.Valuation == TLoadOptions::vaBookAndData) LoadEvaluation(RecalculateAfterValuation);
  params::SetParamNumber(kParamNormalHistory, modules.NormalHistory ? 1 : 0);
  LoadBlankCells(Root().child("CellulesMasquees"));
  // The cell notes once the books are in place.
  FReport->UnplacedNotes += CellNotes().LoadFromXml(Root().child("Notes"));
  SectionNode = Root().child(kParamsElement);
  if (IsTemplateName(FileName) && options.ResetBeforeLoad) services.RazPart(1);
  services.AddRecentFile(FileName);
  state.CurrentDossierFile = FileName;
  state.DossierHasFile = true;
  state.SaveFolder.clear();
}

// --- writing

void TXmlZelvane::SaveSheet(const QString& sheetName, const QStringList& colCodes) {
  if (SaveCancelled() || !CurrentBook) return;
  sheet::TBook& book = *CurrentBook;
  const int index = shared::FindSheetIndexNoCase(&book, sheetName);
  if (index < 1 || index > book.NumSheets())
    throw EDossierFileError(QStringLiteral("La feuille %1 manque au classeur %2.").arg(sheetName, book.TableName()));
  book.SetSheet(index);
  FTranslator.SetCurrent(&book, index);
  const QByteArray elementName = Utf8(SheetElementName(sheetName));
  SectionNode.remove_child(elementName.constData());
  pugi::xml_node sheetElement = SectionNode.append_child(elementName.constData());
  pugi::xml_node data = sheetElement.append_child(kDataElement);
  struct TPutBack {
    const TXmlZelvane& File;
    pugi::xml_node Sheet;
    ~TPutBack() { File.PutBackKeptCells(Sheet); }
  } putBack{*this, sheetElement};

  // Codes once per sheet; rows without a code or with a code seen before are not written (they
  // would share one element and read back into each other).
  const int lastRow = book.LastRow();
  const int lastCol = book.LastCol();
  std::vector<QByteArray> rowElement(size_t(std::max(lastRow, 1)));
  QSet<QString> seen;
  for (int r = 1; r < lastRow; ++r) {
    const QString code = book.Text(index, r, lastCol);
    if (code.isEmpty() || seen.contains(code)) continue;
    seen.insert(code);
    rowElement[size_t(r)] = CodeElementName(code);
  }
  for (const QString& code : colCodes) {
    pugi::xml_node column = data.append_child(CodeElementName(code).constData());
    const int col = shared::FindCodeColumn(&book, code);
    if (col <= 0) continue;
    for (int r = 1; r < lastRow; ++r) {
      if (rowElement[size_t(r)].isEmpty() || book.CellFormat(index, r, col).Locked) continue;
      pugi::xml_node cell = column.append_child(rowElement[size_t(r)].constData());
      const QString valeur = book.Text(index, r, col);
      const QString formule = book.Type(index, r, col) < 0 ? u'=' + FTranslator.FormulaToCodes(book.Formula(index, r, col))
                                                           : book.Entry(index, r, col);
      SetLeaf(cell, kValueElement, valeur);
      SetLeaf(cell, kFormule, formule);
      const char* opening = formule.contains(QLatin1String("#REF"))      ? "Erreur #REF dans ["
                            : valeur.contains(QLatin1String("#VALUE!")) ? "Erreur #VALUE dans ["
                                                                         : nullptr;
      if (!opening) continue;
      book.SetActiveCell(r, col);
      const QString text = QString::fromUtf8(opening) + book.TableName() + u']' + book.SheetName(index) + u'!' + book.Selection() +
                           u'\r' +
                           QStringLiteral("Pour continuer la sauvegarde, cliquer sur ok, pour annuler la sauvegarde et se "
                                          "positionner sur la cellule incriminée cliquez sur Annuler.") +
                           u'\r' + QStringLiteral("Merci de signaler dans tous les cas cette anomalie au support de Zelvane.");
      if (ui::MessageDlgCaption(QStringLiteral("Avertissement"), text, ui::TMsgDlgType::mtWarning, ui::mbOKCancel) ==
          ui::mrCancel) {
        SaveCancelled() = true;
        // The cell in view: its document window in front, then its sheet and the cell, where the
        // user's cursor goes.
        book.SetSheet(index);
        book.SetActiveCell(r, col);
        if (app::TMDIChildForm* window = app::ChildFormOfBook(&book, nullptr)) window->ShowCell(index, r, col);
        return;
      }
    }
  }
}

void TXmlZelvane::SaveScenarioPart(const char* section, const QString& sheetName, const QStringList& codes) {
  if (!shared::Modules().TreasuryModule || !BookAt(shared::biTreasury)) return;
  const int n = ReadIntText(params::GetParamValue(kParamScenario));
  SectionNode = ChildOrCreate(ChildOrCreate(Root(), section), ("Scenario" + QByteArray::number(n)).constData());
  CurrentBook = BookAt(shared::biTreasury);
  SaveSheet(sheetName, codes);
  SetLeaf(ChildOrCreate(Root(), kParamsElement), "Scenario", QString::number(n));
}

void TXmlZelvane::SaveTreasuryScenario() { SaveScenarioPart(kTreasurySection, kTreasurySheet, CodeRange(9000, 44000)); }

void TXmlZelvane::SaveSeasonalityScenario() { SaveScenarioPart(kSeasonSection, kSeasonSheet, CodeRange(3000, 50000)); }

bool TXmlZelvane::ArchiveHistoColumn(const QString& colCode, const QString& nom, const QString& cloture,
                                     const QString& commentaire) {
  const TDossierState& state = DossierState();
  if (!state.DossierHasFile || state.CurrentDossierFile != FileName || !Root()) {
    ui::MessageDlg(QStringLiteral("Vous ne pouvez archiver des historiques que dans un dossier précédemment sauvegardé. "
                                  "Enregistrez votre dossier normalement puis relancez la commande d'archivage des historiques."),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  SectionNode = ChildOrCreate(ChildOrCreate(Root(), kHistoSection), kArchives).append_child("Archive");
  const text::TFormatSettings& fs = text::FormatSettings();
  SetLeaf(SectionNode, "TimeStamp",
          text::FormatDateTime(text::FourDigitYearFormat(fs.ShortDateFormat, fs.DateSeparator) + u' ' + fs.LongTimeFormat,
                               QDateTime::currentDateTime()));
  SetLeaf(SectionNode, "Commentaire", commentaire);
  SetLeaf(SectionNode, "Cloture", cloture);
  SetLeaf(SectionNode, "Nom", nom);
  CurrentBook = BookAt(shared::biHistory);
  SaveSheet(kHistoSheet, {colCode});
  return true;
}

// Parts of the dossier's file that the workbooks do not hold: the archives of the history, the
// stored scenarios other than the current one, the method choices while no method list exists,
// and whole sections whose workbook is not open.
void TXmlZelvane::CarryOver(pugi::xml_node root) const {
  const TDossierState& state = DossierState();
  const QString source = CarryFrom.isEmpty() ? state.CurrentDossierFile : CarryFrom;
  if (!state.DossierHasFile || source.isEmpty()) return;
  pugi::xml_document previous;
  try {
    LoadDossierDocument(source, previous);
  } catch (const EDossierFileError& e) {
    ui::MessageDlg(e.Message() + QStringLiteral("\nLes archives de l'historique et les autres scénarios de ce fichier ne peuvent "
                                                "pas être repris ; le reste du dossier est enregistré."),
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  const pugi::xml_node old = previous.document_element();
  const shared::TModules& modules = shared::Modules();
  auto wholeSection = [&](const char* section, bool flag, int book) {
    if (!flag || BookAt(book) || root.child(section) || !old.child(section)) return false;
    root.append_copy(old.child(section));
    return true;
  };
  const bool histoCopied = wholeSection(kHistoSection, modules.HistoryModule, shared::biHistory);
  wholeSection(kForecastSection, modules.ForecastModule, shared::biDecision);
  const bool treasuryCopied = wholeSection(kTreasurySection, modules.TreasuryModule, shared::biTreasury);
  wholeSection(kSeasonSection, modules.TreasuryModule, shared::biTreasury);
  wholeSection(kValuationSection, modules.ValuationModule, shared::biValuation);

  // The history kept whole: its columns' consolidation with it.
  if (histoCopied)
    if (pugi::xml_node params = root.child(kParamsElement); params && !params.child(kConsolidatedLeaf))
      if (const pugi::xml_node flags = old.child(kParamsElement).child(kConsolidatedLeaf)) params.append_copy(flags);
  if (!histoCopied)
    if (const pugi::xml_node archives = old.child(kHistoSection).child(kArchives); archives && modules.HistoryModule)
      ChildOrCreate(root, kHistoSection).append_copy(archives);
  if (!treasuryCopied && modules.TreasuryModule)
    for (const char* section : {kTreasurySection, kSeasonSection}) {
      pugi::xml_node target = ChildOrCreate(root, section);
      for (pugi::xml_node s = old.child(section).first_child(); s; s = s.next_sibling()) {
        const std::string_view n = s.name();
        if (!n.starts_with("Scenario") || target.child(s.name())) continue;
        // Keep the scenarios in their number order, before the other children.
        const int number = QByteArray(s.name() + 8).toInt();
        pugi::xml_node before;
        for (pugi::xml_node t = target.first_child(); t; t = t.next_sibling()) {
          const std::string_view tn = t.name();
          if (!tn.starts_with("Scenario") || QByteArray(t.name() + 8).toInt() > number) {
            before = t;
            break;
          }
        }
        if (before)
          target.insert_copy_before(s, before);
        else
          target.append_copy(s);
      }
    }
  // Without a method list (no method rows read) the stored choices stay as they were.
  if (modules.ValuationModule)
    if (pugi::xml_node eval = root.child(kValuationSection); eval && !eval.child(kUserMethods))
      if (const pugi::xml_node methods = old.child(kValuationSection).child(kUserMethods))
        eval.prepend_copy(methods);
}

bool TXmlZelvane::WriteDocument(QString& error) const {
  // The open dossier's file written here (a scenario's parts, an archive) is no change by another:
  // the stamp follows, unless the file had already changed on disk since it was read.
  TDiskStamp& stamp = DossierState().Stamp;
  const bool ours = !stamp.IsNull() && stamp.Path == QFileInfo(FileName).absoluteFilePath() && TDiskStamp::Of(FileName) == stamp;
  if (!shared::SaveXmlFile(FDocument, FileName, error)) return false;
  if (ours) stamp = TDiskStamp::Of(FileName);
  return true;
}

bool TXmlZelvane::SaveDossier() {
  const TProgressSilence silence;
  SaveCancelled() = false;
  const TDossierState& state = DossierState();
  const shared::TModules& modules = shared::Modules();
  IDossierServices& services = DossierServices();
  services.ProgressStart(QStringLiteral("Enregistrement du dossier"),
       2 + int(modules.HistoryModule) + 2 * int(modules.ForecastModule) + 2 * int(modules.TreasuryModule) +
           int(modules.ValuationModule));
  RegisterBooks(true);
  // A refusal is said once the progress window has gone.
  auto fail = [&services](const QString& text) {
    services.ProgressClose();
    ui::ShowMessage(text);
    return false;
  };
  try {
    NewDossierDocument();
    pugi::xml_node root = Root();
    SetLeaf(root.append_child("FileInfo"), "ZelvaneVersion",
            DossierServices().VersionText());
    pugi::xml_node params = root.append_child(kParamsElement);
    QString consultant = params::GetParamValue(kParamConsultant);
    if (consultant.isEmpty()) consultant = shared::ReadIniString(QStringLiteral("user"), QStringLiteral("consultant"), QString());
    if (consultant.isEmpty()) consultant = qEnvironmentVariable("USER");
    const std::pair<const char*, QString> settings[] = {
        {"MasquerHistoDecis", QString::number(state.DisplayMode & 0xFF)},
        {"Nom", state.Name},
        {"Consultant", consultant},
        {"Param", BoolText(state.ReadOnly)},
        {"FileVers", QString::number(kFileVers)},
        {"Histo", BoolText(modules.HistoryModule)},
        {"Previs", BoolText(modules.ForecastModule)},
        {"Tres", BoolText(modules.TreasuryModule)},
        {"Eval", BoolText(modules.ValuationModule)},
        {"Scenario", QString::number(ReadIntText(params::GetParamValue(kParamScenario)))},
        {"HistoNormal", BoolText(modules.NormalHistory)},
        {"Commentaires", shared::SharedTexts().DossierComments},
    };
    for (const auto& [name, value] : settings) SetLeaf(params, name, value);
    if (modules.HistoryModule)
      if (const QString flags = ConsolidatedColumnsText(); !flags.isEmpty()) SetLeaf(params, kConsolidatedLeaf, flags);
    pugi::xml_node comments = root.append_child("CommentairesRapport");
    DossierComments().SaveToXml(comments);
    if (!BlankCells().empty()) {
      pugi::xml_node blank = root.append_child("CellulesMasquees");
      SaveBlankCells(blank);
    }
    if (CellNotes().HasNotes()) {
      pugi::xml_node notes = root.append_child("Notes");
      CellNotes().SaveToXml(notes);
    }

    SectionNode = params;
    CurrentBook = BookAt(shared::biParams);
    SaveSheet(kXmlParamSheet, {QStringLiteral("3000")});
    services.ProgressStep();
    if (modules.HistoryModule && BookAt(shared::biHistory)) {
      SectionNode = root.append_child(kHistoSection);
      CurrentBook = BookAt(shared::biHistory);
      SaveSheet(kHistoSheet, kHistoCodes + PresentColumns(CurrentBook, kHistoSheet, kIfrsFlagCodes));
      services.ProgressStep();
    }
    if (modules.ForecastModule && BookAt(shared::biDecision)) {
      SectionNode = root.append_child(kForecastSection);
      CurrentBook = BookAt(shared::biDecision);
      SaveSheet(QStringLiteral("Composantes"), {QStringLiteral("3000"), QStringLiteral("5000"), QStringLiteral("7000")});
      services.ProgressStep();
      SaveSheet(QStringLiteral("Fact généraux"), CodeRange(3000, 8000));
      services.ProgressStep();
    }
    if (modules.TreasuryModule && BookAt(shared::biTreasury)) {
      SaveTreasuryScenario();
      SectionNode = ChildOrCreate(root, kTreasurySection);
      CurrentBook = BookAt(shared::biTreasury);
      SaveSheet(QStringLiteral("Param trésor"), {QStringLiteral("3000")});
      services.ProgressStep();
      SaveSeasonalityScenario();
      services.ProgressStep();
    }
    if (modules.ValuationModule && BookAt(shared::biValuation)) {
      SectionNode = root.append_child(kValuationSection);
      CurrentBook = BookAt(shared::biValuation);
      if (const params::TMethodList& methods = params::ValuationMethods(); methods.Count() > 0) {
        if (CurrentBook->NumSheets() >= 1) CurrentBook->SetSheet(1);
        pugi::xml_node list = SectionNode.append_child(kUserMethods);
        for (const auto& [key, method] : methods.Items()) {
          if (!method.ChangedByUser) continue;
          pugi::xml_node stored = list.append_child("UserMethode");
          SetLeaf(stored, "ID", method.Name);
          SetLeaf(stored, "Preconisation", method.Preconisation);
          SetLeaf(stored, "Checked", BoolText(method.Retained));
        }
      }
      for (const TSheetColumns& s : ValuationSheets()) SaveSheet(QString::fromUtf8(s.Sheet), s.Codes);
      services.ProgressStep();
    }
  } catch (const std::exception& e) {
    FDocument.reset();
    return fail(QStringLiteral("%1 : le dossier n'a pas été enregistré.\n%2").arg(QFileInfo(FileName).fileName(), QString::fromUtf8(e.what())));
  }
  if (SaveCancelled()) return false;
  CarryOver(Root());

  const QString folder = QFileInfo(FileName).absolutePath();
  if (!QDir().mkpath(folder)) return fail(QStringLiteral("Impossible de créer ") + folder);
  if (WriteOver)
    if (const QString change = TDiskStamp::Of(FileName).ChangeSince(*WriteOver); !change.isEmpty()) {
      FDocument.reset();
      return fail(ChangedDossierText(FileName, change) + QStringLiteral(" Il n'est pas remplacé."));
    }
  QString error;
  if (!WriteDocument(error)) return fail(error);
  DossierState().DossierHasFile = true;
  DossierState().CurrentDossierFile = FileName;
  DossierState().Stamp = TDiskStamp::Of(FileName);
  FDocument.reset();
  services.ProgressStep();
  return true;
}

} // namespace zelvane::dossier
