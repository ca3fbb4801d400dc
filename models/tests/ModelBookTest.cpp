// The built models as the user reads them: the vendor view, row labels, print areas, parameter
// labels, the identity page, the company's name in the expert note, row hints in each language and
// the colour of input cells.
#include "platform/sheet/core/BookFormat.h"
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookFile.h"

#include "models/tools/ModelSource.h"

#include "models/tests/ModelCompany.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

using namespace zelvane;
using namespace zelvane::model;
using namespace zelvane::sheet;
using namespace zelvane::model::test;

namespace {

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
