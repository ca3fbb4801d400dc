#include "main/dossier/StartWindowRules.h"

#include "main/dossier/DossierSave.h"
#include "main/dossier/Z6Dossier.h"
#include "platform/ini/Folders.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>

namespace zelvane::dossier {

TZoomResult ZoomForm(const QRect& current, const QSize& screen, bool keepHeight) {
  const int w = screen.width(), h = screen.height();
  TZoomResult r{false, current};
  auto centred = [&](double factor) {
    const int width = int(std::lround(w * factor)), height = int(std::lround(h * factor));
    return QRect(int(std::lround((w - w * factor) / 2)), int(std::lround((h - h * factor) / 2)), width, height);
  };
  if (w < 641) r.Maximised = true;
  else if (w < 1280) r.Geometry = centred(0.8);
  else if (w == 1280) {
    if (keepHeight) r.Geometry = QRect(int(std::lround((w - w * 0.8) / 2)), current.top(), int(std::lround(w * 0.8)), current.height());
    else r.Geometry = centred(0.5);
  }
  return r;
}

TBrowseFolders BrowseFolders(const QString& openPathKey) {
  const QString section = QStringLiteral("ConfigVostrel");
  // Dossiers go under the user's documents; a folder remembered inside the program folder is not
  // a place for them.
  const QString dossiers = ini::DossiersFolder();
  const QString open = shared::ReadIniString(section, openPathKey, dossiers);
  auto usable = [](const QString& folder) { return !folder.isEmpty() && QFileInfo(folder).isDir() && !ini::InProgramFolder(folder); };
  TBrowseFolders f;
  if (RestrictPath()) {
    f.Root = RestrictRoot();
    if (!usable(f.Root)) f.Root = dossiers;
    f.Start = usable(open) && FolderInsideRoot(open, f.Root) ? open : f.Root;
  } else {
    f.Start = usable(open) ? open : dossiers;
  }
  return f;
}

bool IsExampleFile(const QString& fileName) { return fileName.toUpper().contains(QLatin1String(".ZT7")); }

bool IsBrowsedDossierFile(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  return suffix == QLatin1String("zt7") || suffix == QLatin1String("ztf");
}

QString ExampleInformation(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) {
    QFile file(QDir(path).filePath(QStringLiteral("dossier.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    return QString::fromUtf8(file.readAll());
  }
  if (info.suffix().compare(QLatin1String("zt7"), Qt::CaseInsensitive) != 0) return QString();
  try {
    const TZ6Dossier dossier(path);
    if (!dossier.Commentaires.trimmed().isEmpty()) return dossier.Commentaires;
    // No comment of its own: what its header says.
    QStringList parts;
    if (dossier.Histo) parts << shared::LanguageText(8607, "historique");
    if (dossier.Previs) parts << shared::LanguageText(8608, "prévisionnel");
    if (dossier.Tres) parts << shared::LanguageText(8609, "trésorerie");
    if (dossier.Eval) parts << shared::LanguageText(8610, "évaluation");
    QStringList lines{shared::LanguageText(8603, "Dossier : %1").arg(dossier.Nom.isEmpty() ? info.completeBaseName() : dossier.Nom)};
    if (dossier.Histo)
      lines << (dossier.HistoNormal ? shared::LanguageText(8604, "Historique normal (liasse 2050 à 2059)")
                                    : shared::LanguageText(8605, "Historique simplifié (liasse 2033)"));
    if (!parts.isEmpty()) lines << shared::LanguageText(8606, "Parties : %1").arg(parts.join(QStringLiteral(", ")));
    if (!dossier.Consultant.trimmed().isEmpty()) lines << shared::LanguageText(8611, "Consultant : %1").arg(dossier.Consultant.trimmed());
    return lines.join(QLatin1Char('\n'));
  } catch (...) {
    return QString();
  }
}

bool StartWindowOkEnabled(const TStartWindowSelection& s) {
  if (s.Page == TStartWindowSelection::pgOpen)
    return s.RecentTab ? s.RecentRowSelected : !s.BrowsedFile.isEmpty();
  if (s.Page == TStartWindowSelection::pgExamples) return s.ExampleFileSelected;
  return false;
}

QString SelectedDossierPath(const TStartWindowSelection& s, const QString& recentPath) {
  if (s.RecentTab) return s.RecentRowSelected ? recentPath : QString();
  return s.BrowsedFile;
}

} // namespace zelvane::dossier
