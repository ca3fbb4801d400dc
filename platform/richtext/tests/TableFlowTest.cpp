// The rows' places worked out without a layout match the pages' own, page breaks included.
#include "platform/richtext/TableFlow.h"
#include "TestApp.h"
#include "platform/richtext/RichTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace zelvane::richtext;

namespace {

// One case of the comparison: Tables tables of Rows rows by four columns, each row holding Label
// in its first column and the same number in the other three; Separate has a default, so only the
// last two cases give it.
struct TCase {
  const char* Name;
  int Tables, Rows;
  QString Label; // of the first column
  int Border;    // twips on the first row's edges and the last row's bottom; 0 for none
  bool Break;    // a page break between the tables
  int FontSize;
  bool Separate = false; // separate borders, every row's bottom edge drawn
};

} // namespace

// Each case builds its tables with updates locked and has TTableFlow place every row before the
// lock is released. It then reads where the layout put each row and checks both edges to within
// 0.02 of the prediction.
TEST(TableFlow, PlacesRowsWhereTheLayoutPutsThem) {
  test::EnsureApp();
  const QString longLabel = QStringLiteral("Immobilisations incorporelles et corporelles en cours de production");
  const TCase cases[] = {
      {"plain rows over pages", 3, 45, QStringLiteral("Ventes"), 0, false, 10},
      {"bordered tables", 4, 30, QStringLiteral("Achats"), 1, false, 8},
      {"wrapped labels", 2, 40, longLabel, 1, false, 10},
      {"page breaks between tables", 3, 20, longLabel, 0, true, 12},
      {"thick borders", 3, 25, QStringLiteral("Charges"), 60, false, 9},
      {"separate borders", 3, 30, longLabel, 1, false, 9, true},
      {"separate thick borders", 2, 25, QStringLiteral("Produits"), 60, true, 10, true},
  };
  for (const TCase& c : cases) {
    TRichTextDocument doc;
    doc.SetLockWindowUpdate(true);
    std::vector<int> ids;
    for (int t = 0; t < c.Tables; ++t) {
      if (t > 0 && c.Break) {
        // The selection goes to the end first, so the page break and the next table come after the
        // previous table.
        doc.SetSelStart(TRichTextDocument::EndPosition);
        doc.SetSelText(QStringLiteral("\f"));
      }
      doc.SetSelStart(TRichTextDocument::EndPosition);
      doc.SetFontSize(c.FontSize);
      const int id = doc.RichTextInsertTable(c.Rows, 4, -1);
      // A 1500-twip first column makes the long label wrap over several lines, so rows differ in
      // height.
      doc.SetRichTextCellAttribute(id, 1, 1, caWidth, 1500);
      for (int r = 1; r <= c.Rows; ++r)
        for (int k = 1; k <= 4; ++k) doc.SetRichTextCellText(id, r, k, k == 1 ? c.Label : QStringLiteral("1 234 567"));
      if (c.Border > 0) {
        // Column 0 reaches every cell of the row: all four borders on each cell of the first row,
        // and a bottom border on each cell of the last.
        doc.SetRichTextCellAttribute(id, 1, 0, caAllBorders, c.Border);
        doc.SetRichTextCellAttribute(id, c.Rows, 0, caBottomBorder, c.Border);
      }
      if (c.Separate) {
        QTextTable* table = doc.Table(id);
        QTextTableFormat f = table->format();
        // Without collapsing, each cell draws its own borders; row 0 then gives every cell of
        // column 1 a bottom edge.
        f.setBorderCollapse(false);
        table->setFormat(f);
        doc.SetRichTextCellAttribute(id, 0, 1, caBottomBorder, c.Border);
      }
      ids.push_back(id);
    }
    // One flow, built on the body height, places all the tables of the document in turn.
    const TTableFlow flow(*doc.Main(), doc.Renderer().BodyHeight());
    std::vector<std::vector<TTableFlow::TRowPlace>> predicted;
    double y = 0;
    for (size_t t = 0; t < ids.size(); ++t) {
      // y starts at the top of the first page's body; with a break between tables, NextPage moves
      // it on to the next page's top before the table is placed.
      if (t > 0 && c.Break) y = flow.NextPage(y);
      predicted.push_back(flow.Place(*doc.Table(ids[t]), y));
    }
    doc.SetLockWindowUpdate(false);
    QTextDocument* d = doc.Main();
    // With a single page, the check would not reach the rows that are carried over a page break.
    ASSERT_GT(doc.CurrentPages(), 1) << c.Name;
    QAbstractTextDocumentLayout* layout = d->documentLayout();
    // A point of the flow on its page, the pages stacked without gaps.
    const double bodyHeight = doc.Renderer().BodyHeight();
    // LayoutToPage gives the page and the point on it; taking away the top margin leaves the
    // offset in the body. For example, page 2 at 10 pixels into the body gives bodyHeight + 10.
    const auto stacked = [&](double flowY) {
      int page = 1;
      const double inPage = doc.Renderer().LayoutToPage(QPointF(0, flowY), page).y() - TwipsToPixels(doc.PageMarginT());
      return (page - 1) * bodyHeight + inPage;
    };
    for (size_t t = 0; t < ids.size(); ++t) {
      QTextTable* table = doc.Table(ids[t]);
      for (int r = 0; r < table->rows(); ++r) {
        // The row spans from the first block of its highest cell to the last block of its lowest,
        // found by min and max over the columns.
        double top = 1e18, bottom = 0;
        for (int k = 0; k < table->columns(); ++k) {
          const QTextTableCell cell = table->cellAt(r, k);
          top = std::min(top, layout->blockBoundingRect(d->findBlock(cell.firstPosition())).top());
          bottom = std::max(bottom, layout->blockBoundingRect(d->findBlock(cell.lastPosition())).bottom());
        }
        const double shift = stacked(top) - top; // the same for the row's bottom, on the same page
        top += shift;
        bottom += shift;
        EXPECT_NEAR(predicted[t][size_t(r)].Top, top, 0.02) << c.Name << ": table " << t << " row " << r;
        EXPECT_NEAR(predicted[t][size_t(r)].Bottom, bottom, 0.02) << c.Name << ": table " << t << " row " << r;
      }
    }
  }
}
