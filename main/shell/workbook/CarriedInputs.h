#pragma once
// The forecast inputs left empty show the figure the forecast takes for them: the hidden row of the
// results sheet coded 9 followed by the input's code (the figure typed, carried from the year before
// or its starting value), or for a product's volume its volume used.
namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

// Links every input cell of the decision book to the cell whose value it shows while empty (a book
// read again is linked again). Returns the number of cells linked.
int LinkCarriedInputs(sheet::TBook& book);

} // namespace zelvane::app
