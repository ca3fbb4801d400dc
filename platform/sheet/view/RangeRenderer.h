#pragma once
// The one drawing code of the cells of a book: fills, grid lines, borders, text with its font,
// alignment and number format, and the sheet objects, onto any QPainter (a view, a printer page,
// a PDF page or a picture) at any resolution.
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/ViewGeometry.h"
#include "platform/text/FormatSettings.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QTextLayout>
#include <memory>
#include <vector>

namespace zelvane::sheet::view {

struct TRenderOptions {
  bool GridLines = true;
  bool NoColor = false; // black text and borders, no fills
  bool Objects = true;
  bool CompactShares = false; // computed shares of a thousand per cent or more in their short form
  QColor GridColor = QColor(192, 192, 192);
  QColor Background = Qt::white;
};

// Rows and columns to draw: title rows and columns (repeated on each page) and the range itself.
struct TPrintBlock {
  TArea Range;
  int TitleRow1 = 0, TitleRow2 = -1; // none when TitleRow2 < TitleRow1
  int TitleCol1 = 0, TitleCol2 = -1;
  bool HasTitleRows() const { return TitleRow1 >= 1 && TitleRow2 >= TitleRow1; }
  bool HasTitleCols() const { return TitleCol1 >= 1 && TitleCol2 >= TitleCol1; }
};

// The short form of a computed share (a locked cell in per cent) of a thousand per cent or more,
// either sign: ">999%" or "<-999%", no wider than "-999,9%"; empty for any other cell. Beyond ten
// times its base a share tells nothing more, and its column keeps one width whatever the figures.
QString CompactShareText(const TCellFormat& format, double value);

class TRangeRenderer {
public:
  TRangeRenderer(const TBook& book, int sheet);

  int SheetIndex() const { return FSheet; }
  const TSheetLayout& Layout() const;
  // The colour of a book colour (kAutoColor gives Auto).
  static QColor ToColor(std::uint32_t rgb, const QColor& autoColor);

  // Draws the cells where the rows and columns lie; the caller clips to the pane.
  void PaintCells(QPainter& p, const std::vector<TLine>& rows, const std::vector<TLine>& cols, double pxPerTwip,
                  const TRenderOptions& options);
  // Draws the sheet objects over these rows and columns.
  void PaintObjects(QPainter& p, const std::vector<TLine>& rows, const std::vector<TLine>& cols, double pxPerTwip,
                    const TRenderOptions& options);
  // A block of cells from Origin, title rows and columns first; the size in twips over the visible
  // rows and columns.
  void PaintBlock(QPainter& p, QPoint origin, double pxPerTwip, const TPrintBlock& block, const TRenderOptions& options);
  QSizeF BlockTwips(const TPrintBlock& block) const;
  // The object's rectangle in pixels over these lines; empty when the lines do not reach it.
  static QRectF ObjectRect(const TObjectRect& rect, const std::vector<TLine>& rows, const std::vector<TLine>& cols,
                           double pxPerTwip);
  // What an object shows of its rectangle over these lines: a drop-down list its closed box, the row
  // its top is in (the rectangle reaches down to the bottom of the open list); empty when the lines
  // do not reach it.
  static QRectF ShownObjectRect(const TSheetObject& object, const std::vector<TLine>& rows, const std::vector<TLine>& cols,
                                double pxPerTwip);

  QFont FontOf(const TFont& font, double pxPerTwip) const;
  // The laid-out text of one line in a style's font (Key), kept between paints.
  const QStaticText& CachedText(std::uint32_t key, const QString& text, const QFont& font);
  // A key of CachedText for texts that are not in a cell style.
  static constexpr std::uint32_t kHeadingKey = 0xFFFFFFF0u;
  // The colour of a carried value (an empty input showing the figure it takes from elsewhere).
  static inline const QColor kCarriedColor = QColor(0x80, 0x80, 0x80);

private:
  const TCellFormat& FormatAt(const TSheet& sheet, int row, int col) const;
  // The font of a style index, made again when the format's font is not the one it was made from.
  const QFont& CachedFont(std::uint32_t style, const TCellFormat& format, double pxPerTwip);

  QColor TextColor(const TCellFormat& format, const QString& sectionColor, const TRenderOptions& options) const;
  // An empty cell's carried value, in the cell's font made italic and grey; false when it shows none.
  bool PaintCarried(QPainter& p, const TSheet& sheet, const TCellSlot* slot, const TLine& r, const TLine& c, double f,
                    int pad, const TCarriedCells& carried);

  // A cell's display text and its laid-out form, kept while the cell's value and style stay the same.
  struct TCellText {
    std::uint32_t Style = 0;
    TValueKind Kind = TValueKind::Empty;
    TErrorKind Error = TErrorKind::None;
    double Number = 0;
    QString Source; // the value of a text cell
    QString NumberFormat;
    bool Compact = false; // drawn with the shares' short form
    QString Text;
    QString SectionColor;
    QStaticText Laid;
    bool HaveLaid = false;
  };
  TCellText& CellText(const TSheet& sheet, const TCellSlot& slot, int row, int col, const TCellFormat& format, bool compact);
  void CheckSettings();
  void ForgetLaidTexts();

  const TBook* FBook;
  int FSheet;
  // The font of each style index, with the font of the format it was made from.
  struct TStyleFont {
    TFont Source;
    QFont Font;
    double AccentRoom = 0; // pixels above the ascent that accented capitals need
    bool Made = false;
  };
  std::vector<TStyleFont> FFonts;
  double FFontScale = 0;
  QHash<QPair<std::uint32_t, QString>, QStaticText> FTexts;
  // A painter without an extended engine (a picture, a PDF) lays a static text out again at each
  // draw: there the layout of the line is kept instead, as the static text would make it.
  struct TKeptLayout {
    std::shared_ptr<QTextLayout> Layout;
    QSizeF Size;
  };
  const TKeptLayout& CachedLayout(std::uint32_t key, const QString& text, const QFont& font);
  QHash<QPair<std::uint32_t, QString>, TKeptLayout> FLayouts;
  QHash<quint64, TCellText> FCellTexts;
  text::TFormatSettings FSettings;
};

} // namespace zelvane::sheet::view
