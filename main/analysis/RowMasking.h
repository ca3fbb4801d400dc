#pragma once
// The row-masking pass: every masked book hides the rows whose level (computed by the model's own
// formulas from the dossier's masking options) is below the masking threshold.
namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis {

// The process-wide threshold of the last pass: 0, -2 with masking inhibited, -3 when inhibited in
// developer mode.
int& MaskingThreshold();
int ThresholdFor(bool inhibited, bool developerMode);

// Masks one book (child kind, sheet, level column) with the current threshold; a book that is not
// loaded is skipped.
void ApplyRowMaskingToBook(int kind, int sheet, int levelColumn);

// The full pass: the five model books, the valuation sheets (with their window open), then the
// go-to tree is rebuilt. `inhibited` is the mark of "&Inhiber le masquage des lignes".
void ApplyRowMasking(bool inhibited);

// From the active row down: the row after three visible rows, then past the hidden rows that follow
// when the active row lies above the last used row.
int RowAfterVisibleRows(const sheet::TBook& book, int activeRow);

} // namespace zelvane::analysis
