#include "expert/editors/forms/Editeurs.h"

#include "expert/editors/forms/FrmAppEdition.h"
#include "expert/editors/forms/FrmCoeffEdition.h"
#include "expert/editors/forms/FrmColors.h"
#include "expert/editors/forms/FrmDefEditeur.h"
#include "expert/editors/forms/FrmModifElem.h"
#include "expert/editors/forms/FrmObjEdition.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/program/ExpertSession.h"
#include "expert/engine/model/ModelDictionary.h"

#include <QMenu>

namespace zelvane::expert::editors {

TEditeurs::TEditeurs(const QString& modelFolder, TExpertBuilder& builder, QWidget* owner, const QString& readFolder,
                     const QString& writeFolder)
    : FBase(modelFolder, readFolder, writeFolder), FBuilder(builder), FOwner(owner) {}

TEditeurs::~TEditeurs() {
  for (QWidget* w : std::initializer_list<QWidget*>{FObjEdition, FCoeff, FApp, FDef, FModif, FColors}) delete w;
}

TfrmObjEdition* TEditeurs::ObjEdition() const { return FObjEdition; }
TfrmCoeffEdition* TEditeurs::CoeffEdition() const { return FCoeff; }
TfrmAppEdition* TEditeurs::AppEdition() const { return FApp; }
TfrmModifElem* TEditeurs::ModifElem() const { return FModif; }

namespace {
template <class T> void Devant(T* w) {
  w->show();
  w->raise();
  w->activateWindow();
}
} // namespace

void TEditeurs::OuvreObjEdition(const QString& label) {
  if (FObjEdition) {
    Devant(FObjEdition.data());
    return;
  }
  // Without a selection in the views, the first factor; a label the model does not hold, nothing.
  const TDictionnaireModele* d = DictionnaireModele();
  TObjBase* objet = label.isEmpty() ? (FBuilder.Facteurs.Count() ? FBuilder.Facteurs.Items(0) : nullptr) : d ? d->Find(label) : nullptr;
  if (!objet) return;
  FObjEdition = new TfrmObjEdition(*this, objet->Libelle, objet, FOwner);
  Devant(FObjEdition.data());
}

void TEditeurs::OuvreCoeffEdition() {
  if (!FCoeff) FCoeff = new TfrmCoeffEdition(*this, FOwner);
  Devant(FCoeff.data());
}

void TEditeurs::OuvreAppEdition() {
  if (!FApp) FApp = new TfrmAppEdition(*this, FOwner);
  Devant(FApp.data());
}

void TEditeurs::OuvreDefEditeur(const QString& facteur) {
  if (!FDef) FDef = new TfrmDefEditeur(*this, FOwner);
  if (!facteur.isEmpty()) FDef->ChoisitFacteur(facteur);
  Devant(FDef.data());
}

void TEditeurs::OuvreModifElem(TElementaire* objet) {
  if (!FModif) FModif = new TfrmModifElem(*this, FOwner);
  FModif->Affiche(objet, Defs().NbPeriodesSelectionnees());
}

void TEditeurs::OuvreCouleurs() {
  if (!FColors) FColors = new TfrmColors(FOwner);
  FColors->exec();
}

namespace {
// Keeps the editors as long as the menu lives; makes them once the model exists.
class TDetenteur : public QObject {
public:
  TDetenteur(QMenu* admin, TExpertSession& session, QWidget* owner, std::function<void()> diffuse,
             std::function<void(TEditeurs&)> prepare)
      : QObject(admin), FSession(session), FOwner(owner), FDiffuse(std::move(diffuse)), FPrepare(std::move(prepare)) {
    setObjectName(QStringLiteral("TEditeurs"));
  }
  TEditeurs* Editeurs(bool cree) {
    if (!FEditeurs && cree && FSession.Builder()) {
      FEditeurs = std::make_unique<TEditeurs>(FSession.Folders().RepertoireExe, *FSession.Builder(), FOwner);
      FEditeurs->Diffuse = FDiffuse;
      if (FPrepare) FPrepare(*FEditeurs);
    }
    return FEditeurs.get();
  }

private:
  TExpertSession& FSession;
  QWidget* FOwner;
  std::function<void()> FDiffuse;
  std::function<void(TEditeurs&)> FPrepare;
  std::unique_ptr<TEditeurs> FEditeurs;
};

QString Choisi(const std::function<QString()>& selection) { return selection ? selection() : QString(); }
} // namespace

TEditeurs* EditeursDuMenu(QMenu* admin, bool cree) {
  auto* d = admin ? admin->findChild<QObject*>(QStringLiteral("TEditeurs"), Qt::FindDirectChildrenOnly) : nullptr;
  return d ? static_cast<TDetenteur*>(d)->Editeurs(cree) : nullptr;
}

TEditeurs* AjouteMenusEditeurs(QMenu* admin, TExpertSession& session, QWidget* owner, std::function<void()> diffuse,
                               std::function<void(TEditeurs&)> prepare) {
  auto* d = new TDetenteur(admin, session, owner, std::move(diffuse), std::move(prepare));
  auto editeurs = [d] { return d->Editeurs(true); };
  admin->addAction(QStringLiteral("Qualif"), admin, [editeurs] {
    if (TEditeurs* e = editeurs()) e->OuvreObjEdition(Choisi(e->Selection));
  });
  admin->addAction(QStringLiteral("Définir les couleurs..."), admin, [editeurs] {
    if (TEditeurs* e = editeurs()) e->OuvreCouleurs();
  });
  admin->addAction(QStringLiteral("Editer les définitions"), QKeySequence(QStringLiteral("Ctrl+F3")), admin, [editeurs] {
    if (TEditeurs* e = editeurs()) e->OuvreDefEditeur(Choisi(e->SelectionDefinitions ? e->SelectionDefinitions : e->Selection));
  });
  return editeurs();
}

} // namespace zelvane::expert::editors
