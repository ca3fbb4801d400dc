// The model language: expansion of formulas over the period columns, code lines, and the
// faults that stop a build, each named by its line.
#include "models/tools/ModelBuilder.h"
#include "models/tools/ModelError.h"

#include "platform/sheet/core/BookFormat.h"
#include "platform/sheet/core/Sheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::model;

namespace {

const char* const kSmall = R"(book small.ztw
style input fill=FFFFE0
style calc
sheet Data
column A - label
column B - box
column C 3000 period
column D 4000 period
column E 6000 change from=3000 to=4000
start 3
row 10000 head 1 "Titre" "Title" "Titel"
row 11000 in 4 "Ventes" "Sales" "Umsatz" box=FA
row 12000 in 4 "Achats" "Purchases" "Einkauf" box=FB
row 13000 calc 4 "Marge" "Margin" "Marge" = {#FA}-{12000}
row 14000 calc 4 "Marge cumulée" "Cumulated margin" "Kumulierte Marge" = {13000@-1}+{13000}
row 15000 ratio 4 "Taux" "Rate" "Quote" = IF({11000}=0,"",{13000}/{11000})
blank
row 16000 calc 4 "Total" "Total" "Summe" = SUM({11000:12000})
name SALES C{11000}:D{11000}
sheet Other
column A - label
column C 3000 period
column D 4000 period
row 1000 calc 4 "Lien" "Link" "Verweis" = {Data!13000}*2
languages lang
)";

struct TBuilt {
  sheet::TWorkspace Space;
  sheet::TBookFormat Format;
  TModelBook Model;
  std::unique_ptr<TModelBuilder> Builder;
  sheet::TWorkbook* Book = nullptr;
};

std::unique_ptr<TBuilt> Build(const QString& text) {
  auto b = std::make_unique<TBuilt>();
  b->Model = ReadModelText(text, QStringLiteral("t.zvm"), QString());
  b->Builder = std::make_unique<TModelBuilder>(b->Model);
  b->Book = &b->Builder->Build(b->Space, b->Format);
  b->Space.FullRecalc();
  b->Builder->CheckValues();
  return b;
}

TEST(ModelLanguage, FormulasExpandOverPeriodsWithCodesAndBoxes) {
  auto b = Build(QString::fromUtf8(kSmall));
  sheet::TSheet& data = *b->Book->FindSheet("Data");
  EXPECT_EQ(data.Formula(6, 3), "C4-C5");
  EXPECT_EQ(data.Formula(6, 4), "D4-D5");
  // The period before the first one counts as 0.
  EXPECT_EQ(data.Formula(7, 3), "0+C6");
  EXPECT_EQ(data.Formula(7, 4), "C6+D6");
  EXPECT_EQ(data.Formula(10, 3), "SUM(C4:C5)");
  EXPECT_EQ(b->Book->FindSheet("Other")->Formula(2, 3), "Data!C6*2");

  data.SetNumber(4, 3, 100);
  data.SetNumber(5, 3, 60);
  data.SetNumber(4, 4, 150);
  data.SetNumber(5, 4, 90);
  b->Space.FullRecalc();
  EXPECT_DOUBLE_EQ(data.Number(6, 4), 60);
  EXPECT_DOUBLE_EQ(data.Number(7, 4), 100);
  EXPECT_DOUBLE_EQ(data.Number(8, 3), 0.4);
  // Change columns: amounts relative, ratios in points.
  EXPECT_DOUBLE_EQ(data.Number(6, 5), 0.5);
  EXPECT_DOUBLE_EQ(data.Number(8, 5), 0.0);
}

// Share columns divide by the base row of the same period; change columns show nothing for a
// period without figures, although its empty computed cells are numbers.
TEST(ModelLanguage, SharesAndChangesGuardEmptyPeriods) {
  auto b = Build(QStringLiteral(R"(book s.ztw
sheet Data
column A - label
column C 3000 period
column D 4000 share from=3000 of=11000
column E 5000 period
column F 6000 change from=3000 to=5000 filled=11000
row 11000 in 4 "Ventes" "Sales" "Umsatz"
row 12000 in 4 "Achats" "Purchases" "Einkauf"
row 13000 calc 4 "Marge" "Margin" "Marge" = {11000}-{12000}
row 14000 calc 4 "Achats" "Purchases" "Einkauf" share=12000 = {12000}
row 15000 calc 4 "Sans base" "No base" "Ohne Basis" share=- = {12000}
)"));
  sheet::TSheet& data = *b->Book->FindSheet("Data");
  EXPECT_TRUE(data.Value(4, 4).IsText()); // a zero base
  data.SetNumber(2, 3, 200);
  data.SetNumber(3, 3, 50);
  b->Space.FullRecalc();
  EXPECT_DOUBLE_EQ(data.Number(4, 4), 0.75);
  EXPECT_DOUBLE_EQ(data.Number(5, 4), 1);
  EXPECT_TRUE(data.Value(6, 4).IsEmpty());
  EXPECT_TRUE(data.Value(4, 6).IsText()); // the second period is empty: no -100 %
  data.SetNumber(2, 5, 300);
  data.SetNumber(3, 5, 50);
  b->Space.FullRecalc();
  EXPECT_DOUBLE_EQ(data.Number(4, 6), 100.0 / 150);
}

// Flows of years of different lengths compare per month; stocks and ratios as they are.
TEST(ModelLanguage, ChangesCompareFlowsPerMonth) {
  auto b = Build(QStringLiteral(R"(book f.ztw
sheet Data
column A - label
column C 3000 period
column E 5000 period
column F 6000 change from=3000 to=5000 filled=11000 months=10000
row 10000 in 4 "Mois" "Months" "Monate" default=12
row 11000 in 4 "Ventes" "Sales" "Umsatz"
row 12000 calc 4 "Ventes" "Sales" "Umsatz" = {11000}
row 13000 calc 4 "Stock" "Stock" "Lager" = {11000}
row 14000 ratio 4 "Part" "Share" "Anteil" = {11000}/1000
flows from=12000 to=12000
)"));
  sheet::TSheet& data = *b->Book->FindSheet("Data");
  data.SetNumber(3, 3, 1200); // twelve months
  data.SetNumber(3, 5, 2700); // eighteen months
  data.SetNumber(2, 5, 18);
  b->Space.FullRecalc();
  EXPECT_DOUBLE_EQ(data.Number(4, 6), 150.0 / 100 - 1); // per month
  EXPECT_DOUBLE_EQ(data.Number(5, 6), 2700.0 / 1200 - 1); // a stock
  EXPECT_DOUBLE_EQ(data.Number(6, 6), 2.7 - 1.2);          // points
  data.SetNumber(2, 3, 0); // a length not above 0 counts twelve months
  b->Space.FullRecalc();
  EXPECT_DOUBLE_EQ(data.Number(4, 6), 150.0 / 100 - 1);
  for (const char* wrong : {"flows from=12000", "flows form=", "flows size=2"}) {
    QString text = QStringLiteral("book f.ztw\nsheet Data\ncolumn A - label\ncolumn C 3000 period\nrow 11000 in 4 \"V\" \"S\" \"U\"\n");
    text += QString::fromLatin1(wrong) + '\n';
    EXPECT_THROW(Build(text), EModelError) << wrong;
  }
}

// A ratio's change shows the difference of its two figures as their format rounds them, signed but
// for zero, in the row's own unit and with no word: a rate in points, without "%"; a typed rate
// likewise; an amount's change stays a percentage.
TEST(ModelLanguage, RatioChangesShowTheDifferenceOfTheirFiguresSigned) {
  auto b = Build(QStringLiteral(R"(book r.ztw
style input format="#,##0;-#,##0;"
style calc format="#,##0;-#,##0;0"
style ratio format="0.0%;-0.0%;0.0%"
style days format="0;-0;0"
style times format="0.00;-0.00;0.00"
style change italic format="+0.0%;-0.0%;0.0%"
sheet Data
column A - label
column C 3000 period
column D 4000 period
column E 6000 change from=3000 to=4000
row 10000 in 4 "Valeur" "Value" "Wert"
row 11000 ratio 4 "Taux" "Rate" "Quote" = {10000}
row 12000 ratio 4 "Jours" "Days" "Tage" fmt=days = {10000}
row 13000 ratio 4 "Fois" "Times" "Mal" fmt=times = {10000}
row 14000 in 4 "Taux saisi" "Typed rate" "Eingegebene Quote" fmt=ratio
row 15000 calc 4 "Montant" "Amount" "Betrag" = {10000}
)"));
  sheet::TSheet& data = *b->Book->FindSheet("Data");
  const struct {
    int Row; // of the sheet
    double From, To;
    const char* Figures;
    const char* Change;
  } cases[] = {
      {3, 0.2556, 0.3064, "25,6% 30,6%", "+5,0"}, // the figures' difference, not the exact one (5,08)
      {3, 0.30, 0.25, "30,0% 25,0%", "-5,0"},
      {3, 0.48, 0.48, "48,0% 48,0%", "0,0"},
      {4, 45.4, 41.6, "45 42", "-3"},
      {5, 1.2, 1.45, "1,20 1,45", "+0,25"},
      {5, 0.634, 0.629, "0,63 0,63", "0,00"},
      {6, 0.2, 0.055, "20,0% 5,5%", "-14,5"},
      {7, 100, 110, "100 110", "+10,0%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Change);
    const int input = c.Row == 6 ? 6 : 2; // the typed rate, else the value the rows read
    data.SetNumber(input, 3, c.From);
    data.SetNumber(input, 4, c.To);
    b->Space.FullRecalc();
    EXPECT_EQ(data.Text(c.Row, 3) + u' ' + data.Text(c.Row, 4), QString::fromUtf8(c.Figures));
    EXPECT_EQ(data.Text(c.Row, 5), QString::fromUtf8(c.Change));
  }
}

TEST(ModelLanguage, CodesFillTheLastColumnAndRowInAscendingOrder) {
  auto b = Build(QString::fromUtf8(kSmall));
  sheet::TSheet& data = *b->Book->FindSheet("Data");
  const int lastCol = data.LastCol(), lastRow = data.LastRow();
  EXPECT_EQ(lastCol, 6);
  EXPECT_EQ(data.Text(4, lastCol), "11000");
  EXPECT_EQ(data.Text(9, lastCol), "15000-1"); // the blank row takes a code after the one above
  EXPECT_EQ(data.Text(lastRow, 3), "3000");
  EXPECT_EQ(data.Text(lastRow, 5), "6000");
  QString previous;
  for (int r = 3; r < lastRow; ++r) {
    const QString code = data.Text(r, lastCol);
    ASSERT_FALSE(code.isEmpty()) << r;
    if (!previous.isEmpty()) {
      EXPECT_LT(CompareCodes(previous, code), 0) << previous.toStdString() << " " << code.toStdString();
    }
    previous = code;
  }
  // Input cells unlocked, computed cells locked.
  EXPECT_FALSE(b->Format.Styles.Format(data.Style(4, 3)).Locked);
  EXPECT_TRUE(b->Format.Styles.Format(data.Style(6, 3)).Locked);
  // Labels read the language sheet; its ranges cover the three languages.
  EXPECT_EQ(data.Text(4, 1), "Ventes");
  EXPECT_NE(b->Book->FindName("L_LANGUE"), nullptr);
  EXPECT_NE(b->Book->FindName("L_RFA"), nullptr);
  EXPECT_NE(b->Book->FindName("SALES"), nullptr);
}

// "at ROW hidden" hides the rows it skips, and only those.
TEST(ModelLanguage, AtHiddenHidesTheRowsItSkips) {
  QString text = QString::fromUtf8(kSmall);
  text.replace(QStringLiteral("row 12000 in"), QStringLiteral("at 8 hidden\nrow 12000 in"));
  auto b = Build(text);
  sheet::TSheet& data = *b->Book->FindSheet("Data");
  const sheet::TSheetExtras* extras = b->Format.FindSheet(data);
  ASSERT_TRUE(extras);
  EXPECT_EQ(data.Text(8, data.LastCol()), "12000");
  for (int r = 3; r <= 9; ++r) EXPECT_EQ(extras->Layout.RowHidden(r), r >= 5 && r <= 7) << r;
  text.replace(QStringLiteral("at 8 hidden"), QStringLiteral("at 8 shown"));
  try {
    Build(text);
    ADD_FAILURE() << "no error for at 8 shown";
  } catch (const EModelError& e) {
    EXPECT_TRUE(e.Problem().contains(QStringLiteral("at ROW [hidden]"))) << e.Message().toStdString();
  }
}

TEST(ModelLanguage, ReturnColumnJoinsTheFormAndTheElectronicBox) {
  auto b = Build(QStringLiteral(R"(book r.ztw
sheet Data
column A - label
column B - box
column C 3000 period
column D 9000 return
start 3
row 1000 in 4 "Sans formulaire" "No form" "Ohne" box=AA
form 2033A
row 2000 in 4 "Imprimé" "Printed" "Gedruckt" box=010
row 3000 in 4 "Électronique" "Electronic" "Elektronisch" box=120 edi=FA
row 4000 calc 4 "Total" "Total" "Summe" box=130 = {2000}+{3000}
form -
row 5000 in 4 "Hors" "Outside" "Außerhalb" box=BB
row +100 in 4 "Pas" "Step" "Schritt" box=BC
)"));
  const sheet::TSheet& s = b->Book->Sheet(1);
  const char* const expected[] = {"", "2033A-010", "2033A-FA", "", ""};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.Text(3 + i, 4), QString::fromUtf8(expected[i])) << i;
  EXPECT_EQ(s.Text(8, s.LastCol()), "5100");
}

TEST(ModelLanguage, CompareCodesKeepsNumericOrder) {
  struct TCase { const char* A; const char* B; int Sign; } cases[] = {
      {"3000", "4000", -1}, {"4000", "10000", -1}, {"131000", "132000", -1}, {"80000", "80000-4000", -1},
      {"80000-7000", "82000", -1}, {"72000-38000", "80000", -1}, {"365000-300", "365000-5800", -1},
      {"10010000141", "10010000150", -1}, {"17000", "17000", 0}, {"99999999999", "100000000000", -1},
  };
  for (const auto& c : cases) {
    const int r = CompareCodes(c.A, c.B);
    EXPECT_EQ(r < 0 ? -1 : r > 0 ? 1 : 0, c.Sign) << c.A << " " << c.B;
    EXPECT_EQ(-CompareCodes(c.B, c.A) < 0 ? -1 : -CompareCodes(c.B, c.A) > 0 ? 1 : 0, c.Sign) << c.B << " " << c.A;
  }
}

// Each fault replaces one line of the small model and must be reported on that line.
TEST(ModelLanguage, FaultsNameTheirLine) {
  struct TCase {
    const char* Find;
    const char* Replace;
    const char* Problem;
  } cases[] = {
      {"= {#FA}-{12000}", "= {#FA}-{12500}", "unknown row code 12500"},
      {"= {#FA}-{12000}", "= {#FZ}-{12000}", "unknown box FZ"},
      {"= {Data!13000}*2", "= {Bilan!13000}*2", "unknown sheet Bilan"},
      {"= {Data!13000}*2", "= NOSUCHNAME*2", "#NAME?"},
      {"= {Data!13000}*2", "= 1/0", "#DIV/0!"},
      {"= {Data!13000}*2", "= SUM(C1", "C2:"},
      {"row 12000 in", "row 10500 in", "must follow 11000"},
      {"row 12000 in", "row 11000 in", "used twice"},
      {"box=FB", "box=FA", "box FA used twice"},
      {"\"Achats\" \"Purchases\" \"Einkauf\"", "\"Achats\" \"Purchases\"", "French, English and German"},
      {"row 16000 calc 4 \"Total\" \"Total\" \"Summe\"", "row 16000 calc 4 \"Total\" \"Total\" \"Summe\" fmt=bold", "unknown style bold"},
      {"row 16000 calc", "row 16000 sum", "unknown row kind"},
      {"name SALES C{11000}:D{11000}", "name SALES C{11000}:(9000){11000}", "unknown column code 9000"},
      {"name SALES C{11000}:D{11000}", "nme SALES C{11000}:D{11000}", "unknown statement nme"},
      {"sheet Other", "sheet Other sheet", "quote a name"},
      {"= SUM({11000:12000})", "= SUM(C{11000}:C{12000})", "not a column before {"},
      {"row 11000 in", "at 1048576\nrow 11000 in", "out of the sheet"},
      {"column E 6000", "column XFD 6000", "bad column XFD"},
      {"name SALES C{11000}:D{11000}", "cell XFD3 1", "no room for the codes"},
  };
  const QString base = QString::fromUtf8(kSmall);
  const QStringList lines = base.split('\n');
  for (const auto& c : cases) {
    int line = 0;
    for (int i = 0; i < lines.size(); ++i)
      if (lines[i].contains(QString::fromUtf8(c.Find))) line = i + 1;
    ASSERT_GT(line, 0) << c.Find;
    QString text = base;
    text.replace(QString::fromUtf8(c.Find), QString::fromUtf8(c.Replace));
    try {
      Build(text);
      ADD_FAILURE() << "no error for " << c.Replace;
    } catch (const EModelError& e) {
      EXPECT_EQ(e.Line(), line) << e.Message().toStdString();
      EXPECT_EQ(e.File(), "t.zvm");
      EXPECT_TRUE(e.Problem().contains(QString::fromUtf8(c.Problem))) << e.Message().toStdString();
    }
  }
}

// "figures": the flag reads the cells without formula of its range, by runs between the computed
// rows; the shown computed rows show nothing in a period where it is 0 and formulas read them
// through N(), on their sheet and on others; a hidden computed row keeps its number.
TEST(ModelLanguage, FiguresFlagEmptiesTheComputedRowsOfAPeriodWithoutFigures) {
  const char* const text = R"(book f.ztw
style input
style calc
sheet Data
column A - label
column C 3000 period
column D 4000 period
figures 90000 from=10000 to=14000
start 3
row 10000 head 1 "Titre" "Title" "Titel"
row 11000 in 4 "Ventes" "Sales" "Umsatz"
row 12000 in 4 "Achats" "Purchases" "Einkauf"
row 13000 calc 4 "Marge" "Margin" "Marge" = {11000}-{12000}
row 14000 in 4 "Stocks" "Stocks" "Vorräte"
row 15000 calc 4 "Total" "Total" "Summe" = {13000}+{14000}
row 16000 ratio 4 "Taux" "Rate" "Quote" = IF({11000}=0,"",{13000}/{11000})
row 17000 calc 4 "Double" "Double" "Doppelt" hidden = {15000}*2
row 90000 calc 4 "Saisi" "Typed" "Erfasst" hidden
sheet Other
column A - label
column C 3000 period
column D 4000 period
row 1000 calc 4 "Lien" "Link" "Verweis" = {Data!15000}*2
)";
  auto b = Build(QString::fromUtf8(text));
  sheet::TSheet& data = *b->Book->FindSheet("Data");
  sheet::TSheet& other = *b->Book->FindSheet("Other");
  const struct {
    sheet::TSheet& Sheet;
    int Row, Col;
    const char* Formula;
  } formulas[] = {{data, 11, 3, "IF(OR(MAX(C3:C5,C7:C7)>0,MIN(C3:C5,C7:C7)<0),1,0)"},
                  {data, 6, 3, "IF(N(C11)=0,\"\",C4-C5)"},
                  {data, 8, 4, "IF(N(D11)=0,\"\",N(D6)+D7)"},
                  {data, 9, 3, "IF(N(C11)=0,\"\",IF(C4=0,\"\",N(C6)/C4))"},
                  {data, 10, 3, "N(C8)*2"},
                  {other, 2, 3, "N(Data!C8)*2"}};
  for (const auto& f : formulas) EXPECT_EQ(f.Sheet.Formula(f.Row, f.Col), QString::fromLatin1(f.Formula)) << f.Row;
  for (int col : {3, 4}) {
    EXPECT_TRUE(data.Value(8, col).IsText());
    EXPECT_EQ(data.Value(8, col).AsText(), QString());
    EXPECT_TRUE(data.Value(10, col).IsNumber());
    EXPECT_DOUBLE_EQ(other.Number(2, col), 0);
  }
  // A typed stock fills its period, whose zero margin shows; a typed zero is no figure.
  data.SetNumber(7, 3, 5);
  data.SetNumber(4, 4, 0);
  EXPECT_FALSE(b->Space.FullRecalc().HasCycles());
  EXPECT_DOUBLE_EQ(data.Number(6, 3), 0);
  EXPECT_TRUE(data.Value(6, 3).IsNumber());
  EXPECT_DOUBLE_EQ(data.Number(8, 3), 5);
  EXPECT_DOUBLE_EQ(data.Number(10, 3), 10);
  EXPECT_DOUBLE_EQ(other.Number(2, 3), 10);
  EXPECT_TRUE(data.Value(8, 4).IsText());
  // The flag reads no computed row: within its own range, or given a formula, it stops the build.
  for (const auto& [find, replace] : {std::pair{"figures 90000 from=10000 to=14000", "figures 90000 from=10000 to=90000"},
                                      std::pair{"\"Erfasst\" hidden", "\"Erfasst\" hidden = 1"}}) {
    QString changed = QString::fromUtf8(text);
    changed.replace(QString::fromUtf8(find), QString::fromUtf8(replace));
    EXPECT_THROW(Build(changed), EModelError) << replace;
  }
}

TEST(ModelLanguage, IncludesReportTheIncludedFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto write = [&](const char* name, const char* text) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  write("main.zvm", "book m.ztw\nsheet S\ncolumn C 3000 period\ninclude part.zvm\n");
  write("part.zvm", "row 1000 in 4\nrow 2000 calc 4 = {1000}*2\nrow 3000 calc 4 = {4000}\n");
  try {
    TModelBook book = ReadModelFile(dir.filePath("main.zvm"));
    sheet::TWorkspace space;
    sheet::TBookFormat format;
    TModelBuilder(book).Build(space, format);
    ADD_FAILURE() << "no error";
  } catch (const EModelError& e) {
    EXPECT_EQ(e.File(), "part.zvm");
    EXPECT_EQ(e.Line(), 3);
  }
  write("part.zvm", "include main.zvm\n");
  EXPECT_THROW(ReadModelFile(dir.filePath("main.zvm")), EModelError);
}

// A row or column without a code of its own takes the code before it with a suffix; an explicit
// code equal to such a derived one would make two rows answer to one code.
TEST(ModelLanguage, DerivedCodesNeverRepeatExplicitOnes) {
  for (const char* text : {"book m.ztw\nsheet S\ncolumn C 3000 period\nrow 1000 in 4\nblank\nrow 1000-1 in 4\n",
                           "book m.ztw\nsheet S\ncolumn B 3000 period\ncolumn D 3000-1 data\nrow 1000 in 4\n"}) {
    TModelBook book = ReadModelText(QString::fromUtf8(text), QStringLiteral("m.zvm"), QString());
    sheet::TWorkspace space;
    sheet::TBookFormat format;
    EXPECT_THROW(TModelBuilder(book).Build(space, format), EModelError) << text;
  }
}



// A period before or after, read on another sheet, is found by the column's code: the sheets'
// period columns may stand at other places. A column whose code the other sheet lacks, or holds
// outside its periods, stops the build.
TEST(ModelLanguage, OtherSheetsPeriodsFollowTheColumnCode) {
  const QString base = QStringLiteral(R"(book m.ztw
sheet Base
column A - label
column C 3000 period
column D 4000 period
column E 5000 period
column F 6000 data
row 1000 in 4
sheet Flows
column A - label
column C 4000 period
column D 5000 period
row 1000 calc 4 = {Base!1000}-{Base!1000@-1}
row 2000 calc 4 = {Base!1000@+1}
)");
  auto b = Build(base);
  sheet::TSheet& flows = *b->Book->FindSheet("Flows");
  EXPECT_EQ(flows.Formula(2, 3), "Base!D2-Base!C2");
  EXPECT_EQ(flows.Formula(2, 4), "Base!E2-Base!D2");
  EXPECT_EQ(flows.Formula(3, 3), "Base!E2");
  EXPECT_EQ(flows.Formula(3, 4), "0");
  sheet::TSheet& data = *b->Book->FindSheet("Base");
  for (int c = 3; c <= 5; ++c) data.SetNumber(2, c, 100.0 * c * c);
  b->Space.FullRecalc();
  EXPECT_DOUBLE_EQ(flows.Number(2, 3), 1600 - 900);
  EXPECT_DOUBLE_EQ(flows.Number(2, 4), 2500 - 1600);

  struct TCase {
    const char* Find;
    const char* Replace;
    const char* Problem;
  } cases[] = {
      {"column D 5000 period\nrow 1000 calc 4 = {Base!1000}-", "column D 7000 period\nrow 1000 calc 4 = ",
       "has no code that sheet Base holds"},
      {"column D 5000 period\nrow 1000 calc 4 = {Base!1000}-", "column D 6000 period\nrow 1000 calc 4 = ", "is no period column"},
  };
  for (const auto& c : cases) {
    QString text = base;
    text.replace(QString::fromUtf8(c.Find), QString::fromUtf8(c.Replace));
    ASSERT_NE(text, base) << c.Find;
    try {
      Build(text);
      ADD_FAILURE() << "no error for " << c.Replace;
    } catch (const EModelError& e) {
      EXPECT_EQ(e.Line(), 13) << e.Message().toStdString();
      EXPECT_TRUE(e.Problem().contains(QString::fromUtf8(c.Problem))) << e.Message().toStdString();
    }
  }
}

} // namespace

// The masks of blocks, of a view and of a light input: the level column gives -1 to the rows the
// flags hide, and the level itself otherwise.
TEST(ModelLanguage, BlockViewAndLightMasksFollowTheirFlags) {
  auto b = Build(QStringLiteral(R"(book m.ztw
sheet Data
column A - label
column B - box
column C 3000 period
column D 4000 data
column E 5000 data
column F 6000 data
column G - level masked
mask 1000 block column=4000
mask 1000 view column=6000 from=20000 to=21000
mask 1000 light column=5000 forms=F2 view=1000@6000
start 1
row 1000 head 0
form F1
row 10000 in 4 "Liasse" "Form" "Formular" box=AA
form F2
row 11000 in 4 "Annexe" "Schedule" "Anlage" box=AB
row 12000 in 4 "Annexe lue" "Schedule read" "Gelesene Anlage" box=AC 5000=1
form -
row 20000 head 2 "Bloc" "Block" "Block" 4000=5000
row 21000 calc 4 "Montant" "Amount" "Betrag" 4000=5000 = {10000}
row 22000 calc 4 "Hors bloc" "Outside" "Außerhalb" = {10000}
)"));
  sheet::TSheet& data = *b->Book->FindSheet("Data");
  auto levels = [&] {
    std::vector<double> out;
    for (int r = 2; r <= 7; ++r) out.push_back(data.Number(r, 7));
    return out;
  };
  // Row 1: block flag in E (5000), choice in E too (0 light), view in F (6000).
  data.SetNumber(1, 5, 1);
  data.SetNumber(1, 6, 1);
  b->Space.FullRecalc();
  // The view on, the block shown, the choice 1 (complete): nothing hidden.
  EXPECT_EQ(levels(), (std::vector<double>{4, 4, 4, 2, 4, 4}));
  data.SetNumber(1, 5, -1); // the block hidden; -1 is no light choice either
  b->Space.FullRecalc();
  EXPECT_EQ(levels(), (std::vector<double>{4, 4, 4, -1, -1, 4}));
  data.SetNumber(1, 5, 0); // light input: the schedule hidden but the row it keeps
  b->Space.FullRecalc();
  EXPECT_EQ(levels(), (std::vector<double>{4, -1, 4, 2, 4, 4}));
  data.SetNumber(1, 6, -1); // the view off: the range hidden, the light input no longer applies
  b->Space.FullRecalc();
  EXPECT_EQ(levels(), (std::vector<double>{4, 4, 4, -1, -1, 4}));
}

// A row's hint: its three texts are a line of the language sheet and the hint cell shows the line's
// shown language; one text without the others stops the build at its line.
TEST(ModelLanguage, HintsFollowTheLanguageSheet) {
  const QString source = QStringLiteral(
      "book small.ztw\n"
      "sheet Data\n"
      "column A - label\n"
      "column B - hint hidden\n"
      "row 10000 in 4 \"Ventes\" \"Sales\" \"Umsatz\"\n"
      "row 11000 in 4 \"Taux\" \"Rate\" \"Quote\" hint=\"Marge / ventes#Hors taxes\" hint-en=\"Margin / sales#Excluding VAT\" hint-de=\"Marge / Umsatz#Netto\"\n"
      "languages lang\n");
  auto b = Build(source);
  sheet::TSheet& data = *b->Book->FindSheet("Data");
  sheet::TSheet& lang = *b->Book->FindSheet("lang");
  EXPECT_TRUE(data.Formula(2, 2).isEmpty()); // no hint, no formula
  const QString formula = data.Formula(3, 2);
  ASSERT_TRUE(formula.startsWith("lang!B")) << formula.toStdString();
  const int row = formula.mid(6).toInt();
  EXPECT_EQ(lang.Text(row, 3), QStringLiteral("Marge / ventes#Hors taxes"));
  EXPECT_EQ(lang.Text(row, 4), QStringLiteral("Margin / sales#Excluding VAT"));
  EXPECT_EQ(lang.Text(row, 5), QStringLiteral("Marge / Umsatz#Netto"));
  EXPECT_EQ(data.Text(3, 2), QStringLiteral("Marge / ventes#Hors taxes"));
  // The line lies inside the range the language switch copies.
  sheet::TSheet* s = nullptr;
  sheet::TArea shown;
  ASSERT_TRUE(b->Book->NameArea("L_LANGUE", s, shown));
  EXPECT_LE(row, shown.Row2);
  for (int r = shown.Row1; r <= shown.Row2; ++r) lang.SetText(r, 2, lang.Text(r, 5));
  b->Space.FullRecalc();
  EXPECT_EQ(data.Text(3, 2), QStringLiteral("Marge / Umsatz#Netto"));
  EXPECT_EQ(data.Text(3, 1), QStringLiteral("Quote"));

  const struct {
    const char* Hints;
    const char* Problem;
  } faults[] = {
      {"hint=\"Marge\"", "French, English and German"},
      {"hint=\"Marge\" hint-en=\"Margin\"", "French, English and German"},
      {"hint-de=\"Marge\"", "French, English and German"},
      {"hint=\"Marge\" hint-en=\"Margin\" hint-de=\"Marge & Umsatz\"", "plain text"},
  };
  const QString hints = QStringLiteral(
      "hint=\"Marge / ventes#Hors taxes\" hint-en=\"Margin / sales#Excluding VAT\" hint-de=\"Marge / Umsatz#Netto\"");
  for (const auto& f : faults) {
    QString text = source;
    text.replace(hints, QString::fromUtf8(f.Hints));
    try {
      Build(text);
      ADD_FAILURE() << "no error for " << f.Hints;
    } catch (const EModelError& e) {
      EXPECT_EQ(e.Line(), 6) << e.Message().toStdString();
      EXPECT_TRUE(e.Problem().contains(QString::fromUtf8(f.Problem))) << e.Message().toStdString();
    }
  }
  // Without a language sheet the French text is the hint.
  QString alone = source;
  alone.remove(QStringLiteral("languages lang\n"));
  auto a = Build(alone);
  EXPECT_EQ(a->Book->FindSheet("Data")->Formula(3, 2), QStringLiteral("\"Marge / ventes#Hors taxes\""));
}
