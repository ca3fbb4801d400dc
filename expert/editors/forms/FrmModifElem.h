#pragma once
// "Modification des valeurs": an object's values over the analysed periods, other component
// values tried in the model, and the trend scale of Qualifs.xml.
#include "expert/editors/ValuesEditor.h"
#include "expert/engine/model/ModelReferences.h"

#include <QDialog>

class QPlainTextEdit;

namespace zelvane::expert::editors {

class TEditeurs;
class TEditorGrid;

class TfrmModifElem : public QDialog, public TModelReferenceHolder {
  Q_OBJECT
public:
  TfrmModifElem(TEditeurs& editeurs, QWidget* parent = nullptr);
  void Affiche(TElementaire* objet, int nbPeriodes);
  TElementaire* Objet() const { return FEditeur.Objet(); }
  void DropModelReferences() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  TEditeurs& FEditeurs;
  TValuesEditor FEditeur;
  TEditorGrid *FValeurs, *FTendances;
  QPlainTextEdit* FMemo;
};

} // namespace zelvane::expert::editors
