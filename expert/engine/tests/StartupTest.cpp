// The program's start: command lines as argument lists, the report settings, the session on the
// shipped knowledge base and what a damaged knowledge file gives.
#include "KnowledgeBaseRun.h"

#include "expert/engine/program/CommandLineParser.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/program/ExpertProtocol.h"
#include "expert/engine/program/ExpertSession.h"
#include "expert/engine/knowledge/TemplateCopy.h"

#include <functional>
#include <QProcess>
#include <QStandardPaths>

namespace zelvane::expert::testing {
namespace {

struct TLineCase {
  const char* name;
  QStringList args;
  bool kestrane, insuffisants;
  const char* fichier;
  const char* court;
  const char* format;
  bool longReport;
};

class CommandLineTest : public ::testing::TestWithParam<TLineCase> {};

TEST_P(CommandLineTest, GivesTheReportSettings) {
  const TLineCase& c = GetParam();
  QStringList args{QStringLiteral("/opt/zelvane/ZelvaneExpert")};
  args += c.args;
  const TLaunchSettings s = ReadLaunchSettings(TCommandLineParser(args));
  EXPECT_EQ(s.bModeKestrane, c.kestrane);
  EXPECT_EQ(s.ParametresInsuffisants, c.insuffisants);
  EXPECT_EQ(s.NomFichierRapport, QString::fromUtf8(c.fichier));
  EXPECT_EQ(s.RapportCourtTexte, QString::fromUtf8(c.court));
  EXPECT_EQ(s.FormatRapport, QString::fromUtf8(c.format));
  EXPECT_EQ(s.bRapportLong, c.longReport);
  if (!c.insuffisants && c.kestrane) EXPECT_EQ(s.RapportCourtNum, s.RapportCourtTexte.toInt());
}

const QString kLong = QStringLiteral("/FILENAME=/home/u/") + QString(300, QLatin1Char('x'));

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        TLineCase{"court_pdf", {"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME=/home/u/out/r", "/COURT", "/PDF"}, true, false,
                  "/home/u/out/r", "1", "1", false},
        TLineCase{"pdf_doc", {"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME=/home/u/out/r", "/PDF", "/DOC"}, true, false,
                  "/home/u/out/r", "0", "2", false},
        TLineCase{"long", {"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME=/tmp/r", "/LONG"}, true, false, "/tmp/r", "0", "0", true},
        TLineCase{"kestrane_alone", {"/KESTRANE"}, true, true, "", "", "", false},
        TLineCase{"empty_filename", {"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME="}, true, true, "", "0", "0", false},
        TLineCase{"dash_is_not_an_item", {"-KESTRANE", "/CorvaneGenerateReport"}, false, false, "", "", "", false},
        TLineCase{"any_case", {"/kestrane", "/corvanegeneratereport", "/filename=/tmp/r", "/pdf"}, true, false, "/tmp/r", "0", "1", false},
        TLineCase{"quoted_blank", {"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME=\"/home/u/My Files/r\" "}, true, false,
                  "/home/u/My Files/r", "0", "0", false},
        TLineCase{"two_blanks", {"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME=/tmp/r", "/PDF  "}, true, false, "/tmp/r", "0", "0",
                  false},
        TLineCase{"one_blank", {"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME=/tmp/r", "/PDF "}, true, false, "/tmp/r", "0", "1",
                  false},
        TLineCase{"equals_in_value", {"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME=/tmp/a=b/r"}, true, false, "/tmp/a=b/r", "0", "0",
                  false}),
    [](const ::testing::TestParamInfo<TLineCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, LongFileNameIsKeptWhole) {
  const TLaunchSettings s = ReadLaunchSettings(TCommandLineParser(
      {QStringLiteral("x"), QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"), kLong}));
  EXPECT_EQ(s.NomFichierRapport.size(), kLong.size() - 10);
  EXPECT_FALSE(s.ParametresInsuffisants);
}

TEST(CommandLine, HandleAfterZelvane7) {
  struct {
    QStringList args;
    bool zelvane7;
    long long handle;
  } cases[] = {
      {{"x", "-ZELVANE7", "123"}, true, 123},
      {{"x", "/zelvane7", "4711"}, true, 4711},
      {{"x", "-ZELVANE7", "abc"}, true, 0},  // not a number: no handle, no crash
      {{"x", "-ZELVANE7"}, true, 0},
      {{"x", "ZELVANE7", "12"}, false, 0},
      {{"x", "-ZELVANE7", "12", "/KESTRANE"}, true, 0},
  };
  for (const auto& c : cases) {
    const TLaunchSettings s = ReadLaunchSettings(TCommandLineParser(c.args));
    EXPECT_EQ(s.bZelvane7, c.zelvane7) << c.args.join(' ').toStdString();
    EXPECT_EQ(s.HandleZelvane, c.handle) << c.args.join(' ').toStdString();
  }
}

TEST(CommandLine, ListModesAreReportModes) {
  const TLaunchSettings s = ReadLaunchSettings(
      TCommandLineParser({QStringLiteral("x"), QStringLiteral("-CorvaneFacteursExplicatifsListe"), QStringLiteral("/LONG")}));
  EXPECT_TRUE(s.ReportMode());
  EXPECT_TRUE(s.bRapportLong);
  EXPECT_FALSE(s.bModeKestrane);
}

// A session on a copy of the shipped knowledge base: the user's copies are read first, the
// shipped folder is never written.
class SessionTest : public AnalysisRunTest {
protected:
  TExpertFolders Folders() {
    TExpertFolders f;
    f.RepertoireExe = FDir.path() + QLatin1Char('/');
    f.UserCopies = FUser.path() + QLatin1Char('/');
    f.Exchange = f.UserCopies;
    return f;
  }
  QTemporaryDir FUser;
};

TEST_F(SessionTest, StartsOnTheShippedSample) {
  TExpertSession session(Folders());
  ASSERT_EQ(session.Start(), ecOk) << session.Error().toStdString();
  ASSERT_NE(session.Builder(), nullptr);
  EXPECT_FALSE(Defs().PeriodesSelectionnees.empty());
  EXPECT_TRUE(QFile::exists(FUser.filePath("export.log")));
  EXPECT_FALSE(QFile::exists(Path("export.log.tmp")));
}

TEST_F(SessionTest, DamagedKnowledgeFileNamesFileNotCrash) {
  struct {
    const char* file;
    QByteArray content;
    bool userCopy;
  } cases[] = {
      {"objects.xml", "<Objects><Objet", false},
      {"objects.xml", "<Objects><broken", true},  // the user's copy is the one read
      {"expert.xml", "<DATAPACKET>", true},       // exchanged dossier data
      {"concepts.xml", "not xml", false},
  };
  for (const auto& c : cases) {
    QTemporaryDir user;
    TExpertFolders f = Folders();
    f.UserCopies = f.Exchange = user.path() + QLatin1Char('/');
    const QString target = c.userCopy ? user.filePath(c.file) : Path(c.file);
    const QByteArray original = [&] { QFile in(Path(c.file)); in.open(QIODevice::ReadOnly); return in.readAll(); }();
    WriteFile(target, c.content);
    TExpertSession session(f);
    EXPECT_EQ(session.Start(), ecConnaissances) << c.file;
    // No half-built model is left for what runs next in the program.
    EXPECT_EQ(BuilderCourant(), nullptr) << c.file;
    EXPECT_TRUE(session.Error().contains(QString::fromUtf8(c.file), Qt::CaseInsensitive)) << session.Error().toStdString();
    if (!c.userCopy) WriteFile(target, original);
  }
}

TEST(BatchSink, AnswersDefaultAndLogs) {
  QTemporaryDir dir;
  TBatchMessageSink sink(dir.filePath("batch.log"));
  ui::TMessageRequest q;
  q.text = QStringLiteral("Voulez-vous continuer ?");
  q.buttons = ui::mbYesNoCancel;
  EXPECT_EQ(sink.Ask(q), ui::mrYes);
  q.buttons = ui::mbOKCancel;
  q.defaultResult = ui::mrCancel;
  EXPECT_EQ(sink.Ask(q), ui::mrCancel);
  QFile log(dir.filePath("batch.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("Voulez-vous continuer ?")), 2);
}

TEST(TemplateCopy, OneBomAndOnlyParsedCopiesReplaceTheTemplate) {
  QTemporaryDir dir;
  // The close query's test: the marker in the first child of the root, nothing for an unreadable file.
  const struct {
    const char* content;
    bool plain;
  } marked[] = {{"<Concepts><dummy>NE PAS DECRYPTER</dummy><concept/></Concepts>", true},
                {"<Concepts><concept/><dummy>NE PAS DECRYPTER</dummy></Concepts>", false},
                {"<Concepts><dummy>x9Fk2</dummy></Concepts>", false},
                {"<Concepts><dummy>", false}};
  for (const auto& m : marked) {
    WriteFile(dir.filePath("marque.xml"), m.content);
    EXPECT_EQ(TTemplateCopy::MarkedPlain(dir.filePath("marque.xml")), m.plain) << m.content;
  }
  EXPECT_FALSE(TTemplateCopy::MarkedPlain(dir.filePath("absent.xml")));
  EXPECT_EQ(TTemplateCopy::EditPath(dir.filePath("Concepts.XML")), dir.filePath("conceptsxml.tmp"));
  EXPECT_EQ(TTemplateCopy::EditPath(dir.filePath("autre.xml")), dir.filePath("autre.xml"));
  const QByteArray original = "\xEF\xBB\xBF<Concepts><dummy>NE PAS DECRYPTER</dummy></Concepts>";
  WriteFile(dir.filePath("concepts.xml"), original);
  pugi::xml_document doc = ParseXml(original);
  QString error;
  ASSERT_TRUE(TTemplateCopy::WriteEditable(doc, dir.filePath("conceptsxml.tmp"), error)) << error.toStdString();
  QFile copy(dir.filePath("conceptsxml.tmp"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  const QByteArray text = copy.readAll();
  EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF<?xml"));
  EXPECT_EQ(text.count("\xEF\xBB\xBF"), 1);
  // An edit that does not parse leaves the template as it was.
  WriteFile(dir.filePath("conceptsxml.tmp"), "\xEF\xBB\xBF\xEF\xBB\xBF<Concepts><dummy>");
  EXPECT_FALSE(TTemplateCopy::TakeBack(dir.filePath("conceptsxml.tmp"), dir.filePath("concepts.xml"), error));
  QFile kept(dir.filePath("concepts.xml"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), original);
  kept.close();
  WriteFile(dir.filePath("conceptsxml.tmp"), "\xEF\xBB\xBF\xEF\xBB\xBF<Concepts><dummy>x</dummy></Concepts>");
  ASSERT_TRUE(TTemplateCopy::TakeBack(dir.filePath("conceptsxml.tmp"), dir.filePath("concepts.xml"), error));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "\xEF\xBB\xBF<Concepts><dummy>x</dummy></Concepts>");
}

// The developer's copy of a template read with its declaration, the file taken back from a copy
// that carries two, and the template enciphered from it: each read by another XML reader.
TEST_F(EngineTest, TemplateFilesCarryOneDeclaration) {
  if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) GTEST_SKIP() << "python3 absent";
  const auto lisible = [](const QString& path) {
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])"), path});
    p.waitForFinished(30000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
  };
  const QByteArray modele = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Concepts><dummy>NE PAS DECRYPTER</dummy><concept>"
                            "<Analyse><Francais>Texte</Francais></Analyse></concept></Concepts>";
  Write("concepts.xml", modele);
  pugi::xml_document doc = ParseXml(modele);
  QString error;
  ASSERT_TRUE(TTemplateCopy::WriteEditable(doc, Path("conceptsxml.tmp"), error)) << error.toStdString();
  EXPECT_EQ(lisible(Path("conceptsxml.tmp")), QString());

  // A copy an earlier program wrote with two declarations: taken back with one.
  Write("conceptsxml.tmp", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + modele);
  ASSERT_TRUE(TTemplateCopy::TakeBack(Path("conceptsxml.tmp"), Path("concepts.xml"), error)) << error.toStdString();
  EXPECT_EQ(lisible(Path("concepts.xml")), QString());
  QFile repris(Path("concepts.xml"));
  ASSERT_TRUE(repris.open(QIODevice::ReadOnly));
  EXPECT_EQ(repris.readAll().count("<?xml"), 1);
  repris.close();

  // A template already saved with two declarations is enciphered with one.
  Write("concepts.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + modele);
  Write("expert.xml", ExpertXml(3, R"(<ROW CODE="1" V1="0"/>)"));
  Module().SetConceptsPath(Path("concepts.xml"));
  Module().ChargeConcepts();
  ASSERT_TRUE(Module().EncrypteConcepts(Path("concepts.xml")));
  EXPECT_EQ(lisible(Path("concepts.xml")), QString());
  EXPECT_EQ(Module().Concepts().document_element().child("concept").child("Analyse").child_value("Francais"), std::string("Texte"));
}

TEST(Kestrane, RequestLines) {
  struct {
    QByteArray content;
    bool valid;
    const char* file;
    int court;
  } cases[] = {
      {"4711\r\n/home/u/r\r\n1\r\n0\r\n", true, "/home/u/r", 0},
      {"4711\n/home/u/My r\n2\n1", true, "/home/u/My r", 1},
      {"4711\n/home/u/r\n1", false, "", 0},     // short
      {"abc\n/home/u/r\n1\n0", false, "", 0},  // non-numeric handle
      {"1\n/home/u/r\n1\nx", false, "", 0},    // non-numeric short flag
      {"1\n\n1\n0", false, "", 0},             // no file
      {"", false, "", 0},
  };
  for (const auto& c : cases) {
    const TKestraneRequest r = ReadKestraneRequest(c.content);
    EXPECT_EQ(r.Valid, c.valid) << c.content.constData();
    EXPECT_EQ(r.Valid ? r.NomFichierRapport : QString(), QString::fromUtf8(c.file));
    if (r.Valid) EXPECT_EQ(r.RapportCourtNum, c.court);
    else EXPECT_FALSE(r.Error.isEmpty());
  }
}

class FakeMainView : public IExpertMainView {
public:
  void HideViews() override { Calls << "hide"; Visible = false; }
  void ShowViews() override { Calls << "show"; Visible = true; }
  bool Reinitdossier(QString& error) override {
    Calls << "reload";
    if (ReloadThrows) throw std::runtime_error("objects.xml mal formé");
    if (!ReloadOk) error = "expert.xml illisible";
    return ReloadOk;
  }
  bool WriteBatchReport(const QString& file, const QString& format, const QString& court, QString&) override {
    Calls << "report " + file + " " + format + " " + court;
    return true;
  }
  void LogMessage(const QString& text) override { Calls << "log " + text; }
  void ShowRefreshBar() override {
    Calls << "bar";
    if (WhileRefreshing) WhileRefreshing();
  }
  void CloseRefreshBar() override { Calls << "bar closed"; }
  void ShowView(int view) override { Calls << QStringLiteral("view %1").arg(view); }
  QStringList Calls;
  bool Visible = true, ReloadOk = true, ReloadThrows = false;
  std::function<void()> WhileRefreshing; // what arrives while the refresh window paints
};

TEST(Protocol, EveryWParamAnswersOne) {
  QTemporaryDir dir;
  FakeMainView view;
  TExpertProtocol protocol(view, dir.filePath("kestrane.txt"));
  struct {
    long long wParam;
    QStringList calls;
  } cases[] = {
      {1, {"hide"}},
      {0, {"hide", "bar", "reload", "bar closed", "show"}},
      {2, {}},
      {15, {}},
      {21, {"view 1"}},
      {23, {"view 3"}},
  };
  for (const auto& c : cases) {
    view.Calls.clear();
    EXPECT_EQ(protocol.Handle(c.wParam, 77), 1);
    EXPECT_EQ(view.Calls, c.calls) << c.wParam;
  }
  EXPECT_EQ(protocol.HandleZelvane(), 77);
  // A missing kestrane.txt ends the request with a message; the views stay shown.
  view.Calls.clear();
  EXPECT_EQ(protocol.Handle(3, 0), 1);
  ASSERT_EQ(view.Calls.size(), 1);
  EXPECT_TRUE(view.Calls.first().startsWith("log "));
  EXPECT_TRUE(view.Visible);
  EXPECT_FALSE(protocol.ModeKestrane());
  WriteFile(dir.filePath("kestrane.txt"), "99\n/tmp/r\n1\n1\n");
  view.Calls.clear();
  EXPECT_EQ(protocol.Handle(3, 0), 1);
  EXPECT_EQ(view.Calls, (QStringList{"hide", "reload", "report /tmp/r 1 1", "show"}));
  EXPECT_EQ(protocol.HandleZelvane(), 99);
  // A failed reload is logged and the views come back.
  view.ReloadOk = false;
  view.Calls.clear();
  protocol.Handle(3, 0);
  EXPECT_EQ(view.Calls, (QStringList{"hide", "reload", "log expert.xml illisible", "show"}));
}

// A reload that fails or throws closes the refresh window and shows the views again.
TEST(Protocol, RefreshWindowClosedWhateverTheReloadDoes) {
  QTemporaryDir dir;
  FakeMainView view;
  TExpertProtocol protocol(view, dir.filePath("kestrane.txt"));
  struct {
    bool ok, throws;
    QStringList calls;
  } cases[] = {
      {false, false, {"hide", "bar", "reload", "bar closed", "log expert.xml illisible", "show"}},
      {true, true, {"hide", "bar", "reload", "bar closed", "log objects.xml mal formé", "show"}},
  };
  for (const auto& c : cases) {
    view.ReloadOk = c.ok;
    view.ReloadThrows = c.throws;
    view.Calls.clear();
    EXPECT_EQ(protocol.Handle(0, 0), 1);
    EXPECT_EQ(view.Calls, c.calls) << c.throws;
    EXPECT_TRUE(view.Visible);
  }
  // The batch request too shows the views again after a throw.
  WriteFile(dir.filePath("kestrane.txt"), "99\n/tmp/r\n1\n1\n");
  view.Calls.clear();
  protocol.Handle(3, 0);
  EXPECT_EQ(view.Calls.last(), QStringLiteral("show"));
  EXPECT_TRUE(view.Calls.contains(QStringLiteral("log objects.xml mal formé")));
  EXPECT_FALSE(protocol.ModeKestrane());
}

// The main application posts the reload, then the view: a view that arrives while the reload runs
// is shown after it, not under the reload's first page.
TEST(Protocol, ViewAskedDuringTheReloadIsShownAfterIt) {
  QTemporaryDir dir;
  FakeMainView view;
  TExpertProtocol protocol(view, dir.filePath("kestrane.txt"));
  view.WhileRefreshing = [&] { protocol.Handle(21, 0); };
  EXPECT_EQ(protocol.Handle(0, 0), 1);
  EXPECT_EQ(view.Calls, (QStringList{"hide", "bar", "reload", "bar closed", "show", "view 1"}));
  view.WhileRefreshing = nullptr;
  view.Calls.clear();
  protocol.Handle(0, 0); // the view asked before is not shown again
  EXPECT_EQ(view.Calls, (QStringList{"hide", "bar", "reload", "bar closed", "show"}));
}

// "/VUE=n" after the handle: the view the main application asks for at a start.
TEST(CommandLine, ViewAskedByTheMainApplication) {
  struct TCase {
    QStringList Args;
    int Vue;
  } cases[] = {{{"x", "/ZELVANE7", "42", "/VUE=3"}, 3}, {{"x", "/ZELVANE7", "42", "/VUE=1"}, 1},
               {{"x", "/ZELVANE7", "42", "/VUE=9"}, 0}, {{"x", "/ZELVANE7", "42"}, 0}};
  for (const TCase& c : cases) {
    const TLaunchSettings s = ReadLaunchSettings(TCommandLineParser(c.Args));
    EXPECT_EQ(s.Vue, c.Vue) << c.Args.join(' ').toStdString();
    EXPECT_TRUE(s.bZelvane7);
  }
}

} // namespace
} // namespace zelvane::expert::testing

