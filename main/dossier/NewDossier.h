#pragma once
// The new-dossier wizard without its window: the profile list, the checks of step 2, the parameters
// of the chosen modules, and the creation of the dossier from the open model books.
#include <QDate>
#include <QList>
#include <QString>

namespace zelvane::dossier {

// What the three steps of the wizard collect.
struct TNewDossierChoices {
  bool History = true;
  bool NormalHistory = true;
  bool Forecast = false;
  bool Valuation = true;
  bool Trevix = false;
  bool Personnel = false;
  QString Profile; // the profile box's text ("" = the first entry)
  QString Directory;
  QString Name;
  QString Consultant;
  QString Firm;
};

// The profile box: the first entry "Profil par défaut", the reference profiles (section
// "DevelopperSimplifierDlg\oxProfil", "Reference" = 1) next, the others after; marked entries are
// drawn between "<" and ">".
struct TProfileEntry {
  QString Name;
  bool Marked = false;
};
// The wizard's profiles: the default, the reference ones, then the ordinary ones of the program
// folder and of `userFolder` by name.
QList<TProfileEntry> WizardProfiles(const QString& programFolder, const QString& userFolder = QString());
QString ProfileCaption(const TProfileEntry& entry);

// The dossier file the wizard will write: directory + "/" + name + ".zt7".
QString NewDossierFile(const TNewDossierChoices& c);

// Leaving step 2: the name rule, the root of "RestrictPath", the replace question for an existing
// file. False: the step stays (the message was shown).
bool AcceptWizardStep2(const TNewDossierChoices& c);

// The double-click in the directory box: the dossier name as last folder level, or taken away.
QString ToggleNameInDirectory(const QString& directory, const QString& name);

// The module parameters and the identity parameters the creation writes, in order (code, value).
struct TParamValue {
  qint64 Code;
  QString Value;
};
QList<TParamValue> NewDossierModuleParameters(const TNewDossierChoices& c);
QList<TParamValue> NewDossierIdentityParameters(const TNewDossierChoices& c, const QDate& today);
// The scenario and forecast-year titles a new dossier starts with, in `language` (1 French, 2 English,
// 3 German; any other: the interface's): each title whose parameter still holds the shipped French
// word. A stored dossier keeps its own.
QList<TParamValue> NewDossierTitles(int language = 0);
// Writes them: after every reset of the parameters, whose shipped titles are French.
void WriteNewDossierTitles(int language = 0);

// "Terminer": turns the open books into an empty dossier of the chosen modules and saves it. False
// when the save question was cancelled (nothing changed). A failure raises after the
// dossier-loaded message was posted.
bool CreateNewDossier(const TNewDossierChoices& c);

// The maker site's shortcut: the open books become the unsaved dossier "TALVORIN" with the
// history, forecast, treasury and (with its module) valuation windows. The wait cursor it starts is
// left running; the posted dossier-loaded message finishes the formatting.
void LoadMakerSiteDossier();

} // namespace zelvane::dossier
