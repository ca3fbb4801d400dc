// What the main program asks of the window through the protocol: a view shown, the views hidden
// or shown again, the dossier reloaded, a batch report written, the refresh bar, a message logged.
#include "expert/app/ExpertMainForm.h"

#include "expert/app/FrmRefreshBar.h"
#include "expert/engine/program/ExpertSession.h"
#include "expert/note/EtatVues.h"
#include "expert/note/FrmChoixExercices.h"
#include "expert/note/NoteSaver.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QTabWidget>
#include <QTimer>

namespace zelvane::expert {

void TfrmExpertMainform::ShowView(int view) {
  // Views of the main application: 1 appreciation (page 1), 2 factors (page 0), 3 report (page 2).
  static const int pages[] = {1, 0, 2};
  if (view < 1 || view > 3) return;
  // While the periods are being chosen the view waits: its note would be written, and its options
  // asked, once for the periods shown and again for the periods chosen.
  if (FPeriodDialog && FPeriodDialog->isVisible()) {
    FViewAfterPeriods = view;
    return;
  }
  ShowViews();
  ShowPage(pages[view - 1]);
  raise();
  activateWindow();
}

void TfrmExpertMainform::ShowRefreshBar() {
  if (!Interactive() || FRefreshBar->isVisible()) return;
  ui::BeginWaitCursor();
  FRefreshBar->Montre();
}

void TfrmExpertMainform::CloseRefreshBar() {
  if (!FRefreshBar->isVisible()) return;
  FRefreshBar->close();
  ui::EndWaitCursor();
}

void TfrmExpertMainform::HideViews() {
  // The score gauge goes with the views: it would show the figures of the dossier being replaced.
  FNotebook->setVisible(false);
  FScoreAction->setVisible(false);
}

void TfrmExpertMainform::ShowViews() {
  FNotebook->setVisible(true);
  FScoreAction->setVisible(true);
  WmUpdate();
}

bool TfrmExpertMainform::Reinitdossier(QString& error) {
  FNotebook->setCurrentIndex(0);
  const int code = FSession.Reload();
  FNoteState.NotePending = true;
  if (code != ecOk) {
    error = FSession.Error();
    return false;
  }
  // The reloaded dossier's default periods; with "ZELVANE7" the user is asked again once the
  // request has been answered.
  note::EtatVues().Periodes = FSession.Choix();
  BroadcastMessage(1);
  if (FLaunch.bZelvane7 && !FProtocol.ModeKestrane()) QTimer::singleShot(0, this, [this] { AskPeriods(); });
  return true;
}

bool TfrmExpertMainform::WriteBatchReport(const QString& file, const QString& format, const QString& court, QString& error) {
  FConditions.Host.RapportCourtNum = court.toInt();
  FBatchRapportLong = court.toInt() == 0;
  ui::TMessageSinkScope scope(FBatch);
  GenerateNote();
  // The window is left on the note's page, the note just written.
  ShowPage(2);
  TNoteSaver saver;
  for (const QString& name : TNoteSaver::ReportFiles(file, format)) {
    if (!saver.Save(FNote->Document(), name)) {
      error = saver.Error();
      return false;
    }
    FBatch.Log(QStringLiteral("Rapport écrit : %1").arg(name));
  }
  return true;
}

void TfrmExpertMainform::LogMessage(const QString& text) {
  FBatch.Log(text);
  ReportError(QStringLiteral("EExpertError"), text);
}

} // namespace zelvane::expert
