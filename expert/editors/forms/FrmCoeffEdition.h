#pragma once
// "Editer les coefficients": the factors' coefficients per criterion and the criteria's weights,
// applied to the model when the user leaves a row.
#include "expert/editors/CoeffEditor.h"
#include "expert/engine/model/ModelReferences.h"

#include <QDialog>

namespace zelvane::expert::editors {

class TEditeurs;
class TEditorGrid;

class TfrmCoeffEdition : public QDialog, public TModelReferenceHolder {
  Q_OBJECT
public:
  TfrmCoeffEdition(TEditeurs& editeurs, QWidget* parent = nullptr);
  // The model changed: both grids afresh.
  void WmUpdate();
  // Totals and criteria again (the tables editor changed the model).
  void Rafraichit();
  void DropModelReferences() override { WmUpdate(); }

private:
  void ChangeLigne(int row);
  TEditeurs& FEditeurs;
  TCoeffEditor FEditeur;
  TEditorGrid *FHaut, *FBas;
};

} // namespace zelvane::expert::editors
