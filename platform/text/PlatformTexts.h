#pragma once
// The texts the platform libraries give users (errors and their reasons): French, or looked up by
// identifier in the program's language library once the program gives the source.
#include <QString>
#include <functional>

namespace zelvane::text {

// The text of an identifier, `french` when the source has none.
using TTextSource = std::function<QString(int id, const QString& french)>;
void SetTextSource(TTextSource source);
QString PlatformText(int id, const char* french);

} // namespace zelvane::text
