/*
 * Lets the user switch the dossier between independent scenarios and the three-year plan. The
 * constructor builds two exclusive radio buttons and a scenario combo, and reads the current
 * choice from the params book into FInitial. UpdateOk enables Ok only when the selection differs
 * from that initial choice. On Ok, the dialog hides itself, has the main window repaint, then runs
 * ChangeScenario with the hooks given at construction and keeps its outcome for Outcome().
 * Traduire finds the group box, help text and cancel button by object name, so those names must
 * stay as set here.
 */
#include "main/analysis/forms/ChoixScenarioDlg.h"

#include "main/analysis/forms/DialogButtons.h"
#include "main/settings/forms/FormText.h"
#include "main/shell/MainWindowLink.h"
#include "shared/Books.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

using settings::forms::Tr;

TChoixScenarioDlg::TChoixScenarioDlg(QWidget* parent, TScenarioSwitchHooks hooks)
    : TZelvaneForm(parent, 170), FHooks(std::move(hooks)) {
  setObjectName(QStringLiteral("ChoixScenarioDlg"));
  auto* group = new QGroupBox;
  group->setObjectName(QStringLiteral("stChoixScenario"));
  FrbScenariosIndependants = new QRadioButton;
  FrbScenariosIndependants->setObjectName(QStringLiteral("rbScenariosIndependants"));
  FcbScenarios = new QComboBox;
  FcbScenarios->setObjectName(QStringLiteral("cbScenarios"));
  FrbAnnuel = new QRadioButton;
  FrbAnnuel->setObjectName(QStringLiteral("rbAnnuel"));
  auto* exclusive = new QButtonGroup(group);
  exclusive->addButton(FrbScenariosIndependants);
  exclusive->addButton(FrbAnnuel);
  auto* groupLayout = new QVBoxLayout(group);
  auto* scenarioLine = new QHBoxLayout;
  scenarioLine->addWidget(FrbScenariosIndependants);
  scenarioLine->addWidget(FcbScenarios, 1);
  groupLayout->addLayout(scenarioLine);
  groupLayout->addWidget(FrbAnnuel);
  auto* help = new QPlainTextEdit;
  help->setObjectName(QStringLiteral("mmAideChoixScenario"));
  help->setReadOnly(true);
  help->setMaximumHeight(80);
  // DialogButtons sets FbtOk through its reference argument, which must happen before the connects
  // and UpdateOk below use it.
  QHBoxLayout* buttons = DialogButtons(*this, FbtOk);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(help);
  layout->addLayout(buttons);
  resize(460, 240);

  // Called only once every widget and object name exists.
  FormCreate();
  // Without the params book, FInitial stays empty and the combo stays empty, so UpdateOk keeps Ok
  // disabled whatever the user picks.
  if (shared::GetBookByIndex(shared::biParams)) {
    const TScenarioChoice choice = ReadScenarioChoice();
    FcbScenarios->addItems(choice.Titles);
    FInitial = choice.Initial;
    // "0" stands for the three-year plan. The combo is greyed but still points at its second item
    // if it has one: with 3 items the index is 1, with 1 item it is 0, and with none it is -1.
    if (FInitial.trimmed() == QLatin1String("0")) {
      FrbAnnuel->setChecked(true);
      FcbScenarios->setEnabled(false);
      FcbScenarios->setCurrentIndex(std::min(1, int(FcbScenarios->count()) - 1));
    } else {
      FrbScenariosIndependants->setChecked(true);
      // "n" selects item n - 1, so "2" selects index 1. Text that is not a number gives toInt 0,
      // hence index -1 and no selection.
      FcbScenarios->setCurrentIndex(FInitial.trimmed().toInt() - 1);
    }
  }
  connect(FrbScenariosIndependants, &QRadioButton::clicked, this, [this] {
    FcbScenarios->setEnabled(true);
    UpdateOk();
  });
  connect(FrbAnnuel, &QRadioButton::clicked, this, [this] {
    FcbScenarios->setEnabled(false);
    UpdateOk();
  });
  connect(FcbScenarios, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
  connect(FbtOk, &QPushButton::clicked, this, &TChoixScenarioDlg::btOkClick);
  // Sets Ok's state for the initial selection, since no signal has fired yet.
  UpdateOk();
}

void TChoixScenarioDlg::Traduire() {
  setWindowTitle(Tr(4700, "Choix de scénario ou triennal"));
  findChild<QGroupBox*>(QStringLiteral("stChoixScenario"))->setTitle(Tr(4701, "Sé&lectionnez un scénario :"));
  FrbScenariosIndependants->setText(Tr(4703, "&Scénarios indépendants"));
  FrbAnnuel->setText(Tr(4704, "&Triennal"));
  findChild<QPlainTextEdit*>(QStringLiteral("mmAideChoixScenario"))
      ->setPlainText(Tr(4702, "Ce choix de scénario vaut pour les flux de trésorerie et pour la saisonnalité. Il est "
                              "conseillé d'enregistrer votre dossier, si vous ne l'avez pas encore fait, avant de passer "
                              "d'un scénario à un autre."));
  FbtOk->setText(Tr(0, "O&k"));
  findChild<QPushButton*>(QStringLiteral("btAnnuler"))->setText(Tr(1, "Annuler"));
}

QString TChoixScenarioDlg::Chosen() const {
  // Index 2 gives "3". No selection gives "0", the same as the three-year plan.
  return FrbAnnuel->isChecked() ? QStringLiteral("0") : QString::number(FcbScenarios->currentIndex() + 1);
}

// Both sides are compared trimmed, so a stored " 2" and a chosen "2" count as unchanged.
void TChoixScenarioDlg::UpdateOk() { FbtOk->setEnabled(!FInitial.isEmpty() && Chosen() != FInitial.trimmed()); }

void TChoixScenarioDlg::btOkClick() {
  // The main window is drawn without the dialog over it before ChangeScenario runs.
  hide();
  if (app::IMainWindow* main = app::MainWindow()) main->Widget()->repaint();
  // FOutcome keeps Cancelled whenever the dialog closes any other way.
  FOutcome = ChangeScenario(Chosen(), FHooks);
  accept();
}

} // namespace zelvane::analysis::forms
