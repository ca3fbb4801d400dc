/*
 * Tests the dossier file's save and load on two small books, in the French number format. The
 * fixture resets every global that a save or load reads or writes, so no test sees what an earlier
 * one left. FillDossier puts in the values that the golden file holds. Save and Load each drive a
 * fresh TXmlZelvane, and the tests compare the bytes written, the books and the global state
 * afterwards. Several tests fork a child to save under a file-size limit, a tiny mounted file
 * system or a sudden kill, then judge the result from the parent.
 */
#include "main/dossier/DossierFileError.h"
#include "main/dossier/FormulaChecks.h"
#include "main/dossier/LoadOptionsForm.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/CellNotes.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/params/ValuationMethods.h"
#include "main/settings/StyleApplication.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/tests/NullMainWindow.h"
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/XmlFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using namespace zelvane;
using namespace zelvane::dossier;
using namespace zelvane::dossier::test;

namespace {

using zelvane::dossier::test::ReadAll;

// Opening with WriteOnly truncates any existing content. An ASSERT failure here returns from this
// helper only, so the calling test goes on.
void WriteAll(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

// Each test gets a parameters book and a history book registered in shared::Books(), a temporary
// folder, a scripted message sink and French format settings.
class XmlZelvaneTest : public ::testing::Test {
protected:
  // Books, modules, dossier state, load options, comments and notes are all process-wide, so each
  // is reset before the books are rebuilt.
  void SetUp() override {
    shared::ReleaseBooks();
    shared::Modules() = shared::TModules{};
    DossierState() = TDossierState{};
    LoadOptions() = TLoadOptions{};
    DossierComments().Clear();
    CellNotes().Clear();
    // Static because SetDossierServices keeps the pointer after SetUp returns; a local object
    // would leave it dangling.
    static struct : IDossierServices {
      QString VersionText() override { return QStringLiteral("7.0.0.0 du 01/12/2026"); }
    } services;
    SetDossierServices(&services);
    // Both books are made in one workspace.
    auto space = std::make_shared<sheet::TWorkspace>();
    Params = MakeBook(space, QStringLiteral("admin.ztw"),
                      {{QStringLiteral("Param sav"), {QStringLiteral("3000")},
                        {QStringLiteral("10010000040"), QStringLiteral("10010001200"), QStringLiteral("10010005950"),
                         QStringLiteral("10010006250"), QStringLiteral("10010006270")}}});
    // Column codes 3000, 4000 and 5000 name columns 3 to 5, and row codes name rows 1 to 5. Row 3
    // has no code and row 4 repeats row 2's 21000, the cases the code-less and duplicate-row
    // checks lean on.
    History = MakeBook(space, QStringLiteral("histo.ztw"),
                       {{QStringLiteral("Historique"),
                         {QStringLiteral("3000"), QStringLiteral("4000"), QStringLiteral("5000")},
                         {QStringLiteral("20000"), QStringLiteral("21000"), QString(), QStringLiteral("21000"),
                          QStringLiteral("22000")}}});
    shared::Books()[shared::biParams] = Params;
    shared::Books()[shared::biHistory] = History;
    // Column 5000 and row 22000 computed (locked).
    sheet::TCellFormat locked = History->CellFormat(1, 1, 3);
    locked.Locked = true;
    // TArea reads first row, first column, last row, last column: rows 1 to 5 of column 5 here,
    // then columns 3 to 5 of row 5 below.
    History->SetCellFormat(1, sheet::TArea{1, 5, 5, 5}, locked);
    History->SetCellFormat(1, sheet::TArea{5, 3, 5, 5}, locked);
  }
  void TearDown() override { shared::ReleaseBooks(); }

  // The dossier of the golden file.
  void FillDossier() {
    // Row 2's column 3 holds D2*2 over the 1234.5 in D2, so the Recalc below gives 2469 before any
    // save writes that value.
    Params->SetText(1, 1, 3, QStringLiteral("Claire Mirtolan"));
    for (auto [row, v] : {std::pair{2, 2}, {3, 1}, {4, 0}, {5, 1}}) Params->SetNumber(1, row, 3, v);
    History->SetText(1, 1, 3, QStringLiteral("S.A."));
    History->SetNumber(1, 2, 4, 1234.5);
    History->SetFormula(1, 2, 3, QStringLiteral("D2*2"));
    History->SetText(1, 3, 3, QStringLiteral("sans code"));
    History->SetText(1, 4, 3, QStringLiteral("code en double"));
    History->SetNumber(1, 5, 3, 99);
    History->Recalc();
    shared::Modules().HistoryModule = true;
    shared::Modules().NormalHistory = true;
    shared::SharedTexts().DossierComments = QStringLiteral("Note <libre>");
    DossierState().Name = QStringLiteral("Société & fils");
    DossierState().DisplayMode = 2;
    DossierComments().SetCommentaire(QStringLiteral("20000"), QStringLiteral("Bon exercice"), QStringLiteral("Historique"),
                                     QStringLiteral("histo.ztw"));
  }

  // Only FileName is set; the result is SaveDossier's, false when the save was refused or failed.
  bool Save(const QString& path) {
    TXmlZelvane x;
    x.FileName = path;
    return x.SaveDossier();
  }
  // A refused file throws EDossierFileError out of here, which RefusedFilesChangeNothing catches.
  void Load(const QString& path) {
    TXmlZelvane x;
    x.FileName = path;
    x.LoadDossier();
  }
  // The dossier of the golden file saved as `name`, then each text of its file replaced.
  QString SavedDossier(const QString& name, std::initializer_list<std::pair<const char*, const char*>> changes) {
    FillDossier();
    const QString path = FDir.filePath(name);
    EXPECT_TRUE(Save(path));
    QByteArray text = ReadAll(path);
    for (const auto& [from, to] : changes) text.replace(from, to);
    WriteAll(path, text);
    return path;
  }

  // Members are built in declaration order, so FScope installs FSink after it exists and is
  // removed before it is destroyed.
  QTemporaryDir FDir;
  ui::TScriptedMessageSink FSink;
  ui::TMessageSinkScope FScope{FSink};
  text::TFormatSettingsScope FFormat{text::FrenchFormatSettings()};
  std::shared_ptr<sheet::TBook> Params, History;
};

} // namespace

// A French entry gets its decimal point made a comma, and a month-first date is swapped to
// day-first. Anything else stays as given, e.g. "13/13/2005" (no month 13) or "1.234.5" (two
// points).
TEST(AdaptEntry, NumbersAndDatesOnly) {
  struct TCase {
    const char* value;
    bool french;
    const char* expected;
  } cases[] = {
      {"1.5", true, "1,5"},          {"-0.25", true, "-0,25"},   {"12.5%", true, "12,5%"},   {"1,5", false, "1.5"},
      {"1,5", true, "1,5"},          {"S.A.", true, "S.A."},     {"Paris, France", false, "Paris, France"},
      {"1.234.5", true, "1.234.5"},  {"v1.5", true, "v1.5"},     {"12/31/2005", true, "31/12/2005"},
      {"31/12/2005", true, "31/12/2005"}, {"1/2/x", true, "1/2/x"}, {"13/13/2005", true, "13/13/2005"},
      {"12/31/2005", false, "12/31/2005"},
  };
  for (const TCase& c : cases) {
    const text::TFormatSettings fs = c.french ? text::FrenchFormatSettings() : text::EnglishFormatSettings();
    EXPECT_EQ(TXmlZelvane::AdaptEntry(QString::fromUtf8(c.value), fs), QString::fromUtf8(c.expected))
        << c.value << (c.french ? " fr" : " en");
  }
}

// The whole file must match the stored golden copy, and a successful save records the file as the
// current dossier's.
TEST_F(XmlZelvaneTest, WritesTheGoldenFileByteForByte) {
  FillDossier();
  const QString path = FDir.filePath(QStringLiteral("golden.zt7"));
  ASSERT_TRUE(Save(path));
  EXPECT_EQ(QString::fromUtf8(ReadAll(path)), QString::fromUtf8(ReadAll(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/data/golden.zt7"))));
  EXPECT_TRUE(DossierState().DossierHasFile);
  EXPECT_EQ(DossierState().CurrentDossierFile, path);
}

TEST_F(XmlZelvaneTest, SaveLoadSaveIsIdentical) {
  FillDossier();
  const QString first = FDir.filePath(QStringLiteral("a.zt7")), second = FDir.filePath(QStringLiteral("b.zt7"));
  ASSERT_TRUE(Save(first));
  // Wipe the inputs, then load them back.
  for (int r = 1; r <= 4; ++r)
    for (int c = 3; c <= 4; ++c) History->SetText(1, r, c, QString());
  Params->SetText(1, 1, 3, QString());
  DossierComments().Clear();
  Load(first);
  History->Recalc(); // what the program does once the dossier is loaded
  EXPECT_EQ(History->Text(1, 1, 3), QStringLiteral("S.A."));
  EXPECT_EQ(History->Formula(1, 2, 3), QStringLiteral("D2*2"));
  EXPECT_EQ(History->Number(1, 2, 4), 1234.5);
  // Row 3 has no row code, so the file has nothing to put back there.
  EXPECT_EQ(History->Text(1, 3, 3), QString()) << "a code-less row is never loaded";
  EXPECT_EQ(DossierState().Name, QStringLiteral("Société & fils"));
  EXPECT_EQ(DossierComments().GetCommentaire(QStringLiteral("20000"), QStringLiteral("Historique"), QStringLiteral("histo.ztw")),
            QStringLiteral("Bon exercice"));
  EXPECT_TRUE(DossierState().DossierHasFile);
  ASSERT_TRUE(Save(second));
  // Loading and saving again must reproduce the first file byte for byte, and nothing must have
  // been shown to the user.
  EXPECT_EQ(ReadAll(first).toStdString(), ReadAll(second).toStdString());
  EXPECT_TRUE(FSink.Requests.empty());
}

// Every history column is read once, whichever the load options load alone first, and a row of a
// column once: the first of its elements.
TEST_F(XmlZelvaneTest, EachHistoryColumnIsLoadedOnceWhateverTheOptions) {
  // A formula refused by the book counts each time its cell is written.
  const QString path = SavedDossier(QStringLiteral("h.zt7"), {{"<Formule>S.A.</Formule>", "<Formule>=SUM(D2;D3</Formule>"},
                                                             {"        </_4000>", "<_21000><Valeur>7</Valeur><Formule>7</Formule></_21000></_4000>"}});
  // The file now holds a refused formula in C1 and a second 21000 element in column 4000 with
  // value 7. D2 must keep 1234.5 under each of the four column choices, and the refused formula
  // must be reported once per load.
  const std::array<bool, 3> cases[] = {{true, true, true}, {true, false, true}, {false, true, false}, {false, false, false}};
  // MakerSite is set so the HistoColumns chosen below take effect.
  app::ShellFlags().MakerSite = true; // the options are the maker's site's
  // Set here, not asked: the options window an earlier test installed stays shut.
  const auto prompt = qScopeGuard([kept = std::exchange(LoadOptionsPrompt(), {})] { LoadOptionsPrompt() = kept; });
  for (const std::array<bool, 3>& columns : cases) {
    const std::string name = std::to_string(columns[0]) + std::to_string(columns[1]) + std::to_string(columns[2]);
    // The inputs are emptied before each load so that every value checked comes from that load.
    for (int r = 1; r <= 4; ++r)
      for (int c = 3; c <= 4; ++c) History->SetText(1, r, c, QString());
    LoadOptions().HistoColumns = columns;
    int refused = 0;
    // Each refusal reported while loading is counted; the presenter is removed right after so
    // later tests do not reach this lambda's dead locals.
    SetFormulaErrorPresenter([&](sheet::TBook&, int, int, const QString&) { ++refused; });
    Load(path);
    SetFormulaErrorPresenter({});
    EXPECT_EQ(refused, 1) << name;
    EXPECT_EQ(History->Number(1, 2, 4), 1234.5) << name;
    EXPECT_EQ(History->Formula(1, 2, 3), QStringLiteral("D2*2")) << name;
  }
  app::ShellFlags().MakerSite = false;
}

TEST_F(XmlZelvaneTest, CellNotesTravelInTheFileAndUnknownOnesAreKept) {
  FillDossier();
  const QString first = FDir.filePath(QStringLiteral("n.zt7")), second = FDir.filePath(QStringLiteral("n2.zt7"));
  // SetNote accepts a cell whose row has a code and refuses one whose row has none, as row 3 below
  // shows.
  EXPECT_TRUE(CellNotes().SetNote(*History, 1, 1, 3, QStringLiteral("À vérifier <avec> le client")));
  // The 300-character note comes back cut to TCellNotes::kMaxLength.
  EXPECT_TRUE(CellNotes().SetNote(*History, 1, 5, 4, QString(300, QLatin1Char('x'))));
  EXPECT_FALSE(CellNotes().SetNote(*History, 1, 3, 3, QStringLiteral("ligne sans code")));
  // A note keyed by a row code that the sheet lacks must still be saved and reloaded, which brings
  // All() to three.
  CellNotes().SetNote(TNoteKey{QStringLiteral("histo.ztw"), QStringLiteral("Historique"), QStringLiteral("99999"), QStringLiteral("3000")},
                      QStringLiteral("code disparu"));
  ASSERT_TRUE(Save(first));
  CellNotes().Clear();
  Load(first);
  EXPECT_EQ(CellNotes().Note(*History, 1, 1, 3), QStringLiteral("À vérifier <avec> le client"));
  EXPECT_EQ(CellNotes().Note(*History, 1, 5, 4).size(), TCellNotes::kMaxLength);
  EXPECT_EQ(CellNotes().All().size(), 3u) << "the note of an unknown code is kept";
  // The one message reports the single note whose code was not found.
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_TRUE(FSink.Requests[0].text.contains(QStringLiteral("1 notes"))) << FSink.Requests[0].text.toStdString();
  ASSERT_TRUE(Save(second));
  EXPECT_EQ(ReadAll(first).toStdString(), ReadAll(second).toStdString());
  // Row codes are still found: notes take no cell of the sheets.
  EXPECT_EQ(TCellNotes::KeyOf(*History, 1, 1, 3).RowCode, QStringLiteral("20000"));

  // A file without notes loads with none.
  CellNotes().Clear();
  // Saved after Clear, the file has no notes, and loading it must drop the note set just before.
  ASSERT_TRUE(Save(first));
  CellNotes().SetNote(*History, 1, 1, 3, QStringLiteral("reste"));
  Load(first);
  EXPECT_FALSE(CellNotes().HasNotes());
}

TEST_F(XmlZelvaneTest, FileWrittenWithOtherRegionalSettingsIsAdapted) {
  // The file gets an English decimal point and a month-first date; loading under French settings
  // must turn them back into 1234,5 and 31/12/2005.
  const QString path = SavedDossier(QStringLiteral("en.zt7"), {{"<Formule>1234,5</Formule>", "<Formule>1234.5</Formule>"},
                                                              {"<Formule>S.A.</Formule>", "<Formule>12/31/2005</Formule>"}});
  Load(path);
  EXPECT_EQ(History->Number(1, 2, 4), 1234.5);
  EXPECT_EQ(History->Entry(1, 1, 3), QStringLiteral("31/12/2005"));
}

TEST_F(XmlZelvaneTest, ArchivesOtherScenariosAndUnopenedSectionsAreKept) {
  FillDossier();
  const QString path = FDir.filePath(QStringLiteral("d.zt7"));
  ASSERT_TRUE(Save(path));
  // The file as an earlier session left it: an archive, and treasury scenarios the open books
  // (no treasury book here) do not hold.
  QByteArray text = ReadAll(path);
  // The file then claims a treasury part, though no treasury book is open.
  text.replace("<Tres>False</Tres>", "<Tres>True</Tres>");
  // An archive and a treasury scenario are spliced in after the history section, as parts that no
  // open book holds.
  text.replace("    </Historique>\n  </Historique>",
               "    </Historique>\n    <Archives>\n      <Archive>\n        <Nom>2019</Nom>\n      </Archive>\n    "
               "</Archives>\n  </Historique>\n  <Trésorerie>\n    <Scenario1>\n      <Trésorerie />\n    </Scenario1>\n  "
               "</Trésorerie>");
  WriteAll(path, text);
  Load(path);
  const QString copy = FDir.filePath(QStringLiteral("copie/e.zt7"));
  // The save creates the missing "copie" folder.
  ASSERT_TRUE(Save(copy)); // save-as into a folder that does not exist yet
  pugi::xml_document doc;
  QString error;
  ASSERT_TRUE(shared::LoadXmlFile(doc, copy, error)) << error.toStdString();
  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.child("Historique").child("Archives").child("Archive").child_value("Nom"), "2019");
  EXPECT_TRUE(root.child("Trésorerie").child("Scenario1").child("Trésorerie"));
  // Saving over the edited file must give the copy's bytes, so the kept parts come out the same
  // way both times.
  ASSERT_TRUE(Save(path));
  EXPECT_EQ(ReadAll(path), ReadAll(copy));
}

// The methods the user fixed are stored by name and marked again on load; the others are not stored.
TEST_F(XmlZelvaneTest, FixedValuationMethodsSurviveSaveAndLoad) {
  FillDossier();
  QStringList codes;
  // Nine column codes, 3000 to 11000, give columns 3 to 11, so column 10 holds "retained" and
  // column 11 "shown".
  for (int c = 3000; c <= 11000; c += 1000) codes << QString::number(c);
  std::vector<TSheetSpec> sheets = {{QStringLiteral("ChoixMéthodes"), codes,
                                     {QStringLiteral("62000-2000"), QStringLiteral("63000"), QStringLiteral("64000"),
                                      QStringLiteral("65000"), QStringLiteral("99000")}}};
  // Every other valuation sheet is given one row so the book holds all the sheets the loader looks
  // for.
  for (const auto& s : TXmlZelvane::ValuationSheets())
    if (sheets.front().Name != QString::fromUtf8(s.Sheet)) sheets.push_back({QString::fromUtf8(s.Sheet), s.Codes, {QStringLiteral("1000")}});
  auto eval = MakeBook(std::make_shared<sheet::TWorkspace>(), QStringLiteral("eval.ztw"), sheets);
  const struct {
    int row;
    const char* name;
    const char* retained;
    const char* shown;
  } rows[] = {{2, "Rendement", "TRUE", "x"}, {3, "Patrimoine", "FALSE", "x"}, {4, "Sans objet", "TRUE", ""}};
  // Row 2 (code 63000) and row 3 (code 64000) are shown; row 4 has an empty column 11, so only two
  // methods are found.
  for (const auto& r : rows) {
    eval->SetText(1, r.row, 3, QString::fromUtf8(r.name));
    eval->SetText(1, r.row, 10, QString::fromLatin1(r.retained));
    eval->SetText(1, r.row, 11, QString::fromLatin1(r.shown));
  }
  shared::Books()[shared::biValuation] = eval;
  shared::Modules().ValuationModule = true;
  params::ValuationMethods().Clear();
  params::LoadValuationMethods();
  ASSERT_EQ(params::ValuationMethods().Count(), 2); // a row without column 11 is no method
  // 64000 is row 3, "Patrimoine", whose sheet says FALSE; the user's change must win over that.
  params::TMethObj* fixed = params::ValuationMethods().Find(QStringLiteral("64000"));
  ASSERT_TRUE(fixed);
  fixed->ChangedByUser = true;
  fixed->Retained = true;
  fixed->Preconisation = QStringLiteral("À retenir");

  const QString path = FDir.filePath(QStringLiteral("m.zt7"));
  ASSERT_TRUE(Save(path));
  pugi::xml_document doc;
  QString error;
  ASSERT_TRUE(shared::LoadXmlFile(doc, path, error)) << error.toStdString();
  const pugi::xml_node stored = doc.document_element().child("Evaluation").child("UserMethodes");
  ASSERT_TRUE(stored);
  // Only the method changed by the user is written, under its name and with its checked state.
  EXPECT_EQ(std::distance(stored.begin(), stored.end()), 1);
  EXPECT_STREQ(stored.child("UserMethode").child_value("ID"), "Patrimoine");
  EXPECT_STREQ(stored.child("UserMethode").child_value("Checked"), "True");

  params::ValuationMethods().Clear();
  Load(path);
  ASSERT_EQ(params::ValuationMethods().Count(), 2);
  const params::TMethObj* loaded = params::ValuationMethods().Find(QStringLiteral("64000"));
  EXPECT_TRUE(loaded->ChangedByUser);
  // Retained must come from the file, since the sheet still reads FALSE for this row.
  EXPECT_TRUE(loaded->Retained); // from the file, not from the sheet's "FALSE"
  EXPECT_EQ(loaded->Preconisation, QStringLiteral("À retenir"));
  EXPECT_FALSE(params::ValuationMethods().Find(QStringLiteral("63000"))->ChangedByUser);
  params::ValuationMethods().Clear();
}

// The save announces as many steps as it makes; the load names its stages in order.
TEST_F(XmlZelvaneTest, ProgressFollowsTheLoadAndTheSave) {
  FillDossier();
  // Records each caption and added line, and counts steps against the number announced at the
  // start.
  struct TProgressProbe : IDossierServices {
    int Announced = -1, Steps = 0;
    QStringList Lines;
    void ProgressStart(const QString& caption, int n) override {
      Lines << caption;
      Announced = n;
      Steps = 0;
    }
    void ProgressAddStep(const QString& line) override { Lines << line; }
    void ProgressStep() override { ++Steps; }
  } probe;
  SetDossierServices(&probe);
  // The destructor runs on any exit from the test, ASSERT failures included, so the dangling probe
  // is never left installed.
  struct TUninstall {
    ~TUninstall() { SetDossierServices(nullptr); }
  } uninstall;
  int& announced = probe.Announced;
  int& steps = probe.Steps;
  QStringList& lines = probe.Lines;
  const QString path = FDir.filePath(QStringLiteral("p.zt7"));
  ASSERT_TRUE(Save(path));
  EXPECT_EQ(lines, QStringList{QStringLiteral("Enregistrement du dossier")});
  // Three steps are announced for a save: settings, history and the write, and all three must be
  // taken.
  EXPECT_EQ(announced, 3); // settings, history, the write
  EXPECT_EQ(steps, announced);
  EXPECT_FALSE(ProgressSilence());
  lines.clear();
  Load(path);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Chargement du dossier"), QStringLiteral("Chargement des modules requis par le dossier..."),
                                QStringLiteral("Chargement de l'historique...")}));
  // The style application's steps (history alone: 8 less 4) come first.
  EXPECT_EQ(announced, settings::TStyleApplication::GetStyleStepCount() + 4);
  // With GetStyleStepCount() plus 4 equal to 8, the style application takes four of the load's
  // steps.
  EXPECT_EQ(announced, 8);
}

TEST_F(XmlZelvaneTest, RefusedFilesChangeNothing) {
  FillDossier();
  const QString good = FDir.filePath(QStringLiteral("good.zt7"));
  ASSERT_TRUE(Save(good));
  const QByteArray valid = ReadAll(good);
  QByteArray deep;
  // 100000 nested elements make the "deep nesting" case.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  struct TCase {
    const char* what;
    QByteArray content;
    const char* message;
  } cases[] = {
      {"truncated", valid.left(valid.size() / 2), "ligne"},
      {"garbled", QByteArray(valid).replace("<data>", "<data"), "ligne"},
      {"empty", QByteArray(), "good.zt7"},
      {"deep nesting", "<?xml version=\"1.0\"?>\n<zelvane>" + deep, "ligne"},
      {"zip", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) + QByteArray(200, '\x01'), "good.zt7"},
      {"other root", "<?xml version=\"1.0\"?><dossier/>", "racine"},
      {"no settings", "<zelvane><FileInfo/></zelvane>", "Paramètres"},
      {"non-numeric level", QByteArray(valid).replace("<FileVers>22000", "<FileVers>vingt"), "FileVers"},
      {"missing section", QByteArray(valid).replace("<Previs>False", "<Previs>True"), "Prévisionnel"},
  };
  // Each case overwrites good.zt7 and sets a book cell and the current-file state that a refused
  // load must leave alone.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(good, c.content);
    History->SetText(1, 1, 3, QStringLiteral("en cours"));
    DossierState().DossierHasFile = true;
    DossierState().CurrentDossierFile = QStringLiteral("/ailleurs/courant.zt7");
    try {
      Load(good);
      ADD_FAILURE() << "loaded";
    } catch (const EDossierFileError& e) {
      // The message must name the cause (a line, the root, a section or the level field) and the
      // file.
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("good.zt7"))) << e.Message().toStdString();
    }
    EXPECT_EQ(History->Text(1, 1, 3), QStringLiteral("en cours"));
    EXPECT_TRUE(DossierState().DossierHasFile);
    EXPECT_EQ(DossierState().CurrentDossierFile, QStringLiteral("/ailleurs/courant.zt7"));
    // A refused load must not rewrite the file either.
    EXPECT_EQ(ReadAll(good), c.content);
  }
}

TEST_F(XmlZelvaneTest, OddContentLoadsWithOneMessagePerKind) {
  FillDossier();
  const QString path = FDir.filePath(QStringLiteral("odd.zt7"));
  ASSERT_TRUE(Save(path));
  QByteArray text = ReadAll(path);
  // A newer file level brings the one message that names 23000.
  text.replace("<FileVers>22000", "<FileVers>23000");
  // Codes the models no longer have.
  QByteArray extra;
  // Codes 91000 to 912000 ("9", then i, then "000" for i from 1 to 12), twelve rows that the
  // history sheet lacks.
  for (int i = 1; i <= 12; ++i)
    extra += "<_9" + QByteArray::number(i) + "000><Valeur>1</Valeur><Formule>1</Formule></_9" + QByteArray::number(i) + "000>";
  text.replace("        </_4000>", extra + "        </_4000>");
  // A formula whose reference is gone.
  text.replace("=CELL(4000:21000)*2", "=CELL(4000:77000)*2");
  // The file is written again below with all the changes made so far, so this first write is
  // overwritten.
  WriteAll(path, text);
  // A formula that neither the formula nor the entry accepts goes to the formula window.
  text.replace("<Formule>S.A.</Formule>", "<Formule>=SUM(D2;D3</Formule>");
  WriteAll(path, text);
  std::vector<QString> refused;
  // Refused formulas are recorded as "row:col formula", so C1's becomes "1:3 =SUM(D2;D3".
  SetFormulaErrorPresenter([&](sheet::TBook&, int row, int col, const QString& f) { refused.push_back(QStringLiteral("%1:%2 %3").arg(row).arg(col).arg(f)); });
  FormulaFindings() = TFormulaFindings{};
  // Column 1 of row 2 holds the label that the findings list shows for that row.
  History->SetText(1, 2, 1, QStringLiteral("Résultat"));
  Load(path);
  SetFormulaErrorPresenter({});
  ASSERT_FALSE(refused.empty());
  EXPECT_EQ(refused[0], QStringLiteral("1:3 =SUM(D2;D3"));
  QStringList shown;
  for (const ui::TMessageRequest& r : FSink.Requests) shown << r.text;
  // Only two messages are allowed: the newer level, and the unknown codes counted per sheet with
  // the last one named.
  ASSERT_EQ(shown.size(), 2) << shown.join(u'|').toStdString();
  EXPECT_TRUE(shown[0].contains(QStringLiteral("23000")));
  EXPECT_TRUE(shown[1].contains(QStringLiteral("odd.zt7")) && shown[1].contains(QStringLiteral("Historique (12)")) &&
              shown[1].contains(QStringLiteral("912000")));
  // The row goes to the old-formula list, under its heading, once.
  ASSERT_EQ(FormulaFindings().Items().size(), 2u);
  EXPECT_EQ(FormulaFindings().Items()[0].Text, QStringLiteral("Historique"));
  EXPECT_EQ(FormulaFindings().Items()[1].Text, QStringLiteral("Résultat"));
  EXPECT_EQ(FormulaFindings().Items()[1].Finding.Row, 2);
  EXPECT_EQ(FormulaFindings().Items()[1].Finding.Kind, 1);
  EXPECT_EQ(History->Formula(1, 2, 3), QStringLiteral("#REF!*2"));
}

TEST_F(XmlZelvaneTest, FailedWriteLeavesFileAndStateAsTheyWere) {
  FillDossier();
  const QString path = FDir.filePath(QStringLiteral("f.zt7"));
  ASSERT_TRUE(Save(path));
  const QByteArray before = ReadAll(path);
  // The new content does not fit: the writer runs in a child whose files may not grow past 4 KB.
  History->SetText(1, 1, 4, QString(20000, QLatin1Char('y')));
  DossierState().CurrentDossierFile = QStringLiteral("/autre.zt7");
  DossierState().DossierHasFile = false;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // child.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool saved = Save(path);
    const bool stateKept = !DossierState().DossierHasFile && DossierState().CurrentDossierFile == QStringLiteral("/autre.zt7");
    const bool told = FSink.Requests.size() == 1 && FSink.Requests[0].text.contains(QStringLiteral("f.zt7"));
    // _exit leaves the child without running the test framework's exit handlers; the status
    // carries the verdict to the parent.
    _exit(!saved && stateKept && told ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save reported success, changed the state or said nothing";
  // The parent checks that the old file survived and that no temporary file is left beside it.
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
}

TEST_F(XmlZelvaneTest, FolderThatCannotBeCreated) {
  FillDossier();
  // A regular file named "fichier" stands where the folder should go, so the folder cannot be
  // created.
  WriteAll(FDir.filePath(QStringLiteral("fichier")), "x");
  const QString path = FDir.filePath(QStringLiteral("fichier/sous/d.zt7"));
  EXPECT_FALSE(Save(path));
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_EQ(FSink.Requests[0].text, QStringLiteral("Impossible de créer ") + FDir.filePath(QStringLiteral("fichier/sous")));
  EXPECT_FALSE(DossierState().DossierHasFile);
}

TEST_F(XmlZelvaneTest, CancelAtACellInErrorWritesNothing) {
  FillDossier();
  const QString path = FDir.filePath(QStringLiteral("c.zt7"));
  // The formula puts C4 (row 1, column 4) in error, which the save warns about.
  History->SetFormula(1, 1, 4, QStringLiteral("1/0+#REF!"));
  History->Recalc();
  // The sink answers the save's question with Cancel.
  FSink.Answer(ui::mrCancel);
  EXPECT_FALSE(Save(path));
  EXPECT_FALSE(QFile::exists(path));
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_TRUE(FSink.Requests[0].text.startsWith(QStringLiteral("Erreur #REF dans [histo.ztw]Historique!")));
  // The book's cursor is moved onto the cell the warning named.
  EXPECT_EQ(History->Row(), 1);
  EXPECT_EQ(History->Col(), 4);
}

// The main window as the dossier file sees it: the tab it selects, the tab it shows, its current window.
struct TWatchedMainWindow : app::shelltest::TNullMainWindow {
  void SelectKindTab(int kind) override { Selected = kind; }
  int CurrentTabKind() const override { return Tab; }
  void SetCurrentDocument(app::TMDIChildForm* window) override { Current = window; }
  int Selected = -1, Tab = -1;
  app::TMDIChildForm* Current = nullptr;
};

// On scope end it also nulls every child-form pointer, so none is left pointing at a window the
// test destroyed.
struct TMainWindowScope {
  explicit TMainWindowScope(app::IMainWindow* main) { app::SetMainWindow(main); }
  ~TMainWindowScope() {
    app::SetMainWindow(nullptr);
    for (auto& form : app::ChildForms()) form = nullptr;
  }
};

TEST_F(XmlZelvaneTest, CancelAtACellInErrorBringsItsWindowForward) {
  // EnsureApplication comes first because Qt needs an application object before any widget is
  // made.
  EnsureApplication();
  FillDossier();
  TWatchedMainWindow main;
  TMainWindowScope scope(&main);
  app::TMDIChildForm history(nullptr, false, shared::ckHistory);
  app::ChildForms()[shared::ckHistory] = &history;
  History->SetFormula(1, 1, 4, QStringLiteral("1/0+#REF!"));
  History->Recalc();
  // Both the book and the window's view sit on (2,3), so the moves to (1,4) checked below come
  // from the save.
  History->SetActiveCell(2, 3);
  // The user's cursor elsewhere than the cell the warning names.
  history.F1Book()->SetActiveCell(2, 3);
  ASSERT_FALSE(history.isVisible());
  FSink.Answer(ui::mrCancel);
  EXPECT_FALSE(Save(FDir.filePath(QStringLiteral("c.zt7"))));
  EXPECT_EQ(main.Selected, int(shared::ckHistory));
  EXPECT_EQ(main.Current, &history);
  EXPECT_TRUE(history.isVisible());
  EXPECT_EQ(History->Row(), 1);
  EXPECT_EQ(History->Col(), 4);
  // What the window shows: the sheet and the cell the warning named, under the cursor.
  EXPECT_EQ(history.F1Book()->Sheet(), 1);
  EXPECT_EQ(history.F1Book()->Row(), 1);
  EXPECT_EQ(history.F1Book()->Col(), 4);
  // OK goes on: the window stays where it was.
  history.hide();
  main = TWatchedMainWindow{};
  FSink.Answer(ui::mrOk);
  EXPECT_TRUE(Save(FDir.filePath(QStringLiteral("c.zt7"))));
  EXPECT_EQ(main.Selected, -1);
  EXPECT_FALSE(history.isVisible());
}

// The valuation window's object event is off while the valuation part loads and back after; the
// window of the selected tab is the current one afterwards, for the document tabs only.
TEST_F(XmlZelvaneTest, ValuationLoadQuietsTheObjectEventAndGivesBackTheTabsWindow) {
  EnsureApplication();
  FillDossier();
  const QString path = FDir.filePath(QStringLiteral("v.zt7"));
  ASSERT_TRUE(Save(path));
  TWatchedMainWindow main;
  TMainWindowScope scope(&main);
  app::TMDIChildForm valuation(nullptr, false, shared::ckValuation), history(nullptr, false, shared::ckHistory),
      treasury(nullptr, false, shared::ckTreasury);
  app::ChildForms()[shared::ckValuation] = &valuation;
  app::ChildForms()[shared::ckHistory] = &history;
  app::ChildForms()[shared::ckTreasury] = &treasury;
  int events = 0;
  // The handler counts calls, so each case's direct call below shows that this same handler is
  // still attached.
  valuation.F1Book()->Events.ObjValueChanged = [&events](int, const QString&) { ++events; };
  struct TProbe : IDossierServices {
    app::TMDIChildForm* Window = nullptr;
    std::vector<bool> Attached;
    // Records whether the handler is attached when the valuation load announces its step; one
    // step, taken with the handler off, is expected.
    void ProgressAddStep(const QString&) override { Attached.push_back(bool(Window->F1Book()->Events.ObjValueChanged)); }
  } probe;
  probe.Window = &valuation;
  SetDossierServices(&probe);
  struct TUninstall {
    ~TUninstall() { SetDossierServices(nullptr); }
  } uninstall;
  const struct {
    int Tab;
    app::TMDIChildForm* Current;
  } cases[] = {{shared::ckHistory, &history}, {shared::ckValuation, &valuation}, {shared::ckTreasury, nullptr}, {-1, nullptr}};
  for (const auto& c : cases) {
    main.Current = nullptr;
    main.Tab = c.Tab;
    probe.Attached.clear();
    TXmlZelvane x;
    x.FileName = path;
    x.OpenDocument();
    x.LoadEvaluation();
    EXPECT_EQ(probe.Attached, std::vector<bool>{false}) << c.Tab;
    ASSERT_TRUE(valuation.F1Book()->Events.ObjValueChanged);
    valuation.F1Book()->Events.ObjValueChanged(1, QStringLiteral("o"));
    EXPECT_EQ(main.Current, c.Current) << c.Tab;
  }
  // Four cases, one direct call each.
  EXPECT_EQ(events, 4);
}

// A save that fails says why in words the user can act on, from the system's reason: a full disk
// and a read-only folder for real (a small private file system in a child), refused access by the
// table, as the tests run with every right.
TEST_F(XmlZelvaneTest, FailedSaveNamesTheReason) {
  struct TCase {
    const char* Name;
    bool ReadOnly;
    const char* Reason;
  } cases[] = {{"plein", false, "disque plein"}, {"lecture", true, "dossier en lecture seule"}};
  for (const TCase& c : cases) {
    FillDossier();
    // The report file lies outside the folder that becomes the child's mount, so the parent can
    // read it.
    const QString folder = FDir.filePath(QString::fromLatin1(c.Name)), report = FDir.filePath(QStringLiteral("message.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/d.zt7");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const QByteArray at = QFile::encodeName(folder);
      // A private mount namespace with a 12 KB tmpfs over the folder; exit code 77 means the
      // system refused this, and the parent then skips.
      if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", at.constData(), "tmpfs", 0, "size=12k") != 0)
        _exit(77);
      // The first, small save must fit, so a file exists for the failing save to keep.
      if (!Save(path)) _exit(2);
      const QByteArray before = ReadAll(path);
      // 40000 characters no longer fit in 12 KB; the read-only case also remounts the folder
      // before saving.
      History->SetText(1, 1, 4, QString(40000, QLatin1Char('y')));
      if (c.ReadOnly && ::mount("tmpfs", at.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) _exit(77);
      FSink.Requests.clear();
      const bool saved = Save(path);
      const QString told = FSink.Requests.empty() ? QString() : FSink.Requests.back().text;
      WriteAll(report, told.toUtf8());
      // The old bytes must stay, and the folder must hold that one file, hidden ones included.
      const bool kept = ReadAll(path) == before && QDir(folder).entryList(QDir::Files | QDir::Hidden).size() == 1;
      _exit(!saved && kept && told.contains(QLatin1String(c.Reason)) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private file system here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << c.Name << ": " << ReadAll(report).toStdString() << " (the save succeeded, changed the file or left a temporary file)";
  }
  // EACCES and EPERM share one text, EDQUOT reads as a full disk, and an errno outside the table
  // gives an empty string.
  EXPECT_EQ(text::KnownErrnoText(EACCES), QStringLiteral("accès refusé"));
  EXPECT_EQ(text::KnownErrnoText(EPERM), QStringLiteral("accès refusé"));
  EXPECT_EQ(text::KnownErrnoText(EDQUOT), QStringLiteral("disque plein"));
  EXPECT_EQ(text::KnownErrnoText(EIO), QString());
}

// Opening a dossier removes the temporary files killed saves left beside it; a save under way in
// a live process keeps its own.
TEST_F(XmlZelvaneTest, OpeningRemovesTheTemporaryFilesOfDeadSaves) {
  FillDossier();
  const QString path = FDir.filePath(QStringLiteral("t.zt7"));
  ASSERT_TRUE(Save(path));
  QProcess gone, live;
  // "true" has finished, so its process id names a dead writer; "sleep" stays alive as a save
  // under way.
  gone.start(QStringLiteral("true"));
  ASSERT_TRUE(gone.waitForFinished());
  live.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(live.waitForStarted());
  // Temporary names are the dossier path, ".zvtmp-", the host name, the process id and a counter.
  const QString mark = path + QStringLiteral(".zvtmp-") + text::HostName() + QLatin1Char('-');
  const QString dead = mark + QString::number(gone.processId()) + QStringLiteral("-1");
  const QString underWay = mark + QString::number(live.processId()) + QStringLiteral("-2");
  WriteAll(dead, QByteArray(4096, 'x'));
  WriteAll(underWay, QByteArray(4096, 'x'));
  // Opening must delete only the file of the finished process.
  Load(path);
  EXPECT_FALSE(QFile::exists(dead));
  EXPECT_TRUE(QFile::exists(underWay));
  live.kill();
  live.waitForFinished();
}

// A writer killed at any moment leaves the old file or the new one, whole.
TEST_F(XmlZelvaneTest, KilledWriterNeverLeavesATornFile) {
  FillDossier();
  const QString path = FDir.filePath(QStringLiteral("k.zt7"));
  ASSERT_TRUE(Save(path));
  const QByteArray oldContent = ReadAll(path);
  // The new content: much bigger, so that writing takes a while.
  for (int r = 1; r <= 2; ++r) History->SetText(1, r, 4, QString(200000, QLatin1Char('x')));
  const QString newPath = FDir.filePath(QStringLiteral("k-new.zt7"));
  // Saving the same state to another path gives the exact bytes a complete new file must have.
  ASSERT_TRUE(Save(newPath));
  const QByteArray newContent = ReadAll(newPath);
  auto* random = QRandomGenerator::global();
  for (int round = 0; round < 20; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child saves in a loop until it is killed, 1 to 60 ms after starting.
    if (child == 0) {
      for (;;) {
        TXmlZelvane x;
        x.FileName = path;
        x.SaveDossier();
      }
    }
    usleep(useconds_t(random->bounded(1000, 60000)));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const QByteArray now = ReadAll(path);
    // Once a round has finished a save, the old content is gone for good, so later rounds must see
    // the new content whole.
    EXPECT_TRUE(now == oldContent || now == newContent) << "round " << round << ", " << now.size() << " bytes";
  }
}
