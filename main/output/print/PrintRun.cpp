/*
 * Runs one print of the dossier and provides the helpers that the dialog and the run share.
 * TPrintRun::Run applies the options and recalculates under a TRunGuard, which undoes the run's
 * flags and parameter on every exit, and then walks RunTable. For each line, PrepareCover or
 * PrepareElement sets up the line's book and counts its pages in FCounter, whether the line prints
 * or not. LanceImpression passes each printed book to the IPageOutput, giving the last row of each
 * page a bottom border only while it prints. The valuation chapter follows, and the output then
 * receives the page total.
 */
#include "main/output/print/PrintRun.h"

#include "main/output/print/CoverPage.h"
#include "main/output/print/LabelFitting.h"
#include "main/output/print/PageCutting.h"
#include "main/output/print/PageFitting.h"
#include "main/output/print/RunColumnWidths.h"
#include "main/output/print/ValuationPages.h"
#include "main/output/print/WrappedLabels.h"
#include "main/dossier/MultiCompany.h"
#include "main/params/DossierParams.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/DossierSwitches.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"


#include <algorithm>
#include <utility>
#include <cmath>

namespace zelvane::print {

using namespace shared;

namespace {

// Module of a RunTable line; moNone lines print whatever modules the dossier has.
enum TModule : int { moNone = 0, moHistory = 1, moForecast = 2, moTreasury = 3 };

// Area and title lists are joined with the locale's list separator, and MarkPageBottoms splits
// print areas on the same one.
QString Sep() { return QString(text::FormatSettings().ListSeparator); }

QString JoinNames(std::initializer_list<const char*> names) {
  QStringList list;
  for (const char* n : names) list << QString::fromLatin1(n);
  return list.join(Sep());
}

// Flags, parameter 10010004441, hourglass and screen lock for the run, released on every way out.
class TRunGuard {
public:
  // The flags are raised only after RunStarted. The destructor undoes each step in its own try
  // block, so one failing release neither leaves the flags set nor lets an exception escape the
  // destructor.
  explicit TRunGuard(IPrintHost& host) : FHost(host) {
    FHost.RunStarted();
    app::ShellFlags().BulkOperation = true;
    app::ShellFlags().PrintRunInProgress = true;
  }
  // Until this is called, the destructor leaves parameter 10010004441 untouched.
  void Armed() { FParamSet = true; }
  ~TRunGuard() {
    try {
      FHost.RunEnded();
    } catch (...) {
    }
    try {
      if (FParamSet) params::SetParamValue(QStringLiteral("10010004441"), QStringLiteral("0"));
    } catch (...) {
    }
    app::ShellFlags().BulkOperation = false;
    app::ShellFlags().PrintRunInProgress = false;
    try {
      if (FHost.RestoresBooks()) FHost.Recalculate();
      FHost.AfterRun();
    } catch (...) {
    }
  }

private:
  IPrintHost& FHost;
  bool FParamSet = false;
};

} // namespace

// Blank titles clear the print titles. Selecting the names may change the sheet, so the sheet is
// put back before the titles are set. An area reaching row 16384, such as "a1..h16384", becomes
// the column letters of Col1 and Col2; any other area becomes its row span, so rows 3 to 5 give
// "3:5".
void SetTitleRows(sheet::TBook& book, const QString& titles) {
  if (titles.trimmed().isEmpty()) {
    book.SetPrintTitles(QString());
    return;
  }
  const int sheet = book.Sheet();
  book.SetSelection(titles);
  QStringList parts;
  for (int i = 0; i < book.SelectionCount(); ++i) {
    const sheet::TArea a = book.SelectionArea(i);
    if (a.Row2 >= 16384) parts << QStringLiteral("%1:%2").arg(sheet::ColumnLetters(a.Col1), sheet::ColumnLetters(a.Col2));
    else parts << QStringLiteral("%1:%2").arg(a.Row1).arg(a.Row2);
  }
  book.SetSheet(sheet);
  book.SetPrintTitles(parts.join(Sep()));
}

// All loaded books are recalculated before any row masking; null entries are skipped.
void IPrintHost::Recalculate() {
  for (const TBookRef& book : Books())
    if (book) book->RecalcAll();
  app::AnalysisTools().ApplyRowMasking();
  // The valuation book counts as an open window: its rows are masked as the window's are.
  if (Modules().ValuationModule && GetBookByIndex(biValuation)) app::AnalysisTools().ApplyEvaluationRowMasking();
  // The company-name rows the windows hide for a dossier of one company.
  dossier::UpdateCompanyNameRows();
}

bool IPrintHost::WindowOpen(int kind) { return GetBookByIndex(ChildKindToBookIndex(kind, -1)) != nullptr; }

int IPrintHost::ValuationWindowSheet() {
  const TBookRef book = GetBookByIndex(biValuation);
  return book ? book->Sheet() : 1;
}

void IPrintHost::SetValuationWindowSheet(int sheet) {
  if (const TBookRef book = GetBookByIndex(biValuation)) book->SetSheet(sheet);
}

// A module counts only when its flag is set and its book is loaded. DossierMode is 1 without
// history, 2 with history but no forecast, and 0 with both. The annexes are visible when the first
// row of "AnnexesTitre" is not hidden; a sheet error there leaves AnnexesVisible as constructed.
// Valuation rows are read only when the module is present and its window is open.
TListInputs ListInputsOfDossier(bool valuationWindowOpen) {
  TListInputs in;
  const TModules& m = Modules();
  in.HistoryModule = m.HistoryModule && GetBookByIndex(biHistory);
  in.ForecastModule = m.ForecastModule && GetBookByIndex(biDecision);
  in.TreasuryModule = m.TreasuryModule && GetBookByIndex(biTreasury);
  in.ValuationModule = m.ValuationModule && GetBookByIndex(biValuation);
  in.DossierMode = !in.HistoryModule ? 1 : !in.ForecastModule ? 2 : 0;
  if (const TBookRef history = GetBookByIndex(biHistory)) try {
      const int sheet = history->Sheet();
      history->SetSelection(QStringLiteral("AnnexesTitre"));
      in.AnnexesVisible = !history->RowHidden(history->SelStartRow());
      history->SetSheet(sheet);
    } catch (const sheet::ESheetError&) {
    }
  if (in.ValuationModule && valuationWindowOpen) {
    in.ValuationWindowOpen = true;
    in.ValuationRows = ValuationElementRows(*GetBookByIndex(biValuation));
  }
  return in;
}

// Lines in print order, built once. A cover prints only with Covers ticked and, when it lists
// codes, with at least one of them ticked; the non-chapter cover lists none. Lines of an absent
// module are skipped and not counted.
const std::vector<TRunLine>& RunTable() {
  using L = TRunLine;
  static const std::vector<TRunLine> table = {
      {L::lnCover, "IM_EnteteDossier", 0, false, {}, ckParams, moNone},
      {L::lnElement, nullptr, ecIdentity, false, {}, ckParams, moNone},
      {L::lnCover, "IM_ChapitreSynthese", 0, true, {ecSummary}, ckParams, moNone},
      {L::lnElement, nullptr, ecSummary, false, {}, ckAnnual, moNone},
      {L::lnCover, "IM_ChapitreHisto", 0, true, {ecHistory}, ckParams, moHistory},
      {L::lnElement, nullptr, ecHistory, false, {}, ckHistory, moHistory},
      {L::lnElement, nullptr, ecAnnexes, false, {}, ckHistory, moHistory},
      {L::lnCover, "IM_ChapitreCompos", 0, true, {ecComponents}, ckParams, moForecast},
      {L::lnElement, nullptr, ecComponents, false, {}, ckComponents, moForecast},
      {L::lnCover, "IM_ChapitreFactGen", 0, true, {ecFactors}, ckParams, moForecast},
      {L::lnElement, nullptr, ecFactors, false, {}, ckGeneralFactors, moForecast},
      {L::lnCover, "IM_ChapitreComptesAnn", 0, true, {ecIncome, ecBalance, ecFunding, ecRatios, ecCashFlow}, ckParams, moNone},
      {L::lnElement, nullptr, ecIncome, false, {}, ckAnnual, moNone},
      {L::lnElement, nullptr, ecBalance, false, {}, ckAnnual, moNone},
      {L::lnElement, nullptr, ecFunding, false, {}, ckAnnual, moNone},
      {L::lnElement, nullptr, ecCashFlow, false, {}, ckAnnual, moNone},
      {L::lnElement, nullptr, ecRatios, false, {}, ckAnnual, moNone},
      // The treasury summary alone prints without the treasury cover.
      {L::lnCover, "IM_ChapitreTres", 0, true, {ecTreasuryOp, ecTreasuryNonOp, ecSeasonality}, ckParams, moTreasury},
      {L::lnElement, nullptr, ecTreasuryOp, false, {}, ckTreasury, moTreasury},
      {L::lnElement, nullptr, ecTreasuryNonOp, false, {}, ckTreasury, moTreasury},
      {L::lnElement, nullptr, ecTreasurySummary, false, {}, ckTreasury, moTreasury},
      {L::lnElement, nullptr, ecSeasonality, false, {}, ckTreasury, moTreasury},
  };
  return table;
}

// Reads one row whose columns start at c; column c + 4 is skipped. A numeric cell is used as it
// is, otherwise its text is parsed, giving 0 on failure. A scale of 2.6 rounds to 3, an
// orientation of 1.9 truncates to 1, and bottom lines need exactly 1.
TEvalRec ReadEvalRec(const sheet::TBook& book, int row, int c) {
  auto text = [&](int col) { return book.Text(row, col); };
  auto number = [&](int col) {
    const sheet::TValue v = book.CurrentSheet().Value(row, col);
    return v.IsNumber() ? v.AsNumber() : text::StrToFloatDef(text(col), 0);
  };
  TEvalRec r;
  r.RangeName = text(c).trimmed();
  r.Reference = text(c + 1).remove(QLatin1Char('='));
  r.PdfScale = int(std::lround(number(c + 2)));
  r.BottomLines = number(c + 3) == 1;
  r.Titles = text(c + 5);
  r.Orientation = int(number(c + 6));
  r.WidthAfter = int(number(c + 7));
  r.WidthPrinting = int(number(c + 8));
  return r;
}

// Names match exactly, case included. A width of 100 gives 200 for the first name and 150 for the
// second; 101 gives 152 after rounding 151.5.
int PrintingWidth(const TEvalRec& rec) {
  if (rec.RangeName == QLatin1String("im_evalportrait80")) return rec.WidthPrinting * 2;
  if (rec.RangeName == QLatin1String("IM_EvalPortrait115")) return int(std::lround(rec.WidthPrinting * 1.5));
  return rec.WidthPrinting;
}

TPrintRun::TPrintRun(IPrintHost& host, const TPrintOptions& options, const TElementList& elements, IPageOutput& output)
    : FHost(host), FOptions(options), FElements(elements), FOutput(output),
      FCounter(options.FirstPage, options.Continuous, options.Covers) {}

TPrintRun::~TPrintRun() = default;

bool TPrintRun::SixColumnPage(int code) {
  switch (code) {
  case ecSummary:
  case ecIncome:
  case ecBalance:
  case ecFunding:
  case ecCashFlow:
  case ecRatios: return true;
  default: return false;
  }
}

// "&Sauf les pages avec 6 colonnes" does what its caption says, though the dialog's rule reads it
// nowhere: in a portrait run the annual tables of six periods print in landscape.
bool TPrintRun::ElementLandscape(int code) const { return FOptions.Landscape || (FOptions.SixColumnsLandscape && SixColumnPage(code)); }

// Same test as ListInputsOfDossier; moNone and any other value count as present.
bool TPrintRun::ModulePresent(int module) const {
  switch (module) {
  case moHistory: return Modules().HistoryModule && GetBookByIndex(biHistory);
  case moForecast: return Modules().ForecastModule && GetBookByIndex(biDecision);
  case moTreasury: return Modules().TreasuryModule && GetBookByIndex(biTreasury);
  default: return true;
  }
}

// When a prepare call meets an unloaded book, the ESheetError thrown here leaves Run, and the
// guards in Run then undo the run's state.
sheet::TBook& TPrintRun::BookOfKind(int kind) const {
  const TBookRef book = GetBookByIndex(ChildKindToBookIndex(kind, -1));
  if (!book) throw sheet::ESheetError(QStringLiteral("Le fichier %1 n'est pas chargé en mémoire")
                                          .arg(ModelFileName(ChildKindToBookIndex(kind, 0), Modules().NormalHistory)));
  return *book;
}

// The landscape parameter and the valuation recalculation come before the guard. The options and
// parameter 10010004441 are written before the guarded recalculation, and the model widths and the
// table walk come only after it.
void TPrintRun::Run() {
  // 1.
  params::SetParamValue(QStringLiteral("10010000950"), FOptions.Landscape ? QStringLiteral("1") : QStringLiteral("0"));
  if (Modules().ValuationModule) RecalcValuationBook();
  // The annual tables as their window shows them, so neither road prints masked columns.
  app::HideAnnualColumnsOfDisplayMode(app::ShellFlags().DisplayMode);
  // 3.
  TRunGuard guard(FHost);
  ApplyPrintOptions(FOptions);
  params::SetParamValue(QStringLiteral("10010004441"), QStringLiteral("1"));
  guard.Armed();
  FHost.Recalculate();
  // Declared after the guard, so it is destroyed first: the model widths are released on every
  // exit before the guard's cleanup runs.
  struct TWidthsBack {
    std::unique_ptr<TModelColumnWidths>& Widths;
    ~TWidthsBack() { Widths.reset(); }
  } widthsBack{FModelWidths};
  // Widths exist only for a host that fits columns to the screen. They are applied here and again
  // before each line, since elements set column widths of their own.
  if (FHost.ScreenFittedColumns()) FModelWidths = std::make_unique<TModelColumnWidths>();
  ModelWidths();
  // 4., 5.
  FCounter = TPageCounter(FOptions.FirstPage, FOptions.Continuous, FOptions.Covers);
  // Both prepare calls run whether the line prints or not, so FCounter sees every line of a
  // present module.
  for (const TRunLine& line : RunTable()) {
    if (!ModulePresent(line.Module)) continue;
    bool print;
    if (line.What == TRunLine::lnCover) {
      print = FOptions.Covers;
      if (!line.WhenTicked.empty()) {
        bool any = false;
        for (int code : line.WhenTicked) any = any || Ticked(code);
        print = print && any;
      }
      PrepareCover(line.Range, line.Chapter, print);
    } else {
      print = Ticked(line.Code);
      PrepareElement(line.Code, print);
    }
    if (print) LanceImpression(line.Kind, true);
    // After the seasonality line, printed or not, the treasury book goes back to sheet 1, which
    // the seasonality setup may have changed, and is shown again.
    if (line.Code == ecSeasonality)
      if (const TBookRef tres = GetBookByIndex(biTreasury)) {
        tres->SetSheet(1);
        FHost.ShowActiveSheet(ckTreasury);
      }
  }
  // 6.
  ValuationChapter();
  FWrapped.reset();
  FOutput.RunEnded(FCounter.PageCounter());
}

void TPrintRun::SetPrintArea(sheet::TBook& book, const QString& area) { book.SetPrintArea(area); }

void TPrintRun::ModelWidths() {
  if (FModelWidths) FModelWidths->Apply();
}

// The cover is counted as one page before the print test, so an unprinted cover still counts. A
// printed cover sets FAsLaidOut, so LanceImpression leaves its labels unwrapped. A chapter cover
// publishes its number through OnCover, when set, and through parameter 10010006280, then
// recalculates the params book.
void TPrintRun::PrepareCover(const char* cover, bool chapter, bool print) {
  ModelWidths();
  FWrapped.reset();
  sheet::TBook& book = BookOfKind(ckParams);
  FCounter.CountCover(print, chapter, 1);
  if (!print) return;
  FAsLaidOut = true;
  if (chapter) {
    if (OnCover) OnCover(cover, FCounter.ChapterCounter());
    params::SetParamValue(QStringLiteral("10010006280"), QString::number(FCounter.ChapterCounter()));
    book.RecalcAll();
  } else if (OnCover) OnCover(cover, 0);
  // The "Graph impr" sheet is used only when it is found, with the name matched in any letter
  // case.
  const int sheet = FindSheetIndexNoCase(&book, QStringLiteral("Graph impr"));
  if (sheet >= 1 && sheet <= book.NumSheets()) book.SetSheet(sheet);
  SetPrintArea(book, QString::fromLatin1(cover));
  FCounter.SetRangePages(CountAreas(book.PrintArea()));
  book.SetPrintTitles(QString());
  book.SetPrintLandscape(FOptions.CoversLandscape && FOptions.Covers && FOptions.Landscape);
  book.SetPrintNoColor(!FOptions.Colour);
  InitBook(book, FOptions, FCounter);
  TCoverText text = CoverOfDossier(book);
  // The title page carries the two lines of the dialog's "Page de titre".
  if (!chapter) text.Lines = TitleLines(FOptions.Line1, FOptions.Line2);
  FOutput.SetCover(text);
}

// FElementLandscape must already be set by PrepareElement. BeforeMeasure replaces FWrapped for
// each block, and the one left by the last block is what LanceImpression wraps with. Wrapping
// stops at the trimmed block's last column: with label column 1, last column 12 and nothing shown
// past column 6, labels wrap over columns 1 to 6. A trimmed end left of the label column falls
// back to last.
QStringList TPrintRun::Cut(sheet::TBook& book, int kind, const QString& range, const QString& code, int lastColumn) {
  TCutContext context;
  context.BookIndex = ChildKindToBookIndex(kind, -1);
  context.GeneralFactors = kind == ckGeneralFactors;
  context.Landscape = FElementLandscape;
  context.LastColumn = lastColumn;
  context.AutoRowHeights = FHost.AutoRowHeights();
  context.Margins = CutMargins();
  TPageCutter cutter(book, context);
  // How a block's printed height is measured is ours: rows as tall as their labels wrapped on paper.
  cutter.BeforeMeasure = [this, &book, kind](int first, int end, int label, int last) {
    FWrapped = std::make_unique<TWrappedLabels>(book);
    // The history's labels the window wrapped for its width wrap for the paper's.
    if (kind == ckHistory) FWrapped->Unwrap(first, end, label);
    // The page ends at the block's last column that shows something: a label runs no further.
    const int shown = TPageFitter(book, book.Sheet()).Trimmed(sheet::TArea{first, label, end, last}).Col2;
    FWrapped->Wrap(first, end, label, shown >= label ? shown : last);
  };
  return cutter.CutPages(range, code);
}

double TPrintRun::CutMargins() const {
  const TPageSetup setup = MakePageSetup(FOptions, THeaderContext{});
  return setup.Top + setup.Bottom;
}

// Each case sets the book kind, area, titles, orientation rule and an optional final formatting
// step; an unknown code returns before anything is counted.
void TPrintRun::PrepareElement(int code, bool print) {
  ModelWidths();
  FWrapped.reset();
  const bool landscape = ElementLandscape(code);
  FElementLandscape = landscape;
  int kind = ckAnnual;
  QString area, titles;
  bool forceLandscape = false, keepOrientation = false;
  std::function<void(sheet::TBook&)> extra;
  auto twips = [](sheet::TBook& b, int w) { b.SetColWidthTwips(1, 1, w); };
  switch (code) {
  case ecIdentity: {
    kind = ckParams;
    area = QStringLiteral("IM_IdentitePortrait");
    titles = QStringLiteral("IM_IdentiteTitre");
    extra = [](sheet::TBook& b) {
      b.SetColWidthUnits(sheet::cuCharacters);
      b.SetColWidth(1, 1, 10240);
    };
    break;
  }
  case ecSummary:
  case ecIncome:
  case ecBalance:
  case ecFunding:
  case ecCashFlow:
  case ecRatios: {
    kind = ckAnnual;
    sheet::TBook& b = BookOfKind(kind);
    b.SetSelection(QStringLiteral("comptes_end"));
    const char* range = "ANNUEL3";
    if (code == ecSummary) {
      b.SetSheet(1);
      twips(b, landscape ? 10000 : 8000);
    } else {
      twips(b, 10000);
      // The summary keeps ANNUEL3; the other tables take ANNUEL1, 2, 4, 6 and 5.
      range = code == ecIncome ? "ANNUEL1" : code == ecBalance ? "ANNUEL2" : code == ecFunding ? "ANNUEL4" : code == ecCashFlow ? "ANNUEL6" : "ANNUEL5";
    }
    titles = QStringLiteral("IM_TitreComptesAnnuels");
    area = JoinPages(Cut(b, kind, QString::fromLatin1(range), QStringLiteral("32000")));
    break;
  }
  case ecHistory:
  case ecAnnexes: {
    kind = ckHistory;
    sheet::TBook& b = BookOfKind(kind);
    // The label column of the sheet the pages are cut on, whichever sheet the book shows.
    b.SetSheet(1);
    twips(b, landscape ? 13000 : 9000);
    titles = QStringLiteral("IM_HistoTitre");
    area = JoinPages(Cut(b, kind, code == ecHistory ? QStringLiteral("HIST1") : QStringLiteral("HIST2"), QStringLiteral("66000-7000")));
    break;
  }
  case ecComponents:
  case ecFactors: {
    kind = code == ecComponents ? ckComponents : ckGeneralFactors;
    sheet::TBook& b = BookOfKind(kind);
    b.SetColWidth(1, 1, landscape ? 12000 : 8000);
    titles = code == ecComponents ? QStringLiteral("IM_ComposTitre") : QStringLiteral("IM_FactGenTitre");
    area = JoinPages(Cut(b, kind, code == ecComponents ? QStringLiteral("DECIS1") : QStringLiteral("FACT1"), QStringLiteral("65000")));
    break;
  }
  case ecTreasuryOp:
  case ecTreasuryNonOp:
  case ecTreasurySummary: {
    kind = ckTreasury;
    sheet::TBook& b = BookOfKind(kind);
    // The model's pages of months carry no labels: the label columns repeat on them in both prints.
    b.SetSheet(1);
    const bool col3Hidden = b.ColHidden(3);
    const QString labelColumns = col3Hidden ? QStringLiteral("a1..b16384") : QStringLiteral("a1..h16384");
    if (!FOptions.Treasury3Pages) {
      area = code == ecTreasuryOp ? JoinNames({"IM_TresExploitA1", "IM_TresExploitA2", "IM_TresExploitA3", "IM_TresExploitA4", "IM_TresExploitA5", "IM_TresExploitA6"})
             : code == ecTreasuryNonOp ? JoinNames({"IM_TresHorsExploit1", "IM_TresHorsExploit2", "IM_TresHorsExploit3", "IM_TresHorsExploit4"})
                                       : JoinNames({"IM_TresSynthese1", "IM_TresSynthese2"});
      titles = (code == ecTreasuryNonOp ? QStringLiteral("Im_TresTitre") : QStringLiteral("IM_TresTitre")) + Sep() + labelColumns;
      forceLandscape = true;
      extra = [](sheet::TBook& bk) { bk.SetColWidth(1, 1, 8450); };
    } else {
      const std::vector<const char*> anchors = code == ecTreasuryOp ? std::vector<const char*>{"IM_TresExploitA1", "IM_TresExploitA3", "IM_TresExploitA5"}
                                               : code == ecTreasuryNonOp ? std::vector<const char*>{"IM_TresHorsExploit1", "IM_TresHorsExploit3"}
                                                                         : std::vector<const char*>{"IM_TresSynthese1"};
      QStringList areas;
      for (const char* anchor : anchors)
        for (int c = 9; c <= 33; c += 12) {
          b.SetSelection(QString::fromLatin1(anchor));
          const sheet::TArea a = b.SelectionArea();
          b.SetSelection(a.Row1, c, a.Row2, c + 11);
          areas << b.Selection();
        }
      area = areas.join(Sep());
      b.SetSheet(1);
      titles = QStringLiteral("IM_TresTitre") + Sep() + labelColumns;
      if (code == ecTreasuryOp) {
        // The operating table keeps the book's orientation and auto-fits its columns instead of
        // taking a fixed label width.
        keepOrientation = true;
        extra = [col3Hidden](sheet::TBook& bk) { bk.AutoFitCols(col3Hidden ? 2 : 10, 1, std::max(bk.LastRow(), 2), 1); };
      } else {
        keepOrientation = code == ecTreasuryNonOp;
        forceLandscape = code == ecTreasurySummary;
        extra = [](sheet::TBook& bk) { bk.SetColWidth(1, 1, 8450); };
      }
    }
    break;
  }
  case ecSeasonality: {
    kind = ckTreasury;
    area = JoinNames({"IM_Saiso1", "IM_Saiso2", "IM_Saiso3"});
    titles = QStringLiteral("IM_TitreComptesAnnuels");
    forceLandscape = true;
    extra = [](sheet::TBook& bk) {
      bk.SetColWidthUnits(sheet::cuCharacters);
      const int s = FindSheetIndexNoCase(&bk, QStringLiteral("Saisonnalité"));
      if (s >= 1 && s <= bk.NumSheets()) bk.SetSheet(s);
    };
    break;
  }
  default: return;
  }
  // Fetched here because the identity and seasonality cases did not fetch it; unticked elements
  // still get their print area set and counted.
  sheet::TBook& book = BookOfKind(kind);
  // 1., 2.
  SetPrintArea(book, area);
  const int areas = CountAreas(book.PrintArea());
  if (code == ecIdentity) FCounter.CountIdentity(print, areas);
  else FCounter.CountElement(print, areas);
  if (!print) return;
  // 3.
  FAsLaidOut = code == ecIdentity;
  if (kind == ckAnnual || kind == ckTreasury) FHost.SaveViewPosition(kind);
  SetTitleRows(book, titles);
  book.SetPrintNoColor(!FOptions.Colour);
  if (!keepOrientation) book.SetPrintLandscape(forceLandscape || landscape);
  // Runs after the titles and orientation and before InitBook, so its widths or sheet change are
  // in place for the setup.
  if (extra) extra(book);
  InitBook(book, FOptions, FCounter);
  if (code == ecIdentity) TLabelFitter(FOutput, FWrapped).FitIdentityPage(book);
}

// Drawing marks, for each area of the print area, the last visible row at or above Row2, stopping
// at Row1 even if it is hidden. It saves the bottom border read from column 1 and draws style 1
// over columns 1 to Col2. Undrawing writes the saved style and colour over the same span and
// empties the list. Valuation areas whose reference holds t17, t10, t12 or t14, in any letter
// case, get no line.
void TPrintRun::MarkPageBottoms(sheet::TBook& book, int kind, bool draw) {
  TProtectionGuard unprotected(book);
  if (!draw) {
    for (const TSavedBottom& s : FBottoms) {
      book.SetSelection(s.Row, s.Col1, s.Row, s.Col2);
      book.ModifySelectionFormat([&s](sheet::TCellFormat& f) {
        f.Borders[sheet::beBottom].Style = s.Style;
        f.Borders[sheet::beBottom].Color = s.Color;
      });
    }
    FBottoms.clear();
    return;
  }
  FBottoms.clear();
  const QStringList areas = book.PrintArea().split(Sep(), Qt::SkipEmptyParts);
  for (const QString& ref : areas) {
    if (kind == ckValuation && (ref.contains(QLatin1String("t17"), Qt::CaseInsensitive) || ref.contains(QLatin1String("t10"), Qt::CaseInsensitive) ||
                                ref.contains(QLatin1String("t12"), Qt::CaseInsensitive) || ref.contains(QLatin1String("t14"), Qt::CaseInsensitive)))
      continue;
    book.SetSelection(ref);
    const sheet::TArea a = book.SelectionArea();
    int row = a.Row2;
    while (row > a.Row1 && book.RowHidden(row)) --row;
    const sheet::TCellFormat f = book.CellFormat(book.Sheet(), row, 1);
    FBottoms.push_back({row, 1, a.Col2, f.Borders[sheet::beBottom].Style, f.Borders[sheet::beBottom].Color});
    book.SetSelection(row, 1, row, a.Col2);
    book.ModifySelectionFormat([](sheet::TCellFormat& cf) { cf.Borders[sheet::beBottom].Style = 1; });
  }
}

// A closed window means no output, which also keeps BookOfKind from throwing. The output entry is
// recorded before printing, so it stays even if printing fails. Errors are caught so the run goes
// on: after a sheet error the bottoms are restored, except on valuation books, and after other
// exceptions they are only dropped. "Nothing to print" shows no message.
void TPrintRun::LanceImpression(int kind, bool withBottomLines) {
  if (!FHost.WindowOpen(kind)) return;
  sheet::TBook& book = BookOfKind(kind);
  const int sheet = book.Sheet();
  FOutputs.push_back({kind, book.PrintArea(), FCounter.FirstPageOfRange()});
  try {
    if (withBottomLines) MarkPageBottoms(book, kind, true);
    // MarkPageBottoms changes selections, so the sheet is reset before the widths are taken and
    // the book is output.
    book.SetSheet(sheet);
    const TPrintedWidths widths(book);
    // Each area of the print area is one page, fitted whole to it.
    if (!FAsLaidOut) TLabelFitter(FOutput, FWrapped).WrapLabels(book);
    FOutput.Output(book, kind);
  } catch (const sheet::ESheetError& e) {
    if (withBottomLines && kind != ckValuation) try {
        MarkPageBottoms(book, kind, false);
      } catch (...) {
      }
    FBottoms.clear();
    book.SetSheet(sheet);
    if (e.Message() != QLatin1String("Nothing to print")) FHost.ShowError(e.Message());
    return;
  } catch (const std::exception& e) {
    FBottoms.clear();
    book.SetSheet(sheet);
    FHost.ShowError(QString::fromUtf8(e.what()));
    return;
  }
  if (withBottomLines) MarkPageBottoms(book, kind, false);
  FWrapped.reset();
  book.SetSheet(sheet);
}

} // namespace zelvane::print
