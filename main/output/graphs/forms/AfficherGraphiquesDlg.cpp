/*
 * A borderless panel dropped under the main window's graph button lists the graph kinds in three
 * groups, each with a picture button and a check box. Clicking a picture opens that one graph at
 * once as a docked window and closes the panel. Checking boxes and pressing Ok opens every checked
 * kind in one batch. The "Afficher tout" choice and the chosen group number are kept in the INI
 * file between runs. The flags FClicksActive, FGroupTogglesActive and FDirectMode stop handlers
 * from reacting to the panel's own programmatic changes, and tell OpenOneGraph which of the two
 * paths called it.
 */
#include "main/output/graphs/forms/AfficherGraphiquesDlg.h"

#include "main/output/graphs/GraphKinds.h"
#include "main/output/graphs/GraphModel.h"
#include "main/output/graphs/forms/GraphForm.h"
#include "main/output/graphs/forms/GraphKindIcons.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "main/settings/forms/MRUMenu.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Zelvane.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelvane::graphs::forms {

namespace {

// The INI section holding "cbAffTout" and "Index", read in the constructor and written in done.
const QString kSection = QStringLiteral("AffGraph");

// One row per graph kind: Group 0 to 2 picks the group box, and Tag both identifies the item's
// widgets and gives the kind through GraphKindFromTag.
struct TItemDef {
  int Group;
  const char* Picture;
  const char* Box;
  const char* Caption;
  const char* Hint;
  int Tag;
  int CaptionId; // the caption's and hint's texts in the language library
  int HintId;
};
// Within a group, the rows appear in the order listed here, because each item is appended at the
// grid's current row count.
const TItemDef kItems[] = {
    {0, "btSdr", "CheckBox1", "Seuil de rentabilité", "Seuil de rentabilité", 0, 9641, 9641},
    {0, "btCouts", "CheckBox2", "Structure des coûts", "Structure des coûts", 10, 9642, 9642},
    {0, "btMarges", "CheckBox3", "Structure des marges", "Structure des marges", 20, 9643, 9643},
    {1, "btBilans", "CheckBox4", "Bilans en grandes masses", "Bilans en grandes masses", 120, 9644, 9644},
    {1, "btBfr", "CheckBox5", "Structure détaillée des bilans", "Structure détaillée des bilans", 30, 9645, 9645},
    {2, "btTresExpl", "CheckBox7", "Trésorerie d'exploitation", "Trésorerie d'exploitation", 90, 9646, 9646},
    {2, "btTresBfr", "CheckBox8", "Profil du BFR", "Profil du besoin en fonds de roulement", 70, 9647, 9648},
    {2, "btTresDiv", "CheckBox9", "Divers niveaux de résultats cumulés", "Divers niveaux de résultats cumulés", 80, 9649, 9649},
    {2, "btTresGen", "CheckBox10", "Trésorerie Générale", "Trésorerie Générale", 60, 9650, 9650},
    {2, "btTresFF", "CheckBox11", "Frais financiers", "Frais financiers", 100, 9651, 9651},
    {2, "btTresBilans", "CheckBox12", "Evolution mensuelle des bilans", "Evolution mensuelle des bilans", 110, 9652, 9652},
};

// Falls back to the UTF-8 literal when the language library returns an empty text for the id.
QString Text(int id, const char* fallback) {
  const QString s = shared::LoadLanguageString(id);
  return s.isEmpty() ? QString::fromUtf8(fallback) : s;
}

} // namespace

TAfficherGraphiquesDlg::TAfficherGraphiquesDlg(QWidget* anchor, QWidget* parent)
    : app::TZelvaneForm(parent, 185), FAnchor(anchor) {
  setObjectName(QStringLiteral("TAfficherGraphiquesDlg"));
  // A panel without border dropped under the main window's graph button.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setWindowTitle(shared::LanguageText(8612, "Choix des graphiques"));
  auto* outer = new QHBoxLayout(this);
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Raised);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  auto* main = new QHBoxLayout(frame);
  FScroll = new QScrollArea(frame);
  FScroll->setFrameShape(QFrame::NoFrame);
  FScroll->setWidgetResizable(true);
  FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget(FScroll);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(2, 2, 2, 2);
  const char* radios[] = {"rbExploitation", "rbBilan", "rbTresorerie"};
  const char* checks[] = {"ckExploitation", "ckBilan", "ckTresorerie"};
  const char* groups[] = {"stExploitation", "stBilan", "stTresorerie"};
  for (int g = 0; g < 3; ++g) {
    FPanels[g] = new QFrame(content);
    // FPanel5 is the group 2 panel: ArrangeForModules hides it, and btTousClick and btOkClick skip
    // its items while it is hidden.
    if (g == 2) FPanel5 = FPanels[g], FPanel5->setObjectName(QStringLiteral("Panel5"));
    auto* panel = new QVBoxLayout(FPanels[g]);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    FRadios[g] = new QRadioButton(FPanels[g]);
    FRadios[g]->setObjectName(QString::fromLatin1(radios[g]));
    // The radios sit in separate frames, so ChooseGroup enforces exclusivity itself by checking
    // just one of them.
    FRadios[g]->setAutoExclusive(false);
    FGroupChecks[g] = new QCheckBox(FPanels[g]);
    FGroupChecks[g]->setObjectName(QString::fromLatin1(checks[g]));
    header->addWidget(FRadios[g]);
    header->addWidget(FGroupChecks[g]);
    header->addStretch(1);
    panel->addLayout(header);
    FGroups[g] = new QGroupBox(FPanels[g]);
    FGroups[g]->setObjectName(QString::fromLatin1(groups[g]));
    QFont bold = FGroups[g]->font();
    bold.setBold(true);
    FGroups[g]->setFont(bold);
    // "toggle" holds the group's last all-on (1) or all-off (0) state: GroupToggle flips it, and
    // Tous or Aucun set it.
    FGroups[g]->setProperty("toggle", 0);
    // The grid belongs to the group box and is fetched back through layout() when the items are
    // added.
    new QGridLayout(FGroups[g]);
    panel->addWidget(FGroups[g]);
    column->addWidget(FPanels[g]);
    connect(FRadios[g], &QRadioButton::clicked, this, [this, g] { ChooseGroup(g); });
    connect(FGroupChecks[g], &QCheckBox::clicked, this, [this, g] { GroupToggle(g); });
  }
  column->addStretch(1);
  for (const TItemDef& d : kItems) {
    auto* grid = static_cast<QGridLayout*>(FGroups[d.Group]->layout());
    const int row = grid->rowCount();
    auto* picture = new QToolButton(FGroups[d.Group]);
    picture->setObjectName(QString::fromLatin1(d.Picture));
    picture->setToolTip(shared::LanguageText(d.HintId, d.Hint));
    picture->setCheckable(true);
    picture->setFixedSize(48, 32);
    picture->setIcon(GraphKindIcon(GraphKindFromTag(d.Tag)));
    picture->setIconSize(QSize(40, 24));
    auto* box = new QCheckBox(shared::LanguageText(d.CaptionId, d.Caption), FGroups[d.Group]);
    box->setObjectName(QString::fromLatin1(d.Box));
    QFont normal = box->font();
    normal.setBold(false);
    box->setFont(normal);
    grid->addWidget(picture, row, 0);
    grid->addWidget(box, row, 1);
    // GraphBox and Picture find an item's widgets by a linear search of FItems on the tag.
    FItems.push_back({d.Tag, d.Group, picture, box});
    const int tag = d.Tag;
    // toggled also fires on programmatic setChecked, so Tous, Aucun and GroupToggle pass through
    // BoxChanged as well, unless FClicksActive is off.
    connect(box, &QCheckBox::toggled, this, [this, tag] { BoxChanged(tag); });
    connect(picture, &QToolButton::clicked, this, [this, tag] { PictureClick(tag); });
  }
  FScroll->setWidget(content);
  main->addWidget(FScroll, 1);
  auto* right = new QVBoxLayout;
  FcbAffTout = new QCheckBox(shared::LanguageText(9653, "&Afficher tout"), frame);
  FcbAffTout->setObjectName(QStringLiteral("cbAffTout"));
  // These captions are temporary: Traduire replaces them from the language library.
  FbtTous = new QPushButton(QStringLiteral("&Tous"), frame);
  FbtTous->setObjectName(QStringLiteral("btTous"));
  FBtAucun = new QPushButton(QStringLiteral("&Aucun"), frame);
  FBtAucun->setObjectName(QStringLiteral("BtAucun"));
  FbtOk = new QPushButton(QStringLiteral("&Ok"), frame);
  FbtOk->setObjectName(QStringLiteral("btOk"));
  FbtOk->setDefault(true);
  FbtOk->setEnabled(false);
  FbtFermer = new QPushButton(QStringLiteral("&Fermer"), frame);
  FbtFermer->setObjectName(QStringLiteral("btFermer"));
  // Never shown: it holds the chosen group number 1 to 3 as text, the value persisted as "Index".
  FEdit1 = new QLineEdit(QStringLiteral("1"), frame);
  FEdit1->setObjectName(QStringLiteral("Edit1"));
  FEdit1->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{FcbAffTout, FbtTous, FBtAucun, FbtOk, FbtFermer}) right->addWidget(w);
  right->addStretch(1);
  if (btAide()) right->addWidget(btAide());
  main->addLayout(right);
  connect(FcbAffTout, &QCheckBox::toggled, this, [this] { AffToutChange(); });
  connect(FbtTous, &QPushButton::clicked, this, [this] { btTousClick(); });
  connect(FBtAucun, &QPushButton::clicked, this, [this] { BtAucunClick(); });
  connect(FbtOk, &QPushButton::clicked, this, [this] { btOkClick(); });
  // Closing through Fermer still reaches done, which persists the choices.
  connect(FbtFermer, &QPushButton::clicked, this, &QDialog::reject);
  resize(460, 594);
  setMinimumHeight(190);
  Traduire();

  // The persisted choices.
  FcbAffTout->setChecked(shared::ReadIniBool(kSection, QStringLiteral("cbAffTout"), false));
  FEdit1->setText(shared::ReadIniString(kSection, QStringLiteral("Index"), QStringLiteral("1")));
  // Set only after the setChecked above. Its toggled signal has already run AffToutChange, and
  // with FLoaded still false that call restored FGroupTogglesActive to its earlier value instead
  // of forcing it on.
  FLoaded = true;
  const QString index = FEdit1->text().trimmed();
  // "1" selects group 0 and "2" selects group 1. Any other text, an empty or unexpected INI value
  // included, selects group 2.
  ChooseGroup(index == QLatin1String("1") ? 0 : index == QLatin1String("2") ? 1 : 2);
  FGroupTogglesActive = true;
}

TAfficherGraphiquesDlg::~TAfficherGraphiquesDlg() = default;

// The radio and the check of a group share one caption id. FitWidth runs last because the new
// captions change the header widths.
void TAfficherGraphiquesDlg::Traduire() {
  FbtFermer->setText(Text(3, "&Fermer"));
  if (btAide()) btAide()->setText(Text(2, "A&ide"));
  FbtTous->setText(Text(7, "T&ous"));
  FBtAucun->setText(Text(6, "A&ucun"));
  const int ids[] = {5707, 5708, 5709};
  const char* texts[] = {"Graphiques de l'&exploitation", "Graphiques du &bilan", "Graphiques de la &trésorerie"};
  for (int g = 0; g < 3; ++g) {
    FRadios[g]->setText(Text(ids[g], texts[g]));
    FGroupChecks[g]->setText(Text(ids[g], texts[g]));
    FRadios[g]->setToolTip(Text(6046, "Cliquez pour afficher les éléments"));
    FGroupChecks[g]->setToolTip(Text(6046, "Cliquez pour afficher les éléments"));
  }
  FitWidth();
}

void TAfficherGraphiquesDlg::FitWidth() {
  QWidget* content = FScroll->widget();
  if (!content) return;
  // The scroll box never scrolls across: it is as wide as its widest row, the group headers included
  // (their captions were just set, so their rows are measured afresh).
  int need = content->sizeHint().width();
  // A header's size hint leaves out the content layout's margins, so they are added back for a
  // fair comparison with the content width.
  const QMargins margins = content->layout()->contentsMargins();
  for (QFrame* panel : FPanels)
    if (QLayout* header = panel->layout()->itemAt(0)->layout()) {
      header->invalidate();
      need = std::max(need, header->sizeHint().width() + margins.left() + margins.right());
    }
  // The vertical scroll bar's width is reserved because the bar can appear, and it would otherwise
  // cover the right edge of the rows.
  FScroll->setMinimumWidth(need + FScroll->verticalScrollBar()->sizeHint().width());
  // Only ever widens the dialog, and only up to its minimum size hint; it never shrinks it.
  if (width() < minimumSizeHint().width()) resize(minimumSizeHint().width(), height());
}

// Runs on every close (Ok, Fermer, and a picture's direct open), so both choices are saved each
// time before the normal close.
void TAfficherGraphiquesDlg::done(int result) {
  shared::WriteIniBool(kSection, QStringLiteral("cbAffTout"), FcbAffTout->isChecked());
  shared::WriteIniString(kSection, QStringLiteral("Index"), FEdit1->text());
  app::TZelvaneForm::done(result);
}

QCheckBox* TAfficherGraphiquesDlg::GraphBox(int tag) const {
  for (const TGraphItem& i : FItems)
    if (i.Tag == tag) return i.Box;
  return nullptr;
}

QToolButton* TAfficherGraphiquesDlg::Picture(int tag) const {
  for (const TGraphItem& i : FItems)
    if (i.Tag == tag) return i.Picture;
  return nullptr;
}

// Each show resets the batch count, places the panel under the anchor, and turns clicks and direct
// mode back on after btOkClick turned the latter off. It also re-reads the display mode and the
// modules.
void TAfficherGraphiquesDlg::showEvent(QShowEvent* event) {
  GraphShared().BatchCount = 0;
  DropUnderButton();
  FClicksActive = true;
  FDirectMode = true;
  ArrangeForModules();
  app::TZelvaneForm::showEvent(event);
}

void TAfficherGraphiquesDlg::DropUnderButton() {
  if (!FAnchor) return;
  // Under the button, its left edge kept on the screen.
  QScreen* screen = FAnchor->screen() ? FAnchor->screen() : QGuiApplication::primaryScreen();
  // Without any screen, a fixed 1366 × 768 area is assumed.
  const QRect full = screen ? screen->geometry() : QRect(0, 0, 1366, 768);
  const QPoint below = FAnchor->mapToGlobal(QPoint(0, FAnchor->height()));
  // Example: screen right edge 1365, width 460, button at x 1200 gives x = min(1200, 906) = 906,
  // so the whole panel stays on screen.
  move(std::min(below.x(), full.right() + 1 - width()), below.y());
}

void TAfficherGraphiquesDlg::ArrangeForModules() {
  // Display mode 2 hides the items with tags 0 and 10 and the treasury panel, whatever modules are
  // present.
  const bool forecastMasked = app::Zelvane().DisplayMode == 2;
  for (const TGraphItem& i : FItems)
    if (i.Tag == 0 || i.Tag == 10) {
      i.Picture->setVisible(!forecastMasked && shared::Modules().ForecastModule);
      i.Box->setVisible(!forecastMasked && shared::Modules().ForecastModule);
    }
  FPanel5->setVisible(!forecastMasked && shared::Modules().TreasuryModule);
  FitHeight();
}

void TAfficherGraphiquesDlg::FitHeight() {
  QWidget* content = FScroll->widget();
  if (!content) return;
  content->adjustSize();
  // The dialog is as high as its groups, within the screen below its top.
  QScreen* screen = QGuiApplication::primaryScreen();
  const int bottom = screen ? screen->availableGeometry().bottom() : 768;
  // Once shown, the chrome is everything around the scroll viewport, measured as the dialog height
  // minus the viewport height. Before the first show, a 40 px estimate stands in for it.
  const int chrome = isVisible() ? height() - FScroll->viewport()->height() : 40;
  const int wanted = std::max(minimumHeight(), content->sizeHint().height() + chrome);
  // Example: available bottom 1040, top y 600, content plus chrome 620 gives min(620, max(190,
  // 440)) = 440, and the scroll area handles the rest.
  resize(width(), std::min(wanted, std::max(minimumHeight(), bottom - y())));
}

// With "Afficher tout", every group and its check are shown; otherwise only the chosen group is.
// The group number is then stored and the height refitted.
void TAfficherGraphiquesDlg::ChooseGroup(int group) {
  for (int g = 0; g < 3; ++g) FRadios[g]->setChecked(g == group);
  const bool all = FcbAffTout->isChecked();
  for (int g = 0; g < 3; ++g) {
    FGroups[g]->setVisible(all);
    FGroupChecks[g]->setVisible(all);
  }
  FGroups[group]->show();
  FGroupChecks[group]->show();
  FEdit1->setText(QString::number(group + 1));
  FitHeight();
}

// Group toggles are off meanwhile, so the box changes made here are not treated as group clicks.
// Unchecking "Afficher tout" also clears every box.
void TAfficherGraphiquesDlg::AffToutChange() {
  const bool before = FGroupTogglesActive;
  FGroupTogglesActive = false;
  if (!FcbAffTout->isChecked()) BtAucunClick();
  int chosen = 0;
  for (int g = 0; g < 3; ++g)
    if (FRadios[g]->isChecked()) chosen = g;
  for (int g = 0; g < 3; ++g) ChooseGroup(g);
  // The loop left the last radio checked, so the group chosen before it is selected again.
  ChooseGroup(chosen);
  FGroupTogglesActive = FLoaded ? true : before;
}

// Ignored while toggles are off or while the group is not visible. Boxes hidden for missing
// modules keep their state.
void TAfficherGraphiquesDlg::GroupToggle(int group) {
  if (!FGroupTogglesActive || !FGroups[group]->isVisible()) return;
  const int state = 1 - FGroups[group]->property("toggle").toInt();
  FGroups[group]->setProperty("toggle", state);
  for (const TGraphItem& i : FItems)
    if (i.Group == group && !i.Box->isHidden()) i.Box->setChecked(state == 1);
  FRadios[group]->setChecked(true);
  ChooseGroup(group);
}

void TAfficherGraphiquesDlg::btTousClick() {
  for (const TGraphItem& i : FItems)
    if (!i.Box->isHidden() && (i.Group != 2 || !FPanel5->isHidden()) && !FGroups[i.Group]->isHidden()) i.Box->setChecked(true);
  UpdateOk();
  for (int g = 0; g < 3; ++g) {
    if (!FGroupChecks[g]->isHidden()) FGroupChecks[g]->setChecked(true);
    FGroups[g]->setProperty("toggle", 1);
  }
}

void TAfficherGraphiquesDlg::BtAucunClick() {
  // Unlike Tous, this clears shown boxes in hidden groups too.
  for (const TGraphItem& i : FItems)
    if (!i.Box->isHidden()) i.Box->setChecked(false);
  UpdateOk();
  for (int g = 0; g < 3; ++g) {
    FGroupChecks[g]->setChecked(false);
    FGroups[g]->setProperty("toggle", 0);
  }
}

void TAfficherGraphiquesDlg::UpdateOk() {
  bool any = false;
  // Hidden boxes count too, so a checked box in a collapsed group keeps Ok enabled.
  for (const TGraphItem& i : FItems) any |= i.Box->isChecked();
  FbtOk->setEnabled(any);
}

void TAfficherGraphiquesDlg::BoxChanged(int tag) {
  if (!FClicksActive) return;
  UpdateOk();
  QCheckBox* box = GraphBox(tag);
  QToolButton* picture = Picture(tag);
  if (box && picture) {
    // Blocked so that mirroring the box's state emits nothing from the picture.
    const QSignalBlocker block(picture);
    picture->setChecked(box->isChecked());
  }
}

void TAfficherGraphiquesDlg::PictureClick(int tag) {
  QToolButton* picture = Picture(tag);
  QCheckBox* box = GraphBox(tag);
  if (!picture || !box) return;
  // The click toggled the button: it was down (its graph checked) when it is up now.
  if (!picture->isChecked() && box->isChecked()) {
    FClicksActive = false;
    box->setChecked(false);
    FClicksActive = true;
    UpdateOk();
    return;
  }
  {
    const QSignalBlocker block(picture);
    // The picture is reset to up before the graph opens, so a later show does not find it held
    // down.
    picture->setChecked(false);
  }
  OpenOneGraph(tag, true);
}

// Reuses the most recently listed docked window of the same kind, found by searching the list
// backwards. Otherwise it creates one and adds its title to the recent-graphs menu. Only the
// picture path shows the window and closes the panel; the Ok batch leaves the showing to
// btOkClick.
TGraphForm* TAfficherGraphiquesDlg::OpenOneGraph(int tag, bool picture) {
  UpdateOk();
  hide();
  QWidget* main = app::MainWindow() ? app::MainWindow()->Widget() : nullptr;
  // A wait cursor only in direct mode, because btOkClick holds its own for the whole batch.
  std::unique_ptr<ui::TWaitCursor> wait(FDirectMode ? new ui::TWaitCursor : nullptr);
  app::LockWindowUpdateNested(main);
  struct TRelease {
    // Releases the window-update lock on every exit from this function, an exception included.
    ~TRelease() { app::LockWindowUpdateNested(nullptr); }
  } release;
  const int kind = GraphKindFromTag(tag);
  TGraphForm* graph = nullptr;
  const auto list = GraphForms();
  for (auto it = list.rbegin(); it != list.rend() && !graph; ++it)
    if (*it && (*it)->Place() == TGraphPlace::Docked && (*it)->Kind() == kind) graph = *it;
  if (!graph) {
    graph = CreateDockedGraph(kind);
    settings::forms::AddGraphToMRU(graph->windowTitle());
  }
  if (picture) graph->show();
  CurrentGraph() = graph;
  if (picture) {
    if (QTabWidget* pages = GraphPageControl()) {
      pages->show();
      if (graph->TabSheet()) pages->setCurrentWidget(graph->TabSheet());
    }
    SetGraphWorkspaceActive(true);
    done(QDialog::Rejected);
  }
  return graph;
}

void TAfficherGraphiquesDlg::btOkClick() {
  // Direct mode off makes each OpenOneGraph skip both its own wait cursor and the showing of its
  // window.
  FDirectMode = false;
  setResult(QDialog::Accepted);
  hide();
  ui::TWaitCursor wait;
  QWidget* main = app::MainWindow() ? app::MainWindow()->Widget() : nullptr;
  app::LockWindowUpdateNested(main);
  std::vector<int> tags;
  for (const TGraphItem& i : FItems)
    if (i.Box->isChecked() && (i.Group != 2 || !FPanel5->isHidden())) tags.push_back(i.Tag);
  TGraphShared& shared = GraphShared();
  // Added to any count still pending. With three tags, the count is 3 and the progress dialog
  // starts with 3 steps.
  shared.BatchCount += int(tags.size());
  app::TInfoDlg* progress = app::InfoDlg();
  if (shared.BatchCount > 2 && progress) progress->Start(Text(6067, "Préparation des graphiques..."), shared.BatchCount);
  try {
    for (int tag : tags) OpenOneGraph(tag, false);
  } catch (const std::exception& e) {
    ui::ShowMessage(QString::fromUtf8(e.what()));
  }
  // Reset so that the next show or batch starts from zero.
  shared.BatchCount = 0;
  if (QTabWidget* pages = GraphPageControl(); pages && pages->count() > 0) {
    pages->show();
    pages->setCurrentIndex(0);
    PageControl2Change();
  }
  app::LockWindowUpdateNested(nullptr);
  if (progress && progress->isVisible()) progress->Finished();
  done(QDialog::Accepted);
}

} // namespace zelvane::graphs::forms
