#pragma once
// The main window: the tab strip of the document windows, the blank panel that covers the client
// area while windows are rebuilt, the status bar, the deferred second half of start-up, the factory
// of document windows and the answers to the suite's other programs.
// Its members are defined by role, each file calling only those listed before it:
// ZelvaneHistPrev.cpp (state, lookups, tabs, status bar), ...Panes.cpp (page changes, side panes),
// ...Cells.cpp (cell followers, hints, keys), ...Documents.cpp (document windows, messages),
// ...Enabling.cpp, ...Commands.cpp, ...Menus.cpp, ...ToolBars.cpp, and ...Setup.cpp, which puts
// the window together.
#include "main/shell/panes/DefinitionWindows.h"
#include "main/shell/panes/FrmCommentaires.h"
#include "main/shell/MainCommands.h"
#include "main/shell/messages/MainMessages.h"
#include "main/shell/MainWindowLink.h"
#include "main/window/MenuEnabling.h"
#include "main/window/PageControl.h"
#include "main/shell/workbook/Recalculation.h"
#include "main/shell/panes/SizePanel.h"
#include "main/shell/panes/TypologieIFRS.h"
#include "platform/ipc/Message.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <vector>

class QLabel;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QAction;
class QActionGroup;
class QComboBox;
class QCheckBox;
class QMenu;
class QSpinBox;
class QTimer;
class QToolBar;

class QHelpEvent;

namespace zelvane::sheet::view {
class TBookView;
}

namespace zelvane::ipc {
class TWindowEndpoint;
}

namespace zelvane::app {

class TDefHintWindow;
class THintWindowBase;
class IInfoPanel;
class TInfoDlg;
struct TModuleHost;

class TZelvaneHistPrev : public QMainWindow, public IMainWindow {
  Q_OBJECT
public:
  static constexpr int kStatusPanels = 16;
  // `parameters`: the program's command line (the first one is opened after start-up).
  explicit TZelvaneHistPrev(const QStringList& parameters = {}, QWidget* parent = nullptr);
  ~TZelvaneHistPrev() override;

  // --- creation and start-up
  void FormCreate();
  // A call site: the file types are installed by the installer.
  void RegisterFileTypes();
  void WMDeferredStart();
  TMDIChildForm* CreateModelChild(int kind, QObject* owner = nullptr) override;
  void WMDossierLoaded(qint64 wParam, qint64 lParam);
  void ClearBooksModified();
  bool StartUpComplete() const { return FStartUpComplete; }

  // --- messages of the suite
  ipc::LRESULT WndProc(const ipc::TMessage& message);
  // Posts a private message to this window (handled once the event loop runs).
  void PostMessage(unsigned message, qint64 wParam = 0, qint64 lParam = 0) override;
  TOpenRouter& OpenRouter() { return FRouter; }
  void OpenFromCommandLine(const QString& text) { FRouter.OpenFromCommandLine(text); }
  void OpenArchive(const QString& archivePath);
  void JvAppInstances1UserNotify();
  // The caption and the status bar's dossier panel, marked while the dossier is read-only.
  void UpdateCaption();
  // The window caption of `base` (program and instance) for a dossier, read-only or not.
  static QString DossierCaption(const QString& base, const QString& dossierName, bool namesDossier, bool readOnly);
  static QString DossierPanelText(const QString& dossierName);
  // " (read-only)", after a read-only dossier's name in the title and the status bar.
  static QString ReadOnlySuffix();
  // The dossier panel's name part within a width: the name gives way, the read-only mark stays whole.
  static QString DossierPanelShown(const QFontMetrics& metrics, const QString& text, int width);
  QString HistoryExchangeBuffer() const { return FExchangeBuffer; }
  ipc::TWindowEndpoint* Endpoint() const { return FEndpoint; }

  // --- status bar
  void SetStatusText(const QString& text) override;
  void SetStatusTextById(int id);
  void SetStatusPanel(int panel, const QString& text, const QString& hint = QString());
  QString StatusPanelText(int panel) const;
  void StartStatusGauge() override;
  void StopStatusGauge() override;

  // --- IMainWindow
  void SetCurrentDocument(TMDIChildForm* window) override;
  TMDIChildForm* CurrentDocument() const override { return FCurrent; }
  void SelectKindTab(int kind) override;
  int CurrentTabKind() const override;
  bool SheetHeadersShown() const override;
  int MainZoom() const override { return FZoom; }
  void ShowZoom(int percent) override;
  bool FitColumnsOnZoom() const override;
  bool IasIfrsView() const override;
  void ShowDeveloperMode(bool on) override;
  void ShowAdministrationMenu(bool visible) override;
  void ShowPresentationRows() override;
  void Recalculate() override;
  void RecalculateAfterEntry() override;
  // F9: the full recalculation; `userStarted` false for an internal one (no advisory checks).
  void btCalcClick(bool userStarted);
  TRecalculation& Recalculation() { return FRecalc; }
  TRecalculation* Recalculator() override { return &FRecalc; }

  // --- menus kept in step with the dossier
  void EnableMenuItems();
  // Applies control states to the actions, menus and tabs of that name that exist.
  void ApplyControlStates(const TControlStates& states);
  void SetParamValues();
  // One idle pass (nothing while the main window is not the active one).
  void ApplicationEvents1Idle();
  void HintToStatus(const QString& hint);
  bool ParamValuesWritten() const { return FParamValuesWritten; }
  bool KeyPreview() const { return FKeyPreview; }
  QWidget* Widget() override { return this; }
  void DockInfoPanel(QWidget* panel) override;
  // The docked information panel, null before one is docked.
  QWidget* frmInfos1() const { return FfrmInfos1; }
  IInfoPanel* InfoPanel() const override;
  // The information modes: cell information in the panel, or as hints / not at all.
  void mnInfosFenetreClick();
  void mnInfosAucuneClick(const QString& sender);
  // Shows or hides the history imbalances as the item's new mark says.
  void mnAutoriserDesequilibreClick();
  TDefHintWindow* HintWindow() const { return FHintWindow; }
  // The window that showed the last chart hint, null before one was shown.
  THintWindowBase* ChartHintWindow() const { return FChartHint; }

  // --- command bars (menus, actions, tool bars, status panels built from their tables)
  // The action, menu item or sub-menu's action of that object name; null when there is none.
  QAction* Command(const QString& name) const override;
  // The action or widget of that object name among the window's own controls.
  QObject* Control(const QString& name) const;
  // Runs the handler of an item, action or button by object name.
  void RunCommand(const QString& name);
  void MenuAdministrationClick();
  // Applies the zoom typed in the zoom box.
  void Timer1Timer();
  void ebZoomChange();
  QComboBox* ebzoom() const { return FZoomBox; }
  void WMDisplayModeChanged();
  TInfoMode InfoMode() const;
  void SetInfoMode(TInfoMode mode);
  void StatusPanelClick(int panel);
  // The size, position and state the window was left in, within its screen's free area; before
  // its first showing.
  void RestorePlacement();
  // The close query of the window (the questions, then the save); true when it may close.
  bool FormCloseQuery();
  bool SaveRefused() const { return FSaveRefused; }
  void PopupMenu5Popup();
  // A tab of the strip shown: its window becomes the current document.
  void tsComposantesShow(int index);
  // F8 and the assistant's first button: the assistant bar at the top or beside the input cell.
  void ToggleAssistantPosition() override;
  void SelectionChanged(TMDIChildForm* window) override;
  bool AssistantAtTop() const;
  QToolBar* Toolbar() const { return FToolbar; }

  // --- tab pages and side panes
  // A page change asked by the user: false refuses it (the history shows imbalances).
  bool PageControl1Changing();
  // After an allowed change attempt; `changed` false when the page stayed.
  void PageControl1Change(bool changed = true);
  void UpdateSidePanels();
  // "IAS-IFRS" (Ctrl+I): follows the item's mark, which the click has just toggled.
  void IASIFRS1Click();
  void btnSyncIFRSClick();
  void tbCommentairesClick();
  void CheckBox1Click();
  // The history window's end of recalculation: the imbalance list of the information panel.
  void RefreshImbalances();
  void ShowLoadedImbalances() override;
  bool CommentsWanted() const { return FCommentsWanted; }
  TSizePanel* RzSizePanel1() const { return FRzSizePanel1; }
  TSizePanel* RzSizePanel2() const { return FRzSizePanel2; }
  TFrmCommentaires* FrmCommentaires() const { return FFrmCommentaires; }
  TEvalDefs* EvalDefs() const { return FEvalDefs; }
  TIFRSDefs* IFRSDefs() const { return FIFRSDefs; }
  TTypologieIFRS* TypologieIFRS() const { return FTypologieIFRS; }
  // The page that was active when the last change attempt started.
  int RememberedPage() const { return FRememberedPage; }

  QTabWidget* PageControl1() const { return FPageControl1; }
  // The tab strip with the user's change attempts.
  TPageControl* PageTabs() const { return FPageControl1; }
  QTabWidget* PageControl2() const { return FPageControl2; }
  QWidget* pnBlanc() const { return FpnBlanc; }
  void ShowBlankPanel(bool shown) override;
  void SetPageTabStyleSheet(const QString& styleSheet) override;
  // The tab page of a window kind (0..7), null for others.
  QWidget* KindTab(int kind) const;
  static QString CaptionText(const QString& instanceSuffix = QString());
  // The program's name and version as its caption starts ("ZELVANE 7.0").
  static QString ProgramName();
  // The application title without its minor version ("ZELVANE 7").
  static QString ProgramTitle();
  // "17000" row of the history book, remembered when the history window is created.
  int HistoryDateRow() const override { return FHistoryDateRow; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildTabs();
  void BuildMenus();
  void BuildStatusBar();
  void BuildActions();
  void BuildToolBars();
  // The maker-site tools' captions and hints in the interface language.
  void TranslateMakerSitePanel();
  // The status bar's hints and the dossier panel's word in the interface language.
  void TranslateStatusBar();
  // The recalculation mode and the screen and memory panels, in the interface's language.
  void ShowStateTexts();
  void BuildZoomBox(QToolBar* bar);
  void BuildPopupMenus();
  void SaveCommand();
  void SaveAsCommand(const QString& folder = QString()); // the dialog starts in `folder` (empty: the dossier's own)
  void HelpCommand(const QString& name);
  void IdleCommandBars();
  // The history-format item of the dossier's layout checked; the layout (0 tax forms).
  int MarkHistoryLayout();
  void ShowMakerCommands(bool makerSite);
  // The tab a loaded dossier opens on.
  int StartingKind();
  void BringForwardOnLoad(int kind);
  // The history-format items' captions in the dossier's label language.
  void HistoryFormatCaptions();
  void RestoreCommandSettings();
  void IndexControls();
  void CellClipboardCommand(bool copy);
  TModuleHost ModuleHost();
  bool ShowCellHint(sheet::view::TBookView* view, QWidget* receiver, QHelpEvent* event);
  void ShowChartHint(QWidget* chart, QHelpEvent* event);
  // The start window's recent list and file list: a model dossier explained, another recent row named.
  bool ShowStartWindowHint(QWidget* viewport, QHelpEvent* event);
  void PlaceAssistantBesideCell(sheet::view::TBookView* view);
  void SelectionFollowers(TMDIChildForm* window);
  void FitInfoPanel();
  void SaveCommandSettings();
  void TranslateMenus() override;
  void ExpertPictures(qint64 wParam, qint64 lParam);
  // Frees the document window of a module the dossier lacks, and the book it shows.
  void FreeChild(int kind);
  void BindRecalculation();
  void BuildSidePanes(QSplitter* pagesAndPanes);
  // The QEV page says the sector-statistics module is not installed (its entry points are never called).
  static void ShowQevNotInstalled(QWidget* page);
  bool RunPaneCommand(const QString& name);
  void CreateDefinitionWindow(int kind);
  // Takes the IAS/IFRS panel back from a history window about to go.
  void KeepSidePanel(QWidget* window);

  QStringList FParameters;
  TPageControl* FPageControl1 = nullptr;
  QTabWidget* FPageControl2 = nullptr;
  QSplitter* FInfoSplitter = nullptr; // pages above, information panel below
  QPointer<TSizePanel> FRzSizePanel1;  // IAS/IFRS choices and definitions (moves into the history window)
  TSizePanel* FRzSizePanel2 = nullptr; // valuation definitions and comments
  QPointer<TEvalDefs> FEvalDefs;
  QPointer<TIFRSDefs> FIFRSDefs;
  QPointer<TTypologieIFRS> FTypologieIFRS;
  QPointer<TFrmCommentaires> FFrmCommentaires;
  bool FCommentsWanted = false;
  bool FChangingLock = false;  // the level the allowed page change left for its handler
  bool FPageChanged = false;   // set by every page change attempt
  int FRememberedPage = -1;
  int FIfrsLowerHeight = 0;    // the lower history view's height when the IAS/IFRS view went on
  QPointer<QWidget> FfrmInfos1;
  QWidget* FpnBlanc = nullptr;
  std::vector<QLabel*> FPanels;
  QProgressBar* FGauge = nullptr;
  QAction* FacAfficherEntete = nullptr;
  QToolBar* FSpeedpanel = nullptr;
  QToolBar* FToolbar = nullptr;
  QWidget* FpnMirtolan = nullptr;
  QComboBox* FZoomBox = nullptr;
  QCheckBox* FcbF3Zoom = nullptr;
  QTimer* FTimer1 = nullptr;
  QTimer* FClock = nullptr;
  QMenu* FPopupMenu1 = nullptr;
  QMenu* FPopupMenu2 = nullptr;
  QMenu* FPopupMenu5 = nullptr;
  TReentryGuard FPrintGuard;
  bool FSaveRefused = false;
  bool FCloseAccepted = false;
  int FCerfaTag = 0;
  const QEvent* FLastWheel = nullptr;
  QHash<QString, QPointer<QObject>> FControlIndex;
  bool FCopiedLocked = false;
  bool FAssistantAtTop = true;
  bool FDisplayModeChanging = false;
  TDefHintWindow* FHintWindow = nullptr;
  THintWindowBase* FChartHint = nullptr; // the chart or the working-capital hint window shown last
  THintWindowBase* FChartHints[2] = {nullptr, nullptr};
  QFont FInputCellFont;
  TInfoDlg* FInfoDlg = nullptr;
  TRecalculation FRecalc;
  bool FKeyPreview = true;
  bool FParamValuesWritten = false;
  bool FLoadedRecalc = false; // the recalculation of the dossier-loaded message runs
  bool FShowingOnLoad = false; // the loaded message brings a window forward
  bool FHiddenFitsLater = false; // the windows not shown are told of the recalculation after the repaint
  // A dossier is loaded or made behind the blank panel, its loaded message's recalculation to come.
  bool LoadingBehindPanel() const override;
  bool FIdleDue = true;     // something happened since the last idle pass
  int FAlertTag = 0;        // the empty-cells alert was reached
  quint64 FPhysicalMemory = 0;
  ipc::TWindowEndpoint* FEndpoint = nullptr;
  TMDIChildForm* FCurrent = nullptr;
  TOpenRouter FRouter;
  QString FExchangeBuffer;
  QString FInstanceSuffix;
  bool FCaptionNamesDossier = false; // since the instances were counted
  int FZoom = 100;
  int FHistoryDateRow = 0;
  bool FStartupOpenPending = true;
  bool FStartUpComplete = false;
  bool FFirstFormatting = true;
  // The tax-form advice of a new dossier waits for its identity card, to be asked in front of it.
  bool FTaxFormAdvicePending = false;
};

} // namespace zelvane::app
