// The note's tables: lines that fail, headings, the attributes of cells, number masks and where
// the pages cut them.
#include "NoteGeneratorFixture.h"

#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/note/NoteGenerator.h"
#include "expert/note/NoteSaver.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace zelvane::expert::testing {
namespace {

TEST_F(NoteTest, TablesDisappearWhenEveryLineFails) {
  const QByteArray heading = "<Ligne><Cellule><Francais>Tête</Francais></Cellule><Cellule><Francais>Valeur</Francais></Cellule></Ligne>";
  const QByteArray failing = "<Ligne><condition Expression=\"Sup(NbrPeriodes,99)\"/><Cellule><Francais>x</Francais></Cellule></Ligne>";
  Generate("<concept><Tableau Colonnes=\"2\">" + heading + failing + "</Tableau></concept>");
  EXPECT_EQ(FTx.RichTextRowCount(0), 0);
  EXPECT_FALSE(FTx.Text().contains(QStringLiteral("Tête")));
  Generate("<concept><Tableau Colonnes=\"2\" Size=\"-1\">" + heading + failing + "</Tableau></concept>");
  EXPECT_TRUE(FTx.Text().contains(QStringLiteral("Tête")));
  // "Referentiel" cells: the share of the table's reference; "NS" without a usable reference.
  struct {
    const char* referentiel;
    const char* expected;
  } refs[] = {{"Chiffre d'affaires HT", "100,0%"}, {"inconnu", "NS"}};
  for (const auto& r : refs) {
    Generate(QByteArray("<concept><Tableau Colonnes=\"2\" Referentiel=\"") + r.referentiel + "\">" + heading +
             "<Ligne><Cellule><Francais>CA</Francais></Cellule><Cellule Variable=\"Chiffre d'affaires HT\" "
             "Type=\"Referentiel\" Periode=\"N\"/></Ligne></Tableau></concept>");
    EXPECT_TRUE(FTx.Text().contains(QString::fromUtf8(r.expected).replace(' ', QChar(0xA0)))) << r.referentiel << FTx.Text().toStdString();
  }
}

// A table goes on from the text above it and the page's end cuts it between two rows, wherever
// that falls, also after its heading row: read back from the PDF page by page.
TEST_F(NoteTest, ATableGoesOnWhereTheTextEndsAndThePageCutsItBetweenRows) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  const auto lignes = [](int n) {
    QByteArray a;
    for (int i = 0; i < n; ++i) a += "<Analyse><Francais>Ligne " + QByteArray::number(i) + ".</Francais></Analyse>";
    return a;
  };
  QByteArray tableau = "<Tableau Colonnes=\"2\"><Ligne><Cellule><Francais>Tête</Francais></Cellule><Cellule><Francais>Valeur</Francais></Cellule></Ligne>";
  for (int r = 1; r <= 3; ++r)
    tableau += "<Ligne><Cellule><Francais>Rang " + QByteArray::number(r) + "</Francais></Cellule><Cellule><Francais>" + QByteArray::number(r) +
               "</Francais></Cellule></Ligne>";
  tableau += "</Tableau>";
  const auto pageDe = [this](const QString& text) { return FTx.PageOfPosition(int(FTx.Text().indexOf(text))); };
  const auto cellule = [](int r) { return r == 1 ? QStringLiteral("Tête") : QStringLiteral("Rang %1").arg(r - 1); };
  // The lines the first page holds, whatever the fonts.
  Generate("<concept>" + lignes(120) + "</concept>");
  int premiere = 0;
  while (pageDe(QStringLiteral("Ligne %1.").arg(premiere + 1)) == 1) ++premiere;
  ASSERT_GT(premiere, 10);
  ASSERT_LT(premiere, 100);
  // From a table begun well up the page to one whose heading row takes the page's last room.
  int coupes = 0, apresTete = 0;
  for (int n = premiere - 8; n <= premiere; ++n) {
    Generate("<concept>" + lignes(n) + tableau + "</concept>");
    const QTextTable* table = FTx.Main()->find(QStringLiteral("Tête")).currentTable();
    ASSERT_TRUE(table && table->rows() == 4) << n << " lines";
    const auto page = [&](int r) { return pageDe(cellule(r)); };
    const int derniere = pageDe(QStringLiteral("Ligne %1.").arg(n - 1));
    if (page(1) == page(4)) continue;
    ++coupes;
    // Cut: no page break before the table, which begins under the text where the heading row fits.
    EXPECT_EQ(page(1), derniere) << n << " lines";
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("note.pdf"));
    TNoteSaver saver;
    ASSERT_TRUE(saver.Save(FTx, file)) << saver.Error().toStdString();
    const auto pdf = [&file](int p) {
      return Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"), QString::number(p), file, QStringLiteral("-")});
    };
    for (int r = 1; r <= 4; ++r) {
      const QString cell = cellule(r);
      EXPECT_TRUE(pdf(page(r)).contains(cell)) << n << " lines: " << cell.toStdString() << " on page " << page(r);
      EXPECT_FALSE(pdf(page(r) == 1 ? 2 : 1).contains(cell)) << n << " lines: " << cell.toStdString();
    }
    EXPECT_TRUE(pdf(page(1)).contains(QStringLiteral("Ligne %1.").arg(n - 1))) << n << " lines";
    if (page(2) != page(1)) ++apresTete;
  }
  EXPECT_GT(coupes, 0);
  EXPECT_GT(apresTete, 0) << "a heading row at a page's foot stays there";
}

// A share of the balance sheet is its own figure rounded, as the dossier prints it: rows that a
// running sum would round differently (three times 6 000 of 712 089: 0,84 % each, which a sum
// rounded as it goes prints 0,8 then 0,9 then 0,8) each read 0,8%.
TEST_F(NoteTest, EachShareOfATableIsItsOwnFigureRounded) {
  QByteArray rows;
  for (int i = 0; i < 3; ++i)
    rows += "<Ligne><Cellule><Francais>Concours</Francais></Cellule><Cellule Variable=\"Concours bancaires courants\" "
            "Type=\"Referentiel\" Periode=\"N\"/></Ligne>";
  rows += "<Ligne><Cellule><Francais>Provisions</Francais></Cellule><Cellule Variable=\"Provisions pour risques et charges\" "
          "Type=\"Referentiel\" Periode=\"N\"/></Ligne>";
  const QString text = Generate("<concept><Tableau Colonnes=\"2\" Referentiel=\"Total du bilan\">"
                                "<Ligne><Cellule><Francais>Poste</Francais></Cellule><Cellule><Francais>Part</Francais></Cellule></Ligne>" +
                                rows + "</Tableau></concept>");
  const struct {
    double amount;
    int count;
  } expected[] = {{6000, 3}, {9000, 1}};
  for (const auto& e : expected) {
    const QString share = QString::number(e.amount / 712089 * 100, 'f', 1).replace(u'.', u',') + u'%';
    EXPECT_EQ(text.count(share), e.count) << share.toStdString() << " in " << text.toStdString();
  }
  EXPECT_FALSE(text.contains(QStringLiteral("0,9%"))) << text.toStdString();
}

// A heading row in bold on the shaded cells, as the balance sheet table has it: every letter of
// each heading bold (the first one too), no text background over the cell's shade, and the data
// row below neither bold nor shaded.
TEST_F(NoteTest, ATableHeadingIsBoldFromItsFirstLetterOnTheCellsShade) {
  Generate("<concept><Tableau Colonnes=\"2\" Size=\"-1\"><Ligne>"
           "<Cellule Style=\"Gras\" Fonds=\"1\" Width=\"50\"><Francais>Poste</Francais></Cellule>"
           "<Cellule Style=\"Gras\" Fonds=\"1\" Align=\"Right\" Width=\"25\"><Francais>Montant</Francais></Cellule></Ligne>"
           "<Ligne><Cellule><Francais>Actif circulant</Francais></Cellule><Cellule Align=\"Right\"><Francais>522</Francais></Cellule></Ligne>"
           "<Ligne><Cellule><Analyse><Francais>Para un</Francais></Analyse></Cellule><Cellule><Francais>1</Francais></Cellule></Ligne>"
           "</Tableau></concept>");
  QTextTable* table = nullptr;
  for (int id = 1; id < 100 && !table; ++id) table = FTx.Table(id);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rows(), 3);
  // A cell of paragraphs from their first letter, without the blank the cell was opened with.
  const QTextTableCell paragraphes = table->cellAt(2, 0);
  EXPECT_TRUE(paragraphes.firstCursorPosition().block().text().startsWith(QStringLiteral("Para un")))
      << paragraphes.firstCursorPosition().block().text().toStdString();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      const QTextTableCell cellule = table->cellAt(r, c);
      QString lettres;
      for (auto it = cellule.begin(); !it.atEnd(); ++it)
        for (auto f = it.currentBlock().begin(); !f.atEnd(); ++f) {
          const QTextFragment m = f.fragment();
          lettres += m.text();
          EXPECT_EQ(m.charFormat().fontWeight() >= QFont::Bold, r == 0) << m.text().toStdString();
          EXPECT_FALSE(m.charFormat().hasProperty(QTextFormat::BackgroundBrush)) << m.text().toStdString();
        }
      EXPECT_EQ(lettres, QStringList({"Poste", "Montant", "Actif circulant", "522"}).at(2 * r + c));
    }
  EXPECT_EQ(table->cellAt(0, 0).format().background().color(), QColor(192, 192, 192));
  EXPECT_TRUE(table->cellAt(0, 1).firstCursorPosition().blockFormat().alignment() & Qt::AlignRight);
  EXPECT_FALSE(table->cellAt(0, 0).firstCursorPosition().blockFormat().alignment() & Qt::AlignRight);
}

// The attributes of a table's cells: the rule beside a cell, the shaded background and its size,
// a cell's own size and style, paragraphs written into a cell, "~" as a line break, the first
// column's width as what the others leave of the page, and the vertical alignment.
TEST_F(NoteTest, TableCellsTakeTheirAttributes) {
  const QByteArray fails = "<condition Expression=\"Sup(NbrPeriodes,99)\"/>";
  const QByteArray lignes =
      "<Ligne><Cellule Width=\"20\" Fonds=\"\"><Francais>Tete~suite</Francais></Cellule>"
      "<Cellule Width=\"30\" RightBorder=\"20\" Size=\"14\" Style=\"Gras\"><Francais>Milieu</Francais></Cellule>"
      "<Cellule Width=\"25\"><Analyse><Francais>Para un</Francais></Analyse><Analyse><Francais>Para deux</Francais></Analyse></Cellule></Ligne>"
      "<Ligne><Cellule><Francais>x</Francais></Cellule><Cellule><Analyse>" + fails + "<Francais>non</Francais></Analyse></Cellule>"
      "<Cellule><Francais>z</Francais></Cellule></Ligne>";
  for (const bool valign : {true, false}) {
    Generate("<concept><Tableau Colonnes=\"3\" Size=\"8\"" + QByteArray(valign ? " VAlign=\"\"" : "") + ">" + lignes + "</Tableau></concept>");
    int t = 0;
    for (int id = 1; id < 100 && !t; ++id)
      if (FTx.Table(id)) t = id;
    ASSERT_GT(t, 0);
    ASSERT_EQ(FTx.RichTextRowCount(t), 2);
    const QString tete = FTx.RichTextCellText(t, 1, 1);
    EXPECT_TRUE(tete.startsWith(QStringLiteral("Tete")) && tete.endsWith(QStringLiteral("suite")) && !tete.contains(QLatin1Char('~')))
        << tete.toStdString();
    EXPECT_EQ(FTx.RichTextCellAttribute(t, 1, 1, richtext::caBackColor), 12632256);
    EXPECT_EQ(FTx.RichTextCellAttribute(t, 1, 2, richtext::caBackColor), 16777215);
    // The rule on both sides of the middle cell.
    EXPECT_NEAR(FTx.RichTextCellAttribute(t, 1, 2, richtext::caRightBorder), 20, 15);
    EXPECT_NEAR(FTx.RichTextCellAttribute(t, 1, 2, richtext::caLeftBorder), 20, 15);
    // The first column takes the rest of the page.
    const int autres = FTx.RichTextCellAttribute(t, 1, 2, richtext::caWidth) + FTx.RichTextCellAttribute(t, 1, 3, richtext::caWidth);
    EXPECT_NEAR(FTx.RichTextCellAttribute(t, 1, 1, richtext::caWidth), FTx.PageWidth() - (autres + 2 * FTx.PageMarginL()), 30);
    EXPECT_EQ(FTx.RichTextCellAttribute(t, 1, 1, richtext::caVertAlign), valign ? 0 : 1);
    EXPECT_NEAR(FTx.RichTextCellAttribute(t, 2, 3, richtext::caTopGap), 100, 15);
    // Sizes: the shaded cell the table's, the middle cell its own, bold.
    FTx.SetSelStart(FTx.RichTextCellStart(t, 1, 1) + 1);
    EXPECT_EQ(FTx.FontSize(), 8);
    EXPECT_EQ(FTx.TextBkColor(), 16777215);
    FTx.SetSelStart(FTx.RichTextCellStart(t, 1, 2) + 1);
    EXPECT_EQ(FTx.FontSize(), 14);
    EXPECT_EQ(FTx.FontBold(), 1);
    // Paragraphs in the cell; a cell whose first paragraph fails stays empty, the next one is written.
    const QString paragraphes = FTx.RichTextCellText(t, 1, 3);
    EXPECT_TRUE(paragraphes.contains(QStringLiteral("Para un")) && paragraphes.contains(QStringLiteral("Para deux"))) << paragraphes.toStdString();
    EXPECT_TRUE(FTx.RichTextCellText(t, 2, 2).trimmed().isEmpty());
    EXPECT_EQ(FTx.RichTextCellText(t, 2, 3), QStringLiteral("z"));
    EXPECT_FALSE(FTx.Text().contains(QStringLiteral("non")));
  }
}

// Number masks of fields and cells: the display unit's decimals replace the mask's own (padded
// with "0" in cells, without trailing zeros in paragraphs), a field's value is scaled like the
// element's, a share of the reference takes its cell's mask.
TEST_F(NoteTest, NumberMasksFollowTheDisplayUnit) {
  const QByteArray heading = "<Ligne><Cellule><Francais>Tête</Francais></Cellule></Ligne>";
  auto field = [](const char* attributes) {
    return QByteArray("<concept><Analyse><Francais>[{1}]</Francais><chp id=\"1\" Periode=\"N\" ") + attributes + "/></Analyse></concept>";
  };
  auto cell = [&](const char* attributes) {
    return QByteArray("<concept><Tableau Colonnes=\"1\" Referentiel=\"Chiffre d'affaires HT\">") + heading +
           "<Ligne><Cellule Periode=\"N\" " + attributes + "/></Ligne></Tableau></concept>";
  };
  struct {
    QByteArray piece;
    int unite, decimales;
    const char* expected;
  } cases[] = {
      {field("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\" Mask=\"#,##0\""), 2, 2, "[1,34 M EUR]"},
      {field("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\" Mask=\"#,##0.0\""), 2, 3, "[1,342 M EUR]"},
      {field("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\" Mask=\"#,##0.0\""), 0, 0, "[1 342 000,0 EUR]"},
      {field("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\" Mask=\"#,##0\" NoDevise=\"\""), 1, 1, "[1 342]"},
      {field("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\""), 2, 2, "[1,34 M EUR]"},
      {field("Variable=\"Autonomie financière\" Type=\"Valeur\" Mask=\"0.00\""), 2, 2, "[39,12]"},
      {cell("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\""), 2, 3, "1,342 M EUR"},
      {cell("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\""), 1, 2, "1 342,00 K EUR"}, // the period's currency as it reads
      {cell("Variable=\"Chiffre d'affaires HT\" Type=\"Referentiel\" Mask=\"0.00\""), 0, 0, "100,00"},
      {cell("Variable=\"Chiffre d'affaires HT\" Type=\"Referentiel\" Mask=\"0\""), 2, 2, "100,00"},
      // A share without a mask: "#,##0.0" and "%", the display unit's decimals in place of the mask's.
      {cell("Variable=\"Chiffre d'affaires HT\" Type=\"Referentiel\""), 2, 2, "100,00%"},
      {cell("Variable=\"Chiffre d'affaires HT\" Type=\"Referentiel\""), 0, 0, "100,0%"},
      // A percentage factor's value as its own mask writes it; a ratio without a unit.
      {field("Variable=\"Autonomie financière\" Type=\"Valeur\""), 0, 0, "[39,1]"},
      {field("Variable=\"Autonomie financière\" Type=\"Valeur\" Mask=\"#,##0.0%\""), 0, 0, "[39,1%]"},
      {field("Variable=\"Endettement financier\" Type=\"Valeur\""), 0, 0, "[0,96]"},
  };
  for (const auto& c : cases) {
    FBuilder->AppliqueUnite(c.unite, c.decimales);
    // Digits and the unit are held together by no-break spaces.
    const QString text = Generate(c.piece).replace(QChar(0xA0), QLatin1Char('_'));
    const QString expected = QString::fromUtf8(c.expected).replace(QLatin1Char(' '), QLatin1Char('_')).replace(QStringLiteral("M_EUR"), QStringLiteral("M EUR")).replace(QStringLiteral("K_EUR"), QStringLiteral("K EUR"));
    EXPECT_TRUE(text.contains(expected)) << c.piece.toStdString() << " -> " << text.toStdString();
  }
  FBuilder->AppliqueUnite(0, 0);
}

} // namespace
} // namespace zelvane::expert::testing
