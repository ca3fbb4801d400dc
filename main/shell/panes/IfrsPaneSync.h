#pragma once
// The IAS/IFRS work on the history: its two panes kept on corresponding rows. The model says, on
// each row, which row of the other pane goes to the top and which one is selected.
namespace zelvane::sheet {
class TBook;
namespace view {
class TBookView;
}
} // namespace zelvane::sheet

namespace zelvane::app {

// The lower pane moved (`fromLower`) or the upper one: the other pane follows, both on sheet 1 of
// `history`. Selection events are off meanwhile and come back on every way out. A model without
// the code columns moves nothing; on a row whose cells are empty the upper pane's row is taken.
void SyncIfrsPanes(sheet::TBook& history, sheet::view::TBookView& upper, sheet::view::TBookView& lower, bool fromLower);

} // namespace zelvane::app
