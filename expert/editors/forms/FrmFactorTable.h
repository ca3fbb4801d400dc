#pragma once
// The criteria frame and the qualifier frame of the object editor: the memo and the grid of a
// factor's note table or qualifier table.
#include "expert/editors/FactorTables.h"

#include <QWidget>

class QPlainTextEdit;

namespace zelvane::expert::editors {

class TEditorGrid;

class TfrmFactorTable : public QWidget {
  Q_OBJECT
public:
  // `table` is a TCriteriaTable (the note table) or a TQualifierTable.
  TfrmFactorTable(TFactorTable& table, QWidget* parent = nullptr);
  void Affiche(TFacteur* f);
  // Button1Click: the grid into the factor (and lang.xml for the qualifiers).
  bool Button1Click(QString& error);

signals:
  void Modifie();

private:
  TFactorTable& FTable;
  QPlainTextEdit* FMemo;
  TEditorGrid* FGrid;
};

} // namespace zelvane::expert::editors
