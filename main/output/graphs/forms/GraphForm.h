#pragma once
// The graph window: a chart linked to the parameter book, its tool bar, series list, display
// cycle, value hints and overlays, thin over TGraphModel. A docked window lives in a page of the
// main window's graph tab strip (TGraphTabSheet); a mosaic pane or an unseen picture export makes
// its own (see CreateGraph in GraphWindows.h).
#include "main/output/graphs/GraphModel.h"
#include "main/shell/ZelvaneForm.h"

#include "platform/chart/ChartGeometry.h"

#include <QPointer>
#include <optional>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QSpinBox;
class QTimer;
class QToolButton;
class QFrame;

namespace zelvane::app {
class TGradButton;
class TMyJvSizeablePanel;
} // namespace zelvane::app

namespace zelvane::graphs::forms {

class TGraphForm;

enum class TGraphPlace { Docked, Mosaic, Unseen };

// The page of a docked graph window; destroyed while the program runs as the last page, it hides
// its tab strip.
class TGraphTabSheet : public QWidget {
  Q_OBJECT
public:
  TGraphTabSheet(TGraphForm* graph, QWidget* parent = nullptr);
  ~TGraphTabSheet() override;
  TGraphForm* Tag() const;

private:
  QPointer<TGraphForm> FGraph;
};

class TGraphForm : public app::TZelvaneForm {
  Q_OBJECT
public:
  TGraphForm(int kind, TGraphPlace place, QWidget* parent = nullptr);
  ~TGraphForm() override;

  void LoadGraph(int kind, bool loadTemplate = true, bool recalculated = false);
  void UpdateTitles();
  void ApplyLineWidth();
  bool IsAvailable();
  // Makes `graph` the current graph and shows it; the zoom dialog follows it.
  static void ShowGraphForm(TGraphForm* graph);
  void sbAllClick();
  void sbNoneClick();
  void sbTitreClick();
  void cbSdrChange();
  // The resize handling of the window (texts by size, panels kept inside the chart).
  void ResizeHandling();
  // One step of the display cycle (F11).
  void DisplayCycle();
  // 0 gradient, 1 plain, 2 white.
  void SetBackgroundColor(const QColor& color, int style);
  // After a recalculation: reloaded now when visible, else when next shown.
  void Refresh();
  // Out of sight since a recalculation: reloaded now, as a showing would (the graph printing).
  void CatchUp() {
    if (!FStale) return;
    LoadGraph(Kind());
    ResizeHandling();
  }

  chart::TChart* Chart() const { return FChart; }
  TGraphModel& Model() { return *FModel; }
  int Kind() const { return FModel->Kind(); }
  TGraphPlace Place() const { return FPlace; }
  TGraphTabSheet* TabSheet() const { return FTabSheet; }
  void SetTabSheet(TGraphTabSheet* sheet) { FTabSheet = sheet; }
  bool Available() const { return FAvailable; }
  int DisplaySize() const { return FDisplaySize; }
  QString Caption() const { return windowTitle(); }

  // Tool-bar controls the mosaic, the printing and the main window read.
  QToolButton* sbLegend() const { return FsbLegend; }
  QToolButton* sbTitre() const { return FsbTitre; }
  QToolButton* sbNote() const { return FsbNote; }
  QToolButton* btPrint() const { return FbtPrint; }
  QToolButton* tbClose() const { return FtbClose; }
  QToolButton* SpeedButton2() const { return FSpeedButton2; }
  QToolButton* ToolButton6() const { return FToolButton6; }
  QComboBox* cbEchelle() const { return FcbEchelle; }
  QComboBox* cbTraits() const { return FcbTraits; }
  QComboBox* cbSDR() const { return FcbSDR; }
  QListWidget* lbCheck() const { return FlbCheck; }
  app::TMyJvSizeablePanel* SeriesPanel() const { return FSeriesPanel; }
  QWidget* Toolbar() const { return FToolbar; }
  QMenu* PopupMenu1() const { return FPopupMenu1; }
  QMenu* PopupMenu2() const { return FPopupMenu2; }
  QMenuBar* MainMenu1() const { return FMainMenu; }
  QTimer* Timer1() const { return FTimer1; }
  // The tool bar's folding: pending action 1 folds (500 ms after the mouse left), 2 unfolds
  // (1000 ms after it entered); 0 none.
  QTimer* Timer3() const { return FTimer3; }
  int Timer3Tag() const { return FTimer3Tag; }
  void Timer3Timer();
  // The tools wrap onto this many rows at the tool bar's width.
  int ToolbarRows() const;
  bool ToolbarFolded() const;
  bool MouseOverToolbar() const;
  app::TGradButton* gbColor() const { return FgbColor; }

  // The part of the chart at a position (pixels), points as last painted.
  chart::THitResult PointAt(const QPointF& position) const;
  // The mouse over the chart at a position (pixels): the hint of the point there.
  void ChartMouseMove(const QPointF& position);
  // Scale list change by the user: every graph window follows.
  void cbEchelleChange(int index);
  void cbTraitsChange(int index);
  void SpeedButton2Click();
  // "&Fermer tous les graphiques" (asks first).
  static void CloseAllGraphs();
  void sbCheckClick();
  // The check of series item `row` changed.
  void lbCheckClickCheck(int row);
  void OpenZoomDialog();
  void ColorMenu(int style);
  void SaveTemplate(const QString& fileName = QString());
  void OpenTemplate(const QString& fileName);

protected:
  bool WindowMessage(app::TWindowMessageEvent& message) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildControls();
  void BuildMenus();
  void ApplyToolbar();
  void ApplyTexts();
  void ApplyButtons();
  void PaintOverlays(QPainter& painter, const chart::TChartGeometry& geometry);
  void PlaceSeriesPanel(bool toggle);
  void Idle();
  void ChartKey(QKeyEvent* event);
  void ChartRightClick(const QPoint& position);
  void PointSelected(int series, int point, bool& cancel);
  void AfterLoad();
  // The mouse entered (or left) the tool bar, or a resize counts as such.
  void ToolbarEntered(bool entered);
  void Traduire() override;

  TGraphPlace FPlace;
  std::unique_ptr<TGraphModel> FModel;
  chart::TChart* FChart = nullptr;
  QPointer<TGraphTabSheet> FTabSheet;
  bool FAvailable = true;
  int FDisplaySize = 0;
  bool FStale = false;
  int FSeriesListWidth = 0;
  bool FResizeAttached = true;
  std::optional<chart::TChartGeometry> FPainted;
  QSize FPaintedSize;

  QWidget* FToolbar = nullptr;
  QLabel *FLabel1 = nullptr, *FlbEchelle = nullptr, *FlbDMCC = nullptr, *FlbMois = nullptr;
  QToolButton *Fbt3D = nullptr, *FsbLegend = nullptr, *FsbTitre = nullptr, *FsbNote = nullptr, *FToolButton4 = nullptr,
              *FsbNone = nullptr, *FsbZoomOut = nullptr, *FToolButton8 = nullptr, *FbtPrint = nullptr, *FsbCheck = nullptr,
              *FsbSaiso = nullptr, *FbtMasses = nullptr, *FToolButton6 = nullptr, *FtbClose = nullptr, *FsbZoomIn = nullptr,
              *FSpeedButton2 = nullptr, *FSpeedButton1 = nullptr;
  app::TGradButton* FgbColor = nullptr;
  QComboBox *FcbEchelle = nullptr, *FcbTraits = nullptr, *FcbSDR = nullptr;
  QFrame *FpnDMCC = nullptr, *FpnSdr = nullptr, *FpnZoom = nullptr, *FPanel1 = nullptr;
  QSpinBox* FupDmcc = nullptr;
  QWidget* FpnChart = nullptr;
  QListWidget* FlbSaiso = nullptr;
  QListWidget* FlbCheck = nullptr;
  app::TMyJvSizeablePanel* FSeriesPanel = nullptr;
  QMenu *FPopupMenu1 = nullptr, *FPopupMenu2 = nullptr;
  QMenuBar* FMainMenu = nullptr;
  QTimer *FTimer1 = nullptr, *FIdle = nullptr, *FTimer3 = nullptr;
  int FTimer3Tag = 0;
  QWidget* FTools = nullptr;
  QLayout* FToolsLayout = nullptr;
  bool FMainToolbarHidden = false; // the maximal display hid the main window's tool bar
};

} // namespace zelvane::graphs::forms
