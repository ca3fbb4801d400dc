#pragma once
// Pages of a sheet as its page set-up prints them: the print area (each of its ranges starts a
// page), the print titles on every page, the scale or the fit to pages, the margins, the centring,
// the header and footer with their & codes, black and white. Draws through TRangeRenderer on any
// paged device (printer, PDF) or into a picture.
#include "platform/sheet/view/RangeRenderer.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <vector>

namespace zelvane::sheet::view {

// One page: the block of cells it shows.
struct TPrintPage {
  TPrintBlock Block;
};

// Cuts First..Last into runs whose size at Scale fits Room (at least one line each).
std::vector<std::pair<int, int>> CutLines(const TAxis& axis, int first, int last, double room, double scale);

// A header or footer split into its three sections, each a list of runs of one font.
struct THeaderRun {
  QString Text;
  int SizePoints = 10;
  bool Bold = false, Italic = false, Underline = false, Strikeout = false;
};
struct THeaderText {
  std::vector<THeaderRun> Sections[3]; // left, centre, right
};
// Reads the & codes: &L &C &R sections, &B &I &U &S, "&" and a number for the size in points,
// &P page (with "+n" added), &N pages, &D date, &T time, &F book, &A sheet, && an ampersand.
THeaderText ParseHeader(const QString& text, int page, int pages, const QString& book, const QString& sheet);
// The header and footer of the settings for page Index of Count, in the margins of a paper covering
// Paper (device pixels at Dpi).
void PaintHeaderFooter(QPainter& p, const QRect& paper, double dpi, const TPrintSettings& settings, int index, int count,
                       const QString& book, const QString& sheet);

class TPagePrinter {
public:
  TPagePrinter(const TBook& book, int sheet);

  const TPrintSettings& Settings() const { return FSettings; }
  // The ranges of the print area (the used area when there is none) and the title rows and columns.
  std::vector<TArea> PrintAreas() const;
  void Titles(int& row1, int& row2, int& col1, int& col2) const;

  // The scale (1 = 100 %) of a block on a printable size in twips: the print scale, or the fit to
  // pages wide and tall (never beyond the print scale).
  double BlockScale(const TPrintBlock& block, QSizeF printable) const;
  // The pages for paper of this size in twips: the ranges cut into pages, down then across; a
  // page with nothing to print (no value, fill, border or object in its visible rows and columns)
  // is left out.
  std::vector<TPrintPage> Pages(QSizeF paperTwips) const;
  bool HasContent(const TArea& range) const;

  // Draws page Index of Count on a painter whose paper covers Paper (device pixels at Dpi).
  void PaintPage(QPainter& p, const QRect& paper, double dpi, const TPrintPage& page, int index, int count);
  // The page without its header and footer.
  void PaintBody(QPainter& p, const QRect& paper, double dpi, const TPrintPage& page);
  // Prints every page on the device; returns the number of pages (0: nothing to print; -1: the
  // device cannot be painted on, such as a printer that does not exist).
  int Print(QPagedPaintDevice& device);

  // A block drawn into Target at the block's scale, centred as the settings ask.
  void PaintFitted(QPainter& p, const QRect& target, double dpi, const TPrintBlock& block);

private:
  const TBook* FBook;
  int FSheet;
  TPrintSettings FSettings;
  TRangeRenderer FRenderer;
};

// A range with its title rows drawn at a scale onto a white picture as large as the block, at
// screen resolution (96 dots per inch) unless asked otherwise.
QImage RenderRangeImage(const TBook& book, int sheet, const TPrintBlock& block, double scale = 100, double dpi = 96,
                        const TRenderOptions& options = TRenderOptions{false});

} // namespace zelvane::sheet::view
