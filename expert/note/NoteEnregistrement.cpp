#include "expert/note/NoteEnregistrement.h"

#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace zelvane::expert {

namespace {

QString& DernierDossier() {
  static QString dossier;
  return dossier;
}

bool Utilisable(const QString& dossier) { return !dossier.isEmpty() && QFileInfo(dossier).isDir() && !ini::InProgramFolder(dossier); }

} // namespace

QString TEnregistrement::DossierDepart() {
  if (Utilisable(DernierDossier())) return DernierDossier();
  const QString chemin =
      ini::TIniFile(QStringLiteral("zelvane7.ini")).ReadString(QStringLiteral("ConfigVostrel"), QStringLiteral("Path"), QString()).trimmed();
  return Utilisable(chemin) ? QDir::cleanPath(QFileInfo(chemin).absoluteFilePath()) : ini::DossiersFolder();
}

void TEnregistrement::RetientDossier(const QString& dossier) {
  DernierDossier() = dossier.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(dossier).absoluteFilePath());
}

QString TEnregistrement::Extension(int format) {
  return format == 1 ? QStringLiteral(".pdf") : format == 2 ? QStringLiteral(".rtf") : QStringLiteral(".doc");
}

QString TEnregistrement::Souche() const {
  const QFileInfo nom(Nom.trimmed());
  const QString base = nom.suffix().isEmpty() ? nom.fileName() : nom.completeBaseName();
  return QDir(Chemin).filePath(base);
}

QString TEnregistrement::Document() const { return Souche() + Extension(Format); }
QString TEnregistrement::Archive() const { return Souche() + QStringLiteral(".zip"); }
QString TEnregistrement::Programme() const { return Souche() + QStringLiteral(".run"); }

QString TEnregistrement::QuestionEcrasement() const {
  QString lignes;
  auto ligne = [&](const QString& fichier, bool efface) {
    lignes += QStringLiteral("- Le fichier : ") + QFileInfo(fichier).fileName() + (efface ? QStringLiteral(" sera effacé") : QStringLiteral(" sera remplacé")) +
              QStringLiteral("\n\r");
  };
  if (QFileInfo::exists(Document())) ligne(Document(), Zip);
  if (Zip && QFileInfo::exists(Archive())) ligne(Archive(), AutoExtractible);
  if (Zip && AutoExtractible && QFileInfo::exists(Programme())) ligne(Programme(), false);
  if (lignes.isEmpty()) return {};
  return QStringLiteral("Etes-vous sûr de vouloir mettre à jour le rapport :\n\r") + QFileInfo(Souche()).fileName() + QStringLiteral("\n\r") + lignes;
}

} // namespace zelvane::expert
