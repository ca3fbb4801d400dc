#pragma once
// The information panel at the bottom of the main window: the history imbalances and the
// definition of the ratio under the cursor, laid out by `TInfoPanelState`.
#include "main/shell/panes/SidePanes.h"
#include "main/settings/InfoPanelState.h"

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

class TDefinitionRatios;
class TDesequilibresHist;

class TfrmInfo : public QFrame, public app::IInfoPanel {
  Q_OBJECT
public:
  explicit TfrmInfo(QWidget* parent = nullptr);
  void SetRatioDefinition(const QString& text, bool workbookWindow) override;
  void ShowImbalances(bool show) override;
  void ShowDefinitions(bool show) override;
  bool DefinitionsShown() const override { return State.DefinitionsShown(); }
  void SetDefinitionsWanted(bool on) override;
  void SetImbalanceDisplay(bool withHistory) override;
  // What a page change reads of the imbalance pane.
  int ImbalanceCount() const override;
  bool ImbalancesShown() const override { return State.ImbalancesShown(); }
  bool ImbalancesWithHistoryOnly() const override;
  // After a history recalculation: rebuilds the list; an empty list hides the pane.
  void HistoryRecalculated(bool imbalancesAllowed) override;
  void Button1Click();

  settings::TInfoPanelState State;
  TDesequilibresHist* Imbalances;
  TDefinitionRatios* DefinitionRatios;
  // The controls of the definition pane.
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
