// The page map over the continuous flow: rows whole on a page, page breaks, a unit taller than a
// page, the map worked out again after typing equal to one worked out from scratch, and the view's
// caret and clicks on a later page.
#include "TestApp.h"
#include "platform/richtext/PageMap.h"
#include "platform/richtext/PageRenderer.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace zelvane::richtext;

namespace {

const QString kLabel = QStringLiteral("Immobilisations corporelles en cours et avances versées");

// Paragraphs of several lines and bordered tables whose labels wrap, over several pages; a page
// break before the third table's paragraph. The ids of the tables.
std::vector<int> MixedText(TRichTextDocument& doc) {
  std::vector<int> ids;
  doc.SetLockWindowUpdate(true);
  for (int part = 0; part < 4; ++part) {
    doc.SetSelStart(TRichTextDocument::EndPosition);
    if (part == 2) doc.SetSelText(QStringLiteral("\f"));
    QString text = QStringLiteral("Chapitre %1 :").arg(part + 1);
    for (int w = 0; w < 40; ++w) text += QStringLiteral(" mot%1").arg(w);
    doc.SetSelText(text + QStringLiteral("\r\n"));
    const int id = doc.RichTextInsertTable(24, 3, -1);
    doc.SetRichTextCellAttribute(id, 1, 1, caWidth, 1800);
    doc.SetRichTextCellAttribute(id, 0, 0, caAllBorders, 20);
    for (int r = 1; r <= 24; ++r)
      for (int c = 1; c <= 3; ++c) doc.SetRichTextCellText(id, r, c, c == 1 ? kLabel : QStringLiteral("%1 234").arg(r));
    ids.push_back(id);
  }
  doc.SetLockWindowUpdate(false);
  return ids;
}

// Two maps alike, up to the rounding of a shift.
void ExpectSameMap(const std::vector<TPageSlice>& a, const std::vector<TPageSlice>& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_NEAR(a[k].Top, b[k].Top, 1e-6) << what << ", page " << k + 1;
    EXPECT_NEAR(a[k].Lead, b[k].Lead, 1e-6) << what << ", page " << k + 1;
    EXPECT_NEAR(a[k].Tail, b[k].Tail, 1e-6) << what << ", page " << k + 1;
    EXPECT_EQ(a[k].Position, b[k].Position) << what << ", page " << k + 1;
    EXPECT_EQ(a[k].Cut, b[k].Cut) << what << ", page " << k + 1;
  }
}

// The first and last text lines of a table row, in the flow.
std::pair<double, double> RowText(const QTextDocument& d, QTextTable& t, int r) {
  double top = 1e18, bottom = 0;
  for (int c = 0; c < t.columns(); ++c) {
    const QTextTableCell cell = t.cellAt(r, c);
    top = std::min(top, d.documentLayout()->blockBoundingRect(d.findBlock(cell.firstPosition())).top());
    bottom = std::max(bottom, d.documentLayout()->blockBoundingRect(d.findBlock(cell.lastPosition())).bottom());
  }
  return {top, bottom};
}

// An editor showing the mixed text.
class PageMapView : public ::testing::Test {
protected:
  void SetUp() override {
    test::EnsureApp();
    Editor = std::make_unique<TRichTextEditor>();
    Editor->resize(900, 700);
    Editor->show();
    Ids = MixedText(Editor->Document());
    Editor->setFocus();
  }
  std::unique_ptr<TRichTextEditor> Editor;
  std::vector<int> Ids;
};

} // namespace

TEST(PageMap, ARowThatDoesNotFitGoesWholeToTheNextPage) {
  test::EnsureApp();
  TRichTextDocument doc;
  const std::vector<int> ids = MixedText(doc);
  const TPageRenderer& pages = doc.Renderer();
  const QTextDocument& d = *doc.Main();
  const double bodyBottom = TwipsToPixels(doc.PageMarginT()) + pages.BodyHeight();
  int startsInTable = 0;
  for (int id : ids) {
    QTextTable& t = *doc.Table(id);
    for (int r = 0; r < t.rows(); ++r) {
      const auto [top, bottom] = RowText(d, t, r);
      int first = 0, last = 0;
      pages.LayoutToPage(QPointF(0, top), first);
      const QPointF end = pages.LayoutToPage(QPointF(0, bottom - 0.5), last);
      EXPECT_EQ(first, last) << "table " << id << " row " << r;
      EXPECT_LE(end.y(), bodyBottom) << "table " << id << " row " << r;
      // A page starting in the table starts with this row, its top border drawn above it.
      if (r > 0 && first > 1 && pages.Pages()[size_t(first - 1)].Position == t.cellAt(r, 0).firstPosition()) {
        ++startsInTable;
        EXPECT_GT(pages.Pages()[size_t(first - 1)].Lead, 0);
        EXPECT_GT(pages.Pages()[size_t(first - 2)].Tail, 0);
      }
    }
  }
  EXPECT_GT(startsInTable, 0);
  // Every page starts at a row or a line: nothing is drawn twice or left out.
  for (const TPageSlice& p : pages.Pages()) {
    const QTextBlock b = d.findBlock(p.Position);
    if (QTextTable* t = QTextCursor(b).currentTable())
      EXPECT_EQ(t->cellAt(t->cellAt(p.Position).row(), 0).firstPosition(), p.Position);
    else
      EXPECT_TRUE(p.Position == 0 || b.layout()->lineForTextPosition(p.Position - b.position()).textStart() == p.Position - b.position());
  }
}

TEST(PageMap, PageBreaksStartPagesAndNeverLeaveOneBlank) {
  test::EnsureApp();
  const struct {
    const char* Name;
    bool TableBreaks;  // the table breaks the page itself
    bool Paragraph;    // a "\f" before the table
    int Pages;
  } cases[] = {
      {"table breaking the page", true, false, 2},
      {"break before an empty paragraph next to the table", false, true, 2},
      {"both", true, true, 2},
      {"none", false, false, 1},
  };
  for (const auto& c : cases) {
    TRichTextDocument doc;
    doc.SetSelText(QStringLiteral("Avant le tableau"));
    if (c.Paragraph) doc.SetSelText(QStringLiteral("\f"));
    else doc.SetSelText(QStringLiteral("\r\n"));
    const int id = doc.RichTextInsertTable(2, 2, -1);
    doc.SetRichTextCellText(id, 1, 1, QStringLiteral("Cellule"));
    if (c.TableBreaks) {
      QTextTableFormat f = doc.Table(id)->format();
      f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      doc.Table(id)->setFormat(f);
    }
    EXPECT_EQ(doc.CurrentPages(), c.Pages) << c.Name;
    EXPECT_EQ(doc.PageOfPosition(doc.RichTextCellStart(id, 1, 1)), c.Pages) << c.Name;
    EXPECT_EQ(doc.PageOfPosition(0), 1) << c.Name;
  }
}

TEST(PageMap, AUnitTallerThanAPageIsCutAtTheBodyHeight) {
  test::EnsureApp();
  TRichTextDocument doc;
  const double body = doc.Renderer().BodyHeight();
  QImage tall(200, 2000, QImage::Format_RGB32);
  tall.fill(Qt::darkBlue);
  doc.SetSelText(QStringLiteral("Avant\r\n"));
  doc.InsertImage(tall, -1, 100, 100);
  doc.SetSelText(QStringLiteral("\r\nAprès"));
  const std::vector<TPageSlice>& pages = doc.Renderer().Pages();
  // The line of the picture starts page 2 (it does not fit under "Avant"), and goes on over two
  // more pages cut at the body height; "Après" follows on the last one.
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_FALSE(pages[1].Cut);
  EXPECT_TRUE(pages[2].Cut);
  EXPECT_TRUE(pages[3].Cut);
  EXPECT_NEAR(pages[2].Top, pages[1].Top + body, 1e-9);
  EXPECT_NEAR(pages[3].Top, pages[1].Top + 2 * body, 1e-9);
  EXPECT_EQ(doc.PageOfPosition(doc.Text().indexOf(QStringLiteral("Après"))), 4);
  // The painted pages: the picture's blue on the cut pages, down to the body's bottom.
  const QSizeF size = doc.Renderer().PageSize();
  QImage page(size.toSize(), QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  doc.Renderer().PaintPage(painter, 3);
  painter.end();
  const int x = qRound(TwipsToPixels(doc.PageMarginL())) + 20;
  EXPECT_EQ(page.pixelColor(x, qRound(TwipsToPixels(doc.PageMarginT())) + 2), QColor(Qt::darkBlue));
  EXPECT_EQ(page.pixelColor(x, qRound(TwipsToPixels(doc.PageMarginT()) + body) - 2), QColor(Qt::darkBlue));
}

TEST_F(PageMapView, TypingReworksTheMapAsFromScratch) {
  TRichTextEditor& editor = *Editor;
  TRichTextDocument& doc = editor.Document();
  const auto scratch = [&] { return TPageMap::Paginate(*doc.Main(), doc.Renderer().BodyHeight()); };
  ExpectSameMap(doc.Renderer().Pages(), scratch(), "as written");
  ASSERT_GE(doc.Renderer().Pages().size(), 4u);

  // Keys at the end of the first paragraph until it takes one more line: every later page moves
  // to the unit the layout now puts there.
  const QTextBlock first = doc.Main()->begin();
  const int lines = first.layout()->lineCount();
  doc.SetSelStart(doc.ToOutside(*doc.Main(), first.position() + first.length() - 1));
  for (int i = 0; i < 80 && doc.Main()->begin().layout()->lineCount() == lines; ++i) QTest::keyClick(&editor, Qt::Key_X);
  ASSERT_EQ(doc.Main()->begin().layout()->lineCount(), lines + 1);
  ExpectSameMap(doc.Renderer().Pages(), scratch(), "a line more on page 1");

  const struct {
    const char* Name;
    std::function<int()> Where; // inside position of the caret
    std::function<void()> Keys;
  } edits[] = {
      {"a new paragraph on page 1", [&] { return 40; }, [&] { QTest::keyClick(&editor, Qt::Key_Return); }},
      {"the paragraph taken back", [&] { return 41; }, [&] { QTest::keyClick(&editor, Qt::Key_Backspace); }},
      {"a row made taller on page 2",
       [&] {
         const int at = doc.Renderer().Pages()[1].Position;
         QTextTable* t = QTextCursor(doc.Main()->findBlock(at)).currentTable();
         return t ? t->cellAt(t->cellAt(at).row() + 2, 0).lastPosition() : at;
       },
       [&] { QTest::keyClicks(&editor, QStringLiteral(" et encore des mots")); }},
      {"a key at the top of page 2", [&] { return doc.Renderer().Pages()[1].Position; }, [&] { QTest::keyClick(&editor, Qt::Key_Y); }},
      {"a page break on page 1", [&] { return 20; }, [&] { QTest::keyClick(&editor, Qt::Key_Return, Qt::ControlModifier); }},
      {"a selection over two pages cut",
       [&] { return doc.Renderer().Pages()[1].Position - 30; },
       [&] {
         for (int i = 0; i < 60; ++i) QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClick(&editor, Qt::Key_Delete);
       }},
  };
  for (const auto& e : edits) {
    doc.SetSelStart(doc.ToOutside(*doc.Main(), e.Where()));
    e.Keys();
    ExpectSameMap(doc.Renderer().Pages(), scratch(), e.Name);
  }
}

TEST_F(PageMapView, CaretAndClicksOnALaterPage) {
  TRichTextEditor& editor = *Editor;
  TRichTextDocument& doc = editor.Document();
  const std::vector<int>& ids = Ids;
  const std::vector<TPageSlice>& pages = doc.Renderer().Pages();
  ASSERT_GE(pages.size(), 3u);
  // A row of a table on page 2 below its first unit: the page's top in the view, its body's top
  // and the row's text in the page.
  const QTextDocument& d = *doc.Main();
  QTextTable* table = nullptr;
  int row = -1;
  for (int id : ids) {
    QTextTable* t = doc.Table(id);
    for (int r = 0; r < t->rows() && !table; ++r)
      if (doc.PageOfPosition(doc.ToOutside(d, t->cellAt(r, 0).firstPosition())) == 2 &&
          t->cellAt(r, 0).firstPosition() > pages[1].Position + 200) {
        table = t;
        row = r;
      }
    if (table) break;
  }
  ASSERT_TRUE(table);
  const QTextBlock label = d.findBlock(table->cellAt(row, 0).firstPosition());
  const double lineTop = d.documentLayout()->blockBoundingRect(label).top();
  const double gap = TwipsToPixels(567);
  const double pageTop = gap + (doc.Renderer().PageSize().height() + gap); // of page 2, in the view's content
  editor.verticalScrollBar()->setValue(qRound(pageTop) - 20);
  const double viewTop = pageTop - editor.verticalScrollBar()->value();
  const double y = viewTop + TwipsToPixels(doc.PageMarginT()) + lineTop - pages[1].Origin() + 5;
  const double x = editor.PageLeft() + TwipsToPixels(doc.PageMarginL()) + d.documentLayout()->blockBoundingRect(label).left() + 1;
  QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(qRound(x), qRound(y)));
  EXPECT_EQ(doc.SelStart(), doc.ToOutside(d, label.position()));
  EXPECT_EQ(doc.PageOfPosition(doc.SelStart()), 2);
  // The caret is drawn where the click was.
  const QRectF caret = editor.CaretRect();
  EXPECT_NEAR(caret.left(), x, 2);
  EXPECT_LE(caret.top(), y);
  EXPECT_GE(caret.bottom(), y);
  // A click under the page's last row stays on page 2.
  const double bottom = viewTop + doc.Renderer().PageSize().height() - 5;
  QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(qRound(x), qRound(bottom)));
  EXPECT_EQ(doc.PageOfPosition(doc.SelStart()), 2);
}

TEST(PageMap, AViewDrawsWhatItShowsOfAPage) {
  test::EnsureApp();
  TRichTextDocument doc;
  doc.SetSelText(QStringLiteral("Encadré\r\n"));
  doc.SetSelStart(0);
  doc.SetFrameStyle(fsLeft | fsRight | fsTop | fsBottom);
  MixedText(doc);
  const QSize size = doc.Renderer().PageSize().toSize();
  const auto paint = [&](int page, const QRectF& visible) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TPaintOptions options;
    options.Visible = visible;
    doc.Renderer().PaintPage(painter, page, options);
    return image;
  };
  // The framed paragraph's box on page 1: its bottom line across the body.
  const QImage first = paint(1, QRectF());
  const QRectF box = doc.Main()->documentLayout()->blockBoundingRect(doc.Main()->begin());
  const int bottom = qRound(TwipsToPixels(doc.PageMarginT()) + box.bottom());
  int longest = 0;
  for (int y = bottom - 2; y <= bottom + 2; ++y) {
    int dark = 0;
    for (int x = 0; x < first.width(); ++x) dark += qGray(first.pixel(x, y)) < 160;
    longest = std::max(longest, dark);
  }
  EXPECT_GT(longest, 0.8 * TwipsToPixels(doc.Page().BodyWidth()));
  // Page 2 shown from the middle of its height down: the same drawing there, nothing above.
  const QImage whole = paint(2, QRectF());
  const double half = size.height() / 2.0;
  const QImage lower = paint(2, QRectF(0, half, size.width(), half));
  int inkedAbove = 0, differentBelow = 0, drawnAbove = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      if (y > half + 2) differentBelow += lower.pixel(x, y) != whole.pixel(x, y);
      if (y < half - 2) {
        inkedAbove += qGray(whole.pixel(x, y)) < 128;
        drawnAbove += lower.pixel(x, y) != QColor(Qt::white).rgb();
      }
    }
  EXPECT_GT(inkedAbove, 1000);
  EXPECT_EQ(drawnAbove, 0);
  EXPECT_EQ(differentBelow, 0);
}
