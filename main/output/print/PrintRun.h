#pragma once
// The print run by chapters (btImprimerClick without the dialog): the run table kept as data, the
// page counting, the set-up of covers and elements in their workbooks, the output of each document
// window's book, the page-bottom lines, the valuation chapter, and the clean-up on every way out.
#include "main/output/print/ElementList.h"
#include "main/output/print/PageOutput.h"
#include "main/output/print/PageSetup.h"
#include "main/output/print/PrintOptions.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::print {

class TWrappedLabels;
class TModelColumnWidths;

// What the run asks of the program around it; the defaults serve a run without windows.
class IPrintHost {
public:
  virtual ~IPrintHost() = default;
  // The document window of a kind exists (without windows: its book is loaded).
  virtual bool WindowOpen(int kind);
  // Without windows: every loaded book, then the row masking.
  virtual void Recalculate();
  virtual bool AutoRowHeights() { return true; }
  // The document windows have fitted the books' columns to the screen: the run prints from the
  // columns of the models as read (what a run without windows has).
  virtual bool ScreenFittedColumns() { return false; }
  virtual void SaveViewPosition(int /*kind*/) {}
  // The window of the kind shows its book's active sheet again.
  virtual void ShowActiveSheet(int /*kind*/) {}
  // The run has started / ended (progress box, hourglass, screen lock); after the end: the F3 refit
  // of the current document window and the return to user mode.
  virtual void RunStarted() {}
  virtual void RunEnded() {}
  virtual void AfterRun() {}
  // The books are recalculated back to the dossier's settings after the run (not when they are
  // dropped right after it).
  virtual bool RestoresBooks() { return true; }
  // After each page of a PDF output.
  virtual void PageDone() {}
  // An output failed (not "Nothing to print").
  virtual void ShowError(const QString& message) = 0;
  // The valuation window's view scale (remembered and set to 100 for a block).
  virtual int ValuationViewScale() { return 100; }
  virtual void SetValuationViewScale(int) {}
  // The sheet the valuation window shows.
  virtual int ValuationWindowSheet();
  virtual void SetValuationWindowSheet(int sheet);
};

// The list's inputs from the open dossier: its module flags and books, the annexes row, and the
// valuation rows when the valuation window is open.
TListInputs ListInputsOfDossier(bool valuationWindowOpen);

// One line of the run table.
struct TRunLine {
  enum TWhat { lnCover, lnElement };
  TWhat What;
  const char* Range;   // cover range
  int Code;            // element code, or 0
  bool Chapter;        // a chapter cover
  std::vector<int> WhenTicked; // cover printed with covers and one of these ticked
  int Kind;            // document-window kind of the output
  int Module;          // 0 none, 1 history, 2 forecast, 3 treasury
};
const std::vector<TRunLine>& RunTable();

// One row of "IM_EVAL2".
struct TEvalRec {
  QString RangeName, Reference;
  int PdfScale = 100;
  bool BottomLines = false;
  QString Titles;
  int Orientation = 0;
  int WidthAfter = 0, WidthPrinting = 0;
};
// Reads row `row` of the selection of "IM_EVAL2" (the range's first column c).
TEvalRec ReadEvalRec(const sheet::TBook& book, int row, int firstCol);
// The special names: width factor, and whether the block hides the row "9000-1000".
int PrintingWidth(const TEvalRec& rec);

// Print titles as the models name them: a block of rows ("IM_HistoTitre") repeats its rows, a block
// of whole columns ("a1..h16384") its columns.
void SetTitleRows(sheet::TBook& book, const QString& titles);

class TPrintRun {
public:
  TPrintRun(IPrintHost& host, const TPrintOptions& options, const TElementList& elements, IPageOutput& output);
  ~TPrintRun();

  // The whole run; every way out releases the flags, parameter 10010004441, the hourglass and the
  // screen lock, recalculates and returns to user mode. An error outside an output ends the walk and
  // is thrown on after the clean-up.
  void Run();

  const TPageCounter& Counter() const { return FCounter; }
  // Each output's book kind and print area, in order (what was handed to the output).
  struct TOutputRecord {
    int Kind;
    QString PrintArea;
    int FirstPage;
  };
  const std::vector<TOutputRecord>& Outputs() const { return FOutputs; }
  // Called with the chapter number before each chapter cover is prepared (tests).
  std::function<void(const char* cover, int chapter)> OnCover;

  // The pieces of the run (public for the valuation chapter and tests).
  void PrepareCover(const char* cover, bool chapter, bool print);
  void PrepareElement(int code, bool print);
  void LanceImpression(int kind, bool withBottomLines);
  void ValuationChapter();
  void PrepareValuationBlock(TEvalRec& rec, bool print);

private:
  bool Ticked(int code) const { return FElements.WhatIsThisTag(MakeTag(code)) == 1; }
  bool ModulePresent(int module) const;
  // Landscape for the dialog's choice, and for the six-column pages when portrait is chosen with
  // "&Sauf les pages avec 6 colonnes".
  bool ElementLandscape(int code) const;
  // The annual tables: six columns in a dossier with history and forecast.
  static bool SixColumnPage(int code);
  sheet::TBook& BookOfKind(int kind) const;
  // The pages of a range, cut at the marks of its model's code column.
  QStringList Cut(sheet::TBook& book, int kind, const QString& range, const QString& code, int lastColumn = 15);
  void SetPrintArea(sheet::TBook& book, const QString& area);
  // The top and bottom margins (inches) the run's page set-up gives every element: the pages are
  // cut for them, not for the margins the book kept from before.
  double CutMargins() const;
  void MarkPageBottoms(sheet::TBook& book, int kind, bool draw);

  IPrintHost& FHost;
  TPrintOptions FOptions;
  const TElementList& FElements;
  IPageOutput& FOutput;
  TPageCounter FCounter;
  std::vector<TOutputRecord> FOutputs;
  struct TSavedBottom {
    int Row, Col1, Col2;
    int Style;
    quint32 Color;
  };
  std::vector<TSavedBottom> FBottoms;
  // Labels wrapped for the element being printed, unwrapped after its output.
  std::unique_ptr<TWrappedLabels> FWrapped;
  std::unique_ptr<TModelColumnWidths> FModelWidths; // with windows whose columns fit the screen
  // The books' columns back to their models' widths when the windows have fitted them.
  void ModelWidths();
  // The book holds a cover or the identity page: one page as its model lays it out.
  bool FAsLaidOut = false;
  bool FElementLandscape = false; // the side of the paper of the element being prepared
};

} // namespace zelvane::print
