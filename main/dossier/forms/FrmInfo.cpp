/*
 * Builds the bottom information panel from an imbalance pane, a ratio-definition pane and a close
 * button placed side by side. Each public change first updates State and then calls Layout, which
 * derives both panes' visibility, the panel's own visibility and its height from State. The
 * definition pane's controls are aliased into members, so the check box and radio button keep
 * State.DefinitionsWanted and State.AnyTime in step. InstallInfoPanel docks the panel, wires the
 * window's menu-check callbacks and publishes it through InfoPanel.
 */
#include "main/dossier/forms/FrmInfo.h"

#include "main/dossier/forms/DefinitionRatios.h"
#include "main/dossier/forms/DesequilibresHist.h"
#include "main/shell/MainWindowLink.h"

#include <QAction>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelvane::dossier {

TfrmInfo::TfrmInfo(QWidget* parent) : QFrame(parent) {
  Imbalances = new TDesequilibresHist(this);
  DefinitionRatios = new TDefinitionRatios(this);
  Memo1 = DefinitionRatios->Memo1;
  cbActive = DefinitionRatios->cbActive;
  rbInfos = DefinitionRatios->rbInfos;
  rbAnyTime = DefinitionRatios->rbAnyTime;
  // State is seeded from the controls before the toggled connections exist, so it matches them
  // even if they never toggle.
  State.DefinitionsWanted = cbActive->isChecked();
  State.AnyTime = rbAnyTime->isChecked();
  DefinitionRatios->OnHide = [this] { ShowDefinitions(false); };
  Button1 = new QPushButton(QStringLiteral("X"), this);
  Button1->setFixedSize(18, 18);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Imbalances, 1);
  layout->addWidget(DefinitionRatios, 1);
  layout->addWidget(Button1, 0, Qt::AlignTop);
  connect(Button1, &QPushButton::clicked, this, &TfrmInfo::Button1Click);
  connect(cbActive, &QCheckBox::toggled, this, [this](bool on) { State.DefinitionsWanted = on; });
  connect(rbAnyTime, &QRadioButton::toggled, this, [this](bool on) { State.AnyTime = on; });
  Imbalances->OnHidePane = [this] { ShowImbalances(false); };
  // Unlike OnHidePane, this path also tells the window; the callback is null until
  // InstallInfoPanel sets it.
  Imbalances->OnHide = [this] {
    ShowImbalances(false);
    if (OnImbalancesRefused) OnImbalancesRefused();
  };
  Layout();
}

void TfrmInfo::Layout() {
  Imbalances->setVisible(State.ImbalancesShown());
  DefinitionRatios->setVisible(State.DefinitionsShown());
  setVisible(State.Visible());
  // A height of zero or less leaves the current height untouched; once set, a fixed height is
  // never released here.
  if (State.Height() > 0) setFixedHeight(State.Height());
}

void TfrmInfo::SetRatioDefinition(const QString& text, bool workbookWindow) {
  State.SetRatioDefinition(text, workbookWindow);
  Memo1->setPlainText(State.Definition());
  Layout();
}

void TfrmInfo::ShowImbalances(bool show) {
  State.ShowImbalances(show);
  Layout();
}

void TfrmInfo::ShowDefinitions(bool show) {
  State.ShowDefinitions(show);
  Layout();
}

// The toggled connection updates State.DefinitionsWanted, but only when the check state actually
// changes; no Layout follows.
void TfrmInfo::SetDefinitionsWanted(bool on) { cbActive->setChecked(on); }

void TfrmInfo::SetImbalanceDisplay(bool withHistory) {
  (withHistory ? Imbalances->rbHisto : Imbalances->rbHidden)->setChecked(true);
}

int TfrmInfo::ImbalanceCount() const { return Imbalances->Count(); }

bool TfrmInfo::ImbalancesWithHistoryOnly() const { return Imbalances->rbHisto->isChecked(); }

// When imbalances are not allowed, the current list is left as it is.
void TfrmInfo::HistoryRecalculated(bool imbalancesAllowed) {
  if (imbalancesAllowed) Imbalances->RefreshList();
}

void TfrmInfo::Button1Click() {
  State.Close();
  // Unchecking cbActive also clears State.DefinitionsWanted through the toggled connection, after
  // State.Close.
  cbActive->setChecked(false);
  Layout();
}

QPointer<TfrmInfo>& InfoPanel() {
  // The QPointer clears itself when the panel is destroyed.
  static QPointer<TfrmInfo> panel;
  return panel;
}

TfrmInfo* InstallInfoPanel(app::IMainWindow& window) {
  QWidget* host = window.Widget();
  auto* panel = new TfrmInfo;
  window.DockInfoPanel(panel);
  // A null host also lands here.
  if (!host || !host->isAncestorOf(panel)) { // the window keeps no panel
    delete panel;
    return nullptr;
  }
  // The guard makes the callbacks do nothing once the window widget is gone; actions are looked up
  // by object name on each call, and a missing name is ignored.
  QPointer<QWidget> guard(host);
  auto check = [guard](const QString& name, bool on) {
    if (!guard) return;
    if (auto* item = guard->findChild<QAction*>(name)) item->setChecked(on);
  };
  panel->OnImbalancesRefused = [check] { check(QStringLiteral("mnAutoriserDesequilibre"), false); };
  panel->DefinitionRatios->CheckMenuItem = check;
  InfoPanel() = panel;
  return panel;
}

} // namespace zelvane::dossier
