// The built models: layout rules the shell relies on, an empty dossier without error values, and
// a fictitious company whose balances and ratios were worked out by hand.
#include "platform/sheet/core/BookFormat.h"
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookFile.h"
#include "platform/sheet/tools/SheetTool.h"

#include "models/tools/ModelSource.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

using namespace zelvane;
using namespace zelvane::sheet;

#include "models/tests/ModelDossier.h"

using namespace zelvane::model::test;

namespace {

class ModelBooks : public ::testing::TestWithParam<const char*> {};

TEST_P(ModelBooks, EmptyDossierHasNoErrorValueAndRatiosShowNothing) {
  TDossier d(GetParam());
  for (TWorkbook* book : d.Books()) EXPECT_EQ(ErrorCells(*book), std::vector<QString>{}) << book->Name().toStdString();
  for (const char* ratio : {"801000", "803000", "806000", "813000", "816000"})
    for (int k = 1; k <= 3; ++k) {
      TValue v = d.Value(ratio, k);
      EXPECT_TRUE(v.IsText() && v.AsText().isEmpty()) << ratio << " column " << k;
    }
  EXPECT_EQ(d.Number("905000", 1), 0);
  // The first pass finds the cleared copies different; once they hold the sources the model is
  // stable.
  EXPECT_GT(d.CalcVerif().AsNumber(), 0);
  d.CopyCheckSources();
  EXPECT_TRUE(d.CalcVerif().IsNumber());
  EXPECT_EQ(d.CalcVerif().AsNumber(), 0);
}

// The year-length check reads each history column's length and closing date by code; an empty
// dossier has years of 12 months.
TEST_P(ModelBooks, YearLengthsAndClosingDatesByCode) {
  TDossier d(GetParam());
  TSheet* codes = d.Histo->FindSheet("hist_codes");
  ASSERT_NE(codes, nullptr);
  TSheet* area = nullptr;
  TArea range;
  ASSERT_TRUE(d.Histo->NameArea("hist_codes", area, range));
  auto rowOf = [&](const char* code) {
    for (int r = range.Row1; r <= range.Row2; ++r)
      if (codes->Text(r, range.Col1) == QLatin1String(code)) return r;
    return 0;
  };
  const int length = rowOf("Div20"), date = rowOf("Div10");
  ASSERT_GT(length, 0) << "inside the hist_codes range";
  ASSERT_GT(date, 0);
  TSheet& history = d.Histo->Sheet(1);
  const int dateRow = TDossier::RowOfCode(history, "17000");
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(codes->Number(length, k + 2), 12) << "column " << k;
    history.SetText(dateRow, k + 2, QStringLiteral("31/12/202%1").arg(k));
  }
  d.Space.FullRecalc();
  EXPECT_EQ(codes->Text(date, 4), "31/12/2022");
}

// Each change column is headed by the years it compares, later on earlier, read from the ranks
// over the two year columns; the heading row's label names both columns the same way.
TEST_P(ModelBooks, ChangeColumnsNameTheYearsTheyCompare) {
  TDossier d(GetParam());
  TSheet& history = d.Histo->Sheet(1);
  const int ranks = TDossier::RowOfCode(history, "10000");
  ASSERT_GT(ranks, 0);
  const struct {
    const char* Change;
    const char* From;
    const char* To;
  } columns[] = {{"6000", "3000", "4000"}, {"7000", "4000", "5000"}};
  const QString label = history.Text(TDossier::RowOfCode(history, "13000"), 1);
  for (const auto& c : columns) {
    const QString later = history.Text(ranks, TDossier::ColOfCode(history, c.To));
    const QString earlier = history.Text(ranks, TDossier::ColOfCode(history, c.From));
    ASSERT_FALSE(later.isEmpty() || earlier.isEmpty()) << c.Change;
    const int col = TDossier::ColOfCode(history, c.Change);
    EXPECT_EQ(history.Text(ranks, col), later + QLatin1Char('/') + earlier) << c.Change;
    const QString letter(QChar(char16_t(u'A' + col - 1)));
    EXPECT_TRUE(label.contains(later + QStringLiteral(" / ") + earlier + QStringLiteral(" en colonne ") + letter)) << label.toStdString();
  }
}

TEST_P(ModelBooks, LayoutFollowsTheRulesOfTheShell) {
  TDossier d(GetParam());
  TSheet& h = d.History();
  EXPECT_EQ(h.Name(), "Historique");
  const char* const colCodes[][2] = {{"3000", "3"}, {"4000", "4"}, {"5000", "5"}, {"71000", "55"}};
  for (const auto& cc : colCodes) EXPECT_EQ(TDossier::ColOfCode(h, cc[0]), atoi(cc[1])) << cc[0];
  for (const char* code : {"11000", "34000", "35000", "55000", "72000-38000", "80000", "80000-4000", "80000-5000",
                           "80000-6000", "80000-7000", "82000"})
    EXPECT_GT(TDossier::ColOfCode(h, code), 0) << code;
  EXPECT_EQ(TDossier::RowOfCode(h, "17000"), 17);
  // Each year column's rank right over the closing date of its heading.
  const int rank = TDossier::RowOfCode(h, "10000");
  EXPECT_EQ(rank + 1, TDossier::RowOfCode(h, "11000"));
  for (int c = 3; c <= 5; ++c) EXPECT_EQ(h.Text(rank, c), QStringList({"N-2", "N-1", "N"})[c - 3]) << c;
  // Row information of the ratios: column 40 reads the hint's line of the language sheet.
  EXPECT_TRUE(h.Formula(TDossier::RowOfCode(h, "813000"), 40).startsWith("hist.langues!B"));
  EXPECT_TRUE(h.Text(TDossier::RowOfCode(h, "813000"), 40)
                  .startsWith("R\u00e9sultat net ramen\u00e9 \u00e0 douze mois / capitaux propres d'ouverture"));
  // Page cuts of the printed history: a new page before each section.
  const int cut = TDossier::ColOfCode(h, "66000-7000");
  ASSERT_GT(cut, 0);
  EXPECT_EQ(h.Text(TDossier::RowOfCode(h, "500000"), cut), "1");
  EXPECT_EQ(h.Text(TDossier::RowOfCode(h, "510000"), cut), "0");
  // Imports match the box code of the vendor-code column (column 55).
  const int ca = TDossier::RowOfCode(h, "401000");
  const int key = TDossier::ColOfCode(h, "55000");
  for (int r = 20; r < ca; ++r) {
    EXPECT_EQ(h.Text(r, 55), h.Text(r, 2)) << r;
    EXPECT_EQ(h.Text(r, key), h.Text(r, 2)) << r;
  }
  EXPECT_EQ(TDossier::RowOfCode(h, "3000"), 3);
  for (const char* code : {"11000", "24000", "827000", "365000-300", "365000-5800", "365000-9200"})
    EXPECT_GT(TDossier::RowOfCode(h, code), 0) << code;
  // Codes ascend along the code line and the code column of every sheet.
  for (TWorkbook* book : d.Books())
    for (int i = 1; i <= book->SheetCount(); ++i) {
      const TSheet& s = book->Sheet(i);
      QString previous;
      for (int r = 1; r < s.LastRow(); ++r) {
        const QString code = s.Text(r, s.LastCol());
        if (code.isEmpty()) {
          EXPECT_TRUE(previous.isEmpty()) << s.Name().toStdString() << " row " << r;
          continue;
        }
        if (!previous.isEmpty()) {
          EXPECT_LT(model::CompareCodes(previous, code), 0) << s.Name().toStdString() << " row " << r;
        }
        previous = code;
      }
    }
  // Input cells unlocked, computed cells locked.
  const int in = TDossier::RowOfCode(h, "18000"), calc = TDossier::RowOfCode(h, "520000");
  EXPECT_FALSE(d.HistoFormat.Styles.Format(h.Style(in, 3)).Locked);
  EXPECT_TRUE(d.HistoFormat.Styles.Format(h.Style(calc, 3)).Locked);
  EXPECT_TRUE(d.HistoFormat.ProtectionEnabled);
  for (const char* name : {"hist_codes", "HIST_CODES", "histo_end", "hist_raz", "HIST1", "HIST2", "MAXS_COL",
                           "CodesTitresHisto", "EnteteHisto", "ListesBox", "HistProportion", "HistProportionCA",
                           "HistProportionActif", "IFRSRaz", "IM_HistoTitre", "IM_HistoPaysage1", "IM_HistoPaysage91",
                           "IM_HistoPaysage12", "L_FR", "L_GB", "L_RFA", "L_LANGUE"})
    EXPECT_NE(d.Histo->FindName(name), nullptr) << name;
  // The expert program's pictures: each one page of one form, starting on a heading or where the
  // page before ends, none twice.
  const int level = TDossier::ColOfCode(h, "60000");
  std::vector<std::pair<int, int>> pictures;
  for (const char* name : {"IM_HistoPaysage1", "IM_HistoPaysage2", "IM_HistoPaysage3", "IM_HistoPaysage4", "IM_HistoPaysage5",
                           "IM_HistoPaysage6", "IM_HistoPaysage7", "IM_HistoPaysage8", "IM_HistoPaysage91", "IM_HistoPaysage10",
                           "IM_HistoPaysage11", "IM_HistoPaysage12"}) {
    TSheet* s = nullptr;
    TArea a;
    ASSERT_TRUE(d.Histo->NameArea(name, s, a)) << name;
    EXPECT_EQ(s, &h) << name;
    const bool continued = !pictures.empty() && pictures.back().second + 1 == a.Row1;
    EXPECT_TRUE(continued || h.Text(a.Row1, level) == "1" || h.Text(a.Row1, level) == "2") << name;
    EXPECT_LE(a.Row2 - a.Row1, 150) << name;
    for (int r = a.Row1 + 1; r <= a.Row2; ++r) EXPECT_NE(h.Text(r, level), "1") << name << " row " << r;
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), std::pair(a.Row1, a.Row2)), 0) << name;
    pictures.emplace_back(a.Row1, a.Row2);
  }
  for (const char* name : {"PARAM_CODES", "calc_verif", "CalcCheck11", "CalcCheck12", "CalcCheck21", "CalcCheck22",
                           "CalcCheck31", "CalcCheck32", "HintFilter", "L_LANGUE", "styEntete", "styLigneVide",
                           "fiMarges", "fiBilansMasses", "fiStructBilans", "fiSdr1", "fiSdr2", "fiSdr3", "fiCouts",
                           "fiTresGen", "IM_ChapitreHisto", "IM_IdentitePortrait", "IM_IdentiteTitre"})
    EXPECT_NE(d.Admin->FindName(name), nullptr) << name;
  for (const char* sheet : {"Param Sav", "langues", "T", "P", "Graph impr", "Identité"})
    EXPECT_NE(d.Admin->FindSheet(QString::fromUtf8(sheet)), nullptr) << sheet;
  for (const char* sheet : {"hist_codes", "hist.langues", "Typologie IFRS", "Hist.zelvane"})
    EXPECT_NE(d.Histo->FindSheet(QString::fromUtf8(sheet)), nullptr) << sheet;
  // The language range starts with its title and the three language names.
  TSheet* ls = nullptr;
  TArea la;
  ASSERT_TRUE(d.Histo->NameArea("L_LANGUE", ls, la));
  EXPECT_EQ(ls->Text(la.Row1 + 3, la.Col1), QString::fromUtf8("Allemand"));
  // The history messages the shell shows.
  EXPECT_GT(TDossier::RowOfCode(*d.Histo->FindSheet("hist.langues"), "1294000"), 0);
  // Model formulas never use CELL.
  for (TWorkbook* book : d.Books())
    for (int i = 1; i <= book->SheetCount(); ++i) {
      const TSheet& s = book->Sheet(i);
      for (int c = 1; c <= s.LastCol(); ++c)
        for (int r = 1; r <= s.LastRow(); ++r)
          if (s.HasFormula(r, c)) {
            ASSERT_FALSE(s.Formula(r, c).contains("CELL(")) << s.Formula(r, c).toStdString();
          }
    }
}

// The electronic tax-return import maps each input row through the key column and the return
// column: "70000" in the normal history, "66000-4000" in the simplified one. Each pair is a key
// and the return key of its row (empty for computed rows and boxes left without one).
void ExpectReturnKeys(const char* historyFile, const char* returnColumn, const char* otherColumn,
                      const std::vector<std::pair<const char*, const char*>>& keys) {
  TDossier d(historyFile);
  TSheet& h = d.History();
  const int ret = TDossier::ColOfCode(h, returnColumn), key = TDossier::ColOfCode(h, "55000");
  ASSERT_GT(ret, 0) << historyFile;
  EXPECT_EQ(TDossier::ColOfCode(h, otherColumn), 0) << historyFile;
  for (const auto& [k, expected] : keys) {
    int row = 0;
    for (int r = 20; r < h.LastRow() && !row; ++r)
      if (h.Text(r, key) == k) row = r;
    ASSERT_GT(row, 0) << k;
    EXPECT_EQ(h.Text(row, ret), expected) << k;
  }
}

TEST(BuiltModels, ReturnKeysFeedTheInputRows) {
  ExpectReturnKeys("histo.ztw", "70000", "66000-4000",
                   {{"AA", "2050-AA"}, {"DA", "2051-DA"}, {"FC", "2052-FC"}, {"HA", "2053-HA"}, {"IP", "2054-IP"},
                    {"CY", "2055-CY"}, {"3Z", "2056-3Z"}, {"TM", "2056-TM"}, {"VA", "2057-VA"}, {"UR", "2057-UR"},
                    {"L9", "2054-L9"}, {"ZE", "2058C-ZE"}, {"0C", "2058C-0C"},
                    {"HN", ""}, {"VT", ""}, {"ZH", ""}});
  // The simplified forms print numbers; their electronic boxes are two letters.
  ExpectReturnKeys("histo-s.ztw", "66000-4000", "70000",
                   {{"010", "2033A-AA"}, {"012", "2033A-BA"}, {"120", "2033A-FA"}, {"172", "2033A-FP"},
                    {"218", "2033B-BC"}, {"209", "2033B-AA"}, {"436", "2033C-DD"}, {"532", "2033C-GD"},
                    {"982", "2033D-PG"}, {"870", "2033D-MH"}, {"360", "2033B-EP"}, {"352", ""},
                    {"376", "2033E-AA"}, {"108", "2033E-AJ"}, {"E310", "2033E-FJ"}, {"022", "2033E-KD"},
                    {"106", ""}, {"D-AA", "2033D-AA"}, {"D-DN", "2033D-DN"}, {"D-DH", ""}});
}

// What the sheet tool shows of a built model is what its source says.
TEST(BuiltModels, DumpShowsTheSource) {
  QString out, err;
  QTextStream o(&out), e(&err);
  TSheetTool tool(o, e);
  ASSERT_EQ(tool.Dump(ProgramFile("histo.ztw")), 0) << err.toStdString();
  o.flush();
  const QStringList lines = out.split('\n');
  auto line = [&](const QString& cell) {
    for (const QString& l : lines)
      if (l.startsWith(cell + '\t')) return l;
    return QString();
  };
  EXPECT_TRUE(line("Historique!A21").contains(QString::fromUtf8("Capital souscrit non appelé"))) << line("Historique!A21").toStdString();
  EXPECT_TRUE(line("Historique!B21").contains("\tAA")) << line("Historique!B21").toStdString();
  EXPECT_TRUE(line("Historique!C17").isEmpty());
  // The parameter book reads the history from its folder.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_EQ(tool.Recalc(ProgramFile("admin.ztw"), dir.filePath("admin.ztw")), 0) << err.toStdString();
}

// The IAS/IFRS windows: the masking switch (7000) and the restatement flags (11000) are input cells
// of the history sheet; the typology lists standards whose title formula points at a history cell
// with the standard's flag one row below; the input dialog reads seven texts from 1285000.
TEST_P(ModelBooks, IfrsChoicesCellsTheWindowsRead) {
  TDossier d(GetParam());
  TSheet& h = d.History();
  auto unlocked = [&](int r, int c) { return !d.HistoFormat.Styles.Format(h.Style(r, c)).Locked; };
  const int key = TDossier::ColOfCode(h, "72000-38000"), sw = TDossier::RowOfCode(h, "7000");
  ASSERT_GT(key, 0);
  ASSERT_GT(sw, 0);
  EXPECT_EQ(h.Number(sw, key), 1);
  EXPECT_TRUE(unlocked(sw, key));
  const int blocks = TDossier::RowOfCode(h, "11000");
  const struct {
    const char* code;
    double value;
  } flags[] = {{"59000", 1},      {"60000", 1},      {"61000", 1},      {"62000", 1},      {"63000", 1},
               {"64000", 1},      {"65000", 1},      {"65000-1000", 1}, {"66000", 1},      {"66000-1000", 1},
               {"66000-2000", 1}, {"66000-3000", 1}, {"68000", 0}};
  for (const auto& f : flags) {
    const int c = TDossier::ColOfCode(h, f.code);
    ASSERT_GT(c, 0) << f.code;
    EXPECT_EQ(h.Number(blocks, c), f.value) << f.code;
    EXPECT_TRUE(unlocked(blocks, c)) << f.code;
  }

  // The typology, read as the windows read it: every row up to the last used one.
  TSheet* t = d.Histo->FindSheet("Typologie IFRS");
  ASSERT_NE(t, nullptr);
  QStringList categories, refs;
  std::map<QString, int> flagRow; // reference -> history row of its flag
  const QRegularExpression target(QStringLiteral("^=?'?Historique'?!\\$?([A-Z]+)\\$?(\\d+)$"));
  for (int r = 1; r <= t->LastRow(); ++r) {
    if (!t->Text(r, 1).isEmpty()) categories << t->Text(r, 1);
    if (t->Text(r, 3).isEmpty()) continue;
    const QString ref = t->Text(r, 2);
    refs << ref;
    const QRegularExpressionMatch m = target.match(t->Formula(r, 3));
    ASSERT_TRUE(m.hasMatch()) << ref.toStdString() << ": " << t->Formula(r, 3).toStdString();
    int col = 0;
    for (QChar ch : m.captured(1)) col = col * 26 + (ch.unicode() - 'A' + 1);
    const int row = m.captured(2).toInt();
    EXPECT_EQ(col, key) << ref.toStdString();
    EXPECT_EQ(h.Text(row, key), t->Text(r, 3)) << ref.toStdString();
    EXPECT_EQ(h.Number(row + 1, key), 1) << ref.toStdString() << ": applies by default";
    EXPECT_TRUE(unlocked(row + 1, key)) << ref.toStdString();
    EXPECT_EQ(h.Text(row + 1, 2), ref) << "the flag row's box is the key";
    for (const QString& c : t->Text(r, 4).split(';')) EXPECT_TRUE(categories.contains(c)) << c.toStdString();
    flagRow[ref] = row + 1;
  }
  EXPECT_EQ(categories, (QStringList{"Actif", "Passif", "Courant", "Non courant"}));
  EXPECT_EQ(refs, (QStringList{"IAS1-NC", "IAS1-C", "IAS1-EQ", "IAS1-NCL", "IAS1-CL"}));

  // Every key of the history rows names a listed standard; a standard not applied hides its rows
  // (level column 22) while the switch is 1, and only those.
  std::map<QString, std::vector<int>> keyed;
  for (int r = 20; r < h.LastRow(); ++r)
    if (h.Text(r, key).startsWith(QLatin1String("IAS1-"))) keyed[h.Text(r, key)].push_back(r);
  for (const auto& [k, rows] : keyed) EXPECT_TRUE(flagRow.count(k)) << k.toStdString();
  if (std::string(GetParam()) == "histo.ztw") {
    ASSERT_EQ(keyed.size(), 5u);
    const int cl = keyed["IAS1-CL"].front(), nc = keyed["IAS1-NC"].front(), fl = TDossier::RowOfCode(h, "401000");
    const double clLevel = h.Number(cl, 22);
    EXPECT_NE(clLevel, -1);
    h.SetNumber(flagRow["IAS1-CL"], key, -1);
    d.Space.FullRecalc();
    for (int r : keyed["IAS1-CL"]) EXPECT_EQ(h.Number(r, 22), -1) << r;
    EXPECT_NE(h.Number(nc, 22), -1);
    EXPECT_NE(h.Number(fl, 22), -1);
    h.SetNumber(sw, key, -1); // the box unticked: every row shown
    d.Space.FullRecalc();
    EXPECT_EQ(h.Number(cl, 22), clLevel);
  } else {
    // The simplified forms carry no IAS 1 class: only the restated balance sheet below them does.
    const int restated = TDossier::RowOfCode(h, "909000");
    ASSERT_GT(restated, 0);
    EXPECT_EQ(keyed.size(), 5u);
    for (const auto& [k, rows] : keyed)
      for (int r : rows) EXPECT_GT(r, restated) << k.toStdString() << " keys row " << r << " of the forms";
  }

  TSheet* lang = d.Histo->FindSheet("hist.langues");
  ASSERT_NE(lang, nullptr);
  const int first = TDossier::RowOfCode(*lang, "1285000");
  ASSERT_GT(first, 0);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(lang->Text(first + i, lang->LastCol()), QStringLiteral("128500%1").arg(i));
    EXPECT_FALSE(lang->Text(first + i, 2).isEmpty()) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Histories, ModelBooks, ::testing::Values("histo.ztw", "histo-s.ztw"));

TEST(ParameterBook, ParametersByCodeWithTheirDefaults) {
  TDossier d("histo.ztw");
  TSheet* s = nullptr;
  TArea a;
  ASSERT_TRUE(d.Admin->NameArea("PARAM_CODES", s, a));
  EXPECT_EQ(s, d.Admin->FindSheet("Param sav"));
  std::map<QString, int> rows;
  for (int r = a.Row1; r <= a.Row2; ++r) rows[s->Text(r, a.Col1)] = r;
  const char* const expected[][2] = {{"10010001070", "1"}, {"10010005950", "1"}, {"10010006080", "12"},
                                     {"10010000700", "Hypothèse"}, {"10010000730", "optimiste"},
                                     {"10010005250", "12"}, {"10010006290", "2"}, {"10010000060", ""}};
  for (const auto& e : expected) {
    ASSERT_TRUE(rows.count(e[0])) << e[0];
    EXPECT_EQ(s->Text(rows[e[0]], 3), QString::fromUtf8(e[1])) << e[0];
  }
  for (const char* code : {"10010000141", "10010004441", "10010005421", "10010005466", "10010000230", "10010000320",
                           "10010005463", "10010006190"})
    EXPECT_TRUE(rows.count(code)) << code;
  // Series whose rows the shell steps through one by one.
  EXPECT_EQ(rows["10010000240"], rows["10010000230"] + 1);
  EXPECT_EQ(rows["10010000740"], rows["10010000700"] + 4);
  EXPECT_EQ(rows["10010006120"], rows["10010006100"] + 2);
  EXPECT_FALSE(d.AdminFormat.Styles.Format(s->Style(rows["10010000060"], 3)).Locked);
  // Cells the shell addresses directly: the graph data on sheet 3, the version written at start,
  // the page kind and the treasury priority (variable charges first by default).
  EXPECT_EQ(d.Admin->Sheet(3).Name(), "P");
  TSheet& service = d.Sheet(*d.Admin, "Service");
  for (const auto& [row, col] : {std::pair{17, 7}, {56, 7}, {90, 3}})
    EXPECT_FALSE(d.AdminFormat.Styles.Format(service.Style(row, col)).Locked) << row << "," << col;
  EXPECT_EQ(service.Text(56, 7), "0");
  EXPECT_TRUE(service.Value(90, 3).IsNumber());
  EXPECT_EQ(service.Number(90, 3), 0);
}

// Ateliers Morvan SARL, a small manufacturer (amounts in euros). Year 1 in history column 1,
// the same company ten per cent larger in column 2.
const std::map<QString, double> kNormal = {
    {"FF", 800000}, {"FI", 200000}, {"FM", 10000}, {"FP", 5000}, {"FQ", 1000}, {"FU", 300000}, {"FV", -5000},
    {"FW", 150000}, {"FX", 20000}, {"FY", 250000}, {"FZ", 100000}, {"GA", 60000}, {"GC", 4000}, {"GE", 2000},
    {"GL", 1000}, {"GR", 12000}, {"HB", 8000}, {"HF", 6000}, {"HK", 30000},
    {"AN", 50000}, {"AP", 300000}, {"AQ", 120000}, {"AR", 400000}, {"AS", 250000}, {"AT", 60000}, {"AU", 30000},
    {"BF", 10000}, {"BL", 80000}, {"BR", 60000}, {"BS", 4000}, {"BX", 200000}, {"BY", 6000}, {"BZ", 30000},
    {"CD", 20000}, {"CF", 50000}, {"CH", 5000},
    {"DA", 100000}, {"DD", 10000}, {"DG", 200000}, {"DH", 4000}, {"DI", 96000}, {"DP", 15000}, {"DU", 250000},
    {"EH", 30000}, {"DV", 10000}, {"DX", 90000}, {"DY", 60000}, {"DZ", 5000}, {"EA", 10000}, {"EB", 5000}};

// The same accounts in the simplified forms (2033-A and 2033-B), and the amounts they only give
// as "of which" rows.
const std::map<QString, double> kSimplified = {
    {"214", 800000}, {"218", 200000}, {"222", 10000}, {"230", 6000}, {"238", 300000}, {"240", -5000},
    {"242", 150000}, {"244", 20000}, {"250", 250000}, {"252", 100000}, {"254", 60000}, {"256", 4000},
    {"262", 2000}, {"280", 1000}, {"290", 8000}, {"294", 12000}, {"300", 6000}, {"306", 30000},
    {"028", 810000}, {"030", 400000}, {"040", 10000}, {"050", 140000}, {"052", 4000}, {"068", 200000},
    {"070", 6000}, {"072", 30000}, {"080", 20000}, {"084", 50000}, {"092", 5000},
    {"120", 100000}, {"126", 10000}, {"132", 200000}, {"134", 4000}, {"136", 96000}, {"154", 15000},
    {"156", 260000}, {"166", 90000}, {"172", 75000}, {"174", 5000}};
const std::map<QString, double> kSimplifiedDetails = {{"361000", 30000}, {"362000", 5000}, {"363000", 8000}, {"364000", 6000}};

void LoadCompany(TDossier& d, bool simplified, int column, double scale) {
  for (const auto& [box, v] : simplified ? kSimplified : kNormal) d.SetBox(box, column, v * scale);
  if (simplified)
    for (const auto& [code, v] : kSimplifiedDetails) d.SetCode(code, column, v * scale);
}

// The fixed assets schedule (2054) of the company's year 1.
const std::vector<std::pair<const char*, double>> kFixedAssets = {
    {"KG", 50000}, {"LY", 50000}, {"KJ", 280000}, {"KL", 20000}, {"MB", 300000}, {"KS", 380000}, {"KU", 40000},
    {"MJ", 20000}, {"MK", 400000}, {"LB", 60000}, {"MT", 60000}, {"1T", 10000}, {"2F", 10000}};

std::vector<std::pair<const char*, double>> With(std::vector<std::pair<const char*, double>> boxes,
                                                 const std::vector<std::pair<const char*, double>>& more) {
  boxes.insert(boxes.end(), more.begin(), more.end());
  return boxes;
}

class Company : public ::testing::TestWithParam<bool> {};

TEST_P(Company, BalancesAndRatiosMatchTheHandWorkedFigures) {
  const bool simplified = GetParam();
  TDossier d(simplified ? "histo-s.ztw" : "histo.ztw");
  LoadCompany(d, simplified, 1, 1.0);
  LoadCompany(d, simplified, 2, 1.1);
  d.Space.FullRecalc();
  EXPECT_EQ(ErrorCells(*d.Histo), std::vector<QString>{});

  // Amounts of year 1, worked out by hand.
  const std::pair<const char*, double> amounts[] = {
      {"401000", 1000000}, {"503000", 0}, {"504000", 1010000}, {"505000", 445000}, {"506000", 565000},
      {"509000", 350000}, {"510000", 195000}, {"513000", 135000}, {"515000", -11000}, {"516000", 124000},
      {"517000", 2000}, {"520000", 96000}, {"606000", 153000}, {"607000", 153000}, {"608000", 0},
      {"442000", 855000}, {"456000", 855000},
      {"443000", 410000}, {"706000", 1065000}, {"707000", 820000}, {"708000", 245000}, {"715000", 205000},
      {"716000", 40000}, {"901000", 0}, {"902000", 0}, {"903000", 0}, {"904000", 0}, {"905000", 0}};
  for (const auto& [code, v] : amounts) {
    EXPECT_NEAR(d.Number(code, 1), v, 1e-6) << code;
    if (v != 0) {
      EXPECT_NEAR(d.Number(code, 2), v * 1.1, 1e-6) << code;
    }
  }
  // The functional balance sheet takes current assets at gross value: the 10,000 of impairment
  // (finished goods 4,000, customers 6,000) join the stable resources and the requirement. The
  // split of the requirement differs: the simplified forms put tax, social and other debts
  // together, counted as operating.
  EXPECT_NEAR(d.Number("711000", 1), simplified ? 175000 : 190000, 1e-6);
  EXPECT_NEAR(d.Number("714000", 1), simplified ? 30000 : 15000, 1e-6);

  // Delays on twelve months of 360 days; customers and suppliers including VAT over turnover and
  // purchases with the 20 % typed by default; stocks of materials (the simplified line 050 holds
  // the finished goods too) in days of their consumption, 300,000 - 5,000; products and work in
  // progress in days of turnover; capital employed with the requirement net of its 10,000 of
  // impairment.
  const std::pair<const char*, double> ratios[] = {
      {"801000", 410000.0 / 855000}, {"802000", 260000.0 / 410000}, {"803000", 260000.0 / 153000},
      {"804000", 2.175}, {"805000", 88.2}, {"806000", 73.8}, {"807000", 194000.0 / 1200000 * 360},
      {"808000", 90000.0 / 540000 * 360}, {"809300", (simplified ? 136000.0 : 80000.0) / 295000 * 360},
      {"809600", simplified ? 0 : 56000.0 / 1000000 * 360}, {"810000", 565000.0 / 1010000}, {"811000", 0.195},
      {"812000", 0.096}, {"814000", 135000.0 / 615000}, {"815000", 12000.0 / 195000}, {"816000", 350000.0 / 565000}};
  for (const auto& [code, v] : ratios) {
    EXPECT_NEAR(d.Number(code, 1), v, 1e-9) << code;
    EXPECT_NEAR(d.Number(code, 2), v, 1e-9) << code;
  }
  // No goods for resale: no rotation. Return on opening equity: year 1 has no year before, so
  // its equity without the year's result; year 2 opens on year 1's closing equity.
  EXPECT_TRUE(d.Value("809000", 1).IsText());
  EXPECT_NEAR(d.Number("813000", 1), 96000.0 / 314000, 1e-9);
  EXPECT_NEAR(d.Number("813000", 2), 105600.0 / 410000, 1e-9);
  // Year-on-year change: amounts +10 %, ratios unchanged; nothing for the empty third year.
  TSheet& h = d.History();
  const int ca = TDossier::RowOfCode(h, "401000"), roe = TDossier::RowOfCode(h, "813000");
  const int c1 = TDossier::ColOfCode(h, "6000"), c2 = TDossier::ColOfCode(h, "7000");
  EXPECT_NEAR(h.Number(ca, c1), 0.1, 1e-12);
  EXPECT_NEAR(h.Number(roe, c1), 105600.0 / 410000 - 96000.0 / 314000, 1e-12);
  EXPECT_TRUE(h.Value(roe, c2).IsText());
  EXPECT_TRUE(h.Value(ca, c2).IsText()); // an empty year is no fall of 100 %
  // The recalculation passes: the copies are cleared, the sources differ; once the sources are
  // copied, calc_verif is 0.
  EXPECT_GT(d.CalcVerif().AsNumber(), 0);
  d.CopyCheckSources();
  EXPECT_EQ(d.CalcVerif().AsNumber(), 0);
  // The graph data of the parameter book follow.
  TSheet& p = d.Sheet(*d.Admin, "P");
  TSheet* gs = nullptr;
  TArea ga;
  ASSERT_TRUE(d.Admin->NameArea("fiMarges", gs, ga));
  EXPECT_EQ(gs, &p);
  // Eight rows per period under the row of series names, values from the fourth column on, as the
  // annual tables show them; the annual tables find each code in either history.
  EXPECT_NEAR(p.Number(ga.Row1 + 1 + 3, ga.Col1 + 3 + 3), d.AnnualNumber("310000", 1), 1e-6); // EBE, year 1
  EXPECT_NEAR(p.Number(ga.Row1 + 1 + 8 + 6, ga.Col1 + 3 + 6), d.AnnualNumber("226000", 2), 1e-6); // net result, year 2
  EXPECT_NEAR(p.Number(ga.Row1 + 1 + 3, ga.Col1 + 3 + 3), 195000, 1e-6);
  EXPECT_NEAR(p.Number(ga.Row1 + 1 + 8 + 6, ga.Col1 + 3 + 6), 96000 * 1.1, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("510000", 2), d.Number("442000", 2), 1e-6); // total assets
}

// The boxes of the normal forms that stand for them: the 2057's debts due within one year, the
// 2058-C's VAT, the 2056's split of the write-backs and the grants taken to income inside HB.
TEST(NormalBoxes, EachFeedsTheAnalysis) {
  TDossier d("histo.ztw", false, false);
  for (const int column : {1, 2}) LoadCompany(d, false, column, 1.0);
  d.Space.FullRecalc();
  const double caf = d.Number("606000", 1), current = d.Number("804000", 1);
  EXPECT_NEAR(caf, 153000, 1e-6);
  // Without the 2057, the 2058-C and the 2056: all debts but the borrowings, the typed VAT rate,
  // FP whole.
  EXPECT_NEAR(current, 2.175, 1e-9);
  EXPECT_NEAR(d.Number("807000", 1), 194000.0 / 1200000 * 360, 1e-9);
  EXPECT_NEAR(d.Number("407500", 1), 5000, 1e-9);

  for (const int column : {1, 2}) {
    d.SetBox("VZ", column, 150000);    // debts due within one year
    d.SetBox("YY", column, 190000);    // VAT collected
    d.SetBox("YZ", column, 80000);     // VAT deductible
    d.SetBox("UF", column, 3000);      // operating write-backs: FP's other 2,000 are transfers of charges
    d.SetCode("363500", column, 2500); // investment grants taken to income inside HB
  }
  d.Space.FullRecalc();
  EXPECT_NEAR(d.Number("804000", 1), 435000.0 / 150000, 1e-9);
  EXPECT_NEAR(d.Number("807000", 1), 194000.0 / 1190000 * 360, 1e-9);
  EXPECT_NEAR(d.Number("808000", 1), 90000.0 / 530000 * 360, 1e-9);
  EXPECT_NEAR(d.Number("407500", 1), 3000, 1e-9);
  EXPECT_NEAR(d.Number("407000", 1), 3000, 1e-9);
  EXPECT_NEAR(d.Number("420300", 1), 5500, 1e-9);
  EXPECT_NEAR(d.Number("420500", 1), 2500, 1e-9);
  // The CAF keeps the transfers of charges (cash) and still deducts the grants.
  EXPECT_NEAR(d.Number("606000", 1), caf + 2000, 1e-6);
  EXPECT_NEAR(d.Number("608000", 1), 0, 1e-9);
  EXPECT_NEAR(d.AnnualNumber("702000", 2), caf + 2000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("703000", 2), 5500, 1e-6);
}

TEST_P(Company, ImbalanceMissingInputsAndNegativeEquityShowWithoutBreaking) {
  const bool simplified = GetParam();
  TDossier d(simplified ? "histo-s.ztw" : "histo.ztw");
  LoadCompany(d, simplified, 1, 1.0);
  // Year 2: only part of the accounts (no balance sheet).
  d.SetBox(simplified ? "214" : "FF", 2, 500000);
  // Year 3: losses carried forward exceed the equity, and suppliers are 5,000 higher than the
  // assets allow.
  LoadCompany(d, simplified, 3, 1.0);
  d.SetBox(simplified ? "134" : "DH", 3, -500000);
  d.SetBox(simplified ? "166" : "DX", 3, 95000);
  d.Space.FullRecalc();
  EXPECT_EQ(ErrorCells(*d.Histo), std::vector<QString>{});
  EXPECT_EQ(ErrorCells(*d.Admin), std::vector<QString>{});

  EXPECT_EQ(d.Number("905000", 1), 0);
  // The mark shows only when set.
  TSheet& h = d.History();
  const int mark = TDossier::RowOfCode(h, "905000");
  EXPECT_EQ(h.Text(mark, 3), "");
  EXPECT_EQ(h.Text(mark, 5), "1");
  // Year 2: the result of the income statement is not in the balance sheet.
  EXPECT_EQ(d.Number("902000", 2), 500000);
  EXPECT_EQ(d.Number("905000", 2), 1);
  EXPECT_TRUE(d.Value("801000", 2).IsText()); // no balance sheet: no equity ratio
  // Year 3.
  EXPECT_NEAR(d.Number("443000", 3), -94000, 1e-6);
  EXPECT_NEAR(d.Number("901000", 3), 499000, 1e-6);
  EXPECT_EQ(d.Number("904000", 3), 1);
  EXPECT_EQ(d.Number("905000", 3), 1);
  EXPECT_NEAR(d.Number("802000", 3), 260000.0 / -94000, 1e-9);
  TSheet& sum = d.Sheet(*d.Histo, "Hist.zelvane");
  EXPECT_EQ(sum.Number(TDossier::RowOfCode(sum, "29000"), 8), 1);
  // The marks the information panel lists: critical in column 24, secondary in column 25.
  const struct {
    const char* code;
    int critical, secondary;
  } marks[] = {{"901000", 1, 0}, {"902000", 1, 0}, {"904000", 0, 1}, {"905000", 0, 0}, {"443000", 0, 0}};
  for (const auto& m : marks) {
    const int row = TDossier::RowOfCode(h, m.code);
    EXPECT_EQ(h.Number(row, 24), m.critical) << m.code;
    EXPECT_EQ(h.Number(row, 25), m.secondary) << m.code;
  }
}

// The supporting schedules: their totals, and the identities the imbalance mark checks (the
// company's net result is 96,000 in year 1).
TEST_P(Company, SupportingSchedulesTotalAndCheck) {
  const bool simplified = GetParam();
  struct TCase {
    const char* what;
    std::vector<std::pair<const char*, double>> boxes;
    double difference;
  };
  const std::vector<TCase> normal = {
      {"consistent",
       {{"QD", 100000}, {"QE", 30000}, {"QF", 10000}, {"QG", 120000}, {"WA", 96000}, {"K4", 50000}, {"K5", 20000}, {"K6", 30000}},
       0},
      {"depreciation movements do not add up", {{"QD", 100000}, {"QE", 30000}, {"QG", 120000}}, 10000},
      {"accounting profit differs from the income statement", {{"WA", 90000}}, 6000},
      {"a loss declared for a profit", {{"WS", 96000}}, 192000},
      {"losses carried forward do not add up", {{"K4", 50000}, {"K5", 20000}, {"K6", 25000}}, 5000},
      // Fixed assets rolled forward to the balance sheet's gross fixed assets (820,000).
      {"fixed assets consistent", kFixedAssets, 0},
      {"fixed assets: closing total is not the balance sheet's", {{"KG", 50000}, {"LY", 50000}}, 820000 - 50000},
      {"fixed assets: a line does not roll forward", With(kFixedAssets, {{"MK", 390000}}), 10000 + 10000},
      // Provisions: the company's 15,000 provisions for risks, stock impairment.
      {"provisions consistent",
       {{"4A", 10000}, {"4B", 5000}, {"4D", 15000}, {"5Z", 10000}, {"TV", 5000}, {"TX", 15000}, {"6N", 3000},
        {"6P", 4000}, {"6R", 3000}, {"6S", 4000}, {"UE", 9000}, {"UF", 3000}},
       0},
      {"provisions: total does not roll forward nor match the balance sheet",
       {{"4A", 10000}, {"4B", 5000}, {"4D", 15000}, {"5Z", 10000}, {"TV", 5000}, {"TX", 14000}}, 1000 + 1000},
      {"provisions: breakdown of the charges does not add up", {{"6P", 4000}, {"6S", 4000}, {"UE", 3000}}, 1000},
      {"maturities consistent", {{"UX", 200000}, {"VB", 30000}, {"VU", 230000}, {"UL", 8000}, {"UM", 3000}, {"UN", 5000}, {"VV", 8000}}, 0},
      {"maturities do not add up", {{"UX", 200000}, {"VB", 30000}, {"VU", 220000}, {"UL", 8000}, {"UM", 3000}}, 18000 + 5000},
      // Regulated provisions by line: derogatory depreciation 10,000 + 4,000 - 1,000 = 13,000, the balance
      // sheet's regulated provisions (taken out of the other reserves).
      {"regulated provisions consistent",
       {{"3X", 10000}, {"TM", 4000}, {"TN", 1000}, {"TO", 13000}, {"3Z", 10000}, {"TS", 4000}, {"TT", 1000},
        {"TU", 13000}, {"DK", 13000}, {"DG", 187000}},
       0},
      {"regulated provisions: the line does not roll forward nor add up to the total",
       {{"3X", 10000}, {"TM", 4000}, {"TN", 1000}, {"TO", 12000}, {"3Z", 10000}, {"TS", 4000}, {"TT", 1000},
        {"TU", 13000}, {"DK", 13000}, {"DG", 187000}},
       1000 + 1000},
      {"loans split by maturity do not add up", {{"UP", 10000}, {"UR", 2000}, {"US", 7000}, {"UT", 5000}, {"UV", 5000}}, 1000},
      // A full tax result: profit 96,000 + non-deductible provision 5,000 - provision taxed earlier
      // 1,000 = 100,000, less losses of 20,000; last year's result allocated; 2052 FW and FX detailed.
      {"tax result, losses, provisions and allocation agree",
       {{"WA", 96000}, {"WI", 5000}, {"WU", 1000}, {"XI", 100000}, {"XL", 20000}, {"XN", 80000},
        {"K4", 50000}, {"K5", 20000}, {"K6", 30000}, {"8X", 5000}, {"8Y", 1000}, {"0C", 4000}, {"0D", 90000},
        {"ZB", 4500}, {"ZE", 50000}, {"ZG", 39500}, {"YT", 100000}, {"ST", 50000}, {"YX", 20000}},
       0},
      {"taxable result differs from add-backs less deductions", {{"WA", 96000}, {"WI", 5000}, {"XI", 100000}}, 1000},
      {"result after losses differs", {{"WA", 96000}, {"XI", 96000}, {"XL", 20000}, {"XN", 86000}}, 10000},
      {"losses set off differ between the two schedules",
       {{"WA", 96000}, {"XI", 96000}, {"XL", 20000}, {"XN", 76000}, {"K4", 50000}, {"K5", 15000}, {"K6", 35000}},
       5000},
      {"non-deductible provisions not reported as add-backs", {{"WA", 96000}, {"XI", 96000}, {"8X", 5000}}, 5000},
      {"allocation differs from its sources", {{"0D", 90000}, {"ZE", 50000}}, 40000},
      {"external charges detail differs from the income statement", {{"YT", 100000}}, 50000},
  };
  // 2033-C of the simplified company: its gross fixed assets (820,000) by kind, plant bought and
  // sold during the year and depreciated; 2033-D: losses of an earlier year set off (2033-B 360).
  const std::vector<std::pair<const char*, double>> fixedAssets = {
      {"420", 50000}, {"426", 50000}, {"430", 300000}, {"436", 300000}, {"440", 380000}, {"442", 40000},
      {"444", 10000}, {"446", 410000}, {"470", 50000}, {"476", 50000}, {"480", 10000}, {"486", 10000},
      {"530", 220000}, {"532", 40000}, {"534", 10000}, {"536", 250000}};
  const std::vector<std::pair<const char*, double>> losses = {
      {"982", 50000}, {"983", 20000}, {"984", 30000}, {"870", 30000}, {"360", 20000}};
  const std::vector<TCase> simple = {
      {"consistent", With(fixedAssets, losses), 0},
      {"plant at the end of the year does not follow its movements", With(fixedAssets, {{"446", 400000}}), 20000},
      {"depreciation movements do not add up", With(fixedAssets, {{"536", 240000}}), 10000},
      {"losses carried forward do not add up", With(losses, {{"984", 25000}, {"870", 25000}}), 5000},
      {"losses set off differ from the taxable result", With(losses, {{"360", 15000}}), 5000},
      // 2033-D provisions: derogatory depreciation 10,000 + 4,000 - 1,000 = 13,000; a provision for
      // risks that does not roll forward.
      {"provisions consistent", {{"D-AA", 10000}, {"D-BA", 4000}, {"D-CA", 1000}, {"D-DA", 13000}}, 0},
      {"provisions: a line does not roll forward", {{"D-AC", 15000}, {"D-BC", 5000}, {"D-DC", 18000}}, 2000},
  };
  for (const auto& c : simplified ? simple : normal) {
    TDossier d(simplified ? "histo-s.ztw" : "histo.ztw");
    LoadCompany(d, simplified, 1, 1.0);
    for (const auto& [box, v] : c.boxes) d.SetBox(box, 1, v);
    d.Space.FullRecalc();
    EXPECT_EQ(ErrorCells(*d.Histo), std::vector<QString>{}) << c.what;
    EXPECT_NEAR(d.Number("904500", 1), c.difference, 1e-6) << c.what;
    EXPECT_EQ(d.Number("905000", 1), c.difference != 0 ? 1 : 0) << c.what;
    EXPECT_EQ(d.Number("901000", 1), 0) << c.what;
  }
  if (simplified) {
    // Form totals of 2033-C and the taxable result of 2033-B (profit 96,000, losses set off 20,000).
    TDossier d("histo-s.ztw");
    LoadCompany(d, true, 1, 1.0);
    for (const auto& [box, v] : With(fixedAssets, losses)) d.SetBox(box, 1, v);
    d.Space.FullRecalc();
    const std::pair<const char*, double> totals[] = {{"490", 790000}, {"492", 40000}, {"494", 10000},
                                                     {"496", 820000}, {"570", 220000}, {"576", 250000},
                                                     {"312", 96000}, {"314", 0}, {"352", 96000},
                                                     {"354", 0}, {"370", 76000}, {"372", 0}};
    for (const auto& [b, v] : totals) EXPECT_EQ(d.BoxNumber(b, 1), v) << b;
    // 2033-D provisions total: the 30 % increases are part of the derogatory depreciation.
    for (const auto& [box, v] : std::vector<std::pair<const char*, double>>{
             {"D-DA", 13000}, {"D-DN", 3000}, {"D-DC", 15000}, {"D-DE", 2000}})
      d.SetBox(box, 1, v);
    d.Space.FullRecalc();
    EXPECT_EQ(d.BoxNumber("D-DH", 1), 30000);
    // 2033-E: turnover 1,030,000 + other income 20,000 - charges 570,000 (rents on line 310
    // included) = value added 480,000.
    const std::pair<const char*, double> valueAdded[] = {
        {"108", 1000000}, {"118", 10000}, {"119", 5000}, {"105", 15000}, {"115", 2000}, {"143", 8000},
        {"113", 6000},    {"111", 4000},  {"121", 400000}, {"125", 100000}, {"E310", 50000}, {"133", 10000},
        {"148", 5000},    {"135", 3000},  {"150", 2000}};
    for (const auto& [box, v] : valueAdded) d.SetBox(box, 1, v);
    d.Space.FullRecalc();
    EXPECT_EQ(d.BoxNumber("106", 1), 1030000);
    EXPECT_EQ(d.Number("229000", 1), 20000);
    EXPECT_EQ(d.Number("240000", 1), 570000);
    EXPECT_EQ(d.Number("241000", 1), 480000);
    return;
  }
  // Form totals of the schedules.
  TDossier d("histo.ztw");
  const std::pair<const char*, double> inputs[] = {
      {"CZ", 1},  {"KG", 10}, {"KS", 20}, {"1T", 5},  {"KU", 7},  {"1V", 3},  {"KE", 2},  {"KT", 9},  {"1R", 4},
      {"LY", 11}, {"NE", 2},  {"IP", 3},  {"ND", 1},  {"IZ", 4},  {"D0", 5},  {"CY", 1},  {"RE", 3},  {"PE", 2},
      {"QD", 4},  {"QG", 6},  {"PL", 2},
      {"6A", 1},  {"6W", 2},  {"TU", 3},  {"TX", 4},  {"UX", 5},  {"VS", 6},  {"8B", 7},  {"VG", 8},
      {"WA", 3},  {"RA", 1},  {"WQ", 2},  {"WS", 1},  {"XG", 4},  {"K6", 7},  {"YJ", 2},  {"ZV", 1},  {"9S", 2},
      {"9T", 4},  {"0C", 1},  {"0D", 6},  {"ZB", 2},  {"ZG", 3},  {"XQ", 3},  {"ST", 1}};
  for (const auto& [box, v] : inputs) d.SetBox(box, 1, v);
  d.Space.FullRecalc();
  const std::pair<const char*, double> totals[] = {
      {"LN", 30}, {"LQ", 5}, {"0G", 36}, {"LP", 7}, {"LS", 3}, {"0J", 10}, {"LO", 9}, {"LR", 4}, {"0H", 15},
      {"NH", 13}, {"IY", 3}, {"NG", 1}, {"I3", 4}, {"I4", 7}, {"0L", 18}, {"RK", 6}, {"QU", 4}, {"0N", 10},
      {"QX", 8},  {"0R", 8}, {"7B", 1}, {"UA", 2},
      {"UD", 9},  {"VT", 11}, {"VY", 15},
      {"WR", 6},  {"XH", 5},  {"YK", 9},  {"YN", 3},  {"YO", 4},  {"0F", 7},  {"ZH", 5},  {"ZJ", 4}};
  for (const auto& [b, v] : totals) EXPECT_EQ(d.BoxNumber(b, 1), v) << b;
}

INSTANTIATE_TEST_SUITE_P(Histories, Company, ::testing::Values(false, true));

// Functional balance sheet: shareholders' current accounts of the simplified forms are financial
// debts, as in the normal history; deferred charges, redemption premiums and translation
// differences on the asset side are stable uses. Each case changes one box of the company's year 1.
TEST(HistoryMends, FunctionalBalanceSheetPlacesEachItem) {
  struct TCase {
    bool simplified;
    const char* box;
    double value;
    std::vector<std::pair<const char*, double>> expected;
  };
  const TCase cases[] = {
      {true, "169", 20000, {{"446000", 260000 + 20000}, {"450000", 75000 - 20000}, {"711000", 175000 + 20000},
                            {"714000", 30000}, {"708000", 245000 + 20000}}},
      {false, "CW", 3000, {{"707000", 820000 + 3000}, {"714000", 15000}, {"711000", 190000}}},
      {false, "CN", 2000, {{"707000", 820000 + 2000}, {"714000", 15000}}},
  };
  for (const auto& c : cases) {
    TDossier d(c.simplified ? "histo-s.ztw" : "histo.ztw");
    LoadCompany(d, c.simplified, 1, 1.0);
    d.SetBox(c.box, 1, c.value);
    d.Space.FullRecalc();
    for (const auto& [code, v] : c.expected) EXPECT_NEAR(d.Number(code, 1), v, 1e-6) << c.box << " " << code;
  }
  // The level column the masking options read (column 22), and the code column kept beyond the
  // notes written 67 columns right of the last visible column.
  TDossier d("histo.ztw");
  TSheet& h = d.History();
  EXPECT_EQ(h.Number(TDossier::RowOfCode(h, "500000"), 22), 1);
  EXPECT_EQ(h.Number(TDossier::RowOfCode(h, "501000"), 22), 4);
  EXPECT_GT(h.LastCol(), 7 + 67);
}

// What the shell and the printed report read from each built book, by name, sheet position, row
// or column code.
TEST(BookContract, EveryItemTheProgramReadsIsThere) {
  enum TKind { kName, kSheet, kColumn, kRow };
  struct TItem {
    const char* book;
    TKind kind;
    const char* sheet; // sheet name (kSheet: the expected name)
    const char* item;  // name, column or row code; kSheet: the position
    int at;            // expected column of a column code, 0 when free
    const char* reader;
  };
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
  TDossier d("histo.ztw");
  std::vector<TItem> all(std::begin(items), std::end(items));
  for (const char* n : treasuryNames) all.push_back({"tres.ztw", kName, "", n, 0, "treasury"});
  for (const char* n : annualNames) all.push_back({"annuel.ztw", kName, "", n, 0, "annual tables"});
  for (const char* n : forecastNames) all.push_back({"decis.ztw", kName, "", n, 0, "forecast"});
  for (const auto& it : all) {
    SCOPED_TRACE(std::string(it.book) + " " + it.sheet + " " + it.item + " (" + it.reader + ")");
    TWorkbook* book = d.Space.FindBook(QString::fromLatin1(it.book));
    ASSERT_NE(book, nullptr);
    if (it.kind == kName) {
      EXPECT_NE(book->FindName(QString::fromLatin1(it.item)), nullptr);
      continue;
    }
    if (it.kind == kSheet) {
      const int pos = atoi(it.item);
      ASSERT_GE(book->SheetCount(), pos);
      EXPECT_EQ(book->Sheet(pos).Name(), QString::fromUtf8(it.sheet));
      continue;
    }
    TSheet* s = book->FindSheet(QString::fromUtf8(it.sheet));
    ASSERT_NE(s, nullptr);
    const QString code = QString::fromLatin1(it.item);
    const int found = it.kind == kColumn ? TDossier::ColOfCode(*s, code) : TDossier::RowOfCode(*s, code);
    EXPECT_GT(found, 0);
    if (it.at) {
      EXPECT_EQ(found, it.at);
    }
  }
  // A note written 67 columns right of the last visible column never becomes the code column.
  EXPECT_GT(d.Annual->Sheet(1).LastCol(), 15 + 67);
  // The column coded "32000" is not column 32, which holds the row information.
  TSheet& a = d.Annual->Sheet(1);
  EXPECT_NE(TDossier::ColOfCode(a, "32000"), 32);
  EXPECT_TRUE(a.Formula(TDossier::RowOfCode(a, "906000"), 32).startsWith("langues!B"));
  EXPECT_TRUE(a.Text(TDossier::RowOfCode(a, "906000"), 32).startsWith("Clients nets (TVA comprise) / "));
  // Forecast: products in use at row 2, column 29; each row's report layout in the column of the
  // view's end marker; a general-factor code "FG-23456789" gives the expert code 123456789.
  TSheet& compos = d.Sheet(*d.Forecast, "Composantes");
  EXPECT_EQ(compos.Number(2, 29), 12);
  EXPECT_GT(compos.LastCol(), 8 + 67);
  TSheet* endSheet = nullptr;
  TArea end;
  ASSERT_TRUE(d.Forecast->NameArea("COMPOS_END", endSheet, end));
  EXPECT_EQ(end.Col1, 9);
  EXPECT_EQ(compos.Text(TDossier::RowOfCode(compos, "110000"), 9), "1");
  EXPECT_EQ(compos.Text(TDossier::RowOfCode(compos, "110100"), 9), "2");
  EXPECT_EQ(compos.Text(TDossier::RowOfCode(compos, "110600"), 9), "4");
  TSheet& fact = d.Sheet(*d.Forecast, "Fact généraux");
  bool rating = false;
  for (int r = 1; r < fact.LastRow(); ++r) rating = rating || fact.Text(r, 30) == "FG-23456789";
  EXPECT_TRUE(rating);
  // Treasury: row 12 of "Param trésor" holds the ramp-up delay's code, row 19 the first flag; the
  // pristine seasonality lies 160 rows below the typed percentages.
  TSheet& pt = d.Sheet(*d.Treasury, "Param trésor");
  EXPECT_EQ(pt.Text(12, 4), "60000010300");
  EXPECT_EQ(pt.Text(19, 4), "60000010800");
  EXPECT_EQ(pt.Text(20, 4), "60000010900");
  TSheet* rs = nullptr;
  TArea raz;
  ASSERT_TRUE(d.Treasury->NameArea("SAISO_RAZ", rs, raz));
  EXPECT_EQ(rs->Number(raz.Row1, raz.Col1), rs->Number(raz.Row1 - 160, raz.Col1));
  EXPECT_FALSE(d.TreasuryFormat.Styles.Format(rs->Style(raz.Row1 - 160, raz.Col1)).Locked);
  EXPECT_GT(d.Treasury->Sheet(1).LastCol(), 44 + 67);
  // Valuation: "ChoixMéthodes" first; each reference of "service" B2:C23 names a sheet of the book.
  EXPECT_EQ(d.Valuation->Sheet(1).Name(), QString::fromUtf8("ChoixMéthodes"));
  TSheet& service = d.Sheet(*d.Valuation, "service");
  for (int row = 2; row <= 23; ++row)
    for (int col : {2, 3}) {
      const QString ref = service.Text(row, col);
      QString sheetName = ref.section('!', 0, 0);
      sheetName.remove('\'');
      EXPECT_NE(d.Valuation->FindSheet(sheetName), nullptr) << ref.toStdString();
    }
  EXPECT_TRUE(service.Value(4, 9).IsNumber());
  EXPECT_GT(TDossier::RowOfCode(service, "28000"), 0);
  EXPECT_GT(TDossier::ColOfCode(service, "12000"), 0);
  TSheet& choice = d.Valuation->Sheet(1);
  EXPECT_EQ(TDossier::RowOfCode(choice, "62000-2000"), 76);
  EXPECT_FALSE(choice.Text(77, 3).isEmpty());
  EXPECT_FALSE(choice.Text(77, 11).isEmpty());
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
  EXPECT_EQ(TDossier::RowOfCode(d.Sheet(*d.Valuation, "ChoixTauxParam"), "48000"), 48);
  EXPECT_GT(TDossier::RowOfCode(d.Sheet(*d.Valuation, "CorrectifsSIGBilan"), "170000"), 0);
  // The tax-form flag the main window sets.
  EXPECT_EQ(d.Sheet(*d.Annual, "Options").Text(3, 2), "0");
  EXPECT_FALSE(d.AnnualFormat.Styles.Format(d.Sheet(*d.Annual, "Options").Style(3, 2)).Locked);
}

// Every annual code the expert program asks for is in the code column of the annual tables: code
// text of four characters and eight digits, read as "2" and the digits.
TEST(BookContract, AnnualCodesCoverTheExpertList) {
  TDossier d("histo.ztw");
  TSheet* s = nullptr;
  TArea a;
  ASSERT_TRUE(d.Annual->NameArea("comptes_codes", s, a));
  std::map<QString, int> codes;
  for (int r = a.Row1; r <= a.Row2; ++r) {
    const QString text = s->Text(r, a.Col1);
    if (text.isEmpty()) continue;
    EXPECT_EQ(text.size(), 12) << text.toStdString();
    EXPECT_TRUE(QStringLiteral("2").append(text.mid(4)).toInt() > 0) << text.toStdString();
    EXPECT_FALSE(codes.count(text.mid(4))) << "twice: " << text.toStdString();
    codes[text.mid(4)] = r;
    // Rows of the dossier's identity take their label from the parameters (empty here).
    if (!text.mid(4).startsWith("9999")) {
      EXPECT_FALSE(s->Text(r, 1).isEmpty()) << "no label: " << text.toStdString();
    }
  }
  QFile list(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/../../data/expert/codes-expert.csv"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
  QTextStream in(&list);
  in.readLine();
  int checked = 0;
  while (!in.atEnd()) {
    const QString code = in.readLine().section(';', 0, 0);
    if (!code.startsWith('2')) continue;
    EXPECT_TRUE(codes.count(code.mid(1))) << code.toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// The annual tables over the company of the history tests: year 1 in period 1, the same company
// ten per cent larger in period 2, no forecast.
TEST(AnnualTables, FollowTheHistoryAndMeetTheChangeInTreasury) {
  TDossier d("histo.ztw");
  LoadCompany(d, false, 1, 1.0);
  LoadCompany(d, false, 2, 1.1);
  d.Space.FullRecalc();
  for (TWorkbook* book : d.Books()) EXPECT_EQ(ErrorCells(*book), std::vector<QString>{}) << book->Name().toStdString();
  const std::pair<const char*, double> year1[] = {
      {"101000", 1000000}, {"201000", 1000000}, {"207000", 1016000}, {"214000", 881000}, {"215000", 135000},
      {"220000", 124000}, {"226000", 96000}, {"306000", 565000}, {"310000", 195000}, {"406000", 153000},
      {"502000", 420000}, {"510000", 855000}, {"521000", 855000}, {"512000", 410000}, {"603000", 245000},
      {"606000", 205000}, {"607000", 40000}};
  for (const auto& [code, v] : year1) {
    EXPECT_NEAR(d.AnnualNumber(code, 1), v, 1e-6) << code;
    EXPECT_NEAR(d.AnnualNumber(code, 2), v * 1.1, 1e-6) << code;
  }
  // Shares of the base row: turnover for the summary's results, the total for the balance sheet.
  EXPECT_NEAR(d.AnnualValue("105000", 1, true).AsNumber(), 0.096, 1e-12);
  EXPECT_NEAR(d.AnnualValue("512000", 2, true).AsNumber(), 410000.0 / 855000, 1e-12);
  EXPECT_TRUE(d.AnnualValue("105000", 4, true).IsText());
  // Funding and cash-flow tables need the year before: nothing in period 1. In period 2 the
  // history has no schedule: the acquisitions are what the sources leave once the dividends and
  // the balance sheet's change in working capital (24,500 = requirement 20,500 + net treasury
  // 4,000) are met, so both tables tie and the change in cash is the change in net treasury.
  EXPECT_EQ(d.AnnualNumber("702000", 1), 0);
  EXPECT_EQ(d.AnnualNumber("717000", 1), 0);
  EXPECT_NEAR(d.AnnualNumber("702000", 2), 153000 * 1.1, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("713000", 2), 24500, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("714000", 2) + d.AnnualNumber("715000", 2), 20500, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("716000", 2), 4000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("717000", 2), 0, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("811000", 2), 4000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("814000", 2), 0, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("813000", 2) - d.AnnualNumber("812000", 2), d.AnnualNumber("811000", 2), 1e-6);
  // The derived acquisitions bear the number of their footnote.
  EXPECT_EQ(d.AnnualValue("708000", 2, true).AsText(), QStringLiteral("(1)"));
  // Ratios and break-even: the activity counts the production stored (1,010,000), variable costs
  // are the purchases consumed (295,000), fixed costs the other charges net of other income
  // (591,000); the current result is what is left.
  EXPECT_NEAR(d.AnnualNumber("901000", 1), 410000.0 / 855000, 1e-12);
  EXPECT_NEAR(d.AnnualNumber("951000", 1), 1010000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("953000", 1), 715000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("954000", 1), 591000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("955000", 1), 591000.0 * 1010000 / 715000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("957000", 1), 1010000 - 591000.0 * 1010000 / 715000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("953000", 1) - d.AnnualNumber("954000", 1), 124000, 1e-6);
  // The dead point on the year's own length: 360 days for twelve months, 180 for six.
  EXPECT_NEAR(d.AnnualNumber("956000", 1), 591000.0 / 715000 * 360, 1e-9);
  d.SetCode("18000", 1, 6);
  d.Space.FullRecalc();
  EXPECT_NEAR(d.AnnualNumber("956000", 1), 591000.0 / 715000 * 180, 1e-9);
  d.SetCode("18000", 1, 12);
  d.Space.FullRecalc();
  // Empty periods show nothing, not a zero ratio.
  for (const char* code : {"901000", "955000", "956000"}) EXPECT_TRUE(d.AnnualValue(code, 3).IsText()) << code;
  // The Anglo-Saxon layout replaces the European one: net assets equal equity.
  TSheet* is = nullptr;
  TArea ia;
  ASSERT_TRUE(d.Admin->NameArea("INDBIL", is, ia));
  is->SetNumber(ia.Row1, ia.Col1, 1);
  d.Space.FullRecalc();
  EXPECT_EQ(d.AnnualNumber("510000", 1), 0);
  EXPECT_NEAR(d.AnnualNumber("537000", 1), 410000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("538000", 1), 410000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("535000", 2), 855000 * 1.1 - d.AnnualNumber("533000", 2), 1e-6);
}

// A book that reads no other, opened alone and recalculated, without error values.
struct TStandAlone {
  TWorkspace Space;
  TBookFormat Format;
  TWorkbook* Book = nullptr;
  explicit TStandAlone(const char* file) {
    Book = &Space.AddBook(QString::fromLatin1(file));
    ReadBookFile(ProgramFile(file), *Book, Format);
    Space.FullRecalc();
    EXPECT_EQ(ErrorCells(*Book), std::vector<QString>{}) << file;
  }
};

// The staff plan stands alone: two categories worked by hand in year 2, nothing in the others.
TEST(StaffPlan, CostsByCategoryAndInTotal) {
  TStandAlone alone("personnel.ztw");
  TWorkspace& space = alone.Space;
  TBookFormat& format = alone.Format;
  TWorkbook& book = *alone.Book;
  TSheet& s = book.Sheet(1);
  auto at = [&](const char* code) {
    const int r = TDossier::RowOfCode(s, QString::fromLatin1(code));
    if (r == 0) throw std::runtime_error(std::string("no row ") + code);
    return r;
  };
  EXPECT_TRUE(s.Value(at("95000"), 4).IsText());
  // Executives: 2 at 50,000 with 45 % charges (the default); clerical staff: 3 at 25,000 with 42 %.
  EXPECT_FALSE(format.Styles.Format(s.Style(at("11100"), 4)).Locked);
  EXPECT_TRUE(format.Styles.Format(s.Style(at("11400"), 4)).Locked);
  const std::pair<const char*, double> inputs[] = {{"11100", 2}, {"11200", 50000}, {"13100", 3}, {"13200", 25000}};
  for (const auto& [code, v] : inputs) s.SetNumber(at(code), 4, v);
  space.FullRecalc();
  const std::pair<const char*, double> figures[] = {
      {"11400", 100000}, {"11500", 45000}, {"11600", 145000}, {"13400", 75000}, {"13500", 31500},
      {"13600", 106500}, {"91000", 5}, {"92000", 175000}, {"93000", 76500}, {"94000", 251500}, {"95000", 50300}};
  for (const auto& [code, v] : figures) EXPECT_NEAR(s.Number(at(code), 4), v, 1e-6) << code;
  EXPECT_NEAR(s.Number(at("96000"), 4), 76500.0 / 175000, 1e-12);
  EXPECT_EQ(s.Number(at("94000"), 5), 0);
  // Year 3 is empty: its change on year 2 shows nothing rather than -100 %.
  EXPECT_TRUE(s.Value(at("94000"), 7).IsText());
}

// A hand-worked forecast year N+1 on the company of the history tests (year N in history column 1):
// one product of 10,000 units at 120 with materials at 30 % and commissions at 5 %, 60-day
// customer and supplier credit, 20 % VAT, 30 days of stock, ten employees at 30,000 with 42 %
// charges, fixed charges of 100,000 and taxes of 20,000, an investment of 50,000 over five years
// beside 60,000 of depreciation of the existing assets, a new loan of 100,000 at 5 % over five
// years, one instalment a year, beside existing loans (20,000 repaid, 7,000 interest, monthly).
void LoadForecastYear(TDossier& d, int scenario) {
  const std::pair<const char*, double> components[] = {{"110100", 10000}, {"110200", 120}, {"110900", 0.3}, {"111000", 0.05}};
  for (const auto& [code, v] : components) d.SetForecast("Composantes", code, scenario, v);
  const std::pair<const char*, double> factors[] = {
      {"710100", 100000}, {"710200", 20000}, {"720100", 10}, {"720200", 30000}, {"730100", 50000}, {"730300", 60000},
      {"740100", 100000}, {"740200", 0.05}, {"740400", 20000}, {"740500", 7000}, {"740900", 1},
      // The worked year's credit terms and stock days, typed: empty, they would be the history's.
      {"750100", 60}, {"750200", 60}, {"750300", 30}};
  for (const auto& [code, v] : factors) d.SetForecast("Fact généraux", code, scenario, v);
}

// The company's history year and the hand-worked forecast year, settled, without error values.
void LoadHandWorkedYear(TDossier& d) {
  LoadCompany(d, false, 1, 1.0);
  LoadForecastYear(d, 1);
  d.Settle();
  for (TWorkbook* book : d.Books()) EXPECT_EQ(ErrorCells(*book), std::vector<QString>{}) << book->Name().toStdString();
}

// With the history propagated (10010002500 = "1"), fixed items left empty in the general factors
// take the last history year's figures; typed figures, and the option off, keep what is typed.
TEST(Forecast, PropagatedHistoryFillsEmptyFixedItems) {
  struct TCase {
    const char* propagate;
    bool typed;
    bool fromHistory;
  };
  const TCase cases[] = {{"1", false, true}, {"0", false, false}, {"1", true, false}};
  for (const auto& c : cases) {
    TDossier d("histo.ztw");
    LoadCompany(d, false, 1, 1);
    LoadCompany(d, false, 2, 1.1);
    TSheet& params = d.Sheet(*d.Admin, "Param sav");
    params.SetText(TDossier::RowOfCode(params, "10010002500"), 3, c.propagate);
    TSheet& fact = d.Sheet(*d.Forecast, "Fact g\u00e9n\u00e9raux");
    if (c.typed) fact.SetNumber(TDossier::RowOfCode(fact, "710100"), 3, 1234);
    d.Space.FullRecalc();
    const double history = d.Value("412000", 2).AsNumber();
    ASSERT_NE(history, 0);
    const double expected = c.fromHistory ? history : c.typed ? 1234 : 0;
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "412000", 1).AsNumber(), expected, 0.01)
        << c.propagate << " typed " << c.typed;
  }
}

// The treasury parameters choose the base of the stocks: days of purchases (2, the default) or of
// sales (1); the balance sheet still balances.
TEST(Forecast, StocksFollowPurchasesOrSales) {
  const std::pair<double, double> cases[] = {{2, 30000}, {1, 100000}};
  for (const auto& [basis, stocks] : cases) {
    TDossier d("histo.ztw");
    LoadHandWorkedYear(d);
    TSheet& p = d.Sheet(*d.Treasury, "Param tr\u00e9sor");
    p.SetNumber(TDossier::RowOfCode(p, "17000"), 3, basis);
    d.Space.FullRecalc();
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "433000", 1).AsNumber(), stocks, 0.01) << basis;
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "901000", 1).AsNumber(), 0, 0.01) << basis;
  }
}

TEST(Forecast, HandWorkedYearFeedsTheAnnualTables) {
  TDossier d("histo.ztw");
  LoadHandWorkedYear(d);
  EXPECT_EQ(d.CalcVerif().AsNumber(), 0);
  // Stocks fall from 136,000 to 30 days of purchases (30,000); corporation tax 15 % of 42,500 and
  // 25 % of the rest of 46,000; the loan's annuity is 23,097.48, its first interest 5,000. The tax
  // and social debt at the close holds December's social charges (10,500), the withholdings on
  // December's pay (22 % of 25,000: 5,500) and the VAT due.
  const double principal = 100000 * 0.05 / (1 - std::pow(1.05, -5)) - 5000;
  const std::pair<const char*, double> figures[] = {
      {"401000", 1200000}, {"411000", 106000}, {"412000", 160000}, {"415000", 126000}, {"416000", 70000},
      {"506000", 574000}, {"510000", 128000}, {"513000", 58000}, {"419000", 12000}, {"516000", 46000},
      {"423000", 7250}, {"520000", 38750}, {"606000", 108750},
      {"430000", 870000}, {"431000", 470000}, {"433000", 30000}, {"435000", 240000}, {"436000", 35000 + 22750},
      {"443000", 448750}, {"446000", 330000 - 20000 - principal}, {"447000", 0}, {"449000", 104000},
      {"6660", 7250 - 30000}, {"6680", 22750}, {"450000", (126000 + 240000 - 104000) / 12.0 + 5500},
      {"438000", 925652.52 - 46000 + (126000 + 240000 - 104000) / 12.0 + 5500 + 7250 - 30000 - 705000 + (18097.48 - principal)},
      {"901000", 0}};
  for (const auto& [code, v] : figures) EXPECT_NEAR(d.ForecastValue("Résultats", code, 1).AsNumber(), v, 0.01) << code;
  EXPECT_NEAR(principal, 18097.48, 0.01);
  // The instalments paid on last year's tax (30,000) exceed this year's 7,250: the balance sheet
  // shows the 22,750 overpaid among the other receivables, not as a negative tax debt; the cash is
  // what it was (both sides grow by the same amount).
  EXPECT_NEAR(d.AnnualNumber("518000", 4), 27333.33, 0.01);
  EXPECT_NEAR(d.AnnualNumber("505000", 4), 57750, 0.01);
  // The annual tables show it as period 4, after history year 1; the chained years 2 and 3 carry
  // the volume on; every forecast balance sheet balances and its funding table meets the change in
  // net treasury.
  EXPECT_NEAR(d.AnnualNumber("201000", 4), 1200000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("226000", 4), 38750, 0.01);
  EXPECT_NEAR(d.AnnualNumber("811000", 4), d.ForecastValue("Résultats", "716000", 1).AsNumber() - 40000, 0.01);
  for (int period = 4; period <= 6; ++period) {
    EXPECT_NEAR(d.AnnualNumber("510000", period), d.AnnualNumber("521000", period), 0.01) << period;
    EXPECT_EQ(d.AnnualNumber("717000", period), 0) << period;
    EXPECT_NEAR(d.AnnualNumber("813000", period) - d.AnnualNumber("812000", period), d.AnnualNumber("811000", period), 0.01) << period;
  }
  // The customer credit typed, 60 days including VAT, comes back in the ratios: 240,000 of
  // receivables over the 1,200,000 of turnover and its 240,000 of VAT collected.
  EXPECT_NEAR(d.AnnualNumber("906000", 4), 60, 1e-6);
  // Year 2 carries the volume on (10,000 units, no growth typed) and the price (120) until its
  // own is typed.
  EXPECT_NEAR(d.AnnualNumber("201000", 5), 1200000, 1e-6);
  d.SetForecast("Composantes", "110200", 2, 125);
  d.Settle();
  EXPECT_NEAR(d.AnnualNumber("201000", 5), 1250000, 1e-6);
  d.SetForecast("Composantes", "110400", 2, 0.1);
  d.Settle();
  EXPECT_NEAR(d.AnnualNumber("201000", 5), 1375000, 1e-6);
  // Everything exported: no VAT collected, the year's deductible VAT (104,000 on the purchases and
  // charges, 10,000 on the investment) is carried forward from return to return, never paid out: a
  // credit of 114,000 at the close, a receivable beside the overpaid tax; the debt keeps the social
  // charges and the withholdings alone.
  d.SetForecast("Composantes", "110700", 1, 1);
  d.Settle();
  EXPECT_NEAR(d.ForecastValue("Résultats", "450000", 1).AsNumber(), 10500 + 5500, 0.01);
  EXPECT_NEAR(d.ForecastValue("Résultats", "6680", 1).AsNumber(), 22750 + 114000, 0.01);
  EXPECT_NEAR(d.ForecastValue("Résultats", "901000", 1).AsNumber(), 0, 0.01);
}

// A loan taken in year 1 of the chained plan goes on by its annuities in years 2 and 3: interest
// on what remains due, the rest of the annuity repaid; the balance sheets and the treasury follow.
TEST(Forecast, NewLoanRunsOnInTheChainedYears) {
  TDossier d("histo.ztw");
  LoadCompany(d, false, 1, 1.0);
  for (int year = 1; year <= 3; ++year) LoadForecastYear(d, year);
  for (int year = 2; year <= 3; ++year) d.SetForecast("Fact g\u00e9n\u00e9raux", "740100", year, 0);
  d.Settle();
  for (TWorkbook* book : d.Books()) EXPECT_EQ(ErrorCells(*book), std::vector<QString>{}) << book->Name().toStdString();
  // Annuity of 100,000 at 5 % over 5 years: 23,097.48; year 1 pays 5,000 of interest, so
  // 81,902.52 remain; year 2 pays 4,095.13 of interest and 19,002.35 of principal; year 3 pays
  // 3,145.01 on 62,900.17 and 19,952.47 of principal. The old loans cost 7,000 and 20,000 a year.
  const double annuity = 100000 * 0.05 / (1 - std::pow(1.05, -5));
  const double due2 = 100000 - (annuity - 5000), due3 = due2 - (annuity - due2 * 0.05);
  EXPECT_NEAR(due2, 81902.52, 0.01);
  EXPECT_NEAR(due3, 62900.17, 0.01);
  const double interest[] = {5000, due2 * 0.05, due3 * 0.05};
  for (int year = 1; year <= 3; ++year) {
    ASSERT_EQ(d.ForecastValue("R\u00e9sultats", "447000", year).AsNumber(), 0) << year; // no overdraft
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "419500", year).AsNumber(), 7000 + interest[year - 1], 0.01) << year;
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "901000", year).AsNumber(), 0, 0.01) << year;
    EXPECT_NEAR(d.Month("54000", 12 * year), d.ForecastValue("R\u00e9sultats", "716000", year).AsNumber(), 0.01) << year;
  }
  EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "446000", 2).AsNumber(),
              d.ForecastValue("R\u00e9sultats", "446000", 1).AsNumber() - 20000 - (annuity - due2 * 0.05), 0.01);
  EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "446000", 3).AsNumber(),
              d.ForecastValue("R\u00e9sultats", "446000", 2).AsNumber() - 20000 - (annuity - due3 * 0.05), 0.01);
  // The old loans are repaid by twelfths, the new one by its yearly instalment in the twelfth month
  // after its drawdown (month 1).
  EXPECT_NEAR(d.Month("42000", 13), 20000 / 12.0, 0.01);
  EXPECT_NEAR(d.Month("42000", 24), annuity - due2 * 0.05 + 20000 / 12.0, 0.01);
  EXPECT_NEAR(d.Month("42000", 36), annuity - due3 * 0.05 + 20000 / 12.0, 0.01);
}

// Without the forecast book the annual tables show the history alone.
TEST(Forecast, AnnualTablesStandWithoutIt) {
  TDossier d("histo.ztw", false);
  LoadCompany(d, false, 1, 1.0);
  d.Space.FullRecalc();
  for (TWorkbook* book : d.Books()) EXPECT_EQ(ErrorCells(*book), std::vector<QString>{}) << book->Name().toStdString();
  EXPECT_NEAR(d.AnnualNumber("201000", 1), 1000000, 1e-6);
  EXPECT_EQ(d.AnnualNumber("201000", 4), 0);
}

// An overdraft costs interest through the copy the recalculation passes make: the first pass
// charges none, the next ones settle.
TEST(Forecast, OverdraftInterestSettlesOverThePasses) {
  TDossier d("histo.ztw");
  LoadCompany(d, false, 1, 1.0);
  LoadForecastYear(d, 1);
  d.SetForecast("Fact généraux", "760100", 1, 600000); // dividends drain the cash
  const int passes = d.Settle();
  EXPECT_GT(passes, 2);
  EXPECT_EQ(d.CalcVerif().AsNumber(), 0);
  const double overdraft = d.ForecastValue("Résultats", "447000", 1).AsNumber();
  ASSERT_GT(overdraft, 0);
  EXPECT_NEAR(d.ForecastValue("Résultats", "419500", 1).AsNumber(), 7000 + 5000 + std::round(overdraft) * 0.08, 0.01);
  EXPECT_NEAR(d.ForecastValue("Résultats", "901000", 1).AsNumber(), 0, 0.01);
}

// Independent scenarios: exchanging the typed cells of two scenario columns exchanges results.
TEST(Forecast, SwappingScenariosSwapsResults) {
  TDossier d("histo.ztw");
  TSheet& params = d.Sheet(*d.Admin, "Param sav");
  params.SetText(TDossier::RowOfCode(params, "10010001200"), 3, "1");
  LoadCompany(d, false, 1, 1.0);
  LoadForecastYear(d, 2);
  d.Settle();
  const double result2 = d.ForecastValue("Résultats", "520000", 2).AsNumber();
  EXPECT_NEAR(result2, 38750, 0.01);
  EXPECT_NEAR(d.ForecastValue("Résultats", "401000", 1).AsNumber(), 0, 1e-9);
  for (const char* range : {"COMPOS_CODES", "DECIS_CODES"}) {
    TSheet* s = nullptr;
    TArea a;
    ASSERT_TRUE(d.Forecast->NameArea(range, s, a));
    for (int r = a.Row1; r <= a.Row2; ++r) {
      if (s->Text(r, a.Col1).isEmpty() || d.ForecastFormat.Styles.Format(s->Style(r, 3)).Locked) continue;
      const TValue v1 = s->Value(r, 3), v2 = s->Value(r, 5);
      s->SetValue(r, 3, v2);
      s->SetValue(r, 5, v1);
    }
  }
  d.Settle();
  EXPECT_NEAR(d.ForecastValue("Résultats", "520000", 1).AsNumber(), result2, 0.01);
  EXPECT_NEAR(d.ForecastValue("Résultats", "401000", 2).AsNumber(), 0, 1e-9);
}

// The treasury plan of the hand-worked year: sales of 1,440,000 including VAT, 60 days of credit,
// so the opening receivables (194,000) come in over months 1 and 2 and month 1's sales in month 3;
// VAT of a month (collected 20,000; deductible 8,666.67, and 10,000 on the investment in month 1)
// is paid the month after; pay is paid net (22 % withheld), the withholdings and the social
// charges the month after; the loan comes in in month 1 and both loans are repaid by twelfths;
// the twelfth month closes on the balance sheet's net treasury.
TEST(Treasury, MonthsOfTheHandWorkedYearMeetTheBalanceSheet) {
  TDossier d("histo.ztw");
  LoadHandWorkedYear(d);
  const double principal = 100000 * 0.05 / (1 - std::pow(1.05, -5)) - 5000;
  struct TCase {
    const char* code;
    int month;
    double value;
  };
  const TCase cases[] = {
      {"11000", 1, 120000}, {"12000", 1, 97000}, {"12000", 2, 97000}, {"12000", 3, 120000},
      {"26200", 1, 0}, {"26200", 2, 20000 - 520000 * 0.2 / 12 - 10000}, {"26200", 3, 20000 - 520000 * 0.2 / 12},
      {"41000", 1, 100000}, {"41000", 2, 0}, {"42000", 5, 20000 / 12.0}, {"42000", 12, principal + 20000 / 12.0}, {"29000", 7, 7000 / 12.0},
      {"29000", 12, 5000 + 7000 / 12.0},
      {"23000", 1, 19500}, {"24000", 1, 0}, {"24000", 2, 16000}, {"27000", 1, 60000}, {"28000", 3, 7500}, {"28000", 4, 0},
      {"43000", 1, 60000}, {"53000", 1, 40000}};
  for (const auto& c : cases) EXPECT_NEAR(d.Month(c.code, c.month), c.value, 0.01) << c.code << " month " << c.month;
  const double closing = d.ForecastValue("Résultats", "716000", 1).AsNumber();
  EXPECT_NEAR(d.Month("54000", 12), closing, 0.01);
  EXPECT_NEAR(d.Month("53000", 13), closing, 0.01);
  // Receivables and supplier debts at the twelfth month are those of the balance sheet.
  EXPECT_NEAR(d.Month("61000", 12), 240000, 0.01);
  EXPECT_NEAR(d.Month("62000", 12), 104000, 0.01);
  // Year totals: flows add up, balances take the year's last month.
  TSheet& t = d.Treasury->Sheet(1);
  EXPECT_NEAR(t.Number(TDossier::RowOfCode(t, "11000"), 3), 1440000, 0.01);
  EXPECT_NEAR(t.Number(TDossier::RowOfCode(t, "54000"), 3), closing, 0.01);
  // The treasury graph of the parameter book follows the months, in the unit of FacteurEchelle;
  // the history graphs count the history years with figures.
  TSheet* gs = nullptr;
  TArea ga;
  ASSERT_TRUE(d.Admin->NameArea("fiTresGen", gs, ga));
  EXPECT_NEAR(gs->Number(ga.Row1 + 1, 6 + 11), closing, 0.01);
  TSheet* fs = nullptr;
  TArea fa;
  ASSERT_TRUE(d.Admin->NameArea("FacteurEchelle", fs, fa));
  fs->SetNumber(fa.Row1, fa.Col1, 0.001);
  d.Settle();
  EXPECT_NEAR(gs->Number(ga.Row1 + 1, 6 + 11), closing / 1000, 0.01);
  ASSERT_TRUE(d.Admin->NameArea("fiMarges", gs, ga));
  EXPECT_NEAR(gs->Number(ga.Row1 + 1 + 3, ga.Col1 + 3 + 3), 195, 1e-6);
  ASSERT_TRUE(d.Admin->NameArea("AffGrafCount", gs, ga));
  EXPECT_EQ(gs->Text(ga.Row1, ga.Col1), "4"); // the history year and three forecast years
  fs->SetNumber(fa.Row1, fa.Col1, 1);
  d.Settle();
  // Seasonality: every year of the pristine percentages totals 100 %; moving sales between months
  // keeps the year's sales.
  TSheet& saiso = d.Sheet(*d.Treasury, "Saisonnalité");
  for (int y = 1; y <= 4; ++y) EXPECT_NEAR(saiso.Number(15 * y + 12, 3), 1, 2e-10) << y;
  saiso.SetNumber(15, 3, 0.0833333333333333 + 0.05);
  saiso.SetNumber(16, 3, 0.0833333333333333 - 0.05);
  d.Settle();
  EXPECT_NEAR(d.Month("11000", 1), 120000 + 0.05 * 1440000, 0.01);
  EXPECT_NEAR(t.Number(TDossier::RowOfCode(t, "11000"), 3), 1440000, 0.01);
}

// The hand-worked company's cash, month by month, in the three-year plan (year 1 in forecast
// column 1) and as scenario 2 of independent scenarios (the same year typed in column 2): every
// flow below follows from the fixture's inputs, worked by hand.
TEST(Treasury, ClosingCashOfTheFirstMonthsWorkedByHand) {
  // Receipts: opening receivables 194,000 over the two months of credit, then month 1's sales
  // 1,200,000 / 12 x 1.2. Payments: opening supplier debts 90,000 over two months, then month 1's
  // purchases and external charges 520,000 / 12 x 1.2; pay 10 x 30,000 / 12 net of the 22 %
  // withheld (19,500), the withholdings (5,500) and social charges 42 % (10,500) the month after; taxes 20,000 / 12; opening tax and social debts 60,000 in month 1; net VAT the
  // month after (20,000 collected less 8,666.67 deductible, less 10,000 on the investment in month
  // 1); a quarter of last year's corporation tax (30,000) in month 3; the old loans' interest
  // 7,000 / 12 (the new loan's falls with its yearly instalment, in month 12).
  // Non-operating: the new loan 100,000 and the investment 60,000 including VAT in month 1, a
  // twelfth of the old loans' principal (20,000).
  const double principal = 20000 / 12.0, interest = 7000 / 12.0;
  const double receipts[] = {97000, 97000, 120000};
  const double payments[] = {45000 + 19500 + 20000.0 / 12 + 60000 + interest,
                             45000 + 19500 + 16000 + 20000.0 / 12 + (20000 - 18666.67) + interest,
                             52000 + 19500 + 16000 + 20000.0 / 12 + (20000 - 8666.67) + 7500 + interest};
  const double nonOperating[] = {100000 - 60000 - principal, -principal, -principal};
  struct TCase {
    const char* mode; // 10010001200
    int column;       // forecast column of the year
  };
  for (const TCase c : {TCase{"0", 1}, TCase{"2", 2}}) {
    TDossier d("histo.ztw");
    TSheet& params = d.Sheet(*d.Admin, "Param sav");
    params.SetText(TDossier::RowOfCode(params, "10010001200"), 3, c.mode);
    LoadCompany(d, false, 1, 1.0);
    LoadForecastYear(d, c.column);
    d.Settle();
    double cash = 40000; // cash 50,000 + securities 20,000 - overdraft 30,000
    for (int month = 1; month <= 3; ++month) {
      cash += receipts[month - 1] - payments[month - 1] + nonOperating[month - 1];
      EXPECT_NEAR(d.Month("54000", month), cash, 0.01) << c.mode << " month " << month;
    }
    EXPECT_NEAR(cash, 69583.33, 0.01);
    // Month 12 meets the hand-worked balance sheet's net treasury, and so do the annual tables
    // (December's withholdings, 5,500, are still owed).
    EXPECT_NEAR(d.Month("54000", 12), 179235.85, 0.01) << c.mode;
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "716000", c.column).AsNumber(), 179235.85, 0.01) << c.mode;
    EXPECT_NEAR(d.AnnualNumber("607000", 3 + c.column), 179235.85, 0.01) << c.mode; // its period
    // The seasonality sheet shows January's twelfth of the sales of the column the year reads.
    EXPECT_NEAR(d.Sheet(*d.Treasury, "Saisonnalit\u00e9").Number(15, 4), 100000, 0.01) << c.mode;
  }
}

// The graph ranges of the parameter book, as the graph windows read them: the row of series
// names, period blocks of eight (margins) or five rows, titles above the range, the share factor
// in column 1, the day figures of the balance hints from row 290, and a break-even range per
// scenario. The hand-worked company: history year 1, then the forecast years.
TEST(Graphs, RangesShowThePeriodsInTheLayoutTheWindowsRead) {
  TDossier d("histo.ztw");
  LoadHandWorkedYear(d);
  TSheet& p = d.Sheet(*d.Admin, "P");
  auto area = [&](const char* name) {
    TSheet* s = nullptr;
    TArea a;
    if (!d.Admin->NameArea(QString::fromLatin1(name), s, a) || s != &p) throw std::runtime_error(std::string("no range ") + name);
    return a;
  };
  // Value of series `series` on row `item` (1-based) of period `slot`, rows per period `n`.
  auto at = [&](const TArea& a, int n, int slot, int item, int series) {
    return p.Number(a.Row1 + 1 + n * (slot - 1) + item - 1, a.Col1 + 2 + series);
  };
  auto rowSum = [&](const TArea& a, int n, int slot, int item) {
    double sum = 0;
    for (int c = a.Col1 + 3; c <= a.Col2; ++c) sum += p.Number(a.Row1 + 1 + n * (slot - 1) + item - 1, c);
    return sum;
  };
  TSheet* cs = nullptr;
  TArea ca;
  ASSERT_TRUE(d.Admin->NameArea("AffGrafCount", cs, ca));
  EXPECT_EQ(cs->Text(ca.Row1, ca.Col1), "4");

  const TArea m = area("fiMarges");
  EXPECT_EQ(m.Col1, 5);
  EXPECT_EQ(m.Rows(), 1 + 6 * 8);
  EXPECT_EQ(p.Text(m.Row1 - 5, 4), "Structure des marges");
  EXPECT_FALSE(p.Text(m.Row1 - 5, 3).isEmpty());
  EXPECT_EQ(p.Text(m.Row1, m.Col1 + 3), "Chiffre d'affaires");
  // The closing date labels the history periods once it is typed, as a text or as the date a
  // loaded dossier holds (serial 46022).
  EXPECT_EQ(p.Text(m.Row1 + 1, 6), "");
  for (const bool serial : {false, true}) {
    const int row = TDossier::RowOfCode(d.History(), "17000");
    if (serial) d.History().SetNumber(row, 3, 46022);
    else d.History().SetText(row, 3, "31/12/2025");
    d.Settle();
    EXPECT_EQ(p.Text(m.Row1 + 1, 5), "Exercice 31/12/2025") << serial;
    EXPECT_EQ(p.Text(m.Row1 + 1, 6), "Clôture : 31/12/2025") << serial;
  }
  EXPECT_FALSE(p.Text(m.Row1 + 1 + 8, 5).isEmpty());
  EXPECT_EQ(p.Text(m.Row1 + 1 + 8, 6), "");
  // (period, balance, amount): history year 1, forecast year 1.
  const std::tuple<int, int, double> margins[] = {{1, 1, 1000000}, {1, 4, 195000}, {2, 1, 1200000}, {2, 4, 128000}, {2, 7, 38750}};
  for (const auto& [slot, item, v] : margins) EXPECT_NEAR(at(m, 8, slot, item, item), v, 0.01) << slot << "/" << item;
  // Column 1 turns a value into its share of the turnover.
  EXPECT_NEAR(p.Number(m.Row1 + 1 + 3, 1) * at(m, 8, 1, 4, 4), 19.5, 1e-9);

  // Balance sheets: each period's uses meet its resources, the detailed assets its liabilities.
  const TArea bm = area("fiBilansMasses"), bs = area("fiStructBilans");
  for (int slot = 1; slot <= 4; ++slot) {
    EXPECT_GT(rowSum(bm, 5, slot, 1), 0) << slot;
    EXPECT_NEAR(rowSum(bm, 5, slot, 1), rowSum(bm, 5, slot, 2), 0.01) << slot;
    EXPECT_NEAR(rowSum(bs, 5, slot, 1), rowSum(bs, 5, slot, 2), 0.01) << slot;
    EXPECT_NEAR(p.Number(bm.Row1 + 1 + 5 * (slot - 1), 1) * rowSum(bm, 5, slot, 1), 100, 1e-9) << slot;
  }
  EXPECT_NEAR(rowSum(bs, 5, 2, 1), d.AnnualNumber("510000", 4), 0.01);
  // Hints: captions in row 290, columns 34 and 35; the working capital in days of turnover of
  // each period five rows apart.
  EXPECT_FALSE(p.Text(290, 34).isEmpty());
  EXPECT_FALSE(p.Text(290, 35).isEmpty());
  EXPECT_NEAR(p.Number(291, 34), d.AnnualNumber("603000", 1) / 1000000 * 360, 1e-6);
  EXPECT_NEAR(p.Number(296, 34), d.AnnualNumber("603000", 4) / 1200000 * 360, 1e-6);

  // Break-even of scenario 1 (the forecast year): one row per half of the activity up to 200 %; at 100 %
  // the turnover, the break-even point and the result of the annual tables.
  const TArea be = area("fiSdr1");
  EXPECT_EQ(be.Rows(), 6);
  EXPECT_EQ(p.Text(be.Row1 - 5, be.Col1 - 1), "Seuil de rentabilité");
  auto beAt = [&](int percent, int series) { return p.Number(be.Row1 + 1 + percent / 50, be.Col1 + series); };
  EXPECT_NEAR(beAt(100, 1), 1200000, 0.01);
  EXPECT_NEAR(beAt(0, 1), 0, 0.01);
  EXPECT_NEAR(beAt(100, 4), d.AnnualNumber("955000", 4), 0.01);
  EXPECT_NEAR(beAt(50, 4), d.AnnualNumber("955000", 4), 0.01);
  EXPECT_NEAR(beAt(200, 1), 2400000, 0.01);
  EXPECT_NEAR(beAt(100, 10), d.AnnualNumber("953000", 4) - d.AnnualNumber("954000", 4), 0.01);
  EXPECT_NEAR(beAt(100, 18), 1200000, 0.01);
  EXPECT_TRUE(p.Text(be.Row1, be.Col1 + 4).contains("***"));

  // Percent mode: shares of the turnover and of the uses.
  TSheet& params = d.Sheet(*d.Admin, "Param sav");
  params.SetText(TDossier::RowOfCode(params, "10010006210"), 3, "1");
  d.Settle();
  EXPECT_NEAR(at(m, 8, 1, 4, 4), 19.5, 1e-9);
  EXPECT_NEAR(rowSum(bm, 5, 1, 1), 100, 1e-9);
  params.SetText(TDossier::RowOfCode(params, "10010006210"), 3, "0");
  // History hidden: the forecast years come first, and the balance hints sit 15 rows further down.
  params.SetText(TDossier::RowOfCode(params, "10010004310"), 3, "1");
  d.Settle();
  EXPECT_EQ(cs->Text(ca.Row1, ca.Col1), "3");
  EXPECT_NEAR(at(m, 8, 1, 1, 1), 1200000, 0.01);
  EXPECT_NEAR(p.Number(291 + 15, 34), d.AnnualNumber("603000", 4) / 1200000 * 360, 1e-6);
  EXPECT_EQ(p.Text(291, 34), "");
  for (TWorkbook* book : d.Books()) EXPECT_EQ(ErrorCells(*book), std::vector<QString>{}) << book->Name().toStdString();
}

// Valuation of the company on its history year and the hand-worked forecast: net assets,
// multiples, and a cost of capital that weighs equity at the discounted value it produces.
TEST(Valuation, MethodsOnTheCompanyAndTheCostOfCapitalSettle) {
  TDossier d("histo.ztw");
  LoadHandWorkedYear(d);
  auto value = [&](const char* sheet, const char* code, int col = 3) {
    TSheet& s = d.Sheet(*d.Valuation, sheet);
    const int r = TDossier::RowOfCode(s, QString::fromLatin1(code));
    if (r == 0) throw std::runtime_error(std::string("no valuation row ") + code);
    return s.Value(r, col);
  };
  // Net debt: financial debts 260,000 less securities 20,000 and cash 50,000.
  EXPECT_NEAR(value("PatrimonialAncAncc", "13000").AsNumber(), 410000, 1e-6);
  EXPECT_NEAR(value("Multiples", "10000").AsNumber(), 195000 * 5 - 190000, 1e-6);
  EXPECT_NEAR(value("Multiples", "11000").AsNumber(), 135000 * 7 - 190000, 1e-6);
  EXPECT_NEAR(value("Multiples", "12000").AsNumber(), 96000 * 10, 1e-6);
  // Cost of equity 3 % + 1 × 6 % + 2 %; after tax cost of debt 4 % × 75 %.
  const double ke = value("CmpcWacc", "10000").AsNumber(), kd = value("CmpcWacc", "11000").AsNumber();
  EXPECT_NEAR(ke, 0.11, 1e-12);
  EXPECT_NEAR(kd, 0.03, 1e-12);
  const double equity = value("CmpcWacc", "12000").AsNumber(), debt = value("CmpcWacc", "13000").AsNumber();
  EXPECT_GT(equity, 0);
  EXPECT_NEAR(value("CmpcWacc", "20000").AsNumber(), (ke * equity + kd * debt) / (equity + debt), 1e-6);
  EXPECT_NEAR(equity, value("DiscountedFCF", "15000").AsNumber(), 1.0);
  // The synthesis averages the retained methods; leaving one out changes it.
  const double all = value("SynthèseValorisations", "110000-4000").AsNumber();
  EXPECT_GT(all, 0);
  TSheet& choice = d.Valuation->Sheet(1);
  for (int r = 77; r <= 86; ++r) choice.SetValue(r, 10, TValue::Boolean(r == 77));
  d.Settle();
  EXPECT_NEAR(value("SynthèseValorisations", "110000-4000").AsNumber(), 410000, 1e-6);
}

// A valuation worked by hand from figures typed straight into its data sheet (last year and three
// chained forecast years), with adjustments of the EBITDA (-10,000, so -7,500 on the net result)
// and unrealised gains (+40,000).
//                      N         N+1        N+2        N+3
//   turnover     1,000,000  1,100,000  1,200,000  1,300,000
//   EBITDA         150,000    170,000    185,000    200,000
//   EBIT           110,000    125,000    135,000    145,000
//   net result      70,000     80,000     88,000     95,000
//   depreciation    40,000     45,000     50,000     55,000
//   gross fixed    500,000    560,000    610,000    670,000   disposals 10,000 in N+1
//   working cap.   200,000    220,000    235,000    250,000
//   equity         450,000    500,000    560,000    630,000
//   net debt       228,000    176,000    126,000     66,000   (debts - 24,000 - cash)
// Free cash flows (EBIT adjusted - 25 % tax + depreciation - investment - change in working
// capital): 115,000 - 28,750 + 45,000 - 70,000 - 20,000 = 41,250; 78,750; 81,250.
class HandWorkedValuation : public ::testing::Test {
protected:
  TDossier D{"histo.ztw"};
  TWorkbook& Book() { return *D.Valuation; }
  TSheet& Sheet(const char* name) { return D.Sheet(Book(), name); }
  int Row(TSheet& s, const char* code) {
    const int r = TDossier::RowOfCode(s, QString::fromLatin1(code));
    if (r == 0) throw std::runtime_error(std::string("no valuation row ") + code);
    return r;
  }
  int Col(TSheet& s, const char* code) {
    const int c = TDossier::ColOfCode(s, QString::fromLatin1(code));
    if (c == 0) throw std::runtime_error(std::string("no valuation column ") + code);
    return c;
  }
  void Set(const char* sheet, const char* row, const char* col, double v) {
    TSheet& s = Sheet(sheet);
    s.SetNumber(Row(s, row), Col(s, col), v);
  }
  TValue Get(const char* sheet, const char* row, const char* col = "3000") {
    TSheet& s = Sheet(sheet);
    return s.Value(Row(s, row), Col(s, col));
  }
  double Number(const char* sheet, const char* row, const char* col = "3000") {
    const TValue v = Get(sheet, row, col);
    EXPECT_TRUE(v.IsNumber()) << sheet << " " << row << " " << v.AsText().toStdString();
    return v.AsNumber();
  }
  bool NotApplicable(const char* sheet, const char* row) { return Get(sheet, row).AsText() == "non applicable"; }
  void SetScenarioParameter(const char* value) {
    TSheet& p = D.Sheet(*D.Admin, "Param sav");
    p.SetText(TDossier::RowOfCode(p, "10010001200"), 3, QString::fromLatin1(value));
  }
  void SetUp() override {
    SetScenarioParameter("0");
    const char* cols[] = {"3000", "4000", "5000", "6000"};
    const std::pair<const char*, std::array<double, 4>> data[] = {
        {"401000", {1000000, 1100000, 1200000, 1300000}}, {"416000", {40000, 45000, 50000, 55000}},
        {"421300", {0, 10000, 0, 0}},                     {"430000", {500000, 560000, 610000, 670000}},
        {"437000", {24000, 24000, 24000, 24000}},         {"438000", {60000, 80000, 100000, 130000}},
        {"443000", {450000, 500000, 560000, 630000}},     {"446000", {312000, 280000, 250000, 220000}},
        {"510000", {150000, 170000, 185000, 200000}},     {"513000", {110000, 125000, 135000, 145000}},
        {"520000", {70000, 80000, 88000, 95000}},         {"715000", {200000, 220000, 235000, 250000}}};
    for (const auto& [code, values] : data)
      for (int k = 0; k < 4; ++k) Set("Données", code, cols[k], values[size_t(k)]);
    // Company risk 2 + 1 + 1 + 1 levels: 2.5 points.
    const std::pair<const char*, double> risk[] = {{"10000", 2}, {"11000", 1}, {"12000", 1}, {"13000", 1}};
    for (const auto& [code, level] : risk) Set("RisqueEntreprise", code, "3000", level);
    // The adjustments of the last history year go into the correction column beside it.
    const int last = int(Number("Données", "2000"));
    const char* correction = last == 1 ? "4000" : last == 2 ? "6000" : "8000";
    Set("CorrectifsSIGBilan", "165000", correction, -10000);
    Set("CorrectifsSIGBilan", "175000", correction, 40000);
    Set("PatrimonialAncAncc", "12000", "3000", 5000);
    Set("TransactionsComparables", "10000", "3000", 6);
    Set("TransactionsComparables", "11000", "3000", 0.8);
    Set("Hypothèses", "12000", "3000", 30000);
    Set("FondsDeCommerce", "11000", "3000", 0.3);
    Set("TriRentabilitéProjet", "10000", "3000", 400000);
    D.Settle();
  }
};

TEST_F(HandWorkedValuation, EveryMethodToTheEuro) {
  EXPECT_EQ(Number("Données", "9000"), 228000);
  for (const auto& [col, flow] : {std::pair{"4000", 41250.0}, {"5000", 78750.0}, {"6000", 81250.0}})
    EXPECT_NEAR(Number("CalculFCF", "15000", col), flow, 1e-6) << col;
  // Cost of equity 3 % + 1 × 6 % + 2 % + 2.5 % = 13.5 %; debt 4 % × 75 % = 3 %; the equity weighed
  // at the value the flows give, D = 228,000: the cost of capital settles at 10.62 %.
  EXPECT_NEAR(Number("CmpcWacc", "10000"), 0.135, 1e-12);
  EXPECT_NEAR(Number("CmpcWacc", "11000"), 0.03, 1e-12);
  const double wacc = Number("CmpcWacc", "20000");
  EXPECT_NEAR(wacc, 0.1062, 0.00005);
  // Flows discounted at the end of each year: 161,681; terminal value 81,250 × 1.015 / (w - 1.5 %)
  // discounted three years: 668,398; enterprise value 830,079 - 228,000.
  EXPECT_NEAR(Number("DiscountedFCF", "11000"), 161681, 1);
  EXPECT_NEAR(Number("DiscountedFCF", "12000"), 668398, 1);
  EXPECT_NEAR(Number("DiscountedFCF", "15000"), 602079, 1);
  EXPECT_EQ(Get("DiscountedFCF", "9000").AsText(), "");
  // Adjusted net assets 450,000 + 40,000 - 5,000.
  EXPECT_NEAR(Number("PatrimonialAncAncc", "13000"), 485000, 1e-6);
  // Excess profit 62,500 - 4 % × 485,000 = 43,100 over 5 years at 10 %: 163,383.
  EXPECT_NEAR(Number("Goodwill", "14000"), 648383, 1);
  // (62,500 + 72,500) / 2 / 13.5 %.
  EXPECT_NEAR(Number("AutresCapitalisations", "12000"), 500000, 1e-6);
  // 140,000 × 5 - 228,000; 100,000 × 7 - 228,000; 62,500 × 10.
  EXPECT_NEAR(Number("Multiples", "13000"), (472000 + 472000 + 625000) / 3.0, 1e-6);
  EXPECT_NEAR(Number("MéthodesMixtes", "12000"), 492500, 1e-6);
  // (140,000 × 6 + 1,000,000 × 0.8) / 2 - 228,000.
  EXPECT_NEAR(Number("TransactionsComparables", "14000"), 592000, 1e-6);
  // 30,000 / (13.5 % - 1.5 %); Bates: 250,000 / 62,500.
  EXPECT_NEAR(Number("GordonShapiroBates", "13000"), 250000, 1e-6);
  EXPECT_NEAR(Number("GordonShapiroBates", "14000"), 4, 1e-9);
  // (41,250 + 78,750 + 81,250) / 3 / w - 228,000.
  EXPECT_NEAR(Number("CCEF", "12000"), 403912, 1);
  EXPECT_NEAR(Number("FondsDeCommerce", "12000"), 785000, 1e-6);
  // Every method retained and applicable: the simple average, each a tenth of it.
  const double retained = Number("SynthèseValorisations", "110000-4000");
  EXPECT_NEAR(retained, 528187, 1);
  EXPECT_NEAR(Number("SynthèseValorisations", "25000", "5000"), 0.1, 1e-12);
  // The buyer pays 400,000 and takes on 228,000 of net debt; he receives the free cash flows and
  // at the end of year 3 the value retained with the net debt then (66,000).
  const double flows[] = {-628000, 41250, 78750, 81250 + retained + 66000};
  const double irr = Number("TriRentabilitéProjet", "16000");
  double npv = 0;
  for (int t = 0; t < 4; ++t) npv += flows[t] / std::pow(1 + irr, t);
  EXPECT_NEAR(npv, 0, 0.01);
  EXPECT_NEAR(irr, 0.08855, 0.00005);
}

// A method without its data says so and leaves the synthesis; the others keep their values.
TEST_F(HandWorkedValuation, MethodsWithoutDataAreLeftOut) {
  Set("TransactionsComparables", "10000", "3000", 0);
  Set("TransactionsComparables", "11000", "3000", 0);
  Set("Hypothèses", "12000", "3000", 0);
  Set("FondsDeCommerce", "11000", "3000", 0);
  D.Settle();
  for (const auto& [sheet, row] : {std::pair{"TransactionsComparables", "14000"}, {"GordonShapiroBates", "13000"},
                                   {"FondsDeCommerce", "12000"}})
    EXPECT_TRUE(NotApplicable(sheet, row)) << sheet;
  TSheet& choice = Book().Sheet(1);
  for (int r : {82, 83, 86}) EXPECT_FALSE(choice.Value(r, 11).AsBoolean()) << r;
  EXPECT_TRUE(choice.Value(77, 11).AsBoolean());
  // The seven others: 485,000 + 648,383 + 500,000 + 523,000 + 492,500 + 602,079 + 403,912.
  EXPECT_NEAR(Number("SynthèseValorisations", "110000-4000"), (528187.3508 * 10 - 592000 - 250000 - 785000) / 7, 1);
  EXPECT_EQ(Get("SynthèseValorisations", "25000", "5000").AsText(), "");
  // Weighted: the net assets twice, the discounted flows three times, the practitioners' method
  // left out by the user.
  Set("SynthèseValorisations", "90000", "3000", 2);
  Set("SynthèseValorisations", "20000", "4000", 2);
  Set("SynthèseValorisations", "27000", "4000", 3);
  Book().Sheet(1).SetValue(81, 10, TValue::Boolean(false));
  D.Settle();
  const double weighted = (2 * 485000 + 648382.9098 + 500000 + 523000 + 3 * 602079.0575 + 403911.5409) / 9;
  EXPECT_NEAR(Number("SynthèseValorisations", "110000-4000"), weighted, 1);
  EXPECT_NEAR(Number("SynthèseValorisations", "27000", "5000"), 3.0 / 9, 1e-12);
  EXPECT_FALSE(Get("SynthèseValorisations", "95000").AsText().isEmpty());
}

// A growth at or above the rate it is taken from: the method says why and is left out.
TEST_F(HandWorkedValuation, GrowthAtTheRateIsRefused) {
  Set("Hypothèses", "6000", "3000", 0.15);
  D.Settle();
  for (const char* sheet : {"DiscountedFCF", "GordonShapiroBates"}) {
    EXPECT_TRUE(NotApplicable(sheet, sheet[0] == 'D' ? "15000" : "13000")) << sheet;
    const QString message = Get(sheet, "9000").AsText();
    EXPECT_TRUE(message.contains("croissance") && message.contains("Hypoth\u00e8ses") && message.contains("15"))
        << message.toStdString();
  }
  EXPECT_TRUE(Get("DiscountedFCF", "9000").AsText().contains("co\u00fbt moyen pond\u00e9r\u00e9"));
  EXPECT_TRUE(Get("GordonShapiroBates", "9000").AsText().contains("co\u00fbt des fonds propres"));
  // The equity is weighed at the adjusted net assets: (13.5 % × 485,000 + 3 % × 228,000) / 713,000.
  const double wacc = (0.135 * 485000 + 0.03 * 228000) / 713000;
  EXPECT_NEAR(Number("CmpcWacc", "20000"), wacc, 1e-6);
  EXPECT_NEAR(Number("CCEF", "12000"), (41250 + 78750 + 81250) / 3.0 / wacc - 228000, 1);
  EXPECT_TRUE(NotApplicable("Sensibilité", "3000"));
  TSheet& choice = Book().Sheet(1);
  EXPECT_FALSE(choice.Value(84, 11).AsBoolean());
  const double others = 485000 + 648382.9098 + 500000 + 523000 + 492500 + 592000 + 785000 +
                        ((41250 + 78750 + 81250) / 3.0 / wacc - 228000);
  EXPECT_NEAR(Number("SynthèseValorisations", "110000-4000"), others / 8, 1);
  // Mended, the methods come back.
  Set("Hypothèses", "6000", "3000", 0.015);
  D.Settle();
  EXPECT_NEAR(Number("DiscountedFCF", "15000"), 602079, 1);
  EXPECT_EQ(Get("DiscountedFCF", "9000").AsText(), "");
}

// The first forecast year taken as the last history year: its flow is not discounted again and
// the net debt is that of its end. Independent scenarios: one year of flows, not three.
TEST_F(HandWorkedValuation, AnticipatedHistoryAndScenariosDiscountEachYearOnce) {
  Book().Sheet(1).SetNumber(Row(Book().Sheet(1), "62000"), 10, 1);
  D.Settle();
  EXPECT_EQ(Number("CalculFCF", "16000", "4000"), 0);
  EXPECT_EQ(Number("CalculFCF", "16000", "5000"), 1);
  EXPECT_EQ(Number("CalculFCF", "16000", "6000"), 2);
  double w = Number("CmpcWacc", "20000");
  double ev = 78750 / (1 + w) + 81250 / std::pow(1 + w, 2) + 81250 * 1.015 / (w - 0.015) / std::pow(1 + w, 2);
  EXPECT_NEAR(Number("DiscountedFCF", "15000"), ev - 228000, 1);
  EXPECT_NEAR(Number("CCEF", "12000"), (78750 + 81250) / 2.0 / w - 228000, 1);
  // The equity of the cost of capital is that value: the fixed point holds.
  EXPECT_NEAR(w, (0.135 * (ev - 228000) + 0.03 * 228000) / ev, 1e-6);

  Book().Sheet(1).SetNumber(Row(Book().Sheet(1), "62000"), 10, 0);
  SetScenarioParameter("2");
  D.Settle();
  EXPECT_EQ(Number("Données", "1500", "4000"), 2);
  EXPECT_EQ(Number("Données", "1500", "5000"), 0);
  EXPECT_EQ(Number("CalculFCF", "16000", "5000"), 0);
  w = Number("CmpcWacc", "20000");
  ev = 41250 / (1 + w) + 41250 * 1.015 / (w - 0.015) / (1 + w);
  EXPECT_NEAR(Number("DiscountedFCF", "15000"), ev - 228000, 1);
}

// Each figure of a method sheet stands once, in the value column under the row's label, within
// the printed area; the synthesis and the flows head their columns.
TEST_F(HandWorkedValuation, EachFigurePrintsOnceUnderItsHeading) {
  for (const char* name : {"PatrimonialAncAncc", "Goodwill", "AutresCapitalisations", "Multiples", "MéthodesMixtes",
                           "TransactionsComparables", "GordonShapiroBates", "DiscountedFCF", "CmpcWacc", "CCEF",
                           "FondsDeCommerce", "TriRentabilitéProjet"}) {
    TSheet& s = Sheet(name);
    const TSheetExtras* extras = D.ValuationFormat.FindSheet(s);
    ASSERT_TRUE(extras) << name;
    TArea area;
    ASSERT_TRUE(ParseAreaName(QString(extras->Print.PrintArea).remove('$'), area)) << name;
    EXPECT_EQ(area.Col2, 3) << name;
    int figures = 0;
    for (int r = 2; r <= area.Row2; ++r) {
      if (extras->Layout.RowHidden(r)) continue;
      if (s.Value(r, 3).IsNumber()) ++figures;
      for (int c = 4; c <= s.LastCol() - 1; ++c)
        if (!extras->Layout.ColHidden(c)) EXPECT_TRUE(s.Value(r, c).IsEmpty()) << name << " R" << r << "C" << c;
    }
    EXPECT_GT(figures, 2) << name;
  }
  TSheet& fcf = Sheet("CalculFCF");
  const int years = Row(fcf, "9500");
  EXPECT_EQ(fcf.Text(years, 3), "N+1");
  EXPECT_EQ(fcf.Text(years, 5), "N+3");
  TSheet& syn = Sheet("SynthèseValorisations");
  const int heads = Row(syn, "10000");
  EXPECT_EQ(syn.Text(heads, 3), "Valeur");
  EXPECT_EQ(syn.Text(heads, 4), "Pond\u00e9ration");
  EXPECT_EQ(syn.Text(heads, 5), "Part dans la valeur retenue");
  EXPECT_EQ(syn.Text(Row(syn, "95000"), 3), "Moyenne simple des m\u00e9thodes retenues et applicables");
}

// The support tables of the valuation book: the views of the valuation window beside the sheet
// table, the drop-down list and check-box tables that the program turns into objects, and the
// print table, each pointing at sheets, rows and columns that exist.
TEST(Valuation, SupportTablesPointAtWhatExists) {
  TDossier d("histo.ztw");
  LoadHandWorkedYear(d);
  TWorkbook& book = *d.Valuation;
  TSheet& service = d.Sheet(book, "service");
  auto table = [&](const char* name) {
    TSheet* s = nullptr;
    TArea a;
    if (!book.NameArea(QString::fromLatin1(name), s, a) || s != &service) throw std::runtime_error(std::string("no table ") + name);
    return a;
  };
  auto sheetIndex = [&](const QString& name) {
    for (int i = 1; i <= book.SheetCount(); ++i)
      if (book.Sheet(i).Name() == name) return i;
    return 0;
  };
  // Views: sheet number of B(i), one fixed row and two fixed columns, the end of the area in C(i).
  const TArea views = table("VuesEvaluation");
  ASSERT_EQ(views.Rows(), 22);
  for (int r = views.Row1; r <= views.Row2; ++r) {
    const QString sheet = service.Text(r, 2).section('!', 0, 0).remove('\'');
    EXPECT_EQ(service.Number(r, 4), sheetIndex(sheet)) << sheet.toStdString();
    EXPECT_EQ(service.Number(r, 7), 60) << r;
    // The adjustments' last column, H, shows: their area ends past it.
    EXPECT_EQ(service.Number(r, 8), sheet == QLatin1String("CorrectifsSIGBilan") ? 9 : 8) << r;
  }
  // Drop-down lists: the row code is found on its sheet, the object takes the book's name.
  const TArea lists = table("ListesBox");
  ASSERT_EQ(lists.Cols(), 7);
  TSheet& fcf = d.Sheet(book, "CalculFCF");
  EXPECT_EQ(service.Text(lists.Row1, lists.Col1), "CalculFCF");
  EXPECT_EQ(QStringLiteral("eval") + service.Text(lists.Row1, lists.Col1 + 1), "eval9000-1000");
  const int listRow = TDossier::RowOfCode(fcf, "9000-1000");
  ASSERT_GT(listRow, 0);
  EXPECT_GT(TDossier::ColOfCode(fcf, service.Text(lists.Row1, lists.Col1 + 2)), 0);
  const int sourceCol = TDossier::ColOfCode(fcf, service.Text(lists.Row1, lists.Col1 + 5));
  ASSERT_GT(sourceCol, 0);
  EXPECT_EQ(fcf.Text(listRow, sourceCol), "service!$B$44:$B$45");
  EXPECT_EQ(service.Text(44, 2), "Au taux des hypoth\u00e8ses");
  // The list's second entry drops the normative tax from the free cash flows.
  const int valueCol = TDossier::ColOfCode(fcf, service.Text(lists.Row1, lists.Col1 + 6));
  const int tax = TDossier::RowOfCode(fcf, "11000");
  ASSERT_GT(fcf.Number(tax, 3), 0);
  fcf.SetNumber(listRow, valueCol, 2);
  d.Settle();
  EXPECT_EQ(fcf.Number(tax, 3), 0);
  // Check boxes: the anticipated history and the ten methods of "ChoixMéthodes".
  const TArea boxes = table("CasesACocher");
  ASSERT_EQ(boxes.Cols(), 4);
  TSheet& choice = book.Sheet(1);
  for (int r = boxes.Row1; r <= boxes.Row2; ++r) {
    EXPECT_EQ(sheetIndex(service.Text(r, boxes.Col1)), 1);
    EXPECT_GT(TDossier::RowOfCode(choice, service.Text(r, boxes.Col1 + 1)), 0) << r;
    EXPECT_GT(TDossier::ColOfCode(choice, service.Text(r, boxes.Col1 + 3)), 0) << r;
  }
  EXPECT_EQ(QStringLiteral("eval1-") + service.Text(boxes.Row1, boxes.Col1 + 1), "eval1-62000");
  // Print table: from its second row, a name or reference and its block on a sheet of the book;
  // the three special names, every block on the side of the paper the print dialog chose.
  const TArea print = table("IM_EVAL2");
  QStringList names;
  for (int r = print.Row1 + 1; r <= print.Row2; ++r) {
    const QString name = service.Text(r, print.Col1), block = service.Text(r, print.Col1 + 1);
    names << name;
    EXPECT_GT(sheetIndex(block.section('!', 0, 0).remove('\'')), 0) << block.toStdString();
    EXPECT_EQ(service.Text(r, print.Col1 + 5), "$1:$1");
    EXPECT_EQ(service.Number(r, print.Col1 + 6), 1) << block.toStdString();
    EXPECT_GT(service.Number(r, print.Col1 + 8), 0);
  }
  for (const char* special : {"im_evalportrait80", "IM_EvalPortrait115", "IM_EvalPortrait290"}) {
    EXPECT_TRUE(names.contains(QString::fromLatin1(special))) << special;
    TSheet* s = nullptr;
    TArea a;
    EXPECT_TRUE(book.NameArea(QString::fromLatin1(special), s, a)) << special;
  }
  // The row "9000-1000" lies in the block that hides it while printing.
  TSheet* s = nullptr;
  TArea a;
  ASSERT_TRUE(book.NameArea("IM_EvalPortrait290", s, a));
  EXPECT_EQ(s, &fcf);
  EXPECT_TRUE(listRow >= a.Row1 && listRow <= a.Row2);
}

// The vendor view presents the loaded years of the chosen country in the chosen language; rows
// without figures are marked to hide unless the zero rows are asked for.
TEST(VendorView, PresentsTheCountryAndLanguageChosen) {
  TStandAlone alone("trevix.ztw");
  TWorkspace& space = alone.Space;
  TBookFormat& format = alone.Format;
  TWorkbook& book = *alone.Book;
  TSheet& menus = *book.FindSheet(QString::fromUtf8("Choix et menus"));
  TSheet& accounts = *book.FindSheet("Comptes");
  TSheet& view = *book.FindSheet(QString::fromUtf8("Présentation"));
  const int turnover = TDossier::RowOfCode(accounts, "20000");
  EXPECT_EQ(turnover, 20);
  EXPECT_EQ(accounts.Text(turnover, 7), "FL");
  EXPECT_EQ(accounts.Text(turnover, 23), "BE-70");
  EXPECT_EQ(accounts.Text(turnover, 33), "UK-TURN");
  accounts.SetNumber(turnover, 13, 500000); // France, year 3
  accounts.SetNumber(turnover, 26, 400000); // Belgium, year 3
  space.FullRecalc();
  const int row = TDossier::RowOfCode(view, "5000");
  EXPECT_EQ(view.Text(row, 2), QString::fromUtf8("Chiffre d'affaires"));
  EXPECT_EQ(view.Number(row, 5), 500000);
  EXPECT_EQ(view.Number(row, 12), 1);
  EXPECT_EQ(view.Number(TDossier::RowOfCode(view, "6000"), 12), 0);
  const std::pair<int, double> countries[] = {{2, 400000}, {4, 400000}, {3, 0}, {6, 500000}};
  for (const auto& [country, v] : countries) {
    menus.SetNumber(1, 2, country);
    space.FullRecalc();
    EXPECT_EQ(view.Number(row, 5), v) << country;
  }
  menus.SetNumber(2, 2, 3);
  menus.SetNumber(13, 4, 1);
  space.FullRecalc();
  EXPECT_EQ(view.Text(row, 2), "Turnover");
  EXPECT_EQ(view.Number(TDossier::RowOfCode(view, "6000"), 12), 1);
  for (const char* name : {"trevix_end", "MAXS_COL", "EnteteTrevix", "CodesTitresTrevix"})
    EXPECT_NE(book.FindName(name), nullptr) << name;
}

// A row label says what the row is: it never only repeats the row's code ("Paramètre
// 10010002500", "Indicateur -10").
std::vector<QString> LabelsRepeatingTheirCode(const TWorkbook& book) {
  static const QRegularExpression placeholder(QStringLiteral("^(Param\u00e8tre|Parameter|Indicateur|Indicator|Kennzeichen) -?\\d+$"));
  std::vector<QString> found;
  for (int i = 1; i <= book.SheetCount(); ++i) {
    const TSheet& s = book.Sheet(i);
    if (s.Name().endsWith(QStringLiteral("langues"), Qt::CaseInsensitive)) continue; // origin column, not labels
    for (int r = 1; r < s.LastRow(); ++r) {
      const QString code = s.Text(r, s.LastCol());
      // The label is in column 1, or in column 2 when column 1 holds a code (one word).
      QString label = s.Text(r, 1).trimmed();
      if (!label.contains(' ') && !s.Text(r, 2).trimmed().isEmpty()) label = s.Text(r, 2).trimmed();
      if (label.isEmpty()) continue;
      if ((code.size() >= 3 && label.contains(code)) || placeholder.match(label).hasMatch())
        found.push_back(QStringLiteral("%1!R%2: %3").arg(s.Name()).arg(r).arg(label));
    }
  }
  return found;
}

TEST(BuiltModels, LabelsSayWhatEachRowIs) {
  for (const char* history : {"histo.ztw", "histo-s.ztw"}) {
    TDossier d(history);
    for (TWorkbook* book : d.Books()) {
      const auto found = LabelsRepeatingTheirCode(*book);
      EXPECT_EQ(QStringList(found.begin(), found.end()).join('\n').toStdString(), "") << book->Name().toStdString();
    }
  }
  for (const char* file : {"personnel.ztw", "trevix.ztw"}) {
    TStandAlone alone(file);
    const auto found = LabelsRepeatingTheirCode(*alone.Book);
    EXPECT_EQ(QStringList(found.begin(), found.end()).join('\n').toStdString(), "") << file;
  }
}

// Printing stops before the code and work columns: every sheet with a print area ends left of its
// code column, and each valuation sheet the user reads prints from A1 without its work columns
// (26 and beyond).
TEST(BuiltModels, PrintAreasLeaveOutTheCodeColumns) {
  auto lastColumn = [](const QString& area) {
    int col = 0;
    for (QChar ch : area.section(',', -1).section(':', -1))
      if (ch.isLetter()) col = col * 26 + (ch.toUpper().unicode() - 'A' + 1);
    return col;
  };
  TDossier d("histo.ztw");
  const std::pair<TWorkbook*, TBookFormat*> books[] = {{d.Histo, &d.HistoFormat},         {d.Annual, &d.AnnualFormat},
                                                       {d.Forecast, &d.ForecastFormat},   {d.Treasury, &d.TreasuryFormat},
                                                       {d.Valuation, &d.ValuationFormat}};
  for (const auto& [book, format] : books) {
    for (int i = 1; i <= book->SheetCount(); ++i) {
      const TSheet& s = book->Sheet(i);
      const TSheetExtras* extras = format->FindSheet(s);
      const QString area = extras ? extras->Print.PrintArea : QString();
      const std::string where = (book->Name() + '!' + s.Name()).toStdString();
      if (!area.isEmpty()) EXPECT_LT(lastColumn(area), s.LastCol()) << where << " " << area.toStdString();
      if (book != d.Valuation || s.Name() == "service" || s.Name() == QStringLiteral("Donn\u00e9es") ||
          s.Name().endsWith(QStringLiteral("langues"), Qt::CaseInsensitive))
        continue;
      EXPECT_TRUE(area.startsWith("$A$1:")) << where << " " << area.toStdString();
      EXPECT_LT(lastColumn(area), 26) << where;
      EXPECT_EQ(extras->Print.PrintTitles, "$1:$1") << where; // the title row on every page
    }
  }
}

// Parameters the program writes carry the label of what it writes into them.
TEST(BuiltModels, ParameterLabelsMatchWhatTheProgramStores) {
  struct TCase {
    const char* code;
    const char* label;
  };
  const TCase cases[] = {
      {"10010004340", "Source des comptes annuels (0 historique, 1 base \u00e9diteur, 2 saisie)"},
      {"10010004310", "Historique masqu\u00e9 (pas de module historique)"},
      {"10010004320", "Pr\u00e9visionnel masqu\u00e9 (pas de module pr\u00e9visionnel)"},
      {"10010004690", "Colonne 1 : devise de saisie"},
      {"10010005240", "Facteur multiplicateur de la tr\u00e9sorerie"},
  };
  TDossier d("histo.ztw");
  const TSheet& p = *d.Admin->FindSheet("Param sav");
  for (const auto& c : cases) {
    const int r = TDossier::RowOfCode(p, QString::fromLatin1(c.code));
    ASSERT_GT(r, 0) << c.code;
    EXPECT_EQ(p.Text(r, 1).toStdString(), c.label) << c.code;
  }
}

// The simplify options become the annual tables' level column (24): -1 hides a row. An option
// stores 2 (hide the rows of its kind when they are zero), + 4 (even when not zero), + 8 (only
// while printing, parameter 10010004441 = 1).
TEST(AnnualTables, SimplifyOptionsSetTheLevelColumn) {
  struct TCase {
    const char* option;
    const char* value;
    bool printing;
    const char* row;
    bool hidden;
  };
  const TCase cases[] = {
      {"10010005465", "0", false, "306000", false},  // intermediate balances shown
      {"10010005465", "6", false, "306000", true},   // hidden whatever the figures
      {"10010005465", "2", false, "306000", false},  // hidden only at zero: value added is not
      {"10010005465", "2", false, "301000", true},   // no sales of goods
      {"10010005465", "14", false, "306000", false}, // only in print
      {"10010005465", "14", true, "306000", true},
      {"10010005439", "2", false, "202000", true},   // optional detail rows at zero
      {"10010005439", "2", false, "201000", false},
      {"10010005440", "6", false, "955000", true},   // break-even
      {"10010005446", "6", false, "201000", true},   // the summary alone
      {"10010005446", "6", false, "101000", false},
      {"10010005466", "6", false, "101000", true},   // summary hidden
  };
  for (const auto& c : cases) {
    TDossier d("histo.ztw", false);
    LoadCompany(d, false, 1, 1.0);
    TSheet& params = d.Sheet(*d.Admin, "Param sav");
    params.SetText(TDossier::RowOfCode(params, c.option), 3, c.value);
    if (c.printing) params.SetText(TDossier::RowOfCode(params, "10010004441"), 3, "1");
    d.Space.FullRecalc();
    TSheet& a = d.Annual->Sheet(1);
    const TValue level = a.Value(TDossier::RowOfCode(a, c.row), 24);
    ASSERT_TRUE(level.IsNumber()) << c.option << " " << c.row;
    EXPECT_EQ(level.AsNumber() < 0, c.hidden) << c.option << "=" << c.value << " row " << c.row;
  }
}

// The history's level column 22 follows its simplify options the same way.
TEST(HistoryMends, SimplifyOptionsSetTheLevelColumn) {
  struct TCase {
    const char* option;
    const char* value;
    const char* box;
    bool hidden;
  };
  const TCase cases[] = {
      {"10010005443", "0", "AC", false}, // "dont" rows shown
      {"10010005443", "2", "AC", true},  // a level-5 row
      {"10010005443", "2", "AB", false},
      {"10010005464", "2", "AB", true},  // optional row at zero
      {"10010005464", "2", "FF", false}, // not at zero
      {"10010005464", "6", "FF", true},  // even when not zero
      {"10010005445", "2", "FL", true},  // a computed total when only inputs are shown
      {"10010005445", "2", "FF", false},
      {"10010005445", "10", "FL", false}, // only in print
  };
  for (const auto& c : cases) {
    TDossier d("histo.ztw", false);
    LoadCompany(d, false, 1, 1.0);
    TSheet& params = d.Sheet(*d.Admin, "Param sav");
    params.SetText(TDossier::RowOfCode(params, c.option), 3, c.value);
    d.Space.FullRecalc();
    const TValue level = d.History().Value(d.RowOfBox(c.box), 22);
    ASSERT_TRUE(level.IsNumber()) << c.option << " " << c.box;
    EXPECT_EQ(level.AsNumber() < 0, c.hidden) << c.option << "=" << c.value << " box " << c.box;
  }
}

// The components' level column 40 follows their simplify options.
TEST(Forecast, SimplifyOptionsSetTheLevelColumn) {
  const std::tuple<const char*, const char*, const char*, bool> cases[] = {
      {"10010005437", "2", "110300", true},  // intensity
      {"10010005437", "2", "110600", false},
      {"10010005437", "0", "110300", false},
      {"10010005452", "2", "150800", true},  // purchases of goods, product 5
      {"10010005428", "2", "110600", true},  // input zones only: a computed row
      {"10010005428", "2", "110100", false},
  };
  for (const auto& [option, value, code, hidden] : cases) {
    TDossier d("histo.ztw");
    TSheet& params = d.Sheet(*d.Admin, "Param sav");
    params.SetText(TDossier::RowOfCode(params, option), 3, value);
    d.Space.FullRecalc();
    TSheet& c = d.Sheet(*d.Forecast, "Composantes");
    const TValue level = c.Value(TDossier::RowOfCode(c, code), 40);
    ASSERT_TRUE(level.IsNumber()) << option << " " << code;
    EXPECT_EQ(level.AsNumber() < 0, hidden) << option << "=" << value << " row " << code;
  }
}

// The general factors (level column 40) and the treasury plan (level column 51) follow their own
// options: rows at zero, input zones only, the summary alone.
TEST(Forecast, GeneralFactorsAndTreasuryFollowTheirOptions) {
  struct TCase {
    bool treasury;
    const char* option;
    const char* value;
    const char* row;
    bool hidden;
  };
  const TCase cases[] = {
      {false, "10010005422", "2", "710300", true},   // subsidies at zero
      {false, "10010005422", "2", "720300", false},  // social charge rate is not zero
      {false, "10010005422", "0", "710300", false},
      {false, "10010005429", "2", "710000", true},   // input zones only: the turnover reminder
      {false, "10010005429", "2", "710100", false},
      {true, "10010005441", "2", "45100", true},     // typed contributions at zero
      {true, "10010005441", "0", "45100", false},
      {true, "10010005441", "2", "54000", false},    // closing cash is a total, always shown
      {true, "10010005447", "2", "22000", true},     // summary alone: supplier payments go
      {true, "10010005447", "2", "30000", false},    // the operating balance stays
      {true, "10010005447", "2", "54000", false},
  };
  for (const auto& c : cases) {
    TDossier d("histo.ztw");
    TSheet& params = d.Sheet(*d.Admin, "Param sav");
    params.SetText(TDossier::RowOfCode(params, c.option), 3, c.value);
    d.Space.FullRecalc();
    TSheet& s = c.treasury ? d.Sheet(*d.Treasury, "Tr\u00e9sorerie") : d.Sheet(*d.Forecast, "Fact g\u00e9n\u00e9raux");
    const TValue level = s.Value(TDossier::RowOfCode(s, c.row), c.treasury ? 51 : 40);
    ASSERT_TRUE(level.IsNumber()) << c.option << " " << c.row;
    EXPECT_EQ(level.AsNumber() < 0, c.hidden) << c.option << "=" << c.value << " row " << c.row;
  }
}

} // namespace

// The printed identity page holds every field of the identity card, each from its parameter.
TEST(ParameterBook, IdentityPageHoldsEveryFieldOfTheCard) {
  TDossier d("histo.ztw", false, false);
  TSheet* params = nullptr;
  TSheet* page = nullptr;
  TArea codes, area;
  ASSERT_TRUE(d.Admin->NameArea("PARAM_CODES", params, codes));
  ASSERT_TRUE(d.Admin->NameArea("IM_IdentitePortrait", page, area));
  auto set = [&](const char* code, const QString& value) {
    for (int r = codes.Row1; r <= codes.Row2; ++r)
      if (params->Text(r, codes.Col1) == QLatin1String(code)) return params->SetText(r, 3, value);
    ADD_FAILURE() << "no parameter " << code;
  };
  const std::pair<const char*, const char*> fields[] = {
      {"10010000190", "512 345 678 00012"}, {"10010000150", "04 50 12 34 56"}, {"10010000160", "04 50 12 34 57"},
      {"10010006180", "contact@exemple.fr"}, {"10010000170", "www.exemple.fr"}, {"10010000050", "LEFEVRE FRERES"},
      {"10010005380", "France"},            {"10010000110", "Gérant"},          {"10010000030", "Cabinet Martin"}};
  for (const auto& [code, value] : fields) set(code, QString::fromUtf8(value));
  set("10010006260", QStringLiteral("1071C;Boulangerie"));
  d.Space.FullRecalc();
  QStringList printed;
  for (int r = area.Row1; r <= area.Row2; ++r) printed << page->Text(r, area.Col2);
  for (const auto& [code, value] : fields) EXPECT_TRUE(printed.contains(QString::fromUtf8(value))) << code;
  EXPECT_TRUE(printed.contains(QStringLiteral("1071C Boulangerie")));
}

// The name the expert note gives the company (the packet's row 99999999): the legal name where the
// card has one, the dossier's name only without it (a save-as renames the dossier, not the company).
TEST(ParameterBook, ExpertPacketNamesTheCompanyByItsLegalName) {
  struct TCase {
    const char* Legal;
    const char* Dossier;
    const char* Named;
  };
  const TCase cases[] = {{"ATELIERS VELLORIN", "Vellorin essai", "ATELIERS VELLORIN"},
                         {"  Ateliers Vellorin ", "Vellorin essai", "Ateliers Vellorin"},
                         {"", "Vellorin essai", "Vellorin essai"},
                         {"   ", "Vellorin essai", "Vellorin essai"}};
  TDossier d("histo.ztw", false, false);
  TSheet* params = nullptr;
  TArea codes;
  ASSERT_TRUE(d.Admin->NameArea("PARAM_CODES", params, codes));
  auto set = [&](const char* code, const QString& value) {
    for (int r = codes.Row1; r <= codes.Row2; ++r)
      if (params->Text(r, codes.Col1) == QLatin1String(code)) return params->SetText(r, 3, value);
    ADD_FAILURE() << "no parameter " << code;
  };
  TSheet& annual = d.Annual->Sheet(1);
  const int row = TDossier::RowOfCode(annual, QStringLiteral("961000"));
  ASSERT_GT(row, 0);
  for (const TCase& c : cases) {
    set("10010000050", QString::fromUtf8(c.Legal));
    set("10010000060", QString::fromUtf8(c.Dossier));
    d.Space.FullRecalc();
    EXPECT_EQ(annual.Text(row, 1), QString::fromUtf8(c.Named)) << '"' << c.Legal << '"';
  }
}

// A return with its schedules (the boxes of the EDI-TDFC import's test, typed here into history
// columns 2 and 3): the flows from the 2054 to 2056 tie; without the 2054 the balance sheet, the
// 2055 or a typed gross value of the disposals take its place.
TEST(AnnualTables, ReturnWithItsSchedulesTiesToTheEuro) {
  TDossier d("histo.ztw");
  const std::pair<const char*, double> year2023[] = {
      {"AN", 100000}, {"AR", 500000}, {"AS", 200000}, {"AV", 10000}, {"BL", 60000}, {"BR", 40000}, {"BX", 150000},
      {"CF", 8000},   {"DA", 200000}, {"DD", 20000},  {"DG", 100000}, {"DI", 40000}, {"DK", 8000},  {"DP", 20000},
      {"DU", 150000}, {"DX", 80000},  {"DY", 50000},  {"FF", 800000}, {"FU", 760000}};
  const std::pair<const char*, double> year2024[] = {
      {"AN", 100000}, {"AR", 560000}, {"AS", 226000}, {"BL", 70000},  {"BR", 55000},  {"BX", 170000}, {"CF", 115000},
      {"DA", 250000}, {"DB", 10000},  {"DD", 22000},  {"DG", 108000}, {"DI", 50000},  {"DJ", 12000},  {"DK", 11000},
      {"DP", 21000},  {"DU", 210000}, {"DX", 95000},  {"DY", 55000},  {"FF", 900000}, {"FM", 15000},  {"FN", 5000},
      {"FP", 12000},  {"FU", 300000}, {"FV", -10000}, {"FW", 150000}, {"FX", 15000},  {"FY", 250000}, {"FZ", 100000},
      {"GA", 50000},  {"GD", 6000},   {"GR", 8000},   {"HB", 12000},  {"HC", 1000},   {"HF", 6000},   {"HG", 4000},
      {"HK", 16000},  {"KG", 100000}, {"KS", 500000}, {"LH", 10000},  {"KU", 90000},  {"MY", 10000},  {"MJ", 30000},
      {"LY", 100000}, {"MK", 560000}, {"PZ", 200000}, {"QA", 50000},  {"QB", 24000},  {"QC", 226000}, {"3X", 8000},
      {"3Z", 8000},   {"TM", 4000},   {"TS", 4000},   {"TN", 1000},   {"TT", 1000},   {"TO", 11000},  {"TU", 11000},
      {"5V", 20000},  {"5Z", 20000},  {"5W", 6000},   {"TV", 6000},   {"5X", 5000},   {"TW", 5000},   {"5Y", 21000},
      {"TX", 21000},  {"UE", 6000},   {"UF", 5000},   {"UJ", 4000},   {"UK", 1000},   {"VJ", 100000}, {"VK", 40000},
      {"ZE", 30000}};
  for (const auto& [box, v] : year2023) d.SetBox(QString::fromLatin1(box), 2, v);
  for (const auto& [box, v] : year2024) d.SetBox(QString::fromLatin1(box), 3, v);
  d.SetCode("18000", 2, 12);
  d.SetCode("18000", 3, 12);
  d.Space.FullRecalc();
  EXPECT_EQ(ErrorCells(*d.Annual), std::vector<QString>{});
  // Every line of both tables is worked by hand in the import's test (ReturnFundingTables); here the
  // schedules that feed them: acquisitions 90,000 less the 10,000 moved between posts (I4),
  // write-backs from the 2056 (UF, UK), and no difference left.
  EXPECT_NEAR(d.AnnualNumber("708000", 3), 80000, 0.005);
  EXPECT_NEAR(d.AnnualNumber("403000", 3), 6000, 0.005);
  EXPECT_NEAR(d.AnnualNumber("717000", 3), 0, 0.005);
  for (const char* code : {"708000", "702000", "709000", "705000"}) EXPECT_EQ(d.AnnualValue(code, 3, true).AsText(), QString()) << code;
  // Without the 2054 the same acquisitions come from the balance sheets: the change in gross
  // (50,000) plus the gross value of the disposals, their book value (6,000) and the depreciation
  // written back on them (charges 60,000 - write-backs 6,000 - change in depreciation 26,000,
  // provisions 1,000 and regulated provisions 3,000 = 24,000).
  for (const char* box : {"KG", "KS", "LH", "KU", "MY", "MJ", "LY", "MK"}) d.SetBox(QString::fromLatin1(box), 3, 0);
  d.Space.FullRecalc();
  EXPECT_NEAR(d.AnnualNumber("708000", 3), 50000 + 6000 + 24000, 0.005);
  EXPECT_NEAR(d.AnnualNumber("717000", 3), 0, 0.005);
  EXPECT_EQ(d.AnnualValue("708000", 3, true).AsText(), QStringLiteral("(1)"));
  // Without the 2056 too, FP counts whole among the write-backs (its 7,000 of transfers of charges
  // included): the capacity falls to 91,000 and the acquisitions derived with it to 73,000; the
  // tables still tie.
  for (const char* box : {"3X", "3Z", "TM", "TS", "TN", "TT", "TO", "TU", "5V", "5Z", "5W", "TV", "5X", "TW", "5Y", "TX", "UE", "UF",
                          "UJ", "UK"})
    d.SetBox(QString::fromLatin1(box), 3, 0);
  d.Space.FullRecalc();
  EXPECT_NEAR(d.AnnualNumber("702000", 3), 91000, 0.005);
  EXPECT_NEAR(d.AnnualNumber("708000", 3), 73000, 0.005);
  EXPECT_NEAR(d.AnnualNumber("717000", 3), 0, 0.005);
  EXPECT_NEAR(d.AnnualNumber("814000", 3), 0, 0.005);
}

// Every row hint of the models has its English and German texts, and the German one is German:
// never the French text, no French word or accent left. The built books show each hint in the
// language their language sheet shows, French until the German column is copied over it.
TEST(BuiltModels, EveryHintHasItsGermanText) {
  static const QRegularExpression french(
      QStringLiteral("[\u00e9\u00e8\u00ea\u00e0\u00e7\u00f9\u00ee\u00f4]|\\b(de|du|le|la|les|et|ou|sur|au|aux|en|dans|pour|hors|taxes|"
                     "chiffre|affaires|capitaux|dettes|charges|exercice|mois|jours|taux|achats|ventes|stocks|sinon|moins)\\b"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  struct THint {
    QString Sheet, Code;
    int Col = 0;
    QStringList Texts;
  };
  std::map<QString, std::vector<THint>> byBook;
  int count = 0;
  for (const char* file : {"annuel.zvm", "decis.zvm", "histo.zvm", "personnel.zvm"}) {
    const TModelBook model = ReadModelFile(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/../src/") + QString::fromLatin1(file));
    for (const auto& sheet : model.Sheets) {
      int col = 0;
      for (const auto& c : sheet.Columns)
        if (c.Role == TColumnRole::Hint) col = c.Index;
      for (const auto& r : sheet.Rows) {
        if (r.Hints.isEmpty()) continue;
        ++count;
        const std::string where = (sheet.Name + ' ' + r.Code).toStdString();
        ASSERT_EQ(r.Hints.size(), 3) << where;
        EXPECT_FALSE(r.Hints[1].isEmpty()) << where;
        EXPECT_NE(r.Hints[2], r.Hints[0]) << where;
        const QRegularExpressionMatch left = french.match(r.Hints[2]);
        EXPECT_FALSE(left.hasMatch()) << where << ": " << left.captured().toStdString() << " in " << r.Hints[2].toStdString();
        // A sheet without a hint column keeps its hints in the source only.
        if (col > 0) byBook[model.TableName].push_back({sheet.Name, r.Code, col, r.Hints});
      }
    }
  }
  EXPECT_GE(count, 75);

  auto check = [](TWorkspace& space, TWorkbook& book, const std::vector<THint>& hints) {
    TSheet* lang = nullptr;
    TArea shown;
    ASSERT_TRUE(book.NameArea("L_LANGUE", lang, shown)) << book.Name().toStdString();
    for (int language : {0, 2}) {
      for (int r = shown.Row1; r <= shown.Row2; ++r) lang->SetText(r, 2, lang->Text(r, 3 + language));
      space.FullRecalc();
      for (const THint& h : hints) {
        const TSheet* s = book.FindSheet(h.Sheet);
        ASSERT_NE(s, nullptr) << h.Sheet.toStdString();
        const int row = TDossier::RowOfCode(*s, h.Code);
        ASSERT_GT(row, 0) << h.Code.toStdString();
        EXPECT_EQ(s->Text(row, h.Col), h.Texts[language]) << h.Sheet.toStdString() << ' ' << h.Code.toStdString();
      }
    }
  };
  TDossier d("histo.ztw");
  check(d.Space, *d.Histo, byBook["histo.ztw"]);
  check(d.Space, *d.Annual, byBook["annuel.ztw"]);
  check(d.Space, *d.Forecast, byBook["decis.ztw"]);
  EXPECT_TRUE(byBook["personnel.ztw"].empty());
}

// What the user types into a forecast shows in one colour, whatever the number format of the row
// (a headcount as a salary).
TEST(BuiltModels, InputCellsShareOneColour) {
  for (const char* file : {"decis.ztw", "tres.ztw", "personnel.ztw"}) {
    SCOPED_TRACE(file);
    TWorkspace space;
    TBookFormat format;
    TWorkbook& book = space.AddBook(QString::fromLatin1(file));
    ReadBookFile(ProgramFile(file), book, format);
    std::map<std::uint32_t, QString> colours; // colour -> the first input cell drawn in it
    for (int i = 1; i <= book.SheetCount(); ++i) {
      const TSheet& s = book.Sheet(i);
      for (int r = 1; r <= s.LastRow(); ++r)
        for (int c = 1; c <= s.LastCol(); ++c) {
          const TCellFormat& f = format.Styles.Format(s.Style(r, c));
          if (!f.Locked && !s.Value(r, c).IsText())
            colours.emplace(f.Font.Color, QStringLiteral("%1!R%2C%3").arg(s.Name()).arg(r).arg(c));
        }
    }
    std::string seen;
    for (const auto& [colour, cell] : colours) seen += QString::number(colour, 16).toStdString() + " at " + cell.toStdString() + "; ";
    EXPECT_EQ(colours.size(), 1u) << seen;
  }
}
