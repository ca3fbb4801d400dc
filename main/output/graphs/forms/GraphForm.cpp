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
  int Id = 0;
  const char* French = "";
};
QString Shown(const TText& t) { return t.Id > 0 ? shared::LanguageText(t.Id, t.French) : QString::fromUtf8(t.French); }
void Keep(QObject* o, const char* role, const TText& t) {
  if (t.Id > 0) o->setProperty(role, QVariantList{t.Id, QString::fromUtf8(t.French)});
}
QString Kept(const QObject* o, const char* role) {
  const QVariantList v = o->property(role).toList();
  return v.size() == 2 ? shared::LanguageText(v[0].toInt(), v[1].toString()) : QString();
}
// The kept texts of `owner` and its children shown again in the library's language.
void ShowKeptTexts(QObject& owner) {
  for (QObject* o : owner.findChildren<QObject*>()) {
    if (const QString t = Kept(o, "zvText"); !t.isEmpty()) {
      if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(t);
      else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(t);
      else if (auto* a = qobject_cast<QAction*>(o)) a->setText(t);
      else if (auto* m = qobject_cast<QMenu*>(o)) m->setTitle(t);
    }
    if (const QString t = Kept(o, "zvHint"); !t.isEmpty())
      if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(t);
  }
}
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
QString SeasonalityText() { return shared::LanguageText(8599, "Saisonnalité du chiffre d'affaires"); }

// A text button of the tool bar as wide as its caption and a small margin: the bar keeps one row
// in a docked graph's width in every language.
class TBarButton : public QToolButton {
public:
  using QToolButton::QToolButton;
  QSize sizeHint() const override {
    QSize size = QToolButton::sizeHint();
    if (icon().isNull() && !text().isEmpty()) size.setWidth(std::min(size.width(), fontMetrics().horizontalAdvance(text()) + 8));
    return size;
  }
  QSize minimumSizeHint() const override { return sizeHint(); }
};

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
    graph->setParent(this, Qt::Widget);
    layout->addWidget(graph);
  }
}

TGraphTabSheet::~TGraphTabSheet() {
  QTabWidget* pages = GraphPageControl();
  if (pages && !QCoreApplication::closingDown() && pages->count() <= 1 && pages->indexOf(this) >= 0) {
    pages->hide();
    // The last graph gone, the pages take back the whole window.
    SetGraphWorkspaceActive(false);
  }
}

TGraphForm* TGraphTabSheet::Tag() const { return FGraph; }

// ------------------------------------------------------------------------------------------------

TGraphForm::TGraphForm(int kind, TGraphPlace place, QWidget* parent) : app::TZelvaneForm(parent), FPlace(place) {
  setWindowFlags(Qt::Widget);
  setObjectName(QStringLiteral("TGraphForm"));
  setAttribute(Qt::WA_DeleteOnClose, place != TGraphPlace::Mosaic);
  if (btAide()) btAide()->hide();
  setFocusPolicy(Qt::StrongFocus);
  BuildControls();
  FModel = std::make_unique<TGraphModel>(*FChart, place == TGraphPlace::Mosaic);
  FModel->OnDataUpdated = [this] { RebindZoomDialog(this); };
  BuildMenus();
  GraphForms().push_back(this);

  LoadGraph(kind, true);
  // Legend hidden, title and note shown.
  FsbLegend->setChecked(false);
  FsbTitre->setChecked(true);
  FsbNote->setChecked(true);
  ApplyButtons();
  FDisplaySize = 0;
  if (shared::Modules().TreasuryModule)
    if (const shared::TBookRef treasury = shared::GetBookByIndex(shared::biTreasury); treasury && treasury->NumSheets() >= 3) {
      GraphShared().Seasonality = std::lround(treasury->Number(3, 19, 3)) != 0;
      GraphShared().RampUpDelay = int(std::lround(treasury->Number(3, 12, 3)));
    }
  FgbColor->SetBeginColor(FChart->Backdrop().BrushColor);
  FgbColor->SetEndColor(FChart->Backdrop().BrushColor);
  FlbSaiso->item(0)->setCheckState(GraphShared().Seasonality ? Qt::Checked : Qt::Unchecked);
  {
    const QSignalBlocker block(FupDmcc);
    FupDmcc->setValue(GraphShared().RampUpDelay);
  }
  // Batch progress of the choice dialog.
  TGraphShared& shared = GraphShared();
  if (shared.BatchCount >= 1) {
    --shared.BatchCount;
    if (app::InfoDlg() && app::InfoDlg()->isVisible()) app::InfoDlg()->Step();
  }
  FIdle = new QTimer(this);
  FIdle->setInterval(250);
  connect(FIdle, &QTimer::timeout, this, [this] { Idle(); });
  FIdle->start();
}

TGraphForm::~TGraphForm() {
  FResizeAttached = false;
  if (CurrentGraph() == this) CurrentGraph() = nullptr;
  auto& list = GraphForms();
  list.erase(std::remove_if(list.begin(), list.end(), [this](const QPointer<TGraphForm>& p) { return !p || p == this; }), list.end());
  FModel.reset();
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
  FlbDMCC = new QLabel(QStringLiteral("D.M.C.C :"), FpnDMCC);
  FupDmcc = new QSpinBox(FpnDMCC);
  FupDmcc->setObjectName(QStringLiteral("upDmcc"));
  FupDmcc->setMinimum(0);
  FupDmcc->setMaximum(36);
  FlbMois = Label(FpnDMCC, {8593, "mois"});
  FsbSaiso = Button(FpnDMCC, "sbSaiso", {8594, "Saisonnalité"}, {}, true);
  dmcc->addWidget(FlbDMCC);
  dmcc->addWidget(FupDmcc);
  dmcc->addWidget(FlbMois);
  dmcc->addWidget(FsbSaiso);
  FpnDMCC->hide();
  bar->addWidget(FpnDMCC);
  FbtMasses = Button(toolbar, "btMasses", {8638, "Masses"}, {8595, "Bilans détaillés / en grandes masses"});
  FbtMasses->hide();
  bar->addWidget(FbtMasses);
  FcbTraits = new QComboBox(toolbar);
  FcbTraits->setObjectName(QStringLiteral("cbTraits"));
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
  FToolButton6->setChecked(true);
  bar->addWidget(FToolButton6);
  FtbClose = Button(toolbar, "tbClose", {0, "x"}, {8598, "Fermer le graphique"});
  FtbClose->hide();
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
  FSpeedButton2 = Button(FPanel1, "SpeedButton2", {0, "%"}, {8363, "Graphique en pourcentages"}, true);
  percent->addWidget(FSpeedButton2);
  FPanel1->hide();
  FSeriesPanel = new app::TMyJvSizeablePanel(FpnChart);
  FSeriesPanel->setObjectName(QStringLiteral("MyJvSizeablePanel1"));
  // Above the panel's own stretch and size grip.
  auto* seriesLayout = qobject_cast<QBoxLayout*>(FSeriesPanel->layout());
  FSpeedButton1 = Button(FSeriesPanel, "SpeedButton1", {0, "x"});
  FSpeedButton1->setGeometry(0, 0, 18, 18);
  FlbCheck = new QListWidget(FSeriesPanel);
  FlbCheck->setObjectName(QStringLiteral("lbCheck"));
  FlbCheck->setMouseTracking(true);
  FlbCheck->installEventFilter(this);
  if (seriesLayout) seriesLayout->insertWidget(0, FlbCheck, 1);
  FSeriesPanel->hide();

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
  connect(FcbEchelle, &QComboBox::activated, this, [this](int i) { cbEchelleChange(i); });
  connect(FcbTraits, &QComboBox::activated, this, [this](int i) { cbTraitsChange(i); });
  connect(FbtPrint, &QToolButton::clicked, this, [this] {
    if (GraphHooks().PrintGraphs) GraphHooks().PrintGraphs(*this);
  });
  connect(FsbCheck, &QToolButton::clicked, this, [this] { sbCheckClick(); });
  connect(FSpeedButton1, &QToolButton::clicked, FSeriesPanel, &QWidget::hide);
  connect(FbtMasses, &QToolButton::clicked, this, [this] {
    LoadGraph(Kind() == 4 ? 5 : 4);
    ResizeHandling();
  });
  connect(FToolButton6, &QToolButton::toggled, this, [this](bool on) { FChart->SetShowHint(on); });
  connect(FtbClose, &QToolButton::clicked, this, [this] {
    if (FPlace == TGraphPlace::Mosaic && GraphHooks().ClosePaneGraph) GraphHooks().ClosePaneGraph(*this);
    else close();
  });
  connect(FupDmcc, &QSpinBox::valueChanged, this, [this] { FTimer1->start(); });
  connect(FTimer1, &QTimer::timeout, this, [this] {
    FTimer1->stop();
    GraphShared().RampUpDelay = FupDmcc->value();
    if (const shared::TBookRef treasury = shared::GetBookByIndex(shared::biTreasury); treasury && treasury->NumSheets() >= 3)
      treasury->SetNumber(3, 12, 3, GraphShared().RampUpDelay);
    if (app::MainWindow()) app::MainWindow()->Recalculate();
  });
  connect(FsbSaiso, &QToolButton::toggled, this, [this](bool down) {
    FlbSaiso->move(FpnDMCC->mapTo(FpnChart, QPoint(FsbSaiso->x(), 0)).x(), 0);
    FlbSaiso->setVisible(down);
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

  FChart->SetOnPaintAfter([this](QPainter& p, const chart::TChartGeometry& geometry) {
    FPainted = geometry;
    FPaintedSize = FChart->size();
    PaintOverlays(p, geometry);
  });
  FChart->SetOnPointSelected([this](int s, int p, bool& cancel) { PointSelected(s, p, cancel); });
  FChart->SetOnPlotSelected([](bool& cancel) { cancel = true; });
  FChart->SetOnTitleSelected([](bool& cancel) { cancel = true; });
  FChart->SetOnAxisSelected([](int, bool& cancel) { cancel = true; });
  FChart->SetShowHint(true);
  resize(1000, 600);
}

void TGraphForm::BuildMenus() {
  FPopupMenu1 = new QMenu(this);
  FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto* group = new QActionGroup(FPopupMenu1);
  const char* sizes[] = {"Affichage &normal", "Affichage &agrandi", "Affichage &maximal"};
  for (int i = 0; i < 3; ++i) {
    QAction* a = AddAction(FPopupMenu1, {8621 + i, sizes[i]});
    a->setCheckable(true);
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
  for (const auto& g : graphs) {
    QAction* a = AddAction(FPopupMenu1, {g.Id, g.Caption});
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
    a->setChecked(i == 1);
    colors->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { ColorMenu(i); });
  }
  connect(FPopupMenu2, &QMenu::aboutToShow, this, [this] { UpdateColorMenuChecks(*this); });

  // The window's own menu: the template commands at the maker's site, else the pop-up's commands.
  QMenu* graphs2 = AddMenu(FMainMenu, {8366, "&Graphiques"});
  graphs2->setObjectName(QStringLiteral("mnGraphiques"));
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
    for (QAction* a : FPopupMenu1->actions()) graphs2->addAction(a);
  }
  addActions(FPopupMenu1->actions());
}

// ------------------------------------------------------------------------------------------------
// Loading

void TGraphForm::LoadGraph(int kind, bool loadTemplate, bool recalculated) {
  // A break-even graph loaded again keeps the scenario chosen (mosaic panes, graph printing).
  const int scenario = kind == 1 && FModel->Loaded() && Kind() == 1 ? FModel->Toolbar().ScenarioIndex : -1;
  const bool ok = FModel->LoadGraph(kind, loadTemplate, recalculated);
  if (ok && scenario >= 0 && scenario != FModel->Toolbar().ScenarioIndex) FModel->SelectScenario(scenario);
  AfterLoad();
  FStale = false;
  // Out of sight, the window waits for its next showing to follow the figures.
  if (!isVisible() && FPlace != TGraphPlace::Unseen && FChart->LinkMode() == chart::lmAutomatic) {
    FChart->SetLinkMode(chart::lmManual);
    FStale = true;
  }
  if (!ok) ui::ShowMessage(FModel->LastError());
}

void TGraphForm::AfterLoad() {
  ApplyToolbar();
  // The series list.
  {
    const QSignalBlocker block(FlbCheck);
    FlbCheck->clear();
    FSeriesListWidth = 0;
    const QFontMetrics metrics(FlbCheck->font());
    for (const TSeriesItem& s : FModel->SeriesItems()) {
      auto* it = new QListWidgetItem(s.Text, FlbCheck);
      it->setData(Qt::UserRole, s.Series);
      it->setCheckState(s.Checked ? Qt::Checked : Qt::Unchecked);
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
    FcbEchelle->setItemText(0, t.ScaleFirstItem);
    FcbEchelle->setCurrentIndex(t.ScaleIndex);
  }
  if (!t.Caption.isEmpty()) {
    setWindowTitle(t.Caption);
    if (FTabSheet)
      if (QTabWidget* pages = GraphPageControl(); pages && pages->indexOf(FTabSheet) >= 0)
        pages->setTabText(pages->indexOf(FTabSheet), t.Caption);
  }
  ApplyTexts();
}

void TGraphForm::ApplyTexts() {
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
  if (FlbSaiso->count() > 0) FlbSaiso->item(0)->setText(SeasonalityText());
  const QStringList scale = ScaleItems();
  for (int i = 1; i < FcbEchelle->count() && i < scale.size(); ++i) FcbEchelle->setItemText(i, scale[i]);
  if (FlbCheck->count() > 0 && FlbCheck->item(0)->data(Qt::UserRole).toInt() == kAllSeriesObject) FlbCheck->item(0)->setText(AllSeriesText());
  // The titles the window composes (the break-even scenario, the axis note) and the tool bar.
  if (FModel->Loaded()) UpdateTitles();
  else ApplyTexts();
}

void TGraphForm::UpdateTitles() {
  FModel->UpdateTitles();
  ApplyToolbar();
}

void TGraphForm::ApplyLineWidth() {
  try {
    FModel->ApplyLineWidth();
  } catch (const std::exception&) {
  }
  const QSignalBlocker block(FcbTraits);
  FcbTraits->setCurrentIndex(FModel->Toolbar().TraitsIndex);
}

bool TGraphForm::IsAvailable() {
  const shared::TModules& m = shared::Modules();
  FAvailable = IsGraphAvailable(Kind(), m.ForecastModule, m.TreasuryModule, app::Zelvane().DisplayMode);
  return FAvailable;
}

void TGraphForm::Refresh() {
  if (!isVisible() && FPlace != TGraphPlace::Unseen) {
    FStale = true;
    return;
  }
  LoadGraph(Kind(), true, true);
  ResizeHandling();
}

// ------------------------------------------------------------------------------------------------
// Buttons and commands

void TGraphForm::ApplyButtons() {
  FChart->Legend().Visible = FsbLegend->isChecked();
  FChart->Title().Visible = FsbTitre->isChecked();
  if (FsbNote->isChecked()) FChart->Footnote().LocationType = 5;
  FChart->Footnote().Visible = FsbNote->isChecked();
  FChart->Changed();
}

void TGraphForm::sbAllClick() {
  for (QToolButton* b : {FsbTitre, FsbLegend, FsbNote}) b->setChecked(true);
  ApplyButtons();
}

void TGraphForm::sbNoneClick() {
  for (QToolButton* b : {FsbTitre, FsbLegend, FsbNote}) b->setChecked(false);
  ApplyButtons();
}

void TGraphForm::sbTitreClick() { ApplyButtons(); }

void TGraphForm::cbSdrChange() {
  FModel->SelectScenario(FcbSDR->currentIndex());
  ApplyToolbar();
  ApplyButtons();
}

void TGraphForm::cbEchelleChange(int index) {
  FModel->SetScale(index);
  ForEachGraph([index](TGraphForm& g) {
    const QSignalBlocker block(g.FcbEchelle);
    g.FcbEchelle->setCurrentIndex(index);
    g.LoadGraph(g.Kind());
    g.ResizeHandling();
  });
  if (isVisible()) FChart->setFocus();
}

void TGraphForm::cbTraitsChange(int index) {
  TGraphModel::SetLineWidth(index + 1);
  ForEachGraph([](TGraphForm& g) { g.ApplyLineWidth(); });
}

void TGraphForm::SpeedButton2Click() {
  FModel->SetPercentMode(FSpeedButton2->isChecked(), [] {
    if (app::MainWindow()) app::MainWindow()->Recalculate();
  });
  if (!app::MainWindow()) RefreshGraphs();
}

void TGraphForm::CloseAllGraphs() {
  if (ui::MessageDlg(shared::LanguageText(8393, "Voulez-vous vraiment fermer tous les graphiques affichés ?"), ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  ForEachGraph(
      [](TGraphForm& g) {
        TGraphTabSheet* sheet = g.TabSheet();
        delete &g;
        delete sheet;
      },
      true);
}

void TGraphForm::sbCheckClick() {
  setFocus();
  PlaceSeriesPanel(true);
}

void TGraphForm::PlaceSeriesPanel(bool toggle) {
  const int itemHeight = FlbCheck->count() ? FlbCheck->sizeHintForRow(0) : 16;
  int left = FsbCheck->mapTo(FpnChart, QPoint(0, 0)).x();
  int top = 0;
  int w = std::max(FSeriesListWidth, 120);
  int h = FlbCheck->count() * itemHeight + 24 + 8;
  left = std::max(0, std::min(left, FpnChart->width() - w));
  top = std::max(0, std::min(top, FpnChart->height() - h));
  h = std::min(h, FpnChart->height() - top);
  w = std::min(w, width() - left);
  FSeriesPanel->setGeometry(left, top, std::max(w, 40), std::max(h, 40));
  if (toggle) {
    FSeriesPanel->setVisible(!FSeriesPanel->isVisible());
    FSeriesPanel->raise();
  }
}

void TGraphForm::lbCheckClickCheck(int row) {
  std::vector<TSeriesItem>& items = FModel->SeriesItems();
  if (row < 0 || row >= int(items.size()) || row >= FlbCheck->count()) return;
  for (int i = 0; i < FlbCheck->count() && i < int(items.size()); ++i) items[i].Checked = FlbCheck->item(i)->checkState() == Qt::Checked;
  ApplySeriesCheck(items, row, *FChart);
  const QSignalBlocker block(FlbCheck);
  for (int i = 0; i < FlbCheck->count() && i < int(items.size()); ++i)
    FlbCheck->item(i)->setCheckState(items[i].Checked ? Qt::Checked : Qt::Unchecked);
}

void TGraphForm::DisplayCycle() {
  FDisplaySize = FDisplaySize == 2 ? 0 : FDisplaySize + 1;
  auto* main = dynamic_cast<QWidget*>(app::MainWindow());
  const auto showMain = [main](bool on) {
    if (!main) return;
    for (const char* name : {"PageControl1", "PageControl2"})
      if (auto* w = main->findChild<QWidget*>(QString::fromLatin1(name))) {
        if (QString::fromLatin1(name) == QLatin1String("PageControl2")) {
          if (on && GraphPageControl() && GraphPageControl()->count() > 0) w->show();
          else if (!on) w->hide();
        } else {
          w->setVisible(on);
        }
      }
    if (auto* w = main->findChild<QWidget*>(QStringLiteral("Speedpanel"))) w->setVisible(on);
  };
  // The main window's tool bar steps aside while the graph is maximal and comes back after.
  const auto mainToolbar = [this, main](bool on) {
    if (!main) return;
    if (auto* w = main->findChild<QWidget*>(QStringLiteral("Toolbar"))) {
      if (!on && w->isVisible()) {
        w->hide();
        FMainToolbarHidden = true;
      } else if (on && FMainToolbarHidden) {
        w->show();
        FMainToolbarHidden = false;
      }
    }
  };
  mainToolbar(FDisplaySize != 2);
  switch (FDisplaySize) {
  case 0:
    showMain(true);
    FToolbar->show();
    sbAllClick();
    FpnZoom->hide();
    break;
  case 1:
    showMain(true);
    FToolbar->show();
    sbNoneClick();
    FpnZoom->hide();
    break;
  default:
    // The maximal display keeps the window where it is: it fills its page, the rest of the main
    // window's pages and bars step aside.
    if (FPlace == TGraphPlace::Docked && main) {
      if (auto* w = main->findChild<QWidget*>(QStringLiteral("PageControl1"))) w->hide();
      if (auto* w = main->findChild<QWidget*>(QStringLiteral("Speedpanel"))) w->hide();

      if (QTabWidget* pages = GraphPageControl())
        if (auto* bar = pages->findChild<QTabBar*>()) bar->hide();
    }
    FToolbar->hide();
    sbNoneClick();
    FpnZoom->move(0, 0);
    FpnZoom->adjustSize();
    FpnZoom->show();
    FpnZoom->raise();
    break;
  }
  if (FDisplaySize != 2)
    if (QTabWidget* pages = GraphPageControl())
      if (auto* bar = pages->findChild<QTabBar*>()) bar->show();
}

void TGraphForm::SetBackgroundColor(const QColor& color, int style) {
  chart::TFill& fill = FChart->Backdrop();
  switch (style) {
  case 0:
    FgbColor->SetBeginColor(color);
    FgbColor->SetEndColor(Qt::white);
    fill.Style = chart::fsGradient;
    fill.GradientStart = color;
    break;
  case 1:
    FgbColor->SetBeginColor(color);
    FgbColor->SetEndColor(color);
    fill.Style = chart::fsBrush;
    fill.BrushColor = color;
    break;
  default:
    FgbColor->SetBeginColor(Qt::white);
    FgbColor->SetEndColor(Qt::white);
    fill.Style = chart::fsBrush;
    fill.BrushColor = Qt::white;
    break;
  }
  FChart->Changed();
}

void TGraphForm::ColorMenu(int style) {
  if (style == 2) {
    const int answer = ui::MessageDlg(shared::LanguageText(8394, "Appliquer à tous les graphiques ? "), ui::TMsgDlgType::mtConfirmation,
                                      ui::TMsgDlgButtons(ui::mbOK) | ui::mbCancel);
    if (answer == ui::mrOk) {
      try {
        ForEachGraph([](TGraphForm& g) { g.SetBackgroundColor(Qt::white, 2); });
      } catch (const std::exception&) {
      }
    } else {
      SetBackgroundColor(Qt::white, 2);
    }
    return;
  }
  TColorChoice choice;
  choice.Selected = FgbColor->BeginColor();
  if (!ShowColorDlg(this, choice)) return;
  if (choice.ApplyToAll) {
    try {
      ForEachGraph([&](TGraphForm& g) { g.SetBackgroundColor(choice.Selected, style); });
    } catch (const std::exception&) {
    }
  } else {
    SetBackgroundColor(choice.Selected, style);
  }
}

void TGraphForm::OpenZoomDialog() { ShowZoomDialog(this); }

void TGraphForm::OpenTemplate(const QString& fileName) {
  setWindowTitle(fileName);
  FChart->SetFileName(fileName);
  if (!FChart->ReadFromFile()) ui::ShowMessage(shared::LanguageText(8395, "Modèle de graphique illisible : ") + fileName);
}

void TGraphForm::SaveTemplate(const QString& fileName) {
  // "Enregistrer sous" writes the chosen file, which becomes the chart's; a shipped template is
  // written as the user's copy.
  if (!fileName.isEmpty()) {
    setWindowTitle(fileName);
    FChart->SetFileName(fileName);
  } else {
    FChart->SetFileName(GraphTemplateSavePath(FChart->FileName()));
  }
  if (!FChart->WriteToFile()) ui::ShowMessage(shared::LanguageText(8396, "Le modèle ne peut pas être écrit : ") + FChart->FileName());
}

// ------------------------------------------------------------------------------------------------
// Mouse, keys, painting

chart::THitResult TGraphForm::PointAt(const QPointF& position) const {
  // The points as last painted answer at once; before any painting the chart lays itself out.
  if (!FPainted || FPaintedSize != FChart->size()) return FChart->HitTest(position);
  const chart::TPointShape* best = FPainted->PointAt(position);
  if (best) return {chart::cpPoint, best->Series, best->Point, 0};
  return {FPainted->PlotRect.contains(position) ? chart::cpPlot : chart::cpChart, 0, 0, 0};
}

void TGraphForm::ChartMouseMove(const QPointF& position) {
  const chart::THitResult hit = PointAt(position);
  DebugTrace(QStringLiteral("ChartPart = %1:%2").arg(hit.Part).arg(hit.Series));
  if (hit.Part != chart::cpPoint) {
    FChart->SetHint(QString());
    FModel->LastHintSeries = FModel->LastHintPoint = -1;
    app::WorkingCapitalHover() = false;
    return;
  }
  if (hit.Series == FModel->LastHintSeries && hit.Point == FModel->LastHintPoint) return;
  const bool detailOpen = GraphHooks().WorkingCapitalDetailOpen && GraphHooks().WorkingCapitalDetailOpen();
  const bool detail = !detailOpen && ((Kind() == 4 && (hit.Series == 3 || hit.Series == 9)) || (Kind() == 5 && (hit.Series == 8 || hit.Series == 21)));
  app::WorkingCapitalHover() = detail;
  FChart->SetMousePointer(detail ? chart::mpArrowQuestion : chart::mpDefault);
  const QString hint = FModel->ComposeHint(hit.Series, hit.Point);
  FModel->LastHintSeries = hit.Series;
  FModel->LastHintPoint = hit.Point;
  if (FChart->Hint() != hint) FChart->SetHint(hint);
}

void TGraphForm::PointSelected(int series, int, bool& cancel) {
  cancel = true;
  const bool detailOpen = GraphHooks().WorkingCapitalDetailOpen && GraphHooks().WorkingCapitalDetailOpen();
  if (detailOpen) return;
  if ((Kind() == 4 && (series == 3 || series == 9)) || (Kind() == 5 && (series == 8 || series == 21))) {
    if (GraphHooks().ShowWorkingCapitalDetail) GraphHooks().ShowWorkingCapitalDetail(*this);
    if (GraphHooks().MosaicActive && GraphHooks().MosaicActive() && GraphHooks().RefitMosaic) GraphHooks().RefitMosaic();
  }
}

void TGraphForm::ChartKey(QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (e->key() == Qt::Key_F11 && mods == Qt::NoModifier) DisplayCycle();
  else if (e->key() == Qt::Key_C && mods == Qt::ControlModifier) FChart->EditCopy();
  else if (e->key() == Qt::Key_P && mods == Qt::ControlModifier) FbtPrint->click();
  else if (e->key() == Qt::Key_Escape && FSeriesPanel->isVisible()) FSeriesPanel->hide();
  // Shift+Ctrl+F4 does nothing.
}

void TGraphForm::ChartRightClick(const QPoint& position) {
  QMenu* menu = FPlace == TGraphPlace::Mosaic && GraphHooks().MosaicGraphMenu ? GraphHooks().MosaicGraphMenu(*this) : nullptr;
  if (!menu) menu = FPopupMenu1;
  menu->popup(FChart->mapToGlobal(position));
}

void TGraphForm::PaintOverlays(QPainter& p, const chart::TChartGeometry& g) {
  FChart->SetAllowUserChanges(false);
  FChart->SetAllowSelections(true);
  FChart->SetAllowSeriesSelection(false);
  p.save();
  // Sizes in the chart's own pixels (96 per inch), which the painter scales to any device: a
  // point size would be taken at a printer's resolution and drawn scaled once more.
  QFont bold(QStringLiteral("Arial"));
  bold.setPixelSize(12); // 9 points
  bold.setBold(true);
  p.setFont(bold);
  const QFontMetrics m(bold);
  const int y = int(g.Size.height()) - int(1.5 * m.height());
  if (!FChart->ValueAxis().Auto) {
    p.setPen(Qt::red);
    p.drawText(10, y, shared::LanguageText(8397, "Graphique zoomé"));
  }
  const bool percentKind = Kind() >= 3 && Kind() <= 5;
  if (app::GraphPercentageMode() && percentKind) {
    p.setPen(Qt::red);
    const QString text = shared::LanguageText(8363, "Graphique en pourcentages");
    p.drawText(int(g.Size.width()) - 10 - m.horizontalAdvance(text), y, text);
  }
  // The periods are the category axis's own labels, under their groups of bars: no captions above.
  if (FModel->Kind() > 0 && !FModel->HasValues()) {
    QFont sentence(QStringLiteral("Arial"));
    sentence.setPixelSize(15); // 11 points
    sentence.setItalic(true);
    p.setFont(sentence);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawText(g.PlotRect, Qt::AlignCenter | Qt::TextWordWrap, shared::LanguageText(8398, "Aucune valeur à représenter"));
  }
  p.restore();
}

void TGraphForm::Idle() {
  if (!isVisible()) return;
  FtbClose->setVisible(!FSeriesPanel->isVisible() && FModel->Toolbar().CloseVisible);
  FsbTitre->setChecked(FChart->Title().Visible);
  FsbLegend->setChecked(FChart->Legend().Visible);
  FsbNote->setChecked(FChart->Footnote().Visible);
  FSpeedButton2->setChecked(app::GraphPercentageMode());
}

void TGraphForm::ResizeHandling() {
  if (!FResizeAttached) return;
  FModel->SetCategoryAxisDisplay(true);
  if (FModel->Loaded()) {
    if (width() > 600 && height() > 470) {
      ApplyButtons();
    } else {
      FChart->Title().Visible = FsbTitre->isChecked();
      FChart->Legend().Visible = false;
      FChart->Footnote().Visible = false;
      FChart->Changed();
    }
  }
  FpnZoom->move(0, 0);
  FPanel1->move(FpnChart->width() - FPanel1->width() - 4, 4);
  // A tool bar on one row counts as entered (it unfolds), a wrapped one as left (it folds).
  if (FDisplaySize != 2) ToolbarEntered(ToolbarRows() < 2);
  if (FSeriesPanel->isVisible()) PlaceSeriesPanel(false);
}

int TGraphForm::ToolbarRows() const {
  if (!FToolsLayout || !FTools) return 1;
  // The room the window's width leaves the tools beside the close button: the tools of a tab not
  // yet shown, or folded, have no width of their own.
  const QMargins margins = FToolbar->layout() ? FToolbar->layout()->contentsMargins() : QMargins();
  const int close = FModel && FModel->Toolbar().CloseVisible ? FtbClose->sizeHint().width() + 2 : 0;
  const int width = this->width() - margins.left() - margins.right() - close;
  const int one = FToolsLayout->heightForWidth(100000);
  const int used = FToolsLayout->heightForWidth(std::max(1, width));
  return one > 0 && used > one ? 1 + (used - one + one / 2) / std::max(1, one) : 1;
}

bool TGraphForm::ToolbarFolded() const { return FTools && FTools->isHidden(); }

void TGraphForm::ToolbarEntered(bool entered) {
  if (entered) {
    if (!ToolbarFolded()) {
      FTimer3->stop();
      FTimer3Tag = 0;
      return;
    }
    FTimer3Tag = 2;
    FTimer3->start(1000);
  } else {
    // The mouse still over the bar keeps it open whatever asked for the fold.
    if (ToolbarFolded() || ToolbarRows() < 2 || FSeriesPanel->isVisible() || MouseOverToolbar()) {
      if (FTimer3Tag == 1) FTimer3->stop(), FTimer3Tag = 0;
      return;
    }
    FTimer3Tag = 1;
    FTimer3->start(500);
  }
}

void TGraphForm::Timer3Timer() {
  FTimer3->stop();
  const int tag = FTimer3Tag;
  FTimer3Tag = 0;
  if (tag == 1 && !FSeriesPanel->isVisible() && !MouseOverToolbar()) {
    FTools->hide(); // the close button stays, outside the folded tools
    FToolbar->setToolTip(shared::LanguageText(8399, "Outils du graphique"));
  } else if (tag == 2) {
    FTools->show();
    FtbClose->setVisible(FModel->Toolbar().CloseVisible && !FSeriesPanel->isVisible());
    FToolbar->setToolTip(QString());
  }
  FToolbar->updateGeometry();
  if (layout()) layout()->activate();
}

bool TGraphForm::MouseOverToolbar() const {
  return FToolbar && FToolbar->isVisible() && FToolbar->underMouse();
}

bool TGraphForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FToolbar && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    ToolbarEntered(event->type() == QEvent::Enter);
  } else if (watched == FToolbar && event->type() == QEvent::MouseButtonPress && ToolbarFolded()) {
    // A click on the folded strip opens the tools at once.
    FTimer3Tag = 2;
    Timer3Timer();
    return true;
  } else if (watched == FChart) {
    switch (event->type()) {
    case QEvent::MouseMove: ChartMouseMove(static_cast<QMouseEvent*>(event)->position()); break;
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->buttons() == Qt::RightButton) {
        ChartRightClick(e->position().toPoint());
        return true;
      }
      break;
    }
    case QEvent::KeyPress: ChartKey(static_cast<QKeyEvent*>(event)); break;
    case QEvent::FocusIn: CurrentGraph() = this; RebindZoomDialog(this); break;
    default: break;
    }
  } else if (watched == FlbCheck && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    FSeriesPanel->hide();
    return true;
  } else if (watched == FlbCheck && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (QListWidgetItem* it = FlbCheck->itemAt(FlbCheck->viewport()->mapFrom(FlbCheck, help->pos())))
      FlbCheck->setToolTip(FlbCheck->fontMetrics().horizontalAdvance(it->text()) + 24 > FlbCheck->viewport()->width() ? it->text() : QString());
  }
  return app::TZelvaneForm::eventFilter(watched, event);
}

bool TGraphForm::WindowMessage(app::TWindowMessageEvent& message) {
  if (message.Message == shared::WM_DISPLAY_MODE_CHANGED) {
    QWidget* main = app::MainWindow() ? app::MainWindow()->Widget() : nullptr;
    const bool visible = IsAvailable() && (!main || main->isVisible());
    if (FPlace == TGraphPlace::Docked && FTabSheet) {
      if (QTabWidget* pages = GraphPageControl(); pages && pages->indexOf(FTabSheet) >= 0) pages->setTabVisible(pages->indexOf(FTabSheet), visible);
      setVisible(visible);
    } else if (FPlace == TGraphPlace::Mosaic) {
      setVisible(visible);
      if (parentWidget()) parentWidget()->setVisible(visible);
    }
    return true;
  }
  return message.Message == 0x65C1;
}

void TGraphForm::resizeEvent(QResizeEvent* event) {
  app::TZelvaneForm::resizeEvent(event);
  ResizeHandling();
}

void TGraphForm::showEvent(QShowEvent* event) {
  app::TZelvaneForm::showEvent(event);
  ToolbarEntered(false); // shown: as if the mouse had left the tool bar
  if (FStale) {
    LoadGraph(Kind());
    ResizeHandling();
  }
}

void TGraphForm::hideEvent(QHideEvent* event) {
  app::TZelvaneForm::hideEvent(event);
  // A window out of sight stops following the recalculations; it reloads when shown again.
  if (FPlace != TGraphPlace::Unseen && FModel && FModel->Loaded() && FChart->LinkMode() == chart::lmAutomatic) {
    FChart->SetLinkMode(chart::lmManual);
    FStale = true;
  }
}

void TGraphForm::focusInEvent(QFocusEvent* event) {
  app::TZelvaneForm::focusInEvent(event);
  CurrentGraph() = this;
  RebindZoomDialog(this);
}

void TGraphForm::closeEvent(QCloseEvent* event) {
  FResizeAttached = false;
  app::TZelvaneForm::closeEvent(event);
}

void TGraphForm::ShowGraphForm(TGraphForm* graph) {
  if (!graph) return;
  CurrentGraph() = graph;
  graph->show();
  RebindZoomDialog(graph);
}

} // namespace zelvane::graphs::forms
