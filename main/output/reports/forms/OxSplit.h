#pragma once
// The mosaic's splitter: panes laid out by nested QSplitters after an orientation (two panes side by
// side or stacked, three with one whole pane on a side, four in a grid), with the 50/60 split and a
// clockwise rotation; the pane that holds one window, and the panel of the three break-even graphs.
#include "main/output/reports/MosaicLayout.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

class QMenu;
class QSplitter;

namespace zelvane::app {
class TMDIChildForm;
}

namespace zelvane::reports::forms {

class TOxSplit;

class ToxPane : public QFrame {
  Q_OBJECT
public:
  explicit ToxPane(TOxSplit* split);
  ~ToxPane() override;

  // Position of an annual-accounts book kept while the detail window is open.
  int SavedTopRow = 0, SavedRow = 0, SavedCol = 0;
  bool HoldsTable = false;
  QString ContentName;

  QWidget* Content() const { return FContent; }
  // The document window shown, null for a graph or a panel.
  app::TMDIChildForm* Document() const;
  // Frees the present content (unless it is `form`) and docks `form`: 3 from the top, 4 from the
  // left, 8 narrower and 6 lower than the pane, following its size.
  void DockInPane(QWidget* form);
  // Takes the content out without freeing it (it stays where the caller puts it).
  QWidget* TakeContent();
  // Laid out while the splitter shows it (a hidden pane keeps its content).
  bool Shown() const { return FShown; }
  void SetShown(bool on) { FShown = on; }
  bool IsCurrent() const;
  // The document window fits its columns to its width.
  void FitContent();

signals:
  // A click or the focus makes the pane the current one.
  void Activated(ToxPane* pane);
  // The pane asks to be removed (its content closed, or a display-mode pass found it empty).
  void RemoveRequested(ToxPane* pane);

protected:
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

private:
  void PlaceContent();
  TOxSplit* FSplit;
  QPointer<QWidget> FContent;
  QMetaObject::Connection FContentGone;
  bool FShown = true;
};

// The three break-even graphs side by side, each a third of the width.
class ToxPanel : public QWidget {
  Q_OBJECT
public:
  explicit ToxPanel(QWidget* parent);
  void AddGraph(QWidget* graph);
  int GraphCount() const;
  // Every graph a third of the client width less 6 pixels.
  void Rearrange();

private:
  // Once its last graph is gone the panel goes and tells its pane.
  void GraphGone();
  QSplitter* FSplitter;
};

class TOxSplit : public QWidget {
  Q_OBJECT
public:
  explicit TOxSplit(QWidget* parent = nullptr);

  TOxOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TOxOrientation o) { FOrientation = o; }
  // Every pane in splitter order, hidden ones included.
  const QList<ToxPane*>& Panes() const { return FPanes; }
  QList<ToxPane*> VisiblePanes() const;
  ToxPane* AddPane(const QString& name);
  // Takes the pane out of the splitter and frees it (with its content).
  void RemovePane(ToxPane* pane);
  ToxPane* CurrentPane() const { return FCurrent; }
  void SetCurrentPane(ToxPane* pane);
  QMenu* PaneMenu() const { return FPaneMenu; }
  void SetPaneMenu(QMenu* menu) { FPaneMenu = menu; }
  // Lays the shown panes out again after the orientation.
  void Realign();
  // The 50 percent across and 60 percent down splits.
  void ResetSplits();
  // The shown panes turn a quarter clockwise.
  void Rotate();
  // The splitters of the present layout, outermost first (for tests and the re-arrangement).
  QList<QSplitter*> Splitters() const;

signals:
  void PanesChanged();
  // The splitter or one of its panes received the focus.
  void Entered();

private:
  QWidget* Build(const TSplitNode& node, const QList<ToxPane*>& shown);
  TOxOrientation FOrientation = TOxOrientation::Right;
  QList<ToxPane*> FPanes;
  QPointer<ToxPane> FCurrent;
  QWidget* FRoot = nullptr;
  QMenu* FPaneMenu = nullptr;
};

} // namespace zelvane::reports::forms
