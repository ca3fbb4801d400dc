/*
 * Connects the analysis forms to the shell. InstallAnalysisTools fills the slots of the shell's
 * analysis-tools table with lambdas that open, refresh or query these forms. CreateAnalysisForms
 * builds the long-lived windows at start-up. Menu and bar commands reach the forms through
 * RunCommand, which looks the command's object name up in a fixed list of routes and runs the
 * first match. Forms that keep one instance are reached through their static Instance(), so each
 * slot either tests it for null or creates the window on demand.
 */
#include "main/analysis/forms/AnalysisToolsInstall.h"

#include "main/analysis/DocumentFitting.h"
#include "main/analysis/forms/ChoixScenarioDlg.h"
#include "main/analysis/forms/BlocsRetraitementDlg.h"
#include "main/analysis/forms/ConseilSaisieDlg.h"
#include "main/analysis/forms/DevisesForm.h"
#include "main/analysis/forms/TypologyPages.h"
#include "main/shell/panes/TypologieIFRS.h"
#include "main/analysis/forms/MethUpdateFrm.h"
#include "main/analysis/forms/CopieScenarioDlg.h"
#include "main/analysis/forms/HistoDecal.h"
#include "main/analysis/forms/ParametresTresorerieDlg.h"
#include "main/analysis/forms/Proportionnaliser.h"
#include "main/analysis/forms/ReagencementScenariosDlg.h"
#include "main/analysis/forms/SaisonnaliteDlg.h"
#include "main/analysis/forms/SensibiliteForm.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Zelvane.h"
#include "main/analysis/RowMasking.h"
#include "main/analysis/forms/AllerVersDlg.h"
#include "main/analysis/forms/BlankCellsForm.h"
#include "main/analysis/forms/ChercherValue.h"
#include "main/analysis/forms/DevelopperSimplifierDlg.h"
#include "main/analysis/forms/FormFilter.h"
#include "main/analysis/forms/FrmInsertionCommentaire.h"
#include "main/shell/panes/FrmCommentaires.h"
#include "main/analysis/forms/MasquerAffDlg.h"
#include "main/analysis/forms/RPForm.h"
#include "main/analysis/forms/SheetTools.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/analysis/forms/NotesForm.h"
#include "main/analysis/forms/VerifDonneesDlg.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/MainWindowLink.h"

#include "main/analysis/ValuationTools.h"
#include "main/analysis/WindowlessTools.h"
#include "main/shell/panes/DefinitionWindows.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QVBoxLayout>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace zelvane::analysis::forms {

namespace {

// Null when the shell has no main window, so dialogs made then have no parent and become top-level
// windows.
QWidget* MainWidget() { return app::MainWindow() ? app::MainWindow()->Widget() : nullptr; }

// The go-to window, made when missing (owned by the main window's dock).
TAllerVersDlg& GoToWindow() {
  // The result of new is dropped. The next line reads the window back through Instance() and
  // dereferences it, so it relies on the constructor having set that instance.
  if (!TAllerVersDlg::Instance()) new TAllerVersDlg(MainWidget());
  return *TAllerVersDlg::Instance();
}

// The mark of one of the main window's commands.
bool CommandChecked(const char* name) {
  QWidget* main = MainWidget();
  // Looks the action up by object name among all descendants of the main widget. A missing main
  // window or a missing action reads as unchecked.
  const QAction* action = main ? main->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
  return action && action->isChecked();
}

// A check box of the main window's bars.
bool CommandBoxChecked(const char* name) {
  QWidget* main = MainWidget();
  // Same lookup as CommandChecked, but for a check box on a bar. An absent box or main window
  // means false.
  const QCheckBox* box = main ? main->findChild<QCheckBox*>(QString::fromLatin1(name)) : nullptr;
  return box && box->isChecked();
}

// The menu and bar items the tools answer, each with what it runs.
using TRoute = std::pair<QString, std::function<void()>>;

// The treasury parameters; OK marks the dossier modified and, from the menu, recalculates.
void TreasuryParameters(bool displayPage) {
  TParametresTresorerieDlg dialog(MainWidget());
  // displayPage is true from the display action: the dialog opens on its display page and no
  // recalculation follows. It is false from the menu: the default page opens and OK triggers a
  // recalculation when a main window exists.
  if (displayPage) dialog.ShowDisplayPage();
  // Cancel leaves the dossier untouched and skips the recalculation.
  if (dialog.exec() != QDialog::Accepted) return;
  app::Zelvane().SetModified(true);
  if (!displayPage && app::MainWindow()) app::MainWindow()->Recalculate();
}

// The scenario choice; OK marks the dossier modified and closes the progress window.
void ChooseScenario() {
  TChoixScenarioDlg dialog(MainWidget());
  if (dialog.exec() != QDialog::Accepted) return;
  app::Zelvane().SetModified(true);
  // Only a progress window that is currently visible is told it has finished.
  if (app::InfoDlg() && app::InfoDlg()->isVisible()) app::InfoDlg()->Finished();
}

// A modal dialog whose OK marks the dossier modified.
template <typename TDialog>
void RunMarking() {
  // Built on the stack, so it is destroyed when the function returns, whatever the answer.
  TDialog dialog(MainWidget());
  if (dialog.exec() == QDialog::Accepted) app::Zelvane().SetModified(true);
}

// Each name is compared with == in RunCommand, which stops at the first match. A duplicated name
// would only ever reach its first entry.
std::vector<TRoute> Routes() {
  return {
      {QStringLiteral("MenuParametres"), [] { TreasuryParameters(false); }},
      {QStringLiteral("acAffichageTresorerie"), [] { TreasuryParameters(true); }},
      {QStringLiteral("MenuChoixScenario"), ChooseScenario},
      {QStringLiteral("Nafficherquelesretraitements1"),
       [] {
         // Kept alive between uses. It is created once, then FormShow reloads its boxes from the
         // history and shows it without blocking.
         if (!TBlocsRetraitementDlg::Instance()) new TBlocsRetraitementDlg(MainWidget());
         TBlocsRetraitementDlg::Instance()->FormShow();
       }},
      {QStringLiteral("Seulessaisiesimpactantlesretraitements1"),
       [] {
         // In front of the modal window it comes with (the identity card of a new dossier).
         QWidget* owner = QApplication::activeModalWidget();
         // Falls back to the main widget when no modal window is active.
         TConseilSaisieDlg dialog(owner ? owner : MainWidget());
         dialog.exec();
       }},
      {QStringLiteral("acEuro"),
       [] {
         TDevisesForm dialog(MainWidget());
         dialog.exec();
       }},
      {QStringLiteral("MenuCopierScenario"), RunMarking<TCopieScenarioDlg>},
      {QStringLiteral("MenuReagencement"), RunMarking<TReagencementScenariosDlg>},
      {QStringLiteral("MenuSaisonnalite"), [] { TSaisonnaliteDlg::ShowWindow(MainWidget()); }},
      {QStringLiteral("mnProportionner"), [] { TProportionnaliser::ShowWindow(MainWidget()); }},
      {QStringLiteral("mnHistoDecal"), [] { THistoDecal(MainWidget()).exec(); }},
      {QStringLiteral("Analysedesensibilite"), [] { TSensibiliteForm::ShowWindow(MainWidget()); }},
      {QStringLiteral("MenuSimplifierDevelopper"), [] { TDevelopperSimplifierDlg::ShowDialog(MainWidget()); }},
      {QStringLiteral("Rechercherunevaleur1"), [] { TChercherValue::ShowWindow(MainWidget()); }},
      {QStringLiteral("tbNotes"), [] { TNotesForm::ShowWindow(MainWidget()); }},
      {QStringLiteral("Cellulesblanchies1"),
       [] {
         // Does nothing when the blank-cell form does not exist (CreateAnalysisForms makes it at
         // start-up). FillNames refreshes the profile list before the modal run.
         if (TBlankCellsForm* form = TBlankCellsForm::Instance()) {
           form->FillNames();
           form->exec();
         }
       }},
      {QStringLiteral("mnMasquerAfficher"),
       [] {
         TMasquerAffDlg dialog(MainWidget());
         dialog.exec();
       }},
      {QStringLiteral("Supprimerdesnomsdechamps1"),
       [] {
         // Needs an active document with a book; otherwise nothing opens. RunCommand still reports
         // the command as handled either way.
         app::TMDIChildForm* window = app::MainWindow() ? app::MainWindow()->CurrentDocument() : nullptr;
         if (!window || !window->Book()) return;
         TNamesForm dialog(MainWidget(), window->Book());
         dialog.exec();
       }},
      // After the shell's refusal of a locked cell.
      {QStringLiteral("EntreeEntiereDlg"),
       [] {
         TEntreeEntiereDlg dialog(MainWidget());
         dialog.exec();
       }},
      {QStringLiteral("F6"), [] { TFormFilter::Toggle(); }},
      {QStringLiteral("Ajouterunfichierutilisateur2"), [] { TRPForm::Ajouterunfichierutilisateur(MainWidget()); }},
      {QStringLiteral("acTableaux"),
       [] { GoToWindow().Toggle(); }},
  };
}

} // namespace

// The windowless tools are installed first, then each slot of the shell's tool table is assigned a
// lambda. Calling this again simply reassigns the slots.
void InstallAnalysisTools() {
  InstallWindowlessTools();
  app::IAnalysisTools& tools = app::AnalysisTools();
  tools.FitColumns = [](app::TMDIChildForm& window) { FitDocumentColumns(window); };
  tools.FitAnnualView = [](sheet::view::TBookView& view) { FitAnnualView(view); };
  // The route list is built once and captured by value, so every call scans the same copy. An
  // unknown name returns false so the caller can handle it another way.
  tools.RunCommand = [routes = Routes()](const QString& name) {
    for (const auto& [item, run] : routes)
      if (item == name) {
        run();
        return true;
      }
    return false;
  };
  // The mnInhiberMasquage action's check state is read anew at each call and passed to the
  // masking.
  tools.ApplyRowMasking = [] { ApplyRowMasking(CommandChecked("mnInhiberMasquage")); };
  tools.ApplyEvaluationRowMasking = [] {
    ApplyEvaluationRowMasking();
    // The valuation window's title rows are refitted after its rows are masked.
    FitValuationWindowTitleRows();
  };
  tools.FillGoToTree = [] {
    // Does nothing when the go-to window does not exist; unlike ShowGoToWindow, it never creates
    // it.
    if (TAllerVersDlg* goTo = TAllerVersDlg::Instance()) goTo->FillTree();
  };
  tools.ListEvaluationErrors = [] {
    // The search window is created on demand here. ListEvaluationErrors then shows it only when
    // errors were found.
    if (!TChercherValue::Instance()) new TChercherValue(MainWidget());
    TChercherValue::Instance()->ListEvaluationErrors();
  };
  tools.SelectionChanged = [] {
    if (TNotesForm* notes = TNotesForm::Instance()) notes->FollowActiveCell();
  };
  tools.CommentsWindowCreated = [](QWidget* window) {
    // Only a comments pane of the shell's TFrmCommentaires type gets an insertion helper. The
    // helper is handed the pane and not kept here.
    if (auto* comments = qobject_cast<app::TFrmCommentaires*>(window)) new TFrmInsertionCommentaire(comments);
  };
  tools.RefreshDataCheck = [] {
    if (TVerifDonneesDlg* check = TVerifDonneesDlg::Instance()) check->Refresh();
  };
  tools.ShowMethodUpdate = [] { forms::ShowMethodUpdate(MainWidget()); };
  tools.ApplyEvaluationRowHeights = [] { ApplyEvaluationRowHeights(CommandBoxChecked("ckHauteurLignes")); };
  // Gives a pointer to the definitions window's Busy flag, or null when the main window or that
  // child is missing. The pointer is only usable while that window lives.
  DefinitionsBusyMark() = []() -> bool* {
    QWidget* main = MainWidget();
    app::TEvalDefs* defs = main ? main->findChild<app::TEvalDefs*>() : nullptr;
    return defs ? &defs->Busy : nullptr;
  };
  // Both slots create the go-to window if needed, and act on its Frame rather than on the dialog
  // itself.
  tools.ShowGoToWindow = [] { GoToWindow().Frame()->show(); };
  tools.SetGoToWindowVisible = [](bool visible) { GoToWindow().Frame()->setVisible(visible); };
  tools.GoToPageShown = [](int kind) {
    // Skipped while the go-to window is navigating, so a page change it caused itself does not
    // come back to it as a new selection.
    if (TAllerVersDlg* goTo = TAllerVersDlg::Instance(); goTo && !goTo->Navigating()) goTo->SelectPage(kind);
  };
}

// The returned pointers hold the four windows. The typology pages go instead into the content
// stack of the docked typology window, and are skipped when that window is absent.
std::vector<std::unique_ptr<QWidget>> CreateAnalysisForms(QWidget* mainWindow) {
  std::vector<std::unique_ptr<QWidget>> forms;
  forms.emplace_back(new TAllerVersDlg(mainWindow));
  forms.emplace_back(new TVerifDonneesDlg(mainWindow));
  forms.emplace_back(new TBlankCellsForm(mainWindow));
  forms.emplace_back(new TBlocsRetraitementDlg(mainWindow));
  // The pages of the IAS/IFRS choices go into the shell's docked window.
  if (auto* typology = mainWindow ? mainWindow->findChild<app::TTypologieIFRS*>() : nullptr)
    typology->Content()->addWidget(new TTypologyPages(typology));
  return forms;
}

} // namespace zelvane::analysis::forms
