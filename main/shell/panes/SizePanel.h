#pragma once
// A side panel with a collapsible edge: a narrow hot spot on its inner edge folds the panel down
// to the hot spot or gives it back its content; the panel's splitter holds two panes.
#include <QWidget>

class QSplitter;
class QToolButton;

namespace zelvane::app {

class TSizePanel : public QWidget {
  Q_OBJECT
public:
  explicit TSizePanel(const QString& name, QWidget* parent = nullptr);
  // The splitter inside and the panel of each of its two panes (0 or 1).
  QSplitter* Splitter() const { return FSplitter; }
  QWidget* Pane(int index) const { return FPanes[index == 0 ? 0 : 1]; }
  // Folded down to the hot spot.
  bool HotSpotClosed() const { return FClosed; }
  void CloseHotSpot();
  void RestoreHotSpot();
  QToolButton* HotSpot() const { return FHotSpot; }
  // Gives every shown pane a share of the splitter (a pane shown again may have none).
  void Realign();
  QSize sizeHint() const override;

protected:
  bool event(QEvent* e) override;

private:
  void Layout();
  void ApplyWidth();
  QSplitter* FSplitter;
  QWidget* FPanes[2];
  QToolButton* FHotSpot;
  bool FClosed = false;
  int FOpenWidth = 260;
};

} // namespace zelvane::app
