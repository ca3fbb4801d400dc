#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/Parser.h"
#include "platform/sheet/formula/Printer.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/tests/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <random>

int FuzzFormula(const std::uint8_t* data, std::size_t size);

namespace zelvane::sheet {
namespace {

class Formulas : public ::testing::Test {
protected:
  Formulas() : FSettings(text::FrenchFormatSettings()) {
    FBook = &FSpace.AddBook(QStringLiteral("histo.ztw"));
    FSheet = &FBook->AddSheet(QStringLiteral("Bilan"));
    FBook->AddSheet(QStringLiteral("Param sav"));
    FBook->AddSheet(QStringLiteral("Fact généraux"));
    TWorkbook& annual = FSpace.AddBook(QStringLiteral("annuel.ztw"));
    annual.AddSheet(QStringLiteral("Bilan"));
    FBook->DefineName(QStringLiteral("Taux"), QStringLiteral("Bilan!$A$1"));
  }

  QString RoundTrip(const QString& text) {
    FSheet->SetFormula(5, 5, text);
    return FSheet->Formula(5, 5);
  }

  text::TFormatSettingsScope FSettings;
  TWorkspace FSpace;
  TWorkbook* FBook;
  TSheet* FSheet;
};

// Formulas set from text reuse the parser's buffers from one text to the next, and take a shape
// already held when one reads alike: each must come out as a formula compiled on its own would.
// The texts follow one another so that what one leaves behind (texts, sheets, names) shows.
TEST_F(Formulas, SetFromTextAsCompiledOnItsOwn) {
  FSheet->SetNumber(1, 1, 4);
  FSheet->SetNumber(2, 1, 6);
  const char* cases[] = {
      "\"say \"\"hi\"\"\"&A1",           // a text with doubled quotes, kept apart from the formula text
      "A1+1",                            // nothing left over from the text before
      "'Param sav'!A1+'Fact généraux'!B2", // quoted sheets, one beyond ASCII
      "'It''s'!A1",                      // a quoted sheet with a doubled quote, not open
      "[annuel.ztw]Bilan!A1*2",          // another book
      "'[annuel.ztw]Bilan'!A1",          // the book inside the quotes
      "Taux*2+taux",                     // names
      "sum(A1:A2,,-+A1%)",               // a function in lower case, an empty argument, signs
      "FOO(1,2)",                        // unknown function
      "IF(A1>3,SUM(A:A),SUM(1:2))",      // whole columns and rows
      "#REF!+Bilan!#REF!",               // errors
      "A1+1",                            // the same text again, another shape ten rows down
      "A12+1",                           // the first shape again, from another text
      "$A$1+A1",                         // absolute and relative
      "ROUND(A1/3;2)",                   // does not read: leaves the cell alone
  };
  int row = 10;
  std::vector<std::shared_ptr<TFormula>> set;
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    const QString text = QString::fromUtf8(c);
    ++row;
    std::unique_ptr<TFormula> alone;
    try {
      alone = ParseFormula(text, TParseContext(FSheet, row, 2, TFormulaDialect::Canonical()));
    } catch (const EFormulaError&) {
      EXPECT_THROW(FSheet->SetFormula(row, 2, text), EFormulaError);
      EXPECT_FALSE(FSheet->HasFormula(row, 2));
      continue;
    }
    FSheet->SetFormula(row, 2, text);
    FSpace.FullRecalc();
    const QString printed = FSheet->Formula(row, 2);
    const TValue value = FSheet->Value(row, 2);
    set.push_back(FSpace.FormulaCells()[FSheet->Slot(row, 2)->Formula].Formula);
    TFormula anchored = *alone;
    AnchorFormula(anchored, row, 2);
    EXPECT_TRUE(SameShape(*set.back(), anchored));
    // The same cell with the formula compiled on its own.
    FSheet->SetCompiledFormula(row, 2, std::move(alone));
    FSpace.FullRecalc();
    EXPECT_EQ(FSheet->Formula(row, 2), printed);
    EXPECT_EQ(FSheet->Value(row, 2), value);
  }
  // "A1+1" eleven rows down is another shape; "A12+1" there reads as the first one.
  EXPECT_NE(set[1], set[11]);
  EXPECT_EQ(set[1], set[12]);
}

// Texts set one after the other in various cells, many alike but for the cells they name (the
// sheet makes those from the first one's formula) or naming whole columns and rows without "$"
// (which move with their cell): each must come out as the text compiled on its own in its cell.
TEST_F(Formulas, TextsSetInManyCellsCompileAsAlone) {
  const struct {
    const char* Text;
    int Row, Col;
  } cases[] = {
      {"SUM(B:B)", 1, 3},       {"SUM(B:B)", 1, 4},       {"SUM(1:1)", 3, 4},    {"SUM(1:1)", 4, 4},
      {"SUM($B:C)+1", 1, 5},    {"SUM($B:C)+1", 1, 6},    {"SUM(A1,2:3)", 5, 5}, {"SUM(A1,2:3)", 6, 5},
      {"SUM($B:$C)*2", 7, 5},   {"SUM($B:$C)*2", 8, 6},   {"SUM($2:$3)", 9, 5},  {"SUM($2:$3)", 10, 6},
      // corners given in any order come out ordered
      {"SUM(A1:A5)", 5, 2},     {"SUM(A1:A6)", 6, 2},     {"SUM(A9:A1)", 7, 2},  {"SUM(C9:A1)", 8, 2},
      {"SUM($B$9:$A$2)", 9, 2}, {"SUM($A$1:$B$3)", 10, 2}, {"SUM(A$1:B$3)", 11, 7}, {"SUM(D$7:C$2)", 12, 8},
      {"IF(A5>100,SUM(A1:A5)-A5,A5*2)", 5, 3}, {"IF(A6>100,SUM(A1:A6)-A6,A6*2)", 6, 3}, {"IF(A7>100,SUM(A1:A7)-A7,A7*2)", 9, 4},
      {"(A1):B2+C3", 20, 2},    {"(B7):A1+C3", 21, 3},    {"A1+A1*$A$1", 22, 2}, {"B9+A1*$A$9", 23, 2},
      {"A$1*$B2", 24, 2},       {"C$4*$A9", 25, 3},       {"LOG10(A1)+ABS1", 26, 2}, {"LOG10(C7)+ABS9", 27, 2},
      {"\"A1\"&A1", 28, 2},     {"\"A1\"&B7", 29, 2},     {"\"B7\"&B7", 30, 2},
      {"'Fact généraux'!A1+B2", 31, 2}, {"'Fact généraux'!C9+A1", 32, 4}, {"Bilan!A1:B2*[annuel.ztw]Bilan!C3", 33, 2},
      {"Bilan!B7:A1*[annuel.ztw]Bilan!A9", 34, 5}, {"SUM(A:A)+B1", 35, 2}, {"SUM(A:A)+B9", 36, 2},
      {"SUM(A1:B2,C1:C9)", 37, 2}, {"SUM(D4:B2,A9:A1)", 38, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " at row " + std::to_string(c.Row) + ", column " + std::to_string(c.Col));
    const QString text = QString::fromUtf8(c.Text);
    FSheet->SetFormula(c.Row, c.Col, text);
    TFormula alone = *ParseFormula(text, TParseContext(FSheet, c.Row, c.Col, TFormulaDialect::Canonical()));
    AnchorFormula(alone, c.Row, c.Col);
    EXPECT_TRUE(SameShape(*FSpace.FormulaCells()[FSheet->Slot(c.Row, c.Col)->Formula].Formula, alone));
    EXPECT_EQ(FSheet->Formula(c.Row, c.Col), PrintFormula(alone, FSheet, c.Row, c.Col, TFormulaDialect::Canonical()));
  }
}

// Canonical texts print back unchanged.
TEST_F(Formulas, CanonicalTextRoundTrips) {
  const char* cases[] = {
      "1+2*3",
      "(1+2)*3",
      "((A1))",
      "-A1^2",
      "--A1",
      "+A1",
      "A1%",
      "$A$1+A$1+$A1",
      "SUM(A1:B5)",
      "SUM($A$1:$B$5)",
      "SUM(A:A)",
      "SUM($C:$D)",
      "SUM(1:1)",
      "SUM($3:$5)",
      "Param sav!C12",
      "Fact généraux!C12*2",
      "SUM(Param sav!C1:C9)",
      "[annuel.ztw]Bilan!C12",
      "SUM([annuel.ztw]Bilan!A1:B2)",
      "IF(A1>=0,\"oui\",\"non\")",
      "\"il dit \"\"bonjour\"\"\"",
      "A1&\" \"&B1",
      "A1<>B1",
      "A1<=B1",
      "TRUE",
      "FALSE",
      "#N/A",
      "#DIV/0!",
      "IFERROR(1/0,#VALUE!)",
      "1.5E+20",
      "0.001",
      "SUM(1,,2)",
      "IF(A1,,)",
      "Taux*2",
      "PI()",
      "NOSUCH(1)",
      "A1:B2:C3",
      "XFD1048576",
      "ERROR.TYPE(A1)",
  };
  for (const char* c : cases) EXPECT_EQ(RoundTrip(QString::fromUtf8(c)).toStdString(), std::string(c));
}

// Texts that once printed as something that does not read back.
TEST_F(Formulas, PrintedTextReadsBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"[annuel.ztw]'[Bilan]'!C12", "[annuel.ztw]'[Bilan]'!C12"},
      {"'[annuel.ztw][Bilan]'!C12", "[annuel.ztw]'[Bilan]'!C12"},
      {"[autre.ztw]'it''s'!A1", "[autre.ztw]it's!A1"},
      // Found by fuzzing: a book name holding "[", a name in Greek, a long run of letters.
      {"[[]Ext!A1", "[[]Ext!A1"},
      {"Kͺΰ(1)+Kͺΰ", "Kͺΰ(1)+Kͺΰ"},
      {"nosuch(1)", "NOSUCH(1)"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ1+1", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ1+1"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RoundTrip(QString::fromUtf8(in)).toStdString(), std::string(out)) << in;
  for (const char* refused : {"2E9:2", "1 :2", "1.5:A1", "\"a\":A1", "A1:TRUE", "'[]Bilan'!A1"})
    EXPECT_THROW(RoundTrip(QString::fromUtf8(refused)), EFormulaError) << refused;
}

// Formulas generated from the grammar: whatever reads prints as text that reads back the same.
TEST_F(Formulas, GeneratedFormulasPrintAndReadBackAlike) {
  std::mt19937 random(20261213);
  auto pick = [&](auto const& list) { return list[random() % std::size(list)]; };
  auto chance = [&](int percent) { return int(random() % 100) < percent; };
  static const char* const numbers[] = {"0", "1", "42", "2E9", "1.5E-3", "0.000001", "123456789012345678", ".5", "1e308", "7.25"};
  static const char* const strings[] = {"\"\"", "\"a\"", "\"il dit \"\"oui\"\"\"", "\"a;b,c\"", "\"[x]'y'!\""};
  static const char* const errors[] = {"#N/A", "#DIV/0!", "#REF!", "#VALUE!", "#NAME?", "#NUM!", "#NULL!"};
  static const char* const prefixes[] = {"Bilan!", "Param sav!", "'Param sav'!", "Autre!", "'it''s'!", "' lead'!", "'a-b'!",
                                         "[annuel.ztw]Bilan!", "[annuel.ztw]'[Bilan]'!", "'[x.ztw]a b'!", "[autre.xlsx]'S 1'!",
                                         "'[o''b.ztw]S'!", "[histo.ztw]Param sav!", "'[b]k]S'!", "Bilan 2!",
                                         "'[annuel.ztw][Bilan]'!", "'[]Bilan'!", "[[]Ext!", "[[a]'b c'!", "'[[]Ext'!",
                                         "[Ωμέγα.ztw]Φύλλο!", "[été.ztw]Кириллица!"};
  static const char* const names[] = {"Taux", "MonNom", "_x", "a.b", "R1C1X", "Kͺΰ", "ΣΤΑΘΕΡΑ", "ﬁn"};
  static const char* const functions[] = {"SUM", "IF", "MAX", "ROUND", "NOSUCH", "PI", "INDEX", "IFERROR", "Kͺΰ", "ßeta"};
  static const char* const operators[] = {"+", "-", "*", "/", "^", "&", "=", "<>", "<", "<=", ">", ">=", ":"};
  auto cell = [&] {
    QString c = chance(30) ? QStringLiteral("$") : QString();
    c += ColumnLetters(chance(80) ? int(random() % 30) + 1 : int(random() % kMaxCols) + 1);
    if (chance(30)) c += QLatin1Char('$');
    return c + QString::number(chance(80) ? int(random() % 100) + 1 : int(random() % kMaxRows) + 1);
  };
  auto reference = [&]() -> QString {
    const QString prefix = chance(30) ? QString::fromUtf8(pick(prefixes)) : QString();
    switch (random() % 5) {
    case 0: return prefix + cell() + QLatin1Char(':') + cell();
    case 1: return prefix + (chance(50) ? QStringLiteral("$") : QString()) + QString::number(random() % 9 + 1) + QStringLiteral(":") +
                   QString::number(random() % 9 + 1);
    case 2: return prefix + ColumnLetters(int(random() % 30) + 1) + QStringLiteral(":$") + ColumnLetters(int(random() % 30) + 1);
    default: return prefix + cell();
    }
  };
  // Operands of the range operator, which the lexer also reads as rows or numbers.
  auto operand = [&]() -> QString {
    switch (random() % 4) {
    case 0: return QString::fromUtf8(pick(numbers));
    case 1: return QString::fromUtf8(pick(names));
    case 2: return QString::fromUtf8(pick(errors));
    default: return reference();
    }
  };
  std::function<QString(int)> expression = [&](int depth) -> QString {
    const int kind = int(random() % (depth > 3 ? 6 : 12));
    switch (kind) {
    case 11: return operand() + QStringLiteral(":") + operand();
    case 0: return QString::fromUtf8(pick(numbers));
    case 1: return QString::fromUtf8(pick(strings));
    case 2: return QString::fromUtf8(pick(errors));
    case 3: return chance(50) ? QStringLiteral("TRUE") : QStringLiteral("false");
    case 4: return QString::fromUtf8(pick(names));
    case 5: return reference();
    case 6: return QLatin1Char('(') + expression(depth + 1) + QLatin1Char(')');
    case 7: return (chance(50) ? QStringLiteral("-") : QStringLiteral("+")) + expression(depth + 1);
    case 8: return expression(depth + 1) + QLatin1Char('%');
    case 9: {
      QString f = QString::fromUtf8(pick(functions)) + QLatin1Char('(');
      for (int a = 0, n = int(random() % 4); a < n; ++a) f += (a ? QStringLiteral(",") : QString()) + (chance(10) ? QString() : expression(depth + 1));
      return f + QLatin1Char(')');
    }
    default: return expression(depth + 1) + QString::fromUtf8(pick(operators)) + expression(depth + 1);
    }
  };
  int read = 0;
  for (int i = 0; i < 20000; ++i) {
    const QString text = expression(0);
    QString printed;
    try {
      printed = RoundTrip(text);
    } catch (const EFormulaError&) {
      continue; // the generator also makes nonsense; what matters is what reads
    }
    ++read;
    try {
      EXPECT_EQ(RoundTrip(printed).toStdString(), printed.toStdString()) << "from " << text.toStdString();
    } catch (const EFormulaError& e) {
      ADD_FAILURE() << text.toStdString() << " printed as " << printed.toStdString() << " which does not read: " << e.Problem().toStdString();
    }
  }
  EXPECT_GT(read, 5000) << "the generator should mostly make formulas that read";
}

// Other spellings take the canonical form.
TEST_F(Formulas, InputIsCanonicalised) {
  const std::pair<const char*, const char*> cases[] = {
      {"=1 + 2", "1+2"},
      {"sum( a1 : b5 )", "SUM(A1:B5)"},
      {"'Param sav'!C12", "Param sav!C12"},
      {"'Fact généraux'!c12", "Fact généraux!C12"},
      {"param SAV!C12", "Param sav!C12"},
      {"[ANNUEL.ztw]bilan!C12", "[annuel.ztw]Bilan!C12"},
      {"'[annuel.ztw]Bilan'!C12", "[annuel.ztw]Bilan!C12"},
      {"[histo.ztw]Bilan!C12", "Bilan!C12"},
      {"true", "TRUE"},
      {"#n/a", "#N/A"},
      {"B5:A1", "A1:B5"},
      {"1e3", "1000"},
      {".5", "0.5"},
      {"taux", "taux"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RoundTrip(QString::fromUtf8(in)).toStdString(), std::string(out)) << in;
}

// The regional form: ";" between arguments and a decimal comma, both ways.
TEST_F(Formulas, RegionalFormulas) {
  FSheet->SetEntry(1, 1, QStringLiteral("=SUM(1,5;2)"));
  EXPECT_EQ(FSheet->Formula(1, 1).toStdString(), "SUM(1.5,2)");
  EXPECT_EQ(FSheet->Entry(1, 1).toStdString(), "=SUM(1,5;2)");
  FSheet->SetLocalFormula(1, 2, QStringLiteral("IF(A1>3;\"a;b\";0,25)"));
  EXPECT_EQ(FSheet->Formula(1, 2).toStdString(), "IF(A1>3,\"a;b\",0.25)");
  FSpace.RecalcAll();
  EXPECT_EQ(FSheet->Value(1, 2).AsText().toStdString(), "a;b");
}

// Bad formulas: a clear error naming the cell, the cell unchanged.
TEST_F(Formulas, ErrorsNameTheCellAndChangeNothing) {
  FSheet->SetNumber(2, 3, 7);
  const std::pair<const char*, const char*> cases[] = {
      {"1+", "ends where a value is expected"},
      {"(1+2", "not closed"},
      {"1+2)", "no matching"},
      {"SUM(1,2", "not closed"},
      {"\"abc", "not closed by a double quote"},
      {"A1 B1", "Unexpected"},
      {"Bilan!", "cell reference is expected"},
      {"Bilan!ZZZZ1", "not a cell reference"},
      {"[annuel.ztw]A1", "needs a sheet"},
      {"1 ? 2", "Unexpected \"?\""},
      {"#FOO!", "Unknown error value"},
      {"IF()", "Wrong number of arguments for IF"},
      {"ROUND(1)", "Wrong number of arguments for ROUND"},
      {"", "empty"},
      {"=", "empty"},
  };
  for (const auto& [in, problem] : cases) {
    try {
      FSheet->SetFormula(2, 3, QString::fromUtf8(in));
      ADD_FAILURE() << "accepted: " << in;
    } catch (const EFormulaError& e) {
      EXPECT_EQ(e.Where().toStdString(), "[histo.ztw]Bilan!C2") << in;
      EXPECT_TRUE(e.Problem().contains(QString::fromUtf8(problem))) << in << " -> " << e.Problem().toStdString();
    }
    EXPECT_FALSE(FSheet->HasFormula(2, 3));
    EXPECT_EQ(FSheet->Number(2, 3), 7);
  }
}

TEST_F(Formulas, HugeInputsFailCleanly) {
  const QString deep = QString(10000, QLatin1Char('(')) + QStringLiteral("1") + QString(10000, QLatin1Char(')'));
  EXPECT_THROW(FSheet->SetFormula(1, 1, deep), EFormulaError);
  const QString calls = QStringLiteral("ABS(").repeated(10000) + QStringLiteral("1") + QString(10000, QLatin1Char(')'));
  EXPECT_THROW(FSheet->SetFormula(1, 1, calls), EFormulaError);
  const QString minus = QString(1000000, QLatin1Char('-')) + QStringLiteral("1");
  EXPECT_THROW(FSheet->SetFormula(1, 1, minus), EFormulaError);
  // One megabyte of terms: too tall a tree, refused early.
  const QString sum = QStringLiteral("1+").repeated(500000) + QStringLiteral("1");
  EXPECT_THROW(FSheet->SetFormula(1, 1, sum), EFormulaError);
  // More arguments than a function takes.
  const QString args = QStringLiteral("SUM(") + QStringLiteral("1,").repeated(250000) + QStringLiteral("1)");
  EXPECT_THROW(FSheet->SetFormula(1, 1, args), EFormulaError);
  // One megabyte of text is a valid formula.
  FSheet->SetFormula(1, 1, QStringLiteral("SUM(") + QStringLiteral("1,").repeated(254) + QStringLiteral("1)"));
  const QString longText = QLatin1Char('"') + QString(1000000, QLatin1Char('x')) + QStringLiteral("\"");
  FSheet->SetFormula(1, 2, QStringLiteral("LEN(") + longText + QLatin1Char(')'));
  // Blanks everywhere: the sheet-name scan stays linear.
  FSheet->SetFormula(1, 3, QStringLiteral("A1") + QStringLiteral(" ").repeated(1000000) + QStringLiteral("+1"));
  FSpace.RecalcAll();
  EXPECT_EQ(FSheet->Number(1, 1), 255);
  EXPECT_EQ(FSheet->Number(1, 2), 1000000);
  // Nesting up to the limit works.
  const QString ok = QString(200, QLatin1Char('(')) + QStringLiteral("2") + QString(200, QLatin1Char(')'));
  FSheet->SetFormula(1, 4, ok);
  FSpace.RecalcAll();
  EXPECT_EQ(FSheet->Number(1, 4), 2);
}

// Renamed and deleted sheets show in the formula text.
TEST_F(Formulas, TextFollowsSheets) {
  FSheet->SetFormula(1, 1, QStringLiteral("Param sav!C12+[annuel.ztw]Bilan!A1"));
  FBook->RenameSheet(2, QStringLiteral("Paramètres"));
  FSpace.Book(1).RenameSheet(1, QStringLiteral("Actif"));
  EXPECT_EQ(FSheet->Formula(1, 1).toStdString(), "Paramètres!C12+[annuel.ztw]Actif!A1");
  // Names that would not read back bare are quoted.
  const char* names[] = {"P&L", "Bilan-actif", "Compte (N)", "d'origine", "2024"};
  const char* texts[] = {"'P&L'!A1", "'Bilan-actif'!A1", "'Compte (N)'!A1", "d'origine!A1", "2024!A1"};
  for (int i = 0; i < 5; ++i) {
    FBook->RenameSheet(3, QString::fromUtf8(names[i]));
    FSheet->SetFormula(2, 1, QString::fromUtf8(names[i]).replace(QLatin1Char('\''), QLatin1String("''")).prepend(QLatin1Char('\'')) +
                                 QStringLiteral("'!A1"));
    EXPECT_EQ(FSheet->Formula(2, 1).toStdString(), std::string(texts[i]));
    EXPECT_EQ(RoundTrip(FSheet->Formula(2, 1)).toStdString(), std::string(texts[i]));
  }
  FBook->DeleteSheet(2);
  EXPECT_EQ(FSheet->Formula(1, 1).toStdString(), "#REF!+[annuel.ztw]Actif!A1");
  FSpace.RecalcAll();
  EXPECT_EQ(FSheet->Value(1, 1).AsError(), TErrorKind::Ref);
}

// A text found to be another moved down has the other's pattern and coordinates: the same shape,
// found without a key. Texts moved but for a number, a sheet name or a text are not.
TEST(FormulaPatterns, TextsMovedByRowsKeyAlike) {
  const struct {
    const char* Before;
    int Row;
    const char* Text;
    int At;
    bool Moved;
  } cases[] = {
      {"A1*2", 1, "A2*2", 2, true},
      {"A9+1", 9, "A10+1", 10, true},
      {"A01+1", 1, "A3+1", 3, true},
      {"A1+1", 1, "A02+1", 2, true},
      {"A1+B1", 1, "A12+B2", 2, false},
      {"$A$1+A1*1E5", 1, "$A$1+A2*1E5", 2, true},
      {"A$1+$A1", 1, "A$1+$A5", 5, true},
      {"SUM('Calc 7'!A1:F1)/6", 1, "SUM('Calc 7'!A2:F2)/6", 2, true},
      {"'\u0101\u0102'!A1+B1", 1, "'\u0101\u0102'!A2+B2", 2, true},
      {"IF(A1>500,A1-Saisie!C1,A1+Saisie!D1)", 1, "IF(A4>500,A4-Saisie!C4,A4+Saisie!D4)", 4, true},
      {"A2", 2, "A1", 1, true},
      {"$A$1+A1", 1, "$A$2+A2", 2, false},
      {"A1*1.01", 1, "A2*1.02", 2, false},
      {"A1", 1, "A1", 2, false},
      {"AB1!C5", 1, "AB2!C6", 2, false},
      {"ZZZ1+A1", 1, "ZZZ2+A2", 2, false},
      {"\"A1\"&A1", 1, "\"A2\"&A2", 2, false},
      {"A1048575+1", 1, "A1048577+1", 3, false},
      {"A2+1", 2, "A1+1", 0, false},
      {"A1+1", 1, "A2+1 ", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Before) + " / " + c.Text);
    std::string pattern, moved;
    std::vector<int> coordinates, movedCoordinates;
    std::vector<TRowNumber> rows;
    ASSERT_TRUE(FormulaPatternKey(std::string_view(c.Before), c.Row, 3, pattern, coordinates, &rows));
    EXPECT_EQ(MovedByRows(c.Before, rows, c.At - c.Row, c.Text), c.Moved);
    if (c.Moved) {
      ASSERT_TRUE(FormulaPatternKey(std::string_view(c.Text), c.At, 3, moved, movedCoordinates));
      EXPECT_EQ(moved, pattern);
      EXPECT_EQ(movedCoordinates, coordinates);
    }
  }
}

} // namespace
TEST(FuzzCorpus, FormulaInputsReadBackOrFailCleanly) {
  ReplayFuzzCorpus(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/formula/fuzz-corpus/formula_fuzzer"), FuzzFormula);
}

} // namespace zelvane::sheet
