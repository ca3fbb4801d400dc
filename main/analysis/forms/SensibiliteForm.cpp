/*
 * Edits three settings of the treasury model from one stay-on-top, modeless window: the ramp-up
 * delay through the spin box, the priority of charges in a cell of the parameter book, and
 * seasonality through a treasury parameter. Each radio click writes its value at once. Spin box
 * changes go through a one-second single-shot timer that restarts on every change, so only the
 * last value is written. Every write ends in Changed, which marks the document modified and
 * recalculates. FormActivate reloads the controls from the stored values whenever the window is
 * shown or activated.
 */
#include "main/analysis/forms/SensibiliteForm.h"

#include "main/analysis/TreasuryParams.h"
#include "main/settings/forms/FormText.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Zelvane.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <vector>

namespace zelvane::analysis::forms {

using settings::forms::Tr;

namespace {

// The QPointer turns null when the form is destroyed, so ShowWindow then builds a new form instead
// of reusing a dangling pointer.
QPointer<TSensibiliteForm>& Instance() {
  static QPointer<TSensibiliteForm> instance;
  return instance;
}

// The priority cell: C90 of the sheet "Service" of the parameter book.
struct TPriorityCell {
  sheet::TBook* Book = nullptr;
  int Sheet = 0;
};
// Returns a cell with a null book when the parameter book is not loaded or the sheet index is past
// the last sheet; SetPriority and FormActivate both test Book before use.
TPriorityCell PriorityCell() {
  sheet::TBook* book = shared::GetBookByIndex(shared::biParams).get();
  if (!book) return {};
  const int s = shared::FindSheetIndexNoCase(book, QStringLiteral("Service"));
  return s <= book->NumSheets() ? TPriorityCell{book, s} : TPriorityCell{};
}

QRadioButton* Radio(const char* name, const char* caption) {
  auto* b = new QRadioButton(QString::fromUtf8(caption));
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

} // namespace

TSensibiliteForm* TSensibiliteForm::ShowWindow(QWidget* parent) {
  if (!Instance()) Instance() = new TSensibiliteForm(parent);
  Instance()->show();
  Instance()->raise();
  Instance()->activateWindow();
  // Called here as well as from the activation event, so the controls show the stored values even
  // when the window was already active.
  Instance()->FormActivate();
  return Instance();
}

TSensibiliteForm::TSensibiliteForm(QWidget* parent) : TZelvaneForm(parent, 191) {
  setObjectName(QStringLiteral("SensibiliteForm"));
  setModal(false);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  FUpDown1 = new QSpinBox;
  FUpDown1->setObjectName(QStringLiteral("UpDown1"));
  FUpDown1->setRange(0, 48); // as the treasury parameters allow
  FTimer1 = new QTimer(this);
  FTimer1->setObjectName(QStringLiteral("Timer1"));
  FTimer1->setSingleShot(true);
  // Each valueChanged restarts the timer: with changes at 0, 0.4 and 0.8 s, the single write
  // happens at 1.8 s.
  FTimer1->setInterval(1000);
  Frbvariables = Radio("rbvariables", "charges variables");
  FrbFixes = Radio("rbFixes", "charges fixes");
  FrbInhibee = Radio("rbInhibee", "inhibée");
  Frbactivee = Radio("rbactivee", "activée");
  // Each pair gets its own exclusive group, so choosing a priority never unchecks a seasonality
  // button, and the reverse.
  for (auto [a, b] : {std::pair{Frbvariables, FrbFixes}, std::pair{FrbInhibee, Frbactivee}}) {
    auto* group = new QButtonGroup(this);
    group->addButton(a);
    group->addButton(b);
  }
  auto* grid = new QGridLayout(this);
  const char* labels[][2] = {{"delaidemontee", "Délai de montée en charge commerciale : "}, {"priorite", "Priorité aux :"},
                             {"anasaiso", "Saisonnalité :"}};
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(QString::fromUtf8(labels[i][1]));
    l->setObjectName(QString::fromLatin1(labels[i][0]));
    grid->addWidget(l, i, 0);
  }
  auto* months = new QLabel(QStringLiteral("mois"));
  months->setObjectName(QStringLiteral("mois"));
  grid->addWidget(FUpDown1, 0, 1);
  grid->addWidget(months, 0, 2);
  grid->addWidget(Frbvariables, 1, 1);
  grid->addWidget(FrbFixes, 1, 2);
  grid->addWidget(FrbInhibee, 2, 1);
  grid->addWidget(Frbactivee, 2, 2);
  grid->addWidget(btAide(), 0, 3);
  setWindowTitle(QString::fromUtf8("Analyse de sensibilité"));
  FormCreate();
  connect(FUpDown1, &QSpinBox::valueChanged, this, [this] { FTimer1->start(); });
  connect(FTimer1, &QTimer::timeout, this, &TSensibiliteForm::Timer1Timer);
  connect(Frbvariables, &QRadioButton::clicked, this, [this] { SetPriority(0); });
  connect(FrbFixes, &QRadioButton::clicked, this, [this] { SetPriority(1); });
  connect(FrbInhibee, &QRadioButton::clicked, this, [this] { SetSeasonality(false); });
  connect(Frbactivee, &QRadioButton::clicked, this, [this] { SetSeasonality(true); });
  // Puts the window's top-left corner at the main window's left edge, 118 pixels above its bottom
  // edge.
  if (app::IMainWindow* main = app::MainWindow())
    if (QWidget* w = main->Widget()) move(w->geometry().left(), w->geometry().bottom() - 108 - 10);
}

void TSensibiliteForm::Traduire() {
  setWindowTitle(Tr(6097, "Analyse de sensibilité"));
  findChild<QLabel*>(QStringLiteral("delaidemontee"))->setText(Tr(6098, "Délai de montée en charge commerciale : "));
  findChild<QLabel*>(QStringLiteral("mois"))->setText(Tr(6099, "mois"));
  findChild<QLabel*>(QStringLiteral("priorite"))->setText(Tr(6100, "Priorité au :"));
  findChild<QLabel*>(QStringLiteral("anasaiso"))->setText(Tr(6101, "Saisonnalité :"));
  Frbvariables->setText(Tr(6102, "frais variables"));
  FrbFixes->setText(Tr(6103, "frais fixes"));
  FrbInhibee->setText(Tr(6104, "inhibée"));
  Frbactivee->setText(Tr(6105, "activée"));
}

bool TSensibiliteForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return TZelvaneForm::event(e);
}

void TSensibiliteForm::FormActivate() {
  // Blocks valueChanged so that loading the stored delay does not start the timer and write the
  // same value back.
  const QSignalBlocker a(FUpDown1);
  // A stored value other than 0 or 1 shows neither button; a button checked that was not runs its
  // click (the value written back, the model recalculated).
  std::vector<QRadioButton*> checked;
  auto show = [&checked](QRadioButton* off, QRadioButton* on, double value) {
    const bool offBefore = off->isChecked(), onBefore = on->isChecked();
    // An exclusive group will not let both buttons be unchecked, so exclusivity is lifted while
    // the stored value is applied.
    off->group()->setExclusive(false);
    off->setChecked(value == 0);
    on->setChecked(value == 1);
    off->group()->setExclusive(true);
    if (off->isChecked() && !offBefore) checked.push_back(off);
    if (on->isChecked() && !onBefore) checked.push_back(on);
  };
  const TPriorityCell cell = PriorityCell();
  // The value is -1 when the parameter book is missing, which leaves both priority buttons
  // unchecked.
  show(Frbvariables, FrbFixes, cell.Book ? cell.Book->Number(cell.Sheet, 90, 3) : -1);
  // While the timer runs, the user is still changing the delay; keeping the spin box value means
  // that edit is not replaced before it is written.
  if (!FTimer1->isActive()) FUpDown1->setValue(GetTreasuryParamInt(QStringLiteral("60000010300")));
  show(FrbInhibee, Frbactivee, GetTreasuryParamInt(QStringLiteral("60000010800")));
  // setChecked does not emit clicked, so the handlers run by hand for each newly checked button.
  for (QRadioButton* button : checked) {
    if (button == Frbvariables || button == FrbFixes) SetPriority(button == FrbFixes ? 1 : 0);
    else SetSeasonality(button == Frbactivee);
  }
}

void TSensibiliteForm::Changed() {
  app::Zelvane().SetModified(true);
  if (app::MainWindow()) app::MainWindow()->Recalculate();
}

// Stopping matters when this is called directly, so a pending timeout does not write the value a
// second time.
void TSensibiliteForm::Timer1Timer() {
  FTimer1->stop();
  SetTreasuryParamFloat(QStringLiteral("60000010300"), FUpDown1->value());
  Changed();
}

void TSensibiliteForm::SetPriority(int value) {
  const TPriorityCell cell = PriorityCell();
  if (!cell.Book) return;
  cell.Book->SetNumber(cell.Sheet, 90, 3, value);
  Changed();
}

void TSensibiliteForm::SetSeasonality(bool on) {
  SetTreasuryParamFloat(QStringLiteral("60000010800"), on ? 1.0 : 0.0);
  Changed();
}

} // namespace zelvane::analysis::forms
