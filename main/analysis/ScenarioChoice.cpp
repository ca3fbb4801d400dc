/*
 * Switches the active scenario of a dossier's treasury and seasonality parts. ChangeScenario asks
 * for confirmation and may have the dossier saved through the hooks. It stores the current parts
 * into the dossier file, changes parameter 10010001200, then loads the chosen scenario's parts or
 * resets them. A backup held in memory, taken before anything changes, lets a failure restore the
 * previous scenario. TSwitchSession holds the bulk-operation flag and the progress window, and
 * restores them on every return.
 */
#include "main/analysis/ScenarioChoice.h"

#include "main/shell/DossierServices.h"
#include "main/dossier/XmlZelvane.h"
#include "main/params/DossierParams.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Outputs.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/messages/DebugTrace.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "main/settings/forms/FormText.h"

#include <QFileInfo>

#include <exception>
#include <optional>

namespace zelvane::analysis {

namespace {

using settings::forms::Tr;

const QString kScenarioParam = QStringLiteral("10010001200");
constexpr int kScenarios = 3;

// A blank or non-numeric value gives 0.
int ScenarioNumber(const QString& value) {
  bool ok = false;
  const int n = value.trimmed().toInt(&ok);
  return ok ? n : 0;
}

// The dossier's own file on disk, or nothing (a new dossier, an example, a model dossier).
std::optional<QString> OwnFile() {
  // A file counts only when the state says the dossier has one, the path is non-empty and it names
  // an existing regular file.
  const dossier::TDossierState& state = dossier::DossierState();
  if (!state.DossierHasFile || state.CurrentDossierFile.isEmpty() || !QFileInfo(state.CurrentDossierFile).isFile())
    return std::nullopt;
  return state.CurrentDossierFile;
}

// Resets the treasury flows and the seasonality, then loads scenario n from the file object.
void LoadParts(dossier::TXmlZelvane& file, int n) {
  dossier::IDossierServices& services = dossier::DossierServices();
  // The flows and the seasonality are emptied before their scenario is loaded into them.
  services.RazReceipts();
  services.RazDisbursements();
  file.LoadTreasuryScenario(n);
  services.RazSeasonality();
  file.LoadSeasonalityScenario(n);
}

// Empties the same parts without loading anything.
void ResetParts() {
  dossier::IDossierServices& services = dossier::DossierServices();
  services.RazReceipts();
  services.RazDisbursements();
  services.RazSeasonality();
}

// The shell's state of the change, put back on every way out.
class TSwitchSession {
public:
  // The destructor restores the previous flag and closes any progress window; copying is deleted
  // so only one session restores the flag.
  TSwitchSession() : FBulk(app::ShellFlags().BulkOperation) { app::ShellFlags().BulkOperation = true; }
  ~TSwitchSession() {
    FinishProgress();
    app::ShellFlags().BulkOperation = FBulk;
  }
  void FinishProgress() {
    if (FProgress) FProgress->Finished();
    FProgress = nullptr;
  }
  void StartProgress() {
    FProgress = app::InfoDlg();
    // Plans six steps; Step does nothing without a window.
    if (FProgress) FProgress->Start(Tr(2022, "Changement de scénario"), 6);
  }
  void Step(const QString& text) {
    if (!FProgress) return;
    FProgress->AddStep(text);
    FProgress->Step();
  }
  TSwitchSession(const TSwitchSession&) = delete;
  TSwitchSession& operator=(const TSwitchSession&) = delete;

private:
  bool FBulk;
  app::TInfoDlg* FProgress = nullptr;
};

} // namespace

TScenarioChoice ReadScenarioChoice() {
  TScenarioChoice choice;
  // Titles of scenarios 1 to 3, and the parameter's raw value at opening.
  for (int n = 1; n <= kScenarios; ++n) choice.Titles << params::GetScenarioTitle(shared::ckParams, n);
  choice.Initial = params::GetParamValue(kScenarioParam);
  return choice;
}

QString SaveFirstText() {
  // The lines are joined with CRLF; the empty string makes a blank line before the three answers.
  return QStringList{QStringLiteral("Avant de changer de scénario, vous devez auparavant enregistrer "),
                     QStringLiteral("votre dossier sur disque, sans quoi les données actuelles des flux "),
                     QStringLiteral("hors-exploitation du Plan de trésorerie seraient irrémédiablement "),
                     QStringLiteral("perdues."),
                     QString(),
                     QStringLiteral("Pour enregistrer votre dossier maintenant cliquez sur OUI."),
                     QStringLiteral("Pour changer de scénario sans sauvegarder vos données courantes, "),
                     QStringLiteral("cliquez sur Non."),
                     QStringLiteral("Pour annuler l'opération cliquez sur Annuler.")}
      .join(QStringLiteral("\r\n"));
}

TScenarioSwitchHooks ProgramScenarioHooks() {
  TScenarioSwitchHooks hooks;
  // Returns true only when the save succeeded and the dossier now has a file on disk, which the
  // stored parts are written into.
  hooks.Save = [] {
    if (!dossier::DossierServices().SaveCommand()) return false;
    return OwnFile().has_value();
  };
  hooks.Recalculate = [] {
    if (app::MainWindow()) app::MainWindow()->Recalculate();
  };
  hooks.Refresh = [] {
    app::Outputs().UpdateGraphTitles();
    if (app::IMainWindow* main = app::MainWindow())
      if (app::TMDIChildForm* current = main->CurrentDocument()) current->update();
  };
  return hooks;
}

TSwitchOutcome ChangeScenario(const QString& chosen, const TScenarioSwitchHooks& hooks) {
  TSwitchSession session;
  // Any answer but OK cancels before anything changes.
  if (ui::MessageDlg(Tr(2013, "Veuillez confirmer le changement de scénario"), ui::TMsgDlgType::mtConfirmation,
                     ui::mbOKCancel) != ui::mrOk)
    return TSwitchOutcome::Cancelled;
  std::optional<QString> file = OwnFile();
  bool storeCurrent = true;
  if (!file) {
    // Annuler cancels; Oui saves first and cancels if no file results; Non switches without
    // storing the current parts.
    const int answer = ui::MessageDlg(SaveFirstText(), ui::TMsgDlgType::mtInformation, ui::mbYesNoCancel);
    if (answer == ui::mrCancel) return TSwitchOutcome::Cancelled;
    if (answer == ui::mrYes) {
      if (!hooks.Save || !hooks.Save()) return TSwitchOutcome::Cancelled;
      file = OwnFile();
      if (!file) return TSwitchOutcome::Cancelled;
    } else {
      storeCurrent = false;
    }
  }
  ui::TWaitCursor wait;
  // Without the treasury and parameter books, nothing is switched.
  if (!shared::GetBookByIndex(shared::biTreasury) || !shared::GetBookByIndex(shared::biParams)) {
    app::DebugTrace(QStringLiteral("ChangeScenario: the treasury or parameter book is not loaded"));
    return TSwitchOutcome::Unchanged;
  }
  // When the current parts would be stored and parameter 10010000060 holds this value, nothing is
  // switched.
  if (storeCurrent && params::GetParamValue(QStringLiteral("10010000060")) == QLatin1String("TALVORIN"))
    return TSwitchOutcome::Unchanged;

  const QString previous = params::GetParamValue(kScenarioParam);
  // What the sheets hold now, to put back should anything fail once they start changing.
  dossier::TXmlZelvane backup;
  // The backup is taken before the progress window opens and before any sheet changes.
  backup.NewDossierDocument();
  backup.SaveTreasuryScenario();
  backup.SaveSeasonalityScenario();
  session.StartProgress();
  bool changing = false;
  try {
    dossier::TXmlZelvane& dossierFile = dossier::DossierFile();
    if (storeCurrent) {
      session.Step(QStringLiteral("Enregistrement du scénario ") + previous);
      dossierFile.FileName = *file;
      dossierFile.OpenDocument();
      dossierFile.SaveTreasuryScenario();
      dossierFile.SaveSeasonalityScenario();
      QString error;
      // A write failure throws before changing is set, so the parameter and the sheets are
      // untouched and the catch block restores nothing.
      if (!dossierFile.WriteDocument(error)) throw std::runtime_error(error.toStdString());
    }
    changing = true;
    params::SetParamValue(kScenarioParam, chosen);
    // The number is read back from the parameter, so a non-integer choice loads as 0.
    const int n = ScenarioNumber(params::GetParamValue(kScenarioParam));
    session.Step(QStringLiteral("Chargement du scénario ") + QString::number(n));
    if (storeCurrent) {
      LoadParts(dossierFile, n);
    } else if (const QString path = dossier::DossierState().CurrentDossierFile; QFileInfo(path).isFile()) {
      // An example or a model dossier: its stored parts are read, never written.
      dossier::TXmlZelvane source;
      source.FileName = path;
      source.OpenDocument();
      LoadParts(source, n);
    } else {
      // With no file at all, the parts are only emptied.
      ResetParts();
    }
  } catch (const std::exception& e) {
    // The parameter and the backup parts are restored only after the parameter changed; a failed
    // restore is only traced.
    if (changing) {
      try {
        params::SetParamValue(kScenarioParam, previous);
        LoadParts(backup, ScenarioNumber(previous));
      } catch (const std::exception& again) {
        app::DebugTrace(QStringLiteral("ChangeScenario: %1").arg(QString::fromUtf8(again.what())));
      }
    }
    session.FinishProgress(); // the progress window closes before the box
    ui::MessageDlg(QStringLiteral("Le changement de scénario n'a pas pu se faire ; le scénario %1 reste en place.\n%2")
                       .arg(previous, QString::fromUtf8(e.what())),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    // Recalculates only when the sheets were changed.
    if (changing && hooks.Recalculate) hooks.Recalculate();
    return TSwitchOutcome::Failed;
  }
  if (hooks.Recalculate) hooks.Recalculate();
  if (hooks.Refresh) hooks.Refresh();
  // Switched when the old parts were stored, SwitchedAnew when they were dropped.
  return storeCurrent ? TSwitchOutcome::Switched : TSwitchOutcome::SwitchedAnew;
}

} // namespace zelvane::analysis
