#include "main/dossier/DossierLoadForTool.h"
#include "main/output/print/HistoryPreview.h"
#include "main/output/print/PageCutting.h"
#include "main/output/print/PdfCommand.h"
#include "main/output/print/PrintRun.h"
#include "PrintTestSupport.h"
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "platform/ui/tests/LaptopScreen.h"

#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace zelvane;
using namespace zelvane::print;

namespace {

constexpr int kMarker = 16; // the code column, after the 15 block columns

// Rows 1..Rows with a label in column 1 and a figure in column 2 (none for the rows in Empty, the
// label alone for the Headings), markers, heights and hidden rows; the last row (Rows + 1) holds
// the column codes.
struct TFixture {
  int Rows = 10;
  std::map<int, QString> Markers;
  std::map<int, int> Heights;
  std::set<int> Hidden, Empty, Headings;
};

std::unique_ptr<sheet::TBook> MakeBook(const TFixture& f) {
  auto book = std::make_unique<sheet::TBook>();
  for (int row = 1; row <= f.Rows; ++row) {
    if (!f.Empty.count(row)) book->SetText(row, 1, QStringLiteral("ligne %1").arg(row));
    if (!f.Empty.count(row) && !f.Headings.count(row)) book->SetNumber(row, 2, row);
    if (f.Markers.count(row)) book->SetText(row, kMarker, f.Markers.at(row));
    book->SetRowHeight(row, row, f.Heights.count(row) ? f.Heights.at(row) : 3000);
    if (f.Hidden.count(row)) book->SetRowHidden(row, row, true);
  }
  book->SetText(f.Rows + 1, kMarker, QStringLiteral("66000-7000"));
  book->DefineName(QStringLiteral("BLOC"), book->SheetName(1) + QStringLiteral("!$A$1:$O$%1").arg(f.Rows));
  return book;
}

QStringList Cut(const TFixture& f, int bookIndex = -1, bool landscape = false) {
  auto book = MakeBook(f);
  TCutContext context;
  context.BookIndex = bookIndex;
  context.Landscape = landscape;
  return TPageCutter(*book, context).CutPages(QStringLiteral("BLOC"), QStringLiteral("66000-7000"));
}

// A fixture and the page references expected of it.
struct TCutCase {
  const char* Name;
  TFixture Fixture;
  QStringList Expected;
};

} // namespace

// Rows are 3000 twips high; a portrait page takes 17324 twips (five rows, not six).
TEST(CutPages, Cases) {
  const std::map<int, QString> allowed = {{2, "0"}, {3, "0"}, {4, "0"}, {5, "0"}, {6, "0"}, {7, "0"}, {8, "0"}, {9, "0"}, {10, "0"}, {11, "0"}, {12, "0"}};
  const TCutCase cases[] = {
      {"no markers: one page to the last filled row", {12, {}, {}, {}, {11, 12}}, {"A1:O10"}},
      {"consecutive forced breaks give single rows", {6, {{3, "1"}, {4, "1"}}, {}, {}, {}}, {"A1:O2", "A3:O3", "A4:O6"}},
      {"too tall a block is split once at the last allowed break",
       {10, {{4, "0"}, {9, "1"}}, {}, {}, {}},
       {"A1:O3", "A4:O8", "A9:O10"}},
      {"the second half of a split block is not measured again", {14, {{3, "0"}, {14, "1"}}, {}, {}, {}}, {"A1:O2", "A3:O13"}},
      {"hidden marked rows are no breaks", {6, {{3, "1"}, {4, "0"}}, {}, {3, 4}, {}}, {"A1:O6"}},
      {"a hidden allowed break is no break", {10, {{4, "0"}, {6, "0"}}, {}, {6}, {}}, {"A1:O3", "A4:O10"}},
      {"trailing empty or hidden rows end no page", {8, {{5, "1"}}, {}, {8}, {7}}, {"A1:O4", "A5:O6"}},
      {"a marked last row adds no page of its own", {5, {{5, "1"}}, {}, {}, {}}, {"A1:O4"}},
      // The break that overflows starts the next page at the last allowed break; what follows is cut once.
      {"allowed breaks only", {12, {{3, "0"}, {6, "0"}, {9, "0"}}, {}, {}, {}}, {"A1:O5", "A6:O6", "A7:O12"}},
      {"allowed breaks on every row fill each page", {12, allowed, {}, {}, {}}, {"A1:O5", "A6:O10", "A11:O12"}},
      // Headings are rows like any other: the break stays where the page is full.
      {"a heading is cut from its rows where the page is full", {10, allowed, {}, {}, {}, {1, 4, 8}}, {"A1:O5", "A6:O10"}},
      {"a short page stays as the markers cut it", {7, {{3, "1"}}, {{4, 100}, {5, 100}, {6, 100}}, {}, {4, 5, 6}}, {"A1:O2", "A3:O7"}},
      {"a page of a lone row before a forced break stays", {6, {{2, "1"}}, {}, {}, {}}, {"A1:O1", "A2:O6"}},
      {"too tall rows after the last forced break are cut under its row", {9, {{2, "1"}}, {}, {}, {}}, {"A1:O1", "A2:O2", "A3:O9"}},
      // A forced break after a row taller than the page: that row alone, no empty second page.
      {"a row taller than the page", {4, {{2, "1"}}, {{1, 20000}}, {}, {}}, {"A1:O1", "A2:O4"}},
  };
  for (const TCutCase& c : cases) EXPECT_EQ(Cut(c.Fixture), c.Expected) << c.Name;
}

TEST(CutPages, PageLimits) {
  TFixture f;
  auto book = MakeBook(f);
  struct TCase {
    int BookIndex;
    bool Landscape;
    double Margins; // below 0: the book's (one inch each)
    int Limit;
  } cases[] = {
      {-1, false, -1, 20204 - 2880},
      {-1, true, -1, 14286 - 2880},
      {-1, false, 0.5, 20204 - 720},
      {shared::biDecision, false, -1, 30000},
      {shared::biDecision, false, 0.5, 30000},
      {shared::biDecision, true, -1, 15715 - 2880},
      {shared::biDecision, true, 0.5, 15715 - 720},
  };
  for (const TCase& c : cases) {
    TCutContext context;
    context.BookIndex = c.BookIndex;
    context.Landscape = c.Landscape;
    context.Margins = c.Margins;
    TPageCutter cutter(*book, context);
    cutter.CutPages(QStringLiteral("BLOC"), QStringLiteral("66000-7000"));
    EXPECT_EQ(cutter.Limit(), c.Limit) << c.BookIndex << c.Landscape << c.Margins;
  }
}

TEST(CutPages, DecisionBookPortraitTakesTallPages) {
  // Nine rows of 3000 twips fit 30000 twips, not a normal portrait page.
  TFixture f{12, {{10, "0"}}, {}, {}, {}};
  EXPECT_EQ(Cut(f, shared::biDecision), QStringList({"A1:H9", "A10:H12"}));
}

TEST(CutPages, UnknownRange) {
  TFixture f;
  auto book = MakeBook(f);
  TPageCutter cutter(*book, TCutContext{});
  EXPECT_THROW(cutter.CutPages(QStringLiteral("ABSENT"), QStringLiteral("66000-7000")), std::exception);
}

TEST(HistoryPreview, FinalPage) {
  // Rows 1..12 of 3000 twips; "1" before row 4, "0" before row 8: the rows after the last break make
  // the final page.
  auto book = std::make_unique<sheet::TBook>();
  for (int row = 1; row <= 12; ++row) {
    book->SetText(row, 1, QStringLiteral("ligne %1").arg(row));
    book->SetRowHeight(row, row, 3000);
  }
  book->SetText(4, kMarker, "1");
  book->SetText(8, kMarker, "0");
  book->SetText(13, kMarker, "66000-7000");
  book->DefineName("HIST1", book->SheetName(1) + "!$A$1:$G$12");
  EXPECT_EQ(HistoryPreviewPages(*book), QStringList({"A1:E3", "A4:E7", "A8:E12"}));
  // Without markers the whole range is one page.
  book->SetText(4, kMarker, "");
  book->SetText(8, kMarker, "");
  EXPECT_EQ(HistoryPreviewPages(*book), QStringList({"A1:E12"}));
}

namespace {

// The filled rows (shown, a label in the first block column) of each page the run cuts for the
// long tables, counted at each output as the book stands then.
class TCutPagesOutput : public IPageOutput {
public:
  struct TPage {
    int Kind;
    QString Area;
    int Filled;
    int Pages; // of the output
  };
  void Output(sheet::TBook& book, int kind) override {
    static const QList<int> cut = {shared::ckHistory, shared::ckComponents, shared::ckGeneralFactors, shared::ckAnnual, shared::ckValuation};
    if (!cut.contains(kind)) return;
    static const QRegularExpression rows(QStringLiteral("[A-Za-z]+\\$?(\\d+):\\$?[A-Za-z]+\\$?(\\d+)"));
    const int label = kind == shared::ckValuation ? 2 : 1;
    std::vector<TPage> pages;
    for (auto it = rows.globalMatch(book.PrintArea()); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      int filled = 0;
      for (int r = m.captured(1).toInt(); r <= m.captured(2).toInt(); ++r)
        filled += !book.RowHidden(r) && !book.Text(r, label).trimmed().isEmpty() ? 1 : 0;
      pages.push_back({kind, m.captured(), filled, 0});
    }
    for (TPage& page : pages) page.Pages = int(pages.size());
    Pages.insert(Pages.end(), pages.begin(), pages.end());
  }
  std::vector<TPage> Pages;
};

} // namespace

// Both examples, portrait and landscape: the model's page marks give no page of the history, the
// forecast, the annual tables or the valuation with fewer than four rows, but a block the model
// makes that short (a valuation method on one page); the PDF's pages read back the same.
TEST(CutPagesOfTheExamples, NoShortPage) {
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  ui::test::LaptopApplication();
  analysis::forms::InstallAnalysisTools(); // as the program and the tool do at start
  constexpr int kFewest = 4;
  test::TConfigFolder config;
  QTemporaryDir out;
  const struct {
    QString Dossier;
    bool Landscape;
  } cases[] = {{test::ExampleDossier(), false}, {test::ExampleDossier(), true}, {test::SimplifiedExampleDossier(), false}, {test::SimplifiedExampleDossier(), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(QFileInfo(c.Dossier).fileName().toStdString() + (c.Landscape ? " landscape" : " portrait"));
    dossier::LoadDossierForTool(c.Dossier, test::kProgramDir);
    TPrintOptions options = LoadPrintOptions();
    options.Landscape = c.Landscape;
    options.Covers = false;
    TElementList list;
    list.Build(ListInputsOfDossier(true));
    list.SetAll(true);
    struct THost : IPrintHost {
      void ShowError(const QString& m) override { ADD_FAILURE() << m.toStdString(); }
    } host;
    TCutPagesOutput cut;
    TPrintRun(host, options, list, cut).Run();
    ASSERT_GT(cut.Pages.size(), 20u);
    for (const TCutPagesOutput::TPage& page : cut.Pages)
      if (page.Pages > 1 || page.Kind != shared::ckValuation)
        EXPECT_GE(page.Filled, kFewest) << "kind " << page.Kind << ", " << page.Area.toStdString();
    const QString file = out.filePath(QStringLiteral("dossier.pdf"));
    PrintDossierToPdf(file, options, {}, true, false);
    shared::ReleaseBooks();
    const std::vector<test::TPdfPage> pages = test::ReadPdf(file);
    ASSERT_GT(pages.size(), 20u);
    for (const char* chapter : {"HISTORIQUE", "COMPOSANTES DE L'ACTIVITÉ", "FACTEURS GÉNÉRAUX", "COMPTES ANNUELS"}) {
      const std::vector<int> rows = test::TableRows(pages, QString::fromUtf8(chapter));
      for (size_t i = 0; i < pages.size(); ++i)
        if (rows[i] >= 0) EXPECT_GE(rows[i], kFewest) << chapter << ", page " << i + 1;
    }
  }
}
