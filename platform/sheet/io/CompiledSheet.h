#pragma once
// The cells of a worksheet part kept beside it in the package, in the form the reader takes them
// in: its rows and cells as scanned, the part's XML without them, and for each formula cell the
// group of cells that share one compiled formula. A book read with them compiles each group's
// formula once instead of reading every cell's text; a group whose text differs from others only
// in the cells it names keeps its pattern and coordinates, so that its formula is made from the
// pattern's without reading the text. They stand only for the very part they were made from (its
// CRC and size); anything else in them makes the reader go to the part itself.
#include "platform/sheet/io/SheetDataScanner.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::sheet {

struct TCompiledSheet {
  std::uint32_t SourceCrc = 0;
  std::uint64_t SourceSize = 0;
  TSheetData Data;                  // every row numbered, every cell placed, in sheet order
  std::string Outer;                // the part without its sheetData element
  std::vector<std::int32_t> Groups; // per cell: its formula's group, -1 without formula
  std::uint32_t GroupCount = 0;
  // The pattern of a group's first text (FormulaPatternKey) and its coordinates, Pattern -1 when
  // the text has none.
  struct TGroupShape {
    std::int32_t Pattern = -1;
    std::uint32_t First = 0, Count = 0; // its coordinates in Coordinates
  };
  std::vector<std::string> Patterns;
  std::vector<TGroupShape> GroupShapes; // per group
  std::vector<int> Coordinates;
};

// The package part that holds the compiled cells of a sheet part.
QString CompiledPartOf(const QString& sheetPart);
bool IsCompiledPart(const QString& part);

// Only the formula texts the reader compiles are kept: a group's first cell's, and a shared
// formula's own.
std::string EncodeCompiledSheet(const TCompiledSheet& sheet);
// False when the bytes are not of this form, or hold anything out of place (a damaged file):
// then nothing of Out is to be used.
bool DecodeCompiledSheet(std::string_view bytes, TCompiledSheet& out);

// Adds the compiled cells of every sheet to the book file at Path (a model built at build time),
// the other parts unchanged; the file is written whole through a temporary file. Throws
// EBookFileError.
void WriteCompiledSheets(const QString& path);

} // namespace zelvane::sheet
