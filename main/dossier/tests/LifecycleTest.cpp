// Opening, saving, the recent list, the start window's rules, deleting and creating dossiers, on
#include "main/dossier/tests/DossierTestSupport.h"
// the models the build produced.
#include "main/dossier/DisplayProfileStep.h"
#include "main/dossier/DossierDelete.h"
#include "main/dossier/DossierFileError.h"
#include "main/dossier/DossierLock.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/DossierOpen.h"
#include "main/params/DossierParams.h"
#include "main/dossier/DossierSave.h"
#include "main/dossier/LoadOptionsForm.h"
#include "main/dossier/ModuleProperties.h"
#include "main/dossier/NewDossier.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/RecentDossiers.h"
#include "main/dossier/StartWindowRules.h"
#include "main/dossier/XmlZelvane.h"
#include "main/shell/ShellFlags.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <pugixml.hpp>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

using zelvane::dossier::test::kProgramDir;

// The main window as the lifecycle sees it: records what it is asked, answers as told.
class TFakeServices : public TResetServices {
public:
  // Begun and Cancelled count the calls that start and undo a dossier change; a failed open must
  // leave them equal. SaveAsCalls counts how often a save was routed to the save-as dialog.
  int Begun = 0, Cancelled = 0, SaveAsCalls = 0;
  // SaveAsResult is what the fake dialog reports; it writes nothing, so a save routed through it
  // leaves no file. When SwitchAllowed is false, SwitchHistoryMode refuses without touching the
  // modules or the books.
  bool SaveAsResult = false, SwitchAllowed = true;
  std::vector<bool> Asked; // per switch of the history variant, whether it was to ask
  // The rename tests show that mrYes keeps the previous file, mrOk replaces it and mrCancel stops
  // the save.
  int RenameChoice = ui::mrYes;
  // Each PostMainMessage is recorded as message, wParam, lParam and nothing is dispatched; the
  // tests compare entries against WM_DOSSIER_LOADED tuples.
  std::vector<std::tuple<unsigned, int, int>> Posted;
  // Counts per reset kind, keyed as in the Raz overrides below; RazPart(5) counts under "part5".
  std::map<std::string, int> Resets;
  // Every path handed to AddRecentFile, in call order.
  QStringList Recent;
  // The kind of each document window asked for, in call order; the maker-site test compares the
  // whole sequence.
  std::vector<int> Windows;
  int SettingsApplied = 0;
  // Only the first column of each call is kept; columns.value(0) gives 0 when the list is empty.
  std::vector<std::tuple<int, int, int, int>> Currencies; // in, out, scale, column

  void BeginDossierChange() override { ++Begun; }
  // Each override records first and then forwards to TResetServices, so the real behaviour still
  // runs while the test counts it.
  void EnsureDocumentWindow(int kind) override { Windows.push_back(kind), TResetServices::EnsureDocumentWindow(kind); }
  void ApplyDossierSettings() override { ++SettingsApplied, TResetServices::ApplyDossierSettings(); }
  void CancelDossierChange() override { ++Cancelled; }
  bool ShowSaveAsDialog(const QString&) override {
    ++SaveAsCalls;
    return SaveAsResult;
  }
  int AskRenameChoice() override { return RenameChoice; }
  // ask is recorded before the refusal check, so a refused switch still shows up in Asked. On
  // success the variant flag is set and the model books of that variant are reopened, as the real
  // switch would leave them.
  bool SwitchHistoryMode(bool normal, bool ask = true) override {
    Asked.push_back(ask);
    if (!SwitchAllowed) return false;
    shared::Modules().NormalHistory = normal;
    OpenDossierModels(kProgramDir, normal);
    return true;
  }
  void PostMainMessage(unsigned message, int wParam, int lParam) override { Posted.emplace_back(message, wParam, lParam); }
  void AddRecentFile(const QString& path) override { Recent << path; }
  void StoreColumnCurrencies(int inIndex, int outIndex, int scale, const QList<int>& columns) override {
    Currencies.emplace_back(inIndex, outIndex, scale, columns.value(0));
  }
  // ProgressSilence is sampled on entry, which lets the progress test check that the save kept the
  // window silent during recalculation. Null book slots are skipped.
  void Recalculate() override {
    SilentWhileRecalculating.push_back(ProgressSilence());
    for (const shared::TBookRef& book : shared::Books())
      if (book) book->RecalcAll();
  }
  // One entry per Recalculate call; the progress test expects exactly {true}.
  std::vector<bool> SilentWhileRecalculating;
  // Count the end-of-progress and extras-restoring calls; each save is expected to make exactly
  // one of each, whether or not the writer succeeded.
  int Finished = 0, ExtrasCleared = 0;
  void ProgressFinished() override { ++Finished; }
  void ClearSelectionExtrasSuppression() override { ++ExtrasCleared; }
  void RazHistoColumn(int c) override { ++Resets["histo"], TResetServices::RazHistoColumn(c); }
  void RazComponentsColumn(int c) override { ++Resets["components"], TResetServices::RazComponentsColumn(c); }
  void RazFactorsColumn(int c) override { ++Resets["factors"], TResetServices::RazFactorsColumn(c); }
  void RazDisbursements() override { ++Resets["treasury"], TResetServices::RazDisbursements(); }
  void RazDossierParams() override { ++Resets["params"], TResetServices::RazDossierParams(); }
  // The key includes the part number, so each part is counted separately.
  void RazPart(int part) override { ++Resets["part" + std::to_string(part)], TResetServices::RazPart(part); }
};

// The fixture holds process-wide state. Every test starts from fresh modules, dossier state and
// load options, the fake services, a French format scope and a scripted message sink, with all
// files in three temporary folders.
class Lifecycle : public ::testing::Test {
protected:
  void SetUp() override {
    // Both variables are set before anything reads a folder, so the ini files and user data of
    // each test land in FData and FConfig.
    qputenv("XDG_DATA_HOME", FData.path().toLocal8Bit());
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    // The models built with the program are opened from here. Tests that move the program folder
    // set it back to this one.
    ini::SetProgramFolder(kProgramDir);
    // Modules, dossier state and load options are globals, so each is reset here to keep one
    // test's leftovers out of the next.
    shared::Modules() = shared::TModules{};
    DossierState() = TDossierState{};
    LoadOptions() = TLoadOptions{};
    // The fake receives every service call for the test's duration; TearDown sets it back to null.
    SetDossierServices(&Services);
    // A neutral probe; the free-space test installs its own and TearDown puts this one back.
    FreeSpaceProbe() = [](const QString&) { return TFreeSpace{}; };
    // OpenDossierModels returns an empty list when no models were built, and the test is then
    // skipped instead of failed.
    if (OpenDossierModels(kProgramDir, true).isEmpty()) GTEST_SKIP() << "no models built";
    RazStore().LoadFiles();
    shared::Modules().HistoryModule = true;
  }
  // Releases the books and unhooks the services and the probe; the program folder is cleared so no
  // later code keeps the built one by accident.
  void TearDown() override {
    shared::ReleaseBooks();
    SetDossierServices(nullptr);
    FreeSpaceProbe() = [](const QString&) { return TFreeSpace{}; };
    ini::SetProgramFolder(QString());
  }
  // Writes the open books as dossier `name` into the temporary folder; the dossier then has that file.
  QString WriteDossier(const QString& name) {
    DossierState().Name = name;
    params::SetParamTextAt(QString::number(10010000060LL), 0, name);
    // The file records the variant the books had, which is what a later open uses to switch
    // variants without asking.
    params::SetParamNumber(QString::number(10010005950LL), shared::Modules().NormalHistory ? 1 : 0);
    TXmlZelvane file;
    file.FileName = DossierFilePath(FDir.path(), name);
    // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function that
    // returns a value.
    EXPECT_TRUE(file.SaveDossier());
    DossierState().Modified = false;
    return file.FileName;
  }
  QString Path(const QString& name) const { return FDir.filePath(name); }

  // The three folders are removed with their content when the fixture is destroyed, which is what
  // QTemporaryDir does.
  QTemporaryDir FData, FConfig, FDir;
  TFakeServices Services;
  ui::TScriptedMessageSink Sink;
  // Declared after Sink, so the scope is built once the sink exists and is torn down before the
  // sink is destroyed.
  ui::TMessageSinkScope FSinkScope{Sink};
  text::TFormatSettingsScope FFormat{text::FrenchFormatSettings()};
};

// The current dossier is modified and has no file of its own, so answering Yes goes through the
// save-as dialog. Cancel stops the open; Yes with a failed save-as stops it; Yes with a save-as
// that succeeds opens; No opens without saving.
TEST_F(Lifecycle, OpenGoesOnOnlyWhenTheCurrentDossierIsSettled) {
  const QString target = WriteDossier(QStringLiteral("Cible"));
  struct TCase {
    int Answer;
    bool SaveAsResult;
    bool Opens;
  } cases[] = {{ui::mrCancel, true, false}, {ui::mrYes, false, false}, {ui::mrYes, true, true}, {ui::mrNo, false, true}};
  for (const TCase& c : cases) {
    DossierState().Name = QStringLiteral("Courant");
    DossierState().CurrentDossierFile = Path(QStringLiteral("Courant.zt7"));
    DossierState().DossierHasFile = false;
    DossierState().Modified = true;
    Services.SaveAsResult = c.SaveAsResult;
    Sink.Answer(c.Answer);
    // The index of the first request this open makes, so the save question is found even with
    // older requests still in the sink.
    const size_t asked = Sink.Requests.size();
    EXPECT_EQ(OpenDossier(target, true), c.Opens) << c.Answer;
    ASSERT_GT(Sink.Requests.size(), asked);
    EXPECT_TRUE(Sink.Requests[asked].text.startsWith(QStringLiteral("Souhaitez-vous enregistrer les modifications\rdu dossier courant : Courant ?")));
    // A stopped open leaves the current file as it was; an open that goes on makes the target
    // current.
    EXPECT_EQ(DossierState().CurrentDossierFile, c.Opens ? target : Path(QStringLiteral("Courant.zt7")));
  }
  // Without changes no question is asked.
  const size_t asked = Sink.Requests.size();
  // The last case opened the target, which leaves it unmodified, so this open must show no
  // question at all.
  EXPECT_TRUE(OpenDossier(target, true));
  EXPECT_EQ(Sink.Requests.size(), asked);
}

// The entry scale of a column comes back as it was saved (a scale of -3 is not turned into 1).
TEST_F(Lifecycle, ColumnScalesSurviveSaveAndReopen) {
  params::SetParamNumber(QStringLiteral("10010004750"), -3);
  params::SetParamNumber(QStringLiteral("10010004760"), 3);
  params::SetParamNumber(QStringLiteral("10010004690"), 1 + 65536 * 1);
  const QString file = WriteDossier(QStringLiteral("Echelles"));
  // The scale is changed in memory after the write, so -3 can only come back from the file.
  params::SetParamNumber(QStringLiteral("10010004750"), 0);
  ASSERT_TRUE(OpenDossier(file, true));
  // The open stores the six columns last (the reset before the load stores them first).
  ASSERT_GE(Services.Currencies.size(), 6u);
  // The last six recorded calls come from the open itself; the earlier ones come from the reset
  // that precedes the load.
  const auto* opened = &Services.Currencies[Services.Currencies.size() - 6];
  // The first stored column is (in 1, out 0, scale -3, column 1), which shows that -3 survives the
  // round trip.
  EXPECT_EQ(opened[0], std::make_tuple(1, 0, -3, 1));
  EXPECT_EQ(std::get<2>(opened[1]), 3);
}

namespace {

// Writes an imported company into every history column as the imports do: its number, names and
// identity kept by code.
void WriteImportedCompany(const QString& name, const QString& shortName) {
  // Walks the hist_codes area row by row; the code sits in the first column, and the history
  // columns start two to its right.
  sheet::TBook& history = *shared::Books()[shared::biHistory];
  history.SetSelection(QStringLiteral("hist_codes"));
  const sheet::TArea area = history.SelectionArea();
  for (int r = area.Row1; r <= area.Row2; ++r) {
    const QString code = history.Text(r, area.Col1);
    for (int col = area.Col1 + 2; col <= area.Col2; ++col) {
      // Cells with a negative type are skipped, so only cells that accept a value get written.
      if (history.Type(r, col) < 0) continue;
      if (code == QLatin1String("Div1010") || code == QLatin1String("-11") || code == QLatin1String("ENSEIGNE")) history.SetText(r, col, name);
      else if (code == QLatin1String("Div1020")) history.SetText(r, col, shortName);
      else if (code == QLatin1String("Div1000") || code == QLatin1String("SIRET")) history.SetText(r, col, QString::number(512345600 + col));
    }
  }
  // Leaves the book on its first sheet, where the tests and later code expect it.
  history.SetSheet(1);
}

// Every sheet of the model books that holds Text somewhere, once recalculated.
QStringList SheetsHolding(const QString& text) {
  QStringList found;
  for (const shared::TBookRef& book : shared::Books()) {
    if (!book) continue;
    // Recalculates first, because formulas elsewhere copy the imported names and only a
    // recalculated sheet shows them.
    book->RecalcAll();
    for (int s = 1; s <= book->NumSheets(); ++s) {
      book->SetSheet(s);
      for (int r = 1; r <= book->LastRow(); ++r)
        for (int c = 1; c <= book->LastCol(); ++c)
          if (book->Text(s, r, c).contains(text)) found << book->TableName() + u'/' + QString::number(s) + u'/' + QString::number(r);
    }
  }
  return found;
}

} // namespace

// One client's company never shows in another's dossier: opening, creating or importing resets
// what the imports wrote into the model books.
TEST_F(Lifecycle, AnotherDossierKeepsNoneOfThePreviousCompany) {
  // The other dossier is written before the import, so its file holds none of the company.
  const QString other = WriteDossier(QStringLiteral("Boulangerie Lefèvre Frères"));
  WriteImportedCompany(QStringLiteral("FONDERIE ROCHAT ET CIE"), QStringLiteral("F.R.E.C."));
  // Saved with the import in the books, then the open below must clear the imported names before
  // loading the other file.
  WriteDossier(QStringLiteral("Fonderie"));
  ASSERT_FALSE(SheetsHolding(QStringLiteral("F.R.E.C.")).isEmpty()) << "the import is in the books";
  ASSERT_TRUE(OpenDossier(other, true));
  EXPECT_EQ(SheetsHolding(QStringLiteral("FONDERIE ROCHAT")), QStringList());
  EXPECT_EQ(SheetsHolding(QStringLiteral("F.R.E.C.")), QStringList());
  // A column imported again forgets the previous company of that column only.
  WriteImportedCompany(QStringLiteral("FONDERIE ROCHAT ET CIE"), QStringLiteral("F.R.E.C."));
  // Resets only history column 1, which is the first column right of the codes (area.Col1 + 2).
  // Its short name is cleared, while the next column (area.Col1 + 3) keeps F.R.E.C.
  RazHistoColumn(1);
  sheet::TBook& history = *shared::Books()[shared::biHistory];
  history.SetSelection(QStringLiteral("hist_codes"));
  const sheet::TArea area = history.SelectionArea();
  int row = area.Row1;
  while (history.Text(row, area.Col1) != QLatin1String("Div1020")) ++row;
  EXPECT_EQ(history.Text(row, area.Col1 + 2), QString());
  EXPECT_EQ(history.Text(row, area.Col1 + 3), QStringLiteral("F.R.E.C."));
}

// A failed switch of the history variant cancels the open with nothing changed; the open never
// asks about the switch (the file brings its own variant).
TEST_F(Lifecycle, DeclinedHistorySwitchCancelsTheOpenWithNothingChanged) {
  // The dossier is written while the simplified models are open, so its file records the
  // simplified variant. Normal models are reopened afterwards, so the open must switch.
  OpenDossierModels(kProgramDir, false);
  shared::Modules().NormalHistory = false;
  const QString simplified = WriteDossier(QStringLiteral("Simplifie"));
  OpenDossierModels(kProgramDir, true);
  shared::Modules().NormalHistory = true;
  DossierState() = TDossierState{};
  // A marker path that shows whether the refused open touched the current file.
  DossierState().CurrentDossierFile = QStringLiteral("/ailleurs/Avant.zt7");
  Services.SwitchAllowed = false;
  EXPECT_FALSE(OpenDossier(simplified, true));
  // Begun at 0 shows that the switch is tried before the dossier change starts, so a refusal needs
  // no undoing.
  EXPECT_EQ(Services.Begun, 0);
  EXPECT_TRUE(shared::Modules().NormalHistory);
  EXPECT_EQ(DossierState().CurrentDossierFile, QStringLiteral("/ailleurs/Avant.zt7"));

  Services.SwitchAllowed = true;
  EXPECT_TRUE(OpenDossier(simplified, false));
  EXPECT_FALSE(shared::Modules().NormalHistory);
  // Both opens passed false for ask, whether the switch was refused or allowed.
  EXPECT_EQ(Services.Asked, std::vector<bool>({false, false}));
  // After switching to the simplified variant, the history book's table comes from histo.ztw.
  EXPECT_EQ(QFileInfo(shared::Books()[shared::biHistory]->TableName()).fileName(), QStringLiteral("histo.ztw"));
}

TEST_F(Lifecycle, UnreadableFilesLeaveTheOpenDossierAsItWas) {
  const QString good = WriteDossier(QStringLiteral("Bon"));
  QFile in(good);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  // The header reads, the body does not.
  QFile cut(Path(QStringLiteral("Coupe.zt7")));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // The header up to the first "</Param" plus 400 bytes, so the header parses and the body is cut
  // short.
  cut.write(bytes.left(bytes.indexOf("</Param") + 400));
  cut.close();
  QFile garbled(Path(QStringLiteral("Brouille.zt7")));
  ASSERT_TRUE(garbled.open(QIODevice::WriteOnly));
  garbled.write("PK\x03\x04 pas un dossier");
  garbled.close();

  // A missing file, one that is not a dossier at all, and a truncated one; each must fail the open
  // with one of the two exception types below.
  for (const QString& file : {Path(QStringLiteral("Absent.zt7")), garbled.fileName(), cut.fileName()}) {
    DossierState().Name = QStringLiteral("Avant");
    DossierState().CurrentDossierFile = good;
    DossierState().DossierHasFile = true;
    DossierState().Modified = false;
    // ForecastModule is set beforehand so the test can see whether a partial load changed the
    // modules.
    shared::Modules().ForecastModule = true;
    Services.Begun = Services.Cancelled = 0;
    bool raised = false;
    try {
      OpenDossier(file, true);
    } catch (const ui::EAbort&) {
      raised = true;
    } catch (const EDossierFileError&) {
      raised = true;
    }
    EXPECT_TRUE(raised) << file.toStdString();
    EXPECT_EQ(DossierState().CurrentDossierFile, good) << file.toStdString();
    EXPECT_EQ(DossierState().Name, QStringLiteral("Avant"));
    EXPECT_TRUE(DossierState().DossierHasFile);
    EXPECT_TRUE(shared::Modules().ForecastModule);
    // Every dossier change the failed open began was cancelled again.
    EXPECT_EQ(Services.Begun, Services.Cancelled) << "blank panel and lock put back";
    // No loaded message is posted for an open that failed.
    EXPECT_TRUE(Services.Posted.empty());
  }
}

// The user's own dossier keeps its file; a model from the program folder, and even a copy whose
// name matches a model regardless of case and folder, opens with no file of its own and
// unmodified, so a save cannot write over the model.
TEST_F(Lifecycle, ModelAndShippedDossiersOpenWithoutAFileOfTheirOwn) {
  const QString own = WriteDossier(QStringLiteral("Propre"));
  QFile::copy(own, Path(QStringLiteral("historique reel normal vide.zt7")));
  const QString models = QDir(kProgramDir).filePath(QStringLiteral("dossiers ZELVANE"));
  struct TCase {
    QString File;
    bool HasFile;
  } cases[] = {{own, true},
               {Path(QStringLiteral("historique reel normal vide.zt7")), false},
               {QDir(models).filePath(QStringLiteral("HISTORIQUE REEL NORMAL VIDE.ZT7")), false},
               {QDir(models).filePath(QStringLiteral("HISTORIQUE REEL SIMPLIFIE VIDE.ZT7")), false},
               {QDir(models).filePath(QStringLiteral("HISTORIQUE RAPPORT ANNUEL IFRS VIDE.zt7")), false}};
  for (const TCase& c : cases) {
    ASSERT_TRUE(QFileInfo::exists(c.File)) << c.File.toStdString();
    Services.Posted.clear();
    EXPECT_TRUE(OpenDossier(c.File, true));
    EXPECT_EQ(DossierState().DossierHasFile, c.HasFile) << c.File.toStdString();
    EXPECT_FALSE(DossierState().Modified);
    ASSERT_EQ(Services.Posted.size(), 1u);
    // Each open posts exactly one loaded message, with 1 and 1 while the identity preference is
    // left as it is.
    EXPECT_EQ(Services.Posted[0], std::make_tuple(shared::WM_DOSSIER_LOADED, 1, 1));
  }
  // Checked after the last case, which opened the annual-report model.
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010006270LL), 0).toInt(), 1) << "the annual-report model";
  shared::WriteIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), false);
  Services.Posted.clear();
  OpenDossier(own, true);
  // With IdentiteOnLoad off, the lParam of the loaded message becomes 0.
  EXPECT_EQ(Services.Posted.at(0), std::make_tuple(shared::WM_DOSSIER_LOADED, 1, 0));
  // Opening a dossier of the user's own stores its folder, with a trailing slash, as
  // ConfigVostrel's Path.
  EXPECT_EQ(shared::ReadIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("Path"), QString()), FDir.path() + u'/');
}

// Each round writes Ancien, then saves it under the name Nouveau. mrYes writes Nouveau and keeps
// Ancien; mrOk writes Nouveau and removes Ancien; mrCancel writes nothing. The current file
// follows the written one.
TEST_F(Lifecycle, RenamedDossierKeepsOrReplacesThePreviousFile) {
  struct TCase {
    int Choice;
    bool Written, OldKept;
  } cases[] = {{ui::mrYes, true, true}, {ui::mrOk, true, false}, {ui::mrCancel, false, true}};
  for (const TCase& c : cases) {
    const QString old = WriteDossier(QStringLiteral("Ancien"));
    // Removes any Nouveau.zt7 left by the previous round, so its existence afterwards comes from
    // this round alone.
    QFile::remove(Path(QStringLiteral("Nouveau.zt7")));
    DossierState().CurrentDossierFile = old;
    DossierState().DossierHasFile = true;
    DossierState().Name = QStringLiteral("Nouveau");
    Services.RenameChoice = c.Choice;
    EXPECT_EQ(SaveDossierFile(), c.Written);
    EXPECT_EQ(QFileInfo::exists(Path(QStringLiteral("Nouveau.zt7"))), c.Written) << c.Choice;
    EXPECT_EQ(QFileInfo::exists(old), c.OldKept) << c.Choice;
    EXPECT_EQ(DossierState().CurrentDossierFile, c.Written ? Path(QStringLiteral("Nouveau.zt7")) : old);
  }
  // A name with a point keeps it whole; the same name asks nothing, but one that differs only by
  // case names another file: the rename question comes first.
  DossierState().Name = QStringLiteral("Bilan 2.1");
  // Cancel as the rename answer means that any rename question would stop the save. The save
  // succeeding with "Bilan 2.1" proves no question was asked, and that ".1" was not taken as an
  // extension.
  Services.RenameChoice = ui::mrCancel;
  DossierState().CurrentDossierFile = Path(QStringLiteral("Bilan 2.1.zt7"));
  EXPECT_TRUE(SaveDossierFile());
  EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("Bilan 2.1.zt7"))));
  // The current file differs from the name only by case, so the question comes, Cancel stops the
  // save, and no file appears.
  DossierState().CurrentDossierFile = Path(QStringLiteral("bilan 2.1.zt7"));
  EXPECT_FALSE(SaveDossierFile());
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("bilan 2.1.zt7"))));
}

// Two dossiers of one company saved from files of other names both take the company's name: the
// second never writes over the first unasked.
TEST_F(Lifecycle, RenamedDossierAsksBeforeWritingOverAnotherDossier) {
  // Rounds alternate No and Yes, first from a file named Ancien, then from one differing from the
  // target only by case. The rename answer is always Conserver, so the only sink request is the
  // question about the existing Nouveau.
  const QString other = WriteDossier(QStringLiteral("Nouveau"));
  QFile file(other);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray kept = file.readAll();
  file.close();
  // The file it had may differ from the other one's name only by case (an import renames the
  // dossier to the company's name in capitals).
  for (const auto& [previous, answer] : {std::pair{"Ancien", ui::mrNo}, std::pair{"Ancien", ui::mrYes},
                                         std::pair{"nouveau", ui::mrNo}, std::pair{"nouveau", ui::mrYes}}) {
    SCOPED_TRACE(previous);
    // A Yes round overwrites the other dossier, so each No round first restores its original bytes
    // before checking that they survive.
    if (answer == ui::mrNo) {
      // The other dossier as it was before the round.
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(kept);
      file.close();
    }
    const QString old = WriteDossier(QString::fromLatin1(previous));
    DossierState().CurrentDossierFile = old;
    DossierState().DossierHasFile = true;
    DossierState().Name = QStringLiteral("Nouveau");
    DossierState().Modified = true;
    Services.RenameChoice = ui::mrYes; // "Conserver"
    Sink.Requests.clear();
    Sink.Answer(answer);
    EXPECT_EQ(SaveDossierFile(), answer == ui::mrYes);
    // Exactly one sink request, since the rename choice goes through AskRenameChoice and not
    // through the sink.
    ASSERT_EQ(Sink.Requests.size(), 1u) << answer;
    EXPECT_EQ(Sink.Requests[0].text, kDossierExistsText);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The other file keeps its bytes only when the user answered No.
    EXPECT_EQ(file.readAll() == kept, answer == ui::mrNo) << answer;
    file.close();
    EXPECT_TRUE(QFileInfo::exists(old));
    // A Yes makes the other dossier's path current; a No leaves the previous file current.
    EXPECT_EQ(DossierState().CurrentDossierFile, answer == ui::mrYes ? other : old);
  }
}

// The archives of past years live only in the file: a save under another name takes them along.
TEST_F(Lifecycle, SavingUnderANewNameKeepsTheArchivesOfTheFile) {
  // Counts the child nodes under Historique/Archives in a file read from disk.
  const auto archives = [](const QString& path) {
    TXmlZelvane file;
    file.FileName = path;
    file.OpenDocument();
    int n = 0;
    for (pugi::xml_node a = file.Root().child("Historique").child("Archives").first_child(); a; a = a.next_sibling()) ++n;
    return n;
  };
  struct TCase {
    const char* What;
    int Choice; // rename question; 0: save-as into a sub-folder under the same name
  } cases[] = {{"Conserver", ui::mrYes}, {"Remplacer", ui::mrOk}, {"Enregistrer sous", 0}};
  for (const TCase& c : cases) {
    const QString old = WriteDossier(QStringLiteral("Ancien"));
    DossierState().CurrentDossierFile = old;
    DossierState().DossierHasFile = true;
    // The shared writer of the open dossier is pointed at the old file, and an archive is written
    // into that file, so it exists only on disk and not in the books.
    TXmlZelvane& file = DossierFile();
    file.FileName = old;
    file.OpenDocument();
    ASSERT_TRUE(file.ArchiveHistoColumn(QStringLiteral("3000"), QStringLiteral("Ancien"), QStringLiteral("31/12/2022"),
                                        QStringLiteral("avant")));
    QString error;
    ASSERT_TRUE(file.WriteDocument(error)) << error.toStdString();
    ASSERT_EQ(archives(old), 1);
    Sink.Requests.clear();
    QString target;
    // A nonzero choice renames through SaveDossierFile; 0 goes through save-as into a sub-folder
    // under the same name.
    if (c.Choice) {
      QFile::remove(Path(QStringLiteral("Nouveau.zt7")));
      Services.RenameChoice = c.Choice;
      DossierState().Name = QStringLiteral("Nouveau");
      ASSERT_TRUE(SaveDossierFile()) << c.What;
      target = Path(QStringLiteral("Nouveau.zt7"));
    } else {
      QDir(FDir.path()).mkpath(QStringLiteral("copie"));
      ASSERT_TRUE(AcceptSaveAs(Path(QStringLiteral("copie")), QStringLiteral("Ancien"), QString(), QString())) << c.What;
      target = Path(QStringLiteral("copie/Ancien.zt7"));
    }
    // None of the three ways asks anything, as RenameChoice answers the rename question outside
    // the sink.
    EXPECT_TRUE(Sink.Requests.empty()) << c.What << ": " << (Sink.Requests.empty() ? "" : Sink.Requests.back().text.toStdString());
    EXPECT_EQ(archives(target), 1) << c.What;
    // CarryFrom is left empty once the save is done.
    EXPECT_TRUE(DossierFile().CarryFrom.isEmpty()) << c.What;
    QFile::remove(target);
  }
}

// A dossier opened from a temporary folder (a mail program's) is saved into the dossiers folder,
// its archives with it; the file it came from stays as it was. A dossier of that name there is
// replaced only when the user says so.
TEST_F(Lifecycle, ADossierOpenedFromATemporaryFolderIsSavedIntoTheDossiersFolder) {
  const QString written = WriteDossier(QStringLiteral("Courrier"));
  {
    TXmlZelvane file;
    file.FileName = written;
    file.OpenDocument();
    DossierState().CurrentDossierFile = written;
    DossierState().DossierHasFile = true;
    // The archive goes into the file before it is moved, so only the file holds it.
    ASSERT_TRUE(file.ArchiveHistoColumn(QStringLiteral("3000"), QStringLiteral("N-1"), QStringLiteral("31/12/2022"), QString()));
    QString error;
    ASSERT_TRUE(file.WriteDocument(error)) << error.toStdString();
  }
  QDir(FDir.path()).mkpath(QStringLiteral("Temp"));
  const QString mail = Path(QStringLiteral("Temp/Courrier.zt7"));
  // Moving the file into a folder named Temp stands in for a mail program's folder; its bytes are
  // kept to check that the save never writes there.
  ASSERT_TRUE(QFile::rename(written, mail));
  const QByteArray sent = test::ReadAll(mail);
  const QString dossiers = Path(QStringLiteral("Dossiers"));
  const QString target = dossiers + QStringLiteral("/Courrier.zt7");
  // 0 has no file at the target; mrNo and mrYes answer the question about a file "autre" already
  // there.
  for (const int answer : {0, int(ui::mrNo), int(ui::mrYes)}) { // 0: no file there yet
    SCOPED_TRACE(answer);
    DossierState().CurrentDossierFile = mail;
    DossierState().DossierHasFile = true;
    DossierState().Name = QStringLiteral("Courrier");
    // A non-empty SaveFolder sends the save into that folder instead of the current file's.
    DossierState().SaveFolder = dossiers;
    // A stamp matching the mail file keeps the changed-since-open check quiet, so the only
    // question counted is the one about the target.
    DossierState().Stamp = TDiskStamp::Of(mail); // as its open left it
    if (answer) {
      QFile::remove(target);
      QDir().mkpath(dossiers);
      QFile other(target);
      // The other file closes when its block ends, before the save reads the folder.
      ASSERT_TRUE(other.open(QIODevice::WriteOnly));
      other.write("autre");
    }
    Sink.Requests.clear();
    if (answer) Sink.Answer(answer);
    const bool saved = SaveDossierFile();
    // Only No stops the save. With no file at the target, nothing is asked.
    EXPECT_EQ(saved, answer != int(ui::mrNo));
    EXPECT_EQ(Sink.Requests.size(), answer ? 1u : 0u);
    EXPECT_EQ(test::ReadAll(mail), sent) << "the mail program's file is left as it was";
    if (!saved) {
      EXPECT_EQ(test::ReadAll(target), QByteArray("autre"));
      EXPECT_EQ(DossierState().CurrentDossierFile, mail);
      EXPECT_EQ(DossierState().SaveFolder, dossiers);
      // A declined save leaves the current file and the save folder as they were, so a later save
      // still heads for the dossiers folder.
      continue;
    }
    EXPECT_EQ(DossierState().CurrentDossierFile, target);
    // SaveFolder is cleared after a successful save, so the next save writes the file now current.
    EXPECT_TRUE(DossierState().SaveFolder.isEmpty()) << "the next save writes the file it has";
    TXmlZelvane file;
    file.FileName = target;
    file.OpenDocument();
    EXPECT_TRUE(file.Root().child("Historique").child("Archives").child("Archive")) << "the archives come along";
  }
}

// kMinFreeSpace free bytes save without a question. One byte fewer asks, and the scripted No stops
// the save.
TEST_F(Lifecycle, FreeSpaceAtTheLimitSavesAndOneByteLessAsks) {
  for (const qint64 free : {kMinFreeSpace, kMinFreeSpace - 1}) {
    // The probe reports the given free space on a disk named /media/cle, which the question text
    // quotes.
    FreeSpaceProbe() = [free](const QString&) { return TFreeSpace{free, QStringLiteral("/media/cle")}; };
    DossierState().Name = QStringLiteral("Disque");
    DossierState().CurrentDossierFile = Path(QStringLiteral("Disque.zt7"));
    DossierState().DossierHasFile = false;
    // The file is removed first, so its existence afterwards shows whether this save wrote it.
    QFile::remove(DossierState().CurrentDossierFile);
    Sink.Requests.clear();
    if (free < kMinFreeSpace) Sink.Answer(ui::mrNo);
    const bool written = SaveDossierFile();
    EXPECT_EQ(written, free == kMinFreeSpace);
    EXPECT_EQ(QFileInfo::exists(Path(QStringLiteral("Disque.zt7"))), written);
    EXPECT_EQ(Sink.Requests.size(), written ? 0u : 1u);
    // The question shows kMinFreeSpace - 1 with points as thousands separators, the French format
    // the fixture sets.
    if (!written)
      EXPECT_EQ(Sink.Requests.back().text,
                QStringLiteral("Le disque /media/cle ne comporte plus que 1.457.663 octets disponibles (ou quota disponible pour "
                               "l'utilisateur courant).\r\rEtes-vous sûr de vouloir enregistrer sur ce disque ?"));
  }
}

// The file named "fichier" makes "fichier/Progres.zt7" unwritable. The save must silence the
// progress window through recalculation and end it once, whether the writer succeeded or failed.
TEST_F(Lifecycle, SaveOwnsTheProgressWindowAndEndsItWhateverTheWriterDid) {
  // A folder that is a file: the writer fails.
  QFile blocker(Path(QStringLiteral("fichier")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  struct TCase {
    QString File;
    bool Written;
  } cases[] = {{Path(QStringLiteral("Progres.zt7")), true}, {Path(QStringLiteral("fichier/Progres.zt7")), false}};
  for (const TCase& c : cases) {
    // The counters are reset for each case, so each case's counts come from its own save alone.
    Services.SilentWhileRecalculating.clear();
    Services.Finished = Services.ExtrasCleared = 0;
    DossierState().Name = QStringLiteral("Progres");
    DossierState().CurrentDossierFile = c.File;
    DossierState().DossierHasFile = false;
    Sink.Requests.clear();
    // With silence off at the start, the save owns the window: it turns silence on, then off again
    // when done.
    ProgressSilence() = false;
    EXPECT_EQ(SaveDossierFile(), c.Written) << c.File.toStdString();
    // Silent through the recalculation, down again after, the window finished and the extras back.
    EXPECT_EQ(Services.SilentWhileRecalculating, std::vector<bool>{true}) << c.File.toStdString();
    EXPECT_FALSE(ProgressSilence()) << c.File.toStdString();
    EXPECT_EQ(Services.Finished, 1) << c.File.toStdString();
    EXPECT_EQ(Services.ExtrasCleared, 1) << c.File.toStdString();
  }
  // An outer operation that already owns the window keeps it after the save.
  ProgressSilence() = true;
  DossierState().CurrentDossierFile = Path(QStringLiteral("Progres.zt7"));
  EXPECT_TRUE(SaveDossierFile());
  EXPECT_TRUE(ProgressSilence());
  ProgressSilence() = false;
}

// DossierNameError accepts names with points, accents, or points only ("..."); it refuses a slash,
// "." or "..", control characters and the empty name.
TEST_F(Lifecycle, DossierNamesThatCannotNameAFileGoThroughSaveAs) {
  struct TCase {
    const char* Name;
    bool Valid;
  } cases[] = {{"Bilan 2.1", true}, {"Société été", true}, {"a/b", false}, {".", false}, {"..", false},
               {"ligne\nsuite", false}, {"tab\tnom", false}, {"", false}, {"...", true}};
  for (const TCase& c : cases) EXPECT_EQ(DossierNameError(QString::fromUtf8(c.Name)).isEmpty(), c.Valid) << c.Name;

  // A name that cannot be a file name routes the save to the save-as dialog. The fake dialog
  // reports failure, so the save returns false and nothing is written.
  DossierState().Name = QStringLiteral("../../etc/x");
  DossierState().CurrentDossierFile = Path(QStringLiteral("A.zt7"));
  EXPECT_FALSE(SaveDossierFile());
  EXPECT_EQ(Services.SaveAsCalls, 1);
  // AcceptSaveAs refuses the same kind of name itself, and the empty folder listing shows nothing
  // was written.
  EXPECT_FALSE(AcceptSaveAs(FDir.path(), QStringLiteral("a/b"), QString(), QString()));
  EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::Files).isEmpty());

  // The save-as target exists: No keeps the dialog, Yes writes.
  const QString existing = WriteDossier(QStringLiteral("Existant"));
  // The target already exists: No returns false, so the dialog stays open.
  Sink.Answer(ui::mrNo);
  EXPECT_FALSE(AcceptSaveAs(FDir.path(), QStringLiteral("Existant"), QStringLiteral("C"), QStringLiteral("F")));
  Sink.Answer(ui::mrYes);
  // Yes writes over the existing file. The third argument lands in the parameter the next test
  // calls consultant, and the dossier takes the existing file as its own.
  EXPECT_TRUE(AcceptSaveAs(FDir.path(), QStringLiteral("Existant"), QStringLiteral("C"), QStringLiteral("F")));
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010000040LL), 0), QStringLiteral("C"));
  EXPECT_TRUE(DossierState().DossierHasFile);
  EXPECT_EQ(DossierState().CurrentDossierFile, existing);
}

// A save-as whose file cannot be written leaves the dossier as it was: name, file, fields and
// modified state; the next save goes to the old file.
TEST_F(Lifecycle, FailedSaveAsChangesNothing) {
  // Three starting states: saved and changed, saved and unchanged, and new. A save-as into a
  // folder that is a file must leave each of them exactly as it was.
  QFile blocker(Path(QStringLiteral("fichier"))); // a folder that is a file: the writer fails
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString consultant = QString::number(10010000040LL), name = QString::number(10010000060LL);
  struct TCase { const char* What; bool HasFile; bool Modified; } cases[] = {
      {"saved dossier, changed", true, true}, {"saved dossier, unchanged", true, false}, {"new dossier", false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const QString old = WriteDossier(QStringLiteral("Premier"));
    DossierState().CurrentDossierFile = old;
    DossierState().DossierHasFile = c.HasFile;
    DossierState().Modified = c.Modified;
    // Set to "Avant" beforehand so that any leak of "Apres" from the failed save-as shows.
    params::SetParamTextAt(consultant, 0, QStringLiteral("Avant"));
    Sink.Requests.clear();
    EXPECT_FALSE(AcceptSaveAs(Path(QStringLiteral("fichier")), QStringLiteral("Second"), QStringLiteral("Apres"), QString()));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Second.zt7"))));
    EXPECT_EQ(DossierState().Name, QStringLiteral("Premier"));
    EXPECT_EQ(DossierState().CurrentDossierFile, old);
    EXPECT_EQ(DossierState().DossierHasFile, c.HasFile);
    EXPECT_EQ(DossierState().Modified, c.Modified);
    // The name parameter still holds what WriteDossier put there.
    EXPECT_EQ(params::GetParamTextAt(name, 0), QStringLiteral("Premier"));
    EXPECT_EQ(params::GetParamTextAt(consultant, 0), QStringLiteral("Avant"));
    EXPECT_TRUE(DossierFile().CarryFrom.isEmpty());
    // Ctrl+S: the old place.
    QFile::remove(old);
    // With the old file removed, a plain save recreates it at the old path, even in the
    // new-dossier case.
    EXPECT_TRUE(SaveDossierFile());
    EXPECT_TRUE(QFileInfo::exists(old));
  }
}

// Thirty-five paths one second apart, then path 10 again a day later. Most recent first: 10, 34
// down to 11, 9 down to 0. The size and the last entry 5 hold only if kCapacity is 30 and entries
// 4 down to 0 are dropped.
TEST_F(Lifecycle, RecentListKeepsThirtyMostRecentFirstWithTheirOwnTimes) {
  TRecentDossiers recent;
  recent.Load();
  const QDateTime t0(QDate(2026, 1, 1), QTime(8, 0));
  for (int i = 0; i < 35; ++i) recent.Add(QStringLiteral("/d/%1.zt7").arg(i), t0.addSecs(i));
  recent.Add(QStringLiteral("/d/10.zt7"), t0.addDays(1));
  // The checks read a fresh instance, so both Save and Load are covered.
  ASSERT_TRUE(recent.Save());
  TRecentDossiers again;
  again.Load();
  ASSERT_EQ(again.Entries().size(), TRecentDossiers::kCapacity);
  EXPECT_EQ(again.Entries()[0].Path, QStringLiteral("/d/10.zt7"));
  EXPECT_EQ(again.Entries()[0].Opened, t0.addDays(1));
  EXPECT_EQ(again.Entries()[1].Path, QStringLiteral("/d/34.zt7"));
  EXPECT_EQ(again.Entries()[1].Opened, t0.addSecs(34));
  EXPECT_EQ(again.Entries().back().Path, QStringLiteral("/d/5.zt7"));
  // The default list file is expected in FConfig, the folder the fixture set through
  // ZELVANE_CONFIG_DIR.
  EXPECT_TRUE(QFileInfo::exists(FConfig.filePath(QStringLiteral("mru.ini"))));
}

// The older section remains in the main ini after the import. After a save, the reload must ignore
// it, or the removed entry would return.
TEST_F(Lifecycle, OlderRecentSectionIsImportedOnce) {
  ini::TIniFile main(shared::kZelvaneIni);
  const QString section = QStringLiteral("ZelvaneHistPrev.OvcMenuMRU1.Items");
  main.WriteStrings({{section, QStringLiteral("Count"), QStringLiteral("2")},
                     {section, QStringLiteral("Item0"), QStringLiteral("/old/A.zt7")},
                     {section, QStringLiteral("Item1"), QStringLiteral("x=/old/B.zt7")}});
  TRecentDossiers recent;
  recent.Load();
  ASSERT_EQ(recent.Entries().size(), 2);
  EXPECT_EQ(recent.Entries()[0].Path, QStringLiteral("/old/A.zt7"));
  // The '=' inside Item1's value is kept as part of the path.
  EXPECT_EQ(recent.Entries()[1].Path, QStringLiteral("x=/old/B.zt7"));
  recent.Remove(QStringLiteral("/old/A.zt7"));
  recent.Save();
  TRecentDossiers again;
  again.Load();
  EXPECT_EQ(again.Entries().size(), 1) << "no second import";
}

// The rows are the three models first, with no date, then Client, typed ZELVANE 7 and carrying the
// time given to Add. The .ztf file, the vanished path and the copy named like a model get no row.
TEST_F(Lifecycle, StartWindowRowsDropModelsAndVanishedFilesAndHeadWithTheModels) {
  const QString own = WriteDossier(QStringLiteral("Client"));
  QFile::copy(own, Path(QStringLiteral("Historique Reel Normal Vide.zt7")));
  QFile::copy(own, Path(QStringLiteral("Ancien.ztf")));
  // A list on its own file, apart from the mru.ini used elsewhere.
  TRecentDossiers recent(FConfig.filePath(QStringLiteral("mru-test.ini")));
  const QDateTime now(QDate(2026, 12, 13), QTime(10, 0));
  recent.Add(Path(QStringLiteral("Ancien.ztf")), now.addDays(-3));
  recent.Add(Path(QStringLiteral("Parti.zt7")), now.addDays(-2));
  recent.Add(Path(QStringLiteral("Historique Reel Normal Vide.zt7")), now.addDays(-1));
  recent.Add(own, now.addSecs(-60));
  const QList<TRecentRow> rows = StartWindowRows(recent, kProgramDir);
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].Dossier, QStringLiteral("HISTORIQUE REEL NORMAL VIDE"));
  for (const TRecentRow& r : rows) // the models were never opened: no date, least of all a later one
    EXPECT_EQ(r.Opened.isValid(), !r.Model) << r.Dossier.toStdString();
  EXPECT_EQ(rows[1].Dossier, QStringLiteral("HISTORIQUE REEL SIMPLIFIE VIDE"));
  EXPECT_EQ(rows[2].Path, QDir(kProgramDir).filePath(QStringLiteral("dossiers ZELVANE/HISTORIQUE RAPPORT ANNUEL IFRS VIDE.zt7")));
  EXPECT_TRUE(rows[2].Model);
  EXPECT_EQ(rows[3].Dossier, QStringLiteral("Client"));
  EXPECT_EQ(rows[3].Type, QStringLiteral("ZELVANE 7"));
  EXPECT_EQ(rows[3].Opened, now.addSecs(-60));
  QStringList kept;
  for (const TRecentEntry& e : recent.Entries()) kept << QFileInfo(e.Path).fileName();
  // Building the rows pruned the vanished path and the copy named like a model from the list
  // itself; Ancien.ztf stays in the list although it has no row.
  EXPECT_EQ(kept, (QStringList{QStringLiteral("Client.zt7"), QStringLiteral("Ancien.ztf")}));
}

// Canonical comparison: the root, an existing sub-folder and a not yet created one count as
// inside. A sibling sharing the root's name as a prefix, a link under the root pointing at it, and
// a '..' path reaching it count as outside.
TEST_F(Lifecycle, RestrictedFoldersAreCanonicalPathsInsideTheRoot) {
  QDir(FDir.path()).mkpath(QStringLiteral("racine/client"));
  QDir(FDir.path()).mkpath(QStringLiteral("racine-bis"));
  QFile::link(Path(QStringLiteral("racine-bis")), Path(QStringLiteral("racine/lien")));
  const QString root = Path(QStringLiteral("racine"));
  struct TCase {
    QString Folder;
    bool Inside;
  } cases[] = {{root, true},
               {Path(QStringLiteral("racine/client")), true},
               {Path(QStringLiteral("racine/nouveau/sous")), true},
               {Path(QStringLiteral("racine-bis")), false},
               {Path(QStringLiteral("racine/lien")), false},
               {Path(QStringLiteral("racine/client/../../racine-bis")), false}};
  for (const TCase& c : cases) EXPECT_EQ(FolderInsideRoot(c.Folder, root), c.Inside) << c.Folder.toStdString();

  const QString section = QStringLiteral("ConfigVostrel");
  shared::WriteIniBool(section, QStringLiteral("RestrictPath"), true);
  shared::WriteIniString(section, QStringLiteral("RootPath"), root);
  // An OpenPath outside the root is replaced by the root as the browse start; one inside is kept.
  shared::WriteIniString(section, QStringLiteral("OpenPath"), Path(QStringLiteral("racine-bis")));
  EXPECT_EQ(BrowseFolders().Start, root);
  shared::WriteIniString(section, QStringLiteral("OpenPath"), Path(QStringLiteral("racine/client")));
  EXPECT_EQ(BrowseFolders().Start, Path(QStringLiteral("racine/client")));

  TNewDossierChoices c;
  c.Name = QStringLiteral("Dehors");
  c.Directory = Path(QStringLiteral("racine-bis"));
  // Wizard step 2 refuses a directory outside the root with OutsideRootText and accepts one inside
  // it.
  EXPECT_FALSE(AcceptWizardStep2(c));
  EXPECT_EQ(Sink.Requests.back().text, OutsideRootText());
  c.Directory = Path(QStringLiteral("racine/client"));
  EXPECT_TRUE(AcceptWizardStep2(c));
}

// Links inside the folder, one to a folder outside and one to a file outside, are removed as
// links, and their targets survive.
TEST_F(Lifecycle, WholeFolderDeleteNeverFollowsLinksNorLeavesTheFolder) {
  const QString outside = Path(QStringLiteral("dehors"));
  QDir().mkpath(outside);
  QFile keep(QDir(outside).filePath(QStringLiteral("garde.zt7")));
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.close();
  const QString folder = Path(QStringLiteral("a-detruire"));
  QDir().mkpath(folder + QStringLiteral("/sous"));
  QFile::copy(keep.fileName(), folder + QStringLiteral("/sous/x.zt7"));
  QFile::link(outside, folder + QStringLiteral("/lien-dossier"));
  QFile::link(keep.fileName(), folder + QStringLiteral("/sous/lien-fichier"));

  Sink.Answer(ui::mrOk);
  // The trailing slash together with true selects the whole-folder delete; mrOk answers its
  // confirmation.
  EXPECT_TRUE(DeleteDossier(folder + u'/', true));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(QFileInfo::exists(keep.fileName()));
  EXPECT_EQ(Sink.Requests.back().text, QStringLiteral("Suppression du dossier terminée"));

  // The root, home, program, config and user data folders, plus the program folder's parent, are
  // each refused: the returned list holds only that path and the reason is filled.
  for (const QString& guarded : {QStringLiteral("/"), QDir::homePath(), kProgramDir, ini::ConfigFolder(), ini::UserDataFolder(),
                                 QFileInfo(kProgramDir).absolutePath()}) {
    QString reason;
    EXPECT_EQ(DeleteFolderTree(guarded, &reason), QStringList{guarded});
    EXPECT_FALSE(reason.isEmpty()) << guarded.toStdString();
  }
  EXPECT_TRUE(QFileInfo::exists(kProgramDir));
}

// The file is the loaded dossier, so the confirmation begins with that warning. Cancel keeps the
// file; Ok deletes it and takes its path out of the recent list.
TEST_F(Lifecycle, DeletingAFileAsksFirstAndCleansTheRecentList) {
  const QString file = WriteDossier(QStringLiteral("Jetable"));
  RecentDossiers().Load();
  RecentDossiers().Add(file);
  DossierState().CurrentDossierFile = file;
  Sink.Answer(ui::mrCancel);
  EXPECT_FALSE(DeleteDossier(file, false));
  EXPECT_TRUE(Sink.Requests.back().text.startsWith(QStringLiteral("Le dossier que vous voulez détruire est le dossier chargé en mémoire !")));
  EXPECT_TRUE(QFileInfo::exists(file));
  Sink.Answer(ui::mrOk);
  EXPECT_TRUE(DeleteDossier(file, false));
  EXPECT_FALSE(QFileInfo::exists(file));
  for (const TRecentEntry& e : RecentDossiers().Entries()) EXPECT_NE(e.Path, file);
}

TEST_F(Lifecycle, ShippedDossiersAreNeverDeleted) {
  // A program folder of our own, with a model dossier and an example as shipped.
  const QString program = Path(QStringLiteral("programme"));
  // Empty files in a temporary program folder stand in for the shipped model and example; the
  // refusal depends on their place, not on their content.
  const QString model = program + QStringLiteral("/dossiers ZELVANE/HISTORIQUE REEL NORMAL VIDE.ZT7");
  const QString example = program + QStringLiteral("/exemples/Exemple.zt7");
  for (const QString& file : {model, example}) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ini::SetProgramFolder(program);

  for (const QString& file : {model, example}) {
    Sink.Requests.clear();
    Sink.Answer(ui::mrOk);
    EXPECT_FALSE(DeleteDossier(file, false));
    EXPECT_TRUE(QFileInfo::exists(file));
    // Exactly one request, which names the file, shows the refusal comes before any confirmation.
    ASSERT_EQ(Sink.Requests.size(), 1u) << "refused before any confirmation";
    EXPECT_TRUE(Sink.Requests.back().text.contains(file)) << Sink.Requests.back().text.toStdString();
  }
  Sink.Answer(ui::mrOk);
  // Deleting the models folder as a whole is refused too, and the examples folder reports a
  // protection reason.
  EXPECT_FALSE(DeleteDossier(QFileInfo(model).absolutePath() + u'/', true));
  EXPECT_TRUE(QFileInfo::exists(model));
  EXPECT_FALSE(ProtectedFolderReason(QFileInfo(example).absolutePath()).isEmpty());
  // A copy of a model outside the program folder is the user's own.
  const QString copy = Path(QStringLiteral("HISTORIQUE REEL NORMAL VIDE.ZT7"));
  ASSERT_TRUE(QFile::copy(model, copy));
  Sink.Answer(ui::mrOk);
  // A copy with the model's name outside the program folder is deleted like any user file.
  EXPECT_TRUE(DeleteDossier(copy, false));
  EXPECT_FALSE(QFileInfo::exists(copy));
  // The setting is process-wide, so it goes back to the folder SetUp uses.
  ini::SetProgramFolder(kProgramDir);
}

// Both parameter lists are merged into one map by code. The code asserted first ends as "0" with
// history, "1" with Trevix and no history, and "2" otherwise. The other codes follow the history
// and forecast flags as the assertion messages say.
TEST(Wizard, ModuleParametersForEachCombination) {
  struct TCase {
    bool History, Forecast, Trevix;
    const char* Source;
  } cases[] = {{true, false, false, "0"}, {true, true, false, "0"}, {false, true, false, "2"},
               {false, true, true, "1"},  {false, false, false, "2"}, {false, false, true, "1"}};
  for (const TCase& t : cases) {
    TNewDossierChoices c;
    c.History = t.History;
    c.Forecast = t.Forecast;
    c.Trevix = t.Trevix;
    std::map<qint64, QString> p;
    for (const TParamValue& v : NewDossierModuleParameters(c)) p[v.Code] = v.Value;
    // The identity parameters go into the same map, with a fixed date so the result does not
    // depend on the day the test runs.
    for (const TParamValue& v : NewDossierIdentityParameters(c, QDate(2026, 12, 13))) p[v.Code] = v.Value;
    EXPECT_EQ(p[10010004340LL], QString::fromLatin1(t.Source));
    EXPECT_EQ(p[10010004290LL], t.History ? "1" : "0");
    EXPECT_EQ(p[10010004310LL], t.History ? "0" : "1") << "history masked";
    EXPECT_EQ(p[10010004320LL], t.Forecast ? "0" : "1") << "forecast masked";
    EXPECT_EQ(p[10010006170LL], t.Forecast ? "1" : "0") << "treasury with the forecast";
    EXPECT_EQ(p[10010000020LL], "1");
  }
}

// Banque is marked as a reference profile, so it comes second in brackets after the default entry;
// the others follow by name.
TEST_F(Lifecycle, ProfileListPutsReferenceProfilesSecondInBrackets) {
  const QString folder = Path(QStringLiteral("profils"));
  QDir().mkpath(folder);
  for (const auto& [name, reference] : {std::pair{"Alpha", 0}, std::pair{"Banque", 1}, std::pair{"Zeta", 0}})
    ini::TIniFile(QDir(folder).filePath(QString::fromLatin1(name) + ".z5p"))
        .WriteInteger(QStringLiteral("DevelopperSimplifierDlg\\oxProfil"), QStringLiteral("Reference"), reference);
  QStringList captions;
  for (const TProfileEntry& e : WizardProfiles(folder)) captions << ProfileCaption(e);
  EXPECT_EQ(captions, (QStringList{"<Profil par défaut>", "<Banque>", "Alpha", "Zeta"}));
  // The user's own profiles are listed with the ordinary ones; a shipped name hides one in any case.
  const QString own = Path(QStringLiteral("profils-utilisateur"));
  QDir().mkpath(own);
  // Each temporary QFile creates an empty profile and closes at the end of the statement. BANQUE
  // and zeta are hidden because shipped names match them regardless of case. beta and mon profil
  // are sorted among the shipped names without regard to case.
  for (const char* name : {"mon profil", "BANQUE", "zeta", "beta"}) QFile(QDir(own).filePath(QString::fromLatin1(name) + ".z5p")).open(QIODevice::WriteOnly);
  captions.clear();
  for (const TProfileEntry& e : WizardProfiles(folder, own)) captions << ProfileCaption(e);
  EXPECT_EQ(captions, (QStringList{"<Profil par défaut>", "<Banque>", "Alpha", "beta", "mon profil", "Zeta"}));
  // ToggleNameInDirectory appends the name to a folder that does not end with it, and strips it
  // from one that does, keeping the trailing slash.
  EXPECT_EQ(ToggleNameInDirectory(QStringLiteral("/d/clients"), QStringLiteral("Alpha")), QStringLiteral("/d/clients/Alpha"));
  EXPECT_EQ(ToggleNameInDirectory(QStringLiteral("/d/clients/Alpha"), QStringLiteral("Alpha")), QStringLiteral("/d/clients/"));
}

// A first call with the current dossier modified gets Cancel to the save question and creates
// nothing, with no dossier change begun. The second call creates the file, switches to the
// simplified variant before the resets, and posts the loaded message with 0 and 1.
TEST_F(Lifecycle, CreateNewDossierResetsSavesAndPostsTheLoadedMessage) {
  TNewDossierChoices c;
  c.History = true;
  c.NormalHistory = false;
  c.Forecast = true;
  c.Directory = Path(QStringLiteral("nouveau"));
  c.Name = QStringLiteral("Bilan 2.1");
  c.Consultant = QStringLiteral("Claire");
  c.Firm = QStringLiteral("Cabinet");
  // Cancel in the save question creates nothing.
  DossierState().Modified = true;
  DossierState().Name = QStringLiteral("Courant");
  Sink.Answer(ui::mrCancel);
  EXPECT_FALSE(CreateNewDossier(c));
  EXPECT_TRUE(Services.Posted.empty());
  EXPECT_EQ(Services.Begun, 0);

  DossierState().Modified = false;
  ASSERT_TRUE(CreateNewDossier(c));
  const QString file = Path(QStringLiteral("nouveau/Bilan 2.1.zt7"));
  EXPECT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(DossierState().CurrentDossierFile, file);
  EXPECT_TRUE(DossierState().DossierHasFile);
  EXPECT_FALSE(shared::Modules().NormalHistory) << "switched before the resets";
  // Three resets each for the history, components and factors columns; one each for treasury,
  // parameters and part 5.
  EXPECT_EQ(Services.Resets["histo"], 3);
  EXPECT_EQ(Services.Resets["components"], 3);
  EXPECT_EQ(Services.Resets["factors"], 3);
  EXPECT_EQ(Services.Resets["treasury"], 1);
  EXPECT_EQ(Services.Resets["params"], 1);
  EXPECT_EQ(Services.Resets["part5"], 1);
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010000040LL), 0), QStringLiteral("Claire"));
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010006150LL), 0), QStringLiteral("<Défaut>"));
  EXPECT_TRUE(params::GetParamTextAt(QString::number(10010006160LL), 0).startsWith(QStringLiteral("Historique seul;")));
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010005400LL), 0), QStringLiteral("Profil par défaut"));
  ASSERT_FALSE(Services.Posted.empty());
  EXPECT_EQ(Services.Posted.back(), std::make_tuple(shared::WM_DOSSIER_LOADED, 0, 1));
  // The new file goes to AddRecentFile exactly once.
  EXPECT_EQ(Services.Recent, QStringList{file});
}

// A new dossier's scenario and forecast-year titles are those of the interface language; a title the
// user typed stays, and a stored dossier opened in German keeps the French titles it holds.
TEST_F(Lifecycle, NewDossierTitlesFollowTheLanguageAStoredDossierKeepsItsOwn) {
  // The destructor loads language 1 again even when an ASSERT leaves the test early.
  struct TLanguageBack {
    ~TLanguageBack() { shared::LoadLanguageLibrary(1); }
  } back;
  const auto title = [](qint64 code) { return params::GetParamTextAt(QString::number(code), 0).toStdString(); };
  struct TCase {
    int Language;
    const char *Scenario, *Optimistic, *Probable, *Pessimistic, *Year;
  } cases[] = {
      {1, "Hypothèse", "optimiste", "probable", "pessimiste", "Prévision"},
      {3, "Hypothese", "optimistisch", "wahrscheinlich", "pessimistisch", "Planung"},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(t.Language));
    TNewDossierChoices c;
    c.History = true;
    c.Forecast = true;
    c.Directory = Path(QStringLiteral("nouveau"));
    c.Name = QStringLiteral("Titres %1").arg(t.Language);
    ASSERT_TRUE(CreateNewDossier(c));
    // The three scenario codes share one title, and the three year codes another; the title at
    // 10010000790 is N+1 in both languages.
    for (const qint64 code : {10010000700LL, 10010000710LL, 10010000720LL}) EXPECT_EQ(title(code), t.Scenario) << code;
    EXPECT_EQ(title(10010000730LL), t.Optimistic);
    EXPECT_EQ(title(10010000740LL), t.Probable);
    EXPECT_EQ(title(10010000750LL), t.Pessimistic);
    for (const qint64 code : {10010000760LL, 10010000770LL, 10010000780LL}) EXPECT_EQ(title(code), t.Year) << code;
    EXPECT_EQ(title(10010000790LL), "N+1");
    // The reset of a tax-return import puts back the titles of the dossier's language.
    RazDossierParams();
    EXPECT_EQ(title(10010000700LL), t.Scenario);
    EXPECT_EQ(title(10010000750LL), t.Pessimistic);
    EXPECT_EQ(title(10010000780LL), t.Year);
  }
  // The reset speaks the dossier's stored language whatever the interface's (the tool's road, or
  // "StartupLangueDossier" off).
  for (const auto& [dossier, interface, year] : {std::tuple{3, 1, "Planung"}, std::tuple{1, 3, "Prévision"}, std::tuple{0, 3, "Planung"}}) {
    SCOPED_TRACE(dossier);
    ASSERT_TRUE(shared::LoadLanguageLibrary(interface));
    params::SetParamTextAt(QStringLiteral("10010001070"), 0, dossier ? QString::number(dossier) : QString());
    RazDossierParams();
    EXPECT_EQ(title(10010000770LL), year);
  }
  // A title the user typed, or one already German, is not written again.
  params::SetParamTextAt(QString::number(10010000700LL), 0, QStringLiteral("Hypothèse de la banque"));
  // A title the user typed is left out of NewDossierTitles, so it is never written over.
  for (const TParamValue& v : NewDossierTitles()) EXPECT_NE(v.Code, 10010000700LL);
  // A dossier stored with French titles, opened with German chosen.
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
  OpenDossierModels(kProgramDir, true);
  // Written with French titles, then the German models are opened. A German title is set in
  // memory, and loading the file must bring the French titles back from it.
  const QString stored = WriteDossier(QStringLiteral("Stocké"));
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  OpenDossierModels(kProgramDir, true);
  params::SetParamTextAt(QString::number(10010000760LL), 0, QStringLiteral("Planung"));
  TXmlZelvane reader;
  reader.FileName = stored;
  reader.LoadDossier();
  EXPECT_EQ(title(10010000700LL), "Hypothèse");
  EXPECT_EQ(title(10010000760LL), "Prévision");
}

// A dossier made with the interface in German is a German dossier: its stored language (which the
// interface follows at every open) and its sheets' labels; in French it stays as it was.
TEST_F(Lifecycle, NewDossierTakesTheInterfaceLanguage) {
  struct TCase {
    int Language;
    const char *Annual, *History;
  };
  const TCase cases[] = {{3, "JAHRESABSCHLUSS", "HISTORIE"}, {1, "COMPTES ANNUELS", "HISTORIQUE"}};
  // The language is restored right after each creation and before the ASSERT, so a failure does
  // not leave German set for later tests.
  const int before = shared::LanguageIndex();
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Language);
    shared::SetLanguageIndex(t.Language);
    TNewDossierChoices c;
    c.History = true;
    c.Forecast = true;
    c.Directory = Path(QStringLiteral("langue"));
    c.Name = QStringLiteral("Akte %1").arg(t.Language);
    DossierState().Modified = false;
    const bool made = CreateNewDossier(c);
    shared::SetLanguageIndex(before);
    ASSERT_TRUE(made);
    // The new dossier stores the interface language, and the parameter reset keeps it.
    EXPECT_EQ(params::GetParamTextAt(QStringLiteral("10010001070"), 0), QString::number(t.Language));
    // The reset of an import keeps it.
    RazDossierParams();
    EXPECT_EQ(params::GetParamTextAt(QStringLiteral("10010001070"), 0), QString::number(t.Language));
    for (const auto& [index, label] : {std::pair{shared::biAnnual, t.Annual}, std::pair{shared::biHistory, t.History}}) {
      const shared::TBookRef book = shared::GetBookByIndex(index);
      ASSERT_TRUE(book);
      // Recalculated so that the row coded 1000 shows its label in the dossier's language.
      book->Recalc();
      const int row = shared::FindCodeRow(book.get(), QStringLiteral("1000"));
      ASSERT_GT(row, 0);
      EXPECT_EQ(book->Text(row, 1).trimmed(), QString::fromUtf8(label));
    }
  }
}

// Without a file, the default dossier named TALVORIN is loaded. Windows open for the enabled
// modules, the loaded message carries 0 and 0, settings are applied once, and one wait cursor
// stays running.
TEST_F(Lifecycle, MakerSiteShortcutLoadsTheUnsavedDefaultDossier) {
  struct TCase {
    bool History, Valuation;
    std::vector<int> Windows;
    const char* HistoryState;
  };
  const TCase cases[] = {
      {true, false, {shared::ckHistory, shared::ckComponents, shared::ckTreasury}, "0"},
      {false, true, {shared::ckHistory, shared::ckComponents, shared::ckTreasury, shared::ckValuation}, "2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.HistoryState);
    Services.Windows.clear();
    Services.Posted.clear();
    Services.SettingsApplied = 0;
    DossierState().DossierHasFile = true;
    shared::Modules().HistoryModule = c.History;
    shared::Modules().ValuationModule = c.Valuation;
    // Every book is marked modified first, so a book left clean afterwards shows the load cleared
    // it.
    for (const shared::TBookRef& book : shared::Books())
      if (book) book->SetModified(true);
    const int cursors = ui::WaitCursorDepth();
    LoadMakerSiteDossier();
    EXPECT_EQ(DossierState().Name, QStringLiteral("TALVORIN"));
    EXPECT_FALSE(DossierState().DossierHasFile);
    // Only the parameter written after the clearing leaves a book modified.
    for (int i = shared::biHistory; i < shared::kBookCount; ++i)
      if (const shared::TBookRef& book = shared::Books()[i]) EXPECT_FALSE(book->Modified()) << i;
    EXPECT_EQ(Services.Windows, c.Windows);
    // The same code as in the wizard test: "0" with history on, "2" without it.
    EXPECT_EQ(params::GetParamTextAt(QString::number(10010004340LL), 0), QLatin1String(c.HistoryState));
    ASSERT_EQ(Services.Posted.size(), 1u);
    EXPECT_EQ(Services.Posted.back(), std::make_tuple(shared::WM_DOSSIER_LOADED, 0, 0));
    EXPECT_EQ(Services.SettingsApplied, 1);
    EXPECT_EQ(ui::WaitCursorDepth(), cursors + 1) << "the wait cursor is left running";
    // The cursor the load left running is ended here, so the depth check in the next round starts
    // from the same base.
    ui::EndWaitCursor();
  }
}

TEST_F(Lifecycle, ProfileStepWritesTheOptionsAndMasksTheRows) {
  // Profiles are read from the program folder: a temporary one here.
  ini::TIniFile profile(Path(QStringLiteral("zz-test-profil.z5p")));
  const QString section = QStringLiteral("DevelopperSimplifierDlg\\oxProfil");
  profile.WriteStrings({{section, QStringLiteral("ckDesequilibresCritiques_Checked"), QStringLiteral("True")},
                        {section, QStringLiteral("ckDesequilibresCritiques2_Checked"), QStringLiteral("True")},
                        {section, QStringLiteral("ckDesequilibresCritiques3_Checked"), QStringLiteral("False")},
                        {section, QStringLiteral("ckSDR_Checked"), QStringLiteral("False")},
                        {section, QStringLiteral("ckSDR2_Checked"), QStringLiteral("True")},
                        {section, QStringLiteral("cbProduits_Tag"), QStringLiteral("7")}});
  // A nonzero value set beforehand shows the profile clears the companion of an unchecked box.
  params::SetParamNumber(QString::number(10010005419LL + 21), 14);
  ini::SetProgramFolder(FDir.path());
  ApplyDisplayProfile(QStringLiteral("<zz-test-profil>"));
  EXPECT_EQ(params::GetParamInt(QString::number(10010005419LL + 11)), 6);
  EXPECT_EQ(params::GetParamInt(QString::number(10010005419LL + 21)), 0) << "companions go with their main box";
  // The cbProduits_Tag value lands in parameter 10010006080, and the profile name is stored
  // without brackets.
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010006080LL), 0), QStringLiteral("7"));
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010005400LL), 0), QStringLiteral("zz-test-profil"));

  // A profile the user saved in the user data folder applies like a shipped one.
  ini::SetProgramFolder(kProgramDir);
  const QString userProfiles = ini::UserDataFolder() + QStringLiteral("/profiles");
  QDir().mkpath(userProfiles);
  ini::TIniFile(userProfiles + QStringLiteral("/Mon profil.z5p")).WriteString(section, QStringLiteral("cbProduits_Tag"), QStringLiteral("5"));
  ApplyDisplayProfile(QStringLiteral("Mon profil"));
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010006080LL), 0), QStringLiteral("5"));
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010005400LL), 0), QStringLiteral("Mon profil"));
  // With the program folder at FDir, an unknown name finds no file and the built-in defaults
  // apply: 2, 0 and "12" at the three codes below.
  ini::SetProgramFolder(FDir.path());

  // A name the list does not hold: the built-in defaults.
  ApplyDisplayProfile(QStringLiteral("Inconnu"));
  ini::SetProgramFolder(kProgramDir);
  EXPECT_EQ(params::GetParamInt(QString::number(10010005419LL + 21)), 2);
  EXPECT_EQ(params::GetParamInt(QString::number(10010005419LL + 2)), 0);
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010006080LL), 0), QStringLiteral("12"));

  // The masking pass: level below 0 hidden, empty level untouched.
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  history->SetSheet(1);
  const int last = history->LastRow();
  history->SetNumber(last + 1, 22, -1);
  history->SetNumber(last + 2, 22, 0);
  history->SetRowHidden(last + 3, last + 3, true);
  ApplyRowMasking();
  EXPECT_TRUE(history->RowHidden(last + 1));
  EXPECT_FALSE(history->RowHidden(last + 2));
  EXPECT_TRUE(history->RowHidden(last + 3));
}

} // namespace

namespace {

// Apply(false) forces the reset before load and the reset during a vendor load on, although the
// form's boxes are off. Apply(true) follows the form. A form whose last row is not a number is
// refused and changes nothing.
TEST_F(Lifecycle, LoadOptionsFollowTheMakerSiteSwitchAndRefuseRowsThatAreNotNumbers) {
  TLoadOptionsForm f;
  f.ckRAZ = f.ckRazKorva = false;
  f.CheckBox1 = true;
  f.ckEtapes = true;
  f.cbFrom = QStringLiteral("6");
  f.cbTo = QStringLiteral("97");
  f.ck2 = false;
  ASSERT_TRUE(f.Apply(false));
  const TLoadOptions& o = LoadOptions();
  EXPECT_TRUE(o.ResetBeforeLoad);
  EXPECT_TRUE(o.ResetDuringVendorLoad);
  EXPECT_TRUE(shared::SharedTexts().ValuationRecalcOn);
  EXPECT_FALSE(o.IntermediateSteps);
  EXPECT_EQ(o.FirstRow, 6);
  EXPECT_EQ(o.LastRow, 97);
  EXPECT_FALSE(o.HistoColumns[1]);
  EXPECT_EQ(shared::ReadIniString(QStringLiteral("Administrateur"), QStringLiteral("CalcIter"), QString()), QStringLiteral("5"));

  // With the maker-site switch on, ckRAZ off now means no reset, and ckEtapes turns on the
  // intermediate steps.
  ASSERT_TRUE(f.Apply(true));
  EXPECT_FALSE(o.ResetBeforeLoad);
  EXPECT_FALSE(shared::SharedTexts().ValuationRecalcOn);
  EXPECT_TRUE(o.IntermediateSteps);

  TLoadOptionsForm bad = f;
  bad.ckRAZ = true;
  bad.cbTo = QStringLiteral("beaucoup");
  // ckRAZ is on in the refused form, yet the options keep the previous values: no reset, last row
  // 97.
  EXPECT_FALSE(bad.Apply(true));
  EXPECT_FALSE(o.ResetBeforeLoad) << "previous options kept";
  EXPECT_EQ(o.LastRow, 97);

  // Store writes chargementtest.ini into the config folder, and a fresh form restores the stored
  // boxes and rows from it.
  f.Store();
  EXPECT_TRUE(QFileInfo::exists(FConfig.filePath(QStringLiteral("chargementtest.ini"))));
  TLoadOptionsForm back;
  back.Restore();
  EXPECT_FALSE(back.ckRAZ);
  EXPECT_TRUE(back.ckEtapes);
  EXPECT_EQ(back.cbTo, QStringLiteral("97"));
}

// Unchecking history while forecast is off checks forecast and disables the variant choice.
// Unchecking forecast while history is off checks history and enables the variant choice again.
TEST_F(Lifecycle, PropertiesKeepHistoryOrForecastAndUnmaskAModuleAdded) {
  TModuleProperties p;
  p.History = true;
  p.Forecast = false;
  p.History = false;
  p.HistoryClicked();
  EXPECT_TRUE(p.Forecast);
  EXPECT_FALSE(p.VariantEnabled);
  p.Forecast = false;
  p.ForecastClicked();
  EXPECT_TRUE(p.History);
  EXPECT_TRUE(p.VariantEnabled);

  shared::Modules().HistoryModule = false;
  shared::Modules().ForecastModule = true;
  params::SetParamNumber(QString::number(10010004310LL), 1);
  params::SetParamNumber(QString::number(10010004320LL), 1);
  p.Forecast = true;
  // Accept adds the history module, so its mask parameter goes back to 0. Forecast was already
  // present, so its mask keeps 1, and treasury comes on with the modules.
  p.Accept();
  EXPECT_EQ(params::GetParamInt(QString::number(10010004310LL)), 0);
  EXPECT_EQ(params::GetParamInt(QString::number(10010004320LL)), 1) << "forecast was already there";
  EXPECT_TRUE(shared::Modules().HistoryModule);
  EXPECT_TRUE(shared::Modules().TreasuryModule);
}

} // namespace

// A dossier another instance has open: the open says who and since when and opens it read-only
// (Save then goes through Save as); once that instance is gone its lock is taken over without a
// question.
TEST_F(Lifecycle, ADossierOpenElsewhereOpensReadOnly) {
  const QString own = WriteDossier(QStringLiteral("Partagé"));
  // A fresh state means no current modified dossier, so the only question is the one about the
  // lock.
  DossierState() = TDossierState{};
  QProcess other;
  // A running sleep process gives the lock a live process id, so the lock counts as held by
  // another instance.
  other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(other.waitForStarted());
  ASSERT_TRUE(test::WriteLockOfAnother(own, QStringLiteral("marie"), other.processId()));
  auto asked = [&] {
    for (const ui::TMessageRequest& r : Sink.Requests)
      if (r.text.contains(QStringLiteral("est ouvert par"))) return r.text;
    return QString();
  };
  Sink.Answer(ui::mrNo);
  // No to the question stops the open; the question names the holder and the date the lock
  // carries.
  EXPECT_FALSE(OpenDossier(own, true));
  EXPECT_TRUE(asked().contains(QStringLiteral("marie"))) << asked().toStdString();
  EXPECT_TRUE(asked().contains(QStringLiteral("14/12/2026"))) << asked().toStdString();
  Sink.Requests.clear();
  Sink.Answer(ui::mrYes);
  // Yes opens the dossier read-only. The other instance's lock file is left as it was.
  ASSERT_TRUE(OpenDossier(own, true));
  EXPECT_TRUE(DossierState().LockedBy.contains(QStringLiteral("marie")));
  EXPECT_EQ(TDossierLock::ReadHolder(own)->User, QStringLiteral("marie")) << "the holder keeps its lock";
  const QDateTime written = QFileInfo(own).lastModified();
  // The save says first that the dossier is read-only; declined, nothing more happens.
  Sink.Requests.clear();
  Sink.Answer(ui::mrNo);
  // The save warns first that the dossier is read-only and names the holder. No stops there,
  // before any save-as.
  EXPECT_FALSE(SaveCommand());
  ASSERT_EQ(Sink.Requests.size(), 1u);
  EXPECT_TRUE(Sink.Requests[0].text.contains(QStringLiteral("lecture seule"))) << Sink.Requests[0].text.toStdString();
  EXPECT_TRUE(Sink.Requests[0].text.contains(QStringLiteral("marie"))) << Sink.Requests[0].text.toStdString();
  EXPECT_EQ(Services.SaveAsCalls, 0);
  Sink.Answer(ui::mrYes);
  // Yes routes the save to save-as, which the fake reports as failed, and the file's modification
  // time shows nothing was written.
  EXPECT_FALSE(SaveCommand());
  EXPECT_EQ(Services.SaveAsCalls, 1) << "Save means Save as";
  EXPECT_EQ(QFileInfo(own).lastModified(), written);

  // Once the holding process is gone, reopening asks nothing, and this process takes the lock
  // over.
  other.kill();
  other.waitForFinished();
  Sink.Requests.clear();
  ASSERT_TRUE(OpenDossier(own, true));
  EXPECT_TRUE(asked().isEmpty()) << "the lock of a process that is gone is taken over";
  EXPECT_TRUE(DossierState().LockedBy.isEmpty());
  EXPECT_TRUE(TDossierLock::IsThisProcess(*TDossierLock::ReadHolder(own)));
}

// Another process wrote the dossier after it was opened here: the save asks before writing over it.
TEST_F(Lifecycle, ASaveAsksBeforeWritingOverAFileChangedSinceItWasOpened) {
  const QString own = WriteDossier(QStringLiteral("Commun"));
  DossierState() = TDossierState{};
  // The open records the file's state, against which the save later detects a foreign write.
  ASSERT_TRUE(OpenDossier(own, true));
  // The support tool, another process, writes the dossier (forced: this process holds it).
  QProcess tool;
  tool.start(kProgramDir + QStringLiteral("/zvdossier"), {QStringLiteral("resave"), own, own});
  ASSERT_TRUE(tool.waitForFinished(120000));
  // Without --force, the tool exits with 1 because this process holds the dossier.
  EXPECT_EQ(tool.exitCode(), 1) << "this process holds the dossier";
  tool.start(kProgramDir + QStringLiteral("/zvdossier"), {QStringLiteral("resave"), own, own, QStringLiteral("--force")});
  ASSERT_TRUE(tool.waitForFinished(120000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  QFile f(own);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray theirs = f.readAll();
  f.close();
  auto asked = [&] {
    for (const ui::TMessageRequest& r : Sink.Requests)
      if (r.text.contains(QStringLiteral("modifié par ailleurs depuis son ouverture"))) return true;
    return false;
  };
  // No to the changed-since-open question leaves the tool's bytes in the file.
  Sink.Answer(ui::mrNo);
  EXPECT_FALSE(SaveDossierFile());
  EXPECT_TRUE(asked());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), theirs);
  f.close();
  Sink.Requests.clear();
  Sink.Answer(ui::mrYes);
  EXPECT_TRUE(SaveDossierFile());
  EXPECT_TRUE(asked());
  // Written here: the next save asks nothing.
  Sink.Requests.clear();
  // The previous save updated the recorded state, so this one finds no foreign change.
  EXPECT_TRUE(SaveDossierFile());
  EXPECT_FALSE(asked());
}

// The program writes the open dossier's file itself (a scenario's parts as the scenario changes):
// the next save asks nothing; a change by another before that write is still asked about.
TEST_F(Lifecycle, TheProgramsOwnWritesAreNoChangeByAnother) {
  const QString own = WriteDossier(QStringLiteral("Scenarios"));
  DossierState() = TDossierState{};
  ASSERT_TRUE(OpenDossier(own, true));
  auto asked = [&] {
    for (const ui::TMessageRequest& r : Sink.Requests)
      if (r.text.contains(QStringLiteral("modifié par ailleurs depuis son ouverture"))) return true;
    return false;
  };
  // Writes through TXmlZelvane, the program's own writer, which is what keeps the
  // change-since-open check from counting it as a foreign write.
  auto writeParts = [&] {
    TXmlZelvane file;
    file.FileName = own;
    file.OpenDocument();
    file.Root().append_child("Tresorerie").append_child("Scenario1"); // a part written as the switch writes it
    QString error;
    ASSERT_TRUE(file.WriteDocument(error)) << error.toStdString();
  };
  // The own-write round runs first and saves without a question. In the second round, foreign
  // bytes are appended before the own write; the question then comes and No stops the save.
  for (const bool outside : {false, true}) {
    SCOPED_TRACE(outside ? "changed by another first" : "written here only");
    if (outside) {
      QFile f(own);
      ASSERT_TRUE(f.open(QIODevice::Append));
      f.write("\n<!-- another -->\n");
    }
    writeParts();
    Sink.Requests.clear();
    Sink.Answer(ui::mrNo);
    EXPECT_EQ(SaveDossierFile(), !outside);
    EXPECT_EQ(asked(), outside);
  }
}

namespace {

// At the maker's site the load options are asked before every load of a file, elsewhere never.
TEST_F(Lifecycle, LoadOptionsAreAskedBeforeEachLoadAtTheMakersSite) {
  const QString file = WriteDossier(QStringLiteral("Options"));
  int asked = 0;
  // The prompt is replaced by a counter, so the test counts calls without showing a form.
  LoadOptionsPrompt() = [&] { ++asked; };
  // Two maker-site rounds in a row show the options are asked at every load, not only the first.
  for (const bool maker : {false, true, true}) {
    SCOPED_TRACE(maker);
    asked = 0;
    app::ShellFlags().MakerSite = maker;
    EXPECT_TRUE(OpenDossier(file, true));
    EXPECT_EQ(asked, maker ? 1 : 0);
  }
  // The prompt and the maker-site flag are process-wide, so both are put back for later tests.
  LoadOptionsPrompt() = nullptr;
  app::ShellFlags().MakerSite = false;
}

} // namespace
