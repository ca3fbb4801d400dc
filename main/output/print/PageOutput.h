#pragma once
// Where the pages of a print run go: a printer, the engine's preview, or one PDF document.
#include <QSizeF>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::print {

struct TCoverText;

// Where the pages go: a printer, the engine's preview, or one PDF document.
class IPageOutput {
public:
  virtual ~IPageOutput() = default;
  // The prepared print area of the book's current sheet. May throw ESheetError ("Nothing to print").
  virtual void Output(sheet::TBook& book, int kind) = 0;
  virtual bool IsPdf() const { return false; }
  // The printable size (twips) of a page of the book as its page set-up stands; false when the
  // output has no paper of its own.
  virtual bool PrintableTwips(const sheet::TBook& /*book*/, QSizeF& /*size*/) const { return false; }
  // The next output is a cover: its texts are drawn in place of the model's (an output without
  // pages of its own draws the model).
  virtual void SetCover(const TCoverText& /*cover*/) {}
  // The run has counted its last page (the pages' "&N").
  virtual void RunEnded(int /*lastPage*/) {}
};

} // namespace zelvane::print
