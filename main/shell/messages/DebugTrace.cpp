/*
 * Sends the text with noquote, so Qt prints it without the quotes and escapes it adds to strings.
 */
#include "main/shell/messages/DebugTrace.h"

#include <QDebug>

namespace zelvane::app {

void DebugTrace(const QString& text) { qDebug().noquote() << text; }

} // namespace zelvane::app
