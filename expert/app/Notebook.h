#pragma once
// The main window's notebook: the tab of the page just left in sky blue, the page entered in the
// system's colour.
#include <QTabBar>
#include <QTabWidget>

namespace zelvane::expert {

class TNotebookTabs : public QTabBar {
public:
  // Delphi's clSkyBlue.
  static inline const QColor kQuittee = QColor(166, 202, 240);
  explicit TNotebookTabs(QWidget* parent = nullptr) : QTabBar(parent) {}

protected:
  void paintEvent(QPaintEvent* event) override;
};

class TNotebook : public QTabWidget {
public:
  explicit TNotebook(QWidget* parent = nullptr);
  // The page `quittee` was left for `entree`.
  void Colorie(int quittee, int entree);
};

} // namespace zelvane::expert
