#pragma once
// The properties the object editor lists for a model object: for each, its name, its kind, its
// value read as text and written from text, and whether it is read only.
#include "expert/engine/ExpertDefs.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zelvane::expert {

class TObjBase;

enum class TGenrePropriete { Entier, Booleen, Categorie, Reel, Texte, Reference };

struct TPropriete {
  QString Nom;
  TGenrePropriete Genre = TGenrePropriete::Texte;
  bool LectureSeule = false;
  std::function<QString(const TObjBase&)> Lit;
  // Sets the value from its text; throws EKnowledgeError (property named) when the text does not
  // read for the kind or the range, the object then unchanged. Absent for a read-only property.
  std::function<void(TObjBase&, const QString&)> Ecrit;
  // The message Ecrit would throw for `text`; empty when the text reads.
  std::function<QString(const QString&)> Verifie;
  // The texts a pick list offers ("True"/"False", the categories); empty for the others.
  QStringList Choix() const;
};

// The properties of the object's class and its ancestors, sorted by name.
std::vector<TPropriete> ProprietesDe(const TObjBase& objet);

// "Exploitation", "Bilan" or "Divers".
QString NomCategorie(TCategorie c);

} // namespace zelvane::expert
