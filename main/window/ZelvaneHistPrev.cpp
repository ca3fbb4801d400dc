#include "main/window/ZelvaneHistPrev.h"

#include "main/shell/AnalysisTools.h"
#include "main/shell/Outputs.h"
#include "main/settings/CommandLine.h"
#include "main/dossier/XmlZelvane.h"

#include "main/shell/document/CellCommands.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/window/DevelopmentControls.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/document/ExpertPictures.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/messages/InstanceControl.h"
#include "main/shell/MainCommands.h"
#include "main/shell/document/KindViews.h"
#include "main/settings/forms/LabelLanguageHost.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/window/MenuTranslations.h"
#include "main/window/commands/ModuleProperties.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "platform/ini/Folders.h"
#include "platform/ipc/Messaging.h"
#include "platform/ipc/RegisteredMessages.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/view/BookView.h"
#include "platform/text/DateText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QScreen>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>
#include <unistd.h>

namespace zelvane::app {

namespace {
struct TTabDef {
  const char* name;
  const char* caption;
  int kind; // -1: no document window
};
const TTabDef kTabs[] = {
    {"tsOrientation", "Orientation", -1}, {"tsHistorique", "Historique", 1}, {"tsComposantes", "Composantes", 2},
    {"tsFactGen", "Facteurs généraux", 3}, {"tsComptes", "Comptes annuels", 4}, {"tsTresorerie", "Trésorerie", 5},
    {"tsAdministration", "Administration", 0}, {"tsTrevix", "Trevix", 7}, {"tsCerfa", "Liasse CERFA", -1},
    {"tsEvaluation", "Evaluation", 6}, {"tsMosaique", "Mosaïque", -1}, {"tsQev", "QEV", -1},
    {"TabSheet1", "Mosaïque graphique", -1}, {"tsRapport", "Rapport", -1},
};

constexpr int kHistPrevQevTab = 11;

// The vendor-database view window: the document window of kind 7.
class TMDIChildForm2 : public TMDIChildForm {
public:
  using TMDIChildForm::TMDIChildForm;
};

const char* const kPictureFiles[][4] = {
    {"synthese.jpg"}, {"exploitation.jpg"}, {"bilan.jpg"}, {"flux.jpg"}, {"ratios.jpg"}, {"chart_sig.jpg"},
    {"chart_bilan.jpg"}, {"bilan1.jpg", "bilan2.jpg", "bilan3.jpg", "bilan4.jpg"}, {"compte_result.jpg", "compte_result2.jpg"},
    {"annexe5.jpg"}, {"annexe6.jpg"}, {"annexe7.jpg"}, {"annexe8.jpg", "annexe81.jpg"}, {"annexe11.jpg"}, {"fluxtres.jpg"},
};
} // namespace

TZelvaneHistPrev::TZelvaneHistPrev(const QStringList& parameters, QWidget* parent)
    : QMainWindow(parent), FParameters(parameters) {
  setObjectName(kMainWindowClass);
  SetMainWindow(this);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* pagesAndPanes = new QSplitter(Qt::Horizontal, central);
  pagesAndPanes->setObjectName(QStringLiteral("PagesAndPanes"));
  auto* pages = new QWidget(pagesAndPanes);
  auto* pagesLayout = new QVBoxLayout(pages);
  pagesLayout->setContentsMargins(0, 0, 0, 0);
  FPageControl1 = new TPageControl(pages);
  FPageControl1->setObjectName(QStringLiteral("PageControl1"));
  FPageControl2 = new QTabWidget(pages);
  FPageControl2->setObjectName(QStringLiteral("PageControl2"));
  FPageControl2->hide();
  pagesLayout->addWidget(FPageControl1);
  pagesLayout->addWidget(FPageControl2);
  BuildSidePanes(pagesAndPanes);
  FInfoSplitter = new QSplitter(Qt::Vertical, central);
  FInfoSplitter->setObjectName(QStringLiteral("InfoSplitter"));
  FInfoSplitter->setChildrenCollapsible(false);
  FInfoSplitter->addWidget(pagesAndPanes);
  FInfoSplitter->setStretchFactor(0, 1);
  layout->addWidget(FInfoSplitter);
  setCentralWidget(central);
  FpnBlanc = new QWidget(central);
  FpnBlanc->setObjectName(QStringLiteral("pnBlanc"));
  FpnBlanc->setAutoFillBackground(true);
  FpnBlanc->setPalette(QPalette(Qt::white));
  BuildTabs();
  BuildMenus();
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
  FRouter.DossierFolder = ini::UserDataFolder() + QStringLiteral("/Dossiers ZELVANE");
  FRouter.TempFolder = ini::UserDataFolder() + QStringLiteral("/temp");

  Zelvane().StatusPanel = [this](int panel, const QString& text, const QString& hint) { SetStatusPanel(panel, text, hint); };
  resize(1024, 700);
  FormCreate();
}

void TZelvaneHistPrev::DockInfoPanel(QWidget* panel) {
  if (!panel || panel == FfrmInfos1) return;
  delete FfrmInfos1; // one panel at a time
  panel->setObjectName(QStringLiteral("frmInfos1"));
  // The panel shows and hides itself; the splitter handle follows its visibility.
  const bool shown = !panel->isHidden();
  FInfoSplitter->addWidget(panel);
  FInfoSplitter->setStretchFactor(1, 0);
  panel->setVisible(shown);
  FfrmInfos1 = panel;
  panel->installEventFilter(this);
  FitInfoPanel();
}

// The pages take what the information panel leaves (a panel of fixed height would otherwise
// leave an empty band below it).
void TZelvaneHistPrev::FitInfoPanel() {
  if (!FfrmInfos1 || FInfoSplitter->count() < 2) return;
  const QList<int> sizes = FInfoSplitter->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  if (total <= 0 || FfrmInfos1->isHidden()) return;
  const int wanted = FfrmInfos1->maximumHeight() < QWIDGETSIZE_MAX ? FfrmInfos1->maximumHeight() : FfrmInfos1->sizeHint().height();
  const int panel = std::clamp(wanted, 1, std::max(1, total / 2));
  FInfoSplitter->setSizes({total - panel, panel});
}

TZelvaneHistPrev::~TZelvaneHistPrev() {
  Zelvane().StatusPanel = nullptr;
  Zelvane().AfterDisplayModeBroadcast = nullptr;
  if (MainWindow() == this) SetMainWindow(nullptr);
}

void TZelvaneHistPrev::BuildTabs() {
  for (const TTabDef& t : kTabs) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(t.name));
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    const int index = FPageControl1->addTab(page, QString::fromUtf8(t.caption));
    FPageControl1->setTabVisible(index, false);
  }
  FPageControl1->setTabVisible(11, true); // QEV
}

void TZelvaneHistPrev::TranslateMenus() {
  ApplyMenuTranslations(*this, MainMenuTranslations());
  if (TMDIChildForm* vendor = ChildForms()[shared::ckVendorView]) ApplyMenuTranslations(*vendor, VendorWindowMenuTranslations());
}

void TZelvaneHistPrev::ShowBlankPanel(bool shown) {
  if (!FpnBlanc) return;
  FpnBlanc->setVisible(shown);
  if (shown) FpnBlanc->raise();
}

void TZelvaneHistPrev::SetPageTabStyleSheet(const QString& styleSheet) {
  for (QTabWidget* tabs : {static_cast<QTabWidget*>(FPageControl1), FPageControl2})
    if (tabs) tabs->tabBar()->setStyleSheet(styleSheet);
}

QString TZelvaneHistPrev::CaptionText(const QString& instanceSuffix) {
  const QString version = QStringLiteral(ZELVANE_VERSION).section(QLatin1Char('.'), 0, 1);
  return QStringLiteral("ZELVANE ") + version + QStringLiteral(" © Mirtolan 2001-") +
         QString::number(std::max(QDate::currentDate().year(), 2001)) + instanceSuffix;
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
  Zelvane().SetDossierName(QString());
  setWindowTitle(CaptionText(FInstanceSuffix));
  FPageControl1->setTabVisible(13, f.MakerSite); // Rapport
  ShowDevelopmentControls(*this, f.MakerSite);
  // Settings read at creation.
  if (shared::ReadIniBool(QStringLiteral("Administrateur"), QStringLiteral("smPersonnel"), false))
    shared::Modules().PersonnelModule = true;
  const bool affmap = f.MakerSite && shared::ReadIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupAffmap"), false);
  FPageControl1->setTabVisible(0, affmap);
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

void TZelvaneHistPrev::WMDeferredStart() {
  QApplication::processEvents();
  FPageControl1->setTabVisible(9, shared::Modules().ValuationModule);
  if (!CreateModelChild(shared::ckParams)) return;
  // The version into the parameter book's service sheet.
  if (const shared::TBookRef params = shared::GetBookByIndex(shared::biParams)) {
    try {
      params->SetSelection(QStringLiteral("Service!G17"));
      params->SetText(params->Row(), params->Col(), GetVersionText());
    } catch (const std::exception& e) {
      DebugTrace(QStringLiteral("Service!G17: %1").arg(QString::fromUtf8(e.what())));
    }
    if (TMDIChildForm* admin = ChildForms()[shared::ckParams]) admin->F1Book()->SetShowTabs(sheet::view::stBottom);
  }
  QApplication::processEvents();
  if (!CreateModelChild(shared::ckAnnual)) return;
  SetParamValue(param::kDossierName, QStringLiteral("TALVORIN"));
  SetParamValue(param::kCreationDate, text::DateToStr(QDate::currentDate()));
  SetParamValue(param::kProductCount, QStringLiteral("12"));
  StopStatusGauge();
  ui::EndWaitCursor();
  Zelvane().SetModified(false);
  raise();
  activateWindow();
  if (const ipc::HWND launcher = ipc::FindWindow(kLauncherWindowClass))
    ipc::SendMessage(launcher, shared::WmZelvane5AppQuit(), 0, 0, 5000);
  bool startWindow = false;
  // The preference "Afficher la boîte de démarrage" can leave the start window out.
  if (FParameters.isEmpty() && shared::ReadIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupDialog"), true))
    startWindow = DossierServices().ShowStartWindow(false);
  FStartUpComplete = true;
  if (!FParameters.isEmpty() && FStartupOpenPending) {
    FRouter.DdeReady = false;
    DebugTrace(QStringLiteral("Paramstr lance DDEServer1ExecuteMacro : ") + FParameters.front());
    FRouter.ExecuteMacro(QStringLiteral("\"") + FParameters.front());
  } else if (!startWindow) {
    // No start window yet: format the default dossier as its route would.
    PostMessage(shared::WM_DOSSIER_LOADED, 0, 0);
  }
  FStartupOpenPending = false;
}

QWidget* TZelvaneHistPrev::KindTab(int kind) const {
  for (int i = 0; i < int(std::size(kTabs)); ++i)
    if (kTabs[i].kind == kind) return FPageControl1->widget(i);
  return nullptr;
}

TMDIChildForm* TZelvaneHistPrev::CreateModelChild(int kind, QObject* owner) {
  const bool forApplication = owner == nullptr;
  const int bookIndex = shared::ChildKindToBookIndex(kind, -1);
  if (kind < 0 || kind > 7 || bookIndex < 0) return nullptr;
  std::optional<sheet::TBookFileType> type;
  if (forApplication && !(kind == shared::ckGeneralFactors && shared::GetBookByIndex(bookIndex))) {
    type = OpenModelBook(bookIndex);
    if (!type) return nullptr;
  } else if (!shared::GetBookByIndex(bookIndex)) {
    return nullptr;
  }
  auto make = [&](int k) -> TMDIChildForm* {
    QWidget* page = forApplication ? KindTab(k) : nullptr;
    TMDIChildForm* w = k == shared::ckVendorView ? new TMDIChildForm2(page, forApplication, k) : new TMDIChildForm(page, forApplication, k);
    if (type) w->SetFileType(*type);
    if (k == shared::ckVendorView) RunVendorViewHook(*w);
    if (page) {
      page->layout()->addWidget(w);
      FPageControl1->setTabVisible(FPageControl1->indexOf(page), true);
    }
    if (forApplication) {
      if (TMDIChildForm* old = ChildForms()[std::size_t(k)]; old && old != w) {
        KeepSidePanel(old);
        old->deleteLater();
      }
      if (k != shared::ckGeneralFactors || kind == shared::ckComponents) ChildForms()[std::size_t(k)] = w;
    }
    return w;
  };
  TMDIChildForm* window = make(kind);
  shared::TModules& m = shared::Modules();
  switch (kind) {
  case shared::ckHistory:
    m.HistoryModule = true;
    if (forApplication && !m.ValuationModule) DossierServices().CreateSheetObjects(true);
    if (forApplication) CreateDefinitionWindow(kind);
    // The date row of the history sheet, whatever sheet the book shows now.
    if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory); history && history->NumSheets() > 0) {
      const int shown = history->Sheet();
      history->SetSheet(1);
      FHistoryDateRow = shared::FindCodeRow(history.get(), QStringLiteral("17000"));
      history->SetSheet(shown);
    }
    break;
  case shared::ckComponents:
    if (forApplication) make(shared::ckGeneralFactors);
    m.ForecastModule = true;
    break;
  case shared::ckTreasury: m.TreasuryModule = true; break;
  case shared::ckValuation:
    try {
      window->Book()->SetSelection(QStringLiteral("ChoixMéthodes!A1"));
    } catch (const std::exception& e) {
      DebugTrace(QString::fromUtf8(e.what()));
    }
    if (forApplication) {
      CreateDefinitionWindow(kind);
      try {
        BuildEvaluationSheetTable(*window->Book(), FEvalDefs ? &FEvalDefs->Busy : nullptr);
      } catch (const std::exception& e) {
        DebugTrace(QStringLiteral("BuildEvaluationSheetTable: %1").arg(QString::fromUtf8(e.what())));
      }
      DossierServices().CreateSheetObjects(false);
    }
    break;
  case shared::ckVendorView: m.TrevixModule = true; break;
  default: break;
  }
  if (FInfoDlg) FInfoDlg->Step();
  SetCurrentDocument(window);
  return window;
}

void TZelvaneHistPrev::FreeChild(int kind) {
  if (TMDIChildForm* w = ChildForms()[std::size_t(kind)]) {
    if (FCurrent == w) FCurrent = nullptr;
    KeepSidePanel(w);
    if (QWidget* page = KindTab(kind)) FPageControl1->setTabVisible(FPageControl1->indexOf(page), false);
    delete w;
  }
}

void TZelvaneHistPrev::WMDossierLoaded(qint64 wParam, qint64 lParam) {
  if (FFirstFormatting) FFirstFormatting = false;
  try {
    LockWindowUpdateNested(this);
    ui::TWaitCursor wait;
    DossierServices().ApplyStyleModel(QString());
    {
      TLabelLanguageHost language;
      settings::ApplyLabelLanguage(language, settings::TLanguageScope::Labels);
    }
    ReblankCells(); // the styles gave the listed cells their colours back
    Zelvane().UpdateIdentityPanels();
    if (!(ShellFlags().DeveloperMode && ShellFlags().MakerSite) && ShellFlags().DeveloperMode) SwitchToUserMode();
    if (FInfoDlg) FInfoDlg->AddStep(QStringLiteral("Mise en forme finale du dossier..."));
    if (!ShellFlags().DeveloperMode) DossierServices().UpdateCompanyNameRows();
    if (!Zelvane().HistoryColumnsDependent()) shared::Modules().ValuationModule = false;
    if (FInfoDlg) FInfoDlg->Step();
    ClearBooksModified();
    if (shared::GetBookByIndex(shared::biParams)) {
      // Writing the module state is no change of the user's: the flag stays as the load left it.
      const bool modified = Zelvane().Modified;
      SetParamValues();
      FParamValuesWritten = true;
      Zelvane().SetModified(modified);
    }
    EnableMenuItems();
    const shared::TModules& m = shared::Modules();
    if (!m.HistoryModule) FreeChild(shared::ckHistory);
    if (!m.ForecastModule) {
      FreeChild(shared::ckComponents);
      FreeChild(shared::ckGeneralFactors);
    }
    if (!m.TreasuryModule || !m.ForecastModule) FreeChild(shared::ckTreasury);
    // The first tab with a window: history, components, then what start-up created.
    for (int kind : {int(shared::ckHistory), int(shared::ckComponents), int(shared::ckAnnual), int(shared::ckParams)})
      if (ChildForms()[std::size_t(kind)]) {
        SelectKindTab(kind);
        break;
      }
    FPageControl1->show();
    if (!ShellFlags().Strict) AnalysisTools().ShowGoToWindow();
    StopStatusGauge();
    if (FCurrent) FCurrent->FitColumns();
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("WMDossierLoaded: %1").arg(QString::fromUtf8(e.what())));
  }
  // Whatever happened above.
  Recalculate();
  FpnBlanc->hide();
  LockWindowUpdateNested(nullptr, true);
  repaint();
  ShellFlags().StartingUp = false;
  if (FInfoDlg && FInfoDlg->isVisible()) FInfoDlg->Finished();
  if (lParam == 1) DossierServices().ShowIdentityCard();
  if (wParam == 1) {
    FRecalc.CheckYearLengths();
    // Errors of the reset reach the application's handler, after the hourglass and the progress went.
    if (ValuationResetNeeded(dossier::DossierFile().FileVersion)) ValuationResetAdvice(ModuleHost());
  }
}

void TZelvaneHistPrev::ClearBooksModified() {
  for (const auto& child : ChildForms())
    if (child && child->Book()) child->Book()->SetModified(false);
}

void TZelvaneHistPrev::Recalculate() { btCalcClick(true); }

void TZelvaneHistPrev::btCalcClick(bool userStarted) { FRecalc.BtCalcClick(userStarted); }

void TZelvaneHistPrev::BindRecalculation() {
  TRecalcHost host;
  host.QevTabActive = [this] { return FPageControl1->currentIndex() == kHistPrevQevTab; };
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
    for (const auto& child : ChildForms())
      if (child) {
        TWindowMessageEvent done(shared::WM_RECALCULATED, 0, 0);
        QApplication::sendEvent(child, &done);
        sheet::view::TBookView::RefreshBook(child->Book());
      }
    RefreshImbalances();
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

void TZelvaneHistPrev::EnableMenuItems() {
  ApplyControlStates(app::EnableMenuItems(CurrentEnablingState(CurrentDocument() != nullptr)));
}

void TZelvaneHistPrev::ApplyControlStates(const TControlStates& states) {
  for (const auto& [name, state] : states.Items()) {
    if (name.startsWith(QLatin1String("ts"))) {
      for (int i = 0; i < int(std::size(kTabs)); ++i)
        if (name == QLatin1String(kTabs[i].name) && state.Visible && FPageControl1->isTabVisible(i) != *state.Visible)
          FPageControl1->setTabVisible(i, *state.Visible);
      continue;
    }
    QObject* control = Control(name);
    if (auto* action = qobject_cast<QAction*>(control)) {
      if (state.Enabled) action->setEnabled(*state.Enabled);
      if (state.Visible) action->setVisible(*state.Visible);
      if (state.Checked) action->setChecked(*state.Checked);
    } else if (auto* widget = qobject_cast<QWidget*>(control)) {
      if (state.Enabled) widget->setEnabled(*state.Enabled);
      if (state.Visible && widget->isVisibleTo(this) != *state.Visible) widget->setVisible(*state.Visible);
    }
  }
}

void TZelvaneHistPrev::SetParamValues() {
  auto* propagate = Command(QStringLiteral("MenuPropagerHisto"));
  app::SetParamValues(propagate && propagate->isChecked());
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
  SetStatusPanel(7, ShellFlags().RecalcAuto ? QStringLiteral("Recalcul auto") : QStringLiteral("Recalcul manuel"));
  if (const QScreen* screen = this->screen())
    SetStatusPanel(8, ScreenMemoryText(screen->size().width(), screen->size().height(), FPhysicalMemory));
  if (!FFirstFormatting && QApplication::applicationState() == Qt::ApplicationActive) EnableMenuItems();
}

void TZelvaneHistPrev::HintToStatus(const QString& hint) { SetStatusText(HintStatusText(hint)); }

void TZelvaneHistPrev::PostMessage(unsigned message, qint64 wParam, qint64 lParam) {
  QMetaObject::invokeMethod(
      this,
      [this, message, wParam, lParam] {
        ipc::TMessage m;
        m.Kind = ipc::TFrameKind::Post;
        m.Msg = message;
        m.wParam = wParam;
        m.lParam = lParam;
        WndProc(m);
      },
      Qt::QueuedConnection);
}

ipc::LRESULT TZelvaneHistPrev::WndProc(const ipc::TMessage& message) {
  const unsigned msg = message.Msg;
  if (msg == ipc::WM_COPYDATA) {
    if (!message.CopyData) return 1;
    const QString text = ipc::CopyDataText(*message.CopyData);
    if (message.CopyData->dwData == shared::kCommandLineCopyDataId) {
      for (const QString& line : SplitCopiedCommandLine(text)) OpenFromCommandLine(line);
    } else {
      const QStringList companies = VendorCompanyList(text);
      if (!RunSourceRequestHook(0, 0, companies))
        DebugTrace(QStringLiteral("not available yet: vendor company list %1").arg(companies.join(QLatin1Char(';'))));
    }
    return 1;
  }
  if (msg == shared::WmQevVersZelvane()) {
    if (!shared::Modules().HistoryModule) {
      PostMessage(shared::WM_DEFERRED_COMPANY_LOAD, message.wParam, message.lParam);
      return 1;
    }
    const TQevRequest request = DecodeQevRequest(message.wParam, message.lParam);
    const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
    switch (request.Kind) {
    case TQevRequest::qkCompanyLoad:
      if (request.Source >= 12) {
        if (!RunSourceRequestHook(request.Source, request.Identifier, {}))
          DebugTrace(QStringLiteral("not available yet: company load %1 %2").arg(request.Source).arg(request.Identifier));
      } else {
        ui::TWaitCursor wait;
        if (ui::MessageDlg(QStringLiteral("Etes-vous sûr de vouloir remplacer le dossier ") + Zelvane().DossierName +
                               QStringLiteral(" par les nouvelles données ?"),
                           ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) == ui::mrOk)
          RunCompanyRequestHook(request.Registration);
      }
      PostMessage(shared::WM_STATUS_REFRESH);
      break;
    case TQevRequest::qkReadHistoryBlock:
      if (history) {
        history->SetSheet(1);
        history->SetSelection(1, 3, std::max(history->LastRow(), 1), 3);
        FExchangeBuffer = history->ClipValues();
      }
      break;
    case TQevRequest::qkWriteHistoryBlock:
      if (history) {
        history->SetSheet(1);
        history->SetActiveCell(1, 3);
        history->SetClipValues(FExchangeBuffer);
      }
      break;
    case TQevRequest::qkNone: break;
    }
    return 1;
  }
  if (msg == shared::WmZelvaneExpert()) {
    ExpertPictures(message.wParam, message.lParam);
    return 1;
  }
  switch (msg) {
  case shared::WM_DOSSIER_LOADED: WMDossierLoaded(message.wParam, message.lParam); return 0;
  case shared::WM_DEFERRED_START: WMDeferredStart(); return 0;
  case shared::WM_UNUSED_65AB: return 0;
  case shared::WM_DEFERRED_COMPANY_LOAD:
    SetParamBool(param::kHistoryMasked, false);
    shared::Modules().HistoryModule = true;
    if (!CreateModelChild(shared::ckHistory)) return 0;
    SetParamBool(param::kHistoryModule, true);
    SetParamValue(param::kCompanyLoadPending, QStringLiteral("0"));
    PostMessage(shared::WM_DOSSIER_LOADED, 0, 0);
    PostMessage(shared::WmQevVersZelvane(), message.wParam, message.lParam);
    return 0;
  case shared::WM_STATUS_REFRESH:
    if (message.wParam == 0) PostMessage(shared::WM_STATUS_REFRESH, 1, 0);
    statusBar()->repaint();
    return 0;
  case shared::WM_BRING_TO_FRONT:
    raise();
    activateWindow();
    return 0;
  case shared::WM_TAX_FORM_ADVICE: AnalysisTools().RunCommand(QStringLiteral("Seulessaisiesimpactantlesretraitements1")); return 0;
  case shared::WM_REOPEN_PRINT_DIALOG:
    if (!Outputs().RunCommand(QStringLiteral("PrintDialog"))) DebugTrace(QStringLiteral("not available yet: MenuImpression"));
    return 0;
  case shared::WM_VALUATION_RECALC: EvalViewRecalc(); return 0;
  case shared::WM_VALUATION_LOAD: DossierServices().LoadEvaluation(); return 0;
  default: return 0;
  }
}

void TZelvaneHistPrev::ExpertPictures(qint64 wParam, qint64 lParam) {
  if (wParam != 15 || lParam < 1 || lParam > 15) return;
  const QString folder = ExpertExchangeFolder();
  const QStringList written = WriteExpertPictures(int(lParam), folder);
  for (const char* file : kPictureFiles[lParam - 1])
    if (file && !written.contains(folder + QString::fromLatin1(file)))
      DebugTrace(QStringLiteral("not available yet: picture %1%2").arg(folder, QString::fromLatin1(file)));
}

void TZelvaneHistPrev::OpenArchive(const QString& archivePath) {
  // A fresh private folder of the user data folder receives the archive's entries.
  const QString base = ini::UserDataFolder() + QStringLiteral("/temp");
  QDir().mkpath(base);
  const QString folder = base + QStringLiteral("/archive-") + QString::number(QDateTime::currentMSecsSinceEpoch());
  if (!QDir().mkpath(folder)) return;
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  DossierServices().RestoreArchive(archivePath, folder);
}

void TZelvaneHistPrev::JvAppInstances1UserNotify() {
  const QList<ipc::TWindowInfo> windows = ipc::EnumWindows(kMainWindowClass);
  int position = 0;
  for (int i = 0; i < windows.size(); ++i)
    if (windows[i].ProcessId == QCoreApplication::applicationPid()) position = i;
  FInstanceSuffix = windows.size() > 1 ? QStringLiteral(" [Instance n° %1]").arg(position + 1) : QString();
  const QString caption = CaptionText(FInstanceSuffix) + QStringLiteral(" - ") + Zelvane().DossierName;
  setWindowTitle(caption);
  ui::SetApplicationTitle(caption);
}

void TZelvaneHistPrev::SetStatusPanel(int panel, const QString& text, const QString& hint) {
  if (panel < 0 || panel >= kStatusPanels) return;
  FPanels[std::size_t(panel)]->setText(text);
  if (!hint.isNull()) FPanels[std::size_t(panel)]->setToolTip(hint);
}

QString TZelvaneHistPrev::StatusPanelText(int panel) const {
  return panel >= 0 && panel < kStatusPanels ? FPanels[std::size_t(panel)]->text() : QString();
}

void TZelvaneHistPrev::SetStatusText(const QString& text) { SetStatusPanel(kStatusPanels - 1, text); }

void TZelvaneHistPrev::SetStatusTextById(int id) { SetStatusText(shared::LoadLanguageString(id).section(QLatin1Char('|'), 0, 0)); }

void TZelvaneHistPrev::StartStatusGauge() {
  FPanels[3]->hide();
  FGauge->setRange(0, 0);
  FGauge->show();
}

void TZelvaneHistPrev::StopStatusGauge() {
  FGauge->hide();
  FPanels[3]->setText(GetVersionText());
  FPanels[3]->show();
}

void TZelvaneHistPrev::SetCurrentDocument(TMDIChildForm* window) { FCurrent = window; }

void TZelvaneHistPrev::SelectKindTab(int kind) {
  if (QWidget* page = KindTab(kind)) FPageControl1->setCurrentWidget(page);
}

bool TZelvaneHistPrev::SheetHeadersShown() const { return !FacAfficherEntete || FacAfficherEntete->isChecked(); }

void TZelvaneHistPrev::ShowZoom(int percent) {
  if (FZoomBox) {
    const QSignalBlocker block(FZoomBox);
    FZoomBox->setCurrentText(QString::number(percent));
  }
}

void TZelvaneHistPrev::ShowDeveloperMode(bool on) {
  if (QWidget* admin = KindTab(shared::ckParams)) FPageControl1->setTabVisible(FPageControl1->indexOf(admin), on || ChildForms()[0]);
}

void TZelvaneHistPrev::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (FpnBlanc && centralWidget()) FpnBlanc->setGeometry(centralWidget()->rect());
}

void TZelvaneHistPrev::changeEvent(QEvent* event) {
  // The palette change stands for the system colour change.
  if (event->type() == QEvent::PaletteChange)
    for (const auto& child : ChildForms())
      if (child) {
        child->F1Book()->SetExtraColor(child->F1Book()->BackColor());
        child->F2Book()->SetExtraColor(child->F2Book()->BackColor());
      }
  QMainWindow::changeEvent(event);
}

void TZelvaneHistPrev::closeEvent(QCloseEvent* event) {
  if (!FCloseAccepted && !FormCloseQuery()) {
    event->ignore();
    return;
  }
  ShellFlags().Closing = true;
  SaveCommandSettings();
  Outputs().FreeGraphWindows(); // the dossier closes with the program
  QMainWindow::closeEvent(event);
}

} // namespace zelvane::app
