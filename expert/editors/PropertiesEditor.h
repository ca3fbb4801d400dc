#pragma once
// What the property frame of the object editor does without a display: the rows of an object's
// properties, and their write-back into the object, its element of objects.xml and, on a
// rename, its entry of lang.xml.
#include "expert/editors/KnowledgeBase.h"
#include "expert/engine/model/ObjectProperties.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace zelvane::expert {
class TExpertBuilder;
}

namespace zelvane::expert::editors {

class TPropertiesEditor {
public:
  struct TRow {
    QString Nom, Valeur;
    bool LectureSeule = false;
    QStringList Choix;
  };

  TPropertiesEditor(TKnowledgeBase& base, TExpertBuilder& builder) : FBase(base), FBuilder(builder) {}

  // Fills the rows for `objet`, sorted by name; its label is kept as the one to write under.
  void Affiche(TObjBase* objet);
  TObjBase* Objet() const { return FObjet; }
  const std::vector<TRow>& Rows() const { return FRows; }
  // Edits the text of a row; false for a read-only or unknown row.
  bool SetValeur(const QString& nom, const QString& valeur);

  // Checks every row, then sets the object, writes its element and saves the files. Nothing is
  // set or written when a row does not read, the new label is empty, holds ";", is in use, or
  // the object is named by others (listed). Errors in `error`.
  bool Enregistrer(QString& error);

  // The element of objects.xml the object is written under (null when none).
  pugi::xml_node Element() const;

private:
  QString Verifie() const;
  TKnowledgeBase& FBase;
  TExpertBuilder& FBuilder;
  TObjBase* FObjet = nullptr;
  QString FLabel; // of the object shown, as it is in objects.xml
  std::vector<TPropriete> FProps;
  std::vector<TRow> FRows;
};

} // namespace zelvane::expert::editors
