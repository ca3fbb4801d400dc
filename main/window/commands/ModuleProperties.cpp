/*
 * Applies module choices and resets to the open dossier. Proprits1Click takes the properties
 * dialog's choice, switches the history mode, creates any missing windows for the chosen modules,
 * clears data for newly enabled modules, stores the module flags as parameters and marks the
 * dossier modified. MenuRAZClick and ValuationResetAdvice run resets under a progress dialog and
 * wait cursor, both closed by scope guards on every exit. ValuationResetNeeded decides from the
 * file version and one valuation cell whether an old file needs that reset. Every host callback is
 * optional and is invoked through Call.
 */
#include "main/window/commands/ModuleProperties.h"
#include "shared/LanguageLibrary.h"

#include "main/settings/StyleApplication.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/Zelvane.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

namespace zelvane::app {

namespace {
// Invokes only a set std::function, so any TModuleHost callback may be left empty.
template <typename F, typename... A> void Call(const std::function<F>& f, A... args) {
  if (f) f(args...);
}

// The destructor ends the wait cursor and finishes the progress dialog on every exit from the
// owning scope.
struct TProgressEnd {
  ~TProgressEnd() {
    ui::EndWaitCursor();
    if (TInfoDlg* info = InfoDlg()) info->Finished();
  }
};

// The part index given to RazPart whenever the valuation data are cleared.
constexpr int kValuationPart = 5;
} // namespace

void WriteModuleParams() {
  const shared::TModules& m = shared::Modules();
  SetParamBool(QString::fromLatin1(param::kHistoryModule), m.HistoryModule);
  SetParamBool(QString::fromLatin1(param::kForecastModule), m.ForecastModule);
  // Treasury is stored as on only when forecast is also on.
  SetParamBool(QString::fromLatin1(param::kTreasuryModule), m.ForecastModule && m.TreasuryModule);
  SetParamBool(QString::fromLatin1(param::kValuationModule), m.ValuationModule);
}

bool Proprits1Click(const TModuleHost& host) {
  const shared::TModules& m = shared::Modules();
  // The flags are copied before the dialog, because m is a reference and shows the new choices
  // afterwards.
  const bool forecastBefore = m.ForecastModule, valuationBefore = m.ValuationModule;
  TModuleChoice choice;
  if (!DossierServices().ShowPropertiesDialog(choice)) return false;
  TInfoDlg* info = InfoDlg();
  if (info) {
    // The total step count is the style steps plus 5; this function itself advances three steps.
    info->Start(shared::LanguageText(7907, "Application des nouvelles propriétés"), settings::TStyleApplication::GetStyleStepCount() + 5);
    info->AddStep(shared::LanguageText(7908, "Gestion des modules"));
  }
  if (choice.History) SwitchHistoryMode(choice.NormalHistory);
  if (info) info->Step();
  auto ensureWindow = [&](int kind) {
    // With no WindowExists callback, the window is always created.
    if (!host.WindowExists || !host.WindowExists(kind)) Call(host.CreateWindow, kind);
  };
  if (choice.Forecast) {
    ensureWindow(shared::ckComponents);
    // Only the first enabling of forecast clears columns 1 to 3 of components and factors;
    // dossiers that already had forecast keep their data.
    if (!forecastBefore) {
      for (int column = 1; column <= 3; ++column) DossierServices().RazComponentsColumn(column);
      for (int column = 1; column <= 3; ++column) DossierServices().RazFactorsColumn(column);
    }
  }
  if (info) info->Step();
  if (choice.Forecast) ensureWindow(shared::ckTreasury);
  if (choice.Valuation) ensureWindow(shared::ckValuation);
  if (info) info->Step();
  WriteModuleParams();
  // Runs after the flags are written, and clears valuation only when that module was just turned
  // on.
  if (choice.Valuation && !valuationBefore) DossierServices().RazPart(kValuationPart);
  // The stored value is "0" with the history module, "1" with the Trevix module only, and "2"
  // otherwise, read after the dialog applied the choice.
  SetParamValue(QString::fromLatin1(param::kCompanyLoadPending), m.HistoryModule   ? QStringLiteral("0")
                                                                 : m.TrevixModule ? QStringLiteral("1")
                                                                                  : QStringLiteral("2"));
  Zelvane().SetModified(true);
  Call(host.PostDossierLoaded);
  Call(host.Recalculate);
  return true;
}

void MenuRAZClick(const TModuleHost& host, const std::function<void()>& postHistoryResetAdvice) {
  // The guard ends the wait cursor on every path, including a cancelled dialog.
  struct TEnd {
    ~TEnd() { ui::EndWaitCursor(); }
  } end;
  const TResetAnswer answer = DossierServices().ShowResetDialog();
  if (answer.Ok) {
    Call(host.ProcessEvents);
    Zelvane().SetModified(true);
    Call(host.Recalculate);
    DossierServices().UpdateCompanyNameRows();
    if (TInfoDlg* info = InfoDlg()) info->Finished();
    Call(host.ProcessEvents);
    // A second recalculation happens only when the identity card dialog returns true.
    if (answer.IdentityReset && DossierServices().ShowIdentityCardModal()) Call(host.Recalculate);
    if (answer.ValuationReset) EvalViewRecalc();
  }
  // The advice runs whenever HistoryReset is set, even if Ok is false.
  if (answer.HistoryReset && postHistoryResetAdvice) postHistoryResetAdvice();
}

bool ValuationResetAdvice(const TModuleHost& host) {
  // Read-only dossiers skip the question and reset directly; Cancel or any answer other than OK
  // returns false with nothing changed.
  if (!Zelvane().ReadOnly) {
    const QString text =
        QStringLiteral("Votre dossier nécessite une réinitialisation des seules données de l'évaluation,\n\r"
                       "les autres saisies seront conservées en l'état,\n\r"
                       "pour prendre en compte des modifications récentes de ZELVANE.\n\r\n\r"
                       "Si vous ne souhaitez pas appliquer cette réinitialisation, cliquez sur le bouton Annuler, et votre dossier "
                       "restera tel que vous l'aviez enregistré précédemment (non recommandé).");
    if (ui::MessageDlgCaption(QStringLiteral("Information"), text, ui::TMsgDlgType::mtInformation, ui::mbOKCancel) != ui::mrOk)
      return false;
  }
  TInfoDlg* info = InfoDlg();
  if (info) info->Start(shared::LanguageText(7909, "Réinitialisation des données de l'évaluation"), 21);
  Call(host.ProcessEvents);
  ui::BeginWaitCursor();
  // Declared after BeginWaitCursor, so the cursor is ended and the progress finished when the
  // function returns.
  TProgressEnd end;
  DossierServices().RazPart(kValuationPart);
  if (info) info->Step();
  EvalViewRecalc();
  if (info) info->Step();
  Call(host.FullRecalculation);
  return true;
}

bool ValuationResetNeeded(double fileVersion) {
  // Only dossiers with the valuation module and a version below 2.2 are checked, so 2.1 is tested
  // and 2.2 is not.
  if (!shared::Modules().ValuationModule || !(fileVersion < 2.2)) return false;
  const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation);
  if (!valuation || valuation->NumSheets() < 1) return false;
  const int sheetBefore = valuation->Sheet();
  // The current sheet is switched to 1 for the lookup and restored before returning.
  valuation->SetSheet(1);
  const int row = shared::FindCodeRow(valuation.get(), QStringLiteral("50000"));
  const int col = shared::FindCodeColumn(valuation.get(), QStringLiteral("6000"));
  // The reset is needed only if both codes are found and that cell's text is exactly "0".
  const bool needed = row > 0 && col > 0 && valuation->Text(row, col) == QLatin1String("0");
  valuation->SetSheet(sheetBefore);
  return needed;
}

} // namespace zelvane::app
