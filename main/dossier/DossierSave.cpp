#include "main/dossier/DossierSave.h"
#include "shared/LanguageLibrary.h"

#include "main/dossier/DossierLock.h"
#include "main/dossier/DossierOpen.h"
#include "main/params/DossierParams.h"
#include "main/dossier/XmlZelvane.h"
#include "platform/ini/Folders.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace zelvane::dossier {

namespace {
constexpr qint64 kParamFirm = 10010000030LL;
constexpr qint64 kSaveParamConsultant = 10010000040LL;
constexpr qint64 kSaveParamDossierName = 10010000060LL;

QString Canonical(QString path) {
  // The nearest existing folder, canonical, with the missing levels appended.
  path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QStringList tail;
  while (!QFileInfo::exists(path) && path != QLatin1String("/")) {
    tail.prepend(QFileInfo(path).fileName());
    path = QFileInfo(path).absolutePath();
  }
  QString base = QFileInfo(path).canonicalFilePath();
  if (base.isEmpty()) base = path;
  for (const QString& part : tail) base = QDir(base).filePath(part);
  return QDir::cleanPath(base);
}
} // namespace

std::function<TFreeSpace(const QString&)>& FreeSpaceProbe() {
  static std::function<TFreeSpace(const QString&)> probe = [](const QString& folder) {
    const QStorageInfo storage(folder);
    if (!storage.isValid()) return TFreeSpace{};
    return TFreeSpace{storage.bytesAvailable(), storage.rootPath()};
  };
  return probe;
}

QString ThousandsText(qint64 value) {
  QString digits = QString::number(value < 0 ? -value : value);
  for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char('.'));
  return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString DossierNameError(const QString& name) {
  bool control = false;
  for (QChar c : name) control = control || c.unicode() < 0x20 || c.unicode() == 0x7F;
  if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.contains(QLatin1Char('/')) || control)
    return QStringLiteral("Le nom du dossier « %1 » ne peut pas servir de nom de fichier : il ne doit contenir ni « / » ni "
                          "caractère de contrôle, ni être « . » ou « .. ».")
        .arg(name);
  return QString();
}

bool FolderInsideRoot(const QString& folder, const QString& root) {
  const QString f = Canonical(folder), r = Canonical(root);
  return f == r || f.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/'));
}

bool RestrictPath() { return shared::ReadIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("RestrictPath"), false); }

QString RestrictRoot() {
  return shared::ReadIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("RootPath"), ini::DossiersFolder());
}

QString OutsideRootText() { return shared::LanguageText(7133, "Vous ne pouvez entrer qu'un sous répertoire du répertoire racine !"); }

QString DossierExistsText() { return shared::LanguageText(7132, kDossierExistsText); }

QString ReplaceDossierQuestion(const QString& name) {
  return shared::LanguageText(7930, "Etes-vous sûr de vouloir remplacer le dossier %1 par les nouvelles données ?").arg(name);
}

QString DossierFilePath(const QString& folder, const QString& name) {
  QString f = folder;
  if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
  return f + name + QStringLiteral(".zt7");
}

bool SaveDossierOrPrompt(const QString& fileName) {
  if (!shared::ReadIniBool(QStringLiteral("Preferences"), QStringLiteral("AdvSave"), false)) return SaveDossierFile();
  return DossierServices().ShowSaveAsDialog(QFileInfo(fileName).absolutePath());
}

bool SaveDossierFile() {
  IDossierServices& services = DossierServices();
  TDossierState& state = DossierState();
  // A name set elsewhere that cannot make a file name goes through the save-as dialog.
  if (const QString error = DossierNameError(state.Name); !error.isEmpty()) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return services.ShowSaveAsDialog();
  }
  const QString previous = state.CurrentDossierFile;
  const bool previousHasFile = state.DossierHasFile;
  QString replaced;
  // Names compare as the file system compares them: exactly.
  const bool renamed = state.DossierHasFile && QFileInfo(previous).completeBaseName() != state.Name;
  if (renamed) {
    const int choice = services.AskRenameChoice();
    if (choice == ui::mrOk) replaced = previous;
    else if (choice != ui::mrYes) return false;
  }
  // A dossier opened from a temporary folder goes into the dossiers folder, not back there.
  const bool moved = !state.SaveFolder.isEmpty();
  const QString folder = moved ? state.SaveFolder : QFileInfo(previous).absolutePath();
  const QString target = DossierFilePath(folder, state.Name);
  // Under its new name or in its new folder the dossier would write over another dossier's file:
  // only when asked.
  if ((renamed || moved) && QFileInfo::exists(target) &&
      services.Ask(DossierExistsText(), int(ui::TMsgDlgType::mtWarning), ui::mbYesNo) != ui::mrYes)
    return false;
  // One writer at a time: the target's lock is taken before it is written (the open dossier's own
  // when it is the target); another holding it means it is never written over. In a folder the
  // save has yet to make nobody has it open: the lock is taken once it is written.
  TDossierLock targetLock;
  const bool ownLock = OpenDossierLock().Held() && OpenDossierLock().File() == QFileInfo(target).absoluteFilePath();
  const bool folderThere = QFileInfo(target).absoluteDir().exists();
  if (QString why; !ownLock && folderThere && !targetLock.Acquire(target, &why)) {
    ui::MessageDlg(why + u'\r' + shared::LanguageText(8615, "Enregistrez-le sous un autre nom."), ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  // Changed on disk since it was read or written here (another program, another user).
  if (const TDiskStamp& stamp = state.Stamp;
      !stamp.IsNull() && stamp.Path == QFileInfo(target).absoluteFilePath() && QFileInfo::exists(target) &&
      !(TDiskStamp::Of(target) == stamp) &&
      services.Ask(QStringLiteral("Le dossier %1 a été modifié par ailleurs depuis son ouverture.\r"
                                  "Voulez-vous le remplacer par votre version ?")
                       .arg(QFileInfo(target).fileName()),
                   int(ui::TMsgDlgType::mtWarning), ui::mbYesNo) != ui::mrYes)
    return false;
  state.CurrentDossierFile = target;
  shared::WriteIniString(QStringLiteral("configVostrel"), QStringLiteral("path"), folder + QLatin1Char('/'));

  const TFreeSpace space = FreeSpaceProbe()(folder);
  if (space.Bytes >= 0 && space.Bytes < kMinFreeSpace) {
    const QString text = QStringLiteral("Le disque ") + space.MountPoint + QStringLiteral(" ne comporte plus que ") +
                         ThousandsText(space.Bytes) +
                         QStringLiteral(" octets disponibles (ou quota disponible pour l'utilisateur courant).\r\r"
                                        "Etes-vous sûr de vouloir enregistrer sur ce disque ?");
    if (services.Ask(text, int(ui::TMsgDlgType::mtWarning), ui::mbOK | ui::mbNo) != ui::mrOk) return false;
  }

  bool written = false;
  {
    // The save owns the progress window from the recalculation on; whatever happens, the window
    // is finished and the selection extras of the document windows run again.
    const TProgressSilence silence;
    struct TEnd {
      IDossierServices& Services;
      ~TEnd() {
        Services.ProgressFinished();
        Services.ClearSelectionExtrasSuppression();
      }
    } end{services};
    services.Recalculate();
    ui::TWaitCursor wait;
    TXmlZelvane& file = DossierFile();
    file.FileName = state.CurrentDossierFile;
    // Under a new name the archives and other scenarios come from the file the dossier had.
    if (file.CarryFrom.isEmpty() && previousHasFile) file.CarryFrom = previous;
    // What was agreed to be written over above, and nothing else.
    file.WriteOver = TDiskStamp::Of(target);
    struct TForget {
      TXmlZelvane& File;
      ~TForget() {
        File.CarryFrom.clear();
        File.WriteOver.reset();
      }
    } forget{file};
    written = file.SaveDossier();
  }
  if (!written) {
    state.CurrentDossierFile = previous;
    state.DossierHasFile = previousHasFile;
    return false;
  }
  services.AddRecentFile(state.CurrentDossierFile);
  state.DossierHasFile = true;
  state.SaveFolder.clear();
  // The lock follows the file written (Save as of a dossier opened read-only included).
  if (targetLock.Held()) OpenDossierLock() = std::move(targetLock);
  else if (!ownLock) OpenDossierLock().Acquire(state.CurrentDossierFile);
  state.LockedBy.clear();
  services.SetModified(false);
  state.Modified = false;
  // "Remplacer": the old file goes only once the new one is written.
  if (!replaced.isEmpty() && QFileInfo(replaced).absoluteFilePath() != QFileInfo(state.CurrentDossierFile).absoluteFilePath() &&
      QFileInfo::exists(replaced) && !QFile::remove(replaced))
    ui::MessageDlg(QStringLiteral("Le dossier précédent n'a pas pu être supprimé : ") + replaced, ui::TMsgDlgType::mtWarning, ui::mbOK);
  return true;
}

bool AcceptSaveAs(const QString& directory, const QString& dossierName, const QString& consultant, const QString& firm) {
  return CheckSaveAs(directory, dossierName) && SaveAsTo(directory, dossierName, consultant, firm);
}

bool CheckSaveAs(const QString& directory, const QString& dossierName) {
  IDossierServices& services = DossierServices();
  if (const QString error = DossierNameError(dossierName); !error.isEmpty()) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  if (RestrictPath() && !FolderInsideRoot(directory, RestrictRoot())) {
    services.Ask(OutsideRootText(), int(ui::TMsgDlgType::mtWarning), ui::mbYes);
    return false;
  }
  const QString target = DossierFilePath(directory, dossierName);
  return !QFileInfo::exists(target) ||
         services.Ask(DossierExistsText(), int(ui::TMsgDlgType::mtWarning), ui::mbYesNo) == ui::mrYes;
}

bool SaveAsTo(const QString& directory, const QString& dossierName, const QString& consultant, const QString& firm) {
  IDossierServices& services = DossierServices();
  const QString target = DossierFilePath(directory, dossierName);
  // Until the new file is written the dossier keeps its name, file, fields and modified state.
  TDossierState& state = DossierState();
  const TDossierState before = state;
  const QString codes[] = {QString::number(kSaveParamConsultant), QString::number(kParamFirm), QString::number(kSaveParamDossierName)};
  QStringList fields;
  for (const QString& code : codes) fields << params::GetParamTextAt(code, 0);
  params::SetParamTextAt(codes[0], 0, consultant);
  params::SetParamTextAt(codes[1], 0, firm);
  if (state.DossierHasFile) DossierFile().CarryFrom = state.CurrentDossierFile;
  state.CurrentDossierFile = target;
  state.SaveFolder.clear(); // the folder the user chose
  services.SetDossierName(dossierName);
  state.Name = dossierName;
  params::SetParamTextAt(codes[2], 0, dossierName);
  const bool written = SaveDossierFile();
  DossierFile().CarryFrom.clear();
  if (written) return true;
  for (int i = 0; i < 3; ++i) params::SetParamTextAt(codes[i], 0, fields[i]);
  state.CurrentDossierFile = before.CurrentDossierFile;
  state.DossierHasFile = before.DossierHasFile;
  state.SaveFolder = before.SaveFolder;
  state.Name = before.Name;
  services.SetDossierName(before.Name);
  services.SetModified(before.Modified);
  state.Modified = before.Modified;
  return false;
}

} // namespace zelvane::dossier
