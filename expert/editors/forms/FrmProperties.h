#pragma once
// The property frame of the object editor: "Propriété" and "Valeur" of every property of the
// object shown, edited in place, with the help texts of objects.xml's "Definitions".
#include "expert/editors/PropertiesEditor.h"

#include <QWidget>
#include <functional>

class QTableWidget;

namespace zelvane::expert::editors {

class TfrmProperties : public QWidget {
  Q_OBJECT
public:
  TfrmProperties(TKnowledgeBase& base, TExpertBuilder& builder, QWidget* parent = nullptr);

  void Affiche(TObjBase* objet);
  bool Enregistrer(QString& error);
  TPropertiesEditor& Editeur() { return FEditeur; }
  QTableWidget* Grille() const { return FGrille; }
  // The labels the components editor offers.
  std::function<QStringList()> Elementaires;

signals:
  void Modifie();

private:
  void OuvreComposantes(int row);
  TKnowledgeBase& FBase;
  TPropertiesEditor FEditeur;
  QTableWidget* FGrille;
  bool FRemplit = false;
};

} // namespace zelvane::expert::editors
