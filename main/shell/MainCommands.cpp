#include "main/shell/MainCommands.h"

#include "shared/LanguageLibrary.h"

#include <Qt>

namespace zelvane::app {

namespace {
QString LanguageText(int id, const char* fallback) {
  const QString text = shared::LoadLanguageString(id).section(QLatin1Char('|'), 0, 0);
  return shared::KeepsBuiltInText(text) ? QString::fromUtf8(fallback) : text;
}
} // namespace

QString ExitQuestionText(const QString& title) {
  return LanguageText(2009, "Veuillez confirmer la sortie de ") + title;
}

QString SaveQuestionText(const QString& dossierName) {
  const QString question = shared::LanguageText(2011, "Souhaitez-vous enregistrer les modifications\rdu dossier courant : ");
  // A question with its own mark at the end (the German one) takes the name on a line below.
  if (question.trimmed().endsWith(u'?')) return question.trimmed() + u'\r' + dossierName;
  return question + dossierName + QStringLiteral(" ?");
}

bool FormCloseQuery(const TCloseQueryHost& host, bool modified, const QString& title, const QString& dossierName,
                    bool& saveRefused) {
  saveRefused = false;
  if (!host.ConfirmExit || !host.ConfirmExit(ExitQuestionText(title))) return false;
  // Text typed into the report lives nowhere else: it is not lost without a question.
  if (host.SettleReport && !host.SettleReport()) return false;
  if (!modified) return true;
  TSaveAnswer answer = host.AskSave ? host.AskSave(SaveQuestionText(dossierName)) : TSaveAnswer::Cancel;
  if (answer == TSaveAnswer::Yes) {
    const bool saved = host.SaveEnabled && host.SaveEnabled() ? (host.Save && host.Save()) : (host.SaveAs && host.SaveAs());
    if (!saved) {
      saveRefused = true;
      answer = TSaveAnswer::Cancel;
    }
  }
  return answer != TSaveAnswer::Cancel;
}

QString SaveAsProposedName(const QString& dossierName, bool makerSite) {
  if (dossierName.isEmpty()) return QStringLiteral("TALVORIN");
  if (!makerSite && (dossierName == QLatin1String("HISTORIQUE REEL SIMPLIFIE VIDE") ||
                     dossierName == QLatin1String("HISTORIQUE REEL NORMAL VIDE")))
    return QString();
  return dossierName;
}

bool AdministrationMenuVisible(bool administratorMode, int screenWidth) { return administratorMode && screenWidth > 800; }

QStringList ZoomChoices() {
  QStringList choices;
  for (int z = 10; z <= 200; z += 10) choices << QString::number(z);
  return choices;
}

bool ZoomKeyAccepted(int qtKey) {
  return qtKey == Qt::Key_Backspace || qtKey == Qt::Key_Escape || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9);
}

std::optional<int> ZoomOfText(const QString& text) {
  bool ok = false;
  const int z = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return z;
}

int CoarseZoomStep(int value, int steps) {
  const int next = value + steps * 10;
  if (next > kZoomMax) return kZoomMin;
  if (next < kZoomMin) return kZoomMax;
  return next;
}

TInfoMode InfoModeAfterPanelClick(TInfoMode mode) { return mode == TInfoMode::None ? TInfoMode::Hints : TInfoMode::None; }

int InfoPanelImage(TInfoMode mode) { return mode == TInfoMode::None ? 18 : 7; }

bool WheelMovesUp(int angleDeltaY) { return angleDeltaY > 0; }

bool TReentryGuard::Run(const std::function<void()>& command) {
  if (FBusy) return false;
  FBusy = true;
  struct TRelease {
    bool& Flag;
    ~TRelease() { Flag = false; }
  } release{FBusy};
  if (command) command();
  return true;
}

} // namespace zelvane::app

#include "main/shell/workbook/DossierServices.h"
#include "platform/ui/Dialogs.h"

namespace zelvane::app {

namespace {
TDialogHook& DialogHook() {
  static TDialogHook hook;
  return hook;
}
TCompanyCommandHook& CompanyCommandHook() {
  static TCompanyCommandHook hook;
  return hook;
}
TCompanyRequestHook& CompanyRequestHook() {
  static TCompanyRequestHook hook;
  return hook;
}
TSourceRequestHook& SourceRequestHook() {
  static TSourceRequestHook hook;
  return hook;
}
TVendorViewHook& VendorViewHook() {
  static TVendorViewHook hook;
  return hook;
}
} // namespace

void SetCompanyCommandHook(TCompanyCommandHook hook) { CompanyCommandHook() = std::move(hook); }
bool RunCompanyCommandHook(const QString& name, bool checked) { return CompanyCommandHook() && CompanyCommandHook()(name, checked); }
void SetCompanyRequestHook(TCompanyRequestHook hook) { CompanyRequestHook() = std::move(hook); }
bool RunCompanyRequestHook(const QString& registration) { return CompanyRequestHook() && CompanyRequestHook()(registration); }
void SetVendorViewHook(TVendorViewHook hook) { VendorViewHook() = std::move(hook); }
void RunVendorViewHook(QWidget& window) {
  if (VendorViewHook()) VendorViewHook()(window);
}
void SetSourceRequestHook(TSourceRequestHook hook) { SourceRequestHook() = std::move(hook); }
bool RunSourceRequestHook(int source, qint64 identifier, const QStringList& companies) {
  return SourceRequestHook() && SourceRequestHook()(source, identifier, companies);
}

void SetShellDialogHook(TDialogHook hook) { DialogHook() = std::move(hook); }

namespace {
std::function<void()>& LabelDialogRefresh() {
  static std::function<void()> refresh;
  return refresh;
}
} // namespace

void SetLabelDialogRefresh(std::function<void()> refresh) { LabelDialogRefresh() = std::move(refresh); }

void RefreshLabelDialog() {
  if (LabelDialogRefresh()) LabelDialogRefresh()();
}

int ShowShellDialog(const QString& className, const QString& caption) {
  if (DialogHook()) return DialogHook()(className);
  ShowNotAvailableYet(caption);
  return ui::mrCancel;
}

} // namespace zelvane::app
