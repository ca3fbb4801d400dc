// What the program reads from each built book is there: names, sheets, row and column codes, and
// the annual codes the expert program asks for.
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"

#include "models/tests/ModelDossier.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>

using namespace zelvane;
using namespace zelvane::sheet;
using namespace zelvane::model::test;

namespace {

// What the shell and the printed report read from each built book, by name, sheet position, row
// or column code.
TEST(BookContract, EveryItemTheProgramReadsIsThere) {
  // Each kind is checked differently: a name only has to exist in the book, a sheet must sit at a
  // given position, and a column or row code must be found on the named sheet.
  enum TKind { kName, kSheet, kColumn, kRow };
  // One expectation on a built book; the reader text only labels the failure trace and is never
  // compared.
  struct TItem {
    const char* book;
    TKind kind;
    const char* sheet; // sheet name (kSheet: the expected name)
    const char* item;  // name, column or row code; kSheet: the position
    int at;            // expected column of a column code, 0 when free
    const char* reader;
  };
  // Fixed expectations; the three name lists below are appended to them as name items before the
  // check loop.
  const TItem items[] = {
      {"admin.ztw", kSheet, "P", "3", 0, "graph links"},
      {"admin.ztw", kName, "", "INDBIL", 0, "balance-sheet layout option"},
      {"admin.ztw", kName, "", "fiMarges", 0, "graph windows"},
      {"admin.ztw", kName, "", "calc_verif", 0, "recalculation passes"},
      {"admin.ztw", kRow, "Service", "90000", 0, "treasury priority"},
      {"annuel.ztw", kSheet, "Comptes annuels", "1", 0, "annual view"},
      {"annuel.ztw", kSheet, "Options", "2", 0, "tax-form flag"},
      {"annuel.ztw", kSheet, "Liasse fiscale", "3", 0, "tax-form view"},
      {"annuel.ztw", kColumn, "Comptes annuels", "4000", 4, "first history amount"},
      {"annuel.ztw", kColumn, "Comptes annuels", "10000", 10, "first forecast amount, expert export"},
      {"annuel.ztw", kColumn, "Comptes annuels", "15000", 15, "last share column"},
      {"annuel.ztw", kColumn, "Comptes annuels", "17000", 17, "row help"},
      {"annuel.ztw", kColumn, "Comptes annuels", "21000", 21, "row text"},
      {"annuel.ztw", kColumn, "Comptes annuels", "24000", 24, "level column"},
      {"annuel.ztw", kColumn, "Comptes annuels", "27000-1000", 0, "graph window masking"},
      {"annuel.ztw", kColumn, "Comptes annuels", "30000", 0, "row heights"},
      {"annuel.ztw", kColumn, "Comptes annuels", "32000", 0, "page cuts"},
      {"annuel.ztw", kColumn, "Comptes annuels", "53000", 53, "concepts"},
      {"annuel.ztw", kRow, "Comptes annuels", "100000", 0, "summary"},
      {"annuel.ztw", kRow, "Comptes annuels", "226000", 0, "net result"},
      {"annuel.ztw", kRow, "Comptes annuels", "717000", 0, "funding table check"},
      {"annuel.ztw", kRow, "Comptes annuels", "955000", 0, "break-even"},
      {"decis.ztw", kSheet, "Composantes", "1", 0, "components view"},
      {"decis.ztw", kSheet, "Fact généraux", "3", 0, "general factors view"},
      {"decis.ztw", kColumn, "Composantes", "3000", 3, "scenario 1"},
      {"decis.ztw", kColumn, "Composantes", "7000", 7, "scenario 3"},
      {"decis.ztw", kColumn, "Composantes", "19000", 19, "row help"},
      {"decis.ztw", kColumn, "Composantes", "27000", 27, "outline codes"},
      {"decis.ztw", kColumn, "Composantes", "29000", 29, "products in use"},
      {"decis.ztw", kColumn, "Composantes", "40000", 40, "level column"},
      {"decis.ztw", kColumn, "Composantes", "55000", 55, "row information"},
      {"decis.ztw", kColumn, "Composantes", "60000", 0, "row heights"},
      {"decis.ztw", kColumn, "Composantes", "65000", 0, "page cuts"},
      {"decis.ztw", kColumn, "Fact généraux", "21000", 21, "row help"},
      {"decis.ztw", kColumn, "Fact généraux", "40000", 40, "level column"},
      {"admin.ztw", kRow, "T", "7500", 0, "overdraft copies of the passes"},
      {"tres.ztw", kSheet, "Trésorerie", "1", 0, "treasury view"},
      {"tres.ztw", kSheet, "Saisonnalité", "2", 0, "seasonality window"},
      {"tres.ztw", kSheet, "Param trésor", "3", 0, "treasury parameters"},
      {"tres.ztw", kColumn, "Trésorerie", "9000", 9, "month 1"},
      {"tres.ztw", kColumn, "Trésorerie", "44000", 44, "month 36"},
      {"tres.ztw", kColumn, "Trésorerie", "51000", 51, "level column"},
      {"tres.ztw", kColumn, "Trésorerie", "68000", 68, "row information"},
      {"tres.ztw", kRow, "Trésorerie", "168000", 0, "rows hidden outside the maker's mode"},
      {"tres.ztw", kRow, "Trésorerie", "193000", 0, "sample row"},
      {"tres.ztw", kRow, "Param trésor", "12000", 0, "ramp-up delay"},
      {"tres.ztw", kRow, "Param trésor", "19000", 0, "first seasonality flag"},
      {"admin.ztw", kName, "", "SAISO_INFOS", 0, "seasonality window"},
      {"histo.ztw", kColumn, "Historique", "60240", 24, "critical imbalance marks"},
      {"histo.ztw", kColumn, "Historique", "60250", 25, "secondary imbalance marks"},
  };
  // Names the annual tables need in annuel.ztw; each becomes a name item with the reader "annual
  // tables".
  const char* const annualNames[] = {
      "comptes_end", "cerfa_end", "MAXS_COL", "comptes_codes", "EnteteAnnuel", "CodesTitresAnnuels",
      "CodesTitresAnnuelsBil", "ANNUEL1", "ANNUEL2", "ANNUEL3", "ANNUEL4", "ANNUEL5", "ANNUEL6",
      "IM_TitreComptesAnnuels", "IM_synthesedossportrait", "IM_cdrportrait", "IM_bilanportrait",
      "IM_TabFinancPortrait", "IM_TabFinancPortrait2", "IM_RatiosPortrait2", "L_LANGUE"};
  const char* const forecastNames[] = {
      "compos_end", "fact_end", "COMPOS_CODES", "DECIS_CODES", "CA_MAXS_COL", "FG_MAXS_COL", "Jours1", "Jours6",
      "Jours01", "Jours06", "BilanDivers", "DECIS1", "FACT1", "IM_ComposTitre", "IM_FactGenTitre", "DecisHelp",
      "FactHelp", "CodesTitresCompos", "CodesTitresDecis", "EnteteCompos", "EnteteFactGen"};
  const char* const treasuryNames[] = {
      "tres_end", "MAXS_COL", "EnteteTres", "CodesTitresTres", "IM_TresTitre", "IM_TresExploitA1", "IM_TresExploitA6",
      "IM_TresHorsExploit1", "IM_TresHorsExploit4", "IM_TresSynthese1", "IM_TresSynthese2", "IM_Saiso1", "IM_Saiso3",
      "PARAMTRES_CODES", "PARAMTRES_RAZ", "F_SAISONN_A1", "SAISO_RAZ", "SAISO_CODES", "FLX_ENCAISS", "FLX_DECAISS",
      "FLX_ENCAISSCODE", "FLX_DECAISSCODE"};
  // Loading the history dossier also loads the other books, which are then looked up by file name
  // through the space.
  TDossier d("histo.ztw");
  std::vector<TItem> all(std::begin(items), std::end(items));
  for (const char* n : treasuryNames) all.push_back({"tres.ztw", kName, "", n, 0, "treasury"});
  for (const char* n : annualNames) all.push_back({"annuel.ztw", kName, "", n, 0, "annual tables"});
  for (const char* n : forecastNames) all.push_back({"decis.ztw", kName, "", n, 0, "forecast"});
  // A failing ASSERT inside this loop ends the whole test, so a missing book or sheet hides the
  // items after it.
  for (const auto& it : all) {
    // The trace puts book, sheet, item and reader into every failure message, because the loop
    // reuses the same few checks for every item.
    SCOPED_TRACE(std::string(it.book) + " " + it.sheet + " " + it.item + " (" + it.reader + ")");
    TWorkbook* book = d.Space.FindBook(QString::fromLatin1(it.book));
    ASSERT_NE(book, nullptr);
    // Name items carry an empty sheet, so only the book-wide lookup is checked.
    if (it.kind == kName) {
      EXPECT_NE(book->FindName(QString::fromLatin1(it.item)), nullptr);
      continue;
    }
    if (it.kind == kSheet) {
      // The position is 1-based: "3" for admin.ztw needs at least three sheets, and sheet 3 must
      // be named "P".
      const int pos = atoi(it.item);
      ASSERT_GE(book->SheetCount(), pos);
      // Sheet names are read as UTF-8 because several carry accents ("Trésorerie", "Fact
      // généraux"); book names and codes are plain Latin-1.
      EXPECT_EQ(book->Sheet(pos).Name(), QString::fromUtf8(it.sheet));
      continue;
    }
    TSheet* s = book->FindSheet(QString::fromUtf8(it.sheet));
    ASSERT_NE(s, nullptr);
    const QString code = QString::fromLatin1(it.item);
    // Both lookups return 0 when the code is absent, which the next check rejects.
    const int found = it.kind == kColumn ? TDossier::ColOfCode(*s, code) : TDossier::RowOfCode(*s, code);
    EXPECT_GT(found, 0);
    // A zero expected position leaves the code free to sit anywhere; for example "4000" must be
    // exactly column 4, while "30000" only has to exist.
    if (it.at) {
      EXPECT_EQ(found, it.at);
    }
  }
  // A note written 67 columns right of the last visible column never becomes the code column.
  EXPECT_GT(d.Annual->Sheet(1).LastCol(), 15 + 67);
  // The column coded "32000" is not column 32, which holds the row information.
  TSheet& a = d.Annual->Sheet(1);
  // Column 32 of the annual view holds each row's information, a formula into the language sheet,
  // so the code "32000" must be found elsewhere.
  EXPECT_NE(TDossier::ColOfCode(a, "32000"), 32);
  EXPECT_TRUE(a.Formula(TDossier::RowOfCode(a, "906000"), 32).startsWith("langues!B"));
  EXPECT_TRUE(a.Text(TDossier::RowOfCode(a, "906000"), 32).startsWith("Clients nets (TVA comprise) / "));
  // Forecast: products in use at row 2, column 29; each row's report layout in the column of the
  // view's end marker; a general-factor code "FG-23456789" gives the expert code 123456789.
  TSheet& compos = d.Sheet(*d.Forecast, "Composantes");
  // Row 2, column 29 holds the count of products in use, 12 in the built model.
  EXPECT_EQ(compos.Number(2, 29), 12);
  // Same margin as in the annual view: the forecast's last visible column 8 plus 67 must stay left
  // of the code column.
  EXPECT_GT(compos.LastCol(), 8 + 67);
  TSheet* endSheet = nullptr;
  TArea end;
  // The end marker's first column, 9, is where each row's report layout is written, as the three
  // rows below show.
  ASSERT_TRUE(d.Forecast->NameArea("COMPOS_END", endSheet, end));
  EXPECT_EQ(end.Col1, 9);
  EXPECT_EQ(compos.Text(TDossier::RowOfCode(compos, "110000"), 9), "1");
  EXPECT_EQ(compos.Text(TDossier::RowOfCode(compos, "110100"), 9), "2");
  EXPECT_EQ(compos.Text(TDossier::RowOfCode(compos, "110600"), 9), "4");
  TSheet& fact = d.Sheet(*d.Forecast, "Fact généraux");
  bool rating = false;
  // Any single row holding the general-factor code in column 30 is enough; the scan stops before
  // the last row.
  for (int r = 1; r < fact.LastRow(); ++r) rating = rating || fact.Text(r, 30) == "FG-23456789";
  EXPECT_TRUE(rating);
  // Treasury: row 12 of "Param trésor" holds the ramp-up delay's code, row 19 the first flag; the
  // pristine seasonality lies 160 rows below the typed percentages.
  TSheet& pt = d.Sheet(*d.Treasury, "Param trésor");
  // The parameter codes are eleven-digit texts in column 4, and the first flag's neighbour on row
  // 20 continues the series.
  EXPECT_EQ(pt.Text(12, 4), "60000010300");
  EXPECT_EQ(pt.Text(19, 4), "60000010800");
  EXPECT_EQ(pt.Text(20, 4), "60000010900");
  TSheet* rs = nullptr;
  TArea raz;
  ASSERT_TRUE(d.Treasury->NameArea("SAISO_RAZ", rs, raz));
  // SAISO_RAZ holds the pristine seasonality; the typed percentages sit 160 rows above, start out
  // equal to it, and must stay unlocked for input.
  EXPECT_EQ(rs->Number(raz.Row1, raz.Col1), rs->Number(raz.Row1 - 160, raz.Col1));
  EXPECT_FALSE(d.TreasuryFormat.Styles.Format(rs->Style(raz.Row1 - 160, raz.Col1)).Locked);
  // The month-36 column, 44, plus the 67-column margin.
  EXPECT_GT(d.Treasury->Sheet(1).LastCol(), 44 + 67);
  // Valuation: "ChoixMéthodes" first; each reference of "service" B2:C23 names a sheet of the book.
  EXPECT_EQ(d.Valuation->Sheet(1).Name(), QString::fromUtf8("ChoixMéthodes"));
  TSheet& service = d.Sheet(*d.Valuation, "service");
  // Each cell of B2:C23 holds a reference such as 'CalculFCF'!B4; the text before the '!' with
  // quotes removed gives CalculFCF, which must be a sheet of the book.
  for (int row = 2; row <= 23; ++row)
    for (int col : {2, 3}) {
      const QString ref = service.Text(row, col);
      QString sheetName = ref.section('!', 0, 0);
      sheetName.remove('\'');
      EXPECT_NE(d.Valuation->FindSheet(sheetName), nullptr) << ref.toStdString();
    }
  // Cell I4 of "service" must hold a number, not text.
  EXPECT_TRUE(service.Value(4, 9).IsNumber());
  EXPECT_GT(TDossier::RowOfCode(service, "28000"), 0);
  EXPECT_GT(TDossier::ColOfCode(service, "12000"), 0);
  TSheet& choice = d.Valuation->Sheet(1);
  // The code "62000-2000" is expected exactly on row 76, and the row below must carry texts in
  // columns 3 and 11.
  EXPECT_EQ(TDossier::RowOfCode(choice, "62000-2000"), 76);
  EXPECT_FALSE(choice.Text(77, 3).isEmpty());
  EXPECT_FALSE(choice.Text(77, 11).isEmpty());
  // Each of these sheets is marked by "1" in column 27 of row 1, has a title in B1, and codes its
  // first row "1000".
  for (const char* sheetName : {"Goodwill", "SynthèseValorisations", "CalculFCF"}) {
    TSheet& vs = d.Sheet(*d.Valuation, sheetName);
    EXPECT_EQ(vs.Text(1, 27), "1") << sheetName;
    EXPECT_FALSE(vs.Text(1, 2).isEmpty()) << sheetName;
    EXPECT_EQ(TDossier::RowOfCode(vs, "1000"), 1) << sheetName;
  }
  for (const char* name : {"ListesBox", "CasesACocher", "IM_EVAL2", "im_evalportrait80", "IM_EvalPortrait115",
                           "IM_EvalPortrait290", "HistoriqueAnticipe", "APNNEAjustCols", "TRIAjustCols", "L_LANGUE"})
    EXPECT_NE(d.Valuation->FindName(name), nullptr) << name;
  TSheet& synth = d.Sheet(*d.Valuation, "SynthèseValorisations");
  EXPECT_GT(TDossier::RowOfCode(synth, "110000-4000"), 0);
  EXPECT_GT(TDossier::ColOfCode(synth, "23000"), 0);
  // On this sheet the row code matches the row number: "48000" is row 48.
  EXPECT_EQ(TDossier::RowOfCode(d.Sheet(*d.Valuation, "ChoixTauxParam"), "48000"), 48);
  EXPECT_GT(TDossier::RowOfCode(d.Sheet(*d.Valuation, "CorrectifsSIGBilan"), "170000"), 0);
  // The tax-form flag the main window sets.
  EXPECT_EQ(d.Sheet(*d.Annual, "Options").Text(3, 2), "0");
  // The flag cell must stay unlocked so the main window can write into it on a protected book.
  EXPECT_FALSE(d.AnnualFormat.Styles.Format(d.Sheet(*d.Annual, "Options").Style(3, 2)).Locked);
}

// Every annual code the expert program asks for is in the code column of the annual tables: code
// text of four characters and eight digits, read as "2" and the digits.
TEST(BookContract, AnnualCodesCoverTheExpertList) {
  TDossier d("histo.ztw");
  TSheet* s = nullptr;
  TArea a;
  // The annual codes are read from the first column of the named range, one per row.
  ASSERT_TRUE(d.Annual->NameArea("comptes_codes", s, a));
  std::map<QString, int> codes;
  for (int r = a.Row1; r <= a.Row2; ++r) {
    const QString text = s->Text(r, a.Col1);
    // Blank rows inside the range are allowed and skipped.
    if (text.isEmpty()) continue;
    // Four leading characters followed by eight digits make twelve; only the last eight are kept
    // as the key.
    EXPECT_EQ(text.size(), 12) << text.toStdString();
    // The "2" in front keeps leading zeros from collapsing the number and mirrors the list's own
    // form; toInt gives 0 for non-digits, so any letter fails, and nine digits still fit an int.
    EXPECT_TRUE(QStringLiteral("2").append(text.mid(4)).toInt() > 0) << text.toStdString();
    // The eight-digit key must be unique across the range, so the same code with a different
    // prefix also counts as a duplicate.
    EXPECT_FALSE(codes.count(text.mid(4))) << "twice: " << text.toStdString();
    codes[text.mid(4)] = r;
    // Rows of the dossier's identity take their label from the parameters (empty here).
    if (!text.mid(4).startsWith("9999")) {
      EXPECT_FALSE(s->Text(r, 1).isEmpty()) << "no label: " << text.toStdString();
    }
  }
  // The expert list lives in the source tree, located through the macro the build defines.
  QFile list(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/../../data/expert/codes-expert.csv"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
  QTextStream in(&list);
  // The first line is a header.
  in.readLine();
  int checked = 0;
  while (!in.atEnd()) {
    // The code is the first semicolon-separated field.
    const QString code = in.readLine().section(';', 0, 0);
    // Only codes beginning with "2" are annual ones; the others are ignored.
    if (!code.startsWith('2')) continue;
    // Dropping the leading "2" gives the key stored above: "212345678" must match "12345678".
    EXPECT_TRUE(codes.count(code.mid(1))) << code.toStdString();
    ++checked;
  }
  // At least one annual code must have been checked, so an empty or wrongly formatted list cannot
  // pass by checking nothing.
  EXPECT_GT(checked, 0);
}

} // namespace
