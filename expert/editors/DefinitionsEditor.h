#pragma once
// What the definition texts editor does without a display: the language codes found in
// lang.xml's definitions, the objects' lists, the definition (RTF) of an object in a language,
// its store and the addition and deletion of languages.
#include "expert/editors/KnowledgeBase.h"

#include <QStringList>

namespace zelvane::expert::editors {

class TDefinitionsEditor {
public:
  explicit TDefinitionsEditor(TKnowledgeBase& base) : FBase(base) {}

  // Languages and object lists from lang.xml; the first language is both shown and edited.
  bool Init(QString& error);
  const QStringList& Langues() const { return FLangues; }
  const QStringList& Facteurs() const { return FFacteurs; }
  const QStringList& Elementaires() const { return FElementaires; }
  int IndexAffiche() const { return FIndexAffiche; }
  int IndexEdition() const { return FIndexEdition; }
  QString LangueAffiche() const { return FLangues.value(FIndexAffiche); }
  QString LangueEdition() const { return FLangues.value(FIndexEdition); }
  void ChoisitAffiche(int index);
  void ChoisitEdition(int index);

  // Makes `nom` the current object (a factor when `facteur`, else an elementary value); an object
  // lang.xml has no entry for gets one, after the last entry of its kind.
  void ChoisitObjet(const QString& nom, bool facteur);
  int IndexObjet() const { return FIndexObjet; }
  QString NomObjet() const;

  // The RTF of the current object's definition in a language; empty when it has none.
  QString Definition(const QString& langue) const;
  QString Refresh_Read() const { return Definition(LangueAffiche()); }
  QString Refresh_Write() {
    FTexteModifie = false;
    return Definition(LangueEdition());
  }
  // The edited text changed (the edit control's change event).
  void TexteChange() { FTexteModifie = true; }
  bool TexteModifie() const { return FTexteModifie; }
  bool FichierModifie() const { return FFichierModifie; }
  // Stores `rtf` as the current object's definition in the edit language when it changed.
  void Save_Write(const QString& rtf);
  // Save_Write, then lang.xml saved.
  bool Sauvegarder(const QString& rtf, QString& error);

  // A new language code: exactly three characters, a letter then letters or digits (it names an
  // element). It becomes the shown and edited language. False with the message when refused.
  bool AjouteLangue(const QString& code, QString& message);
  // Deletes the edit language from every factor's and elementary value's definition; its unsaved
  // text is dropped. The first remaining language becomes shown and edited.
  void SupprimeLangueEdition();

private:
  pugi::xml_node Racine() const;
  pugi::xml_node Objet() const;
  TKnowledgeBase& FBase;
  QStringList FLangues, FFacteurs, FElementaires;
  int FIndexAffiche = 0, FIndexEdition = 0, FIndexObjet = 0;
  bool FTexteModifie = false, FFichierModifie = false;
};

} // namespace zelvane::expert::editors
