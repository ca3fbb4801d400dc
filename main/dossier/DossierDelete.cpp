#include "main/dossier/DossierDelete.h"

#include "main/dossier/DossierOpen.h"
#include "main/shell/DossierServices.h"
#include "main/dossier/RecentDossiers.h"
#include "main/dossier/XmlZelvane.h"
#include "platform/ini/Folders.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace zelvane::dossier {

namespace {
QString CanonicalOrClean(const QString& path) {
  const QString c = QFileInfo(path).canonicalFilePath();
  return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
}

bool SameOrInside(const QString& inner, const QString& outer) {
  return inner == outer || inner.startsWith(outer == QLatin1String("/") ? outer : outer + QLatin1Char('/'));
}

void DeleteEntries(const QString& folder, QStringList& failures) {
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& e : entries) {
    const QString path = e.absoluteFilePath();
    if (e.isSymLink() || !e.isDir()) {
      if (!QFile::remove(path)) failures << path;
      continue;
    }
    DeleteEntries(path, failures);
    if (!QDir().rmdir(path)) failures << path;
  }
}
} // namespace

QString ProtectedFolderReason(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isSymLink()) return QString(); // only the link goes
  const QString f = CanonicalOrClean(folder);
  if (f == QLatin1String("/") || QStorageInfo(f).rootPath() == f) return QStringLiteral("la racine d'un système de fichiers");
  const std::pair<QString, QString> guarded[] = {
      {QDir::homePath(), QStringLiteral("le dossier personnel")},
      {ini::ProgramFolder(), QStringLiteral("le dossier du programme")},
      {ini::ConfigFolder(), QStringLiteral("le dossier de configuration")},
      {ini::UserDataFolder(), QStringLiteral("le dossier des données de l'utilisateur")},
  };
  for (const auto& [path, what] : guarded)
    if (!path.isEmpty() && SameOrInside(CanonicalOrClean(path), f)) return what;
  // The models and examples shipped with the program.
  if (const QString program = ini::ProgramFolder(); !program.isEmpty() && SameOrInside(f, CanonicalOrClean(program)))
    return QStringLiteral("un dossier du programme");
  return QString();
}

QStringList DeleteFolderTree(const QString& folder, QString* refused) {
  const QString reason = ProtectedFolderReason(folder);
  if (refused) *refused = reason;
  if (!reason.isEmpty()) return {folder};
  const QFileInfo info(folder);
  if (info.isSymLink()) return QFile::remove(info.absoluteFilePath()) ? QStringList() : QStringList{folder};
  if (!info.isDir()) return {folder};
  QStringList failures;
  DeleteEntries(info.absoluteFilePath(), failures);
  if (!QDir().rmdir(info.absoluteFilePath())) failures << info.absoluteFilePath();
  return failures;
}

namespace {
// A question before a destruction: Cancel is the default button.
bool ConfirmDestruction(const QString& question) {
  return ui::MessageDlgCaption(QString(), question, ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel, ui::mrCancel) == ui::mrOk;
}
} // namespace

bool DeleteDossier(const QString& fileName, bool wholeFolder) {
  bool deleted = false;
  if (wholeFolder) {
    const QString folder = fileName.endsWith(QLatin1Char('/')) ? QDir::cleanPath(fileName) : QFileInfo(fileName).absolutePath();
    if (!ConfirmDestruction(QStringLiteral("Etes-vous sûr de vouloir détruire la totalité du répertoire : ") + folder +
                            QStringLiteral("\r(et tous les fichiers et sous-répertoires qu'il contient) ?")))
      return false;
    QString refused;
    const QStringList failures = DeleteFolderTree(folder, &refused);
    if (!refused.isEmpty())
      ui::MessageDlg(QStringLiteral("Le répertoire ") + folder + QStringLiteral(" ne peut pas être détruit : c'est ") + refused + QStringLiteral("."),
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
    else if (failures.isEmpty())
      ui::MessageDlg(QStringLiteral("Suppression du dossier terminée"), ui::TMsgDlgType::mtInformation, ui::mbOK);
    else
      ui::MessageDlg(QStringLiteral("Ces éléments n'ont pas pu être détruits :\r") + failures.join(QLatin1Char('\r')),
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
    deleted = refused.isEmpty();
  } else if (IsShippedDossier(fileName)) {
    ui::MessageDlg(QStringLiteral("Le dossier ") + fileName +
                       QStringLiteral(" est livré avec le programme : il ne peut pas être détruit."),
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  } else {
    const QString question =
        fileName == DossierState().CurrentDossierFile
            ? QStringLiteral("Le dossier que vous voulez détruire est le dossier chargé en mémoire !\rLes données détruites "
                             "resteront cependant en mémoire.\rConfirmez-vous la destruction sur disque du dossier courant ?")
            : QStringLiteral("Etes-vous sûr de vouloir détruire définitivement ce dossier\r(et tous ses fichiers historiques attachés) ?");
    if (!ConfirmDestruction(question)) return false;
    deleted = QFile::remove(fileName);
    if (deleted) ui::MessageDlg(QStringLiteral("Suppression du dossier terminée"), ui::TMsgDlgType::mtInformation, ui::mbOK);
    else ui::MessageDlg(QStringLiteral("Le dossier n'a pas pu être détruit : ") + fileName, ui::TMsgDlgType::mtWarning, ui::mbOK);
  }
  if (RecentDossiers().RemoveMissing() > 0) RecentDossiers().Save();
  return deleted;
}

} // namespace zelvane::dossier
