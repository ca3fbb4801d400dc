#pragma once
// The pictures the expert program asks of the main window ("Wm_ZelvaneExpert", wParam 15, lParam
// 1 to 15): each request renders its named ranges, under their title range, into JPEG files of
// the expert exchange folder before the message is answered.
#include "platform/sheet/core/CellAddress.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

// $XDG_DATA_HOME/zelvane/expert/, where the expert program reads them.
QString ExpertExchangeFolder();
// How a range picture is laid out: the range (rows F..L, columns 1..C), the title rows 1..n on
// top, the last visible row of the range that gets its bottom and right borders, the width of the
// label column (twips) and the picture's size at 96 pixels per inch.
struct TRangePictureLayout {
  sheet::TArea Range;
  int TitleRows = 0;
  int MarkedRow = 0;
  int LabelTwips = 0;
  QSize Pixels;
};

// A picture is 11905 twips (21 cm) wide: the label column takes what columns 2..C leave, at least
// 5000 twips; the annual accounts' label column is 9500 twips after their own column fitting.
inline constexpr int kPictureTwips = 11905;
inline constexpr int kMinLabelTwips = 5000;
inline constexpr int kAnnualLabelTwips = 9500;

// Draws RangeName of Book with the rows 1..n of TitleRangeName's row count less one fixed on top.
// The book is given back as it was (column widths, row heights and hidden rows, the marked row's
// borders, current sheet and selection), also when drawing fails. A null image when the range is
// not defined.
QImage RenderRangeBitmap(sheet::TBook& book, const QString& rangeName, const QString& titleRangeName,
                         TRangePictureLayout* layout = nullptr);
// The picture saved as a JPEG file of quality 100 through a temporary file; false when the range
// is not defined or the file cannot be written.
bool ExportRangeToJpeg(sheet::TBook& book, const QString& fileName, const QString& rangeName, const QString& titleRangeName);
// Writes the files of request `request` into `folder` (each through a temporary file); the
// files written. The chart requests 6 and 7 go to the outputs' chart picture; any other number
// writes nothing.
QStringList WriteExpertPictures(int request, const QString& folder);

} // namespace zelvane::app
