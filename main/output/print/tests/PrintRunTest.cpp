// The print run of the example dossier into PDF files, read back with pdfinfo and pdftotext.
#include "main/analysis/WindowlessTools.h"
#include "main/dossier/DossierLoadForTool.h"
#include "main/output/print/PdfCommand.h"
#include "main/output/print/PageCutting.h"
#include "main/output/print/PdfOutput.h"
#include "main/output/print/PrintRun.h"
#include "main/output/print/ValuationPages.h"
#include "main/params/DossierParams.h"
#include "main/shell/ShellFlags.h"
#include "PrintTestSupport.h"
#include "ImportedDossiers.h"
#include "platform/ui/tests/LaptopScreen.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

using namespace zelvane;
using namespace zelvane::print;
using test::PdfPages;
using test::PdfPageSize;
using test::PdfPageTexts;

namespace {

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

// Runs the elements ticked alone into the recording output; the run's counter after it.
TPageCounter RecordRun(const TPrintOptions& options, const std::set<int>& codes, TRecordingOutput& output) {
  TElementList list;
  list.Build(ListInputsOfDossier(true));
  list.SetAll(false);
  list.CheckThem(codes, true);
  struct THost : IPrintHost {
    void ShowError(const QString& m) override { ADD_FAILURE() << m.toStdString(); }
  } host;
  TPrintRun run(host, options, list, output);
  run.Run();
  return run.Counter();
}

class PrintRun : public ::testing::Test {
protected:
  // The one application of the test program: the print dialog's tests need its laptop screen.
  static void SetUpTestSuite() { ui::test::LaptopApplication(); }
  void SetUp() override {
    if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
    Config.WriteIni("[Impression]\nRightBasStyle=32\nLeftEnteteStyle=513\n");
    // The masking pass as the program installs it: the model's masking hides rows in print.
    analysis::InstallWindowlessTools();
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

// Complete numbering counts each element's areas, printed or not: the balance sheets printed alone
// are the pages, numbered alike, that they are in the whole dossier printed continuously.
TEST_F(PrintRun, CompleteNumberingCountsEachElementsAreas) {
  Options.Covers = false;
  Options.FirstPage = 1;
  Options.Continuous = true;
  const QString whole = Pdf("entier.pdf"), alone = Pdf("bilans-seuls.pdf");
  ASSERT_GT(PrintDossierToPdf(whole, Options, {}, true), 10);
  Options.Continuous = false;
  ASSERT_GE(PrintDossierToPdf(alone, Options, {ecBalance}, false), 1);
  const QStringList all = PdfPageTexts(whole), balance = PdfPageTexts(alone);
  static const QRegularExpression number(QStringLiteral("Page (\\d+)\\s*$"));
  int first = 0;
  for (int i = 0; i < balance.size(); ++i) {
    const QRegularExpressionMatch m = number.match(balance[i]);
    ASSERT_TRUE(m.hasMatch()) << balance[i].toStdString();
    const int n = m.captured(1).toInt();
    if (i == 0) first = n;
    EXPECT_EQ(n, first + i) << "the pages printed, numbered in turn";
    ASSERT_LE(n, all.size());
    EXPECT_EQ(balance[i].toStdString(), all[n - 1].toStdString()) << "page " << n;
  }
  EXPECT_GT(first, 3) << "the pages of the elements before counted";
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

// Each element prints each area on its page at its book's print scale, smaller only to fit it
// whole: its pages whose table fits have one size of text, the largest of the element's, and a
// page with smaller text is filled across or down by its table; in both examples and two imported
// dossiers.
TEST_F(PrintRun, EachElementPrintsAtItsBookScaleOrFillsThePage) {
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
      std::vector<test::TPageBody> bodies;
      for (const test::TPdfPage& page : test::ReadPdf(file))
        if (const test::TPageBody body = test::MeasureBody(page); body.SmallestFigure > 0) bodies.push_back(body);
      if (bodies.size() < 2) continue;
      ++checked;
      double size = 0;
      for (const test::TPageBody& body : bodies) size = std::max(size, body.CommonHeight);
      for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_TRUE(test::AtScaleOrFilled(bodies[i], size)) << "page " << i + 1 << ": text of " << bodies[i].CommonHeight << " against " << size << ", "
                                                            << bodies[i].WidthShare << " x " << bodies[i].HeightShare;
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

// The identity card's model names the company's number by its length and writes a capital typed as
// a bare number with its thousands and the currency; any other text prints as typed.
TEST_F(PrintRun, IdentityCardNamesItsNumberAndGroupsTheCapital) {
  sheet::TBook& book = *shared::Books()[shared::biParams];
  const int sheet = shared::FindSheetIndexNoCase(&book, QStringLiteral("Identité"));
  ASSERT_GT(sheet, 0);
  // The card's row of a parameter, the value typed, the column read (1 the label, 2 the value).
  auto shown = [&](const char* param, const char* code, const QString& typed, int col) {
    params::SetParamValue(QString::fromLatin1(param), typed);
    book.RecalcAll();
    book.SetSheet(sheet);
    const int row = shared::FindCodeRow(&book, QString::fromLatin1(code));
    return row > 0 ? book.Text(row, col).replace(QChar(0x00a0), u' ').replace(QChar(0x202f), u' ') : QStringLiteral("no row");
  };
  const struct {
    const char* Typed;
    const char* Printed;
  } capitals[] = {{"100000", "100 000 EUR"}, {"108 000 EUR", "108 000 EUR"}, {"1501 kFRF", "1501 kFRF"},
                  {"7500,50", "7 500,50 EUR"}, {"non communiqué", "non communiqué"}, {"", ""}};
  for (const auto& c : capitals) EXPECT_EQ(shown("10010000200", "4000", QString::fromUtf8(c.Typed), 2), QString::fromUtf8(c.Printed)) << c.Typed;
  const struct {
    const char* Typed;
    const char* Label;
  } numbers[] = {{"518274390", "Numéro SIREN"}, {"518 274 390", "Numéro SIREN"}, {"51827439000017", "Numéro SIRET"}, {"", "Numéro SIRET"}};
  for (const auto& n : numbers) EXPECT_EQ(shown("10010000190", "2200", QString::fromUtf8(n.Typed), 1), QString::fromUtf8(n.Label)) << n.Typed;
}

// The sheets of typed or card figures are offered to the print once they hold one: an empty one
// would print a blank page.
TEST_F(PrintRun, ValuationSheetsWithoutFiguresAreNotOffered) {
  sheet::TBook& book = *shared::Books()[shared::biValuation];
  auto offered = [&](const char* caption) {
    shared::Books()[shared::biParams]->RecalcAll();
    book.RecalcAll();
    const auto rows = ValuationElementRows(book);
    return std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.second == QString::fromUtf8(caption); });
  };
  const char* const apnne = "ACTIFS NON NÉCESSAIRES À L'EXPLOITATION";
  const char* const shareholders = "TOUR DE TABLE";
  EXPECT_TRUE(offered("SYNTHÈSE DES VALORISATIONS"));
  EXPECT_FALSE(offered(apnne));
  EXPECT_FALSE(offered(shareholders));
  const int sheet = shared::FindSheetIndexNoCase(&book, QStringLiteral("APNNE"));
  ASSERT_GT(sheet, 0);
  book.SetSheet(sheet);
  book.SetNumber(shared::FindCodeRow(&book, QStringLiteral("10000")), shared::FindCodeColumn(&book, QStringLiteral("3000")), 50000);
  params::SetParamValue(QStringLiteral("10010000330"), QStringLiteral("60"));
  EXPECT_TRUE(offered(apnne));
  EXPECT_TRUE(offered(shareholders));
}

// The rows the models mask while the run prints (an unused product's block, the history's rows at
// zero under the example's profile and the heading left without them, the checks that pass, the
// models' notes and settings) stay out of the pages; once the run is over the books show them again,
// as the windows do.
TEST_F(PrintRun, RowsTheModelsMaskInPrintStayOutOfThePagesOnly) {
  const struct {
    int Element, Book, Sheet;
    const char *Code, *Left, *Printed; // the row, its label, a label of the same pages that prints
  } cases[] = {
      {ecComponents, shared::biDecision, 1, "120000", "Produit ou service 2", "Produit ou service 1"},
      {ecComponents, shared::biDecision, 1, "220000", "Produit ou service 12", "Produit ou service 1"},
      {ecFactors, shared::biDecision, 3, "760600", "Note globale imposée", "Durée du nouvel emprunt"},
      {ecHistory, shared::biHistory, 1, "13000", "N-1 / N-2 en colonne F", "BILAN ACTIF (2050)"},
      {ecHistory, shared::biHistory, 1, "23000", "Frais d'établissement (brut)", "Terrains (brut)"},
      {ecHistory, shared::biHistory, 1, "22000", "Immobilisations incorporelles", "Immobilisations corporelles"},
      {ecHistory, shared::biHistory, 1, "900000", "CONTRÔLES", "BILAN ACTIF (2050)"},
      {ecHistory, shared::biHistory, 1, "905000", "DÉSÉQUILIBRE", "BILAN ACTIF (2050)"},
      {ecAnnexes, shared::biHistory, 1, "800400", "quand la 2058-C ne donne pas la TVA", "Capitaux propres / total du bilan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Left);
    const QString file = Pdf(QStringLiteral("masque-%1.pdf").arg(QString::fromLatin1(c.Code)));
    PrintDossierToPdf(file, Options, {c.Element}, false);
    const QString text = PdfPageTexts(file).join(QChar('\f')).simplified();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.Printed))) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromUtf8(c.Left)));
    sheet::TBook& book = *shared::Books()[c.Book];
    book.SetSheet(c.Sheet);
    const int row = shared::FindCodeRow(&book, QString::fromLatin1(c.Code));
    ASSERT_GT(row, 0);
    EXPECT_EQ(book.Text(row, 1).simplified().contains(QString::fromUtf8(c.Left)), true) << book.Text(row, 1).toStdString();
    EXPECT_FALSE(book.RowHidden(row)) << "shown again after the run";
    // The model's own masking hides it while the run's parameter is set, and only then.
    struct THost : IPrintHost {
      void ShowError(const QString&) override {}
    } host;
    for (const bool printing : {true, false}) {
      params::SetParamValue(QStringLiteral("10010004441"), printing ? QStringLiteral("1") : QStringLiteral("0"));
      host.Recalculate();
      book.SetSheet(c.Sheet);
      EXPECT_EQ(book.RowHidden(row), printing) << (printing ? "printing" : "on screen");
    }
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

// The treasury elements in their two- and three-page layouts: the areas of each output and its
// orientation (the two-page layout and the summary are landscape, the others keep the dialog's);
// each area is one PDF page (the summary on two pages in the two-page layout), the footers
// numbering the pages printed.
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
    TRecordingOutput output;
    const TPageCounter counter = RecordRun(o, {c.Code}, output);
    ASSERT_EQ(output.Shots.size(), 1u);
    const TRecordingOutput::TShot& shot = output.Shots[0];
    EXPECT_EQ(shot.Kind, shared::ckTreasury);
    EXPECT_EQ(CountAreas(shot.Area), c.Areas) << shot.Area.toStdString();
    EXPECT_EQ(shot.Landscape, c.Landscape);
    EXPECT_EQ(counter.PageCounter(), c.Areas);
    if (c.ThreePages) {
      // Three blocks of twelve months side by side, from column I: I..T, U..AF, AG..AR.
      const QStringList refs = shot.Area.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts);
      ASSERT_EQ(refs.size(), c.Areas);
      for (int i = 0; i < refs.size(); ++i)
        EXPECT_TRUE(refs[i].contains(QStringList{"$I$", "$U$", "$AG$"}[i % 3], Qt::CaseInsensitive)) << refs[i].toStdString();
    }
    EXPECT_FALSE(app::ShellFlags().PrintRunInProgress);
    const QString file = Pdf(QStringLiteral("tres-%1-%2.pdf").arg(c.Code).arg(c.ThreePages ? 3 : 2));
    EXPECT_EQ(PrintDossierToPdf(file, o, {c.Code}, false), c.Areas);
    EXPECT_EQ(PdfPages(file), c.Areas);
    const QStringList texts = PdfPageTexts(file);
    ASSERT_EQ(texts.size(), c.Areas);
    for (int i = 0; i < texts.size(); ++i) {
      EXPECT_TRUE(texts[i].contains(QStringLiteral("PLAN DE TRÉSORERIE"))) << "page " << i + 1;
      EXPECT_TRUE(texts[i].contains(QRegularExpression(QStringLiteral("Page %1\\s*$").arg(i + 1)))) << "page " << i + 1;
    }
  }
}

// Every element prints one PDF page for each area of the print area it hands to the output, and
// the valuation blocks each start a page of their own.
TEST_F(PrintRun, EachAreaIsOnePdfPage) {
  Options.Covers = false;
  Options.Continuous = true;
  const int codes[] = {ecIdentity, ecSummary,    ecHistory,         ecAnnexes,     ecIncome,   ecBalance, ecFunding,
                       ecCashFlow, ecRatios,     ecTreasuryOp,      ecTreasuryNonOp, ecTreasurySummary, ecSeasonality, ecValuation};
  for (const int code : codes) {
    SCOPED_TRACE(code);
    TRecordingOutput output;
    const TPageCounter counter = RecordRun(Options, {code}, output);
    int areas = 0;
    for (const TRecordingOutput::TShot& shot : output.Shots) areas += CountAreas(shot.Area);
    if (code == ecValuation) EXPECT_GT(output.Shots.size(), 2u) << "several blocks";
    const QString file = Pdf(QStringLiteral("aires-%1.pdf").arg(code));
    EXPECT_EQ(PrintDossierToPdf(file, Options, {code}, false), areas);
    EXPECT_EQ(PdfPages(file), areas);
    EXPECT_EQ(counter.PageCounter() - Options.FirstPage + 1, areas) << "pages counted";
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
  TRecordingOutput output;
  output.Probe = [&] { return book->Sheet() == sheet290 && book->RowHidden(row9000); };
  RecordRun(Options, {ecValuation}, output);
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

// The print table "IM_EVAL2" gives each valuation block its PDF scale: at 40 in place of 100, the
// blocks whose table fits print their text smaller (the largest text of the pages).
TEST_F(PrintRun, ValuationBlocksPrintAtTheirTableScale) {
  auto bodyText = [&](const QString& name) {
    const QString file = Pdf(name);
    double largest = 0;
    if (PrintDossierToPdf(file, Options, {ecValuation}, false) < 1) return largest;
    for (const test::TPdfPage& page : test::ReadPdf(file)) {
      const test::TPageBody body = test::MeasureBody(page);
      if (body.Words < 4 || page.Text.contains(QStringLiteral("Imprimé le"))) continue;
      largest = std::max(largest, body.CommonHeight);
    }
    return largest;
  };
  const double asShipped = bodyText(QStringLiteral("eval-100.pdf"));
  ASSERT_GT(asShipped, 0);
  const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation);
  ASSERT_TRUE(valuation);
  valuation->SetSelection(QStringLiteral("IM_EVAL2"));
  const sheet::TArea table = valuation->SelectionArea();
  for (int row = table.Row1 + 1; row <= table.Row2; ++row)
    if (valuation->Value(row, table.Col1 + 2).IsNumber()) valuation->SetNumber(row, table.Col1 + 2, 40);
  const double reduced = bodyText(QStringLiteral("eval-40.pdf"));
  ASSERT_GT(reduced, 0);
  EXPECT_LT(reduced, asShipped * 0.5) << asShipped << " then " << reduced << " points";
}

// The year's closing and length, above the history's first form, print on that form's page: the
// model starts no page before its first form, and a new page before each form after it.
TEST_F(PrintRun, HistoryFirstPageHoldsTheFirstForm) {
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  ASSERT_TRUE(history);
  history->SetSheet(1);
  TCutContext context;
  context.BookIndex = shared::biHistory;
  const QStringList pages = TPageCutter(*history, context).CutPages(QStringLiteral("HIST1"), QStringLiteral("66000-7000"));
  ASSERT_GT(pages.size(), 2);
  auto rowOf = [&](const QString& label) {
    for (int row = 1; row <= history->LastRow(); ++row)
      if (history->Text(row, 1).startsWith(label)) return row;
    return 0;
  };
  const int closing = rowOf(QStringLiteral("Date de clôture")), actif = rowOf(QStringLiteral("BILAN ACTIF")), passif = rowOf(QStringLiteral("BILAN PASSIF"));
  ASSERT_TRUE(closing > 0 && closing < actif && actif < passif);
  history->SetSelection(pages.front());
  EXPECT_LE(history->SelStartRow(), closing);
  EXPECT_GT(history->SelEndRow(), actif) << pages.front().toStdString();
  // The second form starts a page.
  bool starts = false;
  for (const QString& page : pages) {
    history->SetSelection(page);
    starts = starts || history->SelStartRow() == passif;
  }
  EXPECT_TRUE(starts);
}
