/*
 * Copies one forecast scenario onto one or more others, for the activity components, the general
 * factors or both. The source list takes one row. The target list takes several and is rebuilt
 * without the source each time a source is chosen, so list positions and scenario numbers diverge
 * and Targets() maps them back. Ok is enabled only with a target and at least one element box. On
 * Ok the code asks before overwriting typed values, sizes a progress window from the coded rows of
 * the ranges involved, runs CopyScenario, puts the forecast book's sheet back and recalculates.
 */
#include "main/analysis/forms/CopieScenarioDlg.h"
#include "shared/LanguageLibrary.h"

#include "main/analysis/ScenarioColumns.h"
#include "main/analysis/forms/DialogButtons.h"
#include "main/settings/forms/FormText.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainWindowLink.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

using settings::forms::Tr;

namespace {

QLabel* Label(const char* name) {
  auto* l = new QLabel;
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// The coded rows of a range of the forecast book, for the progress bar.
int RangeRows(sheet::TBook& book, const char* range) {
  if (!book.NameExists(QString::fromLatin1(range))) return 0;
  book.SetSelection(QString::fromLatin1(range));
  return book.SelEndRow() - book.SelStartRow() + 1;
}

QString ScenarioItem(int n) { return shared::LanguageText(8527, "Scénario ") + QString::number(n); }

} // namespace

TCopieScenarioDlg::TCopieScenarioDlg(QWidget* parent) : TZelvaneForm(parent, 173) {
  setObjectName(QStringLiteral("CopieScenarioDlg"));
  FlbSource = new QListWidget;
  FlbSource->setObjectName(QStringLiteral("lbSource"));
  FlbCible = new QListWidget;
  FlbCible->setObjectName(QStringLiteral("lbCible"));
  // In MultiSelection mode each click toggles one target without modifier keys.
  FlbCible->setSelectionMode(QAbstractItemView::MultiSelection);
  // "Scénario" here too, accented as after a source is chosen: a plain misspelling mended.
  for (int n = 1; n <= kScenarioCount; ++n) {
    FlbSource->addItem(ScenarioItem(n));
    FlbCible->addItem(ScenarioItem(n));
  }
  auto* group = new QGroupBox;
  group->setObjectName(QStringLiteral("gbElements"));
  FckComposantes = new QCheckBox;
  FckComposantes->setObjectName(QStringLiteral("ckComposantes"));
  FckFacteursGeneraux = new QCheckBox;
  FckFacteursGeneraux->setObjectName(QStringLiteral("ckFacteursGeneraux"));
  auto* groupLayout = new QHBoxLayout(group);
  groupLayout->addWidget(FckComposantes);
  groupLayout->addWidget(FckFacteursGeneraux);
  auto* grid = new QGridLayout;
  grid->addWidget(Label("Label1"), 0, 0, 1, 2);
  grid->addWidget(Label("Label2"), 1, 0, 1, 2);
  QLabel* source = Label("Label3");
  QLabel* target = Label("Label4");
  source->setBuddy(FlbSource);
  target->setBuddy(FlbCible);
  grid->addWidget(source, 2, 0);
  grid->addWidget(target, 2, 1);
  grid->addWidget(FlbSource, 3, 0);
  grid->addWidget(FlbCible, 3, 1);
  grid->addWidget(group, 4, 0, 1, 2);
  QHBoxLayout* buttons = DialogButtons(*this, FbtOk);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  FormCreate();
  // itemClicked also covers a click on the row that is already current; currentRowChanged covers
  // keyboard moves. Each call rebuilds the targets.
  connect(FlbSource, &QListWidget::itemClicked, this, [this] { lbSourceClick(); });
  connect(FlbSource, &QListWidget::currentRowChanged, this, [this] { lbSourceClick(); });
  connect(FlbCible, &QListWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
  connect(FckComposantes, &QCheckBox::toggled, this, [this] { UpdateOk(); });
  connect(FckFacteursGeneraux, &QCheckBox::toggled, this, [this] { UpdateOk(); });
  connect(FbtOk, &QPushButton::clicked, this, &TCopieScenarioDlg::btOkClick);
  UpdateOk();
}

void TCopieScenarioDlg::Traduire() {
  setWindowTitle(Tr(1300, "Copie de scénario"));
  findChild<QLabel*>(QStringLiteral("Label1"))->setText(Tr(1301, "Sélectionnez un scénario source et un ou plusieurs scénarios"));
  findChild<QLabel*>(QStringLiteral("Label2"))->setText(Tr(1302, "cible, puis activez Composantes de l'activité ET/OU Facteurs généraux"));
  findChild<QLabel*>(QStringLiteral("Label3"))->setText(Tr(1303, "S&cénario source"));
  findChild<QLabel*>(QStringLiteral("Label4"))->setText(Tr(1304, "&Scénario(s) cible(s)"));
  findChild<QGroupBox*>(QStringLiteral("gbElements"))->setTitle(Tr(1305, " Sélectionnez les éléments concernés par la copie "));
  FckComposantes->setText(Tr(1306, "C&omposantes de l'activité"));
  FckFacteursGeneraux->setText(Tr(1307, "&Facteurs généraux"));
  FbtOk->setText(Tr(0, "O&k"));
  findChild<QPushButton*>(QStringLiteral("btAnnuler"))->setText(Tr(1, "Annuler"));
}

// The target list is made again with the other scenarios only.
void TCopieScenarioDlg::lbSourceClick() {
  const int source = FlbSource->currentRow();
  if (source < 0) return;
  // Clearing drops any targets selected for the previous source.
  FlbCible->clear();
  for (int n = 1; n <= kScenarioCount; ++n)
    if (n != source + 1) FlbCible->addItem(ScenarioItem(n));
  UpdateOk();
}

// Worked example: with the source at position 1 (scenario 2), target positions 0, 1 and 2 give
// scenarios 1, 3 and 4.
std::vector<int> TCopieScenarioDlg::Targets() const {
  std::vector<int> targets;
  const int source = FlbSource->currentRow();
  if (source < 0) return targets;
  // Position t stands for scenario t + 1 below the source's position, t + 2 from it on.
  for (int t = 0; t < FlbCible->count(); ++t)
    if (FlbCible->item(t)->isSelected()) targets.push_back(t < source ? t + 1 : t + 2);
  return targets;
}

void TCopieScenarioDlg::UpdateOk() {
  // Ok needs at least one element box and at least one target.
  FbtOk->setEnabled((FckComposantes->isChecked() || FckFacteursGeneraux->isChecked()) && !Targets().empty());
}

void TCopieScenarioDlg::btOkClick() {
  const shared::TBookRef forecast = shared::GetBookByIndex(shared::biDecision);
  // Guards against a click arriving while Ok should be disabled, and against a dossier without a
  // forecast book.
  if (!forecast || Targets().empty()) return;
  const std::vector<int> targets = Targets();
  const bool components = FckComposantes->isChecked(), factors = FckFacteursGeneraux->isChecked();
  // The sheet current before the checks; it is put back after ReplacedByCopy and again after the
  // copy.
  const int keep = forecast->Sheet();
  // Inputs already typed in a target are replaced only once the user says so: nothing else could
  // bring them back.
  const int source = FlbSource->currentRow() + 1;
  // replacedIn pairs each affected target scenario with the number of typed values it would lose.
  if (const auto replacedIn = ReplacedByCopy(*forecast, source, targets, components, factors); !replacedIn.empty()) {
    forecast->SetSheet(keep);
    // Only the scenarios whose typed values change are named.
    QStringList names;
    int replaced = 0;
    // Worked example: scenario 2 with 3 values and scenario 4 with 5 values give "8" and "Scénario
    // 2, Scénario 4" in the message.
    for (const auto& [m, count] : replacedIn) {
      names << ScenarioItem(m).trimmed();
      replaced += count;
    }
    // Any answer but yes leaves without copying; the sheet has already been put back.
    if (ui::MessageDlg(shared::LanguageText(8882, "La copie va remplacer %1 valeur(s) déjà saisie(s) dans : %2.\rVoulez-vous continuer ?")
                           .arg(QString::number(replaced), names.join(QStringLiteral(", "))),
                       ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
      return;
  }
  // The wait cursor lasts until this function returns, through the copy and the recalculation.
  ui::TWaitCursor wait;
  // One step per coded row and per target. With 2 targets, 30 component rows and the factors
  // unchecked, steps is 60.
  const int steps = int(targets.size()) * ((components ? RangeRows(*forecast, "COMPOS_CODES") : 0) +
                                           (factors ? RangeRows(*forecast, "DECIS_CODES") : 0));
  // Its own progress window: the copy's lines never go to another run's.
  app::TInfoDlg progress(this);
  // At least one step, so the progress range stays valid when both ranges are missing.
  progress.Start(Tr(1300, "Copie de scénario"), std::max(1, steps));
  // The first callback adds a line of text to the progress window; the second advances it by one
  // step.
  CopyScenario(*forecast, source, targets, components, factors,
               {[&](const QString& line) { progress.AddStep(line); }, [&] { progress.Step(); }});
  forecast->SetSheet(keep);
  // Recalculates after the sheet is restored, so the main window works on the sheet the user had.
  if (app::MainWindow()) app::MainWindow()->Recalculate();
  progress.Finished();
  accept();
}

} // namespace zelvane::analysis::forms
