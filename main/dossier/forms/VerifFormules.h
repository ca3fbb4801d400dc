#pragma once
// "Vérification d'anciennes formules": the rows whose formulas may be out of step with the models;
// a click shows the row in its document window.
#include "main/shell/ZelvaneForm.h"

#include <QPointer>

class QListWidget;

namespace zelvane::dossier {

class TVerifFormules : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TVerifFormules(QWidget* parent = nullptr);
  // Fills the list from the findings and shows the main window's entries exactly when there are
  // any; shows the window then.
  void ShowIfNotEmpty();
  // The key Ctrl+Alt+V: the window, filled, whatever the list holds.
  void ShowFromKey();
  // The entry "&Vérifier les formules" (hidden until there are findings) in the main window's
  // "Edition" menu, or on the window itself without that menu, and the key Ctrl+Alt+V.
  void InstallEntries(QWidget& mainWindow);
  void lbFormulesClick(int index);
  QListWidget* lbFormules;

private:
  void FillList();
  QPointer<QWidget> FMainWindow;
};

} // namespace zelvane::dossier
