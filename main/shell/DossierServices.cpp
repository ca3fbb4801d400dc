#include "main/shell/DossierServices.h"

#include "main/shell/DossierState.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QDebug>

namespace zelvane::dossier {

namespace {
IDossierServices*& Installed() {
  static IDossierServices* services = nullptr;
  return services;
}
} // namespace

namespace {
void IDossierServicesPending(const char* what, const QString& detail = QString()) {
  qDebug().noquote() << QStringLiteral("not available yet: %1 %2").arg(QLatin1String(what), detail).trimmed();
}
} // namespace

void IDossierServices::Pending(const char* what, const QString& detail) { IDossierServicesPending(what, detail); }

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
namespace {
bool Unavailable(const char* what, const QString& caption) {
  IDossierServicesPending(what);
  ShowNotAvailableYet(caption);
  return false;
}
} // namespace

bool IDossierServices::ShowNewDossierWindow() { return Unavailable("NewDossier", QStringLiteral("Nouveau")); }
bool IDossierServices::ShowExampleWindow() { return Unavailable("OpenExample", QStringLiteral("Ouvrir un dossier exemple")); }
bool IDossierServices::SaveCommand() { return Unavailable("Save", QStringLiteral("Enregistrer")); }
bool IDossierServices::SaveAsCommand() { return Unavailable("SaveAs", QStringLiteral("Enregistrer sous")); }
void IDossierServices::ShowDeleteWindow() { Unavailable("TDetruireDlg", QStringLiteral("Détruire un dossier")); }
bool IDossierServices::ShowProperties() { return Unavailable("TProprietesDlg", QStringLiteral("Propriétés du projet")); }
void IDossierServices::ShowSaveAll() { Unavailable("TSaveAllDlg", QStringLiteral("Enregistrer tout")); }
void IDossierServices::ShowArchiveDialog() { Unavailable("TArchiverDlg", QStringLiteral("Archiver")); }

void IDossierServices::ArchiveDossier(int mode) {
  ShowNotAvailableYet(mode == 0 ? QStringLiteral("Archiver") : QStringLiteral("Restaurer"));
}
void IDossierServices::RazFiles(int mode) {
  ShowNotAvailableYet(mode == 0 ? QStringLiteral("Enregistrer le fichier de RAZ") : QStringLiteral("Charger les fichier de RAZ"));
}
void IDossierServices::ArchiveHistoryYears() { ShowNotAvailableYet(QStringLiteral("Archiver/restaurer des exercices historiques")); }
QStringList IDossierServices::RecentDossierFiles() { return {}; }
bool IDossierServices::ShowPropertiesDialog(TModuleChoice&) {
  ShowNotAvailableYet(QStringLiteral("Propriétés du projet"));
  return false;
}
TResetAnswer IDossierServices::ShowResetDialog() {
  ShowNotAvailableYet(QStringLiteral("Remises à zéro"));
  return {};
}
bool IDossierServices::ShowIdentityCardModal() {
  ShowIdentityCard();
  return false;
}
void IDossierServices::LoadDefaultDossier() { Pending("LoadDefaultDossier"); }
void IDossierServices::LoadEvaluation() { Pending("LoadEvaluation"); }
void IDossierServices::ShowIdentityCard() { Pending("IdentityCard"); }
QString IDossierServices::RestoreArchive(const QString& archivePath, const QString&) {
  Pending("RestoreArchive", archivePath);
  return {};
}
void IDossierServices::ApplyStylesHistory() { Pending("ApplyStylesHistory"); }
void IDossierServices::ApplyStyleModel(const QString& name) { Pending("ApplyStyleModel", name); }
QList<unsigned> IDossierServices::StyleColours() { return {}; }
void IDossierServices::CreateSheetObjects(bool historyOnly) {
  Pending("CreateSheetObjects", historyOnly ? QStringLiteral("history") : QString());
}
void IDossierServices::UpdateCompanyNameRows() { Pending("UpdateCompanyNameRows"); }
void IDossierServices::OfferMultiCompanyDetection() {}

void IDossierServices::Recalculate() {}
void IDossierServices::EnsureDocumentWindow(int) {}
QString IDossierServices::VersionText() { return app::GetVersionText(); }
void IDossierServices::AddRecentFile(const QString&) {}

void IDossierServices::BeginDossierChange() {}
void IDossierServices::CancelDossierChange() {}
TMosaicLink& MosaicLink() {
  static TMosaicLink link;
  return link;
}
void IDossierServices::ResetMosaic() {
  if (MosaicLink().Reset) MosaicLink().Reset();
}
bool IDossierServices::MosaicExists() { return MosaicLink().Exists && MosaicLink().Exists(); }
void IDossierServices::LoadMosaicLayout(const QString& name) {
  if (MosaicLink().LoadLayout) MosaicLink().LoadLayout(name);
}
void IDossierServices::SetReadOnly(bool value) { DossierState().ReadOnly = value; }
void IDossierServices::SetDossierName(const QString& name) { DossierState().Name = name; }
void IDossierServices::SetModified(bool value) { DossierState().Modified = value; }
bool IDossierServices::SwitchHistoryMode(bool normal, bool) {
  shared::Modules().NormalHistory = normal;
  return true;
}
void IDossierServices::ProgressStart(const QString&, int) {}
void IDossierServices::ProgressAddStep(const QString&) {}
void IDossierServices::ProgressStep() {}
void IDossierServices::ProgressFinished() {}
void IDossierServices::ProgressClose() {}
void IDossierServices::ClearSelectionExtrasSuppression() {}
void IDossierServices::StyleLockedHistoryCell(sheet::TBook&, int, int) {}
void IDossierServices::ApplyDossierSettings() { Pending("ApplyDossierSettings"); }
void IDossierServices::StoreColumnCurrencies(int, int, int, const QList<int>&) {}
void IDossierServices::UpdateApeStatusPanel() {}
void IDossierServices::PostMainMessage(unsigned, int, int) {}
int IDossierServices::Ask(const QString& text, int type, unsigned buttons, int helpContext) {
  return ui::MessageDlg(text, ui::TMsgDlgType(type), buttons, helpContext);
}
bool IDossierServices::ShowSaveAsDialog(const QString&) {
  Pending("TSaveAsDlg");
  return false;
}
int IDossierServices::AskRenameChoice() { return ui::mrCancel; }

void IDossierServices::RazPart(int) {}
void IDossierServices::RazDossierParams() {}
void IDossierServices::RazHistoColumn(int column) { Pending("RazHistoColumn", QString::number(column)); }
void IDossierServices::RazComponentsColumn(int) {}
void IDossierServices::RazFactorsColumn(int) {}
void IDossierServices::RazTreasuryParams() {}
void IDossierServices::RazReceipts() {}
void IDossierServices::RazDisbursements() {}
void IDossierServices::RazSeasonality() {}

IDossierServices& DossierServices() {
  static IDossierServices fallback;
  return Installed() ? *Installed() : fallback;
}

void SetDossierServices(IDossierServices* services) { Installed() = services; }

void ShowNotAvailableYet(const QString& what) {
  ui::MessageDlg(shared::LanguageText(7918, "%1 : cette fonction n'est pas encore disponible dans cette version.").arg(what),
                 ui::TMsgDlgType::mtInformation, ui::mbOK);
}

} // namespace zelvane::dossier
