// `zvdossier pdf`: its command line, and the program without a window printing the example
// dossier, read back with pdfinfo and pdftotext.
#include "main/output/print/PdfCommand.h"
#include "main/output/print/PrintOptions.h"
#include "PrintTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <set>

using namespace zelvane;
using namespace zelvane::print;
using test::PdfPages;
using test::PdfPageTexts;

namespace {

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

} // namespace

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


// With German chosen, the whole dossier prints in German: the sheets' labels and titles and the
// footer's page.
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
  static const QRegularExpression footer(QStringLiteral("Seite \\d+\\b(?! ?/)"));
  for (const QString& text : texts) {
    EXPECT_TRUE(text.contains(footer)) << text.toStdString();
    for (const char* french : {"Exercice clos le", "Page ", "FICHE D'IDENTITÉ", "Raison sociale", "Année N+", "Année 1", "Mois 1"})
      EXPECT_FALSE(text.contains(QString::fromUtf8(french))) << french << "\n" << text.toStdString();
  }
  EXPECT_TRUE(texts.join(QString()).contains(QStringLiteral("STECKBRIEF")));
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
       "[Impression]\nRightBasStyle=abc\nLeftEnteteStyle=-77777\nCentralBasStyle=99999999999\nLeftBasStyle=32\n"
       "[Params]\nMargeHaute=999\nMargeGauche=-3\nMargeBasse=x\n[params]\nPDFScale=0\n"},
      {"a dossier without modules", noModules, "[Impression]\nRightBasStyle=32\n"},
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
      EXPECT_TRUE(pages[i].Text.contains(QRegularExpression(QStringLiteral("\\bPage %1\\b(?! ?/)").arg(i + 1)))) << pages[i].Text.toStdString();
    }
  }
}
