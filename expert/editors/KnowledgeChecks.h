#pragma once
// Read-backs of a knowledge file's new text before it replaces the file: an empty string when
// the engine reads it whole, else a message naming the file, the item and the element.
#include <QByteArray>
#include <QString>

namespace zelvane::expert::editors {

// objects.xml is read through the readers, then a model is built from it beside the running one
// with the text library of `folder` (no model is built when `folder` is empty).
QString CheckObjectsText(const QByteArray& text, const QString& folder);
QString CheckLangText(const QByteArray& text);
QString CheckQualifsText(const QByteArray& text);

} // namespace zelvane::expert::editors
