#pragma once
// The launcher's pictures: one 100-by-100 picture per application "ID", the language flags, and
// the splash picture.
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace zelvane::launcher {

QPixmap ApplicationPicture(int iconId);
// 1 French, 2 English, 3 German.
QIcon FlagIcon(int language);
// The picture with every pixel of the colour `key` made fully transparent.
QImage TransparentWhere(const QImage& picture, const QColor& key);

} // namespace zelvane::launcher
