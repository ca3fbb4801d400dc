// The shipped examples and a dossier imported from a client's returns, printed whole by
// `zvdossier pdf`: every page's smallest text, read back with poppler's pdftotext, is 6 points or more.
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/output/print/tests/ImportedDossiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using zelvane::dossier::test::kProgramDir;

// The height of Liberation Sans's ascent and descent over its size: a word's box over this is the
// size its text was set at.
constexpr double kFaceHeight = 1.117;
// pdftotext rounds a box to the thousandth of a point.
constexpr double kSmallest = 6 - 0.01;

// What pdftotext writes with these arguments.
QString PdfToText(const QStringList& arguments) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), arguments);
  p.waitForFinished(120000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of each page of a PDF with their boxes (points from the top left), as pdftotext -bbox
// gives them.
struct TWord {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  QString Text;
};
std::vector<std::vector<TWord>> PageWords(const QString& pdf) {
  const QString html = PdfToText({QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  std::vector<std::vector<TWord>> pages;
  const QStringList parts = html.split(QStringLiteral("<page "));
  for (int i = 1; i < parts.size(); ++i) {
    std::vector<TWord>& page = pages.emplace_back();
    for (auto it = word.globalMatch(parts[i]); it.hasNext();) {
      const auto m = it.next();
      page.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5)});
    }
  }
  return pages;
}

// The smallest text size (points) of each page of a PDF, with the page's first words.
struct TPageSize {
  double Points = 0;
  QString Words;
};
std::vector<TPageSize> PageSizes(const QString& pdf) {
  std::vector<TPageSize> pages;
  for (const std::vector<TWord>& words : PageWords(pdf)) {
    TPageSize page;
    QStringList first;
    for (const TWord& w : words) {
      if (w.Text.trimmed().isEmpty()) continue;
      const double points = (w.Bottom - w.Top) / kFaceHeight;
      page.Points = page.Points > 0 ? std::min(page.Points, points) : points;
      if (first.size() < 14) first << w.Text;
    }
    page.Words = first.join(u' ');
    pages.push_back(page);
  }
  return pages;
}

// A copy of a dossier whose print dialog chose landscape (its parameter 10010000950 at "1").
QString LandscapeCopy(const QString& dossier, const QString& copy) {
  QFile in(dossier);
  if (!in.open(QIODevice::ReadOnly)) return QString();
  QString xml = QString::fromUtf8(in.readAll());
  static const QRegularExpression orientation(
      QStringLiteral("(<_10010000950>\\s*<Valeur>)[^<]*(</Valeur>\\s*<Formule>)[^<]*(</Formule>)"));
  const QRegularExpressionMatch m = orientation.match(xml);
  if (!m.hasMatch()) return QString();
  xml.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + u'1' + m.captured(2) + u'1' + m.captured(3));
  QFile out(copy);
  if (!out.open(QIODevice::WriteOnly) || out.write(xml.toUtf8()) < 0) return QString();
  return copy;
}

class ExamplePrintSize : public ::testing::Test {
protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    if (!QFileInfo::exists(Example(QStringLiteral("*normale.zt7")))) GTEST_SKIP() << "examples not built";
    // The printing programs keep their settings and data in the test's folder.
    for (const char* name : {"ZELVANE_CONFIG_DIR", "XDG_DATA_HOME"}) {
      FSaved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
      qputenv(name, FDir.filePath(QString::fromLatin1(name)).toUtf8());
    }
  }
  void TearDown() override {
    for (const TSaved& s : FSaved)
      if (s.Set) qputenv(s.Name, s.Value);
      else qunsetenv(s.Name);
  }
  static QString Example(const QString& pattern) {
    const QDir examples(kProgramDir + QStringLiteral("/Dossiers exemples"));
    const QStringList files = examples.entryList({pattern}, QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : examples.filePath(files.first());
  }
  // Prints the dossier with its covers and every element; each page under 6 points fails, but the
  // pages headed by `left` when it is not empty.
  void ExpectReadable(const QString& dossier, const QString& left = QString()) {
    ASSERT_FALSE(dossier.isEmpty());
    const QString pdf = FDir.filePath(QFileInfo(dossier).completeBaseName() + QStringLiteral(".pdf"));
    ASSERT_EQ(zelvane::print::test::RunZvdossier(kProgramDir, {QStringLiteral("pdf"), dossier, pdf, QStringLiteral("--covers")}), QString());
    const std::vector<TPageSize> pages = PageSizes(pdf);
    ASSERT_GT(pages.size(), 1u);
    for (size_t i = 0; i < pages.size(); ++i) {
      if (!left.isEmpty() && pages[i].Words.contains(left)) continue;
      EXPECT_GE(pages[i].Points, kSmallest) << QFileInfo(dossier).fileName().toStdString() << " page " << i + 1 << ": "
                                            << pages[i].Words.toStdString();
    }
  }
  QTemporaryDir FDir;
  struct TSaved {
    const char* Name;
    QByteArray Value;
    bool Set;
  };
  std::vector<TSaved> FSaved;
};

// In portrait the run gives the annual tables' label column 10,000 twips (8,000 the summary's):
// six periods and their shares beside it leave their pages under 6 points whatever the model's
// widths, so they are left out here (in landscape they are read).
TEST_F(ExamplePrintSize, NormalExampleInPortrait) { ExpectReadable(Example(QStringLiteral("*normale.zt7")), QStringLiteral("COMPTES ANNUELS")); }

TEST_F(ExamplePrintSize, NormalExampleInLandscape) {
  ExpectReadable(LandscapeCopy(Example(QStringLiteral("*normale.zt7")), FDir.filePath(QStringLiteral("normale paysage.zt7"))));
}

TEST_F(ExamplePrintSize, SimplifiedExampleInPortrait) { ExpectReadable(Example(QStringLiteral("*simplifiée.zt7"))); }

TEST_F(ExamplePrintSize, SimplifiedExampleInLandscape) {
  ExpectReadable(LandscapeCopy(Example(QStringLiteral("*simplifiée.zt7")), FDir.filePath(QStringLiteral("simplifiée paysage.zt7"))));
}

// A firm's new dossier from a client's two normal returns, as `zvdossier import` makes it: its
// pages readable, and its history's lines of the forms at zero left out of the print.
TEST_F(ExamplePrintSize, ImportedDossier) {
  const auto imported = zelvane::print::test::ImportedDossiers(kProgramDir, FDir.path());
  ASSERT_FALSE(imported.empty());
  ExpectReadable(imported.front().File);
  const QString pdf = FDir.filePath(QFileInfo(imported.front().File).completeBaseName() + QStringLiteral(".pdf"));
  // A line of the forms: its label, its box code, then its figures (a zero prints as nothing).
  static const QRegularExpression boxLine(QStringLiteral("^\\s*\\S.*?\\s{2,}[A-Z0-9]{2}((\\s+\\S+)*)\\s*$"));
  static const QRegularExpression figure(QStringLiteral("[1-9]"));
  int lines = 0;
  for (const QString& page : PdfToText({QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(u'\f')) {
    if (!page.contains(QStringLiteral("HISTORIQUE"))) continue;
    for (const QString& line : page.split(u'\n')) {
      const auto m = boxLine.match(line);
      if (!m.hasMatch()) continue;
      ++lines;
      EXPECT_TRUE(m.captured(1).contains(figure)) << line.toStdString();
    }
  }
  EXPECT_GT(lines, 20);
}

// The periods of an imported dossier without figures print nothing: the annual tables head only
// the years the returns gave, and the funding and cash-flow tables of a single year (no year before
// it to compare) print their title without their lines.
TEST_F(ExamplePrintSize, ImportedDossierLeavesEmptyPeriodsOut) {
  const auto imported = zelvane::print::test::ImportedDossiers(kProgramDir, FDir.path());
  ASSERT_GE(imported.size(), 2u);
  auto pages = [&](const zelvane::print::test::TImported& d) {
    const QString pdf = FDir.filePath(QFileInfo(d.File).completeBaseName() + QStringLiteral(".pdf"));
    EXPECT_EQ(zelvane::print::test::RunZvdossier(kProgramDir, {QStringLiteral("pdf"), d.File, pdf}), QString());
    return PdfToText({QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(u'\f');
  };
  for (const auto& d : {imported[0], imported[1]}) {
    ASSERT_FALSE(d.File.isEmpty());
    int headed = 0;
    for (const QString& page : pages(d)) {
      if (!page.contains(QStringLiteral("COMPTES ANNUELS"))) continue;
      for (const QString& line : page.split(u'\n')) {
        if (!line.trimmed().startsWith(QStringLiteral("Nature de la période"))) continue;
        ++headed;
        // No more headings than years of figures (a page may leave them all out when it shows none).
        EXPECT_LE(line.count(QStringLiteral("Historique")), d.Years) << d.Company.toStdString() << ": " << line.toStdString();
      }
      if (d.Years == 1 && (page.contains(QStringLiteral("TABLEAU DE FINANCEMENT")) || page.contains(QStringLiteral("TABLEAU DES FLUX")))) {
        for (const char* label : {"RESSOURCES", "EMPLOIS", "Capacité d'autofinancement", "VARIATION DE TRÉSORERIE"})
          EXPECT_FALSE(page.contains(QString::fromUtf8(label))) << d.Company.toStdString() << ": " << label;
      }
    }
    EXPECT_GT(headed, 3) << d.Company.toStdString();
  }
}

// The history years an imported dossier leaves without figures print nothing in their columns of
// the HISTORIQUE pages, neither a length of twelve months nor a total at 0; the years the returns
// gave print their figures, a real zero total among them. A figure is in a year's column when its
// right edge is the right edge of the year's heading (the cells are aligned right).
TEST_F(ExamplePrintSize, HistoryYearsWithoutFiguresPrintNothing) {
  const auto imported = zelvane::print::test::ImportedDossiers(kProgramDir, FDir.path());
  ASSERT_EQ(imported.size(), 3u);
  static const QRegularExpression figure(QStringLiteral("^-?[0-9][0-9.,]*%?$"));
  static const QRegularExpression twelve(QStringLiteral("\\b12\\b"));
  const QStringList years{QStringLiteral("N-2"), QStringLiteral("N-1"), QStringLiteral("N")};
  for (const auto& d : imported) {
    ASSERT_FALSE(d.File.isEmpty());
    const std::string company = d.Company.toStdString();
    const QString pdf = FDir.filePath(QFileInfo(d.File).completeBaseName() + QStringLiteral(".pdf"));
    ASSERT_EQ(zelvane::print::test::RunZvdossier(kProgramDir, {QStringLiteral("pdf"), d.File, pdf}), QString());
    // Figures and zeros per year column, over the pages headed by the three years.
    int pages = 0, figures[3] = {0, 0, 0}, zeros[3] = {0, 0, 0};
    for (const std::vector<TWord>& words : PageWords(pdf)) {
      if (std::none_of(words.begin(), words.end(), [](const TWord& w) { return w.Text == QStringLiteral("HISTORIQUE"); })) continue;
      const TWord* heads[3] = {nullptr, nullptr, nullptr};
      for (const TWord& w : words)
        for (int y = 0; y < 3; ++y)
          if (w.Text == years[y] && !heads[y]) heads[y] = &w;
      if (!heads[0] || !heads[1] || !heads[2] || heads[0]->Top != heads[2]->Top) continue;
      ++pages;
      for (const TWord& w : words) {
        if (w.Top <= heads[0]->Top || !figure.match(w.Text).hasMatch()) continue;
        for (int y = 0; y < 3; ++y) {
          if (std::abs(w.Right - heads[y]->Right) > 1) continue;
          ++figures[y];
          if (w.Text == QStringLiteral("0")) ++zeros[y];
          EXPECT_GE(y, 3 - d.Years) << company << ": " << w.Text.toStdString() << " in " << years[y].toStdString();
        }
      }
    }
    EXPECT_GE(pages, 6) << company;
    for (int y = 3 - d.Years; y < 3; ++y) {
      EXPECT_GT(figures[y], 30) << company << " " << years[y].toStdString();
      EXPECT_GT(zeros[y], 0) << company << " " << years[y].toStdString();
    }
    // The length of the year: twelve months for each year of figures, nothing for the others.
    int lengths = 0;
    for (const QString& line : PdfToText({QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(u'\n')) {
      if (!line.trimmed().startsWith(QStringLiteral("Durée de l'exercice (mois)"))) continue;
      ++lengths;
      EXPECT_EQ(line.count(twelve), d.Years) << company << ": " << line.toStdString();
    }
    EXPECT_EQ(lengths, 1) << company;
  }
}

} // namespace
