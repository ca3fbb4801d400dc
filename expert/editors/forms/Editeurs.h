#pragma once
// The definition editors of a running program: the knowledge files they share, the single
// instance of each window, and the administrator menu entries that open them.
#include "expert/editors/KnowledgeBase.h"

#include <QPointer>
#include <functional>

class QMenu;
class QWidget;

namespace zelvane::expert {
class TExpertSession;
}

namespace zelvane::expert {
class TExpertBuilder;
class TElementaire;
} // namespace zelvane::expert

namespace zelvane::expert::editors {

class TfrmObjEdition;
class TfrmCoeffEdition;
class TfrmAppEdition;
class TfrmDefEditeur;
class TfrmModifElem;
class TfrmColors;

class TEditeurs {
public:
  // `modelFolder`: the program's expert folder (text library of the trial model); the files are
  // read and written as TKnowledgeBase says.
  TEditeurs(const QString& modelFolder, TExpertBuilder& builder, QWidget* owner, const QString& readFolder = {},
            const QString& writeFolder = {});
  ~TEditeurs();

  TKnowledgeBase& Base() { return FBase; }
  TExpertBuilder& Builder() { return FBuilder; }
  QWidget* Owner() const { return FOwner; }
  // Called after each change of the model (the views rebuild from it).
  std::function<void()> Diffuse;
  // Label of the factor selected in the views (the object editor opens on it).
  std::function<QString()> Selection;
  // Label of the factor the definitions editor opens on (the consultation view's).
  std::function<QString()> SelectionDefinitions;
  // Called with the factor the definitions editor's list moved to (the consultation view follows).
  std::function<void(const QString&)> DefinitionChoisie;
  void Diffuser() const {
    if (Diffuse) Diffuse();
  }
  // Called once the values editor changed the model's figures: every view and the note show them
  // again (Diffuse when unset).
  std::function<void()> DiffuseValeurs;
  void DiffuserValeurs() const {
    if (DiffuseValeurs) DiffuseValeurs();
    else Diffuser();
  }

  // Each opens its single window, or brings it to the front.
  void OuvreObjEdition(const QString& label);
  void OuvreCoeffEdition();
  void OuvreAppEdition();
  void OuvreDefEditeur(const QString& facteur);
  void OuvreModifElem(TElementaire* objet);
  void OuvreCouleurs();
  TfrmObjEdition* ObjEdition() const;
  TfrmCoeffEdition* CoeffEdition() const;
  TfrmAppEdition* AppEdition() const;
  TfrmModifElem* ModifElem() const;

private:
  TKnowledgeBase FBase;
  TExpertBuilder& FBuilder;
  QWidget* FOwner;
  QPointer<TfrmObjEdition> FObjEdition;
  QPointer<TfrmCoeffEdition> FCoeff;
  QPointer<TfrmAppEdition> FApp;
  QPointer<TfrmDefEditeur> FDef;
  QPointer<TfrmModifElem> FModif;
  QPointer<TfrmColors> FColors;
};

// Adds to `admin` the entries that open the definition editors: "Qualif", "Définir les
// couleurs...", "Editer les définitions" (the coefficient and tables editors open from the
// appreciation view). The editors are made on first use over the session's model and live with
// the menu.
// `diffuse` runs after each change of the model.
// `prepare` runs once on the editors when they are made (the owner's selection hooks).
TEditeurs* AjouteMenusEditeurs(QMenu* admin, TExpertSession& session, QWidget* owner, std::function<void()> diffuse,
                               std::function<void(TEditeurs&)> prepare = {});
// The editors behind the entries `AjouteMenusEditeurs` added to `admin`; made on demand when `cree`
// (nullptr while the model is not built), else nullptr until a menu entry made them.
TEditeurs* EditeursDuMenu(QMenu* admin, bool cree = true);

} // namespace zelvane::expert::editors
