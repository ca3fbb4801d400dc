#pragma once
// Item rows with room for the accents and umlauts over capitals ("É", "Ô", the dots of "Ü"),
// which stand above the ascent of common faces and were cut by the row above.
#include <QStyledItemDelegate>

namespace zelvane::ui {

// Rows tall enough for the marks over capitals: text is centred in its row, so the overshoot is
// added on both sides.
class TAccentRoomDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Every list, tree and table of the program that draws its rows with the plain delegate gets the
// delegate above when it is first shown; views with a delegate of their own keep it.
void InstallAccentRoom();
// Views shown from now on keep the plain delegate (a test program's later tests).
void UninstallAccentRoom();

} // namespace zelvane::ui
