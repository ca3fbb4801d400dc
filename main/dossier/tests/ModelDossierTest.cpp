// The dossier file on the models the build produced.
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/shell/document/BlankCellList.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/api/tests/WorkspaceImage.h"
#include "platform/sheet/io/BookFileError.h"
#include "main/shell/workbook/CarriedInputs.h"
#include "platform/text/DateText.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/tests/FuzzCorpus.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Entry point of the dossier fuzz harness, declared here so ReplaysItsCorpus can hand it to the
// corpus replay; it takes a byte buffer and its length.
int FuzzDossierFile(const std::uint8_t* data, std::size_t size);

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

using zelvane::dossier::test::kProgramDir;
using zelvane::dossier::test::ReadAll;

// Empty when equal; else the first line that differs, with its number.
std::string FirstDifference(const QByteArray& a, const QByteArray& b) {
  // Splitting on '\n' keeps a trailing empty piece: "a\n" gives ["a", ""] while "a" gives ["a"].
  const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
  // The loop runs to the longer list, and value(i) returns an empty array past the end. So a
  // missing line compares equal to an empty one, and "a\n" against "a" reports no difference.
  for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i) {
    const QByteArray x = la.value(i), y = lb.value(i);
    if (x != y) return "line " + std::to_string(i + 1) + ": " + x.toStdString() + " | " + y.toStdString();
  }
  // An empty result means the inputs matched, which is what the tests compare against "".
  return {};
}

// The display mode a load derives from the modules of the books the test opened.
int DerivedDisplayMode() { return !shared::Books()[shared::biHistory] ? 1 : !shared::Modules().ForecastModule ? 2 : 0; }

// Each unlocked cell of the saved columns gets a value of its own (a text every seventh cell).
int FillInputs() {
  // The count drives both the value written and the choice of text over number.
  int filled = 0;
  for (const TXmlZelvane::TSavedSheet& s : TXmlZelvane::SavedSheets()) {
    // Books that were not opened for this history kind are null and skipped.
    sheet::TBook* book = shared::Books()[size_t(s.Book)].get();
    if (!book) continue;
    // The lookup yields a value past NumSheets when the sheet is not found, so such sheets are
    // skipped rather than failing here.
    const int sheet = shared::FindSheetIndexNoCase(book, s.Sheet);
    if (sheet > book->NumSheets()) continue;
    // The sheet is made current first, because LastRow takes no sheet argument.
    book->SetSheet(sheet);
    const int lastRow = book->LastRow();
    for (const QString& code : s.Codes) {
      const int col = shared::FindCodeColumn(book, code);
      if (col <= 0) continue;
      // Rows run up to but not including LastRow. The valuation test reads each column's code from
      // that last row.
      for (int r = 1; r < lastRow; ++r) {
        // Only unlocked cells are filled, so formulas and labels stay as the model has them.
        if (book->CellFormat(sheet, r, col).Locked) continue;
        // The counter is incremented before the test. The 7th and 14th cells get "note 7, S.A."
        // and "note 14, S.A.", a text holding a comma, which is also the decimal separator under
        // the fixture's French format. The others get numbers such as 1.25, 2.25, so every value
        // is distinct.
        if (++filled % 7 == 0)
          book->SetText(sheet, r, col, QStringLiteral("note %1, S.A.").arg(filled));
        else
          book->SetNumber(sheet, r, col, filled + 0.25);
      }
    }
  }
  // The parameters a load derives from the file's settings keep values that agree with them: the
  // module state and the display mode of a dossier with the books the test opened.
  const shared::TModules& m = shared::Modules();
  // History is taken from whether the history book is open, not from the HistoryModule flag, which
  // the tests set only after filling.
  const bool history = shared::Books()[shared::biHistory] != nullptr, forecast = m.ForecastModule;
  // DerivedDisplayMode gives 1 without a history book, 2 with one but no forecast module, and 0
  // otherwise.
  const int mode = DerivedDisplayMode();
  if (sheet::TBook* params = shared::Books()[shared::biParams].get()) {
    // The parameter book is set to the "Param sav" sheet, because the three-argument SetNumber
    // below names no sheet.
    params->SetSheet(shared::FindSheetIndexNoCase(params, QStringLiteral("Param sav")));
    const int col = shared::FindCodeColumn(params, QStringLiteral("3000"));
    // Each value follows the same flags a load reads. Mode 1 gives the pair 4310/4320 the values
    // (1, 0), mode 2 gives (0, 1), and mode 0 gives (0, 0). The last code is 1 with the Trevix
    // module, else 0 with a history book, else 2.
    const std::pair<const char*, double> derived[] = {{"10010005950", m.NormalHistory ? 1 : 0},
                                                      {"10010006250", 0},
                                                      {"10010001200", 0},
                                                      {"10010004290", history ? 1 : 0},
                                                      {"10010004300", forecast ? 1 : 0},
                                                      {"10010006170", forecast && m.TreasuryModule ? 1 : 0},
                                                      {"10010004310", mode == 1 ? 1 : 0},
                                                      {"10010004320", mode == 2 ? 1 : 0},
                                                      {"10010002500", 0},
                                                      {"10010004340", m.TrevixModule ? 1 : history ? 0 : 2}};
    // Each code is looked up as a row of the current sheet and written in the "3000" column.
    for (const auto& [code, value] : derived) params->SetNumber(shared::FindCodeRow(params, QString::fromLatin1(code)), col, value);
  }
  // FilledDossierSurvivesSaveAndLoad requires this count to exceed 100.
  return filled;
}

// Every test runs twice, with NormalHistory true ("Normal") and false ("Simplified"), as named by
// the instantiation at the end.
class ModelDossierTest : public ::testing::TestWithParam<bool> {
protected:
  // The books, modules, dossier state, services and comments are reached through global accessors,
  // so each test resets them before opening the models. Otherwise one test's dossier would leak
  // into the next.
  void SetUp() override {
    shared::ReleaseBooks();
    shared::Modules() = shared::TModules{};
    // NormalHistory is set before the models are opened, as OpenDossierModels is given the same
    // parameter.
    shared::Modules().NormalHistory = GetParam();
    DossierState() = TDossierState{};
    SetDossierServices(nullptr);
    DossierComments().Clear();
    // Opened lists the models read. An empty list means the build produced none, and the test is
    // skipped rather than failed.
    Opened = OpenDossierModels(kProgramDir, GetParam());
    if (Opened.isEmpty()) GTEST_SKIP() << "no models built";
  }
  // Releasing the books leaves nothing open for the tests outside this fixture.
  void TearDown() override { shared::ReleaseBooks(); }
  QStringList Opened;
  // Scratch folder for the saved files, removed with the fixture.
  QTemporaryDir FDir;
  // The French format settings stay in force for the fixture's lifetime, so values are written and
  // read with a decimal comma, as in "42,5".
  text::TFormatSettingsScope FFormat{text::FrenchFormatSettings()};
};

} // namespace

// For each saved sheet, every row holding an input must carry a non-empty code that no earlier row
// of that sheet carries.
TEST_P(ModelDossierTest, EveryInputCellHasAUniqueRowCode) {
  for (const TXmlZelvane::TSavedSheet& s : TXmlZelvane::SavedSheets()) {
    sheet::TBook* book = shared::Books()[size_t(s.Book)].get();
    if (!book) continue;
    const int sheet = shared::FindSheetIndexNoCase(book, s.Sheet);
    // A saved sheet missing from its book fails the test instead of being skipped, unlike in
    // FillInputs.
    ASSERT_LE(sheet, book->NumSheets()) << s.Sheet.toStdString() << " missing from " << book->TableName().toStdString();
    book->SetSheet(sheet);
    QSet<QString> seen;
    for (int r = 1; r < book->LastRow(); ++r) {
      const QString code = shared::GetRowCode(book, r);
      bool input = false;
      for (const QString& c : s.Codes)
        if (const int col = shared::FindCodeColumn(book, c); col > 0 && !book->CellFormat(sheet, r, col).Locked) input = true;
      if (input) {
        EXPECT_FALSE(code.isEmpty()) << s.Sheet.toStdString() << " row " << r;
        EXPECT_FALSE(seen.contains(code)) << s.Sheet.toStdString() << " row " << r << " code " << code.toStdString();
      }
      // Every row's code is recorded, locked rows included, so an input row that repeats the code
      // of any earlier row also fails.
      seen.insert(code);
    }
  }
}

TEST_P(ModelDossierTest, FilledDossierSurvivesSaveAndLoad) {
  // More than 100 filled cells makes sure the models offer enough inputs for the round trip to
  // mean something.
  ASSERT_GT(FillInputs(), 100);
  shared::Modules().HistoryModule = shared::Books()[shared::biHistory] != nullptr;
  const QString first = FDir.filePath(QStringLiteral("a.zt7")), second = FDir.filePath(QStringLiteral("b.zt7"));
  DossierState().Name = QStringLiteral("Essai");
  TXmlZelvane writer;
  writer.FileName = first;
  // Messages that a save or load would show go to the scripted sink while the scope lives. The
  // test requires that none were asked for.
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  ASSERT_TRUE(writer.SaveDossier());
  // Fresh models, then the file, then the same file again.
  OpenDossierModels(kProgramDir, GetParam());
  DossierState() = TDossierState{};
  TXmlZelvane reader;
  reader.FileName = first;
  reader.LoadDossier();
  // Every open book is recalculated, so computed cells reflect the loaded inputs before the second
  // save writes them.
  for (const shared::TBookRef& b : shared::Books())
    if (b) b->RecalcAll();
  TXmlZelvane again;
  again.FileName = second;
  ASSERT_TRUE(again.SaveDossier());
  // The two saves must be byte-identical; on failure the first differing line is shown.
  EXPECT_EQ(FirstDifference(ReadAll(first), ReadAll(second)), "");
  QStringList shown;
  for (const ui::TMessageRequest& r : sink.Requests) shown << r.text;
  EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

// Blanked cells go into the file by their codes and come back at their places; a cell of a row
// without a code keeps its row number.
TEST_P(ModelDossierTest, BlankedCellsSurviveSaveAndLoad) {
  shared::Modules().HistoryModule = shared::Books()[shared::biHistory] != nullptr;
  // BlankCells is a global list. It is emptied so it holds only the cases below.
  BlankCells().clear();
  struct TCase {
    int kind;
    int sheet;
    bool coded;
  };
  // One cell per kind of book, with the history book tried once on a coded row and once on a row
  // without a code.
  const TCase cases[] = {{shared::ckParams, 1, true},      {shared::ckHistory, 1, true},         {shared::ckHistory, 1, false},
                         {shared::ckComponents, 1, true},  {shared::ckGeneralFactors, 3, true}};
  for (const TCase& c : cases) {
    // A case is dropped when its book is not open or lacks the sheet.
    sheet::TBook* book = shared::GetBookByIndex(shared::ChildKindToBookIndex(c.kind, -1)).get();
    if (!book || c.sheet > book->NumSheets()) continue;
    book->SetSheet(c.sheet);
    int row = 0;
    // The scan starts at row 2 and stops at the first row whose code presence matches the case.
    // For coded true, the first row with a code is taken; for false, the first row without one.
    for (int r = 2; r < book->LastRow() && !row; ++r)
      if (shared::GetRowCode(book, r).isEmpty() != c.coded) row = r;
    // The "3000" column is used when found; otherwise column 1, since the lookup returns 0 or less
    // on a miss.
    const int col = std::max(1, shared::FindCodeColumn(book, QStringLiteral("3000")));
    if (row > 0) BlankCells().push_back({c.kind, c.sheet, row, col});
  }
  // At least 3 of the 5 cases must find a cell.
  ASSERT_GE(BlankCells().size(), 3u);
  // The list is copied before saving, because the reload below rebuilds BlankCells from the file.
  const TBlankCellColl blanked = BlankCells();
  TXmlZelvane writer;
  writer.FileName = FDir.filePath(QStringLiteral("a.zt7"));
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  ASSERT_TRUE(writer.SaveDossier());
  // The blanked cells must appear in their own section of the file.
  EXPECT_TRUE(ReadAll(writer.FileName).contains("<CellulesMasquees>"));
  OpenDossierModels(kProgramDir, GetParam());
  BlankCells().clear();
  TXmlZelvane reader;
  reader.FileName = writer.FileName;
  reader.LoadDossier();
  // The whole list must come back equal, in the same order, with the uncoded row keeping its row
  // number.
  EXPECT_EQ(BlankCells(), blanked);
  // The list is emptied again so later tests start without blanked cells.
  BlankCells().clear();
}

// The consolidation of each history column goes into the file and comes back; a file written
// before it was kept opens as it always did, every column with its own accounts.
TEST_P(ModelDossierTest, ConsolidatedColumnsSurviveSaveAndLoad) {
  shared::Modules().HistoryModule = shared::Books()[shared::biHistory] != nullptr;
  if (!shared::Modules().HistoryModule) GTEST_SKIP() << "no history model";
  // Column 2 receives the text "1" and column 3 the number 1.0, while column 1 keeps its default.
  // Both forms must be saved as 1.
  app::SetHistCodeValue(QStringLiteral("Div1030"), QStringLiteral("1"), 2); // as an import writes it
  app::SetHistCodeValue(QStringLiteral("Div1030"), 1.0, 3);               // as the identity card does
  TXmlZelvane writer;
  writer.FileName = FDir.filePath(QStringLiteral("c.zt7"));
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  ASSERT_TRUE(writer.SaveDossier());
  QByteArray saved = ReadAll(writer.FileName);
  // The section lists the three columns in order: 0;1;1.
  EXPECT_TRUE(saved.contains("<ComptesConsolides>0;1;1</ComptesConsolides>"));
  const QString old = FDir.filePath(QStringLiteral("old.zt7"));
  {
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // replace alters saved in place, writing a copy of the file without the section, as an older
    // file would be.
    f.write(saved.replace("<ComptesConsolides>0;1;1</ComptesConsolides>", ""));
  }
  struct TCase {
    QString File;
    std::array<int, 3> Flags;
  } cases[] = {{writer.FileName, {0, 1, 1}}, {old, {0, 0, 0}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    // Fresh models for each file, so the values of the first load do not carry into the second.
    OpenDossierModels(kProgramDir, GetParam());
    DossierState() = TDossierState{};
    TXmlZelvane reader;
    reader.FileName = c.File;
    reader.LoadDossier();
    // History columns are numbered from 1, while Flags is indexed from 0.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(app::GetHistCodeValue(QStringLiteral("Div1030"), i).toInt(), c.Flags[size_t(i - 1)]) << i;
  }
}

// Row labels name things as the user knows them, never by an internal code such as "(Div1030)".
TEST_P(ModelDossierTest, LabelsShowNoInternalCodes) {
  // Matches "(Div" or "(DIV", then digits, then ")", for example "(Div1030)"; "(div1030)" and
  // "Div1030" without brackets do not match.
  const QRegularExpression code(QStringLiteral("\\((Div|DIV)[0-9]+\\)"));
  for (const shared::TBookRef& book : shared::Books()) {
    if (!book) continue;
    // Column 1 of every sheet is checked, down to that column's own length.
    for (int s = 1; s <= book->NumSheets(); ++s)
      for (int r = 1; r <= book->SheetObject(s).ColumnLength(1); ++r)
        EXPECT_FALSE(code.match(book->Text(s, r, 1)).hasMatch()) << book->TableName().toStdString() << " " << book->Text(s, r, 1).toStdString();
  }
}

// The parameter sheet shows a registration number or a telephone with all its digits (a number from
// an older dossier included) and a date as a date.
TEST_P(ModelDossierTest, ParameterSheetShowsCodesAndDates) {
  sheet::TBook* params = shared::Books()[shared::biParams].get();
  ASSERT_TRUE(params);
  params->SetSheet(shared::FindSheetIndexNoCase(params, QStringLiteral("Param sav")));
  const int col = shared::FindCodeColumn(params, QStringLiteral("3000"));
  struct TCase {
    const char* code;
    double number;
    QString shown;
  };
  // The expected date texts are built through the same conversions the display uses, so they
  // follow the active French format. The 14-digit number must show every digit.
  const TCase cases[] = {
      {"10010000190", 12345678900012.0, QStringLiteral("12345678900012")},
      {"10010000150", 478000000, QStringLiteral("478000000")},
      {"10010000210", 46370, text::DateToStr(text::SerialToDate(46370))},
      {"10010000010", 46371, text::DateToStr(text::SerialToDate(46371))},
  };
  for (const TCase& c : cases) {
    const int row = shared::FindCodeRow(params, QString::fromLatin1(c.code));
    // A missing code stops the test, since the row would otherwise be 0.
    ASSERT_GT(row, 0) << c.code;
    // Text reads back the displayed form of the number just written.
    params->SetNumber(row, col, c.number);
    EXPECT_EQ(params->Text(row, col), c.shown) << c.code;
  }
}

TEST_P(ModelDossierTest, ToolLoadsPrintsAndResaves) {
  FillInputs();
  shared::Modules().HistoryModule = shared::Books()[shared::biHistory] != nullptr;
  // The display mode is set to the one a load derives, so the tool's resave reproduces it.
  DossierState().DisplayMode = DerivedDisplayMode();
  const QString path = FDir.filePath(QStringLiteral("t.zt7")), copy = FDir.filePath(QStringLiteral("u.zt7"));
  TXmlZelvane writer;
  writer.FileName = path;
  ASSERT_TRUE(writer.SaveDossier());
  // The dossier tool runs as its own process and is given "load" or "resave" commands.
  const QString tool = kProgramDir + QStringLiteral("/zvdossier");
  QProcess p;
  p.start(tool, {QStringLiteral("load"), path});
  // A run longer than two minutes fails the test.
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  // The tool prints tab-separated lines. HistoNormal must echo the fixture's parameter as True or
  // False.
  EXPECT_TRUE(out.contains(QStringLiteral("HistoNormal\t") + (GetParam() ? "True" : "False")));
  EXPECT_TRUE(out.contains(QStringLiteral("Paramètres\tParam_sav\t")));
  EXPECT_TRUE(out.contains(QStringLiteral("Historique\tHistorique\t")));

  p.start(tool, {QStringLiteral("resave"), path, copy});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QByteArray a = ReadAll(path), b = ReadAll(copy);
  // The text is cut from the opening tag up to the closing tag, so
  // "<ZelvaneVersion>x</ZelvaneVersion>" becomes "</ZelvaneVersion>" in both files. If either tag
  // is missing, the text is left as it is.
  const auto dropVersion = [](QByteArray& t) {
    const qsizetype s = t.indexOf("<ZelvaneVersion>"), e = t.indexOf("</ZelvaneVersion>");
    if (s >= 0 && e > s) t.remove(s, e - s);
  };
  dropVersion(a);
  dropVersion(b);
  EXPECT_EQ(FirstDifference(a, b), "");

  // A refused file: message, exit 1, nothing written.
  QFile::remove(copy);
  QFile bad(path);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // A truncated document the tool must refuse.
  bad.write("<zelvane><Param");
  bad.close();
  p.start(tool, {QStringLiteral("resave"), path, copy});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 1);
  // The error message must name the file it refused.
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("t.zt7")));
  EXPECT_FALSE(QFile::exists(copy));
  // The refused file itself is left byte for byte as it was.
  EXPECT_EQ(ReadAll(path), QByteArray("<zelvane><Param"));
}

// Every input cell of the valuation book (the sheet of the window's own settings aside) lies in a
// column the file keeps; a value typed into each comes back after a save and a reopen, and after
// the dossier tool saved the file again.
TEST_P(ModelDossierTest, EveryValuationInputSurvivesSaveReopenAndResave) {
  if (!shared::Books()[shared::biValuation]) GTEST_SKIP() << "no valuation model";
  struct TInput {
    int Sheet, Row, Col;
    double Value;
  };
  // Collects every unlocked cell below the last row and left of the last column on each sheet
  // except "service". Value is filled in afterwards.
  const auto inputs = [] {
    std::vector<TInput> found;
    sheet::TBook& book = *shared::Books()[shared::biValuation];
    for (int s = 1; s <= book.NumSheets(); ++s) {
      if (book.SheetName(s) == QLatin1String("service")) continue;
      book.SetSheet(s);
      for (int r = 1; r < book.LastRow(); ++r)
        for (int c = 1; c < book.LastCol(); ++c)
          if (!book.CellFormat(s, r, c).Locked) found.push_back({s, r, c, 0});
    }
    return found;
  };
  std::vector<TInput> typed = inputs();
  // More than 40 inputs shows the valuation model was really read.
  ASSERT_GT(typed.size(), 40u);
  sheet::TBook& book = *shared::Books()[shared::biValuation];
  QStringList unsaved;
  for (TInput& in : typed) {
    const QString sheet = book.SheetName(in.Sheet);
    book.SetSheet(in.Sheet);
    // The column's code is the text in the sheet's last row of that column.
    const QString colCode = book.Text(in.Sheet, book.LastRow(), in.Col);
    bool saved = false;
    // A cell is kept only if some valuation sheet entry has the same name (stored as UTF-8 bytes)
    // and lists that column code.
    for (const TXmlZelvane::TSheetColumns& s : TXmlZelvane::ValuationSheets())
      if (QString::fromUtf8(s.Sheet) == sheet && s.Codes.contains(colCode)) saved = true;
    if (!saved) unsaved << QStringLiteral("%1 row %2 column %3").arg(sheet).arg(in.Row).arg(in.Col);
    // The value comes from the cell's position in typed: index 0 gets 0.5, index 3 gets 3.5. No
    // two cells share a value, so a value loaded into the wrong cell is caught.
    in.Value = 0.5 + double(&in - typed.data());
    book.SetNumber(in.Sheet, in.Row, in.Col, in.Value);
  }
  // All unsaved cells are listed in one failure message.
  EXPECT_TRUE(unsaved.isEmpty()) << unsaved.join(u'\n').toStdString();

  shared::Modules().HistoryModule = shared::Books()[shared::biHistory] != nullptr;
  shared::Modules().ValuationModule = true;
  DossierState().DisplayMode = DerivedDisplayMode();
  const QString path = FDir.filePath(QStringLiteral("v.zt7")), copy = FDir.filePath(QStringLiteral("w.zt7"));
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  {
    TXmlZelvane writer;
    writer.FileName = path;
    ASSERT_TRUE(writer.SaveDossier());
  }
  QProcess p;
  p.start(kProgramDir + QStringLiteral("/zvdossier"), {QStringLiteral("resave"), path, copy});
  ASSERT_TRUE(p.waitForFinished(120000));
  // Without a successful resave there is no copy to load, so the test stops here.
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // The saved file and the tool's copy are each loaded into freshly opened models.
  for (const QString& file : {path, copy}) {
    OpenDossierModels(kProgramDir, GetParam());
    DossierState() = TDossierState{};
    TXmlZelvane reader;
    reader.FileName = file;
    reader.LoadDossier();
    ASSERT_TRUE(shared::Books()[shared::biValuation]);
    sheet::TBook& loaded = *shared::Books()[shared::biValuation];
    int wrong = 0;
    for (const TInput& in : typed) {
      const double v = loaded.Number(in.Sheet, in.Row, in.Col);
      // Every mismatch is counted, but only the first ten are reported, to keep the output short.
      if (v != in.Value && ++wrong <= 10)
        ADD_FAILURE() << QFileInfo(file).fileName().toStdString() << ": " << loaded.SheetName(in.Sheet).toStdString() << " row "
                      << in.Row << " column " << in.Col << " reads " << v << " instead of " << in.Value;
    }
    EXPECT_EQ(wrong, 0) << QFileInfo(file).fileName().toStdString();
  }
}

// Cells whose codes no workbook holds are not loaded but written back unchanged by each save,
// and the one warning says how many are kept.
TEST_P(ModelDossierTest, CellsOfUnknownCodesSurviveTwoSaves) {
  FillInputs();
  shared::Modules().HistoryModule = shared::Books()[shared::biHistory] != nullptr;
  const QString a = FDir.filePath(QStringLiteral("a.zt7")), b = FDir.filePath(QStringLiteral("b.zt7")),
                c = FDir.filePath(QStringLiteral("c.zt7"));
  {
    TXmlZelvane writer;
    writer.FileName = a;
    ASSERT_TRUE(writer.SaveDossier());
  }
  // Two cells under codes no workbook holds: one placed in a history column, one in the parameter
  // column. Their values use the French decimal comma.
  const QByteArray unknownRow = "<_999999901><Valeur>42,5</Valeur><Formule>42,5</Formule></_999999901>";
  const QByteArray unknownParam = "<_999999902><Valeur>texte</Valeur><Formule>texte</Formule></_999999902>";
  QByteArray text = ReadAll(a);
  const qsizetype histo = text.indexOf("<Historique>");
  ASSERT_GE(histo, 0);
  // The first "<_3000>" after "<Historique>" is the history book's value column.
  const qsizetype column = text.indexOf("<_3000>", histo);
  ASSERT_GT(column, histo);
  // 7 is the length of "<_3000>", so the cell goes just inside that column's opening tag.
  text.insert(column + 7, unknownRow);
  // The first "<_3000>" in the whole file must come before the history section. It is inserted
  // second, because inserting there first would move the history offset.
  const qsizetype param = text.indexOf("<_3000>");
  ASSERT_LT(param, histo);
  text.insert(param + 7, unknownParam);
  {
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  QString file = a;
  // Chain of loads and saves: a is loaded and saved as b, then b is loaded and saved as c.
  for (const QString& next : {b, c}) {
    OpenDossierModels(kProgramDir, GetParam());
    DossierState() = TDossierState{};
    TXmlZelvane dossier;
    dossier.FileName = file;
    dossier.LoadDossier();
    dossier.FileName = next;
    ASSERT_TRUE(dossier.SaveDossier());
    const QByteArray saved = ReadAll(next);
    EXPECT_TRUE(saved.contains("<_999999901>")) << next.toStdString();
    EXPECT_TRUE(saved.contains("<Valeur>42,5</Valeur>")) << next.toStdString();
    EXPECT_TRUE(saved.contains("<_999999902>")) << next.toStdString();
    // The kept cell is written once, not once for the kept copy and again from the file read.
    EXPECT_EQ(saved.count("<_999999901>"), 1);
    file = next;
  }
  QStringList warnings;
  for (const ui::TMessageRequest& r : sink.Requests)
    if (r.text.contains(QStringLiteral("n'existent plus"))) warnings << r.text;
  // Each of the two loads warns once.
  ASSERT_EQ(warnings.size(), 2) << warnings.join(u'\n').toStdString();
  // The first warning counts the two kept cells.
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("(2)"))) << warnings[0].toStdString();
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("conservées"))) << warnings[0].toStdString();
  // A file without them: nothing kept from the dossier read before.
  OpenDossierModels(kProgramDir, GetParam());
  DossierState() = TDossierState{};
  {
    TXmlZelvane writer;
    writer.FileName = FDir.filePath(QStringLiteral("propre.zt7"));
    ASSERT_TRUE(writer.SaveDossier());
  }
  TXmlZelvane again;
  again.FileName = FDir.filePath(QStringLiteral("propre.zt7"));
  again.LoadDossier();
  again.FileName = FDir.filePath(QStringLiteral("propre2.zt7"));
  ASSERT_TRUE(again.SaveDossier());
  // "_99999990" is the common prefix of both unknown codes.
  EXPECT_FALSE(ReadAll(again.FileName).contains("_99999990"));
}

// A file whose root is not "zelvane", small or large: refused with the root it holds named, by the
// tool (exit code 1) and by a save whose file on disk was replaced by it.
TEST_P(ModelDossierTest, FileOfAnotherRootIsRefusedNamingIt) {
  const QString tool = kProgramDir + QStringLiteral("/zvdossier");
  struct Case {
    const char* what;
    QByteArray content;
  } cases[] = {{"56 bytes", QByteArray("<?xml version=\"1.0\"?>\n<classeur><f>abcde</f></classeur>\n")},
               {"200 KB", "<classeur>" + QByteArray("<f>a</f>").repeated(26000) + "</classeur>"}};
  ASSERT_EQ(cases[0].content.size(), 56);
  ASSERT_GT(cases[1].content.size(), 200 * 1024 - 1);
  for (const Case& c : cases) {
    const QString path = FDir.filePath(QStringLiteral("autre.zt7"));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    QProcess p;
    p.start(tool, {QStringLiteral("load"), path});
    ASSERT_TRUE(p.waitForFinished(120000)) << c.what;
    // A normal exit shows the tool refused the file rather than crashing.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.what;
    EXPECT_EQ(p.exitCode(), 1) << c.what;
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // The message names the root it found between French guillemets.
    EXPECT_TRUE(err.contains(QStringLiteral("« classeur »"))) << c.what << ": " << err.toStdString();

    // The dossier's own file replaced on disk: the save warns and writes the rest.
    const QString own = FDir.filePath(QStringLiteral("propre.zt7"));
    // QFile::copy does not overwrite an existing file, so the target is removed first.
    QFile::remove(own);
    ASSERT_TRUE(QFile::copy(path, own));
    DossierState() = TDossierState{};
    // The state claims the dossier already has this file on disk, which is what the save looks at.
    DossierState().DossierHasFile = true;
    DossierState().CurrentDossierFile = own;
    ui::TScriptedMessageSink sink;
    ui::TMessageSinkScope scope(sink);
    TXmlZelvane dossier;
    dossier.FileName = FDir.filePath(QStringLiteral("nouveau.zt7"));
    // The save to the new name still succeeds. The first message asked for must name the root
    // found in the replaced file.
    ASSERT_TRUE(dossier.SaveDossier()) << c.what;
    ASSERT_FALSE(sink.Requests.empty()) << c.what;
    EXPECT_TRUE(sink.Requests.front().text.contains(QStringLiteral("« classeur »"))) << sink.Requests.front().text.toStdString();
  }
}

// The tool resets the history columns before loading them, as the program does.
TEST_P(ModelDossierTest, ToolResetsBeforeLoading) {
  shared::Modules().HistoryModule = shared::Books()[shared::biHistory] != nullptr;
  const QString path = FDir.filePath(QStringLiteral("t.zt7"));
  TXmlZelvane writer;
  writer.FileName = path;
  ASSERT_TRUE(writer.SaveDossier());
  QProcess p;
  p.start(kProgramDir + QStringLiteral("/zvdossier"), {QStringLiteral("load"), path});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0);
  const QString err = QString::fromUtf8(p.readAllStandardError());
  // A tool that loaded before resetting would print this text on its error output.
  EXPECT_FALSE(err.contains(QStringLiteral("not available yet"))) << err.toStdString();
}

// An unknown element nested 200,000 levels in a valid dossier: the tool refuses the file with a
// message naming it, without running out of stack (no dossier nests a thousand levels).
TEST(DossierTool, RefusesADeeplyNestedDossierWithAMessage) {
  // Empty model dossier shipped with the build; the test is skipped without it.
  const QString model = kProgramDir + QStringLiteral("/dossiers ZELVANE/HISTORIQUE REEL SIMPLIFIE VIDE.ZT7");
  if (!QFile::exists(model)) GTEST_SKIP() << "no model dossiers built";
  QFile in(model);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QByteArray content = in.readAll();
  // The nesting is inserted before the last closing root tag, so it sits inside the dossier's
  // root.
  const int end = int(content.lastIndexOf("</zelvane>"));
  ASSERT_GT(end, 0);
  constexpr int kDepth = 200000;
  QByteArray nested;
  // Each level takes 7 bytes ("<x>" and "</x>"), plus 4 for "<y/>" and some spare.
  nested.reserve(kDepth * 7 + 16);
  for (int i = 0; i < kDepth; ++i) nested += "<x>";
  nested += "<y/>";
  for (int i = 0; i < kDepth; ++i) nested += "</x>";
  content.insert(end, nested);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("profond.zt7"));
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(content);
  out.close();
  QProcess p;
  p.start(kProgramDir + QStringLiteral("/zvdossier"), {QStringLiteral("load"), path});
  // Five minutes are allowed, as the file is far larger than the others.
  ASSERT_TRUE(p.waitForFinished(300000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1);
  const QString err = QString::fromUtf8(p.readAllStandardError());
  // The message must name the file and speak of levels ("niveaux").
  EXPECT_TRUE(err.contains(QStringLiteral("profond.zt7")) && err.contains(QStringLiteral("niveaux"))) << err.toStdString();
}

// Hostile and odd dossier files through the fuzz harness: read or refused, never a crash.
TEST(DossierFuzzer, ReplaysItsCorpus) {
  // histo.ztw in the program folder shows the models were built.
  if (!QFile::exists(kProgramDir + QStringLiteral("/histo.ztw"))) GTEST_SKIP() << "no models built";
  // Each corpus file is run through FuzzDossierFile, which must return rather than crash.
  ReplayFuzzCorpus(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/fuzz-corpus/dossier_fuzzer"), FuzzDossierFile);
  // This test has no fixture TearDown, so the books, modules and dossier state the runs left
  // behind are reset here.
  shared::ReleaseBooks();
  shared::Modules() = shared::TModules{};
  DossierState() = TDossierState{};
}

namespace {
// The models of a folder read one after the other into a workspace of their own, each book made
// just before its read, as they were opened before being read side by side.
std::vector<std::shared_ptr<sheet::TBook>> ModelsOneByOne(const QString& folder, bool normal) {
  // All books share one workspace, which the side-by-side test then compares as a whole.
  auto space = std::make_shared<sheet::TWorkspace>();
  std::vector<std::shared_ptr<sheet::TBook>> books;
  // Model indexes are visited in order; a model with no file name or no file is skipped.
  for (int index = shared::biParams; index <= shared::biPersonnel; ++index) {
    const QString name = shared::ModelFileName(index, normal);
    if (name.isEmpty() || !QFileInfo(folder + u'/' + name).isFile()) continue;
    // The book is named with the normal-history file name whatever file it reads. The side-by-side
    // test compares these names.
    books.push_back(std::make_shared<sheet::TBook>(space, shared::ModelFileName(index, true)));
    books.back()->Read(folder + u'/' + name);
    // Only the decision book gets its carried inputs linked.
    if (index == shared::biDecision) app::LinkCarriedInputs(*books.back());
    books.back()->SetIterationMax(app::IterMaxSetting());
    books.back()->SetIterationEnabled(app::ShellFlags().IterationOn);
    // Automatic recalculation is off, so reading further books does not recompute earlier ones.
    books.back()->SetAutoRecalc(false);
  }
  return books;
}

// Writes the book and returns the file's bytes. Reusing a path overwrites it, so each call returns
// the latest write.
QByteArray SavedBytes(sheet::TBook& book, const QString& path) {
  book.Write(path);
  return ReadAll(path);
}
} // namespace

// The models read side by side are the models read one after the other: formulas numbered alike,
// every link to the same sheet, the same formulas shared, the same names, the same bytes saved.
TEST_P(ModelDossierTest, ModelsReadSideBySideAreTheModelsReadOneByOne) {
  const std::vector<std::shared_ptr<sheet::TBook>> one = ModelsOneByOne(kProgramDir, GetParam());
  // The same number of models must be read one by one as OpenDossierModels opened.
  ASSERT_EQ(int(one.size()), Opened.size());
  const shared::TBookRef params = shared::GetBookByIndex(shared::biParams);
  ASSERT_TRUE(params);
  const QStringList image = sheet::test::WorkspaceImage(one.front()->Workspace());
  // More than 100 lines of the image must be links to other books, so the comparison below covers
  // links as well.
  EXPECT_GT(image.filter(QStringLiteral("|Bilan>histo.ztw/Bilan]")).size() + image.filter(QStringLiteral(">admin.ztw/")).size(), 100);
  EXPECT_EQ(sheet::test::WorkspaceImage(params->Workspace()), image);
  // k advances only on open books, pairing the n-th open book with the n-th book read one by one,
  // both in index order.
  std::size_t k = 0;
  for (int index = shared::biParams; index <= shared::biPersonnel; ++index)
    if (const shared::TBookRef book = shared::GetBookByIndex(index)) {
      ASSERT_LT(k, one.size());
      EXPECT_EQ(book->TableName(), one[k]->TableName());
      // Each pair is saved to its own file and compared byte for byte.
      EXPECT_EQ(SavedBytes(*book, FDir.filePath(QStringLiteral("side.ztw"))), SavedBytes(*one[k], FDir.filePath(QStringLiteral("one.ztw"))))
          << book->TableName().toStdString();
      ++k;
    }
}

// A model that does not read raises the error its read alone raises, the models before it in
// their slots and none after, as when they were read one after the other.
TEST_P(ModelDossierTest, ModelThatDoesNotReadRaisesItsOwnError) {
  const QString folder = FDir.filePath(QStringLiteral("models"));
  ASSERT_TRUE(QDir().mkpath(folder));
  for (int index = shared::biParams; index <= shared::biPersonnel; ++index) {
    const QString name = shared::ModelFileName(index, GetParam());
    // Copies are best effort; a model without a file name is not copied.
    if (!name.isEmpty()) QFile::copy(kProgramDir + u'/' + name, folder + u'/' + name);
  }
  const QString broken = folder + QStringLiteral("/decis.ztw");
  const QByteArray bytes = ReadAll(broken);
  ASSERT_FALSE(bytes.isEmpty());
  QFile out(broken);
  // The copy is made owner-writable before truncation, so the open succeeds whatever permissions
  // the copy kept.
  ASSERT_TRUE(out.setPermissions(QFile::ReadOwner | QFile::WriteOwner) && out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Two thirds are kept: a 900-byte model is cut to 600 bytes.
  out.write(bytes.left(bytes.size() * 2 / 3));
  out.close();
  QString expected;
  try {
    // The expected error comes from reading the broken file alone, into a book with no workspace.
    sheet::TBook(nullptr, QStringLiteral("decis.ztw")).Read(broken);
  } catch (const sheet::EBookFileError& e) {
    expected = QString::fromUtf8(e.what());
  }
  ASSERT_TRUE(expected.contains(QStringLiteral("decis.ztw")));
  try {
    // Opening the whole folder must throw the same error, message for message.
    OpenDossierModels(folder, GetParam());
    ADD_FAILURE() << "no error";
  } catch (const sheet::EBookFileError& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), expected);
  }
  // Books before the decision model stay open; the decision model and every later one are absent.
  for (int index = shared::biParams; index <= shared::biPersonnel; ++index)
    EXPECT_EQ(bool(shared::Books()[size_t(index)]), index < shared::biDecision) << index;
}

// The parameter names the two instances "Normal" and "Simplified" in test output.
INSTANTIATE_TEST_SUITE_P(Histories, ModelDossierTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? std::string("Normal") : std::string("Simplified"); });
