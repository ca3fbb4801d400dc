// The main window put together: its widgets and bars built in order, the recalculation and the
// idle pass bound to them, and the close. It stands above the window's other files and uses them all.
#include "main/window/ZelvaneHistPrev.h"

#include "main/shell/DossierState.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainCommands.h"
#include "main/shell/Outputs.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/messages/InstanceControl.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/settings/CommandLine.h"
#include "main/settings/forms/LabelLanguageHost.h"
#include "main/window/DevelopmentControls.h"
#include "main/window/MainWindowItems.h"
#include "main/window/WindowPlacement.h"
#include "platform/ini/Folders.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QPointer>
#include <QVBoxLayout>
#include <exception>
#include <functional>
#include <unistd.h>
#include <vector>

namespace zelvane::app {

namespace {

// A call made when the event loop reaches it among the low-priority events, where the widgets'
// repaint requests wait: after those already asked for.
class TLowPriorityCall : public QObject {
public:
  explicit TLowPriorityCall(std::function<void()> call) : FCall(std::move(call)) {}
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    const std::function<void()> call = std::move(FCall);
    deleteLater();
    call();
    return true;
  }

private:
  std::function<void()> FCall;
};

void PostLowPriority(QObject* context, std::function<void()> call) {
  auto* holder = new TLowPriorityCall(std::move(call));
  holder->setParent(context);
  QCoreApplication::postEvent(holder, new QEvent(QEvent::User), Qt::LowEventPriority);
}

} // namespace

TZelvaneHistPrev::TZelvaneHistPrev(const QStringList& parameters, QWidget* parent)
    : QMainWindow(parent), FParameters(parameters) {
  setObjectName(kMainWindowClass);
  SetMainWindow(this);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* pages = new QWidget(central);
  auto* pagesLayout = new QVBoxLayout(pages);
  pagesLayout->setContentsMargins(0, 0, 0, 0);
  FPageControl1 = new TPageControl(pages);
  FPageControl1->setObjectName(QStringLiteral("PageControl1"));
  FPageControl2 = new QTabWidget(pages);
  FPageControl2->setObjectName(QStringLiteral("PageControl2"));
  FPageControl2->hide();
  pagesLayout->addWidget(FPageControl1);
  pagesLayout->addWidget(FPageControl2);
  // The side panes open below the tab strip, beside the pages.
  BuildSidePanes(FPageControl1->Beside());
  FInfoSplitter = new QSplitter(Qt::Vertical, central);
  FInfoSplitter->setObjectName(QStringLiteral("InfoSplitter"));
  FInfoSplitter->setChildrenCollapsible(false);
  FInfoSplitter->addWidget(pages);
  FInfoSplitter->setStretchFactor(0, 1);
  layout->addWidget(FInfoSplitter);
  setCentralWidget(central);
  FpnBlanc = new QWidget(central);
  FpnBlanc->setObjectName(QStringLiteral("pnBlanc"));
  FpnBlanc->setAutoFillBackground(true);
  FpnBlanc->setPalette(QPalette(Qt::white));
  BuildTabs();
  BuildMenus();
  BuildToolBars();
  qApp->installEventFilter(this);
  Zelvane().AfterDisplayModeBroadcast = [this] { WMDisplayModeChanged(); };
  connect(FPageControl1, &QTabWidget::currentChanged, this, [this](int index) { tsComposantesShow(index); });
  RestoreCommandSettings();
  IndexControls();
  BuildStatusBar();

  FEndpoint = new ipc::TWindowEndpoint(kMainWindowClass, this);
  FEndpoint->SetWindow(this);
  FEndpoint->SetHandler([this](const ipc::TMessage& m) { return WndProc(m); });
  // Acknowledged at once, run afterwards: the open may ask questions, and the sender must not wait
  // for the user (it would time out and start a second instance).
  FEndpoint->SetMacroHandler([this](const QStringList& lines) {
    QMetaObject::invokeMethod(this, [this, lines] { FRouter.ExecuteMacroLines(lines); }, Qt::QueuedConnection);
  });

  FRouter.OpenDossier = [](const QString& path) { return DossierServices().OpenDossier(path, true); };
  FRouter.OpenArchive = [this](const QString& path) { OpenArchive(path); };
  FRouter.ShowStartWindow = [] { DossierServices().ShowStartWindow(true); };
  FRouter.Confirm = [](const QString& question) {
    return ui::MessageDlg(question, ui::TMsgDlgType::mtInformation, ui::mbOKCancel) == ui::mrOk;
  };
  FRouter.BringToFront = [this] {
    raise();
    activateWindow();
    repaint();
  };
  FRouter.DossierName = [] { return Zelvane().DossierName; };
  FRouter.DossierModified = [] { return Zelvane().Modified; };
  // A dossier opened from a temporary folder is saved into the dossiers folder.
  FRouter.DossierFolder = ini::DossiersFolderPath();
  FRouter.SaveDossierAs = [](const QString& path) { dossier::DossierState().SaveFolder = QFileInfo(path).absolutePath(); };
  FRouter.TempFolder = ini::UserDataFolder() + QStringLiteral("/temp");

  Zelvane().StatusPanel = [this](int panel, const QString& text, const QString& hint) {
    SetStatusPanel(panel, panel == 0 ? DossierPanelText(text) : text, hint);
  };
  resize(kDefaultWindowSize);
  FormCreate();
}

void TZelvaneHistPrev::FormCreate() {
  FpnBlanc->raise();
  FRouter.DdeReady = true;
  RegisterFileTypes();
  const TShellFlags& f = ShellFlags();
  if (!f.MakerSite) {
    shared::SharedTexts().ValuationRecalcOn = true;
    FPanels[14]->hide();
  }
  FInfoDlg = new TInfoDlg(this);
  SetInfoDlg(FInfoDlg);
  BindRecalculation();
  FPhysicalMemory = quint64(sysconf(_SC_PHYS_PAGES)) * quint64(sysconf(_SC_PAGESIZE));
  // Idle: the event loop is about to wait; one pass per wake-up.
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { FIdleDue = true; });
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      if (!FIdleDue) return;
      FIdleDue = false;
      try {
        ApplicationEvents1Idle();
      } catch (const std::exception& e) {
        DebugTrace(QStringLiteral("ApplicationEvents1Idle: %1").arg(QString::fromUtf8(e.what())));
      }
    });
  }
  ShellFlags().CalcAdmin = shared::ReadIniBool(QStringLiteral("Administrateur"), QStringLiteral("CalcAdmin"), false);
  FZoom = 100;
  FStartupOpenPending = true;
  if (QAction* agent = Command(QStringLiteral("btAgentHolder"))) agent->setVisible(false); // the assistant's button
  Zelvane().SetDossierName(QString());
  setWindowTitle(CaptionText(FInstanceSuffix));
  // The report's tab, as the maker-site panel's IFRS button and the comments button.
  FPageControl1->setTabVisible(13, f.MakerSite);
  ShowDevelopmentControls(*this, f.MakerSite);
  ShowMakerCommands(f.MakerSite);
  // Settings read at creation.
  if (shared::ReadIniBool(QStringLiteral("Administrateur"), QStringLiteral("smPersonnel"), false))
    shared::Modules().PersonnelModule = true;
  const bool affmap = f.MakerSite && shared::ReadIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupAffmap"), false);
  FPageControl1->setTabVisible(0, affmap);
  if (QAction* veltris = Command(QStringLiteral("menuVELTRIS")))
    veltris->setVisible(shared::ReadIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("Veltris"), false));
  // The item's mark says whether the translation alerts are shown, as its click writes it.
  if (QAction* alerts = Command(QStringLiteral("Afficherlesalertestraduction1"))) alerts->setChecked(f.Strict);
  try {
    TLabelLanguageHost language;
    settings::ApplyLabelLanguage(language, settings::TLanguageScope::Interface);
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("language: %1").arg(QString::fromUtf8(e.what())));
  }
  StartStatusGauge();
  PostMessage(shared::WM_DEFERRED_START);
}

void TZelvaneHistPrev::RegisterFileTypes() {
  QString error;
  if (!settings::RefreshFileTypes(QCoreApplication::applicationFilePath(), &error)) DebugTrace(QStringLiteral("RegisterFileTypes: ") + error);
}

bool TZelvaneHistPrev::LoadingBehindPanel() const { return FpnBlanc && !FpnBlanc->isHidden() && !FLoadedRecalc; }

void TZelvaneHistPrev::BindRecalculation() {
  TRecalcHost host;
  host.QevTabActive = [this] { return FPageControl1->currentIndex() == kQevTab; };
  host.SetKeyPreview = [this](bool on) { FKeyPreview = on; };
  host.WaitCursor = [](bool on) {
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  };
  host.StartGauge = [this] { StartStatusGauge(); };
  host.StopGauge = [this] { StopStatusGauge(); };
  host.StatusText = [this](const QString& text) { SetStatusText(text); };
  host.CheckPanel = [this](int image, bool enabled) {
    FPanels[4]->setEnabled(enabled);
    FPanels[4]->setProperty("image", image);
  };
  host.Broadcast = [this] {
    // Behind the blank panel a dossier is being loaded or made: the recalculation that ends it
    // (the loaded message) fits and repaints every window once.
    if (LoadingBehindPanel()) return;
    auto tell = [](TMDIChildForm& child) {
      TWindowMessageEvent done(shared::WM_RECALCULATED, 0, 0);
      QApplication::sendEvent(&child, &done);
      sheet::view::TBookView::RefreshBook(child.Book());
    };
    // After an entry the user waits for the shown window: the others fit their columns after its
    // repaint, a request of the same low priority posted before. A window not shown whose book a
    // shown one shows is told at once (its book's refresh would repaint the shown one again).
    auto later = [this](const TMDIChildForm& child) {
      if (!FHiddenFitsLater || child.isVisible()) return false;
      for (const auto& other : ChildForms())
        if (other && other->isVisible() && other->Book() == child.Book()) return false;
      return true;
    };
    std::vector<QPointer<TMDIChildForm>> hidden;
    for (const auto& child : ChildForms())
      if (child) {
        if (later(*child)) hidden.emplace_back(child);
        else tell(*child);
      }
    RefreshImbalances();
    if (!hidden.empty())
      PostLowPriority(this, [hidden, tell] {
        for (const QPointer<TMDIChildForm>& child : hidden)
          if (child) tell(*child);
      });
  };
  host.PostStatusRefresh = [this] { PostMessage(shared::WM_STATUS_REFRESH); };
  host.ApplyRowHeights = [this] {
    if (auto* rowHeights = qobject_cast<QCheckBox*>(Control(QStringLiteral("ckHauteurLignes"))); rowHeights && rowHeights->isChecked())
      ApplyAllRowHeights();
  };
  host.ShowHistoryTab = [this] { SelectKindTab(shared::ckHistory); };
  host.ValuationDocumentCurrent = [this] {
    return FCurrent && FCurrent->Kind() == shared::ckValuation;
  };
  host.ProgressVisible = [this] { return FInfoDlg && FInfoDlg->isVisible(); };
  FRecalc.SetHost(std::move(host));
}

void TZelvaneHistPrev::ShowStateTexts() {
  SetStatusPanel(7, RecalcPanelText(ShellFlags().RecalcAuto));
  if (const QScreen* screen = this->screen())
    SetStatusPanel(8, ScreenMemoryText(screen->size().width(), screen->size().height(), FPhysicalMemory));
}

void TZelvaneHistPrev::ApplicationEvents1Idle() {
  if (!isActiveWindow()) return;
  if (FInfoDlg && FInfoDlg->isVisible() && FInfoDlg->IsFinished()) FInfoDlg->close();
  const TShellFlags& f = ShellFlags();
  const shared::TModules& m = shared::Modules();
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (f.MakerSite && m.HistoryModule && m.NormalHistory && history) {
    const int row = shared::FindCodeRow(history.get(), QStringLiteral("827000"));
    bool empty = false;
    for (int col = 3; row > 0 && col <= 5; ++col) empty = empty || history->Text(1, row, col).isEmpty();
    if (empty && FAlertTag == 0)
      ui::ShowMessage(QStringLiteral("ALERTE (ApplicationEvents1Idle) ! Une ou plusieurs celulles DIV1030 dans Histo.ztw sont vides !!!!!!"));
    if (empty) FAlertTag = 1;
  }
  if (m.HistoryModule && history && history->NumSheets() >= 1) {
    // Column 2 (the CERFA codes) follows the layout; the parameter is written by the command only.
    const bool hidden = CerfaCodesHidden(HistoryLayout(), GetParamValue(QString::fromLatin1(param::kCerfaCodesHidden)));
    const int sheetBefore = history->Sheet();
    history->SetSheet(1);
    if (history->ColHidden(2) != hidden) history->SetColHidden(2, 2, hidden);
    history->SetSheet(sheetBefore);
  }
  IdleCommandBars();
  ShowStateTexts();
  if (!FFirstFormatting && QApplication::applicationState() == Qt::ApplicationActive) EnableMenuItems();
}

void TZelvaneHistPrev::RestorePlacement() {
  const TWindowPlacement kept = ReadWindowPlacement();
  // The screen it was left on, when that screen is still there.
  const QScreen* screen = kept.Normal.isEmpty() ? nullptr : QGuiApplication::screenAt(kept.Normal.center());
  if (!screen) screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  setGeometry(PlaceWithin(kept.Normal, area, kTypicalFrame));
  setWindowState(kept.Maximized ? (windowState() | Qt::WindowMaximized) : (windowState() & ~Qt::WindowMaximized));
}

void TZelvaneHistPrev::closeEvent(QCloseEvent* event) {
  if (!FCloseAccepted && !FormCloseQuery()) {
    event->ignore();
    return;
  }
  ShellFlags().Closing = true;
  SaveCommandSettings();
  const bool maximized = windowState().testFlag(Qt::WindowMaximized);
  WriteWindowPlacement({maximized || isMinimized() ? normalGeometry() : geometry(), maximized});
  Outputs().FreeGraphWindows(); // the dossier closes with the program
  QMainWindow::closeEvent(event);
}

} // namespace zelvane::app
