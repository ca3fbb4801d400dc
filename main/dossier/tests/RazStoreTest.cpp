#include "main/dossier/DossierModels.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/forms/RemiseAZeroDlg.h"
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/params/DossierParams.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/Zelvane.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <tuple>

using namespace zelvane;
using namespace zelvane::dossier;
using namespace zelvane::dossier::test;

namespace {

using zelvane::dossier::test::kProgramDir;
using zelvane::dossier::test::ReadAll;

class RazStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("XDG_DATA_HOME", FData.path().toLocal8Bit());
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    ini::SetProgramFolder(kProgramDir);
    shared::ReleaseBooks();
    shared::Modules() = shared::TModules{};
    DossierState() = TDossierState{};
    SetDossierServices(nullptr);
  }
  void TearDown() override {
    shared::ReleaseBooks();
    ini::SetProgramFolder(QString());
  }
  QStringList Shown() const {
    QStringList t;
    for (const auto& r : FSink.Requests) t << r.text;
    return t;
  }
  QTemporaryDir FData, FConfig;
  ui::TScriptedMessageSink FSink;
  ui::TMessageSinkScope FScope{FSink};
  text::TFormatSettingsScope FFormat{text::FrenchFormatSettings()};
};

// Visits every cell of the captured columns of a part.
void ForEachPartCell(int part, const std::function<void(sheet::TBook&, int sheet, int row, int col)>& visit) {
  sheet::TBook* book = shared::Books()[size_t(part)].get();
  for (const TRAZZelvane::TPartSheet& s : TRAZZelvane::PartSheets(part)) {
    const int sheet = shared::FindSheetIndexNoCase(book, s.Sheet);
    book->SetSheet(sheet);
    for (const QString& code : s.Codes) {
      const int col = shared::FindCodeColumn(book, code);
      for (int r = 1; col > 0 && r < book->LastRow(); ++r) visit(*book, sheet, r, col);
    }
  }
}

// The entry and formula of every cell of the captured columns of a part.
QStringList PartCells(int part) {
  QStringList cells;
  ForEachPartCell(part, [&](sheet::TBook& book, int sheet, int r, int col) {
    cells << book.Entry(sheet, r, col) + u'|' + book.Formula(sheet, r, col);
  });
  return cells;
}

} // namespace

TEST_F(RazStoreTest, ShippedFilesAreTheStoresOwnCapture) {
  shared::Modules().HistoryModule = true;
  for (const bool normal : {true, false}) {
    shared::Modules().NormalHistory = normal;
    if (OpenDossierModels(kProgramDir, normal).isEmpty()) GTEST_SKIP() << "no models built";
    for (const shared::TBookRef& b : shared::Books())
      if (b) b->RecalcAll();
    QTemporaryDir out;
    for (int part : {0, 1}) {
      ASSERT_TRUE(RazStore().SaveRazFile(part, out.path()));
      const QString name = TRAZZelvane::PartFileName(part, normal);
      EXPECT_EQ(ReadAll(out.filePath(name)), ReadAll(kProgramDir + u'/' + name)) << name.toStdString();
    }
  }
}

TEST_F(RazStoreTest, ResetBringsBackThePristineModel) {
  shared::Modules().HistoryModule = true;
  if (OpenDossierModels(kProgramDir, true).isEmpty()) GTEST_SKIP() << "no models built";
  RazStore().LoadFiles();
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
  const QStringList params = PartCells(0), history = PartCells(1);
  // Type over every input cell.
  for (int part : {0, 1})
    ForEachPartCell(part, [](sheet::TBook& book, int sheet, int r, int col) {
      if (!book.CellFormat(sheet, r, col).Locked) book.SetText(sheet, r, col, QStringLiteral("saisi"));
    });
  RazStore().RazPart(0);
  RazStore().RazPart(1);
  // The identity of the installation's user is written after the parameters.
  const QStringList now = PartCells(0);
  int differ = 0;
  for (qsizetype i = 0; i < params.size(); ++i) differ += params[i] != now[i];
  EXPECT_LE(differ, 2);
  EXPECT_EQ(PartCells(1), history);
  // A history column alone.
  sheet::TBook* histo = shared::Books()[shared::biHistory].get();
  histo->SetSheet(1);
  const int col = shared::FindCodeColumn(histo, QStringLiteral("4000"));
  int row = 1;
  while (histo->CellFormat(1, row, col).Locked) ++row;
  histo->SetText(1, row, col, QStringLiteral("saisi"));
  histo->SetText(1, row, col - 1, QStringLiteral("autre colonne"));
  RazHistoColumn(2);
  EXPECT_NE(histo->Text(1, row, col), QStringLiteral("saisi"));
  EXPECT_EQ(histo->Text(1, row, col - 1), QStringLiteral("autre colonne"));
}

// A calculated row of the column gets the reference column's cell back, then the locked-cell style.
TEST_F(RazStoreTest, HistoryColumnFormatPutsBackLockedCells) {
  QStringList rows;
  for (int r = 1; r <= 24; ++r) rows << QString::number(r * 1000);
  auto histo = test::MakeBook(std::make_shared<sheet::TWorkspace>(), QStringLiteral("histo.ztw"),
                              {{QStringLiteral("Historique"), {QStringLiteral("3000"), QStringLiteral("11000"), QStringLiteral("55000")}, rows}});
  shared::Books()[shared::biHistory] = histo;
  sheet::TCellFormat locked = histo->CellFormat(1, 1, 3);
  locked.Locked = locked.Hidden = true;
  for (int r : {21, 22, 23}) {
    histo->SetFormula(1, r, 4, QStringLiteral("1+%1").arg(r));
    histo->SetCellFormat(1, sheet::TArea{r, 4, r, 4}, locked);
  }
  histo->SetText(1, 21, 5, QStringLiteral("T1")); // restored
  histo->SetText(1, 22, 5, QStringLiteral("T"));  // kind too short
  histo->SetText(1, 23, 5, QStringLiteral("T2")); // already locked
  histo->SetCellFormat(1, sheet::TArea{23, 3, 23, 3}, locked);
  histo->SetText(1, 21, 3, QStringLiteral("saisi"));
  struct TStyleProbe : IDossierServices {
    std::vector<std::pair<int, int>> Styled;
    void StyleLockedHistoryCell(sheet::TBook&, int r, int c) override { Styled.emplace_back(r, c); }
  } probe;
  SetDossierServices(&probe);
  RestoreHistoColumnFormat(QStringLiteral("3000"));
  SetDossierServices(nullptr);
  const std::vector<std::pair<int, int>>& styled = probe.Styled;
  EXPECT_TRUE(histo->CellFormat(1, 21, 3).Locked);
  EXPECT_TRUE(histo->CellFormat(1, 21, 3).Hidden);
  EXPECT_FALSE(histo->Formula(1, 21, 3).isEmpty());
  EXPECT_FALSE(histo->CellFormat(1, 22, 3).Locked);
  EXPECT_TRUE(histo->Formula(1, 23, 3).isEmpty());
  EXPECT_EQ(styled, (std::vector<std::pair<int, int>>{{21, 3}}));
}

// Restoring history sheet 1 with an empty cell on row "827000" writes the alert to the debug output
// as an error, without a box, and goes on; a filled cell writes nothing.
TEST_F(RazStoreTest, EmptyRow827000OfTheHistoryIsToldOnTheDebugOutput) {
  static QStringList errors;
  struct TCase { const char* Content; int Alerts; } cases[] = {{"", 1}, {"12", 0}};
  for (const TCase& c : cases) {
    auto histo = test::MakeBook(std::make_shared<sheet::TWorkspace>(), QStringLiteral("histo.ztw"),
                                {{QStringLiteral("Historique"), {QStringLiteral("3000"), QStringLiteral("55000")},
                                  {QStringLiteral("826000"), QStringLiteral("827000"), QStringLiteral("828000")}}});
    shared::Books()[shared::biHistory] = histo;
    TRazDict dict;
    TRAZZelvane store;
    store.UseDict(&dict);
    store.SetCurrentBook(histo.get());
    histo->SetSheet(1);
    histo->SetText(1, 3, 3, QStringLiteral("9"));
    histo->SetText(1, 2, 3, QString::fromUtf8(c.Content));
    store.SaveSheet(QStringLiteral("Historique"), {QStringLiteral("3000")});
    histo->SetText(1, 2, 3, QStringLiteral("saisi"));
    histo->SetText(1, 3, 3, QStringLiteral("saisi"));
    FSink.Requests.clear();
    errors.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtCriticalMsg) errors << text;
    });
    store.LoadSheet(QStringLiteral("Historique"), {QStringLiteral("3000")}, true);
    qInstallMessageHandler(previous);
    EXPECT_EQ(errors.count(QStringLiteral("ALERTE (LOADSHEET) ! Une ou plusieurs celulles DIV1030 dans Histo.ztw sont vides !!!!!!")),
              c.Alerts) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(FSink.Requests.empty());
    EXPECT_EQ(histo->Text(1, 2, 3), QString::fromUtf8(c.Content));
    EXPECT_EQ(histo->Text(1, 3, 3), QStringLiteral("9")) << "the restore goes on";
  }
}

// Each restored sheet steps the progress window (a dossier load counts them), unless the operation
// around it owns the window.
TEST_F(RazStoreTest, EachRestoredSheetStepsTheProgressWindow) {
  shared::Modules().HistoryModule = true;
  shared::Modules().NormalHistory = true;
  if (OpenDossierModels(kProgramDir, true).isEmpty()) GTEST_SKIP() << "no models built";
  RazStore().LoadFiles();
  struct TProgressProbe : IDossierServices {
    int Steps = 0;
    void ProgressStep() override { ++Steps; }
  } probe;
  SetDossierServices(&probe);
  const struct {
    const char* What;
    std::function<void()> Run;
    int Steps;
  } cases[] = {
      {"parameters", [] { RazStore().RazPart(0); }, 1},
      {"history", [] { RazStore().RazPart(1); }, 1},
      {"one history column", [] { RazHistoColumn(2); }, 1},
      {"dossier parameters", [] { RazDossierParams(); }, 1},
  };
  for (const auto& c : cases) {
    probe.Steps = 0;
    c.Run();
    EXPECT_EQ(probe.Steps, c.Steps) << c.What;
    const TProgressSilence silence;
    probe.Steps = 0;
    c.Run();
    EXPECT_EQ(probe.Steps, 0) << c.What << " inside a save";
  }
  SetDossierServices(nullptr);
}

// While the reset puts a valuation sheet back, a change of one of the valuation window's sheet
// objects recalculates nothing; afterwards it does again, also when the restore fails.
TEST_F(RazStoreTest, ValuationSheetResetQuietsTheWindowsObjectRecalculation) {
  EnsureApplication();
  shared::Modules().HistoryModule = shared::Modules().ValuationModule = true;
  if (OpenDossierModels(kProgramDir, true).isEmpty() || !shared::Books()[shared::biValuation]) GTEST_SKIP() << "no models built";
  RazStore().LoadFiles();
  app::TMDIChildForm window(nullptr, false, shared::ckValuation);
  window.InitBookView();
  window.show();
  app::ChildForms()[shared::ckValuation] = &window;
  app::ShellFlags().RecalcAuto = true;
  app::ShellFlags().ObjectEvents = true;
  const int box = window.Book()->ObjCreate(1, sheet::TSheetObjectKind::CheckBox, QStringLiteral("case"), {});
  // An object of the window changed: true when it marked the dossier modified (its recalculation).
  const auto objectChangeRecalculates = [&window, box] {
    app::Zelvane().SetModified(false);
    window.F1BookObjValueChanged(box, QStringLiteral("case"));
    return app::Zelvane().Modified;
  };
  ASSERT_TRUE(objectChangeRecalculates()) << "armed once shown";
  struct TProbe : IDossierServices {
    std::function<void()> AtStep;
    void ProgressStep() override { AtStep(); }
  } probe;
  std::vector<bool> during;
  probe.AtStep = [&] { during.push_back(objectChangeRecalculates()); };
  SetDossierServices(&probe);
  const QString sheet = TRAZZelvane::PartSheets(5).front().Sheet;
  TProgramResetHost host;
  host.RazValuationSheet(sheet);
  EXPECT_EQ(during, std::vector<bool>{false});
  EXPECT_TRUE(objectChangeRecalculates()) << "armed again after the sheet";
  // The restore fails half-way: armed again all the same.
  probe.AtStep = [] { throw std::runtime_error("lecture"); };
  EXPECT_THROW(host.RazValuationSheet(sheet), std::runtime_error);
  EXPECT_TRUE(objectChangeRecalculates()) << "armed again after the error";
  SetDossierServices(nullptr);
  app::ChildForms()[shared::ckValuation] = nullptr;
  app::ShellFlags() = app::TShellFlags{};
  app::Zelvane() = app::TZelvane();
}

TEST_F(RazStoreTest, ConsultantFromItsOwnKey) {
  if (OpenDossierModels(kProgramDir, true).isEmpty()) GTEST_SKIP() << "no models built";
  RazStore().LoadFiles();
  struct TCase {
    const char* consultant;
    const char* user;
    const char* expected;
  } cases[] = {{"Claire", "claire.m", "Claire"}, {"", "claire.m", "claire.m"}};
  for (const TCase& c : cases) {
    shared::WriteIniString(QStringLiteral("user"), QStringLiteral("consultant"), QString::fromUtf8(c.consultant));
    shared::WriteIniString(QStringLiteral("user"), QStringLiteral("user"), QString::fromUtf8(c.user));
    shared::WriteIniString(QStringLiteral("user"), QStringLiteral("societe"), QStringLiteral("Société"));
    RazStore().RazPart(0);
    EXPECT_EQ(params::GetParamValue("10010000040"), QString::fromUtf8(c.expected));
    EXPECT_EQ(params::GetParamValue("10010000030"), QStringLiteral("Société"));
  }
}

TEST_F(RazStoreTest, TreasuryFileNameOnlyFromAScenarioNumber) {
  struct TCase {
    const char* scenario;
    const char* expected;
  } cases[] = {{"0", "tres0.raz"}, {"2", "tres2.raz"}, {"3", "tres3.raz"}, {"4", ""},  {"-1", ""},
               {"1.5", ""},        {"", ""},           {"../../x", ""},  {"2/", ""}};
  for (const TCase& c : cases) {
    QString error;
    EXPECT_EQ(TRAZZelvane::TreasuryFileName(QString::fromUtf8(c.scenario), error), QString::fromUtf8(c.expected)) << c.scenario;
    EXPECT_EQ(error.isEmpty(), *c.expected != 0) << c.scenario;
  }
  shared::WriteIniString(QStringLiteral("Administrateur"), QStringLiteral("NbAnnee"), QStringLiteral("5"));
  QString error;
  EXPECT_EQ(TRAZZelvane::TreasuryFileName(QStringLiteral("5"), error), QStringLiteral("tres5.raz"));
}

// A small treasury book: receipts on rows 1-2, disbursements on rows 3-4.
TEST_F(RazStoreTest, ReceiptsAndDisbursementsEachRestoreTheirOwnRows) {
  auto space = std::make_shared<sheet::TWorkspace>();
  shared::Books()[shared::biParams] =
      MakeBook(space, QStringLiteral("admin.ztw"), {{QStringLiteral("Param sav"), {QStringLiteral("3000")}, {QStringLiteral("10010001200")}}});
  auto tres = MakeBook(space, QStringLiteral("tres.ztw"),
                       {{QStringLiteral("Trésorerie"), {QStringLiteral("9000"), QStringLiteral("10000")},
                         {QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("400")}}});
  shared::Books()[shared::biTreasury] = tres;
  tres->DefineName(QStringLiteral("FLX_ENCAISSCODE"), QStringLiteral("'Trésorerie'!$A$1:$A$2"));
  tres->DefineName(QStringLiteral("FLX_DECAISSCODE"), QStringLiteral("'Trésorerie'!$A$3:$A$4"));
  shared::Modules().TreasuryModule = true;
  params::SetParamNumber("10010001200", 1);
  for (int r = 1; r <= 4; ++r) tres->SetText(1, r, 3, QStringLiteral("vierge %1").arg(r));
  ASSERT_TRUE(RazStore().SaveRazFile(4)) << Shown().join(u'\n').toStdString(); // into the user data folder
  EXPECT_TRUE(QFile::exists(ini::UserDataFolder() + QStringLiteral("/tres1.raz")));
  const auto type = [&] {
    for (int r = 1; r <= 4; ++r) tres->SetText(1, r, 3, QStringLiteral("saisi"));
  };
  const auto column = [&] {
    QStringList t;
    for (int r = 1; r <= 4; ++r) t << tres->Text(1, r, 3);
    return t;
  };
  type();
  RazReceipts();
  EXPECT_EQ(column(), (QStringList{"vierge 1", "vierge 2", "saisi", "saisi"}));
  type();
  RazDisbursements();
  EXPECT_EQ(column(), (QStringList{"saisi", "saisi", "vierge 3", "vierge 4"}));
  // A scenario value that is no scenario number resets nothing and says so.
  params::SetParamValue("10010001200", QStringLiteral("../admin"));
  type();
  FSink.Requests.clear();
  RazDisbursements();
  EXPECT_EQ(column(), (QStringList{"saisi", "saisi", "saisi", "saisi"}));
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown()[0].contains(QStringLiteral("../admin")));
}

TEST_F(RazStoreTest, FailedCaptureKeepsTheDictionaryAndTheFile) {
  auto space = std::make_shared<sheet::TWorkspace>();
  auto params = MakeBook(space, QStringLiteral("admin.ztw"),
                         {{QStringLiteral("Param sav"), {QStringLiteral("3000")}, {QStringLiteral("10010000010"), QStringLiteral("10010000020")}}});
  shared::Books()[shared::biParams] = params;
  params->SetText(1, 1, 3, QStringLiteral("Paris, France"));
  params->SetNumber(1, 2, 3, 1.5); // captured as "1,5"
  QTemporaryDir out;
  ASSERT_TRUE(RazStore().SaveRazFile(0, out.path()));
  const QByteArray file = ReadAll(out.filePath(QStringLiteral("admin.raz")));
  const int count = RazStore().Dict(0).Count();
  // The capture fails half-way: the parameter book lost its sheet.
  params->SetSheetName(1, QStringLiteral("Autre"));
  EXPECT_FALSE(RazStore().SaveRazFile(0, out.path()));
  EXPECT_EQ(RazStore().Dict(0).Count(), count);
  EXPECT_EQ(ReadAll(out.filePath(QStringLiteral("admin.raz"))), file);
  params->SetSheetName(1, QStringLiteral("Param sav"));
  // The restore adapts only numbers to the decimal mark in force.
  text::TFormatSettingsScope english(text::EnglishFormatSettings());
  params->SetText(1, 1, 3, QString());
  params->SetText(1, 2, 3, QString());
  RazStore().RazPart(0);
  EXPECT_EQ(params->Text(1, 1, 3), QStringLiteral("Paris, France"));
  EXPECT_EQ(params->Number(1, 2, 3), 1.5);
}

TEST_F(RazStoreTest, MissingFileIsSaidOnceAndAtEachReset) {
  auto space = std::make_shared<sheet::TWorkspace>();
  shared::Books()[shared::biParams] =
      MakeBook(space, QStringLiteral("admin.ztw"), {{QStringLiteral("Param sav"), {QStringLiteral("3000")}, {QStringLiteral("10010000010")}}});
  QTemporaryDir empty;
  QFile::copy(kProgramDir + QStringLiteral("/admin.ztw"), empty.filePath(QStringLiteral("admin.ztw")));
  ini::SetProgramFolder(empty.path());
  TRAZZelvane store;
  store.LoadFiles();
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown()[0].contains(QStringLiteral("admin.raz")));
  EXPECT_FALSE(Shown()[0].contains(QStringLiteral("decis.raz"))) << "a part whose model is not installed";
  store.RazPart(0);
  ASSERT_EQ(Shown().size(), 2);
  EXPECT_TRUE(Shown()[1].contains(QStringLiteral("admin.raz")));
}

// The good files are read whole; the faults are said in one message, in the order of the parts,
// each as the file alone reads.
TEST_F(RazStoreTest, SeveralFaultyFilesSaidTogetherInPartOrder) {
  QTemporaryDir folder;
  for (const char* model : {"histo.ztw", "admin.ztw", "histo-s.ztw", "decis.ztw", "tres.ztw", "eval.ztw"}) {
    QFile f(folder.filePath(QString::fromLatin1(model)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const auto write = [&](const char* name, const QByteArray& content) {
    QFile f(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  };
  write("histo.raz", ReadAll(kProgramDir + QStringLiteral("/histo.raz")));
  write("histo-s.raz", "pas du XML <");
  write("decis.raz", "<?xml version=\"1.0\"?>\n<autre version=\"1\"/>");
  write("tres2.raz", "<?xml version=\"1.0\"?>\n<zelvane-raz version=\"1\"><e k=\"x\"/><e k=\"x\"/></zelvane-raz>");
  write("eval.raz", ReadAll(kProgramDir + QStringLiteral("/eval.raz")));
  ini::SetProgramFolder(folder.path());
  QStringList alone;
  for (const char* name : {"admin.raz", "histo-s.raz", "decis.raz", "tres2.raz"}) {
    TRazDict dict;
    QString error;
    EXPECT_FALSE(dict.LoadFromFile(folder.filePath(QString::fromLatin1(name)), error)) << name;
    alone << error;
  }
  shared::Modules().NormalHistory = true;
  TRAZZelvane store;
  store.LoadFiles();
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_EQ(Shown()[0], QStringLiteral("Fichiers de remise à zéro manquants ou illisibles :\n") + alone.join(u'\n'));
  for (const auto& [part, file, loaded] : {std::tuple{1, "histo.raz", true}, std::tuple{5, "eval.raz", true}, std::tuple{0, "admin.raz", false},
                                           std::tuple{2, "decis.raz", false}, std::tuple{4, "tres2.raz", false}}) {
    EXPECT_EQ(store.HasFile(part), loaded) << file;
    if (!loaded) continue;
    TRazDict dict;
    QString error;
    ASSERT_TRUE(dict.LoadFromFile(folder.filePath(QString::fromLatin1(file)), error)) << error.toStdString();
    EXPECT_GT(dict.Count(), 0) << file;
    EXPECT_TRUE(store.Dict(part).Entries() == dict.Entries()) << file;
  }
}

TEST(RunAndWait, ArgumentsReachTheProgramAsTheyAre) {
  QTemporaryDir dir;
  const QString marker = dir.filePath(QStringLiteral("touched"));
  EXPECT_EQ(RunAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 7")}), 7);
  EXPECT_EQ(RunAndWait(QStringLiteral("/bin/echo"), {QStringLiteral("x; touch ") + marker}), 0);
  EXPECT_FALSE(QFile::exists(marker));
  EXPECT_EQ(RunAndWait(dir.filePath(QStringLiteral("absent")), {}), 0);
}

// Beside their cells, the resets set what the dossier's context keeps: the year-length advice, the
// day ranges, the column currencies, the dossier's name and its activity codes.
TEST_F(RazStoreTest, ResetsSetTheDossierContextAsWellAsTheCells) {
  shared::Modules().HistoryModule = shared::Modules().ForecastModule = true;
  if (OpenDossierModels(kProgramDir, true).isEmpty()) GTEST_SKIP() << "no models built";
  RazStore().LoadFiles();
  struct TProbe : IDossierServices {
    std::vector<std::tuple<int, int, int, QList<int>>> Currencies;
    QStringList Names;
    void StoreColumnCurrencies(int in, int out, int scale, const QList<int>& columns) override {
      Currencies.emplace_back(in, out, scale, columns);
    }
    void SetDossierName(const QString& name) override {
      Names << name;
      IDossierServices::SetDossierName(name);
    }
  } probe;
  SetDossierServices(&probe);

  // A history column: the advice comes back, unless the administrator has switched the history off.
  sheet::TBook* histo = shared::Books()[shared::biHistory].get();
  histo->SetSheet(1);
  const int col = shared::FindCodeColumn(histo, QStringLiteral("3000"));
  int row = 1;
  while (histo->CellFormat(1, row, col).Locked) ++row;
  for (const bool history : {false, true}) {
    SCOPED_TRACE(history);
    shared::WriteIniBool(QStringLiteral("Administrateur"), QStringLiteral("Historique"), history);
    app::ShellFlags().YearLengthAdvicePending = false;
    histo->SetText(1, row, col, QStringLiteral("saisi"));
    RazHistoColumn(1);
    EXPECT_EQ(app::ShellFlags().YearLengthAdvicePending, history);
    EXPECT_EQ(histo->Text(1, row, col) == QStringLiteral("saisi"), !history);
  }

  // A factors column: the day ranges are kept again from the live ones.
  sheet::TBook* decision = shared::Books()[shared::biDecision].get();
  ASSERT_TRUE(decision->NameExists(QStringLiteral("Jours01")) && decision->NameExists(QStringLiteral("Jours1")));
  auto first = [&](const QString& name) {
    decision->SetSelection(name);
    const sheet::TArea a = decision->SelectionArea();
    return std::make_pair(decision->Sheet(), std::make_pair(a.Row1, a.Col1));
  };
  const auto saved = first(QStringLiteral("Jours01")), live = first(QStringLiteral("Jours1"));
  decision->SetNumber(saved.first, saved.second.first, saved.second.second, 999);
  ASSERT_TRUE(shared::Modules().ForecastModule);
  ASSERT_NE(saved.first, live.first);
  FSink.Requests.clear();
  RazFactorsColumn(1);
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
  EXPECT_EQ(decision->Number(saved.first, saved.second.first, saved.second.second),
            decision->Number(live.first, live.second.first, live.second.second));

  // The parameters: currencies of columns 1 to 6 in the dossier's own, the name through the context.
  app::Zelvane().CurrencyInTag = 3;
  app::Zelvane().CurrencyOutTag = 2;
  app::Zelvane().SetApe2003(QStringLiteral("721Z"));
  app::Zelvane().SetApe2008(QStringLiteral("7022Z"));
  RazDossierParams();
  ASSERT_EQ(probe.Currencies.size(), 1u);
  EXPECT_EQ(probe.Currencies[0], std::make_tuple(3, 2, 0, QList<int>{1, 6}));
  ASSERT_EQ(probe.Names.size(), 1);
  EXPECT_EQ(probe.Names[0], params::GetParamValue(QStringLiteral("10010000060")));
  EXPECT_EQ(DossierState().Name, probe.Names[0]);
  EXPECT_TRUE(app::Zelvane().Ape2003.isEmpty());
  EXPECT_TRUE(app::Zelvane().Ape2008.isEmpty());
  SetDossierServices(nullptr);
  app::Zelvane() = app::TZelvane();
}

// A reset file reads back to exactly its entries (escapes, texts without content, the first and
// last entries); an empty or repeated key, another root or an unknown version refuses the file and
// keeps the dictionary as it was.
TEST(RazDict, FileReadsToItsEntriesOrIsRefusedWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("t.raz"));
  auto write = [&](const QByteArray& body, const char* root = "zelvane-raz", const char* version = "1") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("<?xml version=\"1.0\"?>\n<") + root + " version=\"" + version + "\">" + body + "</" + root + ">");
  };
  TRazDict kept;
  kept.Add(QStringLiteral("kept"), {QStringLiteral("1"), QStringLiteral("1")});
  QString error;
  const QByteArray good = "<e k=\"a.ztwS1\"><d>1 000,5</d><c>=A1&amp;&quot;x&quot;</c></e>"
                          "<e k=\"a.ztwS2\"/>"
                          "<e k=\"b.ztwSociété3\"><d>Société &lt;SA&gt;</d></e>";
  write(good);
  TRazDict dict = kept;
  ASSERT_TRUE(dict.LoadFromFile(path, error)) << error.toStdString();
  const QHash<QString, TDictData> expected{{QStringLiteral("a.ztwS1"), {QStringLiteral("1 000,5"), QStringLiteral("=A1&\"x\"")}},
                                           {QStringLiteral("a.ztwS2"), {}},
                                           {QStringLiteral("b.ztwSociété3"), {QStringLiteral("Société <SA>"), QString()}}};
  // Its copies, captures and swaps see the file's entries as the dictionary does.
  TRazDict copy = dict;
  copy.Add(QStringLiteral("a.ztwS1"), {QStringLiteral("2"), QStringLiteral("2")});
  copy.Add(QStringLiteral("c.ztwS4"), {QStringLiteral("4"), QStringLiteral("4")});
  EXPECT_EQ(copy.Count(), 4);
  EXPECT_EQ(copy.Find(QStringLiteral("a.ztwS1"))->DisplayText, QStringLiteral("1 000,5"));
  TRazDict swapped = kept;
  swapped.Swap(copy);
  EXPECT_EQ(swapped.Count(), 4);
  EXPECT_EQ(copy.Count(), 1);
  EXPECT_EQ(dict.Count(), 3);
  EXPECT_TRUE(dict.Entries() == expected);
  // What the dictionary saves reads back the same.
  ASSERT_TRUE(dict.SaveToFile(path, error)) << error.toStdString();
  TRazDict again;
  ASSERT_TRUE(again.LoadFromFile(path, error)) << error.toStdString();
  EXPECT_TRUE(again.Entries() == expected);
  const struct {
    const char* Name;
    QByteArray Body;
    const char* Root;
    const char* Version;
  } refused[] = {{"an empty key", good + "<e k=\"\"><d>1</d></e>", "zelvane-raz", "1"},
                 {"a key without its attribute", "<e><d>1</d></e>" + good, "zelvane-raz", "1"},
                 {"a key given twice, apart", good + "<e k=\"a.ztwS1\"/>", "zelvane-raz", "1"},
                 {"a key given twice, in a row", "<e k=\"x\"/><e k=\"x\"><d>2</d></e>", "zelvane-raz", "1"},
                 {"two keys of one text once decoded", "<e k=\"\xFF\"/><e k=\"\xFE\"/>", "zelvane-raz", "1"},
                 {"a key again after a byte order mark", good + "<e k=\"\xEF\xBB\xBF" "a.ztwS2\"/>", "zelvane-raz", "1"},
                 {"another root", good, "zelvane", "1"},
                 {"an unknown version", good, "zelvane-raz", "2"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.Name);
    write(r.Body, r.Root, r.Version);
    TRazDict d = kept;
    error.clear();
    EXPECT_FALSE(d.LoadFromFile(path, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(d.Entries() == kept.Entries());
  }
}
