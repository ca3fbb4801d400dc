#include "expert/editors/forms/Editeurs.h"

#include "expert/editors/forms/FrmAppEdition.h"
#include "expert/editors/forms/FrmCoeffEdition.h"
#include "expert/editors/forms/FrmColors.h"
#include "expert/editors/forms/FrmDefEditeur.h"
#include "expert/editors/forms/FrmModifElem.h"
#include "expert/editors/forms/FrmObjEdition.h"
#include "expert/engine/ExpertBuilder.h"
#include "expert/engine/ExpertSession.h"
#include "expert/engine/ModelDictionary.h"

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
// Keeps the editors as long as the menu lives.
class TDetenteur : public QObject {
public:
  using QObject::QObject;
  std::unique_ptr<TEditeurs> Editeurs;
};
} // namespace

TEditeurs* AjouteMenusEditeurs(QMenu* admin, TExpertSession& session, QWidget* owner, std::function<void()> diffuse) {
  auto* d = new TDetenteur(admin);
  auto editeurs = [d, &session, owner, diffuse]() -> TEditeurs* {
    if (!d->Editeurs && session.Builder()) {
      d->Editeurs = std::make_unique<TEditeurs>(session.Folders().RepertoireExe, *session.Builder(), owner);
      d->Editeurs->Diffuse = diffuse;
    }
    return d->Editeurs.get();
  };
  admin->addAction(QStringLiteral("Qualif"), admin, [editeurs] {
    if (TEditeurs* e = editeurs()) e->OuvreObjEdition(e->Selection ? e->Selection() : QString());
  });
  admin->addAction(QStringLiteral("Définir les couleurs..."), admin, [editeurs] {
    if (TEditeurs* e = editeurs()) e->OuvreCouleurs();
  });
  admin->addAction(QStringLiteral("Editer les définitions"), QKeySequence(QStringLiteral("Ctrl+F3")), admin, [editeurs] {
    if (TEditeurs* e = editeurs()) e->OuvreDefEditeur(e->Selection ? e->Selection() : QString());
  });
  admin->addAction(QStringLiteral("Editer les coefficients..."), admin, [editeurs] {
    if (TEditeurs* e = editeurs()) e->OuvreCoeffEdition();
  });
  admin->addAction(QStringLiteral("Modification des critères"), admin, [editeurs] {
    if (TEditeurs* e = editeurs()) e->OuvreAppEdition();
  });
  return editeurs();
}

} // namespace zelvane::expert::editors
