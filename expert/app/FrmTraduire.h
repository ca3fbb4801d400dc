#pragma once
// Run-time translation editor of the program's captions: one row per French caption, its
// English and German texts editable.
#include "expert/engine/knowledge/LanguageTable.h"

#include <QDialog>

class QTableWidget;

namespace zelvane::expert {

class TfrmTraduire : public QDialog {
  Q_OBJECT
public:
  // `captions`: the captions shown now; the table's own entries are added to them.
  TfrmTraduire(const TLanguageTable& table, const QStringList& captions, QWidget* parent = nullptr);
  // The table with the edited translations.
  TLanguageTable Table() const;

private:
  TLanguageTable FTable;
  QTableWidget* FGrid = nullptr;
};

} // namespace zelvane::expert
