/*
 * Builds and runs the graph window: a tool bar of flowing buttons, the chart with its overlay
 * panels, two pop-up menus and a window menu, all thin over a TGraphModel that does the loading.
 * The constructor's order matters: BuildControls makes the chart, the model is then built over it,
 * BuildMenus wires commands that call the model, and only then is the first graph loaded. Each
 * load goes through LoadGraph, which hands the work to the model and then AfterLoad, which copies
 * the model's tool-bar state, series list and button checks back into the widgets. Texts that
 * follow the interface language are kept as object properties so that Traduire can show them
 * again. A hidden window marks itself stale instead of reloading, so a recalculation only costs
 * work for the graphs in sight.
 */
#include "main/output/graphs/forms/GraphForm.h"

#include "main/output/graphs/GraphKinds.h"
#include "main/output/graphs/GraphLabels.h"
#include "main/output/graphs/forms/GraphTools.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/OwnControls.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/workbook/DossierSettings.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/HintWindows.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/chart/Chart.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlowLayout.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace zelvane::graphs::forms {

using app::DebugTrace;

namespace {

// A text of the language library, kept on the object that shows it so that it follows a change of
// the interface language (Traduire); an Id of 0 is a text of no language.
struct TText {
  // 0 marks a fixed text: Shown returns the French text as is, and Keep stores nothing, so
  // Traduire leaves such captions ("3D", "x", "<<", "%") untouched.
  int Id = 0;
  const char* French = "";
};
// With an Id, the library gives the text in the current language and gets the French text as its
// fallback argument.
QString Shown(const TText& t) { return t.Id > 0 ? shared::LanguageText(t.Id, t.French) : QString::fromUtf8(t.French); }
// Stores the Id and French text as a two-item list under `role`, which is exactly the shape Kept
// expects to read back.
void Keep(QObject* o, const char* role, const TText& t) {
  if (t.Id > 0) o->setProperty(role, QVariantList{t.Id, QString::fromUtf8(t.French)});
}
// Any other shape, including no property at all, gives an empty string, so ShowKeptTexts skips
// objects that were never kept.
QString Kept(const QObject* o, const char* role) {
  const QVariantList v = o->property(role).toList();
  return v.size() == 2 ? shared::LanguageText(v[0].toInt(), v[1].toString()) : QString();
}
// The kept texts of `owner` and its children shown again in the library's language.
void ShowKeptTexts(QObject& owner) {
  // findChildren searches the whole tree of children but not `owner` itself, so the form's own
  // title is not touched here; ApplyToolbar sets it.
  for (QObject* o : owner.findChildren<QObject*>()) {
    if (const QString t = Kept(o, "zvText"); !t.isEmpty()) {
      // Buttons are tried before labels, actions and menus; a QMenu is none of the earlier kinds,
      // so it reaches its own branch and gets a title.
      if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(t);
      else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(t);
      else if (auto* a = qobject_cast<QAction*>(o)) a->setText(t);
      else if (auto* m = qobject_cast<QMenu*>(o)) m->setTitle(t);
    }
    // Hints are checked on their own, so one object can carry both a caption and a tool tip; only
    // widgets take the tool tip.
    if (const QString t = Kept(o, "zvHint"); !t.isEmpty())
      if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(t);
  }
}
// Label, AddAction and AddMenu each create the object with its shown text and keep the text on it
// for later retranslation.
QLabel* Label(QWidget* parent, const TText& text) {
  auto* l = new QLabel(Shown(text), parent);
  Keep(l, "zvText", text);
  return l;
}
QAction* AddAction(QWidget* menu, const TText& text) {
  auto* a = new QAction(Shown(text), menu);
  Keep(a, "zvText", text);
  menu->addAction(a);
  return a;
}
QMenu* AddMenu(QMenuBar* bar, const TText& title) {
  QMenu* m = bar->addMenu(Shown(title));
  Keep(m, "zvText", title);
  return m;
}
// A QListWidgetItem is not a QObject and cannot hold a kept property, so both the constructor and
// Traduire set this item's text through this function.
QString SeasonalityText() { return shared::LanguageText(8599, "Saisonnalité du chiffre d'affaires"); }

// A text button of the tool bar as wide as its caption and a small margin: the bar keeps one row
// in a docked graph's width in every language.
class TBarButton : public QToolButton {
public:
  using QToolButton::QToolButton;
  // Only text-only buttons shrink: their width becomes the smaller of Qt's own hint and the text
  // width plus 8, so a 40-pixel caption asks for at most 48 pixels.
  QSize sizeHint() const override {
    QSize size = QToolButton::sizeHint();
    if (icon().isNull() && !text().isEmpty()) size.setWidth(std::min(size.width(), fontMetrics().horizontalAdvance(text()) + 8));
    return size;
  }
  // Equal to sizeHint so that the flow layout never squeezes a button below its caption.
  QSize minimumSizeHint() const override { return sizeHint(); }
};

// An empty `hint` ({}, Id 0 and "") gives an empty tool tip and keeps no hint, so Traduire leaves
// such a button without a tool tip.
QToolButton* Button(QWidget* parent, const char* name, const TText& text, const TText& hint = {}, bool checkable = false) {
  auto* b = new TBarButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(Shown(text));
  b->setToolTip(Shown(hint));
  Keep(b, "zvText", text);
  Keep(b, "zvHint", hint);
  b->setCheckable(checkable);
  b->setAutoRaise(true);
  return b;
}

} // namespace

// ------------------------------------------------------------------------------------------------

TGraphTabSheet::TGraphTabSheet(TGraphForm* graph, QWidget* parent) : QWidget(parent), FGraph(graph) {
  setObjectName(QStringLiteral("TGraphTabSheet"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (graph) {
    // Qt::Widget embeds the graph in the page instead of leaving it a separate window.
    graph->setParent(this, Qt::Widget);
    layout->addWidget(graph);
  }
}

TGraphTabSheet::~TGraphTabSheet() {
  QTabWidget* pages = GraphPageControl();
  // Only when the program is not shutting down and this sheet is still in the tab strip as its
  // only page; a page that is already gone or a strip with other pages stays as it is.
  if (pages && !QCoreApplication::closingDown() && pages->count() <= 1 && pages->indexOf(this) >= 0) {
    pages->hide();
    // The last graph gone, the pages take back the whole window.
    SetGraphWorkspaceActive(false);
  }
}

// The pointer is guarded, so it reads null once the graph window has been deleted.
TGraphForm* TGraphTabSheet::Tag() const { return FGraph; }

// ------------------------------------------------------------------------------------------------

TGraphForm::TGraphForm(int kind, TGraphPlace place, QWidget* parent) : app::TZelvaneForm(parent), FPlace(place) {
  setWindowFlags(Qt::Widget);
  setObjectName(QStringLiteral("TGraphForm"));
  // Docked and unseen windows are deleted by close(); a mosaic pane survives close() and is
  // normally closed through the ClosePaneGraph hook (see tbClose).
  setAttribute(Qt::WA_DeleteOnClose, place != TGraphPlace::Mosaic);
  if (btAide()) btAide()->hide();
  setFocusPolicy(Qt::StrongFocus);
  BuildControls();
  // Must follow BuildControls, which creates FChart, since the model is built over that chart; the
  // flag tells the model whether this window is a mosaic pane.
  FModel = std::make_unique<TGraphModel>(*FChart, place == TGraphPlace::Mosaic);
  FModel->OnDataUpdated = [this] { RebindZoomDialog(this); };
  BuildMenus();
  // Registered before the first load; the destructor removes it again.
  GraphForms().push_back(this);

  // The load runs ApplyButtons through AfterLoad; the checks set just below override it and are
  // applied again by the second ApplyButtons call.
  LoadGraph(kind, true);
  // Legend hidden, title and note shown.
  FsbLegend->setChecked(false);
  FsbTitre->setChecked(true);
  FsbNote->setChecked(true);
  ApplyButtons();
  FDisplaySize = 0;
  // Only with the treasury module and a treasury book of at least three sheets; the values come
  // from the same cells that the seasonality list and the ramp-up spin box write back to. A stored
  // 0.4 rounds to 0 (no seasonality) and 0.6 to 1.
  if (shared::Modules().TreasuryModule)
    if (const shared::TBookRef treasury = shared::GetBookByIndex(shared::biTreasury); treasury && treasury->NumSheets() >= 3) {
      GraphShared().Seasonality = std::lround(treasury->Number(3, 19, 3)) != 0;
      GraphShared().RampUpDelay = int(std::lround(treasury->Number(3, 12, 3)));
    }
  // Both ends of the gradient button take the backdrop colour, so it first shows a plain colour.
  FgbColor->SetBeginColor(FChart->Backdrop().BrushColor);
  FgbColor->SetEndColor(FChart->Backdrop().BrushColor);
  FlbSaiso->item(0)->setCheckState(GraphShared().Seasonality ? Qt::Checked : Qt::Unchecked);
  {
    // Blocked so that showing the stored delay does not start Timer1 and write the value straight
    // back with a recalculation.
    const QSignalBlocker block(FupDmcc);
    FupDmcc->setValue(GraphShared().RampUpDelay);
  }
  // Batch progress of the choice dialog.
  TGraphShared& shared = GraphShared();
  // BatchCount counts the graphs of the choice dialog's batch still to open: each new window takes
  // one off and steps the progress of the info dialog while it is shown.
  if (shared.BatchCount >= 1) {
    --shared.BatchCount;
    if (app::InfoDlg() && app::InfoDlg()->isVisible()) app::InfoDlg()->Step();
  }
  // Idle is called every 250 ms for the window's whole life.
  FIdle = new QTimer(this);
  FIdle->setInterval(250);
  connect(FIdle, &QTimer::timeout, this, [this] { Idle(); });
  FIdle->start();
}

TGraphForm::~TGraphForm() {
  FResizeAttached = false;
  // The shared current-graph pointer must not keep pointing at a deleted window.
  if (CurrentGraph() == this) CurrentGraph() = nullptr;
  auto& list = GraphForms();
  // The same pass also removes null entries left by windows already destroyed.
  list.erase(std::remove_if(list.begin(), list.end(), [this](const QPointer<TGraphForm>& p) { return !p || p == this; }), list.end());
  // The model is released first, while the chart it was built over still exists.
  FModel.reset();
  // Only a page that still sits in the tab strip is deleted, and only later, through the event
  // loop.
  if (FTabSheet && FTabSheet->parent()) FTabSheet->deleteLater();
}

void TGraphForm::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FMainMenu = new QMenuBar(this);
  FMainMenu->setObjectName(QStringLiteral("MainMenu1"));
  FMainMenu->setNativeMenuBar(false);
  FMainMenu->hide(); // shown at the maker's site, where it carries the template commands
  layout->addWidget(FMainMenu);

  auto* toolbar = new app::TMyPanel(this);
  toolbar->setObjectName(QStringLiteral("pnToolbar"));
  FToolbar = toolbar;
  // The tools flow onto further rows when the window is narrower than they are (a mosaic pane, the
  // working-capital detail); the close button stays at the right end.
  auto* row = new QHBoxLayout(toolbar);
  // The tools widget stretches (factor 1) and wraps inside its flow layout, so the close button
  // added at the end keeps the right-hand edge.
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(2);
  auto* tools = new QWidget(toolbar);
  tools->setObjectName(QStringLiteral("pnTools"));
  auto* bar = new ui::TFlowLayout(tools, 2);
  bar->setContentsMargins(0, 0, 0, 0);
  row->addWidget(tools, 1);
  FTools = tools;
  FToolsLayout = bar;
  toolbar->setMinimumHeight(8); // folded, a strip the mouse can still enter (beside the close button)
  // Enter and leave of the tool bar reach eventFilter, which drives the folding through Timer3.
  toolbar->installEventFilter(this);
  FLabel1 = Label(toolbar, {8577, "Options :"});
  bar->addWidget(FLabel1);
  Fbt3D = Button(toolbar, "bt3D", {0, "3D"}, {}, true);
  Fbt3D->hide(); // the chart draws three-dimensional types flat
  bar->addWidget(Fbt3D);
  FsbLegend = Button(toolbar, "sbLegend", {8578, "Légende"}, {}, true);
  FsbTitre = Button(toolbar, "sbTitre", {8579, "Titre"}, {}, true);
  FsbNote = Button(toolbar, "sbNote", {8580, "Note"}, {}, true);
  FToolButton4 = Button(toolbar, "ToolButton4", {8581, "Tout"}, {8582, "Titre, légende et note"});
  FsbNone = Button(toolbar, "sbNone", {8583, "Aucun"}, {8584, "Ni titre, ni légende, ni note"});
  FsbZoomOut = Button(toolbar, "sbZoomOut", {8585, "Agrandir"}, {8586, "Affichage agrandi (F11)"});
  FToolButton8 = Button(toolbar, "ToolButton8", {8587, "Zoom"}, {8588, "Zoomer l'échelle"});
  // The order of addWidget calls is the order of the tools in the flow.
  for (QToolButton* b : {FsbLegend, FsbTitre, FsbNote, FToolButton4, FsbNone, FsbZoomOut, FToolButton8}) bar->addWidget(b);
  FgbColor = new app::TGradButton(toolbar);
  FgbColor->setObjectName(QStringLiteral("gbColor"));
  FgbColor->setFixedSize(24, 20);
  FgbColor->SetBeginColor(Qt::white);
  FgbColor->SetEndColor(Qt::white);
  bar->addWidget(FgbColor);
  FlbEchelle = Label(toolbar, {8589, "Echelle :"});
  bar->addWidget(FlbEchelle);
  FcbEchelle = new QComboBox(toolbar);
  FcbEchelle->setObjectName(QStringLiteral("cbEchelle"));
  // Item 0 is rewritten for each graph from the model (ApplyToolbar); the other items are the
  // fixed scale choices.
  FcbEchelle->addItems(ScaleItems());
  bar->addWidget(FcbEchelle);
  // The flow lays each tool at the top of its row: the labels take the row's height to read level
  // with the buttons' words.
  for (QLabel* l : {FLabel1, FlbEchelle}) l->setMinimumHeight(FcbEchelle->sizeHint().height());
  FbtPrint = Button(toolbar, "btPrint", {8590, "Imprimer"});
  FsbCheck = Button(toolbar, "sbCheck", {8591, "Séries"}, {8592, "Séries affichées"});
  bar->addWidget(FbtPrint);
  bar->addWidget(FsbCheck);
  FpnDMCC = new QFrame(toolbar);
  FpnDMCC->setObjectName(QStringLiteral("pnDMCC"));
  auto* dmcc = new QHBoxLayout(FpnDMCC);
  dmcc->setContentsMargins(0, 0, 0, 0);
  // Not kept: ApplyTexts sets this label's text and tool tip from the language library on each
  // tool-bar update.
  FlbDMCC = new QLabel(QStringLiteral("D.M.C.C :"), FpnDMCC);
  FupDmcc = new QSpinBox(FpnDMCC);
  FupDmcc->setObjectName(QStringLiteral("upDmcc"));
  FupDmcc->setMinimum(0);
  // The delay spans 0 to 36 months.
  FupDmcc->setMaximum(36);
  FlbMois = Label(FpnDMCC, {8593, "mois"});
  FsbSaiso = Button(FpnDMCC, "sbSaiso", {8594, "Saisonnalité"}, {}, true);
  dmcc->addWidget(FlbDMCC);
  dmcc->addWidget(FupDmcc);
  dmcc->addWidget(FlbMois);
  dmcc->addWidget(FsbSaiso);
  // Hidden until a graph's tool-bar state asks for the ramp-up panel (ApplyToolbar).
  FpnDMCC->hide();
  bar->addWidget(FpnDMCC);
  // Its caption swaps between "Masses" and "Détail" in ApplyToolbar according to the model's
  // MassesImage.
  FbtMasses = Button(toolbar, "btMasses", {8638, "Masses"}, {8595, "Bilans détaillés / en grandes masses"});
  FbtMasses->hide();
  bar->addWidget(FbtMasses);
  FcbTraits = new QComboBox(toolbar);
  FcbTraits->setObjectName(QStringLiteral("cbTraits"));
  // The five thicknesses are indexes 0 to 4, matched against the model's TraitsIndex.
  FcbTraits->addItems({"1", "2", "3", "4", "5"});
  FcbTraits->hide();
  bar->addWidget(FcbTraits);
  FpnSdr = new QFrame(toolbar);
  FpnSdr->setObjectName(QStringLiteral("pnSdr"));
  auto* sdr = new QHBoxLayout(FpnSdr);
  sdr->setContentsMargins(0, 0, 0, 0);
  FcbSDR = new QComboBox(FpnSdr);
  FcbSDR->setObjectName(QStringLiteral("cbSDR"));
  sdr->addWidget(FcbSDR);
  FpnSdr->hide();
  bar->addWidget(FpnSdr);
  FToolButton6 = Button(toolbar, "ToolButton6", {8596, "Bulles"}, {8597, "Affiche les valeurs sous la souris"}, true);
  // Checked to agree with SetShowHint(true) at the end of BuildControls; the toggled handler keeps
  // the chart in step afterwards.
  FToolButton6->setChecked(true);
  bar->addWidget(FToolButton6);
  FtbClose = Button(toolbar, "tbClose", {0, "x"}, {8598, "Fermer le graphique"});
  FtbClose->hide();
  // Placed in the row, outside the flow, aligned top-right so it stays on the first row when the
  // tools wrap.
  row->addWidget(FtbClose, 0, Qt::AlignTop | Qt::AlignRight);
  layout->addWidget(toolbar);

  FpnChart = new QWidget(this);
  FpnChart->setObjectName(QStringLiteral("pnChart"));
  auto* chartLayout = new QVBoxLayout(FpnChart);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  FChart = new chart::TChart(FpnChart);
  FChart->setObjectName(QStringLiteral("Chart"));
  FChart->SetPaperNote(graphs::PaperText); // its pictures and pages leave the screen's hints out
  FChart->setMouseTracking(true);
  FChart->installEventFilter(this);
  FChart->setFocusPolicy(Qt::StrongFocus);
  chartLayout->addWidget(FChart);
  layout->addWidget(FpnChart, 1);

  // A one-item checkable list laid over the chart panel, shown under the seasonality button while
  // that button is down.
  FlbSaiso = new QListWidget(FpnChart);
  FlbSaiso->setObjectName(QStringLiteral("lbSaiso"));
  auto* item = new QListWidgetItem(SeasonalityText(), FlbSaiso);
  item->setCheckState(Qt::Unchecked);
  FlbSaiso->setFixedSize(230, 24);
  FlbSaiso->hide();
  FpnZoom = new QFrame(FpnChart);
  FpnZoom->setObjectName(QStringLiteral("pnZoom"));
  auto* zoom = new QHBoxLayout(FpnZoom);
  zoom->setContentsMargins(0, 0, 0, 0);
  FsbZoomIn = Button(FpnZoom, "sbZoomIn", {0, "<<"}, {8362, "Revient à l'affichage normal de la fenêtre (F11)"});
  zoom->addWidget(FsbZoomIn);
  FpnZoom->hide();
  FPanel1 = new QFrame(FpnChart);
  FPanel1->setObjectName(QStringLiteral("Panel1"));
  auto* percent = new QHBoxLayout(FPanel1);
  percent->setContentsMargins(0, 0, 0, 0);
  // Placed at the top-right corner of the chart panel by ApplyToolbar.
  FSpeedButton2 = Button(FPanel1, "SpeedButton2", {0, "%"}, {8363, "Graphique en pourcentages"}, true);
  percent->addWidget(FSpeedButton2);
  FPanel1->hide();
  FSeriesPanel = new app::TMyJvSizeablePanel(FpnChart);
  FSeriesPanel->setObjectName(QStringLiteral("MyJvSizeablePanel1"));
  // Above the panel's own stretch and size grip.
  auto* seriesLayout = qobject_cast<QBoxLayout*>(FSeriesPanel->layout());
  FSpeedButton1 = Button(FSeriesPanel, "SpeedButton1", {0, "x"});
  // Set by geometry, not in the panel's layout, so it sits at the panel's top-left corner.
  FSpeedButton1->setGeometry(0, 0, 18, 18);
  FlbCheck = new QListWidget(FSeriesPanel);
  FlbCheck->setObjectName(QStringLiteral("lbCheck"));
  FlbCheck->setMouseTracking(true);
  FlbCheck->installEventFilter(this);
  // If the panel's layout is not a box layout, the series list is not inserted.
  if (seriesLayout) seriesLayout->insertWidget(0, FlbCheck, 1);
  FSeriesPanel->hide();

  // Single-shot debounce: each spin-box change restarts it, so typing 1 then 2 within 500 ms
  // writes 12 and recalculates only once.
  FTimer1 = new QTimer(this);
  FTimer1->setObjectName(QStringLiteral("Timer1"));
  FTimer1->setInterval(500);
  FTimer1->setSingleShot(true);
  FTimer3 = new QTimer(this);
  FTimer3->setObjectName(QStringLiteral("Timer3"));
  FTimer3->setInterval(500);
  FTimer3->setSingleShot(true);
  connect(FTimer3, &QTimer::timeout, this, [this] { Timer3Timer(); });

  // Handlers.
  connect(FsbLegend, &QToolButton::clicked, this, [this] { ApplyButtons(); });
  connect(FsbTitre, &QToolButton::clicked, this, [this] { sbTitreClick(); });
  connect(FsbNote, &QToolButton::clicked, this, [this] { ApplyButtons(); });
  connect(FToolButton4, &QToolButton::clicked, this, [this] { sbAllClick(); });
  connect(FsbNone, &QToolButton::clicked, this, [this] { sbNoneClick(); });
  connect(FsbZoomOut, &QToolButton::clicked, this, [this] { DisplayCycle(); });
  connect(FsbZoomIn, &QToolButton::clicked, this, [this] { DisplayCycle(); });
  connect(FToolButton8, &QToolButton::clicked, this, [this] { OpenZoomDialog(); });
  connect(FgbColor, &QAbstractButton::clicked, this, [this] {
    UpdateColorMenuChecks(*this);
    FPopupMenu2->popup(FgbColor->mapToGlobal(QPoint(0, FgbColor->height())));
  });
  // activated fires only on a user's choice, not on setCurrentIndex, so the window's own index
  // updates never start a change.
  connect(FcbEchelle, &QComboBox::activated, this, [this](int i) { cbEchelleChange(i); });
  connect(FcbTraits, &QComboBox::activated, this, [this](int i) { cbTraitsChange(i); });
  connect(FbtPrint, &QToolButton::clicked, this, [this] {
    if (GraphHooks().PrintGraphs) GraphHooks().PrintGraphs(*this);
  });
  connect(FsbCheck, &QToolButton::clicked, this, [this] { sbCheckClick(); });
  connect(FSpeedButton1, &QToolButton::clicked, FSeriesPanel, &QWidget::hide);
  connect(FbtMasses, &QToolButton::clicked, this, [this] {
    // Kinds 4 and 5 swap (4 gives 5, 5 gives 4); any other kind gives 4.
    LoadGraph(Kind() == 4 ? 5 : 4);
    ResizeHandling();
  });
  connect(FToolButton6, &QToolButton::toggled, this, [this](bool on) { FChart->SetShowHint(on); });
  connect(FtbClose, &QToolButton::clicked, this, [this] {
    // Without the hook, or for a docked or unseen window, close() is used, which deletes the
    // window since WA_DeleteOnClose is set for those places.
    if (FPlace == TGraphPlace::Mosaic && GraphHooks().ClosePaneGraph) GraphHooks().ClosePaneGraph(*this);
    else close();
  });
  connect(FupDmcc, &QSpinBox::valueChanged, this, [this] { FTimer1->start(); });
  connect(FTimer1, &QTimer::timeout, this, [this] {
    FTimer1->stop();
    GraphShared().RampUpDelay = FupDmcc->value();
    // The shared value and the recalculation do not depend on the book: only the write-back is
    // skipped when the book is missing or has fewer than three sheets.
    if (const shared::TBookRef treasury = shared::GetBookByIndex(shared::biTreasury); treasury && treasury->NumSheets() >= 3)
      treasury->SetNumber(3, 12, 3, GraphShared().RampUpDelay);
    if (app::MainWindow()) app::MainWindow()->Recalculate();
  });
  connect(FsbSaiso, &QToolButton::toggled, this, [this](bool down) {
    // sbSaiso lives in the ramp-up frame, so its x is mapped from that frame into the chart panel,
    // where the list is a child; the list sits at the panel's top.
    FlbSaiso->move(FpnDMCC->mapTo(FpnChart, QPoint(FsbSaiso->x(), 0)).x(), 0);
    FlbSaiso->setVisible(down);
    // Raised above the chart so it is not drawn under it.
    FlbSaiso->raise();
  });
  connect(FlbSaiso, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
    GraphShared().Seasonality = it->checkState() == Qt::Checked;
    if (const shared::TBookRef treasury = shared::GetBookByIndex(shared::biTreasury); treasury && treasury->NumSheets() >= 3)
      treasury->SetNumber(3, 19, 3, GraphShared().Seasonality ? 1 : 0);
    if (app::MainWindow()) app::MainWindow()->Recalculate();
  });
  connect(FSpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(FcbSDR, &QComboBox::activated, this, [this] { cbSdrChange(); });
  connect(FlbCheck, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) { lbCheckClickCheck(FlbCheck->row(it)); });

  // After each paint the point geometry and chart size are kept, so PointAt can hit-test against
  // what was last drawn.
  FChart->SetOnPaintAfter([this](QPainter& p, const chart::TChartGeometry& geometry) {
    FPainted = geometry;
    FPaintedSize = FChart->size();
    PaintOverlays(p, geometry);
  });
  FChart->SetOnPointSelected([this](int s, int p, bool& cancel) { PointSelected(s, p, cancel); });
  // Selecting the plot, title or an axis is always cancelled, so only points can be selected.
  FChart->SetOnPlotSelected([](bool& cancel) { cancel = true; });
  FChart->SetOnTitleSelected([](bool& cancel) { cancel = true; });
  FChart->SetOnAxisSelected([](int, bool& cancel) { cancel = true; });
  FChart->SetShowHint(true);
  resize(1000, 600);
}

void TGraphForm::BuildMenus() {
  FPopupMenu1 = new QMenu(this);
  FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  // Exclusive by default, so exactly one display size is checked.
  auto* group = new QActionGroup(FPopupMenu1);
  const char* sizes[] = {"Affichage &normal", "Affichage &agrandi", "Affichage &maximal"};
  for (int i = 0; i < 3; ++i) {
    QAction* a = AddAction(FPopupMenu1, {8621 + i, sizes[i]});
    a->setCheckable(true);
    // Normal display at first; aboutToShow rechecks from FDisplaySize each time the menu opens.
    a->setChecked(i == 0);
    a->setData(i);
    group->addAction(a);
    // 2, 0, 1 before the step: normal, enlarged, maximal after it.
    connect(a, &QAction::triggered, this, [this, i] {
      FDisplaySize = (i + 2) % 3;
      DisplayCycle();
    });
  }
  FPopupMenu1->addSeparator();
  QAction* closeAll = AddAction(FPopupMenu1, {8364, "&Fermer tous les graphiques"});
  // Works from anywhere in the window because the pop-up's actions are also added to the form (end
  // of BuildMenus).
  closeAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11));
  connect(closeAll, &QAction::triggered, this, [] { CloseAllGraphs(); });
  FPopupMenu1->addSeparator();
  const struct {
    int Id;
    const char* Caption;
    int Tag;
  } graphs[] = {{8624, "Seuil de &rentabilité", 0},
                {8625, "Structure des &coûts", 10},
                {8626, "Structure des &marges", 20},
                {8627, "&Bilans en grandes masses", 120},
                {8628, "Structure détaillée des &bilans", 30},
                {8629, "Trésorerie d'&exploitation", 90},
                {8630, "&Divers résultats cumulés", 80},
                {8631, "Trésorerie &générale", 60},
                {8632, "&Comparaison des Frais Financiers", 100},
                {8633, "E&volution des bilans", 110}};
  // Each action's tag is turned into a graph kind once, when the menu is built, and the action
  // reloads the window with that kind.
  for (const auto& g : graphs) {
    QAction* a = AddAction(FPopupMenu1, {g.Id, g.Caption});
    // Marks these actions as graph commands; the display-size actions carry their index instead.
    a->setData(QStringLiteral("graph"));
    const int kind = GraphKindFromTag(g.Tag);
    connect(a, &QAction::triggered, this, [this, kind] {
      LoadGraph(kind);
      ResizeHandling();
    });
  }
  FPopupMenu1->addSeparator();
  connect(AddAction(FPopupMenu1, {8365, "&Zoomer l'échelle..."}), &QAction::triggered, this, [this] { OpenZoomDialog(); });
  connect(FPopupMenu1, &QMenu::aboutToShow, this, [this, group] {
    for (QAction* a : group->actions()) a->setChecked(a->data().toInt() == FDisplaySize);
  });

  FPopupMenu2 = new QMenu(this);
  FPopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  auto* colors = new QActionGroup(FPopupMenu2);
  const char* styles[] = {"&Dégradé de couleur", "&Couleur unie", "&Fonds blanc"};
  for (int i = 0; i < 3; ++i) {
    QAction* a = AddAction(FPopupMenu2, {8634 + i, styles[i]});
    a->setCheckable(true);
    // Plain colour checked at first, as the gradient button starts with both ends alike;
    // aboutToShow rechecks it.
    a->setChecked(i == 1);
    colors->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { ColorMenu(i); });
  }
  connect(FPopupMenu2, &QMenu::aboutToShow, this, [this] { UpdateColorMenuChecks(*this); });

  // The window's own menu: the template commands at the maker's site, else the pop-up's commands.
  QMenu* graphs2 = AddMenu(FMainMenu, {8366, "&Graphiques"});
  graphs2->setObjectName(QStringLiteral("mnGraphiques"));
  // At the maker's site the menu bar is shown with template open and save commands over .vtc
  // files.
  if (app::ShellFlags().MakerSite) {
    FMainMenu->show();
    connect(AddAction(graphs2, {8367, "&Ouvrir.."}), &QAction::triggered, this, [this] {
      const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Chart (*.vtc)"));
      if (!file.isEmpty()) OpenTemplate(file);
    });
    connect(AddAction(graphs2, {8368, "&Enregistrer"}), &QAction::triggered, this, [this] { SaveTemplate(); });
    connect(AddAction(graphs2, {8369, "Enregistrer &sous..."}), &QAction::triggered, this, [this] {
      const QString file = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Chart (*.vtc)"));
      if (!file.isEmpty()) SaveTemplate(file);
    });
    AddAction(graphs2, {8392, "&Logarithmique"})->setEnabled(false);
  } else {
    // The same action objects are added, so checks, shortcuts and handlers are shared with the
    // pop-up.
    for (QAction* a : FPopupMenu1->actions()) graphs2->addAction(a);
  }
  // Actions added to the form have their shortcuts active while the window has focus.
  addActions(FPopupMenu1->actions());
}

// ------------------------------------------------------------------------------------------------
// Loading

void TGraphForm::LoadGraph(int kind, bool loadTemplate, bool recalculated) {
  // A break-even graph loaded again keeps the scenario chosen (mosaic panes, graph printing).
  const int scenario = kind == 1 && FModel->Loaded() && Kind() == 1 ? FModel->Toolbar().ScenarioIndex : -1;
  const bool ok = FModel->LoadGraph(kind, loadTemplate, recalculated);
  // Only after a successful load, and only when the index actually changed.
  if (ok && scenario >= 0 && scenario != FModel->Toolbar().ScenarioIndex) FModel->SelectScenario(scenario);
  // Runs even after a failed load, so the widgets always follow the model's state.
  AfterLoad();
  FStale = false;
  // Out of sight, the window waits for its next showing to follow the figures.
  if (!isVisible() && FPlace != TGraphPlace::Unseen && FChart->LinkMode() == chart::lmAutomatic) {
    // Switched to manual linking so the chart stops following book changes; FStale makes the next
    // showing (or CatchUp) reload it. Unseen windows are exempt, as they are drawn without ever
    // being shown.
    FChart->SetLinkMode(chart::lmManual);
    FStale = true;
  }
  // The error is shown last, after the widgets have been updated.
  if (!ok) ui::ShowMessage(FModel->LastError());
}

void TGraphForm::AfterLoad() {
  ApplyToolbar();
  // The series list.
  {
    // Blocked so that filling the list does not fire lbCheckClickCheck for each item.
    const QSignalBlocker block(FlbCheck);
    FlbCheck->clear();
    FSeriesListWidth = 0;
    const QFontMetrics metrics(FlbCheck->font());
    for (const TSeriesItem& s : FModel->SeriesItems()) {
      auto* it = new QListWidgetItem(s.Text, FlbCheck);
      it->setData(Qt::UserRole, s.Series);
      it->setCheckState(s.Checked ? Qt::Checked : Qt::Unchecked);
      // Widest series text plus 32 pixels, leaving out the all-series item: a 120-pixel text gives
      // 152.
      if (s.Series != kAllSeriesObject) FSeriesListWidth = std::max(FSeriesListWidth, metrics.horizontalAdvance(s.Text) + 32);
    }
  }
  ApplyButtons();
  RebindZoomDialog(this);
}

void TGraphForm::ApplyToolbar() {
  const TGraphToolbar& t = FModel->Toolbar();
  FPanel1->setVisible(t.PercentVisible);
  FPanel1->adjustSize();
  // Top-right of the chart panel with a 4-pixel margin: a panel 30 wide in an 800-wide chart goes
  // to x 766.
  FPanel1->move(FpnChart->width() - FPanel1->width() - 4, 4);
  FPanel1->raise();
  FbtMasses->setEnabled(t.MassesEnabled);
  FbtMasses->setVisible(t.MassesVisible);
  FbtMasses->setText(t.MassesImage == 1 ? shared::LanguageText(8637, "Détail") : shared::LanguageText(8638, "Masses"));
  FcbTraits->setVisible(t.TraitsVisible);
  {
    const QSignalBlocker block(FcbTraits);
    FcbTraits->setCurrentIndex(t.TraitsIndex);
  }
  FpnSdr->setVisible(t.ScenarioVisible);
  if (t.ScenarioVisible) {
    const QSignalBlocker block(FcbSDR);
    // Rebuilt only when the count changed; otherwise the items are renamed in place.
    if (FcbSDR->count() != t.ScenarioItems.size()) {
      FcbSDR->clear();
      FcbSDR->addItems(t.ScenarioItems);
    } else {
      for (int i = 0; i < t.ScenarioItems.size(); ++i) FcbSDR->setItemText(i, t.ScenarioItems[i]);
    }
    FcbSDR->setCurrentIndex(t.ScenarioIndex);
  }
  FpnDMCC->setVisible(t.RampUpVisible);
  FtbClose->setVisible(t.CloseVisible);
  {
    const QSignalBlocker block(FcbEchelle);
    // Item 0 is the graph's own first scale entry; the index is set under the blocker.
    FcbEchelle->setItemText(0, t.ScaleFirstItem);
    FcbEchelle->setCurrentIndex(t.ScaleIndex);
  }
  // An empty caption leaves the title and the tab text as they are; otherwise the tab of a docked
  // page follows the title.
  if (!t.Caption.isEmpty()) {
    setWindowTitle(t.Caption);
    if (FTabSheet)
      if (QTabWidget* pages = GraphPageControl(); pages && pages->indexOf(FTabSheet) >= 0)
        pages->setTabText(pages->indexOf(FTabSheet), t.Caption);
  }
  ApplyTexts();
}

void TGraphForm::ApplyTexts() {
  // These texts are read from the library again on each call instead of being kept, with the
  // French text when the library has none.
  const auto text = [](int id, const char* fallback) {
    const QString s = shared::LoadLanguageString(id);
    return s.isEmpty() ? QString::fromUtf8(fallback) : s;
  };
  FlbEchelle->setText(text(5832, "Echelle :"));
  FlbDMCC->setText(text(5834, "D.M.C.C :"));
  FlbMois->setText(text(5836, "mois"));
  Fbt3D->setToolTip(text(5837, "Affiche le graphique en 2D/3D"));
  FsbTitre->setToolTip(text(5829, "Affiche/Cache le titre du graphique"));
  FsbLegend->setToolTip(text(5827, "Affiche/Cache la légende du graphique"));
  FsbNote->setToolTip(text(5831, "Affiche/Cache les commentaires du graphique"));
  FcbEchelle->setToolTip(text(5833, "Permet de modifier l'échelle des ordonnées du graphique"));
  FlbDMCC->setToolTip(text(5835, "Délai moyen de montée en charge commerciale"));
  FgbColor->setToolTip(text(5839, "Permet de changer la couleur de fond du graphique"));
  FcbTraits->setToolTip(text(6045, "Change l'épaisseur des lignes"));
}

void TGraphForm::Traduire() {
  ShowKeptTexts(*this);
  // The list item is renamed here since it cannot carry a kept text.
  if (FlbSaiso->count() > 0) FlbSaiso->item(0)->setText(SeasonalityText());
  const QStringList scale = ScaleItems();
  // Starts at 1: item 0 belongs to the loaded graph and comes from the model.
  for (int i = 1; i < FcbEchelle->count() && i < scale.size(); ++i) FcbEchelle->setItemText(i, scale[i]);
  // Only the first item, and only when it is the all-series object, is renamed; the series names
  // come from the model.
  if (FlbCheck->count() > 0 && FlbCheck->item(0)->data(Qt::UserRole).toInt() == kAllSeriesObject) FlbCheck->item(0)->setText(AllSeriesText());
  // The titles the window composes (the break-even scenario, the axis note) and the tool bar.
  if (FModel->Loaded()) UpdateTitles();
  else ApplyTexts();
}

void TGraphForm::UpdateTitles() {
  // The model recomposes its titles; ApplyToolbar then copies caption and tool-bar state back and
  // calls ApplyTexts.
  FModel->UpdateTitles();
  ApplyToolbar();
}

void TGraphForm::ApplyLineWidth() {
  // A failure in the model is swallowed, and the combo still shows the model's current
  // TraitsIndex.
  try {
    FModel->ApplyLineWidth();
  } catch (const std::exception&) {
  }
  const QSignalBlocker block(FcbTraits);
  FcbTraits->setCurrentIndex(FModel->Toolbar().TraitsIndex);
}

bool TGraphForm::IsAvailable() {
  const shared::TModules& m = shared::Modules();
  // Computed from the kind, the licensed modules and the display mode, and cached for Available().
  FAvailable = IsGraphAvailable(Kind(), m.ForecastModule, m.TreasuryModule, app::Zelvane().DisplayMode);
  return FAvailable;
}

void TGraphForm::Refresh() {
  // A hidden docked or mosaic window is only marked stale and reloads when next shown or on
  // CatchUp; an unseen window always reloads.
  if (!isVisible() && FPlace != TGraphPlace::Unseen) {
    FStale = true;
    return;
  }
  // Reloaded with its template and marked as following a recalculation, then its sizes handled
  // again.
  LoadGraph(Kind(), true, true);
  ResizeHandling();
}

} // namespace zelvane::graphs::forms
