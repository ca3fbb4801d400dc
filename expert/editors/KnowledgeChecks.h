#pragma once
// Read-backs of a knowledge file's new text before it replaces the file: an empty string when
// the engine reads it whole, else a message naming the file, the item and the element.
#include <QByteArray>
#include <QString>

namespace zelvane::expert::editors {

QString CheckObjectsText(const QByteArray& text);
QString CheckLangText(const QByteArray& text);
QString CheckQualifsText(const QByteArray& text);

} // namespace zelvane::expert::editors
