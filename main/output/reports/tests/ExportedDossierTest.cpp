// Every table of a dossier exported to ".xlsx" as a client receives it, read back by openpyxl: the
// two examples and dossiers imported from a normal and a simplified return.
#include "ReportTestSupport.h"
#include "ReportPdfWords.h"

#include "main/dossier/DossierLoadForTool.h"
#include "main/output/reports/ReportChoices.h"
#include "main/output/reports/forms/FrmReport.h"
#include "platform/richtext/RichTextDocument.h"
#include "main/output/print/tests/ImportedDossiers.h"
#include "main/output/reports/ExcelExport.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvane::reports {
namespace {

// For each sheet, its faults as lines: a page set-up other than A4 fit to one page wide, no printed
// area, the tables without their heading rows, a visible cell with a model's own note or an unused
// block's placeholder, a headed period column without a figure in its visible rows.
const char* const kCheck = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
notes = ["Variation N-1 / N-2 en colonnes", "Exercice renseign", "Montants de l'historique (colonnes", "Mode de consolidation", "IAS1-", "DÉSÉQUILIBRE (1 ="]
# Rows the models hide.
model_hidden = ["Délai clients (mois", "Délai fournisseurs (mois"]
placeholders = ["Associé 1", "Produit ou service 2", "Produit ou service 12"]
# The examples' settings left as they come (a valuation sheet of labels alone is exported as its
# entry asks).
settings = ["Contrôle des hypothèses", "Mode de synthèse", "Note globale imposée"] if len(sys.argv) > 2 else []
headed = {"Historique": 16, "Comptes annuels": 17}
for ws in wb.worksheets:
    name = ws.title
    ps = ws.page_setup
    if str(ps.paperSize) != "9": print(name, "paper", ps.paperSize)
    if not ws.sheet_properties.pageSetUpPr or not ws.sheet_properties.pageSetUpPr.fitToPage: print(name, "no fit")
    if str(ps.fitToWidth) != "1" or str(ps.fitToHeight) != "0": print(name, "fit", ps.fitToWidth, ps.fitToHeight)
    if not ws.print_area: print(name, "no print area")
    if name in headed and (ws.print_title_rows or "").replace("$", "") != "1:%d" % headed[name]: print(name, "titles", ws.print_title_rows)
    hidden_rows = {r for r, d in ws.row_dimensions.items() if d.hidden}
    # A <col> element may span several columns (min..max).
    hidden_cols = {openpyxl.utils.get_column_letter(i) for d in ws.column_dimensions.values() if d.hidden
                   for i in range(d.min or 1, (d.max or d.min or 1) + 1)}
    for row in ws.iter_rows():
        for cell in row:
            if isinstance(cell.value, str):
                if any(n in cell.value for n in notes): print(name, "note", cell.coordinate, cell.value)
                if cell.row not in hidden_rows and cell.column_letter not in hidden_cols and any(cell.value.strip() == p for p in placeholders):
                    print(name, "placeholder", cell.coordinate, cell.value)
                if cell.row not in hidden_rows and cell.column_letter not in hidden_cols and any(t in cell.value for t in settings):
                    print(name, "setting", cell.coordinate, cell.value)
                if cell.row not in hidden_rows and any(t in cell.value for t in model_hidden):
                    print(name, "hidden by the model", cell.coordinate, cell.value)
    # The history's changes: wherever a row holds the two figures, its change column is filled.
    if name == "Historique":
        for r in range(headed[name] + 1, ws.max_row + 1):
            if r in hidden_rows: continue
            for a, b, change in ((3, 4, 6), (4, 5, 7)):
                if {openpyxl.utils.get_column_letter(c) for c in (a, b, change)} & hidden_cols: continue
                x, y = ws.cell(r, a).value, ws.cell(r, b).value
                if isinstance(x, (int, float)) and isinstance(y, (int, float)) and x != 0 and ws.cell(r, change).value in (None, ""):
                    print(name, "no change", r, ws.cell(r, 1).value, ws.cell(r, 2).value, x, y)
    if name in headed:
        top = headed[name]
        for col in range(2, ws.max_column + 1):
            letter = openpyxl.utils.get_column_letter(col)
            if letter in hidden_cols: continue
            heads = [ws.cell(r, col).value for r in range(1, top + 1) if r not in hidden_rows]
            dates = [h for h in heads if h is not None and ("/" in str(h) or hasattr(h, "year"))]
            if not dates: continue
            figures = [ws.cell(r, col).value for r in range(top + 1, ws.max_row + 1) if r not in hidden_rows]
            if not any(isinstance(v, (int, float)) and v != 0 for v in figures): print(name, "empty period", letter, dates)
print("checked", len(wb.worksheets))
)";

// For the client: the valuation sheets under their source's names (the data sheet among them), the
// company and the period in each sheet's page header, the first title as the sheet has it, the
// file's properties, label columns as wide as their labels. Each fault as a line.
const char* const kClient = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
company = sys.argv[2]
renamed = ["Risque de l'entreprise", "Choix des taux", "Choix des méthodes", "Synthèse des valorisations", "Flux de trésorerie disponibles"]
if "SynthèseValorisations" in wb.sheetnames and "Données" not in wb.sheetnames: print("no data sheet", wb.sheetnames)
if company not in (wb.properties.title or ""): print("properties: title", wb.properties.title)
if not wb.properties.creator: print("properties: no creator")
if not wb.properties.subject: print("properties: no period")
for ws in wb.worksheets:
    name = ws.title
    if name in renamed: print(name, "renamed from its source")
    if company not in (ws.oddHeader.left.text or ""): print(name, "header", ws.oddHeader.left.text)
    hidden_rows = {r for r, d in ws.row_dimensions.items() if d.hidden}
    hidden_cols = {i for d in ws.column_dimensions.values() if d.hidden for i in range(d.min or 1, (d.max or d.min or 1) + 1)}
    title = None
    for r in range(1, 7):
        if r in hidden_rows: continue
        texts = [ws.cell(r, c).value for c in range(1, ws.max_column + 1) if c not in hidden_cols and isinstance(ws.cell(r, c).value, str) and ws.cell(r, c).value.strip()]
        if texts:
            title = texts[0]
            break
    if title and " – " + company in title: print(name, "title row rewritten", title)
    # The label columns of the body (below the title and the heading rows repeated on each page):
    # those left of the first column of figures.
    top = max(int((ws.print_title_rows or "0:0").split(":")[-1].replace("$", "")), r)
    for c in range(1, ws.max_column + 1):
        if c in hidden_cols: continue
        cells = [ws.cell(row, c).value for row in range(top + 1, ws.max_row + 1) if row not in hidden_rows]
        texts = [v.strip() for v in cells if isinstance(v, str) and v.strip()]
        numbers = [v for v in cells if isinstance(v, (int, float))]
        if len(numbers) > len(texts): break
        if not texts: continue
        letter = openpyxl.utils.get_column_letter(c)
        width = ws.column_dimensions[letter].width if letter in ws.column_dimensions else 8.43
        longest = min(max(len(t) for t in texts), 90)
        if width < longest * 0.9: print(name, "labels cut", letter, width, longest)
print("checked", len(wb.worksheets))
)";

QStringList ClientCheck(const QString& file, const QString& company) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kClient), file, company});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return {QStringLiteral("ERROR ") + QString::fromUtf8(p.readAllStandardError())};
  return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList Check(const QString& file, bool example) {
  QProcess p;
  QStringList arguments{QStringLiteral("-c"), QString::fromUtf8(kCheck), file};
  if (example) arguments << QStringLiteral("example");
  p.start(QStringLiteral("/usr/bin/python3"), arguments);
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return {QStringLiteral("ERROR ") + QString::fromUtf8(p.readAllStandardError())};
  return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// What an export test needs and this machine lacks; null when it has it all.
const char* ExportReaderMissing() {
  if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) != 0) return "openpyxl absent";
  if (!QFileInfo::exists(test::ExampleDossier())) return "no example dossier built";
  return nullptr;
}

TEST(ExportedDossier, EveryDossierAsAClientReceivesIt) {
  if (const char* missing = ExportReaderMissing()) GTEST_SKIP() << missing;
  test::EnsureApp();
  test::TPrivateFolders folders;
  QTemporaryDir dir;
  QStringList dossiers{test::ExampleDossier(), test::ExampleDossier("Ateliers Vellorin - liasse simplifiée")};
  for (const print::test::TImported& imported : print::test::ImportedDossiers(test::kProgramDir, dir.path())) {
    ASSERT_FALSE(imported.File.isEmpty()) << imported.Company.toStdString();
    dossiers << imported.File;
  }
  for (const QString& file : dossiers) {
    SCOPED_TRACE(file.toStdString());
    dossier::LoadDossierForTool(file, test::kProgramDir);
    if (const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation)) app::BuildEvaluationSheetTable(*valuation);
    const TExportSources sources = LoadedSources();
    const TExportChoices choices{63, dir.filePath(QFileInfo(file).completeBaseName()), TExportPlacement::Replace, 0};
    const QStringList names = RunExport(PlanExport(choices, sources), choices, sources.Annual.get());
    EXPECT_TRUE(names.contains(QStringLiteral("Historique")));
    EXPECT_TRUE(names.contains(QStringLiteral("Comptes annuels")));
    const QStringList faults = Check(ExportTargetName(choices.FileName), dossiers.indexOf(file) < 2);
    ASSERT_FALSE(faults.isEmpty());
    EXPECT_TRUE(faults.last().startsWith(QStringLiteral("checked"))) << faults.join(u'\n').toStdString();
    EXPECT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
    const QStringList client = ClientCheck(ExportTargetName(choices.FileName), sources.Company);
    ASSERT_FALSE(sources.Company.isEmpty());
    ASSERT_FALSE(client.isEmpty());
    EXPECT_TRUE(client.last().startsWith(QStringLiteral("checked"))) << client.join(u'\n').toStdString();
    EXPECT_EQ(client.size(), 1) << client.join(u'\n').toStdString();
    shared::ReleaseBooks();
  }
}

// The history's change columns read back by openpyxl: each ratio row's change is a number, the
// difference of the two figures shown, whose format carries the ratio's unit (points, days, years,
// none for a plain ratio); an amount's change stays a relative one; the headings say so.
const char* const kChanges = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Historique"]
print("heads", ws["F10"].value, "|", ws["F11"].value, "|", ws["G10"].value, "|", ws["G11"].value)
for row in ws.iter_rows(min_row=17):
    label = row[0].value
    if isinstance(label, str) and label.strip() in sys.argv[2:]:
        print("row", label.strip(), *[repr(c.value) for c in row[2:7]], *[c.number_format for c in row[2:7]], sep="\t")
)";

TEST(ExportedDossier, ChangeColumnsCarryTheirUnit) {
  if (const char* missing = ExportReaderMissing()) GTEST_SKIP() << missing;
  test::EnsureApp();
  test::TPrivateFolders folders;
  QTemporaryDir dir;
  dossier::LoadDossierForTool(test::ExampleDossier(), test::kProgramDir);
  // The last year's receivables, payables and loans changed: a ratio of each unit moves.
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  ASSERT_TRUE(history);
  history->SetSheet(1);
  for (int r = 1; r <= history->LastRow(); ++r) {
    const QString box = history->Text(1, r, 2).trimmed();
    const double factor = box == QLatin1String("BX") ? 1.4 : box == QLatin1String("DX") ? 0.7 : box == QLatin1String("DU") ? 1.6 : 1;
    if (factor != 1) history->SetNumber(1, r, 5, history->Number(1, r, 5) * factor);
  }
  history->Recalc();
  const TExportSources sources = LoadedSources();
  const TExportChoices choices{epHistory, dir.filePath(QStringLiteral("changes")), TExportPlacement::Replace, 0};
  RunExport(PlanExport(choices, sources), choices, sources.Annual.get());
  shared::ReleaseBooks();
  if (const QString keep = qEnvironmentVariable("ZELVANE_REPORT_SHOTS"); !keep.isEmpty())
    QFile::copy(ExportTargetName(choices.FileName), QDir(keep).filePath(QStringLiteral("changes.xlsx")));

  const struct {
    const char *Label, *Unit; // the unit of the change's format; "%" for a relative change
    double Scale;             // the figures' unit in the change's (100: a rate in points)
    int Decimals;
  } rows[] = {
      {"Capitaux propres / total du bilan", "pt", 100, 1},
      {"Rentabilité des capitaux propres d'ouverture", "pt", 100, 1},
      {"Endettement financier / capitaux propres", "", 1, 2},
      {"Actif circulant / dettes à un an au plus", "", 1, 2},
      {"Dettes financières / CAF sur douze mois (années)", "an", 1, 2},
      {"Crédit clients (jours de CA TTC)", "j", 1, 0},
      {"Crédit fournisseurs (jours d'achats TTC)", "j", 1, 0},
      {"BFR en jours de chiffre d'affaires", "j", 1, 0},
      {"Chiffre d'affaires net", "%", 0, 1},
  };
  QStringList arguments{QStringLiteral("-c"), QString::fromUtf8(kChanges), ExportTargetName(choices.FileName)};
  for (const auto& r : rows) arguments << QString::fromUtf8(r.Label);
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), arguments);
  ASSERT_TRUE(p.waitForFinished(120000));
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty()) << p.readAllStandardError().toStdString();
  EXPECT_EQ(lines.first(), QStringLiteral("heads Var. N-1 / N-2 | (% ou écart) | Var. N / N-1 | (% ou écart)"));
  std::map<QString, QStringList> read;
  for (const QString& line : lines.mid(1)) read[line.section(u'\t', 1, 1)] = line.split(u'\t').mid(2);
  QSet<QString> moved;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Label);
    ASSERT_TRUE(read.count(QString::fromUtf8(r.Label)));
    const QStringList& cells = read[QString::fromUtf8(r.Label)]; // C..G values, then C..G formats
    ASSERT_EQ(cells.size(), 10);
    for (int i = 0; i < 2; ++i) {
      const QString& format = cells[8 + i];
      bool number = false;
      const double change = cells[3 + i].toDouble(&number);
      ASSERT_TRUE(number) << cells[3 + i].toStdString();
      if (r.Scale == 0) {
        // Relative, as the sheet computes it.
        EXPECT_TRUE(format.contains(u'%')) << format.toStdString();
        EXPECT_NEAR(change, cells[1 + i].toDouble() / cells[i].toDouble() - 1, 1e-9);
        continue;
      }
      // The difference of the two figures as their format rounds them.
      const double step = std::pow(10.0, r.Decimals), before = std::round(cells[i].toDouble() * r.Scale * step) / step,
                   after = std::round(cells[1 + i].toDouble() * r.Scale * step) / step;
      EXPECT_NEAR(change, after - before, 1e-9);
      const QString figure = r.Decimals ? QStringLiteral("0.") + QString(r.Decimals, u'0') : QStringLiteral("0");
      QString unit = QString::fromUtf8(r.Unit);
      if (unit == QLatin1String("an") && std::abs(change) >= 2) unit = QStringLiteral("ans");
      const QString shown = unit.isEmpty() ? figure : figure + QStringLiteral("\"\u00A0") + unit + u'"';
      EXPECT_EQ(format, QStringLiteral("+%1;-%1;%1").arg(shown));
      if (change != 0) moved.insert(QString::fromUtf8(r.Unit));
    }
  }
  EXPECT_EQ(moved, (QSet<QString>{QStringLiteral("pt"), QString(), QStringLiteral("an"), QStringLiteral("j")}));
}

// The forecast inputs left empty read back by openpyxl: the figure each carries in the three years,
// a number in italics, as the window and the print show it. A unit price typed with decimals keeps
// them: the figure as typed, under a format that shows them (4,5 is not "5").
const char* const kCarried = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for row in ws.iter_rows():
        label = row[0].value
        if isinstance(label, str) and label.strip() == sys.argv[2]:
            print(*[repr(row[i].value) for i in (2, 4, 6)], *[row[i].font.i for i in (2, 4, 6)], row[2].number_format, sep="\t")
            break
)";

// The cells of the first row labelled `label` in the exported file, as kCarried prints them.
QStringList ExportedRow(const QString& file, const QString& label) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kCarried), file, label});
  if (!p.waitForFinished(120000)) return {};
  const QStringList cells = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\t');
  if (cells.size() != 7) return {QString::fromUtf8(p.readAllStandardError())};
  return cells;
}

TEST(ExportedDossier, InputsLeftEmptyCarryTheirFigure) {
  if (const char* missing = ExportReaderMissing()) GTEST_SKIP() << missing;
  test::EnsureApp();
  test::TPrivateFolders folders;
  QTemporaryDir dir;
  dossier::LoadDossierForTool(test::ExampleDossier(), test::kProgramDir);
  const shared::TBookRef decision = shared::GetBookByIndex(shared::biDecision);
  ASSERT_TRUE(decision);
  decision->SetSheet(3);
  const int row = shared::FindCodeRow(decision.get(), QStringLiteral("730300")); // existing assets' depreciation
  ASSERT_GT(row, 0);
  const std::optional<sheet::TValue> carried = decision->CarriedValue(3, row, 3);
  ASSERT_TRUE(carried && carried->IsNumber() && carried->AsNumber() != 0);
  const QString label = decision->Text(3, row, 1).trimmed();
  decision->SetSheet(1);
  const int price = shared::FindCodeRow(decision.get(), QStringLiteral("110200")); // first product's unit price
  ASSERT_GT(price, 0);
  decision->SetNumber(1, price, 3, 4.5);
  decision->Recalc();
  const QString priceLabel = decision->Text(1, price, 1).trimmed();
  const TExportSources sources = LoadedSources();
  const TExportChoices choices{63, dir.filePath(QStringLiteral("carried")), TExportPlacement::Replace, 0};
  RunExport(PlanExport(choices, sources), choices, sources.Annual.get());
  shared::ReleaseBooks();
  const QStringList cells = ExportedRow(ExportTargetName(choices.FileName), label);
  ASSERT_EQ(cells.size(), 7) << cells.join(u'\t').toStdString();
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(cells[i].toDouble(), carried->AsNumber()) << i;
    EXPECT_EQ(cells[3 + i], QStringLiteral("True")) << i;
  }
  const QStringList typed = ExportedRow(ExportTargetName(choices.FileName), priceLabel);
  ASSERT_EQ(typed.size(), 7) << typed.join(u'\t').toStdString();
  EXPECT_EQ(typed[0], QStringLiteral("4.5"));
  EXPECT_EQ(typed[6], QStringLiteral("#,##0.00##;-#,##0.00##;"));
}

// The whole report of each dossier saved as PDF and read back with pdftotext: with the company and
// the page number typed in its header and footer, both on every page; never the file's name nor
// the model's own notes.
TEST(ExportedDossier, WholeReportAsAClientReadsIt) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  test::EnsureApp();
  test::TPrivateFolders folders;
  QTemporaryDir dir;
  struct TCase {
    QString File, Company;
    int Years;
  };
  std::vector<TCase> cases{{test::ExampleDossier(), QStringLiteral("Ateliers Vellorin SAS"), 3}};
  for (const print::test::TImported& imported : print::test::ImportedDossiers(test::kProgramDir, dir.path())) {
    ASSERT_FALSE(imported.File.isEmpty()) << imported.Company.toStdString();
    cases.push_back({imported.File, imported.Company, imported.Years});
  }
  ASSERT_TRUE(test::StoreReportParts(QStringLiteral("{dossier}"), QString(), QString(), QStringLiteral("Page {page}")));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    dossier::LoadDossierForTool(c.File, test::kProgramDir);
    {
      forms::TFrmReport report;
      report.ArrangeChoices();
      ReportChoices().SelectAll();
      ASSERT_TRUE(report.GenerateAll());
      const QString pdf = dir.filePath(QFileInfo(c.File).completeBaseName() + QStringLiteral("-rapport.pdf"));
      ASSERT_TRUE(report.SaveDocument(pdf));
      if (const QString keep = qEnvironmentVariable("ZELVANE_REPORT_SHOTS"); !keep.isEmpty())
        QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
      QProcess p;
      p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
      ASSERT_TRUE(p.waitForFinished(60000));
      QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
      if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
      ASSERT_GT(pages.size(), 1);
      for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const QString& page = pages[i];
        EXPECT_TRUE(page.trimmed().section(u'\n', 0, 0).contains(c.Company)) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Page %1").arg(i + 1)));
        EXPECT_FALSE(page.contains(QFileInfo(c.File).completeBaseName()));
        // The rows and years without figures are written as the sheets show them (an unused
        // block's placeholder, a year the dossier lacks, the valuation's checks and summary mode);
        // the model's notes to its maker are not.
        for (const char* text : {"Variation N-1 / N-2 en colonnes", "Exercice renseigné", "Montants de l'historique (colonnes", "Mode de consolidation",
                                 "IAS1-"})
          EXPECT_FALSE(page.contains(QString::fromUtf8(text))) << text;
      }
      // The summary's rule stays, said in words.
      if (c.File == test::ExampleDossier()) EXPECT_TRUE(pages.join(u'\f').contains(QStringLiteral("Règle de la valeur retenue")));
      // Every headed page's figures under their column's heading, each column with figures.
      const test::TAlignment a = test::FiguresUnderHeadings(test::PdfBoxes(pdf));
      EXPECT_TRUE(a.Off.isEmpty()) << a.Off.size() << " of " << a.Figures << ": " << a.Off.mid(0, 12).join(QStringLiteral("; ")).toStdString();
      ASSERT_GE(a.Headed, 1);
      EXPECT_EQ(a.HeadedPages.back() - a.HeadedPages.front() + 1, a.Headed);
      // A dossier of fewer years shows its empty years and their changes as the sheet does.
      if (c.Years >= 3)
        for (const auto& [column, figures] : a.Filled) EXPECT_GT(figures, 0) << column.toStdString();
    }
    shared::ReleaseBooks();
  }
}

} // namespace
} // namespace zelvane::reports
