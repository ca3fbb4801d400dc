/*
 * Turns a loaded expert session into saved report files with no user answering. The launch
 * settings are copied into fresh conditions. The user's writing options and page set-up are then
 * read from expert7.ini. Next, the generator walks the knowledge module's concepts into a
 * rich-text document, and the saver writes it once for each file requested. The steps must run in
 * this order: the stored options are applied first and the command line's report length overrides
 * them afterwards.
 */
#include "expert/note/NoteReport.h"

#include "expert/note/OptionsRedaction.h"

#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/conditions/ExpertConditions.h"
#include "expert/engine/program/ExpertSession.h"
#include "expert/note/NoteGenerator.h"
#include "expert/note/NoteSaver.h"
#include "platform/ini/IniFile.h"

namespace zelvane::expert {

void ApplyReportSettings(TExpertConditions& conditions, const TLaunchSettings& launch) {
  conditions.Host.RapportCourtNum = launch.RapportCourtNum;
  conditions.Host.bRapportLong = launch.bRapportLong;
  conditions.Host.bGenereRapport = launch.bGenereRapport;
  conditions.Host.bDefinition = launch.bDefinition;
  conditions.NoteHost.bModeKestrane = launch.bModeKestrane;
}

int WriteReport(TExpertSession& session, const TLaunchSettings& launch, INotePictures* pictures, QStringList& written,
                QString& error) {
  written.clear();
  // Without a builder the knowledge base did not load, so the session's own error is passed on
  // with ecConnaissances and nothing is written.
  if (!session.Builder()) {
    error = session.Error();
    return ecConnaissances;
  }
  richtext::TRichTextDocument tx;
  TExpertConditions conditions;
  ApplyReportSettings(conditions, launch);
  TNoteGenerator generator(tx, conditions, *session.Builder());
  generator.SetModeKestrane(launch.bModeKestrane);
  generator.SetPictures(pictures);
  // The user's options and page set-up; the length is the one the command line asks.
  const QString ini = Defs().RepertoireDonnees + QStringLiteral("expert7.ini");
  TOptionsRedaction options = TOptionsRedaction::Lit(ini);
  options.AppliqueRegles(Defs().NbPeriodesSelectionnees());
  options.Applique(conditions, generator);
  // Applique has just set bRapportLong from the stored Complet option; this line puts the launch
  // value back over it.
  conditions.Host.bRapportLong = launch.bRapportLong;
  // The global appreciation view's "Métaphore", as the user left it.
  conditions.NoteHost.Metaphore = ini::TIniFile(ini).ReadBool(QStringLiteral("frmAppreciationGlobale"), QStringLiteral("ckMetaphore"), true);
  const TMiseEnPage page = LitMiseEnPageNote(ini);
  generator.SetMargins(TMiseEnPage::Twips(page.Gauche), TMiseEnPage::Twips(page.Haut), TMiseEnPage::Twips(page.Droite), TMiseEnPage::Twips(page.Bas));
  generator.GenerateNote(session.Module().Concepts().document_element());
  // The header and footer go in after generation, with the builder's NomDossier.
  page.WriteHeaderFooter(tx, session.Builder()->NomDossier, true);
  TNoteSaver saver;
  // Files are saved in the order ReportFiles lists them. The first failure stops the loop with
  // ecRapport, so `written` then holds only the files saved before it.
  for (const QString& file : TNoteSaver::ReportFiles(launch.NomFichierRapport, launch.FormatRapport)) {
    if (!saver.Save(tx, file)) {
      error = saver.Error();
      return ecRapport;
    }
    written << file;
  }
  return ecOk;
}

} // namespace zelvane::expert
