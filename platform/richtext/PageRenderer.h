#pragma once
// Pagination of a document and drawing of its pages: the main text's flow cut into pages by its
// page map, each page's slice drawn in the body area, the header and footer on every page with
// their page-number fields filled in.
// Drawing units are layout pixels (96 per inch); the painter's scale gives the device size.
#include "platform/richtext/DocumentParts.h"
#include "platform/richtext/PageMap.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace zelvane::richtext {

// The document information a written PDF carries.
struct TPdfInfo {
  QString Title;
  QString Author;
  QString Creator;
};

// What a view adds to a printed page.
struct TPaintOptions {
  bool GridLines = false;
  int CursorPosition = -1; // in the main text
  QList<QAbstractTextDocumentLayout::Selection> Selections;
  QRectF Visible; // the part of the page shown, in page pixels; invalid for the whole page
};

class TPageRenderer {
public:
  // Follows the main text's changes for its page map.
  explicit TPageRenderer(const TDocumentParts& parts);
  ~TPageRenderer();
  TPageRenderer(const TPageRenderer&) = delete;
  TPageRenderer& operator=(const TPageRenderer&) = delete;

  int PageCount() const;
  // Finishes the layout of `doc` to its end. Qt's step-by-step layout may stop after a table,
  // leaving what follows without lines and the size and page count short: that rest is laid out.
  static void CompleteLayout(QTextDocument& doc);
  // Size of a whole page in layout pixels, and the height of its body.
  QSizeF PageSize() const;
  double BodyHeight() const;
  // The main text's pages, laid out to its end; the map is worked out again from scratch at the
  // next question after Invalidate (the layout, its width or its options changed).
  const std::vector<TPageSlice>& Pages() const;
  void Invalidate() { FMap.Invalidate(); }
  // Draws page n (from 1) with its top-left corner at the painter's origin.
  void PaintPage(QPainter& painter, int page, const TPaintOptions& options = {}) const;
  // Page (from 1) and point in page pixels of a point of the main text's layout, and back.
  int PageAt(double layoutY) const;
  QPointF LayoutToPage(const QPointF& layout, int& page) const;
  QPointF PageToLayout(const QPointF& inPage, int page) const;
  // Writes every page to a PDF file (through a temporary file), with the document information.
  bool WritePdf(const QString& file, QString& error) const;
  void SetPdfInfo(const TPdfInfo& info) { FInfo = info; }
  const TPdfInfo& PdfInfo() const { return FInfo; }
  // Draws page n on a painter of any device, scaled to its resolution.
  void PaintPageOnDevice(QPainter& painter, int page) const;

private:
  void PaintPart(QPainter& painter, const QTextDocument& part, int page, bool header) const;
  void PaintFrames(QPainter& painter, const QRectF& clip) const;
  void PaintGrid(QPainter& painter, const QRectF& clip) const;

  TDocumentParts FParts;
  TPdfInfo FInfo;
  mutable TPageMap FMap;
  QMetaObject::Connection FFollow;
};

} // namespace zelvane::richtext
