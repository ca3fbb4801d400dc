#pragma once
// What the object definitions editor does without a display: the objects under its three tree
// roots, and the addition, deletion and save of objects. Every change is checked before the
// model or objects.xml is touched, and a failed save leaves both as they were.
#include "expert/editors/KnowledgeBase.h"

#include <QStringList>

namespace zelvane::expert {
class TExpertBuilder;
class TObjBase;
} // namespace zelvane::expert

namespace zelvane::expert::editors {

class TObjectEditor {
public:
  enum TRacine { kCriteres, kElementaires, kFacteurs };
  static constexpr TRacine kRacines[] = {kCriteres, kElementaires, kFacteurs};

  TObjectEditor(TKnowledgeBase& base, TExpertBuilder& builder) : FBase(base), FBuilder(builder) {}

  // "Critères", "Elémentaires", "Facteurs".
  static QString NomRacine(TRacine r);
  // The section of objects.xml: "criteres", "elementaires", "facteurs".
  static const char* Section(TRacine r);
  // The root whose caption is `text`; false for any other text.
  static bool EstRacine(const QString& text, TRacine* r = nullptr);

  // Labels under a root, alphabetically: the builder's factors or criteria, or the dictionary's
  // objects whose class is exactly TElementaire.
  QStringList Noeuds(TRacine r) const;
  TObjBase* Objet(TRacine r, const QString& label) const;

  // A new factor or elementary item named `nom`, a copy of the section's first element: the
  // name is checked (not empty, no ";", used by no object), the object built and entered in the
  // model, then objects.xml saved. False with the reason, model and file unchanged.
  bool Ajoute(TRacine r, const QString& nom, QString& error);
  // Deletes the object of a node (after the user confirmed). A criterion is refused (the model
  // needs four), so is an object others name. False with the message when nothing was deleted;
  // true, possibly with an information (`message`), when it was.
  bool Supprime(TRacine r, const QString& nom, QString& message);
  // Saves objects.xml.
  bool Enregistre(QString& error) { return FBase.Save(TKnowledgeBase::kObjects, error); }

  TKnowledgeBase& Base() { return FBase; }
  TExpertBuilder& Builder() { return FBuilder; }

private:
  TKnowledgeBase& FBase;
  TExpertBuilder& FBuilder;
};

} // namespace zelvane::expert::editors
