#include "main/shell/DossierServices.h"

#include "main/shell/DebugTrace.h"
#include "main/shell/StyleHost.h"
#include "platform/ui/Dialogs.h"

namespace zelvane::app {

namespace {
void Pending(const char* what, const QString& detail = QString()) {
  DebugTrace(QStringLiteral("not available yet: %1 %2").arg(QLatin1String(what), detail).trimmed());
}

IDossierServices*& Installed() {
  static IDossierServices* services = nullptr;
  return services;
}
} // namespace

bool IDossierServices::OpenDossier(const QString& path, bool userStarted) {
  Pending("OpenDossier", path);
  if (userStarted) ShowNotAvailableYet(QStringLiteral("Ouvrir"));
  return false;
}
bool IDossierServices::ShowStartWindow(bool userStarted) {
  Pending("TDemarr2");
  if (userStarted) ShowNotAvailableYet(QStringLiteral("Ouvrir"));
  return false;
}
void IDossierServices::LoadDefaultDossier() { Pending("LoadDefaultDossier"); }
void IDossierServices::LoadEvaluation() { Pending("LoadEvaluation"); }
void IDossierServices::RazHistoColumn(int column) { Pending("RazHistoColumn", QString::number(column)); }
void IDossierServices::ShowIdentityCard() { Pending("IdentityCard"); }
void IDossierServices::RestoreArchive(const QString& archivePath, const QString&) {
  Pending("RestoreArchive", archivePath);
}
void IDossierServices::ApplyStylesHistory() {
  if (tools::StyleApplication().HasFormats()) tools::StyleApplication().ApplyStylesHistory(ShellStyleHost());
}
void IDossierServices::ApplyStyleModel(const QString& name) { tools::StyleApplication().ApplyStyleModel(name, ShellStyleHost()); }
QList<unsigned> IDossierServices::StyleColours() { return tools::StyleApplication().BookColours(); }
void IDossierServices::CreateSheetObjects(bool historyOnly) {
  Pending("CreateSheetObjects", historyOnly ? QStringLiteral("history") : QString());
}
void IDossierServices::UpdateCompanyNameRows() { Pending("UpdateCompanyNameRows"); }

IDossierServices& DossierServices() {
  static IDossierServices fallback;
  return Installed() ? *Installed() : fallback;
}

void SetDossierServices(IDossierServices* services) { Installed() = services; }

void ShowNotAvailableYet(const QString& what) {
  ui::MessageDlg(QStringLiteral("%1 : cette fonction n'est pas encore disponible dans cette version.").arg(what),
                 ui::TMsgDlgType::mtInformation, ui::mbOK);
}

} // namespace zelvane::app
