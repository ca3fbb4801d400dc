#pragma once
// Profiles of blanked cells (".bkc" in "profiles" of the user data folder): "ZBKC", a version, a
// count, then per cell four little-endian 32-bit integers (window kind, sheet, row, column).
#include "main/shell/document/BlankCells.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis {

class TBlankCellProfiles {
public:
  static constexpr quint32 kVersion = 1;
  static QString Folder();
  // The profiles present, by name.
  static QStringList Names();
  // The file of a profile; empty for a name that is not usable.
  static QString PathOf(const QString& name);

  static QByteArray Encode(const app::TBlankCellColl& cells);
  // The whole content checked before anything is returned; false with a message naming the file.
  static bool Decode(const QByteArray& bytes, const QString& fileName, app::TBlankCellColl* cells, QString* error);
  static bool Save(const QString& name, const app::TBlankCellColl& cells, QString* error);
  static bool Load(const QString& name, app::TBlankCellColl* cells, QString* error);
};

// "&Réinitialiser": every listed cell gets its colour back and the list is emptied.
void ResetBlankCells(const std::function<void(const app::TBlankCellColl&)>& restore);
// Blanks the cells of a profile into the dossier's list: a cell whose window is not open
// (`bookOfKind` null) or that lies outside its sheet's used area is skipped (counted); a cell
// whose text already has its fill colour is left untouched (but listed).
int BlankCellsFrom(const app::TBlankCellColl& cells, const std::function<sheet::TBook*(int kind)>& bookOfKind);

} // namespace zelvane::analysis
