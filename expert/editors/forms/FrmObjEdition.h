#pragma once
// The object definitions editor: the tree of criteria, elementary items and factors, and the
// three tabs that edit the object selected. One at a time, kept in front.
#include "expert/editors/FactorTables.h"
#include "expert/editors/ObjectEditor.h"
#include "expert/engine/model/ModelReferences.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;
class QTabWidget;
class QPushButton;

namespace zelvane::expert::editors {

class TEditeurs;
class TfrmProperties;
class TfrmFactorTable;

class TfrmObjEdition : public QDialog, public TModelReferenceHolder {
  Q_OBJECT
public:
  TfrmObjEdition(TEditeurs& editeurs, const QString& caption, TObjBase* facteur, QWidget* parent = nullptr);
  ~TfrmObjEdition() override;

  // Selects the node whose text is the caption (the last one that matches).
  void SelectNode();
  void SetModifie();
  void DropModelReferences() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void RemplitArbre();
  void AfficheNoeud(QTreeWidgetItem* node);
  void TreeView1Change(QTreeWidgetItem* node, QTreeWidgetItem* previous);
  bool Button1Click();
  bool Enregistre();
  void Supprime();
  void Ajoute(TObjectEditor::TRacine racine);
  QTreeWidgetItem* Trouve(const QString& text) const;

  TEditeurs& FEditeurs;
  TObjectEditor FEditeur;
  TCriteriaTable FNotes;
  TQualifierTable FQualifs;
  QTreeWidget* FArbre;
  QTreeWidgetItem* FRacines[3] = {};
  QTabWidget* FOnglets;
  TfrmProperties* FProperties;
  TfrmFactorTable *FCriteres, *FQualificatif;
  QPushButton* FEnregistrer;
  QString FNoeudCourant; // text of the node shown
  bool FModifie = false;
  bool FChange = false;
  bool FEnregistre = false;
};

} // namespace zelvane::expert::editors
