#include "main/shell/DossierServices.h"

#include "main/shell/DebugTrace.h"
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
void IDossierServices::ApplyStylesHistory() { Pending("ApplyStylesHistory"); }
void IDossierServices::ApplyStyleModel(const QString& name) { Pending("ApplyStyleModel", name); }
QList<unsigned> IDossierServices::StyleColours() { return {}; }
void IDossierServices::CreateSheetObjects(bool historyOnly) {
  Pending("CreateSheetObjects", historyOnly ? QStringLiteral("history") : QString());
}
void IDossierServices::UpdateCompanyNameRows() { Pending("UpdateCompanyNameRows"); }
void IDossierServices::ShowNewDossierWindow() { ShowNotAvailableYet(QStringLiteral("Nouveau dossier")); }
void IDossierServices::ShowExampleDossiers() { ShowNotAvailableYet(QStringLiteral("Ouvrir un dossier Exemple")); }
bool IDossierServices::DossierHasFile() { return false; }
bool IDossierServices::SaveDossier() {
  ShowNotAvailableYet(QStringLiteral("Enregistrer"));
  return false;
}
bool IDossierServices::SaveDossierAs() {
  ShowNotAvailableYet(QStringLiteral("Enregistrer sous"));
  return false;
}
void IDossierServices::ArchiveDossier(int mode) {
  ShowNotAvailableYet(mode == 0 ? QStringLiteral("Archiver") : QStringLiteral("Restaurer"));
}
void IDossierServices::DeleteDossier() { ShowNotAvailableYet(QStringLiteral("Détruire un dossier")); }
void IDossierServices::SaveAll() { ShowNotAvailableYet(QStringLiteral("Enregistrer Tout")); }
void IDossierServices::RazFiles(int mode) {
  ShowNotAvailableYet(mode == 0 ? QStringLiteral("Enregistrer le fichier de RAZ") : QStringLiteral("Charger les fichier de RAZ"));
}
void IDossierServices::ArchiveHistoryYears() { ShowNotAvailableYet(QStringLiteral("Archiver/restaurer des exercices historiques")); }
QStringList IDossierServices::RecentDossiers() { return {}; }
bool IDossierServices::ShowPropertiesDialog(TModuleChoice&) {
  ShowNotAvailableYet(QStringLiteral("Propriétés du projet"));
  return false;
}
TResetAnswer IDossierServices::ShowResetDialog() {
  ShowNotAvailableYet(QStringLiteral("Remises à zéro"));
  return {};
}
void IDossierServices::RazComponentsColumn(int column) { Pending("RazComponentsColumn", QString::number(column)); }
void IDossierServices::RazFactorsColumn(int column) { Pending("RazFactorsColumn", QString::number(column)); }
void IDossierServices::RazPart(int part) { Pending("RazPart", QString::number(part)); }
bool IDossierServices::ShowIdentityCardModal() {
  ShowIdentityCard();
  return false;
}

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
