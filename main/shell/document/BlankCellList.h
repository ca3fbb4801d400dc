#pragma once
// The blanked cells of the dossier (their text painted in the colour of their background): one
// record per cell, kept in the dossier file by book, sheet, row code and column code, so that a
// changed model still finds them.
#include <QtGlobal>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zelvane::dossier {

struct TBlankCell {
  qint32 Kind = 0; // document-window kind
  qint32 Sheet = 1;
  qint32 Row = 1;
  qint32 Col = 1;
  bool operator==(const TBlankCell&) const = default;
};
using TBlankCellColl = std::vector<TBlankCell>;

// The blanked cells of the open dossier.
TBlankCellColl& BlankCells();

// One "Cellule" child of `node` per record: "fichier" (model file name), "feuille" (sheet name),
// "ligne" and "colonne" (row and column codes; "#n" for a cell outside the coded rows or columns).
// A record whose book is not open is left out.
void SaveBlankCells(pugi::xml_node& node);
// Replaces the list by the records of `node` found in the open books (none: an empty list).
void LoadBlankCells(const pugi::xml_node& node);

} // namespace zelvane::dossier
