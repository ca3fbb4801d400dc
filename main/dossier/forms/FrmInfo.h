#pragma once
// The information panel at the bottom of the main window: the history imbalances and the
// definition of the ratio under the cursor, laid out by `TInfoPanelState`.
#include "main/tools/InfoPanelState.h"

#include <QFrame>
#include <QPointer>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace zelvane::app {
class IMainWindow;
}

namespace zelvane::dossier {

class TDesequilibresHist;

class TfrmInfo : public QFrame {
  Q_OBJECT
public:
  explicit TfrmInfo(QWidget* parent = nullptr);
  void SetRatioDefinition(const QString& text, bool workbookWindow);
  void ShowImbalances(bool show);
  void ShowDefinitions(bool show);
  // After a history recalculation: rebuilds the list; an empty list hides the pane.
  void HistoryRecalculated(bool imbalancesAllowed);
  void Button1Click();

  tools::TInfoPanelState State;
  TDesequilibresHist* Imbalances;
  QFrame* DefinitionRatios;
  QPlainTextEdit* Memo1;
  QCheckBox* cbActive;
  QRadioButton *rbInfos, *rbAnyTime;
  QPushButton* Button1;
  // Unchecks "&Autoriser l'affichage des déséquilibres" when the user hides the pane.
  std::function<void()> OnImbalancesRefused;

private:
  void Layout();
};

// Creates the panel and docks it in the main window (unchecking the window's
// "mnAutoriserDesequilibre" when the user hides the imbalances); null when the window takes none.
TfrmInfo* InstallInfoPanel(app::IMainWindow& window);
// The docked panel, null when none is docked.
QPointer<TfrmInfo>& InfoPanel();

} // namespace zelvane::dossier
