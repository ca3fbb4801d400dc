#pragma once
// The imbalance pane of the information panel: the marked rows of the history, a click shows the
// row in the history window; the options panel says when the pane shows.
#include "main/dossier/ImbalanceList.h"

#include <QFrame>

class QLabel;
class QListWidget;
class QRadioButton;

namespace zelvane::dossier {

class TDesequilibresHist : public QFrame {
  Q_OBJECT
public:
  explicit TDesequilibresHist(QWidget* parent = nullptr);
  // Rebuilds the list from the history book; false when it is empty.
  bool RefreshList();
  void ListBox1Click(int index);
  // "Masqué": confirmation, then the pane goes (`OnHide`); Cancel checks "Lorsque l'historique est actif".
  void rbHiddenMouseDown();
  int Count() const;

  QLabel* Title;
  QListWidget* ListBox1;
  QFrame* MyPanel1;
  QLabel *Label1, *Label2;
  QRadioButton *rbHisto, *rbAnyTime, *rbHidden;
  // Hides the pane and unchecks the main window's menu item.
  std::function<void()> OnHide;
  // Hides the pane only ("Lorsque l'historique est actif" away from the history).
  std::function<void()> OnHidePane;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::vector<TImbalanceList::TItem> FItems;
  int FValueWidth = 80; // the history's value column on screen, pixels
};

} // namespace zelvane::dossier
