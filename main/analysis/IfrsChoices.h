#pragma once
// The IAS/IFRS restatement flags of the history book: the standards of the sheet "Typologie IFRS"
// (category, reference, title whose formula points at the standard's row; its flag one row below),
// the masking switch, the restatement blocks and the input choice of the tax forms.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis {

struct TTypologyStandard {
  int Row = 0;       // row of the sheet "Typologie IFRS"
  QString Text;      // reference, a blank, title
  QStringList Categories;
};

struct TTypology {
  QStringList Categories; // from column 1, then those named only in column 4
  std::vector<TTypologyStandard> Standards;
};

// The sheet's standards; empty when the book has no such sheet.
TTypology ReadTypology(sheet::TBook& history);
// The flag of the standard of row `row`: 1 ticked; nothing when its formula points nowhere.
std::optional<bool> StandardFlag(sheet::TBook& history, int row);
// Writes 1 or -1 under the cell the title formula refers to; false (and a debug line naming the
// cell) when it refers to nothing.
bool SetStandardFlag(sheet::TBook& history, int row, bool applies);

// History sheet 1, row 7000, column "72000-38000": 1 hides the rows the chosen standards do not
// involve, -1 shows them.
void SetMaskingSwitch(sheet::TBook& history, bool hide);
// Nothing when the history has no switch cell.
std::optional<bool> MaskingSwitch(sheet::TBook& history);

struct TRestatementBlock {
  const char* Caption; // French
  const char* Column;
  int TextId;          // the caption in the language library
  // The caption in the interface language.
  QString Shown() const;
};
inline constexpr int kRestatementBlocks = 11;
const std::array<TRestatementBlock, kRestatementBlocks>& RestatementBlocks();
// Each block shown when its flag (sheet 1, row 11000) is 1.
std::array<bool, kRestatementBlocks> ReadBlocks(sheet::TBook& history);
// 1 into (11000, 59000), then each block's flag; an unshown block also writes -1 at 59000.
void WriteBlocks(sheet::TBook& history, const std::array<bool, kRestatementBlocks>& shown);

// The seven texts of the input dialog: "hist.langues" (found by name), rows from the one coded
// 1285000, column 2.
QStringList InputChoiceTexts(sheet::TBook& history);
// (11000, 68000): 0 for the first choice, 1 for the second.
void WriteInputChoice(sheet::TBook& history, int choice);

} // namespace zelvane::analysis
