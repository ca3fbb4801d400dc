// The note page: writing the note, its options, page set-up, printing and saving, the progress of
// a walk and the errors it reports to the debug window.
#include "expert/app/ExpertMainForm.h"

#include "expert/app/DebugLogForm.h"
#include "expert/app/EscapeWatch.h"
#include "expert/app/FrmAvertCancel.h"
#include "expert/app/FrmConditionsAffichage.h"
#include "expert/app/FrmEnregistrerSous.h"
#include "expert/app/FrmMiseEnPage.h"
#include "expert/app/FrmWait.h"
#include "expert/app/NoteProgressDisplay.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/program/ExpertSession.h"
#include "expert/note/ConsultationFacteur.h"
#include "expert/note/EtatVues.h"
#include "expert/note/FrmAppreciationGlobale.h"
#include "expert/note/FrmConsultationFacteur.h"
#include "expert/note/FrmNoteSynthese.h"
#include "expert/note/NotePictures.h"
#include "platform/richtext/RichTextButtonBar.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/ui/Dialogs.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>

namespace zelvane::expert {

void TfrmExpertMainform::GenerateNote() {
  // One walk at a time: a request made while the note is written runs once it has ended.
  if (FWriting) {
    FWriteAgain = true;
    return;
  }
  FWriting = true;
  // TFin clears FWriting when the function exits, also when WriteNote throws, so a failed walk
  // does not block later ones.
  struct TFin {
    bool& Writing;
    ~TFin() { Writing = false; }
  } fin{FWriting};
  // Requests that arrive during a walk are merged: two of them during one walk cause only one more
  // walk.
  do {
    FWriteAgain = false;
    WriteNote();
  } while (FWriteAgain);
}

void TfrmExpertMainform::WriteNote() {
  if (!FSession.Builder()) return;
  note::TNotePictures pictures(*FSession.Builder(), note::EtatVues().Periodes);
  TNoteGenerator generator(FNote->Document(), FConditions, *FSession.Builder());
  // Kestrane mode comes from either the protocol or the launch.
  generator.SetModeKestrane(FProtocol.ModeKestrane() || FLaunch.bModeKestrane);
  FOptionsRedaction.Applique(FConditions, generator);
  // The global appreciation view's "Métaphore" and factor order reach the note.
  FConditions.NoteHost.Metaphore = FAppreciation && FAppreciation->CkMetaphore->isChecked();
  TCriteresOptions criteres = FOptionsRedaction.Criteres();
  // The sort order follows the global appreciation view's Tri when that view exists.
  if (FAppreciation) criteres.Tri = note::TConsultationFacteur::ModeTri(FAppreciation->Vue().Tri);
  generator.SetCriteresOptions(criteres);
  // Input boxes are offered only when the run is interactive and modal windows can be shown;
  // otherwise the hook is null.
  if (SaisiePossible())
    FConditions.NoteHost.Saisie = [this](const QString& caption, const QString& prompt, const QString& value) { Saisie(caption, prompt, value); };
  else
    FConditions.NoteHost.Saisie = nullptr;
  const TImagesApplication images(FSession.Folders().Exchange);
  generator.SetImagesApplication(&images, TImagesNote{FOptionsRedaction.Inclure, FOptionsRedaction.AnnuelDebut, FOptionsRedaction.Images});
  // A batch request keeps the length it asked for.
  if (FProtocol.ModeKestrane()) FConditions.Host.bRapportLong = FBatchRapportLong;
  generator.SetPictures(&pictures);
  if (FConsultation) {
    const note::TReferencesSectorielles& r = FConsultation->References();
    generator.SetSecteur({!r.CodeSecteur.isEmpty(), r.Naf2003, r.CodeSecteur, r.NomSecteur});
  }
  // Progress is shown only in an interactive run.
  generator.SetProgress(Interactive() ? FProgress.get() : nullptr);
  // Escape stops the walk between concepts only in a program started with "ZELVANE7".
  TEscapeWatch escape(FLaunch.bZelvane7 && Interactive());
  if (Interactive()) generator.UserStop = [&escape] { return escape.Pressed(); };
  // Only the period numbers are kept; their titles are dropped.
  std::vector<int> periods;
  for (const auto& [periode, titre] : note::TfrmChoixExercices::PeriodesAffichees(note::EtatVues().Periodes, *FSession.Builder()))
    periods.push_back(periode);
  generator.SetPeriodList(periods);
  // The margins are read from expert7.ini and converted to twips for the generator.
  const TMiseEnPage m = LitMiseEnPageNote(PageSetupFile());
  generator.SetMargins(TMiseEnPage::Twips(m.Gauche), TMiseEnPage::Twips(m.Haut), TMiseEnPage::Twips(m.Droite), TMiseEnPage::Twips(m.Bas));
  generator.GenerateNote(FSession.Module().Concepts().document_element());
  // Header and footer are written once the note is generated, using the builder's file name.
  m.WriteHeaderFooter(FNote->Document(), FSession.Builder()->NomDossier, FNoteForm->EntetesOn());
  // The pending flag is cleared only after the whole walk has finished. If GenerateNote throws,
  // the note stays pending.
  FNoteState.NotePending = false;
  FNoteForm->Bar()->Refresh();
  // The generator's traces reach the debug log only when debug mode is on.
  for (const QString& trace : generator.Traces()) ReportError(QStringLiteral("EExpertError"), trace);
}

bool TfrmExpertMainform::SaisiePossible() const { return Interactive() && ui::CanShowModalWindows(); }

void TfrmExpertMainform::Saisie(const QString& caption, const QString& prompt, const QString& value) {
  // The answer is not used: the box tells the template's author what is missing. The wait window
  // stays on top of every window: it steps aside while the box waits, so as not to hide its buttons.
  TfrmWait* attente = FProgress ? FProgress->Wait() : nullptr;
  const bool visible = attente && attente->isVisible();
  if (visible) attente->hide();
  QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value);
  // The wait window is shown again over this window only if it was visible before.
  if (visible) attente->MontreSur(this);
}

QString TfrmExpertMainform::PageSetupFile() const { return Defs().RepertoireDonnees + QStringLiteral("expert7.ini"); }

TResultatMiseEnPage TfrmExpertMainform::ApplyPageSetup(const TMiseEnPage& m) {
  richtext::TRichTextDocument& tx = FNote->Document();
  m.AppliqueMarges(tx);
  // The margins are checked only while the note is shown; they stay set even when refused.
  if (NotePageShown()) {
    if (FNoteForm->EntetesOn()) {
      // The margins are computed on the document before they are checked.
      TMiseEnPage::MargeCalc(tx);
      const QString marges = VerifMarge();
      if (!marges.isEmpty()) {
        ui::MessageDlgCaption(QStringLiteral("Taille de marge incorrecte"), marges, ui::TMsgDlgType::mtWarning, ui::mbOK);
        if (ui::MessageDlgCaption(QString(), QStringLiteral("Etes-vous sûr de vouloir conserver ces valeurs ?"), ui::TMsgDlgType::mtConfirmation,
                                  ui::mbYesNo) != ui::mrYes)
          return TResultatMiseEnPage::ResteOuvert();
      }
    }
    // Whether or not headers are on, a message from ControleMarges keeps the set-up from being
    // accepted.
    const QString message = TMiseEnPage::ControleMarges(tx);
    if (!message.isEmpty()) return message;
  }
  // Once accepted, the header and footer are written again for the new margins.
  m.WriteHeaderFooter(tx, FSession.Builder() ? FSession.Builder()->NomDossier : QString(), FNoteForm->EntetesOn());
  return {};
}

// The check uses the printer's resolution, the top of its printable area in device pixels and the
// printable height in millimetres. An empty string means the margins pass.
QString TfrmExpertMainform::VerifMarge() {
  QPrinter& printer = Printer();
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  return TMiseEnPage::VerifMarge(FNote->Document(), printer.resolution(), int(page.top()),
                                 int(printer.pageLayout().paintRect(QPageLayout::Millimeter).height()));
}

void TfrmExpertMainform::WriteHeaderFooter() {
  LitMiseEnPageNote(PageSetupFile())
      .WriteHeaderFooter(FNote->Document(), FSession.Builder() ? FSession.Builder()->NomDossier : QString(), FNoteForm->EntetesOn());
}

QPrinter& TfrmExpertMainform::Printer() {
  // The printer is made at high resolution on first use. Printing, the page set-up dialog and the
  // margin check all share it.
  if (!FPrinter) FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *FPrinter;
}

void TfrmExpertMainform::Print() {
  // A pending note is written first, so the page count and the printout match the current note.
  if (FNoteState.NotePending) GenerateNote();
  richtext::TRichTextDocument& tx = FNote->Document();
  QPrinter& printer = Printer();
  QPrintDialog dialog(&printer, this);
  // The max with 1 gives an empty document the range 1 to 1.
  dialog.setMinMax(1, std::max(1, tx.CurrentPages()));
  // Page numbers, or the selection: the page that holds the input position.
  dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  if (dialog.exec() != QDialog::Accepted) return;
  // Without header and footer there is no margin to check.
  const QString marges = FNoteForm->EntetesOn() ? VerifMarge() : QString();
  if (!marges.isEmpty()) {
    ui::MessageDlgCaption(QStringLiteral("Taille de marge incorrecte"), marges, ui::TMsgDlgType::mtWarning, ui::mbOK);
    if (ui::MessageDlgCaption(QStringLiteral("Continuer l'impression"), QStringLiteral("Etes-vous sûr de vouloir continuer l'impression ?"),
                              ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
      return;
  }
  printer.setDocName(QStringLiteral("ZELVANE™-Expert 7"));
  // All pages print by default. A range such as 3 to 5 prints pages 3 to 5. A selection prints
  // only the page that holds the selection start.
  int from = 1, to = tx.CurrentPages();
  if (printer.printRange() == QPrinter::PageRange) {
    from = printer.fromPage();
    to = printer.toPage();
  } else if (printer.printRange() == QPrinter::Selection) {
    from = to = tx.PageOfPosition(tx.SelStart());
  }
  if (!tx.Print(printer, from, to)) ui::MessageDlg(QStringLiteral("Impression impossible"), ui::TMsgDlgType::mtError, ui::mbOK);
}

// During a walk, only wParam 1 is recorded, and as a rewrite after the walk; every other message
// is dropped. The call then returns 1.
int TfrmExpertMainform::NoteModelChanged(int wParam, long long lParam) {
  if (FWriting) {
    // Asked while the note is written: no window now, the note is written again after this walk.
    if (wParam == 1) FNoteState.NotePending = FWriteAgain = true;
    return 1;
  }
  return FNoteState.OnModelChanged(wParam, lParam, *this);
}

void TfrmExpertMainform::ShowProgress(int total) { FProgress->ShowProgress(total); }

bool TfrmExpertMainform::Interactive() const {
  // The run is not interactive in report mode or when either the launch or the protocol asks for
  // Kestrane mode.
  return !FLaunch.ReportMode() && !FLaunch.bModeKestrane && !FProtocol.ModeKestrane();
}

bool TfrmExpertMainform::NotePageShown() const { return FNotebook->currentIndex() == 2 && FNotebook->isVisible(); }

bool TfrmExpertMainform::OptionsSkipped() const {
  return FOptionsRedaction.NePasAfficher || !Interactive() || !ui::CanShowModalWindows();
}

bool TfrmExpertMainform::AskOptions(bool& changed) {
  // The main-program option needs a protocol handle other than 0 and the exchange folder's images.
  const bool principale = FProtocol.HandleZelvane() != 0 && TImagesApplication(FSession.Folders().Exchange).Presente();
  TfrmConditionsAffichage d(FOptionsRedaction, Defs().NbPeriodesSelectionnees(), principale, this);
  const bool ok = d.exec() == QDialog::Accepted;
  // changed is set even when the dialog is cancelled. The options are kept and written to
  // expert7.ini only on acceptance.
  changed = d.Change();
  if (ok) {
    FOptionsRedaction = d.Options();
    FOptionsRedaction.Ecrit(PageSetupFile());
  }
  repaint();
  return ok;
}

bool TfrmExpertMainform::AskLaunchAfterCancel() {
  // The warning dialog is made once and reused. The answer counts as yes only when Demande returns
  // 0.
  if (!FAvertCancel) FAvertCancel = new TfrmAvertCancel(this);
  return FAvertCancel->Demande() == 0;
}

void TfrmExpertMainform::ReportError(const QString& kind, const QString& message) {
  // Errors are dropped unless debug mode is on and the log window exists.
  if (FDebugOn && FDebugLog) FDebugLog->AddError(kind, message);
}

void TfrmExpertMainform::SaveAs() {
  // A pending note is written before the save dialog opens, so the saved note is the current one.
  if (FNoteState.NotePending) GenerateNote();
  TfrmEnregistrerSous d(FNote->Document(), FSession.Builder() ? FSession.Builder()->NomDossier : QString(), PageSetupFile(), this);
  d.exec();
}

} // namespace zelvane::expert
