#include "expert/note/NoteReport.h"

#include "expert/engine/DataModule.h"
#include "expert/engine/ExpertConditions.h"
#include "expert/engine/ExpertSession.h"
#include "expert/note/NoteGenerator.h"
#include "expert/note/NoteSaver.h"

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
  generator.GenerateNote(session.Module().Concepts().document_element());
  TNoteSaver saver;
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
