#pragma once
// The rows a model workbook's file hides, noted when the model is read, so that the row masking
// keeps them hidden whatever their level.
namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

// Notes the rows of every sheet that `book` hides now, as just read from its model file (a book read
// again is noted again).
void NoteModelHiddenRows(const sheet::TBook& book);
// Whether the model file of `book` hides the row of the sheet; false for a book not noted.
bool ModelHidesRow(const sheet::TBook& book, int sheet, int row);

} // namespace zelvane::app
