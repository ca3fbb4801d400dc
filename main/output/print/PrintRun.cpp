#include "main/output/print/PrintRun.h"

#include "main/output/print/CoverPage.h"
#include "main/output/print/LeftOut.h"
#include "main/output/print/PageCutting.h"
#include "main/output/print/PageFitting.h"
#include "main/output/print/PageStacking.h"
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
#include "platform/sheet/view/PagePrinter.h"
#include "platform/sheet/view/QtFontMetrics.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"
#include "platform/ini/Folders.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QFileInfo>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <cmath>

namespace zelvane::print {

using namespace shared;

// The columns of every loaded book as its model file gives them, for the run: the page cutting and
// fitting then measure the same columns whatever widths the windows gave them on screen (their
// recalculations fit them again during the run). The windows' widths come back after the run.
class TModelColumnWidths {
public:
  TModelColumnWidths() {
    for (int index = 0; index < shared::kBookCount; ++index) {
      const TBookRef book = GetBookByIndex(index);
      const QString name = shared::ModelFileName(index, Modules().NormalHistory);
      const QString path = ini::ProgramFolder() + u'/' + name;
      if (!book || name.isEmpty() || !QFileInfo(path).isFile()) continue;
      try {
        sheet::TBook model(std::make_shared<sheet::TWorkspace>(), name);
        model.Read(path);
        FUnits.push_back({book, model.ColWidthUnits(), book->ColWidthUnits()});
        for (int s = 1; s <= std::min(book->NumSheets(), model.NumSheets()); ++s) {
          model.SetSheet(s);
          for (int c = 1; c <= model.LastCol(); ++c) FColumns.push_back({book, s, c, model.ColWidthTwips(c), -1});
        }
      } catch (const std::exception&) { // a model that does not read keeps the widths on screen
      }
    }
  }
  void Apply() {
    for (const TUnits& u : FUnits) u.Book->SetColWidthUnits(u.Model);
    for (TColumn& col : FColumns) {
      const int current = col.Book->Sheet();
      if (current != col.Sheet) col.Book->SetSheet(col.Sheet);
      const int width = col.Book->ColWidthTwips(col.Col);
      if (width != col.Model) {
        if (col.Screen < 0) col.Screen = width;
        col.Book->SetColWidthTwips(col.Col, col.Col, col.Model);
      }
      if (current != col.Sheet) col.Book->SetSheet(current);
    }
  }
  ~TModelColumnWidths() {
    for (auto it = FColumns.rbegin(); it != FColumns.rend(); ++it)
      if (it->Screen >= 0) try {
          const int current = it->Book->Sheet();
          it->Book->SetSheet(it->Sheet);
          it->Book->SetColWidthTwips(it->Col, it->Col, it->Screen);
          it->Book->SetSheet(current);
        } catch (...) {
        }
    for (const TUnits& u : FUnits) u.Book->SetColWidthUnits(u.Screen);
  }

private:
  // Widths given in characters or in twips, as the model reads and as the windows left them.
  struct TUnits {
    TBookRef Book;
    sheet::TColWidthUnits Model, Screen;
  };
  std::vector<TUnits> FUnits;
  struct TColumn {
    TBookRef Book;
    int Sheet, Col, Model, Screen;
  };
  std::vector<TColumn> FColumns;
};

namespace {

enum TModule : int { moNone = 0, moHistory = 1, moForecast = 2, moTreasury = 3 };

QString Sep() { return QString(text::FormatSettings().ListSeparator); }

QString JoinNames(std::initializer_list<const char*> names) {
  QStringList list;
  for (const char* n : names) list << QString::fromLatin1(n);
  return list.join(Sep());
}

// Flags, parameter 10010004441, hourglass and screen lock for the run, released on every way out.
class TRunGuard {
public:
  explicit TRunGuard(IPrintHost& host) : FHost(host) {
    FHost.RunStarted();
    app::ShellFlags().BulkOperation = true;
    app::ShellFlags().PrintRunInProgress = true;
  }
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

// Every printed number fits its column in the print font (no "#" on paper): the columns of the
// print area grow to their widest number for the output and get their widths back after it.
class TPrintedWidths {
public:
  explicit TPrintedWidths(sheet::TBook& book) : FBook(book), FSheet(book.Sheet()) {
    book.SetFontMetrics(std::make_shared<sheet::view::TQtFontMetrics>());
    for (const sheet::TArea& a : sheet::view::TPagePrinter(book, FSheet).PrintAreas()) {
      for (int c = a.Col1; c <= a.Col2; ++c)
        if (std::none_of(FSaved.begin(), FSaved.end(), [c](const auto& s) { return s.first == c; }))
          FSaved.emplace_back(c, book.ColWidthTwips(c));
      book.AutoFitCols(a.Row1, a.Col1, a.Row2, a.Col2, true, true);
    }
  }
  ~TPrintedWidths() {
    try {
      FBook.SetSheet(FSheet);
      for (const auto& [col, twips] : FSaved)
        if (FBook.ColWidthTwips(col) != twips) FBook.SetColWidthTwips(col, col, twips);
    } catch (...) {
    }
  }

private:
  sheet::TBook& FBook;
  int FSheet;
  std::vector<std::pair<int, int>> FSaved;
};

// The areas of the print area just set and the first row under their titles.
TTable PrintedTable(const sheet::TBook& book, int kind) {
  const sheet::view::TPagePrinter printer(book, book.Sheet());
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  return TTable{kind, printer.PrintAreas(), tr2 >= tr1 && tr1 >= 1 ? tr2 + 1 : 1};
}

// The areas of the print area that show no figure under their titles (labels alone) are left out
// of it; the number of areas left out. The treasury's months print whatever they hold.
int DropEmptyAreas(sheet::TBook& book, int kind) {
  const TTable table = PrintedTable(book, 0);
  QStringList kept;
  int dropped = 0;
  // A valuation sheet with no value beside its labels is left out whole.
  const bool labelsOnly = kind == ckValuation && std::none_of(table.Areas.begin(), table.Areas.end(), [&](const sheet::TArea& a) {
                            return ShowsValuationValue(book, a, table.BodyRow1);
                          });
  for (const sheet::TArea& a : table.Areas) {
    // A figure: a number other than zero, or a text right of the area's first column of texts.
    int label = 0;
    bool empty = true;
    for (int r = std::max(a.Row1, table.BodyRow1); r <= a.Row2 && empty; ++r) {
      if (book.RowHidden(r)) continue;
      for (int c = a.Col1; c <= a.Col2 && empty; ++c) {
        if (book.ColHidden(c)) continue;
        const sheet::TValue v = book.Value(r, c);
        if (v.IsNumber()) empty = v.AsNumber() == 0 && kind != ckTreasury;
        else if (!v.IsEmpty() && !(v.IsText() && v.AsText().trimmed().isEmpty())) {
          if (!label) label = c;
          empty = c <= label && kind != ckTreasury;
        }
      }
    }
    if (empty || labelsOnly) ++dropped;
    else kept << sheet::AreaName(a);
  }
  if (dropped && !kept.isEmpty()) book.SetPrintArea(kept.join(Sep()));
  return dropped;
}


// Rows a reader of the page does without, hidden for the output or its count: what `LeftOutOf`
// leaves out of every table. In the annual accounts: the balance sheet in the presentation the dossier
// does not use, whose rows the model leaves at zero. In the treasury and valuation pages: the runs
// of blank rows down to their first row, so that the few rows of a block are drawn under their
// title, not a page of white below it, and short blocks stack on one page.
class TRowsLeftOut {
public:
  TRowsLeftOut(sheet::TBook& book, int kind) : TRowsLeftOut(book, PrintedTable(book, kind)) {}
  TRowsLeftOut(sheet::TBook& book, const TTable& table) : FRows(book) {
    const int kind = table.Kind;
    if (kind == ckAnnual) {
      const int european = FindCodeRow(&book, QStringLiteral("500000"));
      const int angloSaxon = FindCodeRow(&book, QStringLiteral("530000"));
      const int after = FindCodeRow(&book, QStringLiteral("600000"));
      const bool angloSaxonUsed = params::BalanceSheetPresentation() == 1;
      const int first = angloSaxonUsed ? european : angloSaxon, last = (angloSaxonUsed ? angloSaxon : after) - 1;
      if (european > 0 && european < angloSaxon && angloSaxon < after)
        for (int row = first; row <= last; ++row) FRows.Hide(row);
    } else if (kind == ckValuation || kind == ckTreasury) {
      HideBlankRuns(book);
    }
    if (kind == ckParams) ShowIdentity(book);
    // Empty periods, zero rows, unused blocks and the model's own notes.
    FRows.LeaveOut(table);
    if (kind == ckAnnual || kind == ckHistory || kind == ckComponents || kind == ckGeneralFactors) CloseUpHeadings(book, table);
  }

  ~TRowsLeftOut() {
    try {
      if (FTexts.empty()) return;
      TProtectionGuard unprotected(*FBook);
      for (const TText& t : FTexts) FBook->SetEntry(t.Sheet, t.Row, t.Col, t.Entry);
      FBook->RecalcAll();
    } catch (...) {
    }
  }

private:
  // The heading rows above a table keep one blank row of each run, those of the annual tables none:
  // no band of white between the chapter's bar and its table.
  void CloseUpHeadings(sheet::TBook& book, const TTable& table) {
    if (table.Areas.empty() || table.BodyRow1 <= 2) return;
    int col1 = table.Areas.front().Col1, col2 = table.Areas.front().Col2;
    for (const sheet::TArea& a : table.Areas) {
      col1 = std::min(col1, a.Col1);
      col2 = std::max(col2, a.Col2);
    }
    bool above = false;
    for (int r = 1; r < table.BodyRow1; ++r) {
      if (book.RowHidden(r)) continue;
      bool blank = true;
      for (int c = col1; c <= col2 && blank; ++c) {
        if (book.ColHidden(c)) continue;
        const sheet::TValue v = book.Value(r, c);
        blank = v.IsEmpty() || (v.IsText() && v.AsText().trimmed().isEmpty());
      }
      if (blank && (above || table.Kind == ckAnnual)) FRows.Hide(r);
      above = blank;
    }
  }

  // The identity page names its number by its length and prints the capital with its thousands and
  // currency; the cells get their entries back after the output.
  void ShowIdentity(sheet::TBook& book) {
    const int number = FindCodeRow(&book, QStringLiteral("2200")), capital = FindCodeRow(&book, QStringLiteral("4000"));
    if (number <= 0 || capital <= 0 || book.SheetName(book.Sheet()).compare(QStringLiteral("Identité"), Qt::CaseInsensitive) != 0) return;
    FBook = &book;
    auto show = [&](int row, int col, const QString& text) {
      if (text == book.Text(row, col)) return;
      FTexts.push_back({book.Sheet(), row, col, book.Entry(row, col)});
      TProtectionGuard unprotected(book);
      book.SetText(row, col, text);
    };
    show(number, 1, IdentityNumberLabel(book.Text(number, 1), book.Text(number, 2)));
    show(capital, 2, CapitalText(book.Text(capital, 2)));
  }
  struct TText {
    int Sheet, Row, Col;
    QString Entry;
  };
  sheet::TBook* FBook = nullptr;
  std::vector<TText> FTexts;

  void HideBlankRuns(sheet::TBook& book) {
    const sheet::view::TPagePrinter printer(book, book.Sheet());
    int tr1, tr2, tc1, tc2;
    printer.Titles(tr1, tr2, tc1, tc2);
    // A row shows nothing in the area's columns nor in the title columns printed beside them.
    auto blank = [&](const sheet::TArea& a, int row) {
      auto empty = [&](int c1, int c2) {
        for (int c = c1; c <= c2; ++c)
          if (!book.ColHidden(c) && !book.Text(row, c).trimmed().isEmpty()) return false;
        return true;
      };
      return empty(a.Col1, a.Col2) && (tc1 < 1 || tc2 < tc1 || empty(tc1, tc2));
    };
    std::vector<sheet::TArea> areas = printer.PrintAreas();
    if (tr1 >= 1 && tr2 >= tr1 && !areas.empty()) {
      sheet::TArea titles{tr1, areas.front().Col1, tr2, areas.front().Col2};
      for (const sheet::TArea& a : areas) titles.Col2 = std::max(titles.Col2, a.Col2);
      areas.push_back(titles);
    }
    // Each row blank in every area that holds it, top to bottom.
    std::map<int, bool> rows;
    for (const sheet::TArea& a : areas)
      for (int r = a.Row1; r <= a.Row2; ++r)
        if (!book.RowHidden(r)) {
          const auto [at, added] = rows.emplace(r, true);
          at->second = at->second && blank(a, r);
        }
    bool above = false;
    for (const auto& [row, empty] : rows) {
      if (empty && above) FRows.Hide(row);
      above = empty;
    }
  }

  THiddenCells FRows;
};

// The pages of the print area as the output's paper takes them: each area drawn as large as the
// page allows with body text of at least eight points, the areas too large for that cut into
// groups of columns (with the row labels) or of rows, on the paper's side that needs fewer pages.
// The pages with few rows then go under the page before where they fit (all the pages that fit with
// `stackAll`). The run counts the pages added; the print area, titles and orientation come back
// after the output.
class TFittedPages {
public:
  TFittedPages(sheet::TBook& book, const IPageOutput& output, TPageCounter& counter, TPageStacker& stacker, bool stackAll,
               bool followOn = false)
      : FBook(book), FArea(book.PrintArea()), FTitles(book.Print().PrintTitles), FLandscape(book.Print().Landscape) {
    Fit(output, counter);
    Stack(output, counter, stacker, stackAll, followOn);
  }
  // Each area's top on its page (twips), -1 for an area that starts a page.
  const std::vector<double>& Tops() const { return FTops; }
  ~TFittedPages() {
    FBook.SetPrintArea(FArea);
    FBook.SetPrintTitles(FTitles);
    FBook.SetPrintLandscape(FLandscape);
    if (FLabel > 0) FBook.SetColWidthTwips(FLabel, FLabel, FLabelWidth);
  }

private:
  void Fit(const IPageOutput& output, TPageCounter& counter) {
    sheet::TBook& book = FBook;
    sheet::view::TPagePrinter printer(book, book.Sheet());
    const std::vector<sheet::TArea> areas = printer.PrintAreas();
    int tr1, tr2, tc1, tc2;
    printer.Titles(tr1, tr2, tc1, tc2);
    const TPageFitter fitter(book, book.Sheet());
    // A label column wider than its labels of figures gives its room to the figures when the
    // areas are too wide for their page.
    {
      QSizeF printable;
      const TPageFitter& measure = fitter;
      if (!areas.empty() && output.PrintableTwips(book, printable)) {
        const int label = tc2 >= tc1 ? tc1 : measure.LabelColumn(areas.front());
        bool wide = false;
        for (const sheet::TArea& area : areas) {
          const sheet::view::TPrintBlock block{area, tr1, tr2, tc1, tc2};
          const double points = measure.SmallestFont(block);
          wide = wide || (points > 0 && measure.BlockTwips(block).width() * kSmallestPrintedPoints / points > printable.width());
          if (wide) break;
        }
        int width = 0;
        if (wide)
          for (const sheet::TArea& area : areas) width = std::max(width, measure.LabelWidth(area, label));
        if (wide && width > 0 && width < book.ColWidthTwips(label)) {
          FLabel = label;
          FLabelWidth = book.ColWidthTwips(label);
          book.SetColWidthTwips(label, label, width);
        }
      }
    }
    struct TFit {
      QStringList Pages;
      int Labels1 = 0, Labels2 = -1;
      bool Cut = false; // an area cut into groups of columns
    };
    auto fit = [&](bool landscape, TFit& out) {
      book.SetPrintLandscape(landscape);
      QSizeF printable;
      if (!output.PrintableTwips(book, printable)) return false;
      for (const sheet::TArea& area : areas) {
        const std::vector<sheet::view::TPrintPage> pages = fitter.Pages(sheet::view::TPrintBlock{area, tr1, tr2, tc1, tc2}, printable);
        for (const sheet::view::TPrintPage& page : pages) {
          out.Pages << sheet::AreaName(page.Block.Range);
          if (page.Block.Range.Col2 != fitter.Trimmed(area).Col2 || page.Block.Range.Col1 != area.Col1) out.Cut = true;
          if (tc2 < tc1 && page.Block.HasTitleCols()) {
            out.Labels1 = page.Block.TitleCol1;
            out.Labels2 = page.Block.TitleCol2;
          }
        }
      }
      return !out.Pages.isEmpty();
    };
    TFit chosen;
    if (!fit(FLandscape, chosen)) {
      book.SetPrintLandscape(FLandscape);
      return;
    }
    bool landscape = FLandscape;
    if (chosen.Cut) {
      TFit other;
      if (fit(!FLandscape, other) && other.Pages.size() < chosen.Pages.size()) {
        chosen = other;
        landscape = !FLandscape;
      }
    }
    book.SetPrintLandscape(landscape);
    book.SetPrintArea(chosen.Pages.join(Sep()));
    if (chosen.Labels2 >= chosen.Labels1 && chosen.Labels1 >= 1) {
      QStringList titles;
      titles << QStringLiteral("%1:%2").arg(sheet::ColumnLetters(chosen.Labels1), sheet::ColumnLetters(chosen.Labels2));
      if (tr2 >= tr1 && tr1 >= 1) titles << QStringLiteral("%1:%2").arg(tr1).arg(tr2);
      book.SetPrintTitles(titles.join(Sep()));
    }
    counter.AddRangePages(int(chosen.Pages.size()) - int(areas.size()));
  }
  // With `followOn` the first page goes under the stacker's page wherever it fits whole.
  void Stack(const IPageOutput& output, TPageCounter& counter, TPageStacker& stacker, bool stackAll, bool followOn) {
    QSizeF printable;
    if (!output.PrintableTwips(FBook, printable)) {
      stacker.Break();
      return;
    }
    const sheet::view::TPagePrinter printer(FBook, FBook.Sheet());
    int tr1, tr2, tc1, tc2;
    printer.Titles(tr1, tr2, tc1, tc2);
    const TPageFitter fitter(FBook, FBook.Sheet());
    int stacked = 0;
    std::vector<sheet::view::TPrintBlock> blocks;
    for (const sheet::TArea& area : printer.PrintAreas()) blocks.push_back(PageBlock(area, tr1, tr2, tc1, tc2));
    const std::vector<double> scales = fitter.ElementScales(blocks, printable);
    for (size_t i = 0; i < blocks.size(); ++i) {
      const sheet::view::TPrintBlock& block = blocks[i];
      const double top = stacker.Place(fitter.BlockTwips(block).height() * scales[i], fitter.FilledRows(block, kShortPageRows),
                                       printable.height(), FBook.Print().Landscape, stackAll || (followOn && i == 0));
      FTops.push_back(top);
      stacked += top >= 0 ? 1 : 0;
    }
    counter.AddRangePages(-stacked);
  }

  sheet::TBook& FBook;
  QString FArea, FTitles;
  bool FLandscape;
  int FLabel = 0, FLabelWidth = 0;
  std::vector<double> FTops;
};

} // namespace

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

void IPrintHost::Recalculate() {
  for (const TBookRef& book : Books())
    if (book) book->RecalcAll();
  app::AnalysisTools().ApplyRowMasking();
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

bool TPrintRun::ElementLandscape(int code) const { return FOptions.Landscape || (FOptions.SixColumnsLandscape && SixColumnPage(code)); }

bool TPrintRun::ModulePresent(int module) const {
  switch (module) {
  case moHistory: return Modules().HistoryModule && GetBookByIndex(biHistory);
  case moForecast: return Modules().ForecastModule && GetBookByIndex(biDecision);
  case moTreasury: return Modules().TreasuryModule && GetBookByIndex(biTreasury);
  default: return true;
  }
}

sheet::TBook& TPrintRun::BookOfKind(int kind) const {
  const TBookRef book = GetBookByIndex(ChildKindToBookIndex(kind, -1));
  if (!book) throw sheet::ESheetError(QStringLiteral("Le fichier %1 n'est pas chargé en mémoire")
                                          .arg(ModelFileName(ChildKindToBookIndex(kind, 0), Modules().NormalHistory)));
  return *book;
}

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
  struct TWidthsBack {
    std::unique_ptr<TModelColumnWidths>& Widths;
    ~TWidthsBack() { Widths.reset(); }
  } widthsBack{FModelWidths};
  if (FHost.ScreenFittedColumns()) FModelWidths = std::make_unique<TModelColumnWidths>();
  ModelWidths();
  // 4., 5.
  FCounter = TPageCounter(FOptions.FirstPage, FOptions.Continuous, FOptions.Covers);
  bool historyPrinted = false;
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
      // Complete numbering counts an element's pages as its print would cut them.
      const bool counted = !print && !FOptions.Continuous && line.Code != ecIdentity;
      // The annexes go on under the history's last page, printed just before.
      FFollowOn = line.Code == ecAnnexes && historyPrinted;
      PrepareElement(line.Code, print || counted);
      if (counted) CountFittedPages(line.Kind);
    }
    if (print) LanceImpression(line.Kind, true);
    FFollowOn = false;
    if (line.What == TRunLine::lnElement) historyPrinted = print && line.Code == ecHistory;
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

QStringList TPrintRun::Cut(sheet::TBook& book, int kind, const QString& range, const QString& code, const QString& titles, int lastColumn) {
  TCutContext context;
  if (!titles.isEmpty()) try {
      const int sheet = book.Sheet();
      book.SetSelection(titles);
      context.TitleRow1 = book.SelStartRow();
      context.TitleRow2 = book.SelEndRow();
      book.SetSheet(sheet);
    } catch (const sheet::ESheetError&) {
    }
  context.BookIndex = ChildKindToBookIndex(kind, -1);
  context.GeneralFactors = kind == ckGeneralFactors;
  context.Landscape = FElementLandscape;
  context.LastColumn = lastColumn;
  context.AutoRowHeights = FHost.AutoRowHeights();
  context.Margins = CutMargins();
  TPageCutter cutter(book, context);
  cutter.BeforeMeasure = [this, &book, kind](int first, int end, int label, int last) {
    FWrapped = std::make_unique<TWrappedLabels>(book);
    // The history's labels the window wrapped for its width wrap for the paper's.
    if (kind == ckHistory) FWrapped->Unwrap(first, end, label);
    // The page ends at the block's last column that shows something: a label runs no further.
    const int shown = TPageFitter(book, book.Sheet()).Trimmed(sheet::TArea{first, label, end, last}).Col2;
    FWrapped->Wrap(first, end, label, shown >= label ? shown : last);
  };
  // History pages hold the rows that fill the page at the element's scale (as wide as the paper, text
  // of eight points at least), on the first side of the paper where the table is not wider than that.
  if (kind == ckHistory)
    cutter.PageRoom = [this, &book, &context](int first, int end, int label, int last) {
      const TPageFitter fitter(book, book.Sheet());
      const sheet::view::TPrintBlock block{fitter.Trimmed(sheet::TArea{first, label, end, last}), context.TitleRow1, context.TitleRow2};
      const double points = fitter.SmallestFont(block), width = fitter.BlockTwips(block).width();
      if (points <= 0 || width <= 0) return 0.0;
      const TPageSetup setup = MakePageSetup(FOptions, THeaderContext{});
      const bool before = book.Print().Landscape;
      double room = 0;
      for (const bool landscape : {context.Landscape, !context.Landscape}) {
        book.SetPrintLandscape(landscape);
        QSizeF printable;
        if (!FOutput.PrintableTwips(book, printable)) break;
        const sheet::TPrintSettings& s = book.Print();
        printable += QSizeF((s.MarginLeft + s.MarginRight - setup.Left - setup.Right) * 1440, (s.MarginTop + s.MarginBottom - setup.Top - setup.Bottom) * 1440);
        const double least = kSmallestPrintedPoints / points;
        if (width * least <= printable.width()) {
          // The element's scale: the table as wide as the paper, never under the smallest size.
          room = printable.height() / std::max(least, PageScale(QSizeF(width, 0), printable));
          break;
        }
      }
      book.SetPrintLandscape(before);
      return room;
    };
  // The rows left out of the print: the pages are cut without them. They are read on the range's
  // own sheet, whichever sheet the book's window shows.
  TTable table{kind, {}, context.TitleRow2 >= context.TitleRow1 && context.TitleRow1 >= 1 ? context.TitleRow2 + 1 : 1};
  const int shown = book.Sheet();
  try {
    book.SetSelection(range);
    for (int i = 0; i < book.SelectionCount(); ++i) table.Areas.push_back(book.SelectionArea(i));
  } catch (const sheet::ESheetError&) {
  }
  const TRowsLeftOut leftOut(book, table);
  book.SetSheet(shown);
  cutter.CutPages(range, code);
  return cutter.JoinedPages();
}

double TPrintRun::CutMargins() const {
  const TPageSetup setup = MakePageSetup(FOptions, THeaderContext{});
  return setup.Top + setup.Bottom;
}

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
      range = code == ecIncome ? "ANNUEL1" : code == ecBalance ? "ANNUEL2" : code == ecFunding ? "ANNUEL4" : code == ecCashFlow ? "ANNUEL6" : "ANNUEL5";
    }
    titles = QStringLiteral("IM_TitreComptesAnnuels");
    area = JoinPages(Cut(b, kind, QString::fromLatin1(range), QStringLiteral("32000"), titles));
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
    area = JoinPages(Cut(b, kind, code == ecHistory ? QStringLiteral("HIST1") : QStringLiteral("HIST2"), QStringLiteral("66000-7000"), titles));
    break;
  }
  case ecComponents:
  case ecFactors: {
    kind = code == ecComponents ? ckComponents : ckGeneralFactors;
    sheet::TBook& b = BookOfKind(kind);
    b.SetColWidth(1, 1, landscape ? 12000 : 8000);
    titles = code == ecComponents ? QStringLiteral("IM_ComposTitre") : QStringLiteral("IM_FactGenTitre");
    area = JoinPages(Cut(b, kind, code == ecComponents ? QStringLiteral("DECIS1") : QStringLiteral("FACT1"), QStringLiteral("65000"), titles));
    break;
  }
  case ecTreasuryOp:
  case ecTreasuryNonOp:
  case ecTreasurySummary: {
    kind = ckTreasury;
    sheet::TBook& b = BookOfKind(kind);
    // The labels of the rows repeat on every page of months.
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
  if (extra) extra(book);
  InitBook(book, FOptions, FCounter);
  if (code == ecIdentity) FitIdentityPage(book);
}

void TPrintRun::FitIdentityPage(sheet::TBook& book) {
  QSizeF printable;
  if (!FOutput.PrintableTwips(book, printable)) return;
  const sheet::view::TPagePrinter printer(book, book.Sheet());
  const std::vector<sheet::TArea> areas = printer.PrintAreas();
  if (areas.size() != 1) return;
  const sheet::TArea& area = areas.front();
  const TPageFitter fitter(book, book.Sheet());
  const int label = fitter.LabelColumn(area);
  // The page is drawn as wide as its paper: the columns' widths at the smallest size fill it.
  const double points = fitter.SmallestFont(sheet::view::TPrintBlock{area, -1, -1, -1, -1});
  const int room = int(printable.width() * (points > 0 ? points / kSmallestPrintedPoints : 1));
  FWrapped = std::make_unique<TWrappedLabels>(book);
  int used = 0;
  bool capped = false;
  for (int c = area.Col1; c <= area.Col2; ++c) {
    if (book.ColHidden(c)) continue;
    int width = fitter.TextWidth(area, c);
    if (c < label || width == 0) {
      used += book.ColWidthTwips(c);
      continue;
    }
    // The last column takes what is left; its longer texts wrap.
    if (c == area.Col2 && width > room - used) {
      width = std::max(room - used, kNarrowestWrappedColumn);
      capped = true;
    }
    FWrapped->SetColumnWidth(c, width);
    used += width;
  }
  if (capped) FWrapped->Wrap(area.Row1, area.Row2, area.Col2, area.Col2);
}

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

void TPrintRun::CountFittedPages(int kind) {
  if (!FHost.WindowOpen(kind)) return;
  sheet::TBook& book = BookOfKind(kind);
  const int sheet = book.Sheet();
  {
    const TPrintedWidths widths(book);
    const TRowsLeftOut leftOut(book, kind);
    const int areas = CountAreas(book.PrintArea());
    const int dropped = DropEmptyAreas(book, kind);
    FCounter.AddRangePages(-dropped);
    if (dropped == areas) {
      book.SetSheet(sheet);
      return;
    }
    WrapLabels(book);
    const bool followOn = std::exchange(FFollowOn, false);
    if (!followOn) FStacker.Break();
    const TFittedPages fitted(book, FOutput, FCounter, FStacker, false, followOn);
  }
  FStacker.Break();
  FWrapped.reset();
  book.SetSheet(sheet);
}

void TPrintRun::LanceImpression(int kind, bool withBottomLines) {
  if (!FHost.WindowOpen(kind)) return;
  sheet::TBook& book = BookOfKind(kind);
  const int sheet = book.Sheet();
  FOutputs.push_back({kind, book.PrintArea(), FCounter.FirstPageOfRange()});
  try {
    if (withBottomLines) MarkPageBottoms(book, kind, true);
    book.SetSheet(sheet);
    const TPrintedWidths widths(book);
    const TRowsLeftOut leftOut(book, kind);
    // The valuation blocks go on from the page the block before ended on.
    const bool valuation = kind == ckValuation;
    // Pages and blocks left with nothing under their titles are not printed.
    const int areas = CountAreas(book.PrintArea());
    const int dropped = FAsLaidOut ? 0 : DropEmptyAreas(book, kind);
    FCounter.AddRangePages(-dropped);
    if (dropped == areas && areas > 0) {
      if (withBottomLines) MarkPageBottoms(book, kind, false);
      book.SetSheet(sheet);
      return;
    }
    const bool followOn = std::exchange(FFollowOn, false) && !FAsLaidOut;
    if ((!valuation && !followOn) || FAsLaidOut) FStacker.Break();
    std::optional<TFittedPages> fitted;
    if (!FAsLaidOut) {
      WrapLabels(book);
      fitted.emplace(book, FOutput, FCounter, FStacker, valuation, followOn);
      FOutput.SetStacking(fitted->Tops());
    }
    FOutput.Output(book, kind);
  } catch (const sheet::ESheetError& e) {
    if (withBottomLines && kind != ckValuation) try {
        MarkPageBottoms(book, kind, false);
      } catch (...) {
      }
    FBottoms.clear();
    book.SetSheet(sheet);
    FStacker.Break();
    FOutput.SetStacking({});
    if (e.Message() != QLatin1String("Nothing to print")) FHost.ShowError(e.Message());
    return;
  } catch (const std::exception& e) {
    FBottoms.clear();
    FStacker.Break();
    FOutput.SetStacking({});
    book.SetSheet(sheet);
    FHost.ShowError(QString::fromUtf8(e.what()));
    return;
  }
  if (withBottomLines) MarkPageBottoms(book, kind, false);
  FWrapped.reset();
  book.SetSheet(sheet);
}

void TPrintRun::WrapLabels(sheet::TBook& book) {
  if (FWrapped) { // wrapped when the element's pages were cut
    FWrapped->Reapply();
  } else {
    auto wrap = [&](bool beforeFigures, int extra = 0) {
      FWrapped.reset();
      FWrapped = std::make_unique<TWrappedLabels>(book);
      WidenLabels(book);
      if (const int label = extra > 0 ? LabelColumnOfAreas(book) : 0; label >= 1)
        FWrapped->SetColumnWidth(label, book.ColWidthTwips(label) + extra);
      FWrapped->SetStopAtFigures(beforeFigures);
      FWrapped->WrapPrintAreas();
    };
    wrap(true);
    // Labels kept out of the columns of figures where that costs no page; else they run over the
    // empty cells of their row as the sheet shows them.
    bool beforeFigures = true;
    if (FWrapped->WrappedBeforeFigures()) {
      const int pages = PrintedPages(book);
      wrap(false);
      beforeFigures = PrintedPages(book) >= pages;
      if (beforeFigures) wrap(true);
    }
    // Headings wrapped in their cells make their rows taller: the label column takes the room the
    // pages leave across at the element's size, where its labels then need fewer lines.
    if (FWrapped->WrappedHeadings()) WidenForLines(book, [&](int extra) { wrap(beforeFigures, extra); });
  }
  FWrapped->FitNarrowColumns();
  FWrapped->FitHeadings();
}

int TPrintRun::LabelColumnOfAreas(const sheet::TBook& book) const {
  const sheet::view::TPagePrinter printer(book, book.Sheet());
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  const std::vector<sheet::TArea> areas = printer.PrintAreas();
  if (areas.empty()) return 0;
  return tc2 >= tc1 && tc1 >= 1 ? tc1 : TPageFitter(book, book.Sheet()).LabelColumn(areas.front());
}

TPrintRun::TLayout TPrintRun::Layout(const sheet::TBook& book) const {
  TLayout layout;
  QSizeF printable;
  if (!FOutput.PrintableTwips(book, printable)) return layout;
  const sheet::view::TPagePrinter printer(book, book.Sheet());
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  const TPageFitter fitter(book, book.Sheet());
  std::vector<sheet::view::TPrintBlock> blocks;
  for (const sheet::TArea& area : printer.PrintAreas())
    for (const sheet::view::TPrintPage& page : fitter.Pages(sheet::view::TPrintBlock{area, tr1, tr2, tc1, tc2}, printable)) {
      const sheet::view::TPrintBlock& b = page.Block;
      blocks.push_back(PageBlock(b.Range, b.TitleRow1, b.TitleRow2, b.TitleCol1, b.TitleCol2));
      layout.Tall = layout.Tall || b.Range.Row1 != area.Row1 || b.Range.Row2 != area.Row2;
    }
  const std::vector<double> scales = fitter.ElementScales(blocks, printable);
  // The short blocks stacked as the output stacks them.
  TPageStacker stacker;
  for (size_t i = 0; i < blocks.size(); ++i)
    layout.Pages += stacker.Place(fitter.BlockTwips(blocks[i]).height() * scales[i], fitter.FilledRows(blocks[i], kShortPageRows),
                                  printable.height(), book.Print().Landscape, false) < 0;
  layout.Points = 0;
  layout.Room = printable.width();
  for (size_t i = 0; i < blocks.size(); ++i) {
    const double points = fitter.SmallestFont(blocks[i]);
    if (points <= 0) continue;
    const double size = scales[i] * points;
    layout.Points = layout.Points > 0 ? std::min(layout.Points, size) : size;
    // The width the page leaves at the smallest size.
    layout.Room = std::min(layout.Room, printable.width() * points / kSmallestPrintedPoints - fitter.BlockTwips(blocks[i]).width());
  }
  return layout;
}

void TPrintRun::WidenForLines(sheet::TBook& book, const std::function<void(int extra)>& wrap) {
  const TLayout base = Layout(book);
  if (base.Pages == 0 || !base.Tall || base.Room < 100) return;
  // A few widths up to the room (short of the whole room: the widest pages stay above the smallest
  // size): the one with the fewest pages, then the largest text.
  int best = 0;
  TLayout chosen = base;
  for (const double share : {0.5, 0.75, 0.97}) {
    const int extra = int(base.Room * share);
    wrap(extra);
    const TLayout layout = Layout(book);
    if (layout.Pages < chosen.Pages || (layout.Pages == chosen.Pages && layout.Points > chosen.Points * 1.005)) {
      best = extra;
      chosen = layout;
    }
  }
  if (best != int(base.Room * 0.97)) wrap(best);
}

int TPrintRun::PrintedPages(const sheet::TBook& book) const {
  QSizeF printable;
  if (!FOutput.PrintableTwips(book, printable)) return 0;
  const sheet::view::TPagePrinter printer(book, book.Sheet());
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  const TPageFitter fitter(book, book.Sheet());
  int pages = 0;
  for (const sheet::TArea& area : printer.PrintAreas()) pages += int(fitter.Pages(sheet::view::TPrintBlock{area, tr1, tr2, tc1, tc2}, printable).size());
  return pages;
}

void TPrintRun::WidenLabels(sheet::TBook& book) {
  QSizeF printable;
  if (!FOutput.PrintableTwips(book, printable)) return;
  const sheet::view::TPagePrinter printer(book, book.Sheet());
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  const std::vector<sheet::TArea> areas = printer.PrintAreas();
  if (areas.empty()) return;
  const TPageFitter fitter(book, book.Sheet());
  const int label = tc2 >= tc1 && tc1 >= 1 ? tc1 : fitter.LabelColumn(areas.front());
  // The room every page leaves beside its table at the size it prints at.
  double room = printable.width();
  int needed = 0;
  for (const sheet::TArea& area : areas) {
    if (tc2 < tc1 && fitter.LabelColumn(area) != label) return;
    for (const sheet::view::TPrintPage& page : fitter.Pages(PageBlock(area, tr1, tr2, tc1, tc2), printable)) {
      const QSizeF size = fitter.BlockTwips(page.Block);
      const double points = fitter.SmallestFont(page.Block), scale = PageScale(size, printable);
      if (points <= 0 || size.width() <= 0 || scale * points < kSmallestPrintedPoints) return;
      room = std::min(room, printable.width() / scale - size.width());
    }
    needed = std::max(needed, FWrapped->OneLineWidth(area.Row1, area.Row2, label));
  }
  const int width = book.ColWidthTwips(label);
  if (needed > width && room > 0) FWrapped->SetColumnWidth(label, width + int(std::min<double>(needed - width, room)));
}

} // namespace zelvane::print
