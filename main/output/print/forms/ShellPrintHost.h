#pragma once
// The print run inside the main program: document windows, the main window's recalculation, the
// progress box, the hourglass, the screen lock and the end-of-run refit; and the outputs to a
// printer and to the engine's preview. The run leaves the window as it found it: the same tab and,
// in each document window, the same sheet, active cell and scroll position.
#include "main/output/print/PdfOutput.h"
#include "main/output/print/PrintRun.h"

#include <QPointer>

#include <memory>
#include <vector>

class QPrinter;
class QWidget;

namespace zelvane::app {
class TMDIChildForm;
class TTitleRowsShown;
}

namespace zelvane::print::forms {

class TPrnDlg;

class TShellPrintHost : public IPrintHost {
public:
  explicit TShellPrintHost(QWidget* dialog, bool pdf);
  ~TShellPrintHost() override;
  bool WindowOpen(int kind) override;
  void Recalculate() override;
  bool AutoRowHeights() override;
  bool ScreenFittedColumns() override { return true; }
  void SaveViewPosition(int kind) override;
  void ShowActiveSheet(int kind) override;
  void RunStarted() override;
  void RunEnded() override;
  void AfterRun() override;
  void PageDone() override;
  void ShowError(const QString& message) override;
  int ValuationViewScale() override;
  void SetValuationViewScale(int percent) override;

private:
  // What a document window shows.
  struct TShown {
    QPointer<app::TMDIChildForm> Window;
    int BookSheet = 0, Sheet = 0, Row = 0, Col = 0, Top = 0, Left = 0;
  };
  void KeepWhatIsShown();
  void ShowAgain();

  QWidget* FDialog;
  bool FPdf;
  std::vector<TShown> FShown;
  int FTabKind = -1;
  std::unique_ptr<TPrnDlg> FProgress;
  std::unique_ptr<app::TTitleRowsShown> FTitleRows; // the pages laid out as the tool lays them out
  bool FLocked = false;
};

// The printer of the run, one job for the whole run: the printer chosen with "&Changer
// d'imprimante..." or the default one; with `ask` the printer dialog asks first, once per run.
class TPrinterOutput : public TPagedOutput {
public:
  TPrinterOutput(QPrinter& printer, bool ask, QWidget* parent) : FPrinter(printer), FAsk(ask), FParent(parent) {}
  ~TPrinterOutput() override { EndPainter(); }
  void Output(sheet::TBook& book, int kind) override;
  bool Cancelled() const { return FCancelled; }
  // Ends the job; the error text when the printer failed.
  QString Finish();

protected:
  QPagedPaintDevice& Device() override;
  QPageLayout Layout(bool landscape) const override;
  int Resolution() const override;

private:
  QPrinter& FPrinter;
  bool FAsk;
  QWidget* FParent;
  bool FCancelled = false;
};

// The engine's preview of each output.
class TPreviewOutput : public IPageOutput {
public:
  explicit TPreviewOutput(QWidget* parent) : FParent(parent) {}
  void Output(sheet::TBook& book, int kind) override;

private:
  QWidget* FParent;
};

} // namespace zelvane::print::forms
