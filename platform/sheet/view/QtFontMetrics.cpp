/*
 * Measures text widths in twips with Qt's font metrics. It caches one face per name, size, bold
 * and italic, and inside each face one rounded width per text. One mutex guards the whole lookup,
 * so concurrent callers share both caches. Faces are never removed; a face's width table is
 * emptied once it holds 65536 texts, and then it fills up again.
 */
#include "platform/sheet/view/QtFontMetrics.h"

#include <cmath>

namespace zelvane::sheet::view {

namespace {

constexpr qsizetype kMaxWidthsPerFace = 65536; // beyond, the face starts again empty

QFont FontOf(const TFont& font) {
  // Measured at 1440 pixels per inch, pixels are twips.
  QFont q(font.Name);
  // Sizes of zero or less measure as a one-pixel font.
  q.setPixelSize(std::max(1, font.SizeTwips));
  q.setBold(font.Bold);
  q.setItalic(font.Italic);
  return q;
}

} // namespace

int TQtFontMetrics::TextWidth(const TFont& font, const QString& text) const {
  std::lock_guard lock(FMutex);
  TFace* face = nullptr;
  for (const auto& f : FFaces)
    if (f->SizeTwips == font.SizeTwips && f->Bold == font.Bold && f->Italic == font.Italic && f->Name == font.Name) {
      face = f.get();
      break;
    }
  if (!face) {
    const QFont q = FontOf(font);
    FFaces.push_back(std::unique_ptr<TFace>(new TFace{font.Name, font.SizeTwips, font.Bold, font.Italic, q, QFontMetricsF(q), {}}));
    face = FFaces.back().get();
  }
  if (const auto it = face->Widths.constFind(text); it != face->Widths.cend()) return *it;
  if (face->Widths.size() >= kMaxWidthsPerFace) face->Widths.clear();
  const int width = int(std::lround(face->Metrics.horizontalAdvance(text)));
  face->Widths.insert(text, width);
  return width;
}

} // namespace zelvane::sheet::view
