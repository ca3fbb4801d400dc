// The print run of the example dossier into PDF files, read back with pdfinfo and pdftotext.
#include "main/dossier/DossierLoadForTool.h"
#include "main/output/print/PdfCommand.h"
#include "main/output/print/PdfOutput.h"
#include "main/output/print/PrintRun.h"
#include "main/output/print/WrappedLabels.h"
#include "main/params/DossierParams.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/CellCommands.h"
#include "PrintTestSupport.h"
#include "ImportedDossiers.h"
#include "platform/ui/tests/LaptopScreen.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/RangeRenderer.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace zelvane;
using namespace zelvane::print;

namespace {

QString Run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(60000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// "W x H" in points of the first page.
QString PdfPageSize(const QString& file) {
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(Run("pdfinfo", {file}));
  return m.hasMatch() ? QString::number(qRound(m.captured(1).toDouble())) + "x" + QString::number(qRound(m.captured(2).toDouble())) : QString();
}

int PdfPages(const QString& file) {
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Run("pdfinfo", {file}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList PdfPageTexts(const QString& file) {
  QString text = Run("pdftotext", {"-layout", file, "-"});
  QStringList pages = text.split(QChar('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// The page numbers printed on each page ("Page N" of the footer), -1 where a page has none.
std::vector<int> PdfPageNumbers(const QString& file) {
  std::vector<int> numbers;
  static const QRegularExpression page(QStringLiteral("Page (\\d+)"));
  for (const QString& text : PdfPageTexts(file)) {
    int n = -1;
    for (auto it = page.globalMatch(text); it.hasNext();) n = it.next().captured(1).toInt();
    numbers.push_back(n);
  }
  return numbers;
}

// Keeps, at each output, what the book is printed with, and writes nothing.
class TRecordingOutput : public IPageOutput {
public:
  struct TShot {
    int Kind, Sheet;
    QString Area;
    bool Landscape;
    int Col2;
    std::function<bool()> Probe;
    bool Probed;
  };
  void Output(sheet::TBook& book, int kind) override {
    Shots.push_back({kind, book.Sheet(), book.PrintArea(), book.Print().Landscape, book.ColWidthTwips(2), {}, Probe ? Probe() : false});
  }
  std::vector<TShot> Shots;
  std::function<bool()> Probe;
};

class PrintRun : public ::testing::Test {
protected:
  // The one application of the test program: the print dialog's tests need its laptop screen.
  static void SetUpTestSuite() { ui::test::LaptopApplication(); }
  void SetUp() override {
    if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
    Config.WriteIni("[Impression]\nRightBasStyle=32\nLeftEnteteStyle=513\n");
    dossier::LoadDossierForTool(test::ExampleDossier(), test::kProgramDir);
    Options = LoadPrintOptions();
    Options.Parts[ptHeaderLeft].Text = QStringLiteral("Cabinet Morvane & associés");
  }
  void TearDown() override { shared::ReleaseBooks(); }
  QString Pdf(const QString& name) const { return Out.filePath(name); }

  test::TConfigFolder Config;
  QTemporaryDir Out;
  TPrintOptions Options;
};

} // namespace

TEST_F(PrintRun, BalanceSheetsFromPageSevenWithCovers) {
  Options.FirstPage = 5;
  Options.Continuous = true;
  Options.Covers = true;
  const QString file = Pdf("bilans.pdf");
  const int pages = PrintDossierToPdf(file, Options, {ecBalance}, false);
  ASSERT_GE(pages, 3);
  EXPECT_EQ(PdfPages(file), pages);
  EXPECT_EQ(PdfPageSize(file), "595x842"); // A4 portrait
  const QStringList texts = PdfPageTexts(file);
  ASSERT_EQ(texts.size(), pages);
  // The dossier cover, the annual chapter cover, then the balance sheets from page 7.
  EXPECT_TRUE(texts[0].contains("Page 5")) << texts[0].toStdString();
  EXPECT_TRUE(texts[1].contains("Comptes annuels")) << texts[1].toStdString();
  EXPECT_TRUE(texts[1].contains("Page 6"));
  EXPECT_TRUE(texts[2].contains("Page 7"));
  EXPECT_TRUE(texts[2].contains("Ateliers Vellorin", Qt::CaseInsensitive) || texts[0].contains("Ateliers Vellorin", Qt::CaseInsensitive));
  for (const QString& t : texts) {
    EXPECT_TRUE(t.contains("Cabinet Morvane & associés")) << t.toStdString();
    EXPECT_FALSE(t.contains("&&") || t.contains("&P") || t.contains("&L") || t.contains("NUMEROTATION"));
  }
  // Every way out clears the run's state.
  EXPECT_FALSE(app::ShellFlags().PrintRunInProgress);
  EXPECT_FALSE(app::ShellFlags().BulkOperation);
  EXPECT_EQ(params::GetParamValue("10010004441"), "0");
}

TEST_F(PrintRun, EveryElementPageCountIsTheAreasOfTheRun) {
  Options.Covers = true;
  Options.Landscape = true;
  Options.CoversLandscape = true; // "&Y compris les pages de gardes"
  TElementList list;
  const QString file = Pdf("tout.pdf");
  const int pages = PrintDossierToPdf(file, Options, {}, true);
  EXPECT_EQ(PdfPages(file), pages);
  EXPECT_GT(pages, 10);
  EXPECT_EQ(PdfPageSize(file), "842x595"); // A4 landscape
  // Chapter covers in the run's order.
  const QString text = PdfPageTexts(file).join('\f');
  int at = 0;
  for (const char* cover : {"Synthèse", "Historique", "Comptes annuels"}) {
    const int found = text.indexOf(QString::fromUtf8(cover), at);
    EXPECT_GE(found, at) << cover;
    at = std::max(at, found);
  }
}

// Each element prints at one size on all its pages, never under the smallest printed size: the
// figures of its table rows have one height on every page, in both examples.
TEST_F(PrintRun, EachElementPrintsAtOneSizeOnAllItsPages) {
  const int kinds[] = {ecHistory, ecAnnexes, ecIncome, ecBalance, ecFunding, ecCashFlow,
                       ecRatios, ecTreasuryOp, ecTreasuryNonOp, ecTreasurySummary, ecSeasonality};
  int checked = 0;
  // The examples and dossiers imported from a normal and from simplified returns.
  QTemporaryDir imported;
  QStringList dossiers{test::ExampleDossier(), test::SimplifiedExampleDossier()};
  for (const test::TImported& d : test::ImportedDossiers(test::kProgramDir, imported.path())) dossiers << d.File;
  for (const QString& dossier : dossiers) {
    SCOPED_TRACE(dossier.toStdString());
    ASSERT_FALSE(dossier.isEmpty());
    shared::ReleaseBooks();
    dossier::LoadDossierForTool(dossier, test::kProgramDir);
    for (const int kind : kinds) {
      SCOPED_TRACE(kind);
      const QString file = Pdf(QStringLiteral("element-%1.pdf").arg(kind));
      if (PrintDossierToPdf(file, Options, {kind}, false) < 2) continue;
      std::vector<double> sizes;
      for (const test::TPdfPage& page : test::ReadPdf(file)) {
        const test::TPageBody body = test::MeasureBody(page);
        if (body.SmallestFigure <= 0) continue;
        EXPECT_GE(body.SmallestFigure, body.FooterHeight * 0.97);
        sizes.push_back(body.SmallestFigure);
      }
      if (sizes.size() < 2) continue;
      ++checked;
      const auto [smallest, largest] = std::minmax_element(sizes.begin(), sizes.end());
      EXPECT_LE(*largest, *smallest * 1.02) << "figures from " << *smallest << " to " << *largest << " points";
    }
  }
  EXPECT_GE(checked, 8);
}

// A value too long for the identity page at the smallest printed size wraps within its column: the
// page keeps its width, its labels, body text of at least 8 points and the whole value.
TEST_F(PrintRun, IdentityPageWrapsALongValue) {
  const shared::TBookRef params = shared::GetBookByIndex(shared::biParams);
  params->SetSelection(QStringLiteral("IM_IdentitePortrait"));
  int activity = 0;
  for (int r = params->SelStartRow(); r <= params->SelEndRow() && !activity; ++r)
    if (params->Text(r, 1) == QStringLiteral("Activité")) activity = r;
  ASSERT_GT(activity, 0);
  const QString value = QStringLiteral("Chaudronnerie fine, tôlerie et serrurerie ").repeated(8) + QStringLiteral("pour le bâtiment");
  params->SetText(activity, 2, value);
  const QString file = Pdf("identite.pdf");
  ASSERT_EQ(PrintDossierToPdf(file, Options, {ecIdentity}, false), 1);
  const std::vector<test::TPdfPage> pages = test::ReadPdf(file);
  ASSERT_EQ(pages.size(), 1u);
  const test::TPageBody body = test::MeasureBody(pages[0]);
  EXPECT_GE(body.WidthShare, 0.85);
  EXPECT_GE(body.SmallestHeight, body.FooterHeight * 0.97);
  EXPECT_EQ(test::CutLabels(pages[0]).join(" | "), QString());
  EXPECT_TRUE(pages[0].Text.contains(QRegularExpression(QStringLiteral("(^|\\n) *Code APE 2008"))));
  EXPECT_EQ(pages[0].Text.count(QStringLiteral("Chaudronnerie")), 8);
  EXPECT_TRUE(pages[0].Text.contains(QStringLiteral("bâtiment")));
}

// With portrait, "&Sauf les pages avec 6 colonnes" turns the six-column pages and leaves the others
// upright; landscape turns every page.
TEST_F(PrintRun, OrientationIsTheUsersChoice) {
  struct TCase {
    const char* Name;
    bool Landscape, SixColumns;
    int Element;
    bool Turned;
  } cases[] = {
      {"bilans-6col.pdf", false, true, ecBalance, true}, {"bilans-paysage.pdf", true, false, ecBalance, true},
      {"ratios-6col.pdf", false, true, ecRatios, true},  {"identite-6col.pdf", false, true, ecIdentity, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Options.Landscape = c.Landscape;
    Options.SixColumnsLandscape = c.SixColumns;
    const QString file = Pdf(QString::fromLatin1(c.Name));
    ASSERT_GE(PrintDossierToPdf(file, Options, {c.Element}, false), 1);
    const std::vector<test::TPdfPage> pages = test::ReadPdf(file);
    ASSERT_FALSE(pages.empty());
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].Width > pages[i].Height, c.Turned) << "page " << i + 1;
  }
}

// The balance sheet prints in the presentation the dossier uses, with its figures; the other one,
// which the model leaves at zero, is not printed.
TEST_F(PrintRun, BalanceSheetInItsPresentation) {
  struct TCase {
    int Presentation;
    const char *Printed, *FirstRow, *LeftOut;
  } cases[] = {{0, "européenne", "Immobilisations nettes", "anglo-saxonne"}, {1, "anglo-saxonne", "Actif immobilisé net", "européenne"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Printed);
    params::SetBalanceSheetPresentation(c.Presentation);
    ASSERT_EQ(params::BalanceSheetPresentation(), c.Presentation);
    const QString file = Pdf(QStringLiteral("bilan-%1.pdf").arg(c.Presentation));
    PrintDossierToPdf(file, Options, {ecBalance}, false);
    const QString text = PdfPageTexts(file).join(QChar('\f'));
    // On portrait pages the heading wraps in the label column (after a space or a hyphen).
    const QString heading = text.simplified().replace(QStringLiteral("- "), QStringLiteral("-"));
    EXPECT_TRUE(heading.contains(QStringLiteral("BILAN (présentation %1)").arg(QString::fromUtf8(c.Printed))));
    EXPECT_FALSE(text.contains(QString::fromUtf8(c.LeftOut))) << text.toStdString();
    const QRegularExpressionMatch row = QRegularExpression(QString::fromUtf8(c.FirstRow) + QStringLiteral("[^\\n]*")).match(text);
    ASSERT_TRUE(row.hasMatch());
    EXPECT_TRUE(row.captured().contains(QRegularExpression(QStringLiteral("\\d \\d{3}")))) << row.captured().toStdString();
  }
}

// The general factors left empty print the figures the forecast takes for them, in the three years,
// as the window shows them: the existing assets' depreciation and the customer and stock days of
// the last history year.
TEST_F(PrintRun, InputsLeftEmptyPrintTheFiguresTheyCarry) {
  sheet::TBook& book = *shared::Books()[shared::biDecision];
  book.SetSheet(3);
  const QString file = Pdf(QStringLiteral("facteurs.pdf"));
  PrintDossierToPdf(file, Options, {ecFactors}, false);
  const QString text = PdfPageTexts(file).join(QChar('\f'));
  for (const char* code : {"730300", "750100", "750300"}) {
    SCOPED_TRACE(code);
    book.SetSheet(3);
    const int row = shared::FindCodeRow(&book, QString::fromLatin1(code));
    ASSERT_GT(row, 0);
    const QString shown = book.CarriedText(row, 3);
    ASSERT_FALSE(shown.isEmpty());
    for (const int col : {3, 5, 7}) {
      EXPECT_EQ(book.Type(row, col), sheet::ctEmpty);
      EXPECT_EQ(book.CarriedText(row, col), shown);
    }
    const QString lastWord = book.Text(row, 1).split(QLatin1Char(' '), Qt::SkipEmptyParts).last();
    const QRegularExpression line(QRegularExpression::escape(lastWord) + QStringLiteral("\\s+") +
                                  QStringList(3, QRegularExpression::escape(shown)).join(QStringLiteral("\\s+")) +
                                  QStringLiteral("\\s*\\n"));
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
  }
}

TEST_F(PrintRun, MissingRangeEndsTheRunAndCleansUp) {
  shared::GetBookByIndex(shared::biAnnual)->DeleteName(QStringLiteral("ANNUEL2"));
  try {
    PrintDossierToPdf(Pdf("x.pdf"), Options, {ecBalance}, false);
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("ANNUEL2")) << e.what();
  }
  EXPECT_FALSE(QFile::exists(Pdf("x.pdf")));
  EXPECT_FALSE(app::ShellFlags().PrintRunInProgress);
  EXPECT_FALSE(app::ShellFlags().BulkOperation);
  EXPECT_EQ(params::GetParamValue("10010004441"), "0");
}

TEST_F(PrintRun, UnwritableFolderNamesTheFile) {
  // A "folder" that is a file: no one can write below it, whoever runs the test.
  QFile blocker(Out.filePath("lecture"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString file = Out.filePath("lecture/bilans.pdf");
  try {
    PrintDossierToPdf(file, Options, {ecBalance}, false);
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("bilans.pdf")) << e.what();
  }
  EXPECT_FALSE(app::ShellFlags().PrintRunInProgress);
  EXPECT_EQ(params::GetParamValue("10010004441"), "0");
}

TEST(PdfGeometry, Pages) {
  // A4 sheets; the 2380 × 3410 drawing area as large as the sheet allows, centred.
  EXPECT_EQ(PdfSheetMillimetres(false), QSizeF(210, 297));
  EXPECT_EQ(PdfSheetMillimetres(true), QSizeF(297, 210));
  const QRectF portrait = PdfDrawingArea(false), landscape = PdfDrawingArea(true);
  EXPECT_NEAR(portrait.height(), 297, 0.01);
  EXPECT_NEAR(portrait.width(), 297 * 2380.0 / 3410, 0.01);
  EXPECT_NEAR(portrait.left() * 2 + portrait.width(), 210, 0.01);
  EXPECT_NEAR(landscape.width(), 297, 0.01);
  EXPECT_NEAR(landscape.top() * 2 + landscape.height(), 210, 0.01);
  EXPECT_EQ(ProposedPdfName("S.A. Dupont"), "S.A. Dupont.pdf");
}

TEST(ValuationTable, Rows) {
  sheet::TBook book;
  const QStringList cells[] = {
      {"IM_EvalPortrait115", "=Goodwill!A1:E40", "85", "1", "", "$1:$2", "0", "4000", "3000"},
      {"im_evalportrait80", "Multiples!A1:G9", "84,6", "0", "", "", "1", "5000", "2500"},
      {"", "x", "", "", "", "", "", "", ""},
  };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < cells[r].size(); ++c) book.SetText(r + 1, c + 2, cells[r][c]);
  const TEvalRec a = ReadEvalRec(book, 1, 2), b = ReadEvalRec(book, 2, 2), c = ReadEvalRec(book, 3, 2);
  EXPECT_EQ(a.Reference, "Goodwill!A1:E40");
  EXPECT_EQ(a.PdfScale, 85);
  EXPECT_TRUE(a.BottomLines);
  EXPECT_EQ(a.Titles, "$1:$2");
  EXPECT_EQ(a.Orientation, 0);
  EXPECT_EQ(PrintingWidth(a), 4500);
  EXPECT_EQ(b.PdfScale, 85);
  EXPECT_EQ(b.Orientation, 1);
  EXPECT_EQ(PrintingWidth(b), 5000);
  EXPECT_EQ(a.WidthAfter, 4000);
  EXPECT_TRUE(c.RangeName.isEmpty());
}

TEST(PdfCommandLine, Arguments) {
  TPrintOptions o;
  std::set<int> codes;
  QString error;
  EXPECT_TRUE(ReadPdfArguments({"--elements", "12,5", "--covers", "--first", "5"}, o, codes, error));
  EXPECT_EQ(codes, (std::set<int>{5, 12}));
  EXPECT_TRUE(o.Covers);
  EXPECT_EQ(o.FirstPage, 5);
  for (const QStringList& bad : {QStringList{"--elements", "x"}, QStringList{"--first", "500"}, QStringList{"--nope"}, QStringList{"--elements"}}) {
    std::set<int> c;
    EXPECT_FALSE(ReadPdfArguments(bad, o, c, error)) << bad.join(' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
}

// The program without a window: the same run from the command line, and its failure.
TEST(ZvdossierPdf, EndToEnd) {
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  test::TConfigFolder config;
  config.WriteIni("[Impression]\nRightBasStyle=32\n");
  QTemporaryDir out;
  const QString file = out.filePath("dossier.pdf");
  QProcess p;
  p.setProgram(test::kProgramDir + "/zvdossier");
  test::OffscreenChild(p);
  p.setArguments({"pdf", test::ExampleDossier(), file, "--elements", "12", "--covers", "--continuous", "--first", "5"});
  p.start();
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const int pages = PdfPages(file);
  EXPECT_GE(pages, 3);
  const QStringList texts = PdfPageTexts(file);
  ASSERT_EQ(texts.size(), pages);
  EXPECT_TRUE(texts[2].contains("Page 7"));
  // A bad element list: non-zero, a message, no file.
  p.setArguments({"pdf", test::ExampleDossier(), out.filePath("bad.pdf"), "--elements", "abc"});
  p.start();
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_NE(p.exitCode(), 0);
  EXPECT_FALSE(p.readAllStandardError().isEmpty());
  EXPECT_FALSE(QFile::exists(out.filePath("bad.pdf")));
}


// With German chosen, the whole dossier prints in German: the sheets' labels and titles, the
// page header's closing date and the footer's page.
TEST(ZvdossierPdf, GermanHeaderAndFooter) {
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  test::TConfigFolder config;
  config.WriteIni("[Impression]\nRightBasStyle=32\n");
  QFile launcher(config.Path() + "/zelvanelauncher7.ini");
  ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
  launcher.write("[General]\nLangue=3\n");
  launcher.close();
  QTemporaryDir out;
  const QString file = out.filePath("dossier.pdf");
  QProcess p;
  p.setProgram(test::kProgramDir + "/zvdossier");
  test::OffscreenChild(p);
  p.setArguments({"pdf", test::ExampleDossier(), file});
  p.start();
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QStringList texts = PdfPageTexts(file);
  ASSERT_FALSE(texts.isEmpty());
  static const QRegularExpression footer(QStringLiteral("Seite \\d+ / \\d+"));
  for (const QString& text : texts) {
    EXPECT_TRUE(text.contains(QString::fromUtf8("Geschäftsjahr endend am 31/12/2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(footer)) << text.toStdString();
    for (const char* french : {"Exercice clos le", "Page ", "FICHE D'IDENTITÉ", "Raison sociale", "Année N+", "Année 1", "Mois 1"})
      EXPECT_FALSE(text.contains(QString::fromUtf8(french))) << french << "\n" << text.toStdString();
  }
  EXPECT_TRUE(texts.join(QString()).contains(QStringLiteral("STECKBRIEF")));
}

// The treasury elements in their two- and three-page layouts: the areas of each output and its
// orientation (the two-page layout and the summary are landscape, the others keep the dialog's).
TEST_F(PrintRun, TreasuryLayouts) {
  struct TCase {
    bool ThreePages;
    int Code;
    int Areas;
    bool Landscape; // with the dialog on portrait
  } cases[] = {
      {false, ecTreasuryOp, 6, true},     {false, ecTreasuryNonOp, 4, true}, {false, ecTreasurySummary, 2, true},
      {true, ecTreasuryOp, 9, false},     {true, ecTreasuryNonOp, 6, false}, {true, ecTreasurySummary, 3, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.Code << (c.ThreePages ? " three pages" : " two pages"));
    TPrintOptions o = Options;
    o.Treasury3Pages = c.ThreePages;
    o.Landscape = false;
    o.Continuous = true;
    shared::GetBookByIndex(shared::biTreasury)->SetPrintLandscape(false); // what "keeps" keeps
    o.Covers = false;
    TElementList list;
    list.Build(ListInputsOfDossier(true));
    list.SetAll(false);
    list.CheckThem({c.Code}, true);
    struct THost : IPrintHost {
      void ShowError(const QString& m) override { ADD_FAILURE() << m.toStdString(); }
    } host;
    TRecordingOutput output;
    TPrintRun run(host, o, list, output);
    run.Run();
    ASSERT_EQ(output.Shots.size(), 1u);
    const TRecordingOutput::TShot& shot = output.Shots[0];
    EXPECT_EQ(shot.Kind, shared::ckTreasury);
    EXPECT_EQ(CountAreas(shot.Area), c.Areas) << shot.Area.toStdString();
    EXPECT_EQ(shot.Landscape, c.Landscape);
    EXPECT_EQ(run.Counter().PageCounter(), c.Areas);
    if (c.ThreePages) {
      // Three blocks of twelve months side by side, from column I: I..T, U..AF, AG..AR.
      const QStringList refs = shot.Area.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts);
      ASSERT_EQ(refs.size(), c.Areas);
      for (int i = 0; i < refs.size(); ++i)
        EXPECT_TRUE(refs[i].contains(QStringList{"$I$", "$U$", "$AG$"}[i % 3], Qt::CaseInsensitive)) << refs[i].toStdString();
    }
    EXPECT_FALSE(app::ShellFlags().PrintRunInProgress);
  }
}

// The valuation blocks of the example's table "IM_EVAL2": the special names widen column 2 while
// printing ("im_evalportrait80" twice, "IM_EvalPortrait115" 1.5 times) and "IM_EvalPortrait290" hides
// the row "9000-1000" for its own output; afterwards column 2 has its width after printing and the
// row its state before.
TEST_F(PrintRun, ValuationSpecialNamesOnTheRealBlocks) {
  const shared::TBookRef book = shared::GetBookByIndex(shared::biValuation);
  ASSERT_TRUE(book);
  book->SetSelection(QStringLiteral("IM_EVAL2"));
  const sheet::TArea table = book->SelectionArea();
  std::map<QString, TEvalRec> records;
  for (int row = table.Row1 + 1; row <= table.Row2; ++row) {
    book->SetSelection(QStringLiteral("IM_EVAL2"));
    const TEvalRec rec = ReadEvalRec(*book, row, table.Col1);
    if (!rec.RangeName.isEmpty()) records[rec.RangeName] = rec;
  }
  for (const char* name : {"im_evalportrait80", "IM_EvalPortrait115", "IM_EvalPortrait290"})
    ASSERT_TRUE(records.count(QString::fromLatin1(name))) << name << " missing from the example's table";
  // The row "9000-1000" of the block "IM_EvalPortrait290", shown before the run.
  book->SetSelection(QStringLiteral("IM_EvalPortrait290"));
  const int sheet290 = book->Sheet();
  const int row9000 = shared::FindCodeRow(book.get(), QStringLiteral("9000-1000"));
  ASSERT_GT(row9000, 0);
  book->SetRowHidden(row9000, row9000, false);
  // The three blocks' methods chosen: their sheets' first row flagged in column AA.
  for (const char* name : {"im_evalportrait80", "IM_EvalPortrait115", "IM_EvalPortrait290"}) {
    book->SetSelection(QString::fromLatin1(name));
    book->SetText(1, 27, QStringLiteral("1"));
  }

  Options.Covers = false;
  TElementList list;
  list.Build(ListInputsOfDossier(true));
  list.SetAll(false);
  list.CheckThem({ecValuation}, true);
  struct THost : IPrintHost {
    void ShowError(const QString& m) override { ADD_FAILURE() << m.toStdString(); }
  } host;
  TRecordingOutput output;
  output.Probe = [&] { return book->Sheet() == sheet290 && book->RowHidden(row9000); };
  TPrintRun run(host, Options, list, output);
  run.Run();
  // Each block's output (one per sheet), matched to its table row by the sheet of its reference.
  std::map<QString, const TRecordingOutput::TShot*> shots;
  for (const auto& [name, rec] : records) {
    book->SetSelection(rec.Reference);
    for (const TRecordingOutput::TShot& shot : output.Shots)
      if (shot.Kind == shared::ckValuation && shot.Sheet == book->Sheet()) shots[name] = &shot;
  }
  struct TCase {
    const char* Name;
    double Factor;
    bool Hides9000;
  } cases[] = {{"im_evalportrait80", 2, false}, {"IM_EvalPortrait115", 1.5, false}, {"IM_EvalPortrait290", 1, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TEvalRec& rec = records[QString::fromLatin1(c.Name)];
    ASSERT_TRUE(shots.count(QString::fromLatin1(c.Name))) << "no output";
    const TRecordingOutput::TShot& shot = *shots[QString::fromLatin1(c.Name)];
    ASSERT_GT(rec.WidthPrinting, 0);
    EXPECT_EQ(shot.Col2, int(std::lround(rec.WidthPrinting * c.Factor)));
    EXPECT_EQ(shot.Probed, c.Hides9000);
  }
  // Put back: the row shown again, column 2 of each block at its width after printing.
  book->SetSheet(sheet290);
  EXPECT_FALSE(book->RowHidden(row9000));
  for (const TCase& c : cases) {
    const TEvalRec& rec = records[QString::fromLatin1(c.Name)];
    book->SetSelection(QString::fromLatin1(c.Name));
    ASSERT_GT(rec.WidthAfter, 0) << c.Name;
    EXPECT_EQ(book->ColWidthTwips(2), rec.WidthAfter) << c.Name;
  }
}

// Page numbers end to end: `zvdossier pdf` on the example dossier, the numbers read back from the
// PDF. Continuous numbering counts what prints from the first page; complete numbering gives each
// page the number it has in the complete dossier, whatever else is ticked.
TEST(ZvdossierPdf, PageNumbering) {
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  test::TConfigFolder config;
  config.WriteIni("[Impression]\nRightBasStyle=32\n");
  QTemporaryDir out;
  auto print = [&](const QString& name, const QStringList& options) {
    const QString file = out.filePath(name);
    QProcess p;
    p.setProgram(test::kProgramDir + "/zvdossier");
    test::OffscreenChild(p);
    p.setArguments(QStringList{"pdf", test::ExampleDossier(), file} + options);
    p.start();
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(PdfPages(file), int(PdfPageNumbers(file).size()));
    return PdfPageNumbers(file);
  };
  auto from = [](int first, size_t n) {
    std::vector<int> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = first + int(i);
    return v;
  };
  // Continuous numbering: a run of numbers from the first page, covers included.
  struct TCase {
    const char* Name;
    QStringList Options;
    int First;
  } continuous[] = {
      {"bilans-5.pdf", {"--elements", "12", "--covers", "--continuous", "--first", "5"}, 5},
      {"bilans-1.pdf", {"--elements", "12", "--continuous"}, 1},
      {"resultat-bilans.pdf", {"--elements", "11,12", "--covers", "--continuous", "--first", "3"}, 3},
      {"tresorerie.pdf", {"--elements", "18", "--covers", "--continuous"}, 1},
  };
  for (const TCase& c : continuous) {
    SCOPED_TRACE(c.Name);
    const std::vector<int> numbers = print(QString::fromLatin1(c.Name), c.Options);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers, from(c.First, numbers.size()));
  }
  // Complete numbering: the balance sheets keep their numbers alone, after the income statement, and
  // in the whole dossier; they come after the pages of the elements before them.
  const std::vector<int> alone = print("complet-bilans.pdf", {"--elements", "12"});
  const std::vector<int> pair = print("complet-resultat-bilans.pdf", {"--elements", "11,12"});
  const std::vector<int> whole = print("complet-tout.pdf", {});
  ASSERT_FALSE(alone.empty());
  ASSERT_GT(pair.size(), alone.size());
  EXPECT_GT(alone.front(), 1);
  EXPECT_EQ(std::vector<int>(pair.end() - long(alone.size()), pair.end()), alone);
  EXPECT_EQ(from(alone.front(), alone.size()), alone);
  const auto at = std::search(whole.begin(), whole.end(), alone.begin(), alone.end());
  EXPECT_NE(at, whole.end()) << "the balance sheets' numbers are not in the complete dossier";
  EXPECT_EQ(whole, from(1, whole.size()));
  // "Trésorerie synthèse" alone prints without the treasury cover, numbered as in the complete
  // dossier with covers: the dossier cover, then the summary's pages, the treasury cover's number
  // left out before them.
  const std::vector<int> summary = print("complet-tres-synthese.pdf", {"--elements", "18", "--covers"});
  const std::vector<int> withCovers = print("complet-tout-gardes.pdf", {"--covers"});
  EXPECT_EQ(withCovers, from(1, withCovers.size()));
  const int count = int(summary.size());
  ASSERT_GE(count, 2);
  EXPECT_EQ(summary[0], 1);
  for (int i = 2; i < count; ++i) EXPECT_EQ(summary[size_t(i)], summary[size_t(i) - 1] + 1);
  ASSERT_LE(summary.back(), int(withCovers.size()));
  const QStringList summaryTexts = PdfPageTexts(out.filePath("complet-tres-synthese.pdf"));
  const QStringList wholeTexts = PdfPageTexts(out.filePath("complet-tout-gardes.pdf"));
  for (int i = 1; i < count; ++i) // the same page under the same number: its first line
    EXPECT_EQ(summaryTexts[i].trimmed().section('\n', 0, 0).simplified(), wholeTexts[summary[size_t(i)] - 1].trimmed().section('\n', 0, 0).simplified()) << i;
  // The dossier cover is the only cover (a cover says when it was printed).
  const QString printedOn = QStringLiteral("Imprimé le ");
  EXPECT_TRUE(summaryTexts[0].contains(printedOn));
  for (int i = 1; i < count; ++i) EXPECT_FALSE(summaryTexts[i].contains(printedOn)) << i;
}

// Bad input on the command line: a clear message or the documented defaults, never a crash, never a
// half-written file.
TEST(ZvdossierPdf, BadInput) {
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  QTemporaryDir out;
  QFile source(test::ExampleDossier());
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  QByteArray bare = source.readAll();
  for (const char* module : {"Histo", "Previs", "Tres", "Eval"})
    bare.replace(QByteArray("<") + module + ">True<", QByteArray("<") + module + ">False<");
  const QString noModules = out.filePath("sans modules.zt7");
  {
    QFile f(noModules);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bare);
  }
  struct TCase {
    const char* Name;
    QString Dossier;
    QByteArray Ini;
  } cases[] = {
      {"styles and margins that mean nothing", test::ExampleDossier(),
       "[Impression]\nRightBasStyle=abc\nLeftEnteteStyle=-77777\nCentralBasStyle=99999999999\n"
       "[Params]\nMargeHaute=999\nMargeGauche=-3\nMargeBasse=x\n[params]\nPDFScale=0\n"},
      {"a dossier without modules", noModules, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TConfigFolder config;
    config.WriteIni(c.Ini);
    const QString file = out.filePath("sortie.pdf");
    QFile::remove(file);
    QProcess p;
    p.setProgram(test::kProgramDir + "/zvdossier");
    test::OffscreenChild(p);
    p.setArguments({"pdf", c.Dossier, file, "--covers"});
    p.start();
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    if (p.exitCode() != 0) {
      EXPECT_FALSE(p.readAllStandardError().trimmed().isEmpty());
      EXPECT_FALSE(QFile::exists(file));
      continue;
    }
    const std::vector<test::TPdfPage> pages = test::ReadPdf(file);
    ASSERT_FALSE(pages.empty());
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_NEAR(std::min(pages[i].Width, pages[i].Height), 595.3, 0.5);
      EXPECT_TRUE(pages[i].Text.contains(QStringLiteral("Page %1 / %2").arg(i + 1).arg(pages.size()))) << pages[i].Text.toStdString();
    }
  }
}

// A second run in one session prints the pages of the first: the pages are cut for the run's
// margins, not for those the books kept from the run before. A run that leaves the books as it set
// them (the command's, whose process ends with the file) prints the same pages, and so does the
// run after it.
TEST_F(PrintRun, SecondRunPrintsTheSamePages) {
  Options.Covers = true;
  const QString first = Pdf("premier.pdf");
  const int pages = PrintDossierToPdf(first, Options, {}, true);
  const QStringList a = PdfPageTexts(first);
  const struct {
    const char* Name;
    bool Restore;
  } runs[] = {{"second.pdf", true}, {"sans-retour.pdf", false}, {"apres.pdf", true}};
  for (const auto& [name, restore] : runs) {
    const QString file = Pdf(name);
    EXPECT_EQ(PrintDossierToPdf(file, Options, {}, true, restore), pages) << name;
    const QStringList b = PdfPageTexts(file);
    ASSERT_EQ(a.size(), b.size()) << name;
    for (int i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].toStdString(), b[i].toStdString()) << name << " page " << i + 1;
  }
}

// The pages do not depend on the sheet each book's window shows when the run starts: the rows left
// out are read on the sheet of the element's own range.
TEST_F(PrintRun, PagesDoNotDependOnTheSheetsShown) {
  Options.Covers = true;
  auto showSheets = [](bool last) {
    for (const shared::TBookRef& book : shared::Books())
      if (book) book->SetSheet(last ? book->NumSheets() : 1);
  };
  const QString first = Pdf("premieres.pdf"), last = Pdf("dernieres.pdf");
  showSheets(false);
  const int pages = PrintDossierToPdf(first, Options, {}, true);
  showSheets(true);
  EXPECT_EQ(PrintDossierToPdf(last, Options, {}, true), pages);
  const QStringList a = PdfPageTexts(first), b = PdfPageTexts(last);
  ASSERT_EQ(a.size(), b.size());
  for (int i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].toStdString(), b[i].toStdString()) << "page " << i + 1;
}

// A label the model wraps already gets on paper a row as tall as its lines: a row laid out for two
// lines does not cut the first of three; a row tall enough keeps its height; both come back after.
TEST(WrappedLabels, ALabelTheModelWrapsKeepsEachOfItsLines) {
  ui::test::LaptopApplication();
  auto book = std::make_unique<sheet::TBook>();
  book->SetColWidthTwips(1, 1, 2600);
  book->SetColWidthTwips(2, 2, 1500);
  const QString growth = QStringLiteral("Croissance du volume sur la période précédente (%, années enchaînées, volume non saisi)");
  book->SetText(1, 1, growth);
  book->SetText(2, 1, QStringLiteral("Volume retenu"));
  for (int r = 1; r <= 2; ++r) {
    book->SetNumber(r, 2, 100);
    sheet::TCellFormat format = book->CellFormat(1, r, 1);
    format.WrapText = true;
    book->SetCellFormat(1, sheet::TArea{r, 1, r, 1}, format);
  }
  const int fonts = app::RowHeightForFonts(*book, 2);
  book->SetRowHeight(1, 1, 2 * fonts);
  book->SetRowHeight(2, 2, 2 * fonts);
  {
    TWrappedLabels wrapped(*book);
    wrapped.Wrap(1, 2, 1, 2);
    EXPECT_GE(book->RowHeight(1), 3 * fonts * 9 / 10) << "three lines at least";
    EXPECT_EQ(book->RowHeight(2), 2 * fonts);
  }
  EXPECT_EQ(book->RowHeight(1), 2 * fonts);
}

// Labels a window wrapped for its own column width: on paper they are laid out again for the
// paper's width (a label that fits goes back to one line, its row to its fonts' height; a long one
// wraps with its row as tall as its lines), and the window gets its wraps and heights back after.
TEST(WrappedLabels, LabelsTheWindowWrappedWrapAgainForThePaper) {
  ui::test::LaptopApplication();
  auto book = std::make_unique<sheet::TBook>();
  book->SetColWidthTwips(1, 1, 5000);
  book->SetColWidthTwips(2, 3, 1500);
  for (int r = 1; r <= 3; ++r) {
    book->SetText(r, 1, QStringLiteral("Zeile %1").arg(r));
    for (int c = 2; c <= 3; ++c) book->SetNumber(r, c, r * 100 + c);
  }
  const QString longLabel = QStringLiteral("Abziehbarer Betrag der erworbenen Ansprüche der Arbeitnehmer: Zuführung des "
                                           "Geschäftsjahres und Auflösung der Rückstellungen für Urlaubsentgelte");
  book->SetText(1, 1, longLabel);
  book->SetText(2, 1, QStringLiteral("Kasse"));
  const int fonts = app::RowHeightForFonts(*book, 3);
  for (int r : {1, 2}) {
    sheet::TCellFormat format = book->CellFormat(1, r, 1);
    format.WrapText = true;
    book->SetCellFormat(1, sheet::TArea{r, 1, r, 1}, format);
    book->SetRowHeight(r, r, 1200);
  }
  {
    TWrappedLabels wrapped(*book);
    wrapped.Unwrap(1, 3, 1);
    wrapped.Wrap(1, 3, 1, 3);
    EXPECT_TRUE(book->CellFormat(1, 1, 1).WrapText);
    EXPECT_GT(book->RowHeight(1), fonts);
    EXPECT_NE(book->RowHeight(1), 1200);
    EXPECT_FALSE(book->CellFormat(1, 2, 1).WrapText);
    EXPECT_EQ(book->RowHeight(2), fonts);
    EXPECT_FALSE(book->CellFormat(1, 3, 1).WrapText);
  }
  for (int r : {1, 2}) {
    EXPECT_TRUE(book->CellFormat(1, r, 1).WrapText) << r;
    EXPECT_EQ(book->RowHeight(r), 1200) << r;
  }
  EXPECT_FALSE(book->CellFormat(1, 3, 1).WrapText);
}

// Titles in large fonts hold their text on paper: a title row's text on a fill shrinks to the fill
// it has (not into the unfilled column after it); a heading that would take three lines of its
// cell keeps to two. Their sizes come back after.
TEST(WrappedLabels, TitlesInLargeFontsHoldTheirText) {
  ui::test::LaptopApplication();
  auto book = std::make_unique<sheet::TBook>();
  book->SetColWidthTwips(1, 1, 4000);
  book->SetColWidthTwips(2, 2, 300); // a gap without fill
  book->SetColWidthTwips(3, 4, 1500);
  const QString title = QString::fromUtf8("KOMPONENTEN DER TÄTIGKEIT");
  const QString heading = QStringLiteral("TOTAL DES PRODUITS ET SERVICES DE L'ENTREPRISE");
  book->SetText(1, 1, title);
  book->SetText(3, 1, heading);
  book->SetText(4, 1, QStringLiteral("Umsatz"));
  for (int c = 3; c <= 4; ++c) book->SetNumber(4, c, 1000 * c);
  const struct {
    int Row, Twips;
  } sizes[] = {{1, 280}, {3, 360}};
  for (const auto& s : sizes) {
    sheet::TCellFormat format = book->CellFormat(1, s.Row, 1);
    format.Font.SizeTwips = s.Twips;
    format.Fill = sheet::TFill{1, 0x80FFFF, 0x80FFFF};
    for (int c : {1, 3, 4}) book->SetCellFormat(1, sheet::TArea{s.Row, c, s.Row, c}, format);
  }
  book->SetPrintArea("$A$2:$D$4");
  book->SetPrintTitles("$1:$1");
  const sheet::view::TRangeRenderer renderer(*book, 1);
  const auto metrics = [&](int row) { return QFontMetricsF(renderer.FontOf(book->CellFormat(1, row, 1).Font, 0.1)); };
  // Width and lines in twips of the cell, less its margins.
  const auto width = [&](int row) { return metrics(row).horizontalAdvance(book->Text(row, 1)) * 10; };
  const auto lines = [&](int row) {
    const QFontMetricsF m = metrics(row);
    return int(std::lround(m.boundingRect(QRectF(0, 0, (4000 - 60) * 0.1, 1e6), Qt::TextWordWrap, book->Text(row, 1)).height() / m.lineSpacing()));
  };
  ASSERT_GT(width(1), 4000) << "the title runs past its cell as the sheet shows it";
  ASSERT_GT(lines(3), 2) << "the heading takes three lines as the sheet shows it";
  {
    TWrappedLabels wrapped(*book);
    wrapped.Wrap(2, 4, 1, 4);
    wrapped.FitHeadings();
    EXPECT_LE(width(1), 4000 - 60) << book->CellFormat(1, 1, 1).Font.SizeTwips;
    EXPECT_LE(lines(3), 2) << book->CellFormat(1, 3, 1).Font.SizeTwips;
    EXPECT_GE(book->RowHeight(3), 2 * metrics(3).lineSpacing() * 10) << "the row holds both lines";
    EXPECT_GE(book->CellFormat(1, 1, 1).Font.SizeTwips, 200) << "not below body text";
  }
  for (const auto& s : sizes) EXPECT_EQ(book->CellFormat(1, s.Row, 1).Font.SizeTwips, s.Twips) << s.Row;
}
