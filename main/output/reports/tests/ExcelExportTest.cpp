// The export plan and its run, read back by openpyxl.
#include "main/output/reports/ExcelExport.h"
#include "main/output/reports/WorkbookCopies.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetError.h"
#include "shared/Books.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvane::reports {
namespace {

using sheet::TBook;

// A source book of `sheets` sheets whose sheet 1 holds "<tag> r,c" in rows 1..rows, columns
// 1..cols, with its end marker after them.
std::shared_ptr<TBook> SourceBook(const QString& tag, const QString& marker, int rows, int cols, int sheets = 1) {
  // Fills two rows and two columns beyond the block, so the tests can see that an export stops at
  // the marker. The marker sits in column 'A'+cols and row rows+1; for rows 4 and cols 3 that is
  // D5, one cell past the block's last cell C4.
  auto book = std::make_shared<TBook>();
  // Adds the extra sheets after the first one.
  if (sheets > 1) book->InsertSheets(2, sheets - 1);
  for (int s = 1; s <= sheets; ++s) {
    book->SetSheet(s);
    for (int r = 1; r <= rows + 2; ++r)
      for (int c = 1; c <= cols + 2; ++c) book->SetText(s, r, c, QStringLiteral("%1 %2,%3").arg(tag).arg(r).arg(c));
  }
  // Makes sheet 1 current again after filling every sheet.
  book->SetSheet(1);
  if (!marker.isEmpty())
    book->DefineName(marker, QStringLiteral("%1!$%2$%3").arg(book->SheetName(sheets >= 3 && marker == "fact_end" ? 3 : 1))
                                 .arg(QChar('A' + cols)).arg(rows + 1));
  return book;
}

TExportSources Sources() {
  TExportSources s;
  s.History = SourceBook("H", "histo_end", 4, 3);
  // Row 2 is hidden and column B is widened to 3000 twips, both checked after the export.
  s.History->SetRowHidden(2, 2, true);
  s.History->SetColWidthTwips(2, 2, 3000);
  s.Annual = SourceBook("A", "comptes_end", 3, 2);
  s.Decision = SourceBook("D", "compos_end", 2, 2, 3);
  // The factors marker is placed at C3 of the decision book's third sheet; the components marker
  // stays on sheet 1.
  s.Decision->DefineName("fact_end", QStringLiteral("%1!$C$3").arg(s.Decision->SheetName(3)));
  s.Treasury = SourceBook("T", "tres_end", 2, 50);
  // Every window is marked open, because a part is exported only with its window.
  s.HistoryWindow = s.ForecastWindow = s.TreasuryWindow = true;
  return s;
}

QStringList Openpyxl(const QString& file, const QString& code) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
  QProcess p;
  p.start(python, {QStringLiteral("-c"), QStringLiteral("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n") + code, file});
  // On a timeout or a failing script, the result is "ERROR" followed by stderr, so a size
  // assertion fails and prints the reason.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {QStringLiteral("ERROR"), QString::fromUtf8(p.readAllStandardError())};
  return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool HaveOpenpyxl() {
  return QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0;
}

TEST(ExcelExport, ThePlanDecidesSheetsNamesAndBlocks) {
  TExportSources s = Sources();
  TExportChoices c{epHistory | epAnnual | epTreasury, QStringLiteral("/tmp/out"), TExportPlacement::Replace, 0};
  TExportPlan plan = PlanExport(c, s);
  // Since no extension was given, ".xlsx" is appended.
  EXPECT_EQ(plan.Target, QStringLiteral("/tmp/out.xlsx"));
  ASSERT_EQ(plan.Sheets.size(), 3u);
  EXPECT_EQ(plan.Sheets[0].Name, QStringLiteral("Historique"));
  // The marker at D5 ends the history block at row 4, column 3.
  EXPECT_EQ(plan.Sheets[0].Block, (sheet::TArea{1, 1, 4, 3}));
  // The treasury block is 44 columns wide, although its source holds filled text further to the
  // right.
  EXPECT_EQ(plan.Sheets[2].Block, (sheet::TArea{1, 1, 2, 44}));
  EXPECT_EQ(plan.Sheets[2].ColumnBFont, QStringLiteral("Arial"));

  s.HistoryWindow = false; // a part is exported only with its window; the annual accounts always
  c.Parts = epHistory | epComponents | epFactors | epAnnual;
  plan = PlanExport(c, s);
  ASSERT_EQ(plan.Sheets.size(), 3u);
  EXPECT_EQ(plan.Sheets[1].Name, QStringLiteral("Facteurs généraux"));
  // The general factors come from sheet 3 of the decision book.
  EXPECT_EQ(plan.Sheets[1].Sheet, 3);

  // Valuation: all entries but the last outside the maker site; a sheet whose name occurs in
  // "FondsDeCommerceModuleWaccTourDeTableSynthèse" skipped, one of labels alone ("Dernier") kept.
  s.Valuation = std::make_shared<TBook>();
  const QStringList names{"Synthese", "FondsDeCommerce", "ModuleWacc", "TourDeTableSynthèse", "ModuleWaccBis", "Wacc", "Dernier"};
  s.Valuation->InsertSheets(2, static_cast<int>(names.size()) - 1);
  for (int i = 0; i < names.size(); ++i) {
    s.Valuation->SetSheetName(i + 1, names[i]);
    s.Valuation->SetText(i + 1, 2, 2, QStringLiteral("Valeur"));
    if (names[i] != QLatin1String("Dernier")) s.Valuation->SetNumber(i + 1, 2, 3, 1000);
  }
  s.ValuationWindow = true;
  // Every entry starts with sheet 0; the first six then point at sheets 1 to 6 and the last entry
  // at sheet 7.
  for (int i = 0; i < app::kEvaluationSheetCount; ++i) s.ValuationSheets[i] = {0, 1, 0, 10, 5};
  for (int i = 0; i < names.size() - 1; ++i) s.ValuationSheets[i].Sheet = i + 1;
  s.ValuationSheets[app::kEvaluationSheetCount - 1].Sheet = 7;
  c.Parts = epValuation;
  QStringList planned;
  for (const TExportSheet& e : PlanExport(c, s).Sheets) planned << e.Name;
  // "FondsDeCommerce", "ModuleWacc", "TourDeTableSynthèse" and "Wacc" occur in the long string and
  // are dropped. "Synthese" has no accent and "ModuleWaccBis" is not in it, so both are kept.
  // "Dernier" belongs to the last entry, which is left out outside the maker site.
  EXPECT_EQ(planned, (QStringList{"Synthese", "ModuleWaccBis"}));
  s.MakerSite = true;
  planned.clear();
  for (const TExportSheet& e : PlanExport(c, s).Sheets) planned << e.Name;
  EXPECT_EQ(planned, (QStringList{"Synthese", "ModuleWaccBis", "Dernier"}));

  s.Annual->DeleteName("comptes_end");
  c.Parts = epAnnual;
  // With no end marker the annual block cannot be found, and planning throws.
  EXPECT_THROW(PlanExport(c, s), sheet::ESheetError);
  // A ".xls" extension becomes ".xlsx", a missing one is added, an upper-case one is lowered, and
  // a path naming only a folder gives no target.
  for (const auto& [typed, target] : {std::pair{"/a/b.xls", "/a/b.xlsx"}, {"/a/b", "/a/b.xlsx"}, {"/a/b.XLSX", "/a/b.xlsx"}, {"/a/", ""}})
    EXPECT_EQ(ExportTargetName(QString::fromUtf8(typed)), QString::fromUtf8(target)) << typed;
}

TEST(ExcelExport, ReplaceInsertAndCopyReadByOpenpyxl) {
  if (!HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  QTemporaryDir dir;
  const TExportSources s = Sources();
  const QString file = dir.filePath("export.xlsx");
  TExportChoices c{epHistory | epAnnual | epTreasury, dir.filePath("export"), TExportPlacement::Replace, 0};
  int progress = 0;
  EXPECT_EQ(RunExport(PlanExport(c, s), c, s.Annual.get(), [&](int done) { progress = done; }),
            (QStringList{"Historique", "Comptes annuels", "Trésorerie"}));
  // The last progress value is 3, one for each sheet written.
  EXPECT_EQ(progress, 3);
  QStringList out = Openpyxl(file, QStringLiteral(R"(
print(wb.sheetnames)
h = wb['Historique']
print(h['A1'].value, h['C4'].value, h['D4'].value, h['A5'].value)
print(h.row_dimensions[2].hidden, h.row_dimensions[3].hidden, round(h.column_dimensions['B'].width))
t = wb['Trésorerie']
print(t['AR2'].value, t['AS2'].value, t['B1'].font.name)
)"));
  ASSERT_EQ(out.size(), 4) << out.join('\n').toStdString();
  EXPECT_EQ(out[0], QStringLiteral("['Historique', 'Comptes annuels', 'Trésorerie']"));
  // D4 and A5 lie outside the block and stay empty.
  EXPECT_EQ(out[1], QStringLiteral("H 1,1 H 4,3 None None"));
  EXPECT_EQ(out[2].left(11), QStringLiteral("True False "));
  EXPECT_GT(out[2].mid(11).toInt(), 15); // 3000 twips is about 20 characters
  // AR is column 44, the last one copied, so AS2 is empty.
  EXPECT_EQ(out[3], QStringLiteral("T 2,44 None Arial"));

  // A four-sheet file: insert before its second sheet, then copy over from its third sheet.
  auto four = std::make_shared<TBook>();
  four->InsertSheets(2, 3);
  for (int i = 1; i <= 4; ++i) four->SetSheetName(i, QStringLiteral("S%1").arg(i));
  // "vieux" is written at D5 of sheet S3, to show later that the old cells are gone.
  four->SetText(3, 5, 4, QStringLiteral("vieux"));
  four->Write(file, sheet::TBookFileType::Xlsx);
  EXPECT_EQ(SheetNamesOfFile(file), (QStringList{"S1", "S2", "S3", "S4"}));
  c = TExportChoices{epHistory | epAnnual, file, TExportPlacement::Insert, 1};
  // Insert index 1 places the new sheets before S2, the file's second sheet.
  EXPECT_EQ(RunExport(PlanExport(c, s), c, nullptr), (QStringList{"S1", "Historique", "Comptes annuels", "S2", "S3", "S4"}));
  // Index 4 now points at S3, so S3 and S4 are replaced by the three planned sheets. Names already
  // in the file get " (2)", and "Trésorerie" keeps its name.
  c = TExportChoices{epHistory | epAnnual | epTreasury, file, TExportPlacement::CopyFrom, 4};
  RunExport(PlanExport(c, s), c, nullptr);
  out = Openpyxl(file, QStringLiteral("print(wb.sheetnames)\nprint(wb.worksheets[4]['A1'].value, wb.worksheets[4]['D5'].value, wb['S2']['A1'].value)\n"));
  ASSERT_EQ(out.size(), 2) << out.join('\n').toStdString();
  EXPECT_EQ(out[0].toStdString(), "['S1', 'Historique', 'Comptes annuels', 'S2', 'Historique (2)', 'Comptes annuels (2)', 'Trésorerie']") << out.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(out[1], QStringLiteral("H 1,1 None None")); // the old sheet's cells are gone

  // An unreadable file: an error, the file as it was.
  const QString broken = dir.filePath("broken.xlsx");
  {
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
  }
  c = TExportChoices{epAnnual, broken, TExportPlacement::Insert, 0};
  EXPECT_THROW(SheetNamesOfFile(broken), sheet::ESheetError);
  // Inserting into the unreadable file throws, and the check below shows its bytes were left
  // unchanged.
  EXPECT_THROW(RunExport(PlanExport(c, s), c, nullptr), sheet::ESheetError);
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("not a workbook"));
}

TEST(ExcelExport, AnXlsFileIsReadAndTheResultWrittenBesideIt) {
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR)); // its binary-workbook reader
  QTemporaryDir dir;
  const QString xls = dir.filePath("ancien.xls");
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/../../../platform/sheet/io/tests/data/values.xls"), xls));
  QFile before(xls);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray bytes = before.readAll();
  const QStringList old = SheetNamesOfFile(xls);
  ASSERT_FALSE(old.isEmpty());
  const TExportSources s = Sources();
  const TExportChoices c{epAnnual, xls, TExportPlacement::Insert, 0};
  const TExportPlan plan = PlanExport(c, s);
  // The target is the .xlsx beside the .xls, and the notice names it.
  EXPECT_EQ(plan.Target, dir.filePath("ancien.xlsx"));
  EXPECT_TRUE(plan.Notice.contains(dir.filePath("ancien.xlsx"))) << plan.Notice.toStdString();
  // Insert index 0 puts "Comptes annuels" before every old sheet.
  EXPECT_EQ(RunExport(plan, c, nullptr), QStringList{"Comptes annuels"} + old);
  EXPECT_EQ(SheetNamesOfFile(dir.filePath("ancien.xlsx")), QStringList{"Comptes annuels"} + old);
  QFile after(xls);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  // The .xls keeps its original bytes.
  EXPECT_EQ(after.readAll(), bytes);
  // Resets the program folder so later tests do not inherit it.
  ini::SetProgramFolder(QString());
}

// The sheets take the parts' names in the dossier's label language (the export dialog's texts of
// that language), the French ones as before; names from anywhere are made into names Excel takes
// (no []:*?/\, 31 characters at most, unique without regard to case), read back by openpyxl.
TEST(ExcelExport, SheetNamesFollowTheLabelLanguageWithinExcelsRules) {
  if (!HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  QTemporaryDir dir;
  const QString file = dir.filePath("export.xlsx");
  const struct {
    int Language;
    const char* Names;
  } cases[] = {
      {1, "['Historique', 'Composantes', 'Facteurs généraux', 'Comptes annuels', 'Trésorerie']"},
      {3, "['Historie', 'Komponenten', 'Allgemeine Faktoren', 'Jahresabschluss', 'Liquidität']"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    TExportSources s = Sources();
    s.Language = c.Language;
    const TExportChoices choices{epHistory | epComponents | epFactors | epAnnual | epTreasury, file, TExportPlacement::Replace, 0};
    RunExport(PlanExport(choices, s), choices, nullptr);
    const QStringList out = Openpyxl(file, QStringLiteral("print(wb.sheetnames)\nprint(wb.worksheets[2]['A1'].value)\n"));
    ASSERT_EQ(out.size(), 2) << out.join('\n').toStdString();
    EXPECT_EQ(out[0], QString::fromUtf8(c.Names));
    EXPECT_EQ(out[1], QStringLiteral("D 1,1")); // the general factors: sheet 3 of the forecast
  }

  const struct {
    const char* Name;
    const char* Excel;
  } names[] = {
      {"Bilan", "Bilan"},
      {"Actif/passif [N-1]: *?", "Actif-passif -N-1-- --"},
      {"'Zitat'", "Zitat"},
      {"Komponenten der Geschäftstätigkeit (Übersicht)", "Komponenten der Geschäftstätigk"},
      {"  []  ", "--"},
  };
  for (const auto& n : names) EXPECT_EQ(ExcelSheetName(QString::fromUtf8(n.Name)), QString::fromUtf8(n.Excel)) << n.Name;

  // Long names that collide once cut, and a name differing only in case.
  TExportSources s = Sources();
  const TExportChoices choices{epHistory | epAnnual | epTreasury, file, TExportPlacement::Replace, 0};
  TExportPlan plan = PlanExport(choices, s);
  plan.Sheets[0].Name = QStringLiteral("Komponenten der Geschäftstätigkeit 1");
  plan.Sheets[1].Name = QStringLiteral("Komponenten der Geschäftstätigkeit 2");
  // The first two names are equal once cut to 31 characters, and the third differs from them only
  // in case.
  plan.Sheets[2].Name = QStringLiteral("KOMPONENTEN DER GESCHÄFTSTÄTIGK");
  RunExport(plan, choices, nullptr);
  const QStringList out = Openpyxl(file, QStringLiteral("print(wb.sheetnames)\n"));
  ASSERT_EQ(out.size(), 1) << out.join('\n').toStdString();
  // Each later duplicate gets a numbered suffix, and its base is shortened so the result still
  // fits in 31 characters: 27 characters plus " (2)" makes 31.
  EXPECT_EQ(out[0], QStringLiteral("['Komponenten der Geschäftstätigk', 'Komponenten der Geschäftstä (2)', 'KOMPONENTEN DER GESCHÄFTSTÄ (3)']"));
  ini::SetProgramFolder(QString());
}

// Each valuation sheet is named after its source sheet, in any label language, and keeps its first
// title as the source has it; the data sheet goes too; a sheet whose name occurs in
// "FondsDeCommerceModuleWaccTourDeTableSynthèse" is left out.
TEST(ExcelExport, ValuationSheetsNamedAfterTheirSource) {
  if (!HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  QTemporaryDir dir;
  const QString file = dir.filePath("export.xlsx");
  TExportSources s = Sources();
  s.Valuation = std::make_shared<TBook>();
  s.Company = QStringLiteral("Ateliers Vellorin");
  s.Period = QStringLiteral("Exercice clos le 31/12/2024");
  const struct {
    const char *Name, *Title;
  } sheets[] = {{"ChoixTauxParam", "WAHL DER ZINSSÄTZE"},
                {"Goodwill", "GESCHÄFTSWERT (VERKÜRZTE ÜBERGEWINNRENTE)"},
                {"Données", ""},
                {"ModuleWacc", "WACC"},
                {"FondsDeCommerce", ""},
                {"Hypothèses", ""},
                {"Dernier", ""}};
  const int count = static_cast<int>(std::size(sheets));
  s.Valuation->InsertSheets(2, count - 1);
  for (int i = 0; i < count; ++i) {
    s.Valuation->SetSheetName(i + 1, QString::fromUtf8(sheets[i].Name));
    if (*sheets[i].Title) s.Valuation->SetText(i + 1, 1, 2, QString::fromUtf8(sheets[i].Title));
    s.Valuation->SetText(i + 1, 2, 2, QStringLiteral("Wert"));
    // Each entry points at the sheet of the same index, so every one of the seven sheets is
    // listed.
    s.ValuationSheets[static_cast<size_t>(i)] = {i + 1, 1, 0, 10, 5};
  }
  s.ValuationWindow = true;
  s.MakerSite = true; // every entry, the last one too
  for (const int language : {1, 3}) {
    SCOPED_TRACE(language);
    s.Language = language;
    const TExportChoices choices{epValuation, file, TExportPlacement::Replace, 0};
    RunExport(PlanExport(choices, s), choices, nullptr);
    const QStringList out = Openpyxl(file, QStringLiteral("print(wb.sheetnames)\nprint(wb['ChoixTauxParam']['B1'].value)\nprint(wb['Goodwill']['B1'].value)\n"));
    ASSERT_EQ(out.size(), 3) << out.join('\n').toStdString();
    // ModuleWacc and FondsDeCommerce are left out. Données, Hypothèses and Dernier keep their
    // source names in both languages.
    EXPECT_EQ(out[0].toStdString(), "['ChoixTauxParam', 'Goodwill', 'Données', 'Hypothèses', 'Dernier']");
    EXPECT_EQ(out[1].toStdString(), "WAHL DER ZINSSÄTZE");
    EXPECT_EQ(out[2].toStdString(), "GESCHÄFTSWERT (VERKÜRZTE ÜBERGEWINNRENTE)");
  }
  ini::SetProgramFolder(QString());
}

TEST(WorkbookCopies, EveryLoadedBookOfTheModules) {
  shared::TModules m;
  m.HistoryModule = true;
  m.NormalHistory = false;
  m.TreasuryModule = true;
  QStringList names;
  for (const auto& [index, name] : WorkbookCopyNames(m)) names << name;
  // With these flags the list holds the admin and annual books, the "-s" history book and the
  // treasury book.
  EXPECT_EQ(names, (QStringList{"admin.ztw.xlsx", "annuel.ztw.xlsx", "histo-s.ztw.xlsx", "tres.ztw.xlsx"}));

  QTemporaryDir dir;
  auto annual = SourceBook("A", "comptes_end", 2, 2);
  // The book is marked modified to check that writing a copy leaves the flag set.
  annual->SetModified(true);
  shared::Books()[shared::biAnnual] = annual;
  // Only the annual book is loaded, so only its copy is written.
  EXPECT_EQ(WriteWorkbookCopies(dir.path(), m), QStringList{dir.filePath("annuel.ztw.xlsx")});
  EXPECT_TRUE(annual->Modified()); // the dossier still has its changes to save
  EXPECT_EQ(SheetNamesOfFile(dir.filePath("annuel.ztw.xlsx")), QStringList{annual->SheetName(1)});
  // Writing into a folder that does not exist throws.
  EXPECT_THROW(WriteWorkbookCopies(dir.filePath("absent"), m), sheet::ESheetError);
  // Clears the shared slot so later tests do not see this book.
  shared::Books()[shared::biAnnual] = nullptr;
}

} // namespace
} // namespace zelvane::reports
