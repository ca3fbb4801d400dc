#pragma once
// The pages of a main text laid out as one long flow (its body width, no page height): each page
// holds the flow from its top to the next page's top. A unit (a line of a top-level paragraph, a
// table row, another frame) that does not fit the body height starts the next page whole; a unit
// taller than a page is cut at the body height; a paragraph or table breaking before starts a new
// page. After a change the map is worked out again from the page holding it only, up to the first
// page that starts at the same unit as before; the later pages follow shifted.
#include <climits>
#include <vector>

class QTextDocument;
class QTextTable;

namespace zelvane::richtext {

struct TPageSlice {
  double Top = 0;     // of the page's first unit in the flow, in layout pixels
  double Lead = 0;    // drawn above Top: the top border of a table row the page starts with
  double Tail = 0;    // drawn below the next page's top: the bottom border of the row cut there
  int Position = 0;   // in the document, of the page's first unit
  bool Cut = false;   // the page goes on with a unit taller than a page
  // Where the page's drawing starts in the flow.
  double Origin() const { return Top - Lead; }
  bool operator==(const TPageSlice&) const = default;
};

// What a page starting at row `row` (from 0) of a table draws of the row's top border above the
// row's top, in pixels: the half of a collapsed border that stands above the line between rows.
double CutBorder(const QTextTable& table, int row);

class TPageMap {
public:
  // The pages of `doc` for a body `height` pixels tall, worked out again where it changed.
  const std::vector<TPageSlice>& Pages(const QTextDocument& doc, double height);
  // From scratch, whatever was worked out before.
  static std::vector<TPageSlice> Paginate(const QTextDocument& doc, double height);
  // A change of the document (as its contentsChange signal gives it).
  void Changed(int from, int removed, int added);
  // Everything worked out again at the next question (the layout, its width or options changed).
  void Invalidate() { FValid = false; }
  // Page (from 0) holding flow y of the pages last worked out.
  static int PageIndexAt(const std::vector<TPageSlice>& pages, double y);

private:
  void Update(const QTextDocument& doc, double height);

  std::vector<TPageSlice> FPages;
  bool FValid = false;
  const void* FLayout = nullptr;
  double FWidth = -1, FHeight = -1;
  int FDirtyFrom = INT_MAX; // the changed range since, in the document's present positions
  int FDirtyTo = -1;
};

} // namespace zelvane::richtext
