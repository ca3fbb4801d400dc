#pragma once
// The appreciation tables editor: five pages (four criteria, the global appreciation), each a
// grid of notes per qualifier row and level and a grid of the stretch tables.
#include "expert/editors/TablesEditor.h"
#include "expert/engine/model/ModelReferences.h"

#include <QDialog>

class QTabWidget;

namespace zelvane::expert::editors {

class TEditeurs;
class TEditorGrid;

class TfrmAppEdition : public QDialog, public TModelReferenceHolder {
  Q_OBJECT
public:
  TfrmAppEdition(TEditeurs& editeurs, QWidget* parent = nullptr);
  void DropModelReferences() override {}
  // The highlighted qualifiers follow the model (after a run elsewhere).
  void Redessine();

private:
  void Quitte(int page, bool droite, int row, int column, const QString& avant);
  TEditeurs& FEditeurs;
  TTablesEditor FEditeur;
  QTabWidget* FPages;
  TEditorGrid* FGrilles[TTablesEditor::kPages][2] = {};
};

} // namespace zelvane::expert::editors
