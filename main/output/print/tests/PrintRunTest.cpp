// The print run of the example dossier into PDF files, read back with pdfinfo and pdftotext.
#include "main/dossier/DossierTool.h"
#include "main/output/print/PdfCommand.h"
#include "main/output/print/PdfOutput.h"
#include "main/output/print/PrintRun.h"
#include "main/params/DossierParams.h"
#include "main/shell/ShellFlags.h"
#include "PrintTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>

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

class PrintRun : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "main_print_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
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
  EXPECT_EQ(PdfPageSize(file), "595x853"); // portrait: 2380 × 3410 units of 210/2380 mm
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
  EXPECT_EQ(PdfPageSize(file), "853x595"); // landscape: 3410 × 2380 units
  // Chapter covers in the run's order.
  const QString text = PdfPageTexts(file).join('\f');
  int at = 0;
  for (const char* cover : {"Synthèse", "Historique", "Comptes annuels"}) {
    const int found = text.indexOf(QString::fromUtf8(cover), at);
    EXPECT_GE(found, at) << cover;
    at = std::max(at, found);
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
  EXPECT_NEAR(PdfPageMillimetres(true, 1).width(), 300.88, 0.01);
  EXPECT_NEAR(PdfPageMillimetres(true, 2).height(), 210.0, 0.01);
  EXPECT_NEAR(PdfPageMillimetres(false, 2).width(), 420.0, 0.01);
  EXPECT_NEAR(PdfPageMillimetres(false, 2).height(), 601.76, 0.01);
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
