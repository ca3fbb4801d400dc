// The main window's document windows and the messages that create and format them: the deferred
// second half of start-up, the end of a dossier load, the answers to the suite's other programs.
#include "main/window/ZelvaneHistPrev.h"
#include "main/window/PluginPreload.h"
#include "shared/LanguageLibrary.h"

#include "main/shell/AnalysisTools.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainCommands.h"
#include "main/shell/Outputs.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/ExpertPictures.h"
#include "main/shell/document/KindViews.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/messages/InstanceControl.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/dossier/DossierLock.h"
#include "main/dossier/DossierSave.h"
#include "main/dossier/XmlZelvane.h"
#include "main/settings/forms/LabelLanguageHost.h"
#include "main/window/commands/ModuleProperties.h"
#include "platform/ini/Folders.h"
#include "platform/ipc/Messaging.h"
#include "platform/ipc/RegisteredMessages.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/text/DateText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QAction>
#include <QFontMetrics>
#include <algorithm>
#include <QApplication>
#include <QScopedValueRollback>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QLayout>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>
#include <exception>
#include <utility>

namespace zelvane::app {

namespace {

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

void TZelvaneHistPrev::WMDeferredStart() {
  QApplication::processEvents();
  // The window has painted: the print system loads beside the models for the default printer's
  // page width that the column fitting asks for at the end of the start.
  PreloadPrintSupport();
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
      FPageControl1->setTabVisible(FPageControl1->indexOf(page), k != shared::ckParams || ShellFlags().DeveloperMode);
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
  // Its book goes too, as at a fresh start: the books that read it by its table name (the annual
  // tables read the history and the forecast) find nothing of the previous dossier.
  if (const int index = shared::ChildKindToBookIndex(kind, -1); index >= 0) shared::Books()[std::size_t(index)].reset();
}

void TZelvaneHistPrev::WMDossierLoaded(qint64 wParam, qint64 lParam) {
  // The assistant bar left beside a cell of the previous dossier goes back to the top.
  if (!FAssistantAtTop) ToggleAssistantPosition();
  if (FFirstFormatting) FFirstFormatting = false;
  // The steps below ask for recalculations (the user mode, the display mode) and read nothing
  // they compute: the one at the end serves them all.
  TRecalcHold hold(FRecalc);
  const int runsBefore = FRecalc.RunCount();
  int startKind = -1;
  try {
    LockWindowUpdateNested(this);
    ui::TWaitCursor wait;
    DossierServices().ApplyStyleModel(QString());
    {
      TLabelLanguageHost language;
      settings::ApplyLabelLanguage(language, settings::TLanguageScope::Labels);
    }
    HistoryFormatCaptions();
    ReblankCells(); // the styles gave the listed cells their colours back
    Zelvane().UpdateIdentityPanels();
    UpdateCaption();
    // Also resets the administrator mode to the maker-site switch, and the Administration menu with it.
    if (!(ShellFlags().DeveloperMode && ShellFlags().MakerSite)) SwitchToUserMode();
    if (FInfoDlg) FInfoDlg->AddStep(shared::LanguageText(7902, "Mise en forme finale du dossier..."));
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
    // The history's page first, then the window the dossier starts on.
    if (m.HistoryModule && Zelvane().DisplayMode != 1) BringForwardOnLoad(shared::ckHistory);
    startKind = StartingKind();
    if (startKind >= 0) BringForwardOnLoad(startKind);
    FPageControl1->show();
    if (!ShellFlags().Strict) AnalysisTools().ShowGoToWindow();
    StopStatusGauge();
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("WMDossierLoaded: %1").arg(QString::fromUtf8(e.what())));
  }
  hold.Release();
  // Whatever happened above; its end fits every window's columns to the values. After an open
  // the shown window fits before the repaint below, the others after it; the start's own
  // formatting fits them all before its start is over.
  {
    const QScopedValueRollback<bool> loaded(FLoadedRecalc, true);
    const QScopedValueRollback<bool> later(FHiddenFitsLater, !ShellFlags().StartingUp);
    Recalculate();
  }
  // The starting window is the one the commands work on, whatever the fits of the others did.
  if (TMDIChildForm* start = startKind >= 0 ? ChildForms()[std::size_t(startKind)].data() : nullptr; start && CurrentTabKind() == startKind)
    SetCurrentDocument(start);
  const TShellFlags& flags = ShellFlags();
  if (FCurrent && (FRecalc.RunCount() == runsBefore || flags.LabelSwitchInProgress || flags.DeveloperMode || flags.StartingUp)) {
    // The first dossier since the start: the recalculation fitted its window as if none was shown
    // (on the screen's width); it is shown now.
    const QScopedValueRollback<bool> shown(ShellFlags().StartingUp, false);
    FCurrent->FitColumns();
  }
  ShowLoadedImbalances();
  FpnBlanc->hide();
  LockWindowUpdateNested(nullptr, true);
  repaint();
  ShellFlags().StartingUp = false;
  if (FInfoDlg && FInfoDlg->isVisible()) FInfoDlg->Finished();
  // One window at a time: the identity card, then the tax-form advice once the card is closed.
  const bool taxFormAdvice = std::exchange(FTaxFormAdvicePending, false);
  if (lParam == 1) DossierServices().ShowIdentityCard();
  if (taxFormAdvice) PostMessage(shared::WM_TAX_FORM_ADVICE, 0, 0);
  if (wParam == 1) {
    FRecalc.CheckYearLengths();
    // Errors of the reset reach the application's handler, after the hourglass and the progress went.
    if (ValuationResetNeeded(dossier::DossierFile().FileVersion)) ValuationResetAdvice(ModuleHost());
  }
}

int TZelvaneHistPrev::StartingKind() {
  const shared::TModules& m = shared::Modules();
  const int mode = Zelvane().DisplayMode;
  // The forecast's components come first where the dossier has them and shows them, else the history.
  if (m.ForecastModule && mode != 2 && ChildForms()[shared::ckComponents]) return shared::ckComponents;
  if (m.HistoryModule && mode != 1 && ChildForms()[shared::ckHistory]) return shared::ckHistory;
  // Otherwise the first tab with a window: history, components, then what start-up created.
  for (int kind : {int(shared::ckHistory), int(shared::ckComponents), int(shared::ckAnnual), int(shared::ckParams)})
    if (ChildForms()[std::size_t(kind)]) return kind;
  return -1;
}

// A window of the loaded dossier in front and current: the loaded message's recalculation, to come,
// is the one its first show asks for. Its tab may be the current one already (the display mode
// chose it during the load), so that no page change shows it.
void TZelvaneHistPrev::BringForwardOnLoad(int kind) {
  TMDIChildForm* window = ChildForms()[std::size_t(kind)];
  if (!window) return;
  const QScopedValueRollback<bool> loading(FShowingOnLoad, true);
  if (CurrentTabKind() != kind) SelectKindTab(kind);
  else window->ShowDocument(false);
  if (CurrentTabKind() != kind) return;
  window->setProperty("shown", true);
  SetCurrentDocument(window);
}

void TZelvaneHistPrev::HistoryFormatCaptions() {
  const shared::TModules& m = shared::Modules();
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!m.HistoryModule || !m.NormalHistory || !history) return;
  // The four layouts in the dossier's label language, from the history's language sheet.
  const std::pair<const char*, const char*> items[] = {
      {"FormatCERFA1", "28100"}, {"FormatRapportIFRS1", "28200"}, {"FormatBRISANT1", "28300"}, {"FormatULMEX1", "28400"}};
  const int shown = history->Sheet();
  for (const auto& [name, code] : items)
    if (QAction* item = Command(QString::fromLatin1(name)))
      if (const QString text = ReadCodedRowText(*history, QStringLiteral("Hist.Langues"), QString::fromLatin1(code)); !text.isEmpty())
        item->setText(text);
  history->SetSheet(shown);
}

void TZelvaneHistPrev::ClearBooksModified() {
  for (const auto& child : ChildForms())
    if (child && child->Book()) child->Book()->SetModified(false);
}

TModuleHost TZelvaneHistPrev::ModuleHost() {
  TModuleHost host;
  host.WindowExists = [](int kind) { return ChildForms()[std::size_t(kind)] != nullptr; };
  host.CreateWindow = [this](int kind) { CreateModelChild(kind); };
  host.PostDossierLoaded = [this] { PostMessage(shared::WM_DOSSIER_LOADED, 0, 0); };
  host.Recalculate = [this] { Recalculate(); };
  host.FullRecalculation = [this] { btCalcClick(false); };
  host.ProcessEvents = [] { QApplication::processEvents(); };
  return host;
}

// ------------------------------------------------------------------------------------------------
// Messages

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
        if (ui::MessageDlg(dossier::ReplaceDossierQuestion(Zelvane().DossierName),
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
  case shared::WM_TAX_FORM_ADVICE:
    DebugTrace(QStringLiteral("Demarr6"));
    // While the dossier is still being built its loaded message, and the identity card, are to come.
    if (FpnBlanc && FpnBlanc->isVisible()) {
      FTaxFormAdvicePending = true;
      return 0;
    }
    // The input advice is for the tax-form layout alone.
    if (shared::Modules().HistoryModule) MarkHistoryLayout();
    if (const QAction* cerfa = Command(QStringLiteral("FormatCERFA1")); cerfa && cerfa->isChecked())
      AnalysisTools().RunCommand(QStringLiteral("Seulessaisiesimpactantlesretraitements1"));
    return 0;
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
  QTemporaryDir folder(base + QStringLiteral("/archive-XXXXXX"));
  if (!folder.isValid()) {
    ui::MessageDlg(shared::LanguageText(8665, "Impossible de créer le répertoire %1").arg(QDir::toNativeSeparators(base)),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    if (ShellFlags().StartingUp) PostMessage(shared::WM_DOSSIER_LOADED, 0, 0);
    return;
  }
  const QString dossier = DossierServices().RestoreArchive(archivePath, folder.path());
  if (dossier.isEmpty() || !DossierServices().OpenDossier(dossier, true)) {
    // At start-up the default dossier is formatted as its route would, the window is not left blank.
    if (ShellFlags().StartingUp) PostMessage(shared::WM_DOSSIER_LOADED, 0, 0);
    return;
  }
  // The open dossier lives in the folder from now on; its saves go into the dossiers folder.
  folder.setAutoRemove(false);
  if (FRouter.SaveDossierAs) FRouter.SaveDossierAs(FRouter.DossierFolder + QLatin1Char('/') + QFileInfo(dossier).fileName());
  QCoreApplication::processEvents();
  // F12: the user stores the unpacked dossier, in the dossiers folder.
  QMetaObject::invokeMethod(this, [this] { SaveAsCommand(ini::DossiersFolder()); }, Qt::QueuedConnection);
}

void TZelvaneHistPrev::JvAppInstances1UserNotify() {
  const QList<ipc::TWindowInfo> windows = ipc::EnumWindows(kMainWindowClass);
  int position = 0;
  for (int i = 0; i < windows.size(); ++i)
    if (windows[i].ProcessId == QCoreApplication::applicationPid()) position = i;
  FInstanceSuffix = windows.size() > 1 ? shared::LanguageText(7906, " [Instance n° %1]").arg(position + 1) : QString();
  FCaptionNamesDossier = true;
  UpdateCaption();
}

QString TZelvaneHistPrev::DossierCaption(const QString& base, const QString& dossierName, bool namesDossier, bool readOnly) {
  QString caption = base;
  if (namesDossier || readOnly) caption += QStringLiteral(" - ") + dossierName;
  if (readOnly) caption += ReadOnlySuffix();
  return caption;
}

QString TZelvaneHistPrev::ReadOnlySuffix() { return QStringLiteral(" (") + dossier::ReadOnlyMark() + QLatin1Char(')'); }

QString TZelvaneHistPrev::DossierPanelShown(const QFontMetrics& metrics, const QString& text, int width) {
  const QString mark = ReadOnlySuffix();
  const int room = width - metrics.horizontalAdvance(mark);
  if (!text.endsWith(mark) || metrics.horizontalAdvance(text) <= width || room < metrics.horizontalAdvance(QStringLiteral("…")))
    return metrics.elidedText(text, Qt::ElideRight, width);
  const QString name = text.left(text.size() - mark.size());
  return metrics.elidedText(name, Qt::ElideRight, room) + mark;
}

void TZelvaneHistPrev::UpdateCaption() {
  const bool readOnly = dossier::DossierState().OpenReadOnly();
  const QString caption = DossierCaption(CaptionText(FInstanceSuffix), Zelvane().DossierName, FCaptionNamesDossier, readOnly);
  setWindowTitle(caption);
  ui::SetApplicationTitle(caption);
  if (readOnly) SetStatusPanel(0, DossierPanelText(Zelvane().DossierName));
}

// The status bar's dossier panel: the name, marked while the dossier is open read-only.
QString TZelvaneHistPrev::DossierPanelText(const QString& dossierName) {
  if (!dossier::DossierState().OpenReadOnly()) return dossierName;
  return DossierCaption(QString(), dossierName, true, true).mid(3);
}

} // namespace zelvane::app
