/*
 * Maps help contexts and window kinds to HTML page names, builds each page's path under
 * help/<language>, and opens it through an installed opener or the desktop. The opener lives in
 * one function-local instance: SetHelpPageOpener replaces it, and OpenHelpPage consults it on each
 * call.
 */
#include "main/shell/HelpPages.h"

#include "platform/ini/Folders.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zelvane::app {

namespace {
THelpPageOpener& Opener() {
  static THelpPageOpener opener;
  return opener;
}
} // namespace

const std::vector<THelpContextPage>& HelpContextPages() {
  // Entries for a window class come before the catch-all "" entry of the same context, because the
  // first match wins. Context 114 from TLibelleEntierDlg gives libelle-entier.html; from any other
  // window it gives archiver.html.
  static const std::vector<THelpContextPage> pages = {
      {11, "", "quitter.html"},          {12, "", "quitter.html"},
      {40, "", "exemple.html"},          {41, "", "ouvrir.html"},
      {67, "", "enregistrer.html"},      {108, "", "nouveau.html"},
      {109, "", "styles.html"},          {110, "", "styles.html"},
      {111, "", "enregistrer.html"},     {114, "TLibelleEntierDlg", "libelle-entier.html"},
      {114, "", "archiver.html"},        {115, "", "archiver.html"},
      {116, "", "supprimer.html"},       {117, "", "proprietes.html"},
      {118, "", "impression.html"},
      {136, "", "identite.html"},        {137, "", "intitules.html"},
      {138, "", "traductions.html"},     {149, "", "styles.html"},
      {154, "", "preferences.html"},     {158, "", "affichage.html"},
      {159, "", "controles.html"},       {160, "", "intitules.html"},
      {161, "", "archives-historique.html"}, {164, "", "zoom-graphique.html"},
      {166, "TColorDlg", "couleur-graphique.html"}, {166, "", "identite.html"},
      {185, "", "graphiques.html"},
      {369, "", "exporter-excel.html"},      {370, "", "envoyer-email.html"},
  };
  return pages;
}

QString HelpPageOfContext(int context, const QString& formClass) {
  // Namespace qualifiers are dropped, so "a::b::TColorDlg" matches "TColorDlg". Contexts absent
  // from the table, including 0, give the contents page.
  const QString bareClass = formClass.section(QStringLiteral("::"), -1);
  for (const THelpContextPage& p : HelpContextPages())
    if (p.Context == context && (!*p.FormClass || bareClass == QLatin1String(p.FormClass))) return QString::fromLatin1(p.Page);
  return QString::fromLatin1(kHelpContents);
}

QString HelpPageOfKind(int kind) {
  switch (kind) {
  case shared::ckParams: return QStringLiteral("parametres.html");
  case shared::ckHistory: return QStringLiteral("historique.html");
  case shared::ckComponents:
  case shared::ckGeneralFactors: return QStringLiteral("previsionnel.html");
  case shared::ckAnnual: return QStringLiteral("analyse.html");
  case shared::ckTreasury: return QStringLiteral("tresorerie.html");
  case shared::ckValuation: return QStringLiteral("evaluation.html");
  default: return QString::fromLatin1(kHelpContents);
  }
}

// Library language index 3 selects the German pages; every other index selects French.
QString HelpLanguage() { return shared::LibraryLanguageIndex() == 3 ? QStringLiteral("de") : QStringLiteral("fr"); }

QString HelpPageFile(const QString& folder, const QString& page) {
  // Example: folder "/p" and page "ouvrir.html" with German help give "/p/help/de/ouvrir.html".
  return QDir(folder).filePath(QStringLiteral("help/") + HelpLanguage() + QLatin1Char('/') + page);
}

bool OpenHelpPage(const QString& page, const QString& anchor) {
  const QString file = HelpPageFile(ini::ProgramFolder(), page);
  QUrl url = QUrl::fromLocalFile(file);
  if (!anchor.isEmpty()) url.setFragment(anchor);
  const QString shown = QDir::toNativeSeparators(file);
  // Existence is checked before any opener runs, so a missing page is always reported with its
  // native path.
  if (!QFileInfo(file).isFile()) {
    ui::ShowMessage(shared::LanguageText(7621, "Le fichier d'aide %1 est introuvable.").arg(shown));
    return false;
  }
  const auto failed = [shown] {
    ui::ShowMessage(shared::LanguageText(7622, "Aucun programme n'a pu ouvrir le fichier d'aide %1.").arg(shown));
  };
  if (Opener()) {
    // An installed opener answers synchronously; a false answer from it shows the failure message.
    if (Opener()(url)) return true;
    failed();
    return false;
  }
  // The desktop's opener says by its exit code whether a browser took the page (it starts even
  // when none is installed); without an opener at all, Qt's own search decides.
  ui::OpenAddress(url, QCoreApplication::instance(), failed);
  return true;
}

// An empty function puts back the desktop route, because OpenHelpPage tests the opener before
// using it.
void SetHelpPageOpener(THelpPageOpener opener) { Opener() = std::move(opener); }

} // namespace zelvane::app
