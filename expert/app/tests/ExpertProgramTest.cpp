// The program as a real process: batch runs without a display, exit codes, and the
// "Wm_ZelvaneExpert" requests sent to its main window from this process.
#include "platform/ipc/Messaging.h"
#include "platform/ipc/RegisteredMessages.h"
#include "platform/richtext/RichTextDocument.h"
#include "shared/WindowMessages.h"

#include <QGuiApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <cctype>
#include <vector>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class ExpertProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("ZELVANE_IPC_DIR", FIpc.path().toLocal8Bit());
    FEnv = QProcessEnvironment::systemEnvironment();
    FEnv.insert(QStringLiteral("XDG_DATA_HOME"), FData.path());
    FEnv.insert(QStringLiteral("ZELVANE_CONFIG_DIR"), FConfig.path());
    FEnv.insert(QStringLiteral("ZELVANE_IPC_DIR"), FIpc.path());
    FEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    FEnv.remove(QStringLiteral("DISPLAY"));
    FEnv.remove(QStringLiteral("WAYLAND_DISPLAY"));
    FEnv.remove(QStringLiteral("ZELVANE_PROGRAM_DIR"));
  }
  int Run(const QStringList& args, QString* err = nullptr) {
    QProcess p;
    p.setProcessEnvironment(FEnv);
    p.start(QStringLiteral(EXPERT_PROGRAM), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  static QString PdfText(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  QTemporaryDir FData, FConfig, FIpc, FOut;
  QProcessEnvironment FEnv;
};

TEST_F(ExpertProgramTest, BatchRunWritesTheReportWithoutDisplay) {
  // The user's page set-up: a footer with the page number.
  QDir().mkpath(FData.filePath("zelvane/expert"));
  QFile ini(FData.filePath("zelvane/expert/expert7.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[TfrmMiseEnPage]\nebPartieCentraleBas=Feuillet {page}\nebPartieGaucheEnt={dossier}\n");
  ini.close();
  QString err;
  ASSERT_EQ(Run({"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME=" + FOut.filePath("sub dir/r"), "/PDF", "/DOC"}, &err), 0)
      << err.toStdString();
  const QString text = PdfText(FOut.filePath("sub dir/r.pdf"));
  if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
    EXPECT_TRUE(text.contains(QStringLiteral("Maison Ferrand"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1. Appréciation globale")));
    EXPECT_TRUE(text.contains(QStringLiteral("Robustesse")));
    EXPECT_TRUE(text.contains(QStringLiteral("Feuillet 2")));
  }
  zelvane::richtext::TRichTextDocument back;
  ASSERT_TRUE(back.RichTextLoadFile(FOut.filePath("sub dir/r.doc"), zelvane::richtext::sfRtf));
  EXPECT_TRUE(back.Text().contains(QStringLiteral("Maison Ferrand")));
  QFile log(FData.filePath("zelvane/expert/batch.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("r.pdf"));

  // The shipped template asks for three factor charts (one beside its text, two in a row) and
  // the score gauge of its "Notation" paragraph: charts at twice their 550 x 360 size, the gauge
  // at its 110 x 24.
  QFile rtf(FOut.filePath("sub dir/r.doc"));
  ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
  const QByteArray doc = rtf.readAll();
  EXPECT_EQ(doc.count("\\picw1100\\pich720"), 3);
  EXPECT_EQ(doc.count("\\picw110\\pich24"), 1);
  EXPECT_EQ(doc.count("\\picw300\\pich300"), 0);
  if (!QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty()) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), FOut.filePath("sub dir/r.pdf")});
    p.waitForFinished(30000);
    int charts = 0;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
      const QStringList f = line.simplified().split(QLatin1Char(' '));
      if (f.size() > 4 && f[2] == QLatin1String("image") && f[3] == QLatin1String("1100") && f[4] == QLatin1String("720")) ++charts;
    }
    EXPECT_GE(charts, 3);
  }
}

// The note of the sample dossier and of each example dossier handed over by the main program's
// tool: every sentence whole (no empty slot, no word missing before a full stop), the verdict
// worded, and the PDF titled after the company (read back by pdftotext and pdfinfo).
TEST_F(ExpertProgramTest, EveryExamplesNoteReadsWholeAndItsPdfIsTitled) {
  for (const char* tool : {"pdftotext", "pdfinfo"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " absent";
  QStringList dossiers{QString()}; // the sample the program ships
  const QDir exemples(QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples"));
  for (const QString& name : exemples.entryList({QStringLiteral("*.zt7")}, QDir::Files)) dossiers << exemples.filePath(name);
  const QString outil = QStringLiteral(ZELVANE_PROGRAM_DIR "/zvdossier");
  if (dossiers.size() > 1) ASSERT_TRUE(QFile::exists(outil));
  int n = 0;
  for (const QString& dossier : dossiers) {
    SCOPED_TRACE(dossier.toStdString());
    QTemporaryDir donnees;
    FEnv.insert(QStringLiteral("XDG_DATA_HOME"), donnees.path());
    if (!dossier.isEmpty()) {
      QProcess p;
      p.setProcessEnvironment(FEnv);
      p.start(outil, {QStringLiteral("expert-xml"), dossier});
      ASSERT_TRUE(p.waitForFinished(120000));
      ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
      ASSERT_TRUE(QFile::exists(donnees.filePath("zelvane/expert/expert.xml")));
    }
    const QString pdf = FOut.filePath(QStringLiteral("note%1.pdf").arg(++n));
    QString err;
    ASSERT_EQ(Run({"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME=" + pdf, "/PDF"}, &err), 0) << err.toStdString();
    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty());
    static const QRegularExpression verdict(QStringLiteral("La situation (?:de |d')(.+?) pour la période .+? est ([^.\n]*)\\."),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch v = verdict.match(text);
    ASSERT_TRUE(v.hasMatch()) << text.toStdString();
    const QString societe = v.captured(1).simplified();
    EXPECT_FALSE(v.captured(2).trimmed().isEmpty()) << text.toStdString();
    for (const QString& ligne : text.split(QLatin1Char('\n'))) {
      EXPECT_FALSE(ligne.contains(QStringLiteral("  "))) << ligne.toStdString();
      EXPECT_FALSE(ligne.contains(QStringLiteral(" ."))) << ligne.toStdString();
      EXPECT_FALSE(ligne.contains(QStringLiteral("()")) || ligne.contains(QStringLiteral("( )"))) << ligne.toStdString();
      EXPECT_FALSE(ligne.contains(QLatin1Char('{')) || ligne.contains(QLatin1Char('}'))) << ligne.toStdString();
      EXPECT_FALSE(ligne.contains(QStringLiteral(" : .")) || ligne.contains(QStringLiteral("envisager ."))) << ligne.toStdString();
    }
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    QString titre;
    for (const QString& ligne : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
      if (ligne.startsWith(QStringLiteral("Title:"))) titre = ligne.mid(6).trimmed();
    EXPECT_EQ(titre, QStringLiteral("Rapport d'analyse ") + societe);
  }
  EXPECT_EQ(n, dossiers.size());
}

TEST_F(ExpertProgramTest, ExitCodes) {
  struct {
    QStringList args;
    int code;
  } cases[] = {
      {{"/KESTRANE"}, 2},
      {{"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME="}, 2},
      {{"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME=/proc/none/r", "/PDF"}, 5},
      {{"-CorvaneFacteursExplicatifsListe"}, 2},
      {{"-CorvaneFacteursExplicatifsCriteres", "/proc/none/l.xml"}, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.args), c.code) << c.args.join(' ').toStdString();
  // A malformed exchanged expert.xml: a message naming it, nothing written.
  QDir().mkpath(FData.filePath("zelvane/expert"));
  QFile bad(FData.filePath("zelvane/expert/expert.xml"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("<DATAPACKET><ROWDATA>");
  bad.close();
  QString err;
  EXPECT_EQ(Run({"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME=" + FOut.filePath("r"), "/PDF"}, &err), 3);
  EXPECT_TRUE(err.contains(QStringLiteral("expert.xml"))) << err.toStdString();
  EXPECT_FALSE(QFile::exists(FOut.filePath("r.pdf")));
}

// The words of a rich-text file as a word processor shows them: the groups of fonts, colours,
// pictures and other destinations left out, escapes and Unicode characters read. A reader of its
// own, independent of the program's.
QStringList RtfWords(const QByteArray& rtf) {
  static const QSet<QByteArray> ignored{"fonttbl", "colortbl", "stylesheet", "info", "pict", "listtable", "listoverridetable"};
  QString text;
  std::vector<bool> skips;
  bool skip = false;
  for (qsizetype i = 0; i < rtf.size();) {
    const char c = rtf[i];
    if (c == '{') {
      skips.push_back(skip);
      ++i;
      if (rtf.mid(i, 2) == "\\*") skip = true;
      qsizetype e = i + 1;
      while (e < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[e]))) ++e;
      if (i < rtf.size() && rtf[i] == '\\' && ignored.contains(rtf.mid(i + 1, e - i - 1))) skip = true;
      continue;
    }
    if (c == '}') {
      skip = skips.empty() ? false : skips.back();
      if (!skips.empty()) skips.pop_back();
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (!skip) text += QChar::fromLatin1(c);
      ++i;
      continue;
    }
    const char n = i + 1 < rtf.size() ? rtf[i + 1] : ' ';
    if (std::isalpha(static_cast<unsigned char>(n))) {
      qsizetype e = i + 1;
      while (e < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[e]))) ++e;
      const QByteArray word = rtf.mid(i + 1, e - i - 1);
      qsizetype f = e;
      if (f < rtf.size() && (rtf[f] == '-' || std::isdigit(static_cast<unsigned char>(rtf[f])))) ++f;
      while (f < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[f]))) ++f;
      const int number = rtf.mid(e, f - e).toInt();
      if (f < rtf.size() && rtf[f] == ' ') ++f;
      i = f;
      if (skip) continue;
      if (word == "par" || word == "cell" || word == "row" || word == "tab" || word == "line" || word == "page") text += QLatin1Char(' ');
      if (word == "u") {
        text += QChar(char16_t(number < 0 ? number + 65536 : number));
        ++i; // the character standing in for it
      }
      continue;
    }
    if (n == '\'') {
      if (!skip) text += QString::fromLatin1(QByteArray::fromHex(rtf.mid(i + 2, 2))); // Latin-1 stands for Windows-1252 here
      i += 4;
      continue;
    }
    if (!skip) text += n == '~' ? QChar(' ') : QChar::fromLatin1(n);
    i += 2;
  }
  static const QRegularExpression words(QStringLiteral("\\w+"), QRegularExpression::UseUnicodePropertiesOption);
  QStringList out;
  for (auto it = words.globalMatch(text); it.hasNext();) out << it.next().captured();
  return out;
}

// One batch run writing the note as PDF and as DOC, with each length and option: the PDF holds
// every word of the DOC (read by pdftotext and by a rich-text reader of the test's own), the last
// section "Calcul des ratios" included, and the header of the print options stands on every page.
TEST_F(ExpertProgramTest, TheNotesPdfHoldsEveryWordOfItsDocWhateverTheOptions) {
  for (const char* tool : {"pdftotext", "pdfinfo"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " absent";
  const QString outil = QStringLiteral(ZELVANE_PROGRAM_DIR "/zvdossier");
  const QString normal = QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7");
  ASSERT_TRUE(QFile::exists(outil) && QFile::exists(normal));
  QProcess p;
  p.setProcessEnvironment(FEnv);
  p.start(outil, {QStringLiteral("expert-xml"), normal});
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QFile ini(FData.filePath("zelvane/expert/expert7.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[TfrmMiseEnPage]\nebPartieGaucheEnt={dossier}\nebPartieDroiteEnt=Note de l'expert\n");
  ini.close();
  for (const QStringList& options : {QStringList{}, QStringList{"/LONG"}, QStringList{"/COURT"}, QStringList{"/DEFINITION"}}) {
    SCOPED_TRACE(options.join(' ').toStdString());
    const QString base = FOut.filePath(QStringLiteral("note"));
    QString err;
    ASSERT_EQ(Run(QStringList{"/KESTRANE", "/CorvaneGenerateReport", "/FILENAME=" + base, "/PDF", "/DOC"} + options, &err), 0) << err.toStdString();
    QFile doc(base + QStringLiteral(".doc"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QStringList mots = RtfWords(doc.readAll());
    ASSERT_GT(mots.size(), 400);
    const QString pdf = PdfText(base + QStringLiteral(".pdf"));
    static const QRegularExpression words(QStringLiteral("\\w+"), QRegularExpression::UseUnicodePropertiesOption);
    QHash<QString, int> dansLePdf;
    QStringList motsDuPdf;
    for (auto it = words.globalMatch(pdf); it.hasNext();) {
      motsDuPdf << it.next().captured();
      ++dansLePdf[motsDuPdf.last()];
    }
    int trouves = 0;
    QStringList manquants;
    for (const QString& m : mots)
      if (dansLePdf.value(m) > 0) {
        --dansLePdf[m];
        ++trouves;
      } else if (manquants.size() < 20) {
        manquants << m;
      }
    EXPECT_GE(double(trouves) / mots.size(), 0.97) << trouves << " / " << mots.size() << " ; " << manquants.join(' ').toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Calcul des ratios")));
    // The last words of the DOC close the PDF's text too.
    const QString fin = mots.mid(mots.size() - 4).join(QLatin1Char(' '));
    EXPECT_TRUE((QLatin1Char(' ') + motsDuPdf.join(QLatin1Char(' ')) + QLatin1Char(' ')).contains(QLatin1Char(' ') + fin + QLatin1Char(' '))) << fin.toStdString();
    // The header on every page.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {base + QStringLiteral(".pdf")});
    ASSERT_TRUE(info.waitForFinished(30000));
    static const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    const int pages = pagesLine.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1).toInt();
    ASSERT_GE(pages, 3);
    for (int page = 1; page <= pages; ++page) {
      QProcess t;
      t.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-layout"),
                                           base + QStringLiteral(".pdf"), QStringLiteral("-")});
      ASSERT_TRUE(t.waitForFinished(30000));
      const QString premiere = QString::fromUtf8(t.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), 0, 0);
      EXPECT_TRUE(premiere.contains(QStringLiteral("Ateliers Vellorin")) && premiere.contains(QStringLiteral("Note de l'expert")))
          << "page " << page << ": " << premiere.toStdString();
    }
  }
}

TEST_F(ExpertProgramTest, ListModesWriteTheirFiles) {
  struct {
    const char* mode;
    const char* item;
    int atLeast;
  } cases[] = {{"-CorvaneFacteursExplicatifsListe", "<Facteur>", 5}, {"/CorvaneFacteursExplicatifsCriteres", "<Critere>", 4}};
  for (const auto& c : cases) {
    const QString file = FOut.filePath(QStringLiteral("liste.xml"));
    // Twice: the second run replaces the file.
    for (int run = 0; run < 2; ++run) ASSERT_EQ(Run({QString::fromLatin1(c.mode), file}), 0) << c.mode;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n")) << c.mode;
    EXPECT_EQ(bytes.count("<?xml"), 1) << c.mode;
    EXPECT_GE(bytes.count(c.item), c.atLeast) << c.mode;
  }
}

TEST_F(ExpertProgramTest, AnswersTheExpertMessage) {
  QProcess p;
  p.setProcessEnvironment(FEnv);
  p.start(QStringLiteral(EXPERT_PROGRAM), {"-ZELVANE7", "0"});
  ASSERT_TRUE(p.waitForStarted());
  zelvane::ipc::HWND window = 0;
  for (QDeadlineTimer deadline(60000); !window && !deadline.hasExpired(); QThread::msleep(50))
    window = zelvane::ipc::FindProcessWindow(p.processId(), QStringLiteral("TfrmExpertMainform"));
  ASSERT_NE(window, 0);
  const unsigned msg = zelvane::ipc::RegisterWindowMessage(QString::fromLatin1(zelvane::shared::kExpertMessageName));
  for (int wParam : {1, 0, 2, 15}) EXPECT_EQ(zelvane::ipc::SendMessage(window, msg, wParam, 0, 60000), 1) << wParam;
  QFile k(FData.filePath("zelvane/expert/kestrane.txt"));
  ASSERT_TRUE(k.open(QIODevice::WriteOnly));
  k.write(QStringLiteral("0\n%1\n1\n1\n").arg(FOut.filePath("k")).toUtf8());
  k.close();
  EXPECT_EQ(zelvane::ipc::SendMessage(window, msg, 3, 0, 60000), 1);
  EXPECT_TRUE(QFile::exists(FOut.filePath("k.pdf")));
  p.kill();
  p.waitForFinished();
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
