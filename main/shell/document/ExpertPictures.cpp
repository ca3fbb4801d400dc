/*
 * Renders named ranges of the annual or history model book into JPEG pictures for the expert
 * program. RenderRangeBitmap first reshapes the book for the picture: it borders the last visible
 * row, sets the label column width and row heights, and for the annual accounts runs their own
 * column fitting at 100 percent. It then paints the range under its title rows into a 96-dpi
 * image. A TPictureState on its stack records each change and undoes it when the function returns
 * or throws. ExportRangeToJpeg saves that image, and WriteExpertPictures maps a request number to
 * its list of range and file names, or to a chart drawn by the outputs.
 */
#include "main/shell/document/ExpertPictures.h"

#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Outputs.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/RangeRenderer.h"
#include "platform/text/AtomicFile.h"
#include "shared/Books.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <cmath>
#include <functional>

namespace zelvane::app {

namespace {

// One picture: the book's range name to draw, and the file name it is written to inside the
// folder.
struct TRangePicture {
  const char* Range;
  const char* File;
};

// Keeps what a picture changes of a book and puts it back when it goes, whatever way out.
class TPictureState {
public:
  // Everything is read before events are switched off, so the destructor gives back the caller's
  // events and modified flags. The sheet is held as a TSheet pointer, and its index is looked up
  // again at destruction.
  TPictureState(sheet::TBook& book, int sheet)
      : FBook(book), FSheetObject(&book.SheetObject(sheet)), FLayout(book.Format().Sheet(*FSheetObject).Layout), FSheet(book.Sheet()),
        FSelection(book.Selection()), FEvents(book.EventsEnabled()), FModified(book.Modified()) {
    book.SetEventsEnabled(false);
  }
  ~TPictureState() {
    // Registered undo actions run last-registered first, before the formats and the layout are put
    // back.
    for (auto it = FUndo.rbegin(); it != FUndo.rend(); ++it) (*it)();
    const int sheet = FBook.Workbook().SheetIndex(*FSheetObject);
    // Formats are put back cell by cell on row FRow, for the columns that KeepRowFormats kept.
    for (const auto& [col, format] : FFormats) FBook.SetCellFormat(sheet, sheet::TArea{FRow, col, FRow, col}, format);
    // The copied layout replaces whatever the picture changed in the sheet's layout.
    FBook.Format().Sheet(*FSheetObject).Layout = FLayout;
    // A sheet error while restoring the sheet and selection is swallowed. The modified and events
    // flags are still restored, and the destructor does not throw.
    try {
      FBook.SetSheet(FSheet);
      FBook.SetSelection(FSelection);
    } catch (const sheet::ESheetError&) {
    }
    // The modified flag comes back after the format writes above, so those writes do not leave the
    // book marked as changed.
    FBook.SetModified(FModified);
    FBook.SetEventsEnabled(FEvents);
    sheet::view::TBookView::RefreshBook(&FBook); // views drawn during the fitting show the book as it is again
  }
  TPictureState(const TPictureState&) = delete;
  TPictureState& operator=(const TPictureState&) = delete;

  void KeepRowFormats(int sheet, int row, int lastCol) {
    FRow = row;
    for (int c = 1; c <= lastCol; ++c) FFormats.emplace_back(c, FBook.CellFormat(sheet, row, c));
  }
  // Each callback runs once, when the state is destroyed.
  void OnExit(std::function<void()> undo) { FUndo.push_back(std::move(undo)); }

private:
  sheet::TBook& FBook;
  const sheet::TSheet* FSheetObject;
  sheet::TSheetLayout FLayout;
  int FSheet;
  QString FSelection;
  bool FEvents, FModified;
  int FRow = 0;
  std::vector<std::pair<int, sheet::TCellFormat>> FFormats;
  std::vector<std::function<void()>> FUndo;
};

// The annual accounts' own column fitting, on their document window's view at 100 percent.
void FitAnnualColumns(TPictureState& state) {
  TMDIChildForm* window = ChildForms()[shared::ckAnnual];
  sheet::view::TBookView* view = window ? window->F1Book() : nullptr;
  // Fitting happens only when the annual window exists with a view and the analysis tools supply a
  // fitter. Otherwise it is skipped.
  if (!view || !AnalysisTools().FitAnnualView) return;
  const int scale = view->ViewScale();
  // The view's scale is put back on exit. QPointer makes the undo do nothing if the view is gone
  // by then.
  state.OnExit([view = QPointer<sheet::view::TBookView>(view), scale] {
    if (view) view->SetViewScale(scale);
  });
  view->SetViewScale(ScaleZoomToScreen(100));
  AnalysisTools().FitAnnualView(*view);
}

// Converts twips to pixels at 96 dpi, with 1440 twips to the inch. For example 11905 twips gives
// 11905/1440*96 ≈ 793.7, rounded to 794.
int Pixels(long long twips) { return int(std::lround(double(twips) / 1440.0 * 96.0)); }

} // namespace

QString ExpertExchangeFolder() { return ini::UserDataFolder() + QStringLiteral("/expert/"); }

QImage RenderRangeBitmap(sheet::TBook& book, const QString& rangeName, const QString& titleRangeName, TRangePictureLayout* layout) {
  sheet::TSheet* s = nullptr;
  sheet::TArea area;
  // The name must resolve to an area on a sheet. An undefined name gives a null image before the
  // book is touched.
  if (!book.Workbook().NameArea(rangeName, s, area) || !s) return {};
  const int sheet = book.Workbook().SheetIndex(*s);
  if (sheet <= 0) return {};
  // From here on, `state` restores the book on every way out, including an exception from drawing.
  TPictureState state(book, sheet);
  book.SetSheet(sheet);
  const int lastCol = area.Col2;
  TRangePictureLayout geometry;
  // Columns always start at 1, so the label column is in the picture whatever the range's first
  // column.
  geometry.Range = sheet::TArea{area.Row1, 1, area.Row2, lastCol};

  // The last visible row of the range gets a bottom and a right border.
  geometry.MarkedRow = area.Row2;
  while (geometry.MarkedRow > area.Row1 && book.RowHidden(geometry.MarkedRow)) --geometry.MarkedRow;
  // The marked row's formats are kept before its borders are set, so the borders last only for the
  // picture. If every row of the range is hidden, the search stops at Row1.
  state.KeepRowFormats(sheet, geometry.MarkedRow, lastCol);
  for (int c = 1; c <= lastCol; ++c) {
    sheet::TCellFormat format = book.CellFormat(sheet, geometry.MarkedRow, c);
    format.Borders[sheet::beBottom].Style = 1;
    format.Borders[sheet::beRight].Style = 1;
    book.SetCellFormat(sheet, sheet::TArea{geometry.MarkedRow, c, geometry.MarkedRow, c}, format);
  }

  sheet::TSheet* titleSheet = nullptr;
  sheet::TArea title;
  // TitleRows is the title area's row span. A title over rows 1..4 gives 3; with no title name it
  // stays 0.
  if (book.Workbook().NameArea(titleRangeName, titleSheet, title)) geometry.TitleRows = std::max(0, title.Row2 - title.Row1);

  // Which model book this is decides the width rule; it is compared with the annual and history
  // books by identity.
  const bool annual = shared::Books()[shared::biAnnual].get() == &book;
  const bool history = shared::Books()[shared::biHistory].get() == &book;
  if (annual) {
    FitAnnualColumns(state);
    geometry.LabelTwips = kAnnualLabelTwips;
  } else {
    // For other books the label column gets what columns 2..lastCol leave of the page. For example
    // columns 2..lastCol 8000 twips wide leave 11905−8000=3905, which is raised to 5000.
    const int others = lastCol >= 2 ? book.RangeRect(area.Row1, 2, area.Row2, lastCol).Width : 0;
    geometry.LabelTwips = std::max(kMinLabelTwips, kPictureTwips - others);
  }
  // The label width is set before the row heights. For the annual book it is set again after
  // ApplyRowHeights, so the 9500 twips hold whatever that call did.
  book.SetColWidthTwips(1, 1, geometry.LabelTwips);
  if (history) ApplyRowHeights(book, sheet, QStringLiteral("82000"));
  if (annual) {
    ApplyRowHeights(book, sheet, QStringLiteral("30000"));
    book.SetColWidthTwips(1, 1, kAnnualLabelTwips);
  }

  const sheet::TTwipsRect range = book.RangeRect(area.Row1, 1, area.Row2, lastCol);
  // The title height is measured from row 1, matching the title rows 1..TitleRows of the print
  // block.
  const int titleHeight = geometry.TitleRows > 0 ? book.RangeRect(1, 1, geometry.TitleRows, lastCol).Height : 0;
  // The image is at least 1×1 pixel, so a found range always gives a non-null image.
  geometry.Pixels = QSize(std::max(1, Pixels(range.Width)), std::max(1, Pixels(static_cast<long long>(titleHeight) + range.Height)));

  sheet::view::TPrintBlock block;
  block.Range = geometry.Range;
  if (geometry.TitleRows > 0) {
    block.TitleRow1 = 1;
    block.TitleRow2 = geometry.TitleRows;
  }
  QImage image(geometry.Pixels, QImage::Format_RGB32);
  // 96 dpi expressed in dots per metre (96/0.0254 ≈ 3780), so the file carries the resolution that
  // the drawing uses.
  image.setDotsPerMeterX(int(std::lround(96 / 0.0254)));
  image.setDotsPerMeterY(int(std::lround(96 / 0.0254)));
  image.fill(Qt::white);
  {
    QPainter p(&image);
    sheet::view::TRenderOptions options;
    options.GridLines = book.Print().GridLines;
    // Painting uses 96 pixels per inch at 100 percent, the same scale as Pixels, so the drawing
    // matches the image size.
    sheet::view::TRangeRenderer(book, sheet).PaintBlock(p, QPoint(0, 0), sheet::view::PixelsPerTwip(96, 100), block, options);
  }
  // The layout is filled only when drawing got this far. The book is restored when `state` is
  // destroyed as the function returns.
  if (layout) *layout = geometry;
  return image;
}

bool ExportRangeToJpeg(sheet::TBook& book, const QString& fileName, const QString& rangeName, const QString& titleRangeName) {
  const QImage image = RenderRangeBitmap(book, rangeName, titleRangeName);
  if (image.isNull()) return false;
  // The writer's result is what save reports. Quality 100 is the highest JPEG quality Qt accepts.
  return text::WriteFileAtomic(fileName, [&](QFile& out, QString*) { return image.save(&out, "JPG", 100); });
}

QStringList WriteExpertPictures(int request, const QString& folder) {
  // Requests 1..5 index kAnnual and requests 8..14 index kHistory at request minus 8. One request
  // can write several files.
  static const std::vector<TRangePicture> kAnnual[] = {
      {{"IM_synthesedossportrait", "synthese.jpg"}}, {{"IM_cdrportrait", "exploitation.jpg"}}, {{"IM_bilanportrait", "bilan.jpg"}},
      {{"IM_TabFinancPortrait", "flux.jpg"}},        {{"IM_RatiosPortrait2", "ratios.jpg"}}};
  static const std::vector<TRangePicture> kHistory[] = {
      {{"IM_HistoPaysage1", "bilan1.jpg"}, {"IM_HistoPaysage2", "bilan2.jpg"}, {"IM_HistoPaysage3", "bilan3.jpg"}, {"IM_HistoPaysage4", "bilan4.jpg"}},
      {{"IM_HistoPaysage5", "compte_result.jpg"}, {"IM_HistoPaysage6", "compte_result2.jpg"}},
      {{"IM_HistoPaysage7", "annexe5.jpg"}},
      {{"IM_HistoPaysage8", "annexe6.jpg"}},
      {{"IM_HistoPaysage91", "annexe7.jpg"}},
      {{"IM_HistoPaysage10", "annexe8.jpg"}, {"IM_HistoPaysage11", "annexe81.jpg"}},
      {{"IM_HistoPaysage12", "annexe11.jpg"}}};
  if (request == 6 || request == 7) { // charts of graph kinds 3 and 5, drawn by the outputs
    const QString file = QDir(folder).filePath(request == 6 ? QStringLiteral("chart_sig.jpg") : QStringLiteral("chart_bilan.jpg"));
    // The folder is created first. If that fails, or the chart is not written, the list is empty.
    if (!QDir().mkpath(folder) || !Outputs().ChartPicture(request == 6 ? 3 : 5, file)) return {};
    return {file};
  }
  const std::vector<TRangePicture>* pictures = nullptr;
  int bookIndex = shared::biAnnual;
  // These defaults serve the annual requests and request 15. The history branch switches both the
  // book and the title range.
  const char* title = "IM_TitreComptesAnnuels";
  if (request >= 1 && request <= 5) {
    pictures = &kAnnual[request - 1];
  } else if (request == 15) {
    static const std::vector<TRangePicture> kFlux = {{"IM_TabFinancPortrait2", "fluxtres.jpg"}};
    pictures = &kFlux;
  } else if (request >= 8 && request <= 14) {
    pictures = &kHistory[request - 8];
    bookIndex = shared::biHistory;
    title = "IM_HistoTitre";
  }
  // An unknown request leaves `pictures` null, so no book is fetched and nothing is written.
  const shared::TBookRef book = pictures ? shared::GetBookByIndex(bookIndex) : nullptr;
  if (!book || !QDir().mkpath(folder)) return {};
  QStringList written;
  for (const TRangePicture& p : *pictures) {
    const QString file = QDir(folder).filePath(QString::fromLatin1(p.File));
    // A picture that fails is left out of the returned list, and the following ones are still
    // tried.
    if (ExportRangeToJpeg(*book, file, QString::fromLatin1(p.Range), QString::fromLatin1(title))) written << file;
  }
  return written;
}

} // namespace zelvane::app
