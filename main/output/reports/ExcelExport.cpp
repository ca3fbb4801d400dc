/*
 * Turns the export dialog's choices into a plan of sheets and writes them into one xlsx workbook.
 * PlanExport reads each chosen source book's end marker through BlockBefore to fix the block to
 * copy, how many column widths and row heights to carry, and the sheet's name in the label
 * language. RunExport then opens or creates the output book, makes room for the plan's sheets from
 * FirstSheet on, and fills each one through FillSheet. FillSheet copies values and formats,
 * rewrites carried inputs and change columns, hides what the print leaves out, widens label
 * columns and sets up pages; TSourceState puts the source book back afterwards. The document
 * properties are added only after the book is written, because they rewrite the written file.
 */
#include "main/output/reports/ExcelExport.h"

#include "main/output/print/ChangeColumns.h"
#include "main/output/print/CoverPage.h"
#include "main/output/reports/ExportProperties.h"
#include "main/output/print/LeftOut.h"
#include "main/params/DossierParams.h"
#include "main/shell/workbook/ParamCodes.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellFormat.h"
#include "platform/sheet/core/Palette.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/core/Workbook.h"

#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QFileInfo>

#include <optional>

namespace zelvane::reports {

namespace {

using sheet::TArea;
using sheet::TBook;

// The block up to the row and column before a book's end marker.
TArea BlockBefore(const TBook& book, const QString& marker) {
  sheet::TSheet* s = nullptr;
  TArea end;
  // NameArea fills s and end. A marker at row 1 or column 1 would leave an empty block, so it is
  // refused with the same missing-field error.
  if (!book.Workbook().NameArea(marker, s, end) || end.Row1 < 2 || end.Col1 < 2)
    throw sheet::ESheetError(QStringLiteral("le champs %1 dans %2 n'existe pas").arg(marker, book.TableName()));
  // For example, a marker whose area starts at row 120, column 9 gives a block from A1 to row 119,
  // column 8.
  return TArea{1, 1, end.Row1 - 1, end.Col1 - 1};
}

// The last used row of the 1-based sheet. PlanExport uses it as the number of rows whose height
// and hidden state are copied.
int UsedRows(const TBook& book, int sheetIndex) { return book.SheetObject(sheetIndex).LastRow(); }

// Keeps the source book's sheet and selection, and its events off, for the time of a copy.
class TSourceState {
public:
  // Events are switched off so that the SetSheet call and the copy that follow do not run the
  // book's handlers.
  explicit TSourceState(TBook& book) : FBook(book), FSheet(book.Sheet()), FSelection(book.Selection()), FEvents(book.EventsEnabled()) {
    book.SetEventsEnabled(false);
  }
  ~TSourceState() {
    // An ESheetError raised while restoring the sheet or the selection is swallowed, so the
    // destructor does not throw it.
    try {
      FBook.SetSheet(FSheet);
      FBook.SetSelection(FSelection);
    } catch (const sheet::ESheetError&) {
    }
    // Events come back last, so setting the sheet and selection back fires none.
    FBook.SetEventsEnabled(FEvents);
  }

private:
  TBook& FBook;
  int FSheet;
  QString FSelection;
  bool FEvents;
};

// Excel's names differ without regard to case; a number that makes one unique keeps it within 31
// characters.
QString UniqueSheetName(const TBook& book, const QString& name, int except) {
  // FindSheet returns 0 when no sheet has the name. The sheet at except is the one being renamed,
  // so its own name counts as free. Each candidate is built from the original name, so a taken
  // "Historique" becomes "Historique (2)", then "Historique (3)".
  QString candidate = name;
  for (int n = 2;; ++n) {
    const int found = book.FindSheet(candidate);
    if (found == 0 || found == except) return candidate;
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    // The name is cut to leave room for the suffix. With 31 characters and " (2)" taking 4, at
    // most 27 remain, and they are trimmed so no space comes before the parenthesis.
    candidate = name.left(sheet::kSheetNameMaxLength - suffix.size()).trimmed() + suffix;
  }
}

// The name of a part in the label language: the text of the export dialog's box in that language's
// library, the French name as before when it is French or has no such text.
QString PartName(int textId, const char* french, int language) {
  const QString fallback = QString::fromUtf8(french);
  // Language 1 is French, so its name is the fallback itself.
  if (language == 1) return fallback;
  shared::TLanguageLibrary library;
  // Without the language's library index, the French name is kept.
  if (!library.LoadIndex(ini::ProgramFolder(), language)) return fallback;
  // Ampersands are removed and the text is made a valid sheet name. If cleaning leaves nothing,
  // the French name is used.
  const QString text = ExcelSheetName(library.Text(textId, fallback).remove(u'&'));
  return text.isEmpty() ? fallback : text;
}

// The last heading row of the part (its name in the source book), 0 without one.
int TitleRows(const TBook& source, const TExportSheet& part) {
  sheet::TSheet* s = nullptr;
  TArea titles;
  // The Titles name must exist and lie on the part's own sheet of the source book; otherwise there
  // are no heading rows.
  if (part.Titles.isEmpty() || !source.Workbook().NameArea(part.Titles, s, titles) || s != &source.SheetObject(part.Sheet)) return 0;
  // Headings count only when they start at row 1 and end above the block's last row. A title area
  // on rows 1–3 with the block ending at row 80 gives 3.
  return titles.Row1 == 1 && titles.Row2 < part.Block.Row2 ? titles.Row2 : 0;
}

// The history's change columns as the report writes them: a ratio's change is the difference of
// its figures, a number whose format carries its unit; the headings name the years and say that an
// amount changes in per cent.
void WriteChangeColumns(TBook& out, int index, const TExportSheet& part, const TBook& source) {
  // Only the history has change columns.
  if (part.Kind != shared::ckHistory) return;
  const int titles = TitleRows(source, part);
  // Columns 6 and 7 are the change columns. A column beyond the block, or one for which
  // ChangeColumnYears gives no text, is skipped.
  for (int col : {6, 7}) {
    if (col > part.Block.Col2 || print::ChangeColumnYears(col).isEmpty()) continue;
    // The years in place of the first heading over the column, what its figures are on the row below.
    for (int r = 1; r < titles; ++r)
      if (!source.Text(part.Sheet, r, col).trimmed().isEmpty()) {
        out.SetText(index, r, col, print::ChangeColumnYears(col));
        out.SetText(index, r + 1, col, print::ChangeColumnUnits());
        break;
      }
    // Figure rows start below the headings. RatioChangeOf picks the ratio rows, and only those are
    // rewritten; the copied format is kept except for its number format.
    for (int r = std::max(part.Block.Row1, titles + 1); r <= part.Block.Row2; ++r) {
      const std::optional<print::TRatioChange> change = print::RatioChangeOf(source, part.Sheet, r, col);
      if (!change) continue;
      out.SetNumber(index, r, col, change->Value);
      sheet::TCellFormat format = out.CellFormat(index, r, col);
      format.NumberFormat = print::RatioChangeFormat(*change);
      out.SetCellFormat(index, TArea{r, col, r, col}, format);
    }
  }
}

// The inputs left empty show the figures they carry, as on screen: grey, in italics.
void WriteCarriedValues(TBook& out, int index, const TExportSheet& part, const TBook& source) {
  // Output cells start at A1, so each source cell is shifted by Row1-1 and Col1-1. Source row 5 of
  // a block starting at row 3 lands on output row 3.
  for (int r = part.Block.Row1; r <= part.Block.Row2; ++r)
    for (int c = part.Block.Col1; c <= part.Block.Col2; ++c) {
      // CarriedValue gives a value only for a cell that carries a figure; every other cell keeps
      // what CopyRange wrote.
      const std::optional<sheet::TValue> carried = source.CarriedValue(part.Sheet, r, c);
      if (!carried) continue;
      out.SetValue(index, r - part.Block.Row1 + 1, c - part.Block.Col1 + 1, *carried);
      // The copied format is read back and only its font changed, so the number format, borders
      // and fill stay.
      sheet::TCellFormat format = out.CellFormat(index, r - part.Block.Row1 + 1, c - part.Block.Col1 + 1);
      format.Font.Italic = true;
      format.Font.Color = 0x808080;
      out.SetCellFormat(index, TArea{r - part.Block.Row1 + 1, c - part.Block.Col1 + 1, r - part.Block.Row1 + 1, c - part.Block.Col1 + 1}, format);
    }
}

// What the print leaves out: the periods without figures and the rows without any are hidden,
// the rows that explain the model are neither shown nor written.
void LeaveOut(TBook& out, int index, const TExportSheet& part, const TBook& source) {
  // A negative Kind skips every step below.
  if (part.Kind < 0) return;
  // LeftOutOf gets the part's block, with its first body row just below the heading rows.
  const print::TLeftOut left = print::LeftOutOf(source, print::TTable{part.Kind, {part.Block}, TitleRows(source, part) + 1});
  // SetColHidden and SetRowHidden act on the output's current sheet, which FillSheet has made the
  // one being filled.
  for (int c : left.Columns) out.SetColHidden(c, c, true);
  for (int r : left.Rows) out.SetRowHidden(r, r, true);
  // Unwritten rows are cleared, values and formats alike, from column 1 to the block's last
  // column, and at least column 1.
  for (int r : left.Unwritten) out.ClearRange(index, TArea{r, 1, r, std::max(1, part.Block.Col2)}, sheet::clAll);
  // Instruction rows are found in the source book over the block's rows, then both emptied and
  // hidden in the output.
  for (int r = part.Block.Row1; r <= part.Block.Row2; ++r)
    if (print::IsInstructionRow(source, r)) {
      out.ClearRange(index, TArea{r, 1, r, std::max(1, part.Block.Col2)}, sheet::clAll);
      out.SetRowHidden(r, r, true);
    }
}

// A4, as wide as a page, the heading rows on every page, the block as the printed area.
void SetUpPages(TBook& out, const TExportSheet& part, const TBook& source) {
  // An empty block gets no page setup at all.
  if (part.Block.Rows() <= 0) return;
  out.SetPrintArea(sheet::AreaName(part.Block, true));
  // Rows 1 to the last heading row repeat on every page, for example "$1:$3" for three heading
  // rows.
  if (const int titles = TitleRows(source, part); titles > 0) out.SetPrintTitles(QStringLiteral("$1:$%1").arg(titles));
  out.SetPrintScale(100, true, 1, 0);
  // The orientation follows the source book's own print setting.
  out.SetPrintLandscape(source.Print().Landscape);
  out.Print().PaperSize = 9;
}

// A text as a page header shows it ("&" doubled, the header's codes left out).
QString HeaderText(const QString& text) { return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")); }

// The company and the period in the page header beside the sheet's name; page numbers in the
// footer. The sheet's own cells stay as copied.
void TitleTheSheet(TBook& out, const TExportPlan& plan) {
  // &L, &C and &R open the left, centre and right sections. &A is the sheet's name, so the centre
  // shows the tab name.
  out.Print().Header = QStringLiteral("&L") + HeaderText(plan.Company.simplified()) + QStringLiteral("&C&A&R") + HeaderText(plan.Period.simplified());
  // &P and &N are the page number and the page count, so the right section reads, for example,
  // "Page 2 / 5".
  out.Print().Footer = QStringLiteral("&L") + HeaderText(plan.Firm.simplified()) + QStringLiteral("&RPage &P / &N");
}

// The label columns, left of the first column of figures, each as wide as its longest visible text
// of the body (capitals count wider), never narrower than the model made it.
void FitLabelColumns(TBook& out, int index, const TExportSheet& part, int firstBodyRow) {
  // Columns are walked from column 1. The first column with more numbers than texts among its
  // visible body rows ends the walk, so only the label columns on the left are widened.
  for (int c = 1; c <= part.Block.Col2; ++c) {
    if (out.ColHidden(c)) continue;
    double chars = 0;
    int texts = 0, numbers = 0;
    for (int r = firstBodyRow; r <= part.Block.Row2; ++r) {
      if (out.RowHidden(r)) continue;
      const sheet::TValue v = out.Value(index, r, c);
      if (v.IsNumber()) ++numbers;
      if (!v.IsText()) continue;
      const QString text = v.AsText().simplified();
      if (text.isEmpty()) continue;
      ++texts;
      double width = 0;
      // An upper-case letter counts 1.3 and any other character 1.0, so "TVA due" is 3×1.3 + 4×1.0
      // = 7.9.
      for (QChar ch : text) width += ch.isUpper() ? 1.3 : 1.0;
      chars = std::max(chars, width);
    }
    // The test is strict: a column with as many numbers as texts is still fitted.
    if (numbers > texts) return;
    // The width is capped at 90 units, at 105 twips each plus 300 of margin. 7.9 gives int(829.5 +
    // 300) = 1129 twips.
    const int twips = int(std::min(chars, 90.0) * 105 + 300);
    // Columns are only ever widened. A column with no text, or one already wider, keeps its width.
    if (texts > 0 && twips > out.ColWidthTwips(c)) out.SetColWidthTwips(c, c, twips);
  }
}

void FillSheet(TBook& out, int index, const TExportSheet& part, const TExportPlan& plan) {
  TBook& source = *part.Book;
  // From here to the return, keep's destructor will restore the source book's sheet, selection and
  // events, also when a later step throws.
  TSourceState keep(source);
  // Both books' current sheets are set because the width, height, hidden-state and font calls
  // below take no sheet index.
  source.SetSheet(part.Sheet);
  out.SetSheet(index);
  const QString name = ExcelSheetName(part.Name);
  // An empty cleaned name keeps the output sheet's present name. Either name is made unique
  // against the other sheets, this one excluded.
  out.SetSheetName(index, UniqueSheetName(out, name.isEmpty() ? out.SheetName(index) : name, index));
  // A sheet kept from an existing file is emptied of values and formats before the copy.
  out.ClearRange(index, TArea{1, 1, std::max(1, out.SheetObject(index).LastRow()), std::max(1, out.SheetObject(index).LastCol())}, sheet::clAll);
  // The block lands at A1 of the output sheet.
  out.CopyRange(index, 1, 1, source, part.Sheet, part.Block, sheet::cwValues | sheet::cwFormats);
  WriteCarriedValues(out, index, part, source);
  // Widths and hidden state are copied for columns 1..WidthCols and rows 1..HeightRows, counted
  // from the sheet's start, not the block's.
  for (int c = 1; c <= part.WidthCols; ++c) {
    out.SetColWidthTwips(c, c, source.ColWidthTwips(c));
    out.SetColHidden(c, c, source.ColHidden(c));
  }
  for (int r = 1; r <= part.HeightRows; ++r) {
    out.SetRowHeight(r, r, source.RowHeight(r));
    out.SetRowHidden(r, r, source.RowHidden(r));
  }
  // Column B's font is set over the block's rows through a selection, because SetFontName works on
  // the selection.
  if (!part.ColumnBFont.isEmpty() && part.Block.Rows() > 0) {
    out.SetSelection(1, 2, part.Block.Row2, 2);
    out.SetFontName(part.ColumnBFont);
  }
  // The order matters. Change columns are written before LeaveOut, so rows it clears stay cleared.
  // FitLabelColumns runs after LeaveOut because it skips hidden rows and columns.
  WriteChangeColumns(out, index, part, source);
  LeaveOut(out, index, part, source);
  FitLabelColumns(out, index, part, TitleRows(source, part) + 1);
  TitleTheSheet(out, plan);
  SetUpPages(out, part, source);
  out.SetActiveCell(1, 1);
}

} // namespace

TExportSources LoadedSources() {
  TExportSources s;
  s.History = shared::GetBookByIndex(shared::biHistory);
  s.Decision = shared::GetBookByIndex(shared::biDecision);
  s.Annual = shared::GetBookByIndex(shared::biAnnual);
  s.Treasury = shared::GetBookByIndex(shared::biTreasury);
  s.Valuation = shared::GetBookByIndex(shared::biValuation);
  // Every window is taken as open here, while MakerSite keeps its false default.
  s.HistoryWindow = s.ForecastWindow = s.TreasuryWindow = s.ValuationWindow = true;
  s.ValuationSheets = app::EvaluationSheetTable();
  const int language = params::GetParamValue(QString::fromLatin1(app::param::kDossierLanguage)).trimmed().toInt();
  // A language outside 1 to 3, or one that is not a number (toInt gives 0), falls back to French.
  s.Language = language >= 1 && language <= 3 ? language : 1;
  s.Company = print::CompanyOfDossier();
  // Period stays empty when the dossier has no last closing.
  if (const QString closing = print::LastClosingOfDossier(); !closing.isEmpty()) s.Period = shared::LanguageText(7509, "Exercice clos le ") + closing;
  s.Firm = params::GetParamValue(QStringLiteral("10010000030")).trimmed();
  // When parameter 10010000030 is empty, the firm is read from the user section's societe key of
  // the ini file.
  if (s.Firm.isEmpty()) s.Firm = shared::ReadIniString(QStringLiteral("user"), QStringLiteral("societe"), QString()).trimmed();
  return s;
}

QString ExcelSheetName(const QString& name) {
  QString clean = name;
  // Each forbidden character becomes a hyphen, so "Actif/Passif" becomes "Actif-Passif".
  for (QChar& c : clean)
    if (sheet::kSheetNameForbidden.contains(c)) c = u'-';
  clean = clean.trimmed();
  while (clean.startsWith(u'\'')) clean.remove(0, 1);
  clean = clean.left(sheet::kSheetNameMaxLength).trimmed();
  while (clean.endsWith(u'\'')) clean.chop(1);
  return clean.trimmed();
}

QString ExportTargetName(const QString& fileName) {
  const QFileInfo info(fileName.trimmed());
  // A blank name, or one ending in a separator, gives an empty target, which RunExport refuses.
  if (info.fileName().isEmpty()) return {};
  // completeBaseName keeps inner dots, so "out/bilan.v2.xls" becomes "out/bilan.v2.xlsx". A name
  // without a suffix just gets ".xlsx" appended.
  const QString base = info.suffix().isEmpty() ? info.filePath() : info.path() + QLatin1Char('/') + info.completeBaseName();
  return base + QStringLiteral(".xlsx");
}

bool SkippedValuationSheet(const QString& name) {
  return !name.isEmpty() && QStringLiteral("FondsDeCommerceModuleWaccTourDeTableSynthèse").contains(name);
}

TExportPlan PlanExport(const TExportChoices& choices, const TExportSources& src) {
  TExportPlan plan;
  plan.Target = ExportTargetName(choices.FileName);
  const QFileInfo named(choices.FileName.trimmed());
  // When the typed name is an existing .xls file (in any case), the target is a different file,
  // and Notice tells the user the old one is not changed.
  if (named.suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 && named.exists())
    plan.Notice = QStringLiteral("Les tableaux sont enregistrés au format Excel 2007 dans le fichier %1 (le fichier %2 n'est pas modifié).")
                      .arg(plan.Target, named.filePath());
  plan.ReadExisting = choices.Placement != TExportPlacement::Replace;
  // SheetIndex is 0-based, hence the +1. Replace always starts at sheet 1.
  plan.FirstSheet = plan.ReadExisting ? choices.SheetIndex + 1 : 1;
  plan.Company = src.Company;
  plan.Period = src.Period;
  plan.Firm = src.Firm;

  // Each entry gives the name, book, sheet, block, column count, row count, column B font, kind
  // and heading name, in that order. A missing end marker makes BlockBefore throw, which ends the
  // whole plan.
  if ((choices.Parts & epHistory) && src.HistoryWindow && src.History)
    plan.Sheets.push_back({PartName(10, "Historique", src.Language), src.History, 1, BlockBefore(*src.History, QStringLiteral("histo_end")), 5,
                           UsedRows(*src.History, 1), {}, shared::ckHistory, QStringLiteral("IM_HistoTitre")});
  if ((choices.Parts & epComponents) && src.ForecastWindow && src.Decision)
    plan.Sheets.push_back({PartName(8516, "Composantes", src.Language), src.Decision, 1, BlockBefore(*src.Decision, QStringLiteral("compos_end")), 0, 0, {},
                           shared::ckComponents, QStringLiteral("IM_ComposTitre")});
  // Factors live on the decision book's third sheet, so a book with fewer sheets skips them.
  if ((choices.Parts & epFactors) && src.ForecastWindow && src.Decision && src.Decision->NumSheets() >= 3)
    plan.Sheets.push_back({PartName(9, "Facteurs généraux", src.Language), src.Decision, 3, BlockBefore(*src.Decision, QStringLiteral("fact_end")), 0, 0, {},
                           shared::ckGeneralFactors, QStringLiteral("IM_FactGenTitre")});
  if ((choices.Parts & epAnnual) && src.Annual)
    plan.Sheets.push_back({PartName(8517, "Comptes annuels", src.Language), src.Annual, 1, BlockBefore(*src.Annual, QStringLiteral("comptes_end")), 15,
                           UsedRows(*src.Annual, 1), {}, shared::ckAnnual, QStringLiteral("IM_TitreComptesAnnuels")});
  if ((choices.Parts & epTreasury) && src.TreasuryWindow && src.Treasury) {
    const TArea before = BlockBefore(*src.Treasury, QStringLiteral("tres_end"));
    // Treasury keeps the marker's last row but always spans 44 columns, whatever the marker's
    // column.
    plan.Sheets.push_back({PartName(8518, "Trésorerie", src.Language), src.Treasury, 1, TArea{1, 1, before.Row2, 44}, 44, UsedRows(*src.Treasury, 1),
                           QStringLiteral("Arial"), shared::ckTreasury, QStringLiteral("IM_TresTitre")});
  }
  if ((choices.Parts & epValuation) && src.ValuationWindow && src.Valuation) {
    // Without MakerSite, the last entry of the valuation table is not exported.
    const int count = src.MakerSite ? app::kEvaluationSheetCount : app::kEvaluationSheetCount - 1;
    for (int i = 0; i < count; ++i) {
      const app::TEvaluationSheet& e = src.ValuationSheets[static_cast<size_t>(i)];
      // An entry is skipped when its sheet does not exist or its bottom row or right column is
      // under 2. The block then ends one row and one column before them, as BlockBefore does for
      // markers.
      if (e.Sheet <= 0 || e.Sheet > src.Valuation->NumSheets() || e.BottomRow < 2 || e.RightCol < 2) continue;
      const QString name = src.Valuation->SheetName(e.Sheet);
      if (SkippedValuationSheet(name)) continue;
      plan.Sheets.push_back({name, src.Valuation, e.Sheet, TArea{1, 1, e.BottomRow - 1, e.RightCol - 1}, e.RightCol, e.BottomRow, {}, shared::ckValuation, {}});
    }
  }
  return plan;
}

QStringList SheetNamesOfFile(const QString& fileName) {
  TBook book;
  book.Read(fileName);
  QStringList names;
  // Sheet indices are 1-based.
  for (int i = 1; i <= book.NumSheets(); ++i) names << book.SheetName(i);
  return names;
}

QStringList RunExport(const TExportPlan& plan, const TExportChoices& choices, const TBook* palette, const std::function<void(int)>& progress) {
  if (plan.Target.isEmpty()) throw sheet::ESheetError(QStringLiteral("Aucun nom de fichier"));
  if (plan.Sheets.empty()) throw sheet::ESheetError(QStringLiteral("Aucun tableau à exporter"));
  TBook out;
  out.SetEventsEnabled(false);
  const int count = static_cast<int>(plan.Sheets.size());
  int first = 1;
  if (plan.ReadExisting) {
    out.Read(choices.FileName.trimmed());
    // The first sheet is clamped to 1..NumSheets+1, so an index past the end appends.
    first = std::clamp(plan.FirstSheet, 1, out.NumSheets() + 1);
    // Insert adds count new sheets at first. CopyFrom overwrites sheets from first on and adds
    // only those that would run past the end. With 4 sheets, first at 3 and 3 parts, 3+3-1-4 = 1
    // sheet is appended.
    if (choices.Placement == TExportPlacement::Insert) out.InsertSheets(first, count);
    else if (const int missing = first + count - 1 - out.NumSheets(); missing > 0) out.InsertSheets(out.NumSheets() + 1, missing);
  } else if (count > 1) {
    out.InsertSheets(1, count - 1);
  }
  for (int i = 0; i < count; ++i) {
    FillSheet(out, first + i, plan.Sheets[static_cast<size_t>(i)], plan);
    // progress receives 1 to count, once after each filled sheet.
    if (progress) progress(i + 1);
  }
  if (palette)
    for (int i = 0; i < sheet::kPaletteSize; ++i) out.SetPaletteEntry(i, palette->PaletteEntry(i));
  // The first exported sheet is the active one when the file is opened.
  out.SetSheet(first);
  out.Write(plan.Target, sheet::TBookFileType::Xlsx);
  const QString document = shared::LanguageText(9939, "Tableaux financiers");
  // The title is "Company – Tableaux financiers", or the document text alone when there is no
  // company. The creator falls back to Zelvane when there is no firm.
  WriteDocumentProperties(plan.Target, {plan.Company.trimmed().isEmpty() ? document : plan.Company.simplified() + QStringLiteral(" – ") + document,
                                        plan.Period, plan.Firm.isEmpty() ? QStringLiteral("Zelvane") : plan.Firm, plan.Firm});
  QStringList names;
  // Names are read back from the written book, so they include sheets kept from an existing file.
  for (int i = 1; i <= out.NumSheets(); ++i) names << out.SheetName(i);
  return names;
}

} // namespace zelvane::reports
