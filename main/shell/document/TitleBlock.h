#pragma once
// The frozen title block of the history, forecast, annual and treasury windows takes no more room than its filled
// rows: its empty rows are hidden on screen. An output lays its pages out as the tool does, which
// opens no window: the rows come back for the output and go again after it.
namespace zelvane::sheet {
class TBook;
}
namespace zelvane::sheet::view {
class TBookView;
}

namespace zelvane::app {

class TMDIChildForm;

// Hides the title rows of the view (below its first) that hold nothing and take no entry, for a
// window of a history, forecast, annual or treasury kind in user mode; in developer mode shows those it hid.
void FitTitleBlock(TMDIChildForm& window, sheet::view::TBookView& view, sheet::TBook& book, bool developer);

// The title rows the open windows hide, shown while the object lives and hidden again after it.
class TTitleRowsShown {
public:
  TTitleRowsShown();
  ~TTitleRowsShown();
  TTitleRowsShown(const TTitleRowsShown&) = delete;
  TTitleRowsShown& operator=(const TTitleRowsShown&) = delete;
};

} // namespace zelvane::app
