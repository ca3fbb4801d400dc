// The main window's commands: the handler of every item, action and button by name, help,
// administration, saving and the close query, and the information modes.
#include "main/window/ZelvaneHistPrev.h"
#include "shared/LanguageLibrary.h"

#include "main/dossier/XmlZelvane.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/DossierState.h"
#include "main/shell/HelpCommands.h"
#include "main/shell/ImportCommandHook.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainCommands.h"
#include "main/shell/Outputs.h"
#include "main/shell/OwnControls.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/KindViews.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/panes/SidePanes.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/DossierSwitches.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/window/AffichageDlg.h"
#include "main/window/MainMenus.h"
#include "main/window/MainWindowItems.h"
#include "main/window/commands/ExpertBridge.h"
#include "main/window/commands/ModuleProperties.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellFormat.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QFontDialog>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <exception>
#include <vector>

namespace zelvane::app {

namespace {

// A caption as a message names it: no key mark, no "...", no key text or status-bar hint.
QString CleanCaption(QString caption) {
  // The text before a tab (the key text) and before a '|' (the status-bar hint) is kept, then the
  // key marks and "..." go. For example "&Ouvrir...\tCtrl+O" gives "&Ouvrir...", then "Ouvrir".
  caption = caption.section(QLatin1Char('\t'), 0, 0).section(QLatin1Char('|'), 0, 0);
  return caption.remove(QLatin1Char('&')).remove(QStringLiteral("...")).trimmed();
}

// What the user sees of a command: the item's or the action's text, else the button's text or hint;
// never its object name.
QString ItemCaption(const TZelvaneHistPrev& window, const QString& name) {
  // Candidates are tried in order: the action's text and hint, the menu definition's caption, a
  // tool button's default action text, then the button's own text and hint. An object that is none
  // of these adds nothing.
  QStringList candidates;
  if (const QAction* action = window.Command(name)) candidates << action->text() << action->toolTip();
  if (const TMenuItemDef* d = FindMenuItem(name)) candidates << QString::fromUtf8(d->Caption);
  if (const auto* button = window.findChild<const QAbstractButton*>(name)) {
    if (const auto* tool = qobject_cast<const QToolButton*>(button); tool && tool->defaultAction())
      candidates << tool->defaultAction()->text();
    candidates << button->text() << button->toolTip();
  }
  // The first candidate that is not empty once cleaned and differs from the object name wins. A
  // text left equal to its object name is never shown to the user.
  for (const QString& c : candidates)
    if (const QString caption = CleanCaption(c); !caption.isEmpty() && caption != name) return caption;
  // This is reached when every candidate is empty or equal to the name, including when no action,
  // menu item or button has that name.
  return QStringLiteral("Cette commande");
}

void NotAvailable(const TZelvaneHistPrev& window, const QString& name) {
  // The caption is wrapped in « » before the not-available message shows it.
  ShowNotAvailableYet(QStringLiteral("« %1 »").arg(ItemCaption(window, name)));
}

// The names whose click belongs to a subsystem that is not in this version yet.
bool PendingCommand(const QString& name) {
  // The match is exact and case-sensitive against each listed name. A name found here makes
  // RunCommand show the not-available message and stop.
  static const char* const names[] = {
      "A2jouteruneentreprisedanslabaseQEV1",
  };
  for (const char* n : names)
    if (name == QLatin1String(n)) return true;
  return false;
}

// The file imports, the value converter and the interchange test window (filled by the imports).
bool IsImportCommand(const QString& name) {
  // The match is exact, against each name in turn. RunCommand asks this last, so a name here
  // reaches the not-available message only when every earlier handler declined it, the import hook
  // included.
  static const char* const names[] = {
      "MenuImporter", "MenuKorva16", "MenuChargerKorva1", "ChargerundossierTDFC1", "ChargeruneentrepriseETAFI1",
      "ChargerundossierMCC1", "ChargerundossierBeic", "ChargeruneentrepriseWINNERS1", "ChargeruneentrepriseBEICAccess1",
      "RzToolbarButton3", "Button1",
  };
  for (const char* n : names)
    if (name == QLatin1String(n)) return true;
  return false;
}

// The hand-off to the expert program and its three views.
bool RunExpertCommand(const QString& name) {
  // Each name maps to one call, with views numbered 1 to 3. Any other name returns false so that
  // RunCommand goes on to its next handler.
  if (name == QLatin1String("Expert71")) SendDossierToExpert(ShellExpertBridgeHost());
  else if (name == QLatin1String("MenuAppreciationGlobale")) ShowExpertView(ShellExpertBridgeHost(), 1);
  else if (name == QLatin1String("MenuConsultationFacteurs")) ShowExpertView(ShellExpertBridgeHost(), 2);
  else if (name == QLatin1String("MenuSynthese")) ShowExpertView(ShellExpertBridgeHost(), 3);
  else return false;
  return true;
}

// Settings dialogs by item: class name. A dialog that changes the dossier marks it modified itself.
struct TDialogRoute {
  // The object name of the item, action or button that RunCommand compares with the clicked name.
  const char* Item;
  // The dialog class name handed to ShowShellDialog. The dialog's title is the item's caption.
  const char* Class;
};
// RunCommand scans this table in order and stops at the first matching item.
const TDialogRoute kDialogRoutes[] = {
    {"MenuParametrage", "TParametresGenerauxDlg"}, {"acTraduction", "TTraductionDlg"},
    {"MenuLibelleEntier", "TLibelleEntierDlg"},    {"MenuPreferences", "TPreferencesDlg"},
    {"mnPrecisiondescontroles", "TControleAnomalieForm"}, {"acAdministrateur", "TParametresAdministrateurDlg"},
    {"MenuAPropos", "TAProposDlg"},                {"RzToolbarButton2", "TDebugCalcul"},
    {"menuStylesTitres", "TStylesForm"},          {"btDemosZ7", "TDemosZ7"},
};

} // namespace

// Handlers are asked in a fixed order: company hook, analysis tools, outputs, import hook, expert,
// pending names, dialog routes, panes, dossier switches, then the chain below. A name claimed
// earlier never reaches a later branch with the same name.
void TZelvaneHistPrev::RunCommand(const QString& name) {
  // The hook is given the action's check state, which is false when no action has this name.
  if (const QAction* item = Command(name); RunCompanyCommandHook(name, item && item->isChecked())) return;
  // The two calls short-circuit, so Outputs is asked only when the analysis tools decline the
  // name.
  if (AnalysisTools().RunCommand(name) || Outputs().RunCommand(name)) return;
  if (RunImportCommandHook(name) || RunExpertCommand(name)) return;
  if (PendingCommand(name)) {
    NotAvailable(*this, name);
    return;
  }
  for (const TDialogRoute& route : kDialogRoutes)
    if (name == QLatin1String(route.Item)) {
      // The dialog is titled with the caption the user clicked, found by ItemCaption.
      ShowShellDialog(QString::fromLatin1(route.Class), ItemCaption(*this, name));
      // After the styles dialog closes, an open info dialog is told it has finished.
      if (name == QLatin1String("menuStylesTitres") && FInfoDlg) FInfoDlg->Finished();
      return;
    }
  if (RunPaneCommand(name)) return;
  // From here on, checked is false for a name that has no action, such as a plain button.
  QAction* item = Command(name);
  const bool checked = item && item->isChecked();
  auto recalc = [this] { Recalculate(); };
  // A dossier switch is given the recalculation as a callback, so it can recalculate when it needs
  // to.
  if (ApplyDossierSwitch(name, checked, recalc)) return;

  // File
  if (name == QLatin1String("acNouveau")) DossierServices().ShowNewDossierWindow();
  else if (name == QLatin1String("acOpen")) {
    DossierServices().ShowStartWindow(true);
    // The wait cursor is ended once the start window has returned.
    ui::EndWaitCursor();
  } else if (name == QLatin1String("OuvrirundossierdeDmonstration1")) DossierServices().ShowExampleWindow();
  else if (name == QLatin1String("acSave")) SaveCommand();
  else if (name == QLatin1String("MenuEnregistrerDossierSous")) SaveAsCommand();
  else if (name == QLatin1String("acArchiver") || name == QLatin1String("acRestaurer")) {
    // The wait cursor lasts until the archive or restore returns, and a throw also ends it.
    // Argument 0 archives and 1 restores.
    ui::TWaitCursor wait;
    DossierServices().ArchiveDossier(name == QLatin1String("acArchiver") ? 0 : 1);
  } else if (name == QLatin1String("Dtuireundossier1")) DossierServices().ShowDeleteWindow();
  else if (name == QLatin1String("acImprimer")) {
    // The print runs inside FPrintGuard. The sector-statistics tab only traces, and the other tabs
    // fall back to a not-available message captioned from MenuImpression when Outputs declines.
    FPrintGuard.Run([this] {
      if (FPageControl1->currentIndex() == kQevTab) DebugTrace(QStringLiteral("QEVImprimeRapport: the sector-statistics module is not installed"));
      else if (!Outputs().RunCommand(QStringLiteral("PrintDialog"))) NotAvailable(*this, QStringLiteral("MenuImpression"));
    });
  } else if (name == QLatin1String("acQuitter")) close();
  // Edit
  else if (name == QLatin1String("MenuIdentite")) DossierServices().ShowIdentityCard();
  else if (name == QLatin1String("Proprits1")) Proprits1Click(ModuleHost());
  else if (name == QLatin1String("acRaz")) MenuRAZClick(ModuleHost(), [this] { PostMessage(shared::WM_TAX_FORM_ADVICE); });
  // Options
  else if (name == QLatin1String("mnMasquerHistorique") || name == QLatin1String("mnMasquerPrevisionnel")) {
    // The destructor releases the nested window-update lock however the block is left, a throw
    // included.
    struct TRelease {
      ~TRelease() { LockWindowUpdateNested(nullptr); }
    } release;
    // The sender's mark flips; the marks follow the display mode.
    const int mode = Zelvane().DisplayMode;
    const bool history = name == QLatin1String("mnMasquerHistorique");
    // The history mark is read as mode == 1 and the forecast mark as mode == 2, and only the
    // clicked one flips. For example, mode 0 with a history click gives marks (true, false); mode
    // 2 with a forecast click gives (false, false).
    Zelvane().SetDisplayMode(DisplayModeOfMarks(history ? mode != 1 : mode == 1, history ? mode == 2 : mode != 2));
  } else if (name == QLatin1String("mnRecalcAuto")) {
    // The flag and status panel 7 follow the mark. Turning recalculation on recalculates at once
    // so the figures catch up.
    ShellFlags().RecalcAuto = checked;
    SetStatusPanel(7, RecalcPanelText(checked));
    if (checked) Recalculate();
  } else if (name == QLatin1String("MenuAffichage")) {
    // The display dialog is modal and its answer is not read here.
    TAffichageDlg dialog(this);
    dialog.exec();
  } else if (name == QLatin1String("mnInfosFenetre")) mnInfosFenetreClick();
  else if (name == QLatin1String("mnInfosBulles") || name == QLatin1String("mnInfosAucune")) mnInfosAucuneClick(name);
  else if (name == QLatin1String("acAfficherbarreBouton")) FSpeedpanel->setVisible(checked);
  else if (name == QLatin1String("acAfficherOngletFeuille")) {
    // The tab bar found is the first QTabBar under FPageControl1. Nothing happens when there is
    // none.
    if (auto* bar = FPageControl1->findChild<QTabBar*>()) bar->setVisible(checked);
  } else if (name == QLatin1String("acAfficherOngletGraphiques")) FPageControl2->setVisible(checked && FPageControl2->count() > 0);
  else if (name == QLatin1String("acAfficherLigneEdition")) {
    // The edit bar is switched on every open document that has a main view.
    for (const auto& child : ChildForms())
      if (child && child->F1Book()) child->F1Book()->SetShowEditBar(checked);
  } else if (name == QLatin1String("MenuLigneEtat")) statusBar()->setVisible(checked);
  else if (name == QLatin1String("acAfficherEntete")) SwitchToUserMode();
  // History
  else if (name == QLatin1String("FormatCERFA1")) ApplyHistoryLayout(0, [this] { btCalcClick(true); });
  else if (name == QLatin1String("FormatRapportIFRS1")) ApplyHistoryLayout(1, recalc);
  else if (name == QLatin1String("FormatBRISANT1")) ApplyHistoryLayout(2, recalc);
  else if (name == QLatin1String("mnAutoriserDesequilibre")) mnAutoriserDesequilibreClick();
  else if (name == QLatin1String("Gestiondesnomsdentreprisescolonnes1")) {
    // On history sheet 1, rows 3 to 5 are made visible before the general settings dialog opens. A
    // history book with no sheet is left alone.
    if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory); history && history->NumSheets() >= 1) {
      history->SetSheet(1);
      history->SetRowHidden(3, 5, false);
    }
    // The dialog is captioned as the MenuParametrage item, whatever item was clicked. The company
    // name rows are refreshed after it returns.
    ShowShellDialog(QStringLiteral("TParametresGenerauxDlg"), ItemCaption(*this, QStringLiteral("MenuParametrage")));
    DossierServices().UpdateCompanyNameRows();
  } else if (name == QLatin1String("ArchiverRestaurerHisto1")) DossierServices().ArchiveHistoryYears();
  else if (name == QLatin1String("acCerfa2")) {
    if (!shared::Modules().HistoryModule) {
      // Without the history module the mark is set back to its previous state and nothing else
      // changes.
      if (item) item->setChecked(!checked); // no flip without the history
      return;
    }
    ApplyCerfaCodes(checked);
    // The history columns are refitted only when a history window exists and no load is running
    // behind the panel.
    if (TMDIChildForm* history = ChildForms()[shared::ckHistory]; history && !LoadingBehindPanel()) history->FitColumns();
  }
  // Administration
  else if (name == QLatin1String("Afficherlesalertestraduction1")) {
    // The setting is kept in the ini as "1" or "0" under Administrateur/AlertesTraduction, and
    // ShellFlags().Strict follows it for this session.
    shared::WriteIniString(QStringLiteral("Administrateur"), QStringLiteral("AlertesTraduction"), checked ? QStringLiteral("1") : QStringLiteral("0"));
    ShellFlags().Strict = checked;
  } else if (name == QLatin1String("Afficherlepointeurdecellule1")) {
    // A checked mark forces the cell pointer on; an unchecked one forces it off.
    if (FCurrent && FCurrent->F1Book()) FCurrent->F1Book()->SetShowSelections(checked ? sheet::view::smOn : sheet::view::smOff);
  } else if (name == QLatin1String("ChargerlesfichierdeRAZenremplacementdesdonnescourantes1")) {
    // Argument 1 loads the reset files over the current data, then a recalculation follows.
    // Argument 0, in the next branch, saves them.
    DossierServices().RazFiles(1);
    Recalculate();
  } else if (name == QLatin1String("EnregistrerlefichierdeRAZ1")) DossierServices().RazFiles(0);
  else if (name == QLatin1String("EvaluationHistoriqueanticip1")) {
    // The recalculation runs only when the switch reports a change.
    if (ApplyAnticipatedHistory(checked)) Recalculate();
  } else if (name == QLatin1String("KorvaInternet1")) DebugTrace(QStringLiteral("not available yet: vendor Internet switch"));
  else if (name == QLatin1String("ModeClient1")) ShellFlags().MakerSite = !checked;
  else if (name == QLatin1String("MenuEnregistrerTout")) {
    // Outside administrator mode this item does nothing.
    if (ShellFlags().AdministratorMode) DossierServices().ShowSaveAll();
  } else if (name == QLatin1String("mnModedeveloppeur")) SwitchToDeveloperMode();
  else if (name == QLatin1String("mnModeUtilisateur")) SwitchToUserMode();
  else if (name == QLatin1String("Benchmarks1")) {
    // The benchmark window is modal.
    TBenchForm bench(this);
    bench.exec();
  }
  // Help
  else if (name == QLatin1String("Aide1") || name == QLatin1String("acHelp") || name == QLatin1String("menuQuilloBank") ||
           name == QLatin1String("sbQuillo") || name == QLatin1String("menuVELTRIS") || name.startsWith(QLatin1String("Eao")))
    HelpCommand(name);
  // Tool bars
  else if (name == QLatin1String("acCalc")) btCalcClick(true);
  else if (name == QLatin1String("acShowToolbar")) FToolbar->setVisible(checked);
  else if (name == QLatin1String("acCerfa") || name == QLatin1String("CodesCERFA1") || name == QLatin1String("Aucun1")) {
    // Aucun1 forces the tag to 0, while acCerfa and CodesCERFA1 toggle it through 1 - tag, so 0
    // goes to 1 and 1 goes to 0.
    FCerfaTag = name == QLatin1String("Aucun1") ? 0 : 1 - FCerfaTag;
    const bool down = FCerfaTag == 1;
    // The acCerfa mark, each tsCerfa tab, the ToolButton26 separator and ApplyCerfaTab all follow
    // the new state.
    if (QAction* cerfa = Command(QStringLiteral("acCerfa"))) cerfa->setChecked(down);
    for (int i = 0; i < FPageControl1->count(); ++i)
      if (FPageControl1->widget(i)->objectName() == QLatin1String("tsCerfa")) FPageControl1->setTabVisible(i, down);
    if (QAction* separator = Command(QStringLiteral("ToolButton26"))) separator->setVisible(down);
    ApplyCerfaTab(down);
  } else if (name == QLatin1String("ToolButton17")) {
    // The recalculation needs an open valuation window and a true result from
    // TickValuationMethods.
    if (ChildForms()[shared::ckValuation] && TickValuationMethods()) Recalculate();
  } else if (name == QLatin1String("ckHauteurLignes") || name == QLatin1String("ckREF")) {
    // Read by the row heights and after the recalculation.
  } else if (name == QLatin1String("Edit1")) NotAvailable(*this, QStringLiteral("MenuKorva32"));
  else if (name == QLatin1String("RzToolbarButton4")) {
    // The button's own check state is stored in the shared texts for later reads.
    if (auto* button = findChild<QToolButton*>(name)) shared::SharedTexts().ValuationRecalcOn = button->isChecked();
  } else if (name == QLatin1String("sbUpDown")) ToggleAssistantPosition();
  else if (name == QLatin1String("sbTraduction")) {
    // Its hint shows the translations.
  } else if (name == QLatin1String("sbDetails")) {
    // Without the personnel module the button does nothing.
    if (shared::Modules().PersonnelModule) SelectKindTab(shared::ckPersonnel);
  } else if (name == QLatin1String("acCopy") || name == QLatin1String("acPaste")) {
    // acCopy copies; acPaste pastes, marks the dossier modified and may recalculate.
    CellClipboardCommand(name == QLatin1String("acCopy"));
  } else if (name == QLatin1String("MenuEntreeEntiere")) {
    // The book is synced first, so the editability check and the dialog read the user's selection
    // in the main view.
    if (FCurrent && FCurrent->F1Book()) FCurrent->F1Book()->SyncBook();
    // When the selection is not editable, the command stops without a message.
    if (FCurrent && FCurrent->Book() && !SelectionEditable(*FCurrent->Book(), FCurrent->Kind())) return;
    if (!AnalysisTools().RunCommand(QStringLiteral("EntreeEntiereDlg"))) NotAvailable(*this, name);
  } else if (name == QLatin1String("Lacelluleslectionne1")) {
    if (FCurrent && FCurrent->Book() && FCurrent->F1Book()) {
      // The book's sheet and active cell are set from the main view before the toggle, because
      // ToggleBlankCell works on the book's own active cell.
      sheet::TBook& book = *FCurrent->Book();
      book.SetSheet(FCurrent->F1Book()->Sheet());
      book.SetActiveCell(FCurrent->F1Book()->Row(), FCurrent->F1Book()->Col());
      ToggleBlankCell(book, FCurrent->Kind());
    }
  } else if (name == QLatin1String("Touteslescellulesdesaisie1") || name == QLatin1String("Touteslescellulesdecalcul1")) {
    // The wait cursor lasts until every book has been processed.
    ui::TWaitCursor wait;
    const shared::TModules& m = shared::Modules();
    std::vector<int> kinds;
    // History and the three forecast kinds are included only with their modules, while the annual
    // kind always is. A kind whose window or book is missing is skipped.
    if (m.HistoryModule) kinds.push_back(shared::ckHistory);
    if (m.ForecastModule) kinds.insert(kinds.end(), {shared::ckComponents, shared::ckGeneralFactors, shared::ckTreasury});
    kinds.push_back(shared::ckAnnual);
    for (int kind : kinds)
      if (TMDIChildForm* window = ChildForms()[std::size_t(kind)]; window && window->Book())
        HideCells(*window->Book(), kind, name == QLatin1String("Touteslescellulesdecalcul1"));
  } else if (name == QLatin1String("Afficherlepointeurdecellule1")) {
    if (FCurrent && FCurrent->F1Book()) {
      sheet::view::TBookView* view = FCurrent->F1Book();
      view->SetShowSelections(view->ShowSelections() == sheet::view::smAuto ? sheet::view::smOff : sheet::view::smAuto);
      if (item) item->setChecked(view->ShowSelections() == sheet::view::smAuto);
    }
  } else if (name == QLatin1String("MenuStyleCelluleEdition")) {
    // The dialog's font is applied whatever the answer; cancelling changes nothing here.
    bool ok = false;
    // The dialog opens on the current input-cell font. When it is cancelled, ok stays false and
    // nothing changes.
    const QFont chosen = QFontDialog::getFont(&ok, FInputCellFont, this);
    if (!ok) return;
    FInputCellFont = chosen;
    sheet::TFont font;
    font.Name = chosen.family();
    // Points are stored as twips, 20 per point, rounded: 10.5 pt gives 210.
    font.SizeTwips = int(std::lround(chosen.pointSizeF() * 20));
    font.Bold = chosen.bold();
    font.Italic = chosen.italic();
    font.Underline = chosen.underline();
    font.Strikeout = chosen.strikeOut();
    font.Color = 0x0000FF;
    ui::TWaitCursor wait;
    // Status text 2020 shows while the window is locked, and the TRelease below unlocks it when
    // StyleInputCells returns or throws.
    SetStatusTextById(2020);
    LockWindowUpdateNested(this);
    struct TRelease {
      ~TRelease() { LockWindowUpdateNested(nullptr); }
    } release;
    StyleInputCells(font);
  } else if (name == QLatin1String("mnVerifierlesformules")) {
    // The formula check window listens to its entry and its key itself.
  } else if (IsImportCommand(name)) {
    // Only import names that every earlier handler declined reach this line.
    NotAvailable(*this, name); // the imports are not installed in this program
  } else {
    // An unknown name is only traced; the user sees nothing.
    DebugTrace(QStringLiteral("RunCommand: no handler for %1").arg(name));
  }
}

// ------------------------------------------------------------------------------------------------
// Saving and closing

void TZelvaneHistPrev::SaveCommand() {
  // On the sector-statistics tab nothing is saved and the caption is left as it is.
  if (FPageControl1->currentIndex() == kQevTab) {
    DebugTrace(QStringLiteral("QEVSauveRapport: the sector-statistics module is not installed"));
    return;
  }
  // A dossier that already has a file is saved in place; otherwise it goes through save-as. The
  // caption is refreshed afterwards either way.
  if (dossier::DossierState().DossierHasFile) DossierServices().SaveCommand();
  else SaveAsCommand();
  UpdateCaption();
}

void TZelvaneHistPrev::SaveAsCommand(const QString& folder) {
  if (FPageControl1->currentIndex() == kQevTab) {
    DebugTrace(QStringLiteral("DoQEVCommand 1: the sector-statistics module is not installed"));
    return;
  }
  // The proposed name depends on the maker-site flag. The dossier name is set only when it
  // differs.
  const QString proposed = SaveAsProposedName(Zelvane().DossierName, ShellFlags().MakerSite);
  if (proposed != Zelvane().DossierName) Zelvane().SetDossierName(proposed);
  // An empty folder runs the usual save-as; otherwise the save-as dialog opens on that folder.
  if (folder.isEmpty()) DossierServices().SaveAsCommand();
  else DossierServices().ShowSaveAsDialog(folder);
  UpdateCaption();
}

bool TZelvaneHistPrev::FormCloseQuery() {
  // The host hands the close logic its dialogs, checks and save actions as callbacks, so it never
  // calls the window directly.
  TCloseQueryHost host;
  host.ConfirmExit = [](const QString& text) {
    return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel, 12) == ui::mrOk;
  };
  host.AskSave = [](const QString& text) {
    // Any answer other than Yes or No, closing the box included, counts as Cancel.
    switch (ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYesNoCancel, 11)) {
    case ui::mrYes: return TSaveAnswer::Yes;
    case ui::mrNo: return TSaveAnswer::No;
    default: return TSaveAnswer::Cancel;
    }
  };
  // Saving counts as enabled only when an acSave action exists and is enabled.
  host.SaveEnabled = [this] {
    const QAction* save = Command(QStringLiteral("acSave"));
    return save && save->isEnabled();
  };
  host.SettleReport = [] { return Outputs().SettleReport(); };
  // This mirrors SaveCommand but without the sector-statistics check or the caption refresh.
  host.Save = [] { return dossier::DossierState().DossierHasFile ? DossierServices().SaveCommand() : DossierServices().SaveAsCommand(); };
  host.SaveAs = [this] {
    // Save-as here always sets the proposed name first, even when it is unchanged.
    Zelvane().SetDossierName(SaveAsProposedName(Zelvane().DossierName, ShellFlags().MakerSite));
    return DossierServices().SaveAsCommand();
  };
  // The question names the application title, not the caption with its version, dossier and instance.
  // A read-only dossier changed by the user is asked about too: its save goes to another file.
  return FCloseAccepted = app::FormCloseQuery(host, Zelvane().Modified, ProgramTitle(), Zelvane().DossierName, FSaveRefused);
}

// ------------------------------------------------------------------------------------------------
// Administration

void TZelvaneHistPrev::MenuAdministrationClick() {
  TShellFlags& f = ShellFlags();
  // The administration marks are refreshed from the current state before the menu shows. The
  // pointer mark is checked unless the pointer is off.
  if (FCurrent && FCurrent->F1Book())
    if (QAction* pointer = Command(QStringLiteral("Afficherlepointeurdecellule1")))
      pointer->setChecked(FCurrent->F1Book()->ShowSelections() != sheet::view::smOff);
  if (QAction* annual = Command(QStringLiteral("ComptesannuelsselonHisto1")))
    annual->setChecked(shared::GetBookByIndex(shared::biParams) &&
                       GetParamValue(QString::fromLatin1(param::kCompanyLoadPending)).trimmed() == QLatin1String("0"));
  if (QAction* anticipated = Command(QStringLiteral("EvaluationHistoriqueanticip1"))) {
    // Without a valuation window, or without a value, the item is disabled and its mark is left as
    // it was.
    const std::optional<bool> mark = ChildForms()[shared::ckValuation] ? AnticipatedHistoryChecked() : std::nullopt;
    anticipated->setEnabled(mark.has_value());
    if (mark) anticipated->setChecked(*mark);
  }
  if (!f.AdministratorMode) {
    // Outside administrator mode the password dialog is shown first. The menu's visibility is then
    // recomputed, since the dialog may have changed the mode.
    ShowShellDialog(QStringLiteral("TPasswordDlg"), shared::LanguageText(7904, "Mot de passe administrateur"));
    // The width is 0 when the window has no screen.
    const int width = screen() ? screen()->size().width() : 0;
    if (QAction* menu = Command(QStringLiteral("MenuAdministration"))) menu->setVisible(AdministrationMenuVisible(f.AdministratorMode, width));
  }
}

// ------------------------------------------------------------------------------------------------
// Help

void TZelvaneHistPrev::HelpCommand(const QString& name) {
  sheet::TBook* book = FCurrent ? FCurrent->Book() : nullptr;
  // The row the user stands on in the main view.
  if (book && FCurrent->F1Book()) FCurrent->F1Book()->SyncBook(true);
  // Any standard exception from a help call is shown to the user in an error box.
  try {
    if (name == QLatin1String("Aide1")) {
      OpenHelpTopic(QString::fromLatin1(kApplicationHelpFile), 0);
    } else if (name == QLatin1String("acHelp")) {
      // The kind is -1 when there is no book.
      OpenContextHelp(book, book ? FCurrent->Kind() : -1);
    } else if (name == QLatin1String("menuQuilloBank") || name == QLatin1String("sbQuillo")) {
      // The help topic is taken from column 21 of the current row.
      if (book) OpenHelpTopic(QString::fromLatin1(kStructureHelpFile), QuilloTopic(book->Text(book->Row(), 21)));
    } else if (name == QLatin1String("menuVELTRIS")) {
      // An empty column 53 does nothing. "-1" means no concept matches and gives a message. Any
      // other value is read as a number and passed to the external program.
      if (!book || book->Text(book->Row(), 53).isEmpty()) return;
      if (book->Text(book->Row(), 53).trimmed() == QLatin1String("-1")) {
        ui::MessageDlg(shared::LanguageText(7905, "Aucun concept dans Veltris ne correspond à cette ligne"), ui::TMsgDlgType::mtInformation, ui::mbOK);
        return;
      }
      const TVeltrisCall call = VeltrisCall(VeltrisFolder(), book->Number(book->Row(), 53));
      RunProgram(call.Program, call.Arguments, QString());
    } else if (QAction* item = Command(name); item && name.startsWith(QLatin1String("Eao"))) {
      // The lesson is chosen from the integer stored in the action's data.
      const QString lesson = EaoLesson(item->data().toInt());
      QString folder = ini::ProgramFolder() + QStringLiteral("/zelveaow/");
      if (ShellFlags().MakerSite) {
        // On the maker site the folder comes from key Path of section 3 in the launcher ini. With
        // the default, "d:\zelveaow\runapw.exe" becomes "d:/zelveaow/".
        const QString path = ini::TIniFile(QStringLiteral("zelvanelauncher7.ini"))
                                 .ReadString(QStringLiteral("3"), QStringLiteral("Path"), QStringLiteral("d:\\zelveaow\\runapw.exe"));
        folder = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).path() + QLatin1Char('/');
      }
      // runapw.exe runs from that folder with the lesson's full path and the folder as its working
      // directory.
      RunProgram(folder + QStringLiteral("runapw.exe"), {folder + lesson}, folder);
    }
  } catch (const std::exception& e) {
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
  }
}

// ------------------------------------------------------------------------------------------------
// Information modes

void TZelvaneHistPrev::SetInfoMode(TInfoMode mode) {
  // Window mode goes through the window click; None selects mnInfosAucune, and any other mode
  // selects mnInfosBulles.
  if (mode == TInfoMode::Window) mnInfosFenetreClick();
  else mnInfosAucuneClick(mode == TInfoMode::None ? QStringLiteral("mnInfosAucune") : QStringLiteral("mnInfosBulles"));
}

void TZelvaneHistPrev::mnInfosFenetreClick() {
  if (QAction* item = Command(QStringLiteral("mnInfosFenetre"))) item->setChecked(true);
  // The panel both wants and shows the definitions, so the next selection fills them.
  if (IInfoPanel* panel = InfoPanel()) {
    panel->SetDefinitionsWanted(true);
    panel->ShowDefinitions(true);
  }
  // The panel receives the current cell's information at once.
  if (FCurrent) FCurrent->F1BookSelChange();
  statusBar()->update();
}

void TZelvaneHistPrev::mnInfosAucuneClick(const QString& sender) {
  // The definitions are hidden only when they are shown; the panel's wanted flag is left as it
  // was.
  if (QAction* item = Command(sender)) item->setChecked(true);
  if (IInfoPanel* panel = InfoPanel(); panel && panel->DefinitionsShown()) panel->ShowDefinitions(false);
  statusBar()->update();
}

void TZelvaneHistPrev::mnAutoriserDesequilibreClick() {
  const QAction* item = Command(QStringLiteral("mnAutoriserDesequilibre"));
  // The result is false when the item is missing, and both the imbalance display and its showing
  // follow it.
  const bool allowed = item && item->isChecked();
  if (IInfoPanel* panel = InfoPanel()) {
    panel->SetImbalanceDisplay(allowed);
    panel->ShowImbalances(allowed);
  }
}

} // namespace zelvane::app
