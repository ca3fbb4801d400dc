#include "platform/text/PlatformTexts.h"

namespace zelvane::text {

namespace {
TTextSource& Source() {
  static TTextSource source;
  return source;
}
} // namespace

void SetTextSource(TTextSource source) { Source() = std::move(source); }

QString PlatformText(int id, const char* french) {
  const QString text = QString::fromUtf8(french);
  return Source() ? Source()(id, text) : text;
}

} // namespace zelvane::text
