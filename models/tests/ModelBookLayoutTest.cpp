// The built histories: layout rules the shell relies on, an empty dossier without error values, the
// return keys of the input rows, the cells the IAS/IFRS windows read, and the parameter book by code.
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/tools/SheetTool.h"

#include "models/tools/ModelSource.h"

#include "models/tests/ModelDossier.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>

using namespace zelvane;
using namespace zelvane::sheet;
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

// Under their years, the change columns say what they hold in the label language; their figures
// carry no word of any language.
TEST_P(ModelBooks, ChangeColumnsHeadedInTheLabelLanguage) {
  TDossier d(GetParam());
  TSheet& history = d.Histo->Sheet(1);
  const int heading = TDossier::RowOfCode(history, "11000");
  ASSERT_GT(heading, 0);
  TSheet* lang = nullptr;
  TArea shown;
  ASSERT_TRUE(d.Histo->NameArea("L_LANGUE", lang, shown));
  const char* const words[] = {"Var.", "Change", "Veränd."};
  for (int l = 0; l < 3; ++l) {
    SCOPED_TRACE(l);
    for (int r = shown.Row1; r <= shown.Row2; ++r) lang->SetText(r, shown.Col1, lang->Text(r, shown.Col1 + 1 + l));
    d.Space.FullRecalc();
    for (const char* code : {"6000", "7000"}) EXPECT_EQ(history.Text(heading, TDossier::ColOfCode(history, code)), QString::fromUtf8(words[l])) << code;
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

} // namespace
