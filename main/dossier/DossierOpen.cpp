#include "main/dossier/DossierOpen.h"

#include "main/dossier/DossierFileError.h"
#include "main/dossier/DossierLock.h"
#include "main/params/DossierParams.h"
#include "main/dossier/DossierSave.h"
#include "main/dossier/FormulaChecks.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/Z6Dossier.h"
#include "main/shell/MainCommands.h"
#include "main/shell/Outputs.h"
#include "platform/ini/Folders.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QFileInfo>

namespace zelvane::dossier {

namespace {
constexpr qint64 kParamLayout = 10010006150LL;
constexpr qint64 kParamInCurrency = 10010004690LL;
constexpr qint64 kParamOutCurrency = 10010004930LL;
constexpr qint64 kParamCurrencyOption = 10010004750LL;

// What the open changes before the load, put back when the file is refused.
struct TBefore {
  TDossierState State = DossierState();
  shared::TModules Modules = shared::Modules();
  void Restore() const {
    IDossierServices& services = DossierServices();
    services.SetDossierName(State.Name);
    services.SetReadOnly(State.ReadOnly);
    shared::Modules() = Modules;
    DossierState().CurrentDossierFile = State.CurrentDossierFile;
    DossierState().DossierHasFile = State.DossierHasFile;
    DossierState().Modified = State.Modified;
    services.CancelDossierChange();
  }
};
} // namespace

const QStringList& ModelDossierFileNames() {
  static const QStringList names{QStringLiteral("HISTORIQUE REEL NORMAL VIDE.ZT7"), QStringLiteral("HISTORIQUE REEL SIMPLIFIE VIDE.ZT7"),
                                 QStringLiteral("HISTORIQUE RAPPORT ANNUEL IFRS VIDE.zt7")};
  return names;
}

bool IsModelDossier(const QString& fileName) {
  for (const QString& name : ModelDossierFileNames())
    if (fileName.contains(name, Qt::CaseInsensitive)) return true;
  return false;
}

bool IsShippedDossier(const QString& fileName) {
  const QString program = QFileInfo(ini::ProgramFolder()).canonicalFilePath();
  const QString file = QFileInfo(fileName).canonicalFilePath();
  return !program.isEmpty() && !file.isEmpty() && file.startsWith(program + QLatin1Char('/'));
}

bool SettleModifiedDossier() {
  // The report goes with the dossier: its text written nowhere is settled first.
  if (!app::Outputs().SettleReport()) return false;
  if (!DossierState().Modified) return true;
  const QString text = app::SaveQuestionText(DossierState().Name);
  switch (DossierServices().Ask(text, int(ui::TMsgDlgType::mtConfirmation), ui::mbYesNoCancel, 67)) {
  case ui::mrYes: return SaveCommand();
  case ui::mrNo: return true;
  default: return false;
  }
}

bool SaveCommand() {
  const TDossierState& state = DossierState();
  // Opened read-only while another has it: saved under another name only, the user told so first.
  if (!state.LockedBy.isEmpty())
    return DossierServices().Ask(ReadOnlySaveQuestion(state.CurrentDossierFile, state.LockedBy), int(ui::TMsgDlgType::mtWarning),
                                 ui::mbYesNo) == ui::mrYes &&
           DossierServices().ShowSaveAsDialog();
  if (state.DossierHasFile && !state.CurrentDossierFile.isEmpty()) {
    const QFileInfo info(state.CurrentDossierFile);
    return SaveDossierOrPrompt(info.dir().filePath(info.completeBaseName() + QStringLiteral(".zt7")));
  }
  return DossierServices().ShowSaveAsDialog();
}

bool OpenDossier(const QString& fileName, bool withFormulas) {
  if (!SettleModifiedDossier()) return false;
  IDossierServices& services = DossierServices();
  // The header first: a missing or unreadable file changes nothing.
  const TZ6Dossier header(fileName);
  // The variant is settled before the workspace is touched, without a question: the open dossier's
  // changes were settled above and the file brings its own variant.
  if (header.Histo && header.HistoNormal != shared::Modules().NormalHistory && !services.SwitchHistoryMode(header.HistoNormal, false))
    return false;
  // Open elsewhere (another instance, another user of a shared folder): read-only or not at all.
  const bool ownFile = !IsModelDossier(fileName) && !IsShippedDossier(fileName);
  std::optional<TLockHolder> holder = ownFile ? TDossierLock::OtherHolder(header.FileName) : std::nullopt;
  if (holder && services.Ask(ReadOnlyOpenQuestion(header.FileName, *holder), int(ui::TMsgDlgType::mtWarning), ui::mbYesNo) !=
                    ui::mrYes)
    return false;

  const TBefore before;
  services.BeginDossierChange();
  services.ResetMosaic();
  TDossierState& state = DossierState();
  state.CurrentDossierFile = fileName;
  services.SetReadOnly(header.Param);
  if (!header.Param)
    shared::WriteIniString(QStringLiteral("configVostrel"), QStringLiteral("path"), QFileInfo(fileName).absolutePath() + QLatin1Char('/'));
  shared::TModules& modules = shared::Modules();
  modules.HistoryModule = header.Histo;
  modules.ForecastModule = header.Previs;
  modules.TreasuryModule = header.Tres;

  const int identity = shared::ReadIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), true) ? 1 : 0;
  try {
    services.SetDossierName(header.Nom);
    FormulaAlertsEnabled() = true;
    {
      ui::TWaitCursor wait;
      TXmlZelvane& file = DossierFile();
      file.FileName = header.FileName;
      file.WithFormulas = withFormulas;
      file.LoadDossier();
    }
    if (services.MosaicExists()) {
      if (params::GetParamTextAt(QString::number(kParamLayout), 0).isEmpty()) params::SetParamTextAt(QString::number(kParamLayout), 0, QStringLiteral("<Défaut>"));
      services.LoadMosaicLayout(params::GetParamTextAt(QString::number(kParamLayout), 0));
    }
    services.ApplyDossierSettings();
    for (int c = 1; c <= 6; ++c) {
      const qint64 step = 10 * (c - 1);
      services.StoreColumnCurrencies(params::GetParamInt(QString::number(kParamInCurrency + step)) >> 16, params::GetParamInt(QString::number(kParamOutCurrency + step)) >> 16,
                                     params::GetParamInt(QString::number(kParamCurrencyOption + step)), {c});
    }
    services.UpdateApeStatusPanel();
    // The loader resets the history of the normal model dossier itself; models and examples of the
    // program folder have no file of their own.
    state.DossierHasFile = ownFile;
    state.LockedBy.clear();
    QString lockError;
    if (!ownFile)
      OpenDossierLock().Release();
    else if (holder || !OpenDossierLock().Acquire(header.FileName, &lockError)) {
      // Taken by another in the meantime, or a folder where no lock file can be written.
      if (!holder) holder = TDossierLock::OtherHolder(header.FileName);
      OpenDossierLock().Release();
      if (holder) state.LockedBy = holder->Text();
      else ui::MessageDlg(lockError, ui::TMsgDlgType::mtWarning, ui::mbOK);
    }
    services.SetModified(false);
  } catch (const EDossierFileError&) {
    // Refused before anything was loaded: the open dossier stays as it was.
    before.Restore();
    throw;
  } catch (...) {
    state.DossierHasFile = false;
    state.Modified = true;
    services.PostMainMessage(shared::WM_DOSSIER_LOADED, 1, identity);
    throw;
  }
  services.PostMainMessage(shared::WM_DOSSIER_LOADED, 1, identity);
  return true;
}

} // namespace zelvane::dossier
