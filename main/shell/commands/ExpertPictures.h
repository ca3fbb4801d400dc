#pragma once
// The pictures the expert program asks of the main window ("Wm_ZelvaneExpert", wParam 15, lParam
// 1 to 15): each request renders its named ranges, under their title range, into JPEG files of
// the expert exchange folder before the message is answered.
#include <QImage>
#include <QString>
#include <QStringList>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

// $XDG_DATA_HOME/zelvane/expert/, where the expert program reads them.
QString ExpertExchangeFolder();
// A named range drawn under the named title range (the title left out when it is not defined);
// a null image when the range is not defined.
QImage RenderNamedRange(const sheet::TBook& book, const QString& title, const QString& range);
// Writes the files of request `request` into `folder` (each through a temporary file); the
// files written. The graph requests 6 and 7 and any other number write nothing.
QStringList WriteExpertPictures(int request, const QString& folder);

} // namespace zelvane::app
