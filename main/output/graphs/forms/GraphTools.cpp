/*
 * Holds the graph windows' zoom dialog and background colour dialog. Only one zoom dialog exists
 * at a time, kept in a guarded pointer. ShowZoomDialog creates it, and RebindZoomDialog moves it
 * onto whichever graph takes focus, copying that graph's axis limits and zoom positions into the
 * slider. A slider move, or Enter in the max or min edit, turns positions into limits through
 * ZoomLimits, shows them, sets them on the chart's value axis and stores the positions back in the
 * graph's model. The colour dialog offers 16 basic colours, a free choice and an "apply to all"
 * box.
 */
#include "main/output/graphs/forms/GraphTools.h"

#include "main/output/graphs/forms/GraphForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/OwnControls.h"
#include "platform/chart/Chart.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <cmath>

namespace zelvane::graphs::forms {

namespace {
QPointer<TZoomGraph>& ZoomRef() {
  // A QPointer goes null by itself when the dialog it points to is deleted, so a closed dialog is
  // never reached through it.
  static QPointer<TZoomGraph> zoom;
  return zoom;
}
} // namespace

TZoomGraph* ZoomGraph() { return ZoomRef(); }

TZoomGraph::TZoomGraph(TGraphForm* graph, QWidget* parent) : app::TZelvaneForm(parent, 164), FGraph(graph) {
  setObjectName(QStringLiteral("TZoomGraph"));
  setWindowTitle(shared::LanguageText(8446, "Zoom échelle graphique"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  // Closing deletes the dialog, so the next ShowZoomDialog builds a new one for the graph it is
  // given.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(231, 159);
  FZoom = new app::TZoomler(this);
  FZoom->setObjectName(QStringLiteral("Zoom"));
  FZoom->SetOrientation(Qt::Vertical);
  FZoom->setGeometry(8, 8, 18, 143);
  FZoom->setToolTip(shared::LanguageText(8648, "Déplacez les limites haut et bas pour changer les valeur min/max\r\n"
                                               "Faites glisser le curseur pour décaler verticalement les valeurs min/max"));
  FZoom->Model().DblClkEnable = false;
  auto* maxLabel = new QLabel(QStringLiteral("Max :"), this);
  maxLabel->setGeometry(34, 10, 36, 18);
  auto* minLabel = new QLabel(QStringLiteral("Min :"), this);
  minLabel->setGeometry(34, 36, 36, 18);
  FEdit2 = new QLineEdit(this);
  FEdit2->setObjectName(QStringLiteral("Edit2"));
  FEdit2->setGeometry(72, 8, 150, 22);
  FEdit1 = new QLineEdit(this);
  FEdit1->setObjectName(QStringLiteral("Edit1"));
  FEdit1->setGeometry(72, 34, 150, 22);
  for (QLineEdit* e : {FEdit1, FEdit2}) {
    e->setToolTip(shared::LanguageText(8447, "+/- augmenter réduire la valeur de 1"));
    e->installEventFilter(this);
  }
  const auto button = [this](const char* name, const QString& text, const QString& hint, const QRect& r) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setGeometry(r);
    return b;
  };
  auto* b1 = button("Button1", shared::LanguageText(8448, "&Réappliquer"), shared::LanguageText(8449, "Applique les valeurs des curseurs"), {34, 64, 110, 24});
  auto* b2 = button("Button2", shared::LanguageText(8450, "&Restaurer"), shared::LanguageText(8451, "Rétablit les valeurs d'origine"), {34, 92, 110, 24});
  auto* b3 = button("Button3", shared::LanguageText(8403, "&Fermer"), shared::LanguageText(8452, "Ferme la fenêtre en conservant le zoom actuel"), {150, 92, 72, 24});
  auto* b4 = button("oxButton1", shared::LanguageText(8453, "Fermer &et restaurer"),
                    shared::LanguageText(8454, "Ferme cette fenêtre en rétablissant le zoom d'origine du graphique"), {34, 124, 188, 26});
  if (btAide()) btAide()->setGeometry(150, 60, 72, 26);
  connect(b1, &QPushButton::clicked, this, [this] { ApplyZoom(); });
  connect(b2, &QPushButton::clicked, this, [this] { Restaurer(); });
  connect(b3, &QPushButton::clicked, this, &QWidget::close);
  connect(b4, &QPushButton::clicked, this, [this] {
    Restaurer();
    close();
  });
  connect(FZoom, &app::TZoomler::Zooming, this, [this] { RefreshEdits(); });
  // While scrolling, the chart's repaint is switched off around the update of its limits and
  // switched back on afterward.
  connect(FZoom, &app::TZoomler::Scrolling, this, [this] {
    RefreshEdits();
    if (FGraph) FGraph->Chart()->SetRepaint(false);
    ApplyZoom();
    if (FGraph) FGraph->Chart()->SetRepaint(true);
  });
  // The Ready flag gates this: SetGraph clears it while it loads slider values, so no Changed
  // signal during loading writes them onto the chart.
  connect(FZoom, &app::TZoomler::Changed, this, [this] {
    RefreshEdits();
    if (Ready) ApplyZoom();
  });
  // Creation: the slider spans the graph's automatic limits, and the graph goes back to them.
  if (FGraph) {
    app::TZoomlerModel& m = FZoom->Model();
    m.SetMax(std::round(FGraph->Chart()->ValueAxisMaximum()));
    m.SetMin(std::round(FGraph->Chart()->ValueAxisMinimum()));
    m.SetFinish(m.Max());
    m.SetStart(m.Min());
    Restaurer();
  }
  Ready = true;
  SetGraph(graph);
}

TZoomGraph::~TZoomGraph() {
  if (ZoomRef() == this) ZoomRef() = nullptr;
}

TZoomSlider TZoomGraph::Slider() const {
  const app::TZoomlerModel& m = const_cast<TZoomGraph*>(this)->FZoom->Model();
  return {m.Min(), m.Max(), m.Start(), m.Finish()};
}

void TZoomGraph::SetGraph(TGraphForm* graph) {
  FGraph = graph;
  Ready = false;
  if (!graph) return;
  TGraphModel& g = graph->Model();
  app::TZoomlerModel& m = FZoom->Model();
  // Max is kept at least AxisMin + 1, so the range is never empty: AxisMin 100 and AxisMax 100
  // give a maximum of 101. Max is set on both sides of Min, and Finish on both sides of Start.
  m.SetMax(std::max(g.AxisMax, g.AxisMin + 1));
  m.SetMin(g.AxisMin);
  m.SetMax(std::max(g.AxisMax, g.AxisMin + 1));
  m.SetFinish(g.ZoomFinish);
  m.SetStart(g.ZoomStart);
  m.SetFinish(g.ZoomFinish);
  m.UpdatePositions();
  FZoom->update();
  // The stored zoom is reapplied only to a chart whose value axis is not automatic; an automatic
  // chart stays automatic. Ready then ends true, ready for later slider moves.
  Ready = !graph->Chart()->ValueAxis().Auto;
  RefreshEdits();
  if (Ready) ApplyZoom();
  Ready = true;
}

void TZoomGraph::RefreshEdits() {
  // Edit2 sits beside the "Max :" label and Edit1 beside "Min :". Both show whole numbers with
  // grouped thousands.
  const TZoomLimits l = ZoomLimits(Slider());
  NewMax = l.NewMax;
  NewMin = l.NewMin;
  FEdit2->setText(text::FormatFloat(QStringLiteral("# ### ##0."), NewMax));
  FEdit1->setText(text::FormatFloat(QStringLiteral("# ### ##0."), NewMin));
}

void TZoomGraph::ApplyZoom() {
  if (!FGraph) return;
  TGraphModel& g = FGraph->Model();
  // The positions are rounded and kept in the graph's model, so that SetGraph can put the slider
  // back when this graph is bound again.
  g.ZoomFinish = int(std::lround(FZoom->Model().Finish()));
  g.ZoomStart = int(std::lround(FZoom->Model().Start()));
  if (chart::TChart* c = FGraph->Chart()) c->SetValueAxisLimits(std::round(NewMin), std::round(NewMax));
}

bool TZoomGraph::EditEntered(bool maximum) {
  double value = 0;
  QString typed = (maximum ? FEdit2 : FEdit1)->text();
  // Plain and no-break spaces are stripped, so a value shown with grouped thousands reads back.
  // For example, "1 250 000" parses as 1250000.
  typed.remove(u' ').remove(QChar(0x00A0));
  if (!text::TryStrToFloat(typed, value)) {
    // The message quotes the text as typed, spaces included.
    ui::ShowMessage(shared::LanguageText(8455, "'%1' n'est pas une valeur numérique correcte").arg((maximum ? FEdit2 : FEdit1)->text()));
    return false;
  }
  const TZoomSlider s = Slider();
  // A typed maximum moves the slider's start, and a typed minimum moves its finish, through
  // StartForMaximum and FinishForMinimum.
  if (maximum) FZoom->Model().SetStart(StartForMaximum(s, value));
  else FZoom->Model().SetFinish(FinishForMinimum(s, value));
  FZoom->Model().UpdatePositions();
  FZoom->update();
  RefreshEdits();
  ApplyZoom();
  return true;
}

void TZoomGraph::Restaurer() {
  // Only the chart's axis goes back to automatic; the slider keeps its positions.
  if (FGraph && FGraph->Chart()) FGraph->Chart()->SetValueAxisAuto();
}

bool TZoomGraph::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == FEdit1 || watched == FEdit2) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter in Edit2 enters the maximum and Enter in Edit1 the minimum. The key is consumed here
      // either way, even when the value is rejected.
      EditEntered(watched == FEdit2);
      return true;
    }
  }
  return app::TZelvaneForm::eventFilter(watched, event);
}

void TZoomGraph::showEvent(QShowEvent* event) {
  app::TZelvaneForm::showEvent(event);
  if (auto* main = dynamic_cast<QMainWindow*>(app::MainWindow() ? app::MainWindow()->Widget() : nullptr)) {
    const int status = main->statusBar() ? main->statusBar()->height() : 0;
    // The dialog sits 10 pixels in from the main window's left, with its bottom on the status bar.
    // For example, main y 100, height 800, status bar 20 and dialog height 159 give y = 721.
    move(main->x() + 10, main->y() + main->height() - status - height());
  }
}

void ShowZoomDialog(TGraphForm* graph) {
  // The dialog is created only once, parented to the first graph's top-level window. Later calls
  // only show and raise it; moving it to another graph is RebindZoomDialog's work.
  if (!ZoomRef()) ZoomRef() = new TZoomGraph(graph, graph ? graph->window() : nullptr);
  ZoomRef()->show();
  ZoomRef()->raise();
}

void RebindZoomDialog(TGraphForm* graph) {
  // A graph whose AxisMin or AxisMax is 0 leaves the dialog bound to the graph it had.
  if (ZoomRef() && graph && graph->Model().AxisMin != 0 && graph->Model().AxisMax != 0) ZoomRef()->SetGraph(graph);
}

// ------------------------------------------------------------------------------------------------

const QList<QColor>& TColorDlg::BasicColors() {
  // The order matches the names array in TColorDlg's constructor: colour i goes to button i.
  static const QList<QColor> colors = {QColor(0x80, 0, 0), QColor(0, 0x80, 0), QColor(0x80, 0x80, 0), QColor(0, 0, 0x80),
                                       QColor(0x80, 0, 0x80), QColor(0, 0x80, 0x80), QColor(0x80, 0x80, 0x80), QColor(0xC0, 0xC0, 0xC0),
                                       QColor(0xFF, 0, 0), QColor(0, 0xFF, 0), QColor(0xFF, 0xFF, 0), QColor(0, 0, 0xFF),
                                       QColor(0xFF, 0, 0xFF), QColor(0, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xFF), QColor(0, 0, 0)};
  return colors;
}

TColorDlg::TColorDlg(QWidget* parent) : app::TZelvaneForm(parent, 166) {
  setObjectName(QStringLiteral("TColorDlg"));
  setWindowTitle(shared::LanguageText(8456, "Couleur"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(shared::LanguageText(8457, "Couleurs de base :"), this), 0, 0, 1, 8);
  const char* names[] = {"gbMarron", "gbGreen", "gbOlive", "gbNavy", "gbPurple", "gbTeal", "gbGray", "gbSilver",
                         "gbRed", "gbLime", "gbYellow", "gbBlue", "gbFuchsia", "gbAqua", "gbWhite", "gbBlack"};
  for (int i = 0; i < 16; ++i) {
    auto* b = new app::TGradButton(this);
    b->setObjectName(QString::fromLatin1(names[i]));
    b->SetBeginColor(BasicColors()[i]);
    b->SetEndColor(BasicColors()[i]);
    b->setFixedSize(28, 24);
    b->setFocusPolicy(Qt::StrongFocus);
    // Eight buttons per row on grid rows 1 and 2. For example, i = 10 lands on row 2, column 2.
    grid->addWidget(b, 1 + i / 8, i % 8);
    connect(b, &QAbstractButton::clicked, this, [this, b] {
      b->setFocus();
      // A click only records the colour; it is returned when OK accepts the dialog.
      SelectedColor = b->BeginColor();
    });
    FButtons << b;
  }
  FgbColor2 = new app::TGradButton(this);
  FgbColor2->setObjectName(QStringLiteral("gbColor2"));
  FgbColor2->setText(QStringLiteral(">>"));
  FgbColor2->setFixedSize(60, 24);
  grid->addWidget(FgbColor2, 3, 0, 1, 2);
  connect(FgbColor2, &QAbstractButton::clicked, this, [this] {
    // An invalid colour means the picker was cancelled, so the previous choice stands.
    const QColor c = QColorDialog::getColor(SelectedColor, this);
    if (!c.isValid()) return;
    FgbColor2->SetBeginColor(c);
    FgbColor2->SetEndColor(c);
    SelectedColor = c;
  });
  FckTous = new QCheckBox(shared::LanguageText(8458, "Appliquer à tous les graphiques"), this);
  FckTous->setObjectName(QStringLiteral("ckTous"));
  FckTous->setChecked(true);
  grid->addWidget(FckTous, 4, 0, 1, 8);
  auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
  ok->setObjectName(QStringLiteral("btOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(shared::LanguageText(1, "&Annuler"), this);
  cancel->setObjectName(QStringLiteral("btCancel"));
  grid->addWidget(ok, 5, 4, 1, 2);
  grid->addWidget(cancel, 5, 6, 1, 2);
  if (btAide()) grid->addWidget(btAide(), 5, 0, 1, 2);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TColorDlg::showEvent(QShowEvent* event) {
  app::TZelvaneForm::showEvent(event);
  // When the selected colour is one of the basic colours, that button takes focus. Otherwise the
  // ">>" button takes on the colour and the focus.
  for (app::TGradButton* b : FButtons)
    if (b->BeginColor() == SelectedColor) {
      b->setFocus();
      return;
    }
  FgbColor2->SetBeginColor(SelectedColor);
  FgbColor2->SetEndColor(SelectedColor);
  FgbColor2->setFocus();
}

bool ShowColorDlg(QWidget* parent, TColorChoice& choice) {
  TColorDlg dialog(parent);
  dialog.SelectedColor = choice.Selected;
  dialog.ckTous()->setChecked(choice.ApplyToAll);
  // On cancel, choice is left exactly as it was passed in.
  if (dialog.exec() != QDialog::Accepted) return false;
  choice.Selected = dialog.SelectedColor;
  choice.ApplyToAll = dialog.ckTous()->isChecked();
  return true;
}

void UpdateColorMenuChecks(TGraphForm& graph) {
  const QList<QAction*> actions = graph.PopupMenu2()->actions();
  if (actions.size() < 3) return;
  const QColor b = graph.gbColor()->BeginColor(), e = graph.gbColor()->EndColor();
  // The index matches ColorMenu's styles. Different begin and end colours give 0 (gradient), equal
  // white gives 2, and any other equal pair gives 1. A plain white chosen as style 1 therefore
  // reads back as 2.
  const int checked = b != e ? 0 : b == QColor(Qt::white) ? 2 : 1;
  actions[checked]->setChecked(true);
}

} // namespace zelvane::graphs::forms
