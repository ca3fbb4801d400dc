#pragma once
// The ratio-definition pane of the information panel: the memo with the definition of the row
// under the cursor and, below it, an option strip that opens while the mouse is over it.
#include <QFrame>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace zelvane::dossier {

class TDefinitionRatios : public QFrame {
  Q_OBJECT
public:
  static constexpr int kFolded = 17, kUnfolded = 61;

  explicit TDefinitionRatios(QWidget* parent = nullptr);
  void MyPanel1MouseEnter();
  void MyPanel1MouseLeave();
  // "Activé" clicked: the strip folds; the main window's "&Aucune" is checked when the box is
  // cleared, "&Fenêtre en bas de l'écran" when it is ticked; a cleared box hides the pane.
  void cbActiveClick();

  QPlainTextEdit* Memo1;
  QFrame* MyPanel1;
  QLabel* Label1;
  QRadioButton *rbInfos, *rbAnyTime;
  QCheckBox* cbActive;
  // Checks or unchecks a menu item of the main window by name.
  std::function<void(const QString& item, bool checked)> CheckMenuItem;
  // Hides the pane.
  std::function<void()> OnHide;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* FOptions;
};

} // namespace zelvane::dossier
