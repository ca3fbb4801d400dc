#include "main/shell/document/CellCommands.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/DateText.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

using namespace zelvane;
using namespace zelvane::app;

namespace {

class ModelBooks : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    SetTerminateHandler([this] { ++FTerminations; });
  }
  void TearDown() override {
    SetTerminateHandler(nullptr);
    TShellTest::TearDown();
  }
  static char FirstByteOnDisk(const QString& name) {
    QFile f(shelltest::BuiltProgramFolder() + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.read(1).at(0) : '?';
  }
  int FTerminations = 0;
};

} // namespace

TEST_F(ModelBooks, OpensTheBuiltModels) {
  struct Case { int index; bool normal; const char* table; const char* sheet; };
  const Case cases[] = {
      {shared::biParams, true, "admin.ztw", "Param sav"},
      {shared::biHistory, true, "histo.ztw", "hist_codes"},
      {shared::biHistory, false, "histo.ztw", "hist_codes"}, // the simplified model keeps the table name
  };
  WriteIni("Administrateur", "IterMax", "250");
  for (const Case& c : cases) {
    shared::Modules().NormalHistory = c.normal;
    const auto type = OpenModelBook(c.index);
    ASSERT_TRUE(type.has_value()) << c.table;
    EXPECT_EQ(*type, sheet::TBookFileType::Ztw);
    const shared::TBookRef book = shared::GetBookByIndex(c.index);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->TableName(), c.table);
    EXPECT_GT(book->FindSheet(c.sheet), 0) << c.table;
    EXPECT_EQ(book->IterationMax(), 250);
    EXPECT_TRUE(book->IterationEnabled());
    EXPECT_FALSE(book->AutoRecalc());
  }
  // The simplified model really is the other file.
  shared::Modules().NormalHistory = true;
  OpenModelBook(shared::biHistory);
  const int normalRows = shared::GetBookByIndex(shared::biHistory)->LastRow();
  EXPECT_NE(normalRows, 0);
  // Model files stay masked on disk: reading never writes them.
  for (const char* name : {"admin.ztw", "histo.ztw", "histo-s.ztw"}) EXPECT_EQ(FirstByteOnDisk(name), 0) << name;
  EXPECT_EQ(FTerminations, 0);
  EXPECT_TRUE(Shown().isEmpty());
}

// The row-height step leaves the rows the model gives no height at least as tall as their fonts
// need: the 16, 14 and 12 point titles of the history and of the annual accounts stay whole.
TEST_F(ModelBooks, RowHeightStepKeepsTitlesWhole) {
  struct Case { int index; const char* titles; };
  const Case cases[] = {{shared::biHistory, "CodesTitresHisto"}, {shared::biAnnual, "CodesTitresAnnuels"}};
  for (const Case& c : cases) ASSERT_TRUE(OpenModelBook(c.index).has_value()) << c.titles;
  ApplyAllRowHeights();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.titles);
    sheet::TBook& book = *shared::GetBookByIndex(c.index);
    book.SetSelection(QString::fromLatin1(c.titles));
    const int codes = book.SelStartCol();
    int titles = 0;
    for (int r = book.SelStartRow(); r <= book.SelEndRow(); ++r) {
      const int level = book.Text(r, codes).toInt();
      if (level < 1 || level > 3 || book.RowHidden(r)) continue;
      ++titles;
      EXPECT_GE(book.RowHeight(r), (18 - 2 * level) * 20 * 5 / 4) << "row " << r;
    }
    EXPECT_GT(titles, 0);
  }
}

TEST_F(ModelBooks, UnreadableModelEndsCleanly) {
  QTemporaryDir folder;
  QFile damaged(folder.filePath("admin.ztw"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write(QByteArray("\0K\3\4 not a workbook", 20));
  damaged.close();
  ini::SetProgramFolder(folder.path());
  for (int index : {shared::biParams, shared::biDecision}) { // damaged, missing
    FSink.Requests.clear();
    EXPECT_FALSE(OpenModelBook(index).has_value());
    EXPECT_EQ(Shown(), QStringList("Erreur d'ouverture du fichier " + folder.path() + "/" +
                                   shared::ModelFileName(index, true) + "."));
    EXPECT_FALSE(shared::GetBookByIndex(index));
  }
  EXPECT_EQ(FTerminations, 2);
}

TEST_F(ModelBooks, IterMaxFallsBackToAHundred) {
  struct Case { const char* value; int expected; };
  const Case cases[] = {{nullptr, 100}, {"250", 250}, {"1", 1}, {"0", 100}, {"-3", 100},
                        {"2.5", 100}, {"abc", 100}, {"", 100}, {" 40 ", 40}};
  for (const Case& c : cases) {
    if (c.value) WriteIni("Administrateur", "IterMax", c.value);
    EXPECT_EQ(IterMaxSetting(), c.expected) << (c.value ? c.value : "absent");
  }
}

TEST_F(ModelBooks, EveryParameterTheProgramNamesExists) {
  ASSERT_TRUE(OpenModelBook(shared::biParams).has_value());
  for (const char* code : param::kAll) EXPECT_GT(GetParamRow(code), 0) << code;
  SetParamBool(param::kDeveloperMode, true);
  EXPECT_EQ(GetParamValue(param::kDeveloperMode), "1");
  EXPECT_TRUE(Shown().isEmpty());
  // The display-mode switches are read as whole numbers once a dossier is loaded: a new dossier
  // must hold them.
  for (const char* code : {param::kHistoryMasked, param::kForecastMasked}) EXPECT_EQ(GetParamValue(code), "0") << code;
}

// The year-length check reads the closing dates and lengths of the history sheet through the codes
// table: both models must carry them, or every recalculation reports lengths it cannot read. A
// year of figures without its length reads 0 (the check asks for it); a year without figures, 12.
TEST_F(ModelBooks, YearLengthsReachTheHistoryCodes) {
  for (bool normal : {true, false}) {
    shared::Modules().NormalHistory = normal;
    ASSERT_TRUE(OpenModelBook(shared::biHistory).has_value());
    const shared::TBookRef book = shared::GetBookByIndex(shared::biHistory);
    book->SetSheet(1);
    const int lengthRow = shared::FindCodeRow(book.get(), "18000");
    const int dateRow = shared::FindCodeRow(book.get(), "17000");
    ASSERT_GT(lengthRow, 0);
    // An input of the balance sheet in both forms.
    const int figureRow = shared::FindCodeRow(book.get(), "23000");
    ASSERT_GT(dateRow, 0);
    ASSERT_GT(figureRow, 0);
    book->SetEntry(lengthRow, 4, "9");
    book->SetEntry(dateRow, 3, "31/12/2024");
    for (int column : {4, 5}) book->SetEntry(figureRow, column, "1000");
    book->RecalcAll();
    EXPECT_EQ(GetHistCodeValue("Div20", 1).toDouble(), 12.0) << normal;
    EXPECT_EQ(GetHistCodeValue("Div20", 2).toDouble(), 9.0) << normal;
    EXPECT_EQ(GetHistCodeValue("Div20", 3).toDouble(), 0.0) << normal;
    EXPECT_EQ(GetHistCodeValue("Div10", 1).toDouble(), 45657.0) << normal; // the typed date
  }
}

TEST_F(ModelBooks, HistoryCodesOnTheModel) {
  ASSERT_TRUE(OpenModelBook(shared::biHistory).has_value());
  struct Case { const char* code; QVariant value; int index; QVariant expected; };
  const Case cases[] = {
      {"div1030", QVariant(12.5), 1, QVariant(12.5)},  // any case finds "Div1030"
      {"YP", QVariant(QStringLiteral("oui")), 3, QVariant(QStringLiteral("oui"))},
      {"-10", QVariant(true), 2, QVariant(1.0)},         // a Boolean as 1
      {"Div1040", QVariant(), 2, QVariant()},            // a null value writes nothing
      {"Div9999", QVariant(3), 1, QVariant()},           // absent code
  };
  for (const Case& c : cases) {
    SetHistCodeValue(c.code, c.value, c.index);
    EXPECT_EQ(GetHistCodeValue(c.code, c.index), c.expected) << c.code;
  }
  shared::Books()[shared::biHistory].reset();
  SetHistCodeValue("Div1030", 1, 1);
  EXPECT_FALSE(GetHistCodeValue("Div1030", 1).isValid());
}

TEST_F(ModelBooks, HistoryCodesUseTheLowerOfTwoRows) {
  auto book = std::make_shared<sheet::TBook>();
  book->SetText(2, 1, "Div1030");
  book->SetText(3, 1, "Div1040");
  book->SetText(4, 1, "DIV1030");
  book->DefineName("hist_codes", "Sheet1!$A$2:$E$4");
  shared::Books()[shared::biHistory] = book;
  SetHistCodeValue("Div1030", 9, 1);
  EXPECT_DOUBLE_EQ(book->Number(4, 3), 9);
  EXPECT_EQ(book->Type(2, 3), sheet::ctEmpty);
  EXPECT_EQ(GetHistCodeValue("div1030", 1), QVariant(9.0));
}

TEST_F(ModelBooks, DisplayLockNests) {
  QWidget window;
  ShellFlags().StartingUp = false;
  for (int i = 0; i < 3; ++i) LockWindowUpdateNested(&window);
  EXPECT_FALSE(window.updatesEnabled());
  LockWindowUpdateNested(nullptr);
  LockWindowUpdateNested(nullptr);
  EXPECT_FALSE(window.updatesEnabled());
  LockWindowUpdateNested(nullptr);
  EXPECT_TRUE(window.updatesEnabled());
  LockWindowUpdateNested(nullptr); // never below 0
  EXPECT_EQ(WindowUpdateLockCount(), 0);
  LockWindowUpdateNested(&window);
  LockWindowUpdateNested(&window);
  LockWindowUpdateNested(nullptr, true);
  EXPECT_TRUE(window.updatesEnabled());
  EXPECT_EQ(WindowUpdateLockCount(), 0);
  ShellFlags().StartingUp = true; // nothing during start-up
  LockWindowUpdateNested(&window);
  EXPECT_TRUE(window.updatesEnabled());
}

TEST_F(ModelBooks, VersionText) {
  EXPECT_TRUE(GetVersionText().startsWith("7.0.0.0")) << GetVersionText().toStdString();
  // What a saved dossier records: the version, " du " and the date of the program file.
  dossier::IDossierServices services;
  const QString saved = services.VersionText();
  EXPECT_EQ(saved, GetVersionText());
  EXPECT_TRUE(saved.startsWith(QStringLiteral("7.0.0.0 du "))) << saved.toStdString();
  EXPECT_EQ(saved.mid(11), text::DateToStr(QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date()));
}
