// The views: the pages and their factor, the analysed periods, the tool bar and status kept up to
// date, the analysis and zoom changes passed to every view and then to the note.
#include "expert/app/ExpertMainForm.h"

#include "expert/app/PeriodMenu.h"
#include "expert/app/ScoreGauge.h"
#include "expert/editors/forms/Editeurs.h"
#include "expert/editors/forms/FrmCoeffEdition.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/program/ExpertSession.h"
#include "expert/note/EtatVues.h"
#include "expert/note/FrmAppreciationGlobale.h"
#include "expert/note/FrmConsultationFacteur.h"
#include "expert/note/ImagesFacteur.h"
#include "platform/ui/DropDownList.h"

#include <QApplication>
#include <QComboBox>
#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <utility>

namespace zelvane::expert {

QString TfrmExpertMainform::FacteurSelectionne() const {
  switch (FNotebook->currentIndex()) {
  case 0:
    return FConsultation->FacteurSelectionne();
  case 1:
    return FAppreciation->FacteurSelectionne();
  default:
    return {};
  }
}

void TfrmExpertMainform::ShowPage(int page) {
  FNotebook->setCurrentIndex(page);
}

void TfrmExpertMainform::FillPeriods() {
  TExpertBuilder* b = FSession.Builder();
  if (!b) return;
  const auto items = TPeriodMenu::Items(*b);
  for (std::size_t i = 0; i < items.size(); ++i) {
    QAction* a = FPeriodItems[i];
    a->setText(items[i].Caption);
    a->setData(items[i].Tag);
    a->setVisible(items[i].Visible);
    a->setEnabled(items[i].Enabled);
    a->setChecked(items[i].Checked);
  }
  FPeriodes->clear();
  for (const auto& [periode, titre] : note::TfrmChoixExercices::PeriodesAffichees(note::EtatVues().Periodes, *b))
    FPeriodes->addItem(titre, periode);
  FPeriodes->setCurrentIndex(FPeriodes->findData(Defs().PeriodeCourante));
  const QStringList diviseurs = note::TfrmChoixExercices::Diviseurs(*b);
  if (FDiviseur->count() != diviseurs.size() || (diviseurs.size() > 0 && FDiviseur->itemText(0) != diviseurs.front())) {
    FDiviseur->clear();
    FDiviseur->addItems(diviseurs);
  }
}

void TfrmExpertMainform::WmUpdate() {
  TExpertBuilder* b = FSession.Builder();
  if (!b) return;
  const int niveau = std::clamp(int(b->Niveau), 0, 2);
  FExigence->setCurrentIndex(niveau);
  FExigenceItems[std::size_t(niveau)]->setChecked(true);
  FStatusPane->setText(b->NomDossier);
  if (b->Appreciation)
    FScore->SetScore(double(b->Appreciation->Score), b->Appreciation->ScoreTexte,
                     note::CouleurWindows(TObjBase::GetCouleur(b->Appreciation->GetZone(), false)));
  FillPeriods();
  // The run may have advised another money unit.
  FDiviseur->setCurrentIndex(Defs().UniteAffichage);
  FDecimalesAction->setVisible(Defs().UniteAffichage != 0);
  if (Defs().UniteAffichage != 0) FDecimales->setCurrentIndex(Defs().NbDecimales);
}

void TfrmExpertMainform::BroadcastMessage(int wParam) {
  for (note::IVueExpert* vue : {static_cast<note::IVueExpert*>(FConsultation), static_cast<note::IVueExpert*>(FAppreciation)})
    vue->ModeleChange(wParam);
  // The coefficient editor follows the level and the period when this window owns it.
  if (editors::TEditeurs* e = editors::EditeursDuMenu(FAdminMenu, false))
    if (editors::TfrmCoeffEdition* c = e->CoeffEdition(); c && c->parent() == this) c->WmUpdate();
  WmUpdate();
  NoteModelChanged(wParam, 0);
}

void TfrmExpertMainform::BroadcastZoom(int zoom) {
  note::EtatVues().Zoom = zoom;
  for (note::IVueExpert* vue : {static_cast<note::IVueExpert*>(FConsultation), static_cast<note::IVueExpert*>(FAppreciation)})
    vue->ZoomChange(zoom);
}

void TfrmExpertMainform::AskPeriods(bool atStart) {
  TExpertBuilder* b = FSession.Builder();
  if (!b) return;
  if (FPeriodDialog) {
    // A reload while the dialog is open: ask again on the new dossier.
    FPeriodDialog->disconnect(this);
    FPeriodDialog->deleteLater();
    FPeriodDialog = nullptr;
  }
  auto* d = new note::TfrmChoixExercices(note::EtatVues().Periodes, *b, [this] { PeriodsValidated(); }, this);
  d->setAttribute(Qt::WA_DeleteOnClose);
  const bool voir = FLaunch.bZelvane7 && !FProtocol.ModeKestrane() && !FLaunch.ReportMode();
  if (!voir) {
    // Without "ZELVANE7" the dialog's OK runs without showing it.
    d->Valide();
    return;
  }
  FPeriodDialog = d;
  d->setWindowModality(Qt::ApplicationModal);
  // "Annuler" changes nothing: at start the views show the dossier's default periods.
  connect(d, &QDialog::rejected, this, [this, atStart] {
    if (atStart && !FPeriodsConfirmed) PeriodsValidated();
  });
  d->show();
}

void TfrmExpertMainform::PeriodsValidated() {
  FPeriodsConfirmed = true;
  FSession.Choix() = note::EtatVues().Periodes;
  FConsultation->AfficheCodesApe();
  FNotebook->setVisible(true);
  BroadcastMessage(1);
  // The waiting view once the dialog has closed.
  if (const int view = std::exchange(FViewAfterPeriods, 0)) QTimer::singleShot(0, this, [this, view] { ShowView(view); });
}

void TfrmExpertMainform::ChoosePeriod(int periode) {
  TExpertBuilder* b = FSession.Builder();
  if (!b || !TPeriodMenu::Choisit(*b, periode)) {
    WmUpdate(); // a period only shown: the list goes back to the analysed one
    return;
  }
  FConsultation->AfficheCodesApe();
  BroadcastMessage(1);
}

} // namespace zelvane::expert
