/*
 * Google Test cases, on the shell test fixture, check dossier-level helpers of the shell. The
 * helpers covered are screen zoom, the offer to open a written file, TZelvane's modified and
 * read-only state, and currency tags and lists. The rest are per-column currency parameters,
 * status-bar texts, vendor accents and identity, exception records and their log, and the
 * valuation view's formulas. Each test first sets the global state the helper reads: ini entries
 * through WriteIni, books in shared::Books(), ShellFlags, module switches and SharedTexts. It then
 * compares results. FSink, inherited from the fixture, scripts the answers to questions and keeps
 * the requests. Shown() lists messages displayed, so an empty list means no error was reported.
 */
#include "main/shell/workbook/CurrencyList.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/messages/ExceptionLog.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/messages/ZelvaneError.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QFile>
#include <map>

using namespace zelvane;
using namespace zelvane::app;

namespace {
// An empty subclass, so these tests are grouped under this name and share TShellTest's set-up and
// the FSink and Shown helpers.
class DossierContext : public shelltest::TShellTest {};
} // namespace

TEST_F(DossierContext, ZoomFollowsTheScreenWidth) {
  struct Case { int percent, width, expected; };
  // Three width bands scale the percentage: below 1024 by 80, from 1024 to 1279 unchanged, from
  // 1280 up by 120. Odd values show the rounding: 33 at 800 gives 33*80/100 = 26.4, expected as
  // 26, and 75 at 1920 gives 75*120/100 = 90.
  const Case cases[] = {{100, 800, 80}, {100, 1023, 80}, {100, 1024, 100}, {100, 1279, 100},
                        {100, 1280, 120}, {100, 16384, 120}, {33, 800, 26}, {75, 1920, 90}};
  for (const Case& c : cases) EXPECT_EQ(ScaleZoomToScreen(c.percent, c.width), c.expected) << c.width;
}

// A written file is opened in another program only when the user says so: the question names the
// file; "No" opens nothing and is no failure; "Yes" opens it, and a failed opening is reported.
TEST_F(DossierContext, AWrittenFileIsOpenedOnlyWhenTheUserSaysSo) {
  QStringList opened;
  bool result = true;
  const auto open = [&](const QString& f) {
    opened << f;
    return result;
  };
  // The sink gives this answer to the next question, here "No", so nothing may be opened and the
  // call still succeeds.
  FSink.Answer(ui::mrNo);
  EXPECT_TRUE(OfferToOpen(QStringLiteral("/tmp/export.xlsx"), open));
  EXPECT_TRUE(opened.isEmpty());
  // Exactly one question was asked, naming the file and offering Yes and No buttons.
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_TRUE(FSink.Requests[0].text.contains(QStringLiteral("/tmp/export.xlsx")));
  EXPECT_EQ(FSink.Requests[0].buttons, ui::mbYesNo);
  FSink.Answer(ui::mrYes);
  EXPECT_TRUE(OfferToOpen(QStringLiteral("/tmp/export.xlsx"), open));
  EXPECT_EQ(opened, QStringList{QStringLiteral("/tmp/export.xlsx")});
  // The opener now fails, and OfferToOpen must pass that failure on as false even though the user
  // said "Yes".
  result = false;
  FSink.Answer(ui::mrYes);
  EXPECT_FALSE(OfferToOpen(QStringLiteral("/tmp/note.pdf"), open));
}

TEST_F(DossierContext, ModifiedAndReadOnly) {
  struct Case { bool readOnly, maker, value, modified; };
  // Each row reads readOnly, maker site, value passed to SetModified, then the expected Modified.
  // Read-only refuses the flag unless MakerSite is set. Clearing it gives false in the last row.
  const Case cases[] = {{false, false, true, true}, {true, false, true, false}, {true, true, true, true},
                        {false, false, false, false}};
  for (const Case& c : cases) {
    TZelvane z;
    // MakerSite is a global flag, set before SetReadOnly, which reads it when it decides on the
    // save command.
    ShellFlags().MakerSite = c.maker;
    bool saveEnabled = true;
    z.SaveEnabled = [&](bool on) { saveEnabled = on; };
    z.SetReadOnly(c.readOnly);
    // Save stays enabled only when the dossier is neither read-only nor on the maker site.
    EXPECT_EQ(saveEnabled, !c.readOnly && !c.maker);
    z.SetModified(c.value);
    EXPECT_EQ(z.Modified, c.modified) << c.readOnly << c.maker;
  }
}

// Unset or not a number, the euro (index 0), as the preferences window shows it.
TEST_F(DossierContext, CurrencyTagsThatAreNotNumbersReadTheEuro) {
  struct Case { const char* in; const char* out; int inTag, outTag; };
  // A null entry means the key is never written, so the constructor sees no value. "abc" and "2.5"
  // are not whole numbers and fall back to 0. " 4 " with spaces still reads as 4.
  const Case cases[] = {{nullptr, nullptr, 0, 0}, {"3", "17", 3, 17}, {"abc", "", 0, 0}, {"2.5", " 4 ", 0, 4}, {"1", "1", 1, 1}};
  for (const Case& c : cases) {
    if (c.in) WriteIni("Preferences", "cbDevisesIn_Tag", c.in);
    if (c.out) WriteIni("Preferences", "cbDevisesOut_Tag", c.out);
    // The tags are read when TZelvane is built, so the object is made after the ini entries are
    // written.
    const TZelvane z;
    EXPECT_EQ(z.CurrencyInTag, c.inTag) << (c.in ? c.in : "absent");
    EXPECT_EQ(z.CurrencyOutTag, c.outTag);
  }
}

TEST_F(DossierContext, ShippedCurrencyList) {
  const TCurrencyList& list = Currencies();
  // The shipped list has 20 entries whose codes equal their positions, so a code can index the
  // list.
  ASSERT_EQ(list.Count(), 20);
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.At(i)->Code, i); // codes are positions
  // Symbol lookup is case-sensitive: "usd" is not found, and an unknown symbol gives -1.
  EXPECT_EQ(list.GetDeviseCode("USD"), 17);
  EXPECT_EQ(list.GetDeviseCode("usd"), -1);
  EXPECT_EQ(list.GetDeviseCode("XXX"), -1);
  struct Case { int in, out; const char* rate; };
  // Rates come as text with a comma decimal. A currency against itself gives "1". An index out of
  // range on either side, such as 40 or -1, gives "0".
  const Case cases[] = {{1, 0, "6,55957"}, {0, 1, "0,152449"}, {3, 0, "1936,27"}, {0, 3, "0,516457"},
                        {1, 1, "1"}, {0, 40, "0"}, {-1, 0, "0"}};
  for (const Case& c : cases) EXPECT_EQ(TZelvane::ConversionRateText(c.in, c.out), c.rate) << c.in << "->" << c.out;
}

TEST_F(DossierContext, CurrencyListFromAFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("devises.xml");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Two entries share the symbol "S", and the second has an amount of 0, to test duplicate lookup
  // and a zero divisor.
  f.write("<Devises><Devise Code=\"0\" Libelle=\"A\" Symbole=\"S\" Montant=\"2\" Multiplicateur=\"1\"/>"
          "<Devise Code=\"1\" Libelle=\"B\" Symbole=\"S\" Montant=\"0\" Multiplicateur=\"10\"/></Devises>");
  f.close();
  TCurrencyList list;
  QString error;
  ASSERT_TRUE(list.Load(path, error)) << error.toStdString();
  EXPECT_EQ(list.GetDeviseCode("S"), 1); // the later entry
  EXPECT_EQ(list.ConversionRateText(0, 1), "0"); // an amount of 0 divides to nothing
  // A failed load returns false and leaves the list empty, not holding the earlier entries.
  EXPECT_FALSE(list.Load(dir.filePath("absent.xml"), error));
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(DossierContext, StoreColumnCurrenciesWritesEveryColumnOfTheSpan) {
  ASSERT_TRUE(OpenModelBook(shared::biParams).has_value());
  // Column 4's value is kept so the test can show the span {1, 3} stops at column 3.
  const QString column4 = GetParamValue("10010004600");
  TZelvane::StoreColumnCurrencies(1, 0, -3, {1, 3});
  for (int c = 1; c <= 3; ++c) {
    // Each column's codes are 10 apart. For column 2, k = 10, so the flag is 10010004520, the
    // scale 10010004760 and the rate 10010004580.
    const int k = 10 * (c - 1);
    auto code = [](int n) { return QStringLiteral("1001000%1").arg(n); };
    EXPECT_EQ(GetParamValue(code(4510 + k)), "1") << c;
    EXPECT_EQ(params::GetParamInt(code(4750 + k)), -3); // the entry scale as given
    // The stored number is the column plus 65536, for example 65538 for column 2. The output
    // number at 4930 + k is the column alone.
    EXPECT_EQ(GetParamNumber(code(4690 + k)), c + 65536);
    EXPECT_EQ(GetParamValue(code(4630 + k)), "FRF");
    EXPECT_EQ(GetParamValue(code(4810 + k)), QString::fromUtf8("Franc français"));
    EXPECT_EQ(GetParamNumber(code(4930 + k)), c);
    EXPECT_EQ(GetParamValue(code(4870 + k)), "EUR");
    EXPECT_EQ(GetParamValue(code(5060 + k)), "Euro");
    EXPECT_DOUBLE_EQ(GetParamNumber(code(4570 + k)), 6.55957); // the rate text is typed in: a number
  }
  EXPECT_EQ(GetParamValue("10010004600"), column4); // column 4 untouched
  TZelvane::StoreColumnCurrencies(1, 1, 0, {2, 2});
  // Same currency in and out with scale 0: column 2's flag, 4510 + 10, is "0".
  EXPECT_EQ(GetParamValue("10010004520"), "0"); // franc to franc without scale: no conversion
  // A symbol the list does not know keeps the column's currencies.
  TZelvane::StoreColumnCurrencies(Currencies().GetDeviseCode("XXX"), -1, 0, {3, 3});
  // Column 3 still holds what the first call wrote: 3 + 65536 at 4690 + 20, and 3 at 4930 + 20.
  EXPECT_EQ(GetParamNumber("10010004710"), 3 + 65536);
  EXPECT_EQ(GetParamNumber("10010004950"), 3);
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(DossierContext, ApeStatusPanel) {
  struct Case { const char* ape2008; const char* ape2003; const char* text; const char* hint; };
  // The text keeps each code up to ';', prefixed by its year and ending in "..."; the hint holds
  // the label after ';'. With both codes, texts are joined by " - " and hints by a carriage return
  // and line feed.
  const Case cases[] = {
      {"", "", "", ""},
      {"", "721Z;Conseil", "APE 2003 : 721Z...", "Libellé APE 2003 : Conseil"},
      {"6202A;Conseil informatique", "", "APE 2008 : 6202A...", "Libellé APE 2008 : Conseil informatique"},
      {"6202A;Conseil", "721Z;Ancien", "APE 2008 : 6202A - APE 2003 : 721Z...",
       "Libellé APE 2008 : Conseil\r\nLibellé APE 2003 : Ancien"},
      {"x", "y", "", ""}, // one character is not a code
  };
  for (const Case& c : cases) {
    QString text, hint;
    TZelvane::ApeStatusTexts(QString::fromUtf8(c.ape2008), QString::fromUtf8(c.ape2003), text, hint);
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    EXPECT_EQ(hint, QString::fromUtf8(c.hint));
  }
}

TEST_F(DossierContext, DossierNameFillsTheStatusBarAndTheParameter) {
  ASSERT_TRUE(OpenModelBook(shared::biParams).has_value());
  // The dossier number "12345" shows zero-padded to nine digits in panel 1. The APE code set below
  // fills panel 2.
  SetParamValue("10010000190", "12345");
  SetParamValue("10010006260", "6202A;Conseil");
  TZelvane z;
  std::map<int, QString> panels;
  z.StatusPanel = [&](int panel, const QString& text, const QString&) { panels[panel] = text; };
  z.SetDossierName("TALVORIN");
  EXPECT_EQ(panels[0], "TALVORIN");
  EXPECT_EQ(panels[1], "000012345");
  EXPECT_EQ(panels[2], "APE 2008 : 6202A...");
  // Besides the status bar, the name is written into the dossier parameter 10010000060.
  EXPECT_EQ(GetParamValue("10010000060"), "TALVORIN");
}

TEST_F(DossierContext, VendorAccentsAndIdentity) {
  // Character codes 218, 219, 222, 211 and 212 are corrected to the accented letters in the
  // expected text, and ';' becomes ','.
  const QString vendor = QString(QChar(218)) + "t" + QChar(219) + QChar(222) + QChar(211) + QChar(212) + ";x";
  EXPECT_EQ(FixVendorAccents(vendor), QString::fromUtf8("étêèàâ,x"));
  // A 300-character input is cut to 255.
  EXPECT_EQ(FixVendorAccents(QString(300, 'a')).size(), 255);

  struct Case { const char* consultant; const char* company; const char* identity; };
  // With neither name set, the default identity is shown. A company alone shows as is. A
  // consultant comes first, joined to the company by a carriage return.
  const Case cases[] = {{"", "", "Mirtolan"}, {"", "Cabinet", "Cabinet"}, {"Anne", "Cabinet", "Anne\rCabinet"}};
  for (const Case& c : cases) {
    shared::SharedTexts().ConsultantName = c.consultant;
    shared::SharedTexts().UserCompany = c.company;
    EXPECT_EQ(IdentityText(), c.identity);
  }
}

namespace {
// A function of its own, so the address given to DescribeAddress resolves to a named location in
// this unit.
[[noreturn]] void RaiseMissingBook() { throw EFichierNonCharge("Le fichier annuel.ztw n'est pas chargé en mémoire"); }
} // namespace

TEST_F(DossierContext, ExceptionRecordsAndTheLogFile) {
  // The handler location comes from the throwing function's address, cast to a data pointer.
  const TCodeLocation handler = DescribeAddress(reinterpret_cast<const void*>(&RaiseMissingBook));
  TExceptionInfo own;
  try {
    RaiseMissingBook();
  } catch (const std::exception& e) {
    own = DescribeException(&e, handler);
  }
  const QStringList lines = FormatExceptionRecord(own);
  // A record has at least a header, a location line, the frame-dump title, the frame lines and a
  // final empty line.
  ASSERT_GE(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith("Exception EFichierNonCharge ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith(QString::fromUtf8(": Le fichier annuel.ztw n'est pas chargé en mémoire")));
  EXPECT_TRUE(lines[1].startsWith("  Exception occured at $"));
  EXPECT_TRUE(lines[1].contains("Unit \"DossierContextTest.cpp\"")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains("RaiseMissingBook")) << lines[1].toStdString();
  EXPECT_EQ(lines[2], "  Except frame-dump:");
  // Counted from the end: the catch frame, then the handler address, then one more line, then the
  // empty line.
  EXPECT_TRUE(lines[lines.size() - 4].endsWith("(type: catch, handles exception)"));
  EXPECT_TRUE(lines[lines.size() - 3].startsWith("      Handler at $"));
  EXPECT_TRUE(lines.last().isEmpty());

  const std::runtime_error other("disk full");
  const TExceptionInfo foreign = DescribeException(&other, handler);
  EXPECT_EQ(FormatExceptionRecord(foreign)[0].section(' ', 0, 1), "Exception std::runtime_error");
  // Only exceptions of the suite's own types have their message written; a standard exception
  // shows just its type.
  EXPECT_FALSE(FormatExceptionRecord(foreign)[0].contains("disk full")); // only the suite's messages

  TExceptionLog log;
  int shown = 0;
  // OnRecord runs once for each record taken, so shown counts the records.
  log.OnRecord = [&] { ++shown; };
  log.Record(own);
  log.Record(foreign);
  QFile file(TExceptionLog::FilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList written = QString::fromUtf8(file.readAll()).split('\n');
  file.close();
  // The file starts with the first record exactly as formatted, its trailing empty line included,
  // and the foreign record follows.
  EXPECT_EQ(written.mid(0, lines.size()), lines);           // the first record, its empty line included
  EXPECT_TRUE(written[lines.size()].startsWith("Exception std::runtime_error"));
  EXPECT_EQ(shown, 2);

  ShellFlags().DemonstrationMode = true;
  const QDateTime before = QFileInfo(TExceptionLog::FilePath()).lastModified();
  log.Record(own);
  // In demonstration mode the record is dropped. The in-memory lines still match the two written
  // records, since splitting on the final newline counts one extra empty piece. The file time is
  // unchanged and OnRecord is not called.
  EXPECT_EQ(log.Lines().size(), written.size() - 1);
  EXPECT_EQ(QFileInfo(TExceptionLog::FilePath()).lastModified(), before);
  EXPECT_EQ(shown, 2);
}

TEST_F(DossierContext, EvalViewRecalcSetsTheMethodFormulas) {
  auto book = std::make_shared<sheet::TBook>();
  // A valuation book: A1 holds 5, column 3 holds one formula text per row, and row 6, the last
  // used row, holds the code line.
  book->SetSheetName(1, QString::fromUtf8("ChoixMéthodes"));
  book->SetNumber(1, 1, 5);
  book->SetText(2, 3, "A1*2");   // the formula text of row 2, for column 2
  book->SetText(3, 3, "A1*(");   // does not parse: traced, the loop goes on
  book->SetText(4, 3, "A1+1");
  book->SetText(6, 3, "11000");  // the code line (last used row)
  shared::Books()[shared::biValuation] = book;
  // With ValuationModule off the call returns at once, so no formula is set.
  EvalViewRecalc(); // without the valuation module nothing happens
  EXPECT_EQ(book->Formula(2, 2), "");
  shared::Modules().ValuationModule = true;
  EvalViewRecalc();
  EXPECT_EQ(book->Formula(2, 2), "A1*2");
  // "A1*(" does not parse: that row stays empty while the loop goes on to row 4, whose formula
  // gives 5 + 1 = 6.
  EXPECT_EQ(book->Formula(3, 2), "");
  EXPECT_DOUBLE_EQ(book->Number(4, 2), 6);
  // Selection events are on again after the recalculation.
  EXPECT_TRUE(ShellFlags().SelectionEvents);
}
