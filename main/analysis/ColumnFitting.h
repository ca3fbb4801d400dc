#pragma once
// Column fitting of the document windows: the data columns as narrow as their contents allow, the
// label column given what is left so that the columns of interest fill the window (or the printed
// page during a print run). One operation per kind of window, all on the same helpers.
#include <array>

class QFont;

namespace zelvane::sheet {
class TBook;
struct TFont;
}
namespace zelvane::sheet::view {
class TBookView;
}

namespace zelvane::analysis {

// What a fit needs to know of the program and the screen, read once per fit.
struct TFitContext {
  bool DeveloperMode = false;
  bool InActiveWorkspace = true; // the window belongs to the workspace shown (main window or mosaic)
  bool HistoryModule = false, ForecastModule = false, TrevixModule = false;
  int DisplayMode = 0;         // 1 history masked, 2 forecast masked
  bool DossierShown = true;    // false until a dossier was first shown
  bool PrintRun = false;       // a print run is going on
  int PrinterWidth = 6000;     // the page width of the default printer
  int ScreenWidth = 1280;      // pixels
  int ScreenClientWidth = 1280; // the full-screen client width
  int ClientWidth = 0;         // the window's client width, pixels
  int ControlWidth = 0;        // the width of the book control, pixels
  int ScrollBarWidth = 17;     // the vertical scroll bar
  int ScrollThumbWidth = 17;   // the horizontal scroll thumb
  int PixelsPerInch = 96;
  int AjustColManuel = 0;      // twips added to the label column
  int ValMinColLib = 0;        // the label column's minimum, twips
  bool TreasuryAutomatic = true; // dossier parameter 10010005260 is "1"
  int TreasuryMonths = 12;     // dossier parameter 10010005250
  bool KeepLabelColumn = false; // the refit after an entry: the label column keeps its width
  int Zoom = 0;                 // the zoom the window was given (percent); 0: the view's own
  bool EveryPeriod = false;     // a document window's annual fit: every period shown fits the window
};

// Columns 1..44 and whether each is fitted (set before each fit: not hidden).
using TColumnVisible = std::array<bool, 45>;

// The font a view draws a cell's text in at `pxPerTwip` pixels per twip (its zoom).
QFont ScreenFont(const sheet::TFont& font, double pxPerTwip);

// The page width during a print run, otherwise `deflt`.
int GetFitWidth(const TFitContext& context, int deflt);
bool IsEvenColumn(int col);
// Marks c1..c2 (within 1..44) as fitted when not hidden.
void FillColumnVisible(const sheet::TBook& book, int c1, int c2, TColumnVisible& visible);
// Each fitted column to the content of its cell in `row` alone.
void AutoFitColumnsOnRow(sheet::TBook& book, const TColumnVisible& visible, int row, int c1, int c2);
void MeasureMaxColWidth(const sheet::TBook& book, const TColumnVisible& visible, int c1, int c2, int& width);
void MeasureEvenOddColWidths(const sheet::TBook& book, const TColumnVisible& visible, int c1, int c2, int& even, int& odd);
void ApplyColWidth(sheet::TBook& book, const TColumnVisible& visible, int c1, int c2, int width);
void ApplyEvenOddColWidths(sheet::TBook& book, const TColumnVisible& visible, int c1, int c2, int even, int odd);

// The last monthly column the treasury fit spreads over the window.
int TreasuryLastColumn(const TFitContext& context, bool annualTotalsHidden);
// The label-column width for the span 1..lastCol, repeated until stable (40 rounds at most).
// Nothing when the span has no width on screen.
void FitLabelColumn(sheet::TBook& book, const sheet::view::TBookView& view, int lastCol, int available, int adjust,
                    int minimum, int scrollBar);

// The operations, on a document window's view (its book is the view's book).
void FitComponentsColumns(sheet::view::TBookView& view, const TFitContext& context);
void FitFactorsColumns(sheet::view::TBookView& view, const TFitContext& context);
void FitAnnualColumns(sheet::view::TBookView& view, const TFitContext& context);
void FitPresentationColumns(sheet::view::TBookView& view, const TFitContext& context);
void FitTreasuryColumns(sheet::view::TBookView& view, const TFitContext& context);
void FitHistoColumns(sheet::view::TBookView& view, const TFitContext& context);
// The valuation book's own fits (named sheets and ranges).
void FitEvaluationColumns(sheet::TBook& book);

// F3 of a document window by its kind (1 history .. 7 vendor-database view).
void FitKindColumns(int kind, sheet::view::TBookView& view, const TFitContext& context);

} // namespace zelvane::analysis
