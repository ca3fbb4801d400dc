// The report written from a small history sheet: tables by layout code, separators, page breaks,
// the 49-row cut, comment boxes and Escape; the part choices.
#include "ReportTestSupport.h"

#include "main/dossier/ZelvaneCommentaires.h"
#include "main/output/reports/ReportWriter.h"
#include "platform/richtext/PageRenderer.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextTable>
#include <set>
#include <gtest/gtest.h>

namespace zelvane::reports {
namespace {

// A history sheet: labels in A, amounts in C..E, layout codes in F (the end range's column), row
// codes in G (the last used column).
struct TFixture {
  struct TRow {
    const char* Label;
    const char* Layout;
    const char* Code;
  };
  explicit TFixture(const std::vector<TRow>& rows) : Book(nullptr, QStringLiteral("histo.ztw")) {
    Book.SetSheetName(1, QStringLiteral("Historique"));
    int r = 0;
    for (const TRow& row : rows) {
      ++r;
      Book.SetText(1, r, 1, QString::fromUtf8(row.Label));
      Book.SetNumber(1, r, 3, 100.0 * r);
      Book.SetNumber(1, r, 4, 10.0 * r);
      Book.SetNumber(1, r, 5, r);
      Book.SetText(1, r, 6, QString::fromUtf8(row.Layout));
      Book.SetText(1, r, 7, QString::fromUtf8(row.Code));
    }
    Book.SetText(1, r + 1, 7, QStringLiteral("end"));
    Book.DefineName(QStringLiteral("HISTO_END"), QStringLiteral("Historique!$F$%1").arg(r + 1));
    Book.SetSheet(1);
  }
  sheet::TBook Book;
};

class ReportWriterTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { test::EnsureApp(); }
  richtext::TRichTextDocument Tx;
  dossier::TZelvaneCommentaires Comments;
  TReportWriter Writer{Tx, Comments};

  std::vector<int> DataTables() const {
    std::vector<int> tables;
    for (const TReportRow& r : Writer.Rows().List())
      if (r.Comment == 0 && (tables.empty() || tables.back() != r.Table)) tables.push_back(r.Table);
    return tables;
  }
};

TEST_F(ReportWriterTest, TablesFollowLayoutSeparatorsAndPageBreaks) {
  TFixture f({{"Titre", "1", "100"},
              {"Ventes", "4", "200"},
              {"Achats", "4", "300"},
              {"sep", "-1", "-"},
              {"Marge", "4", "400"},
              {"saut", "SautDePage", "-"},
              {"Résultat", "4", "500"}});
  Writer.AppendSheet(f.Book);
  // Five rows written: the separator and the page break are not.
  ASSERT_EQ(Writer.Rows().Count(), 5);
  const auto& rows = Writer.Rows().List();
  EXPECT_EQ(rows[0].RowCode, QStringLiteral("100"));
  EXPECT_EQ(rows[0].Book, QStringLiteral("histo.ztw"));
  EXPECT_EQ(rows[0].Sheet, QStringLiteral("Historique"));
  // Layout 1 has one column, layout 4 the columns 1, 3, 4, 5 up to the last one; the code change
  // starts a table.
  EXPECT_EQ(Tx.RichTextColumnCount(rows[0].Table), 1);
  EXPECT_EQ(Tx.RichTextColumnCount(rows[1].Table), 4);
  EXPECT_NE(rows[0].Table, rows[1].Table);
  EXPECT_EQ(rows[2].Table, rows[1].Table);
  EXPECT_EQ(rows[2].Row, 2);
  // Around the separator one line, drawn once: the bottom border of "Achats", which also stands
  // for the top border of "Marge" in the same table.
  ASSERT_EQ(rows[3].Table, rows[2].Table);
  EXPECT_EQ(Tx.RichTextCellAttribute(rows[2].Table, 2, 1, richtext::caBottomBorder), 1);
  EXPECT_EQ(Tx.RichTextCellAttribute(rows[3].Table, rows[3].Row, 1, richtext::caTopBorder), 0);
  // The row after the page break has a bottom border and lies on the next page.
  EXPECT_EQ(Tx.RichTextCellAttribute(rows[4].Table, rows[4].Row, 1, richtext::caBottomBorder), 1);
  EXPECT_EQ(Tx.CurrentPages(), 2);
  // The texts: displayed values, the label first; the last column has a right border.
  EXPECT_EQ(Tx.RichTextCellText(rows[1].Table, 1, 1), QStringLiteral("Ventes"));
  EXPECT_EQ(Tx.RichTextCellText(rows[1].Table, 1, 2), QStringLiteral("200"));
  EXPECT_EQ(Tx.RichTextCellText(rows[1].Table, 1, 3), QStringLiteral("20"));
  EXPECT_EQ(Tx.RichTextCellAttribute(rows[1].Table, 1, 4, richtext::caRightBorder), 1);
  EXPECT_EQ(Tx.RichTextCellAttribute(rows[1].Table, 1, 3, richtext::caRightBorder), 0);
  // Every written row has its place in the comment store.
  EXPECT_EQ(Comments.Count(), 5);
}

// Amounts written as text (totals) stand right like the amounts above them; labels stay left.
TEST_F(ReportWriterTest, TotalsWrittenAsTextKeepTheirColumnsAlignment) {
  TFixture f({{"Ventes", "4", "200"}, {"TOTAL", "4", "300"}});
  f.Book.SetText(1, 2, 3, QStringLiteral("1 016 000"));
  f.Book.SetText(1, 2, 4, QStringLiteral("+10,0%"));
  f.Book.SetText(1, 2, 5, QStringLiteral("n.s."));
  Writer.AppendSheet(f.Book);
  const int table = Writer.Rows().List()[1].Table;
  const struct {
    int Column, Alignment;
  } cases[] = {{1, richtext::alLeft}, {2, richtext::alRight}, {3, richtext::alRight}, {4, richtext::alLeft}};
  for (const auto& c : cases) {
    Tx.SetCursor(Tx.Table(table)->cellAt(1, c.Column - 1).firstCursorPosition());
    EXPECT_EQ(Tx.Alignment(), c.Alignment) << c.Column;
  }
}

TEST_F(ReportWriterTest, TablesHoldAtMost49RowsAndHiddenThingsAreLeftOut) {
  std::vector<TFixture::TRow> rows;
  std::vector<std::string> codes;
  for (int i = 0; i < 120; ++i) codes.push_back(std::to_string(1000 + i));
  for (int i = 0; i < 120; ++i) rows.push_back({"ligne", "4", codes[i].c_str()});
  TFixture f(rows);
  f.Book.SetRowHidden(10, 10, true);
  f.Book.SetColHidden(3, 3, true); // the first column of a table column: the texts shift left
  Writer.AppendSheet(f.Book);
  EXPECT_EQ(Writer.Rows().Count(), 119);
  const std::vector<int> tables = DataTables();
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(Tx.RichTextRowCount(tables[0]), 49);
  EXPECT_EQ(Tx.RichTextRowCount(tables[1]), 49);
  EXPECT_EQ(Tx.RichTextRowCount(tables[2]), 21);
  EXPECT_EQ(Tx.RichTextCellText(tables[0], 1, 2), QStringLiteral("10"));

  // Every column hidden: nothing is written, and nothing divides by zero.
  richtext::TRichTextDocument other;
  TReportWriter writer(other, Comments);
  f.Book.SetColHidden(1, 6, true);
  writer.AppendSheet(f.Book);
  EXPECT_EQ(writer.Rows().Count(), 0);
}

// The first frozen row holding values is the heading: copied at the top of every page the sheet
// continues on, its empty value cells headed.
TEST_F(ReportWriterTest, HeadingRepeatsOnEveryPage) {
  std::vector<TFixture::TRow> rows(150, {"ligne", "4", "1"});
  rows[0] = {"Exercice", "4", "0"};
  TFixture f(rows);
  f.Book.SetFixedRows(2);
  f.Book.SetText(1, 1, 5, QString());
  f.Book.SetText(1, 2, 5, QStringLiteral("10,0%"));
  f.Book.SetSheetName(1, QStringLiteral("Composantes")); // a forecast sheet: shares of the turnover
  f.Book.DefineName(QStringLiteral("COMPOS_END"), QStringLiteral("Composantes!$F$151"));
  TReportChoices choices;
  TReportModules modules;
  modules.Forecast = true;
  choices.Arrange(modules);
  choices.Radio(TReportRadio::Annuels);
  TReportSources sources;
  sources.Forecast = &f.Book;
  ASSERT_TRUE(Writer.GenerateAll(sources, choices, richtext::TMiseEnPage()));
  const int pages = Tx.CurrentPages();
  ASSERT_GE(pages, 3);
  int headings = 0;
  std::set<int> pagesWithHeading;
  for (int id = 1; Tx.Table(id) || id < 400; ++id)
    if (Tx.Table(id) && Tx.RichTextCellText(id, 1, 1) == QStringLiteral("Exercice")) {
      ++headings;
      const QTextBlock block = Tx.Main()->findBlock(Tx.Table(id)->firstPosition());
      pagesWithHeading.insert(Tx.Renderer().PageAt(Tx.Main()->documentLayout()->blockBoundingRect(block).top()));
      EXPECT_EQ(Tx.RichTextCellText(id, 1, 4), QStringLiteral("% CA")); // an empty value cell headed
    }
  EXPECT_EQ(headings, pages);
  EXPECT_EQ(int(pagesWithHeading.size()), pages);
  EXPECT_EQ(Writer.Rows().Count(), 150); // the copies are no report rows
}

TEST_F(ReportWriterTest, CommentBoxesFollowTheirRowsAndCanBeAddedAndFilled) {
  TFixture f({{"Titre", "1", "100"}, {"Ventes", "4", "200"}, {"Achats", "4", "300"}, {"Marge", "4", "400"}});
  Comments.SetCommentaire(QStringLiteral("200"), QStringLiteral("Hausse des ventes"), QStringLiteral("Historique"), QStringLiteral("histo.ztw"));
  Writer.AppendSheet(f.Book);
  const TReportRow* box = Writer.Rows().FindRow(QStringLiteral("200"), QStringLiteral("Historique"), QStringLiteral("histo.ztw"), 1);
  ASSERT_TRUE(box);
  EXPECT_EQ(Tx.RichTextCellText(box->Table, 1, 1).trimmed(), QStringLiteral("Hausse des ventes"));
  EXPECT_EQ(Tx.RichTextCellAttribute(box->Table, 1, 1, richtext::caAllBorders), 60);
  // The box ends the table: "Achats" opens a new one.
  const TReportRow* achats = Writer.Rows().FindRow(QStringLiteral("300"), QStringLiteral("Historique"), QStringLiteral("histo.ztw"), 0);
  ASSERT_TRUE(achats);
  EXPECT_EQ(achats->Row, 1);
  EXPECT_GT(Tx.Table(achats->Table)->firstPosition(), Tx.Table(box->Table)->lastPosition());

  // A box added under "Achats" splits its table; "Marge" moves to the new table as its row 1.
  const TReportRow marge = *Writer.Rows().FindRow(QStringLiteral("400"), QStringLiteral("Historique"), QStringLiteral("histo.ztw"), 0);
  Tx.SetCursor(Tx.Table(achats->Table)->cellAt(0, 2).firstCursorPosition());
  const int achatsTable = achats->Table;
  ASSERT_TRUE(Writer.InsertCommentBox());
  const TReportRow* moved = Writer.Rows().FindRow(QStringLiteral("400"), QStringLiteral("Historique"), QStringLiteral("histo.ztw"), 0);
  EXPECT_NE(moved->Table, marge.Table);
  EXPECT_EQ(moved->Row, 1);
  EXPECT_EQ(Tx.RichTextRowCount(achatsTable), 1);
  EXPECT_EQ(Tx.RichTextCellText(moved->Table, 1, 1), QStringLiteral("Marge"));
  const TReportRow* added = Writer.Rows().FindRow(QStringLiteral("300"), QStringLiteral("Historique"), QStringLiteral("histo.ztw"), 1);
  ASSERT_TRUE(added);
  EXPECT_GT(Tx.Table(added->Table)->firstPosition(), Tx.Table(achatsTable)->lastPosition());
  EXPECT_LT(Tx.Table(added->Table)->lastPosition(), Tx.Table(moved->Table)->firstPosition());
  // The caret is in the box: no second box there, it is highlighted, what is typed is stored.
  EXPECT_FALSE(Writer.InsertCommentBox());
  Writer.Highlight();
  EXPECT_EQ(Writer.Highlighted(), added->Table);
  EXPECT_EQ(Tx.RichTextCellAttribute(added->Table, 1, 1, richtext::caBackColor), TReportWriter::kHighlight);
  Tx.SetSelText(QStringLiteral("Achats maîtrisés"));
  ASSERT_TRUE(Writer.StoreCommentAtCaret());
  EXPECT_TRUE(Comments.GetCommentaire(QStringLiteral("300"), QStringLiteral("Historique"), QStringLiteral("histo.ztw")).startsWith(QStringLiteral("{\\rtf")));
  // Leaving the box gives it white back.
  Tx.SetSelStart(0);
  Writer.Highlight();
  EXPECT_EQ(Writer.Highlighted(), -1);
  EXPECT_EQ(Tx.RichTextCellAttribute(added->Table, 1, 1, richtext::caBackColor), TReportWriter::kWhite);

  // The comments window: an existing box gets the text, a row without one gets a box.
  EXPECT_TRUE(Writer.UpdateComment(QStringLiteral("200"), QStringLiteral("Historique"), QStringLiteral("histo.ztw"), QStringLiteral("Nouveau texte")));
  EXPECT_EQ(Tx.RichTextCellText(box->Table, 1, 1).trimmed(), QStringLiteral("Nouveau texte"));
  EXPECT_TRUE(Writer.UpdateComment(QStringLiteral("100"), QStringLiteral("Historique"), QStringLiteral("histo.ztw"), QStringLiteral("Le titre")));
  const TReportRow* titleBox = Writer.Rows().FindRow(QStringLiteral("100"), QStringLiteral("Historique"), QStringLiteral("histo.ztw"), 1);
  ASSERT_TRUE(titleBox);
  EXPECT_EQ(Tx.RichTextCellText(titleBox->Table, 1, 1).trimmed(), QStringLiteral("Le titre"));
  EXPECT_FALSE(Writer.UpdateComment(QStringLiteral("999"), QStringLiteral("Historique"), QStringLiteral("histo.ztw"), QStringLiteral("x")));
}

TEST_F(ReportWriterTest, EscapeKeepsWhatWasWrittenAndChoicesDecideTheParts) {
  std::vector<TFixture::TRow> rows(30, {"ligne", "4", "1"});
  TFixture f(rows);
  int polled = 0;
  Writer.EscapePressed = [&] { return ++polled > 10; };
  TReportChoices choices;
  TReportModules modules;
  modules.History = true;
  choices.Arrange(modules);
  TReportSources sources;
  sources.History = &f.Book;
  sources.Dossier = QStringLiteral("Maison Test");
  richtext::TMiseEnPage page;
  page.EnteteGauche = QStringLiteral("{dossier}");
  EXPECT_FALSE(Writer.GenerateAll(sources, choices, page));
  EXPECT_EQ(Writer.Rows().Count(), 10);
  EXPECT_TRUE(Tx.Header()->toPlainText().startsWith(QStringLiteral("Maison Test")));

  // Nothing chosen: an empty document with its header.
  Writer.EscapePressed = nullptr;
  choices.CheckAll(false);
  EXPECT_TRUE(Writer.GenerateAll(sources, choices, page));
  EXPECT_EQ(Writer.Rows().Count(), 0);
  EXPECT_EQ(Tx.Table(1), nullptr);
  EXPECT_TRUE(Tx.Header()->toPlainText().startsWith(QStringLiteral("Maison Test")));
}

TEST(ReportChoices, RadiosGroupsAndTags) {
  TReportChoices c;
  TReportModules m;
  m.History = m.Forecast = m.Valuation = true;
  m.ForecastMasked = true; // the forecast boxes do not exist
  c.Arrange(m);
  EXPECT_EQ(c.WhatIsThisTag(rtHistory), 1);
  EXPECT_EQ(c.WhatIsThisTag(rtComponents), 0);
  EXPECT_EQ(c.WhatIsThisTag(3), 0);
  const struct {
    TReportRadio Radio;
    bool H, C, F, V;
  } radios[] = {{TReportRadio::Historique, true, false, false, false},
                {TReportRadio::Annuels, false, true, true, false},
                {TReportRadio::Evaluation, false, false, false, true},
                {TReportRadio::Tout, true, true, true, true}};
  for (const auto& r : radios) {
    c.Radio(r.Radio);
    EXPECT_EQ(c.Checked(rtHistory), r.H);
    EXPECT_EQ(c.Checked(rtComponents), r.C);
    EXPECT_EQ(c.Checked(rtGeneralFactors), r.F);
    EXPECT_EQ(c.Checked(rtValuation), r.V);
  }
  // The group button: first click unchecks, the next checks.
  c.ToggleGroup(0);
  EXPECT_EQ(c.WhatIsThisTag(rtHistory), 2);
  EXPECT_TRUE(c.AnyUnchecked());
  c.ToggleGroup(0);
  EXPECT_EQ(c.WhatIsThisTag(rtHistory), 1);
  c.CheckAll(false);
  EXPECT_FALSE(c.AnyChecked());
  c.SelectAll();
  EXPECT_FALSE(c.AnyUnchecked());
}

} // namespace
} // namespace zelvane::reports
