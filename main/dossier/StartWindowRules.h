#pragma once
// The rules of the start window that need no display: its size on a screen, the folders its trees
// start in, the texts of the example page, the state of its OK button.
#include <QRect>
#include <QString>
#include <QStringList>

namespace zelvane::dossier {

// The geometry a window takes on a screen of `screen` size: maximised below 641 pixels; 80 % centred
// below 1280; at exactly 1280, 80 % of the width keeping top and height with `keepHeight`, else
// 50 % centred; unchanged above.
struct TZoomResult {
  bool Maximised = false;
  QRect Geometry;
};
TZoomResult ZoomForm(const QRect& current, const QSize& screen, bool keepHeight);

// The folder trees of the open page and the wizard: the root shown ("" for the whole file system)
// and the folder selected at start. With "RestrictPath", the root is "RootPath" and the start
// folder "OpenPath" only when it lies inside it; a folder that does not exist falls back to the
// program folder.
struct TBrowseFolders {
  QString Root;
  QString Start;
};
TBrowseFolders BrowseFolders(const QString& openPathKey = QStringLiteral("OpenPath"));

// The memo of the example page: the comment text of a dossier file, the lines of "dossier.txt" of a
// folder, else nothing.
QString ExampleInformation(const QString& path);
// The files of a folder that the example tree and the file list show.
bool IsExampleFile(const QString& fileName);
bool IsBrowsedDossierFile(const QString& fileName);

// OK of the start window (idle rule).
struct TStartWindowSelection {
  enum TPage { pgWizard = 0, pgOpen = 1, pgExamples = 2, pgWelcome = 3 } Page = pgWelcome;
  bool RecentTab = true;       // "Derniers dossiers ouverts" in front (else "Parcourir...")
  bool RecentRowSelected = false;
  QString BrowsedFile;         // the selected entry of the file list
  bool ExampleFileSelected = false;
};
bool StartWindowOkEnabled(const TStartWindowSelection& s);
// The path OpenSelectedDossier takes; empty when nothing is selected.
QString SelectedDossierPath(const TStartWindowSelection& s, const QString& recentPath);

} // namespace zelvane::dossier
