// The road without a window: a generated tax return into a new dossier, into an existing one
// (refused while another program holds it), the dossier's expert.xml, then the expert program's
// batch run of the note to PDF on it.
#include "main/dossier/DossierLock.h"
#include "main/imports/tests/EdiWriter.h"
#include "main/imports/tests/TestFiles.h"
#include "main/output/print/tests/ImportedDossiers.h"
#include "shared/ExpertXml.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

using namespace zelvane;

namespace {

struct TRun {
  int Code = -1;
  QString Out, Err;
};

// A program of the program folder (zvdossier, ZelvaneExpert) with the folders of `dir`, awaited at
// most `seconds`; a crash or a hang reads as code -1. Without `offscreen`, the tool runs as in a
// terminal without a display: no display named, no platform chosen.
TRun Tool(const QTemporaryDir& dir, const QStringList& arguments, const QString& program = QStringLiteral("zvdossier"),
          int seconds = 120, bool offscreen = true) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZELVANE_CONFIG_DIR"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("ZELVANE_IPC_DIR"), dir.filePath(QStringLiteral("ipc")));
  if (offscreen) {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  } else {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(QString::fromLatin1(name));
  }
  env.remove(QStringLiteral("ZELVANE_PROGRAM_DIR"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/") + program, arguments);
  if (!p.waitForFinished(seconds * 1000)) {
    p.kill();
    p.waitForFinished();
    return {-1, {}, QStringLiteral("no end within %1 s").arg(seconds)};
  }
  if (p.exitStatus() != QProcess::NormalExit) return {-1, {}, QStringLiteral("crashed")};
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

using imports::testing::Write;

// The dossier's expert file as the tool writes it to `xml`, read back.
void ReadExpertXml(const QTemporaryDir& dir, const QString& dossier, const QString& xml, shared::TExpertXmlDocument& doc) {
  const TRun r = Tool(dir, {QStringLiteral("expert-xml"), dossier, xml});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  QString error;
  ASSERT_TRUE(doc.Load(xml, error)) << error.toStdString();
}

// A dossier parameter as `zvdossier load` lists it ("?" when absent; a text that reads as a number
// loses its mark).
QString LoadedParam(const QString& loadOut, qint64 code) {
  const QString key = QStringLiteral("\tParam_sav\t%1\t3000\t").arg(code);
  const qsizetype at = loadOut.indexOf(key);
  return at < 0 ? QStringLiteral("?") : loadOut.mid(at + key.size()).section(u'\n', 0, 0).remove(u'\'');
}

} // namespace

// A terminal, a cron job or a server has no display: each command of the tool runs there as it is.
TEST(ImportTool, EveryCommandRunsWithoutADisplay) {
  QTemporaryDir dir;
  const QString example = QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7");
  if (!QFileInfo::exists(example)) GTEST_SKIP() << "no example dossier built";
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("SANS ÉCRAN");
  r.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")}};
  const QString edi = Write(dir, "liasse.edi", imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({r}));
  const QString copy = dir.filePath(QStringLiteral("copie.zt7")), pdf = dir.filePath(QStringLiteral("dossier.pdf")),
                imported = dir.filePath(QStringLiteral("importe.zt7")), xml = dir.filePath(QStringLiteral("expert.xml"));
  const struct {
    QStringList Arguments;
    QString Written;
  } cases[] = {
      {{QStringLiteral("load"), example}, QString()},
      {{QStringLiteral("resave"), example, copy}, copy},
      {{QStringLiteral("pdf"), example, pdf}, pdf},
      {{QStringLiteral("import"), edi, imported}, imported},
      {{QStringLiteral("expert-xml"), example, xml}, xml},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.first().toStdString());
    const TRun run = Tool(dir, c.Arguments, QStringLiteral("zvdossier"), 120, false);
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    if (!c.Written.isEmpty()) {
      EXPECT_GT(QFileInfo(c.Written).size(), 0);
    }
  }
}

TEST(ImportTool, TaxReturnToDossierToExpertXmlToNote) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn a, b;
  a.Name = QStringLiteral("PREMIÈRE");
  a.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")}};
  b.Name = QStringLiteral("SECONDE");
  b.Closing = QStringLiteral("20221231");
  b.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("900")}};
  const QString edi = Write(dir, "liasses.edi", imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({a, b}));
  const QString out = dir.filePath(QStringLiteral("dossier.zt7"));

  TRun r = Tool(dir, {QStringLiteral("import"), edi, out, QStringLiteral("--return"), QStringLiteral("2")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  r = Tool(dir, {QStringLiteral("load"), out});
  ASSERT_EQ(r.Code, 0);
  EXPECT_TRUE(r.Out.contains(QStringLiteral("Historique\tHistorique\t21000\t5000\t900\n"))) << r.Out.toStdString();
  EXPECT_TRUE(r.Out.contains(QStringLiteral("\t17000\t5000\t31/12/2022\n"))) << "a date as typed, no text that looks like one";

  // Into the existing dossier, column 2, the first return.
  r = Tool(dir, {QStringLiteral("import"), edi, out, QStringLiteral("--years"), QStringLiteral("-,2023")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  r = Tool(dir, {QStringLiteral("load"), out});
  EXPECT_TRUE(r.Out.contains(QStringLiteral("\t21000\t4000\t1500\n")));

  // Held by a running program: nothing written.
  dossier::TDossierLock lock;
  ASSERT_TRUE(lock.Acquire(out));
  const QByteArray before = [&] {
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  r = Tool(dir, {QStringLiteral("import"), edi, out});
  EXPECT_EQ(r.Code, 1);
  EXPECT_FALSE(r.Err.isEmpty());
  QFile f(out);
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(f.readAll(), before);
  lock.Release();

  // Bad input: refused with the file named, exit code 1.
  const QString bad = Write(dir, "tronque.edi", "UNB+UNOC:3+S'UNH+1'IND++2050");
  r = Tool(dir, {QStringLiteral("import"), bad, dir.filePath(QStringLiteral("autre.zt7"))});
  EXPECT_EQ(r.Code, 1);
  EXPECT_TRUE(r.Err.contains(QStringLiteral("tronque.edi")));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("autre.zt7"))));

  shared::TExpertXmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(ReadExpertXml(dir, out, dir.filePath(QStringLiteral("expert/expert.xml")), doc));
  EXPECT_GT(doc.RowCount(), 0);
  EXPECT_EQ(doc.FieldCount(), 8); // history only: V1 to R3
  // The expert program reads a history period's closing date after the first ":" of its title.
  const shared::TXMLROWType title = doc.FindRow(299999964);
  ASSERT_FALSE(title.IsNull());
  EXPECT_EQ(title.V(2).section(u':', 1).trimmed(), QStringLiteral("31/12/2023")) << title.V(2).toStdString();
  EXPECT_EQ(title.V(3).section(u':', 1).trimmed(), QStringLiteral("31/12/2022")) << title.V(3).toStdString();

  // Into the exchange folder the expert program reads, then its batch run to a PDF note.
  r = Tool(dir, {QStringLiteral("expert-xml"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("data/zelvane/expert/expert.xml"))));
  const QString note = dir.filePath(QStringLiteral("note/r"));
  r = Tool(dir, {QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"), QStringLiteral("/FILENAME=") + note, QStringLiteral("/PDF")},
           QStringLiteral("ZelvaneExpert"));
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  ASSERT_TRUE(QFile::exists(note + QStringLiteral(".pdf")));
  if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {note + QStringLiteral(".pdf"), QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("1. Appréciation globale"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("La situation de PREMIÈRE"))) << "the imported company, not the sample";
    EXPECT_FALSE(text.contains(QStringLiteral("Maison Ferrand")));
  }
}

namespace {

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The verdict's word for a rating out of 10: the qualifier thresholds of the appreciation on
// 2 x rating - 10 (-6 -3 -1 1 3 6 at the average level).
QString VerdictOf(double rating) {
  static const double bounds[] = {-6, -3, -1, 1, 3, 6};
  static const char* words[] = {"très fragile", "fragile", "un peu fragile", "équilibrée", "saine", "solide", "très solide"};
  int q = 6;
  for (int i = 0; i < 6; ++i)
    if (bounds[i] > rating * 2 - 10) {
      q = i;
      break;
    }
  return QString::fromUtf8(words[q]);
}

double Number(QString s) { return s.remove(QChar(0xA0)).remove(u' ').replace(u',', u'.').toDouble(); }

} // namespace

// Company B imported over company A: the dossier keeps nothing of A's identity (the address, the
// town, the telephone, the contact), on the card's parameters as in the
// printed identity page read back by pdftotext; the firm and the consultant come from the user's
// settings.
TEST(ImportTool, SecondCompanyKeepsNothingOfTheFirst) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("config")));
  Write(dir, "config/zelvane7.ini", "[user]\nsociete=Cabinet Martin\nconsultant=Claire Dubois\n");
  const QString a = Write(dir, "alpha.txt",
                          "\"NOM\",\"ALPHA INDUSTRIE\"\n\"DATECLOT\",\"31/12/2023\"\n\"MOIS\",\"12\"\n"
                          "\"ADRESSE\",\"12 rue des Alpes\"\n\"CODEPOST\",\"38000\"\n\"VILLE\",\"GRENOBLE\"\n"
                          "\"TELEPHONE\",\"0476112233\"\n\"NOMDI1\",\"Jean Alpin\"\n\"AA\",\"100\"\n");
  const QString b = Write(dir, "beta.txt",
                          "\"NOM\",\"BETA SERVICES\"\n\"DATECLOT\",\"31/12/2023\"\n\"MOIS\",\"12\"\n"
                          "\"VILLE\",\"LYON\"\n\"AA\",\"200\"\n");
  const QString out = dir.filePath(QStringLiteral("dossier.zt7"));
  TRun r = Tool(dir, {QStringLiteral("import"), a, out, QStringLiteral("--kind"), QStringLiteral("vendor")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  r = Tool(dir, {QStringLiteral("load"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  // A dossier parameter as the load lists it (a text that reads as a number keeps its mark).
  const auto param = [&r](qint64 code) { return LoadedParam(r.Out, code); };
  ASSERT_EQ(param(10010000120), "12 rue des Alpes") << r.Out.toStdString();
  ASSERT_EQ(param(10010000150), "0476112233");
  ASSERT_EQ(param(10010000030), "Cabinet Martin");

  r = Tool(dir, {QStringLiteral("import"), b, out, QStringLiteral("--kind"), QStringLiteral("vendor")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  r = Tool(dir, {QStringLiteral("load"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  for (const char* first : {"12 rue des Alpes", "GRENOBLE", "0476112233", "Jean Alpin", "ALPHA"})
    EXPECT_FALSE(r.Out.contains(QString::fromUtf8(first))) << first;
  for (const qint64 code : {10010000120, 10010000130, 10010000140, 10010000150, 10010000100})
    EXPECT_EQ(param(code), "") << code;
  EXPECT_EQ(param(10010000141), "LYON");
  EXPECT_EQ(param(10010000030), "Cabinet Martin");
  EXPECT_EQ(param(10010000040), "Claire Dubois");

  const QString pdf = dir.filePath(QStringLiteral("identite.pdf"));
  r = Tool(dir, {QStringLiteral("pdf"), out, pdf, QStringLiteral("--elements"), QStringLiteral("1")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  const QString page = PdfText(pdf);
  EXPECT_TRUE(page.contains(QStringLiteral("BETA SERVICES"))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("LYON")));
  EXPECT_TRUE(page.contains(QStringLiteral("Cabinet Martin")));
  EXPECT_TRUE(page.contains(QStringLiteral("Claire Dubois")));
  for (const char* first : {"Alpes", "GRENOBLE", "0476112233", "Jean Alpin", "ALPHA"})
    EXPECT_FALSE(page.contains(QString::fromUtf8(first))) << first;
}

// A dossier whose advisory firm, consultant, creation date and comments were typed, then saved: a
// return imported into it replaces the company and keeps those; the firm the user's settings hold
// does not take the typed one's place.
TEST(ImportTool, AReturnImportedIntoADossierKeepsWhatTheUserTypedForIt) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("config")));
  Write(dir, "config/zelvane7.ini", "[user]\nsociete=Cabinet Martin\nconsultant=Claire Dubois\n");
  imports::testing::TEdiReturn first, second;
  first.Name = QStringLiteral("DÉCOLLETAGE DU LÉMAN");
  first.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")}};
  second.Name = QStringLiteral("DÉCOLLETAGE DU LÉMAN");
  second.Closing = QStringLiteral("20221231");
  second.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("900")}};
  const imports::testing::TEdiWriter writer({QString(), QStringLiteral("UNOC"), true});
  const QString out = dir.filePath(QStringLiteral("dossier.zt7"));
  TRun r = Tool(dir, {QStringLiteral("import"), Write(dir, "premiere.edi", writer.Interchange({first})), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();

  // What the wizard and the identity card store, as the saved file holds it.
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString xml = QString::fromUtf8(file.readAll());
  file.close();
  const std::pair<qint64, QString> typed[] = {{10010000030, QStringLiteral("Cabinet Arve")},
                                              {10010000040, QStringLiteral("Paul Arve")},
                                              {10010000010, QStringLiteral("14/12/2026")}};
  for (const auto& [code, value] : typed) {
    const QRegularExpression cell(QStringLiteral("(<_%1>\\s*)(?:<Valeur\\s*/>|<Valeur>[^<]*</Valeur>)(\\s*)(?:<Formule\\s*/>|<Formule>[^<]*</Formule>)").arg(code));
    ASSERT_TRUE(xml.contains(cell)) << code;
    xml.replace(cell, QStringLiteral("\\1<Valeur>%1</Valeur>\\2<Formule>%1</Formule>").arg(value));
  }
  ASSERT_TRUE(xml.contains(QStringLiteral("<Commentaires />")));
  xml.replace(QStringLiteral("<Commentaires />"), QStringLiteral("<Commentaires>Suivi par Paul</Commentaires>"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(xml.toUtf8());
  file.close();

  r = Tool(dir, {QStringLiteral("import"), Write(dir, "seconde.edi", writer.Interchange({second})), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  r = Tool(dir, {QStringLiteral("load"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.contains(QStringLiteral("\t31/12/2022\n"))) << "the second return is in";
  for (const auto& [code, value] : typed) EXPECT_EQ(LoadedParam(r.Out, code), value) << code;
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("<Commentaires>Suivi par Paul</Commentaires>")));
}

// The note the client reads, made by the batch run from the dossier's packet and read back with
// pdftotext: the verdict, the rating and the criteria from one computation; the identity block
// from the dossier; every ratio with its unit; French elision. Also for a packet that lacks its
// identity rows and imposes a rating that is no rating.
TEST(ImportTool, NoteTellsTheTruthAboutTheDossier) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  QTemporaryDir dir;
  const QString examples = QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/");
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("ESPACE BOULANGER");
  r.Siret = QStringLiteral("51827439000017");
  // The normal example's last year, box by box.
  static const char* boxes = "FF 960000;FI 240000;FM 12000;FP 6000;FQ 1200;FU 360000;FV -6000;FW 180000;FX 24000;FY 300000;FZ 120000;"
                             "GA 72000;GC 4800;GE 2400;GL 1200;GR 14400;HB 9600;HF 7200;HK 36000;AN 60000;AP 360000;AQ 144000;"
                             "AR 480000;AS 300000;AT 72000;AU 36000;BF 12000;BL 96000;BR 72000;BS 4800;BX 240000;BY 7200;BZ 36000;"
                             "CD 24000;CF 60000;CH 6000;DA 120000;DD 12000;DG 240000;DH 4800;DI 115200;DP 18000;DU 300000;EH 36000;"
                             "DV 12000;DX 108000;DY 72000;DZ 6000;EA 12000;EB 6000";
  for (const QString& box : QString::fromLatin1(boxes).split(u';')) {
    const QString code = box.section(u' ', 0, 0), amount = box.section(u' ', 1);
    const char* form = code[0] < u'D' ? "2050" : code[0] < u'F' ? "2051" : code[0] < u'H' ? "2052" : "2053";
    r.Amounts.append({QString::fromLatin1(form), code, QString(amount).remove(u'-'), amount.startsWith(u'-')});
  }
  const QString edi = Write(dir, "boulangerie.edi", imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({r}));
  const QString imported = dir.filePath(QStringLiteral("importe.zt7"));
  ASSERT_EQ(Tool(dir, {QStringLiteral("import"), edi, imported}).Code, 0);

  struct TCase {
    const char* Name;
    QString Dossier;
    QString Company, Siret; // the company as the note names it: the legal name, else the dossier's
    bool Identity;    // the example's identity card: NAF, capital, address
    bool Damaged;     // identity rows removed, the rating imposed as "abc" and 12
  } cases[] = {
      {"liasse normale", examples + QStringLiteral("Ateliers Vellorin - liasse normale.zt7"), QStringLiteral("Ateliers Vellorin SAS"),
       QStringLiteral("51827439000017"), true, false},
      {"liasse simplifiée", examples + QStringLiteral("Ateliers Vellorin - liasse simplifiée.zt7"), QStringLiteral("Ateliers Vellorin SAS"),
       QStringLiteral("51827439000017"), true, false},
      {"liasse importée", imported, QStringLiteral("ESPACE BOULANGER"), QStringLiteral("51827439000017"), false, false},
      {"paquet abîmé", examples + QStringLiteral("Ateliers Vellorin - liasse normale.zt7"), QStringLiteral("Ateliers Vellorin SAS"),
       QString(), false, true},
  };
  const QString xml = dir.filePath(QStringLiteral("data/zelvane/expert/expert.xml"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRun run = Tool(dir, {QStringLiteral("expert-xml"), c.Dossier});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    if (c.Damaged) {
      QFile f(xml);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      QString data = QString::fromUtf8(f.readAll());
      f.close();
      static const QRegularExpression identity(QStringLiteral("<ROW CODE=\"2999999(19|20|21|22|23|24|43|44|45|46)\"[^>]*/>"));
      data.remove(identity);
      static const QRegularExpression imposed(QStringLiteral("(<ROW CODE=\"123456789\"[^>]*)V3=\"[^\"]*\""));
      data.replace(imposed, QStringLiteral("\\1V3=\"abc\""));
      data.replace(QRegularExpression(QStringLiteral("(<ROW CODE=\"123456789\"[^>]*)V2=\"[^\"]*\"")), QStringLiteral("\\1V2=\"12\""));
      // The accounts marked consolidated.
      data.replace(QRegularExpression(QStringLiteral("<ROW CODE=\"299999930\"[^>]*/>")),
                   QStringLiteral("<ROW CODE=\"299999930\" LIBELLE=\"Comptes consolidés\" V1=\"1\" V2=\"1\" V3=\"1\" V4=\"1\" V5=\"1\" V6=\"1\" />"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(data.toUtf8());
      f.close();
    }
    const QString note = dir.filePath(QStringLiteral("note/") + QString::fromUtf8(c.Name).replace(u' ', u'-'));
    run = Tool(dir, {QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"), QStringLiteral("/FILENAME=") + note, QStringLiteral("/PDF")},
               QStringLiteral("ZelvaneExpert"));
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QString text = PdfText(note + QStringLiteral(".pdf"));
    ASSERT_FALSE(text.isEmpty());

    // Verdict, rating and criteria: one computation.
    static const QRegularExpression verdict(QStringLiteral("La situation (?:de |d')(.+?) pour (?:l'exercice clos le|la période) .*? est (.+?)\\.\\s"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch v = verdict.match(text);
    ASSERT_TRUE(v.hasMatch()) << text.toStdString();
    EXPECT_EQ(v.captured(1).simplified(), c.Company);
    // A year of the accounts named by its closing date.
    static const QRegularExpression closed(QStringLiteral("pour l'exercice clos le \\d{2}/\\d{2}/\\d{4} est "));
    EXPECT_TRUE(closed.match(text).hasMatch()) << v.captured(0).toStdString();
    static const QRegularExpression score(QStringLiteral("Note globale : ([\\d,]+)/10"));
    const QRegularExpressionMatch s = score.match(text);
    ASSERT_TRUE(s.hasMatch());
    const double rating = Number(s.captured(1));
    EXPECT_EQ(v.captured(2).simplified(), VerdictOf(rating)) << rating;
    // The four criteria are rated; the strengths and weaknesses are the global profile's texts,
    // which count a criterion favourable from a note of 5 on: a criterion rated above "moyenne"
    // is a strength, one rated below a weakness, and a "moyenne" one is in one of the two lists.
    static const QRegularExpression criterion(QStringLiteral("\\n(Robustesse|Normalité|Rentabilité|Solvabilité) : ([^.\\n]+)\\."));
    static const QRegularExpression strengths(QStringLiteral("Points forts : ([^\\n]*)"));
    static const QRegularExpression weaknesses(QStringLiteral("Points faibles : ([^\\n]*)"));
    static const QStringList scale{QStringLiteral("très insuffisante"), QStringLiteral("insuffisante"), QStringLiteral("un peu faible"),
                                   QStringLiteral("moyenne"), QStringLiteral("satisfaisante"), QStringLiteral("bonne"), QStringLiteral("excellente")};
    const QString strong = strengths.match(text).captured(1), weak = weaknesses.match(text).captured(1);
    ASSERT_FALSE(weak.isEmpty()) << text.toStdString();
    int criteria = 0;
    for (auto it = criterion.globalMatch(text); it.hasNext() && criteria < 4; ++criteria) {
      const auto m = it.next();
      const qsizetype grade = scale.indexOf(m.captured(2).simplified());
      ASSERT_GE(grade, 0) << m.captured(0).toStdString();
      const QString name = m.captured(1).toLower();
      if (grade == 3) {
        EXPECT_NE(strong.contains(name), weak.contains(name)) << m.captured(0).toStdString() << " / " << strong.toStdString();
        continue;
      }
      EXPECT_EQ(strong.contains(name), grade > 3) << m.captured(0).toStdString() << " / " << strong.toStdString();
      EXPECT_EQ(weak.contains(name), grade < 3) << m.captured(0).toStdString() << " / " << weak.toStdString();
    }
    ASSERT_EQ(criteria, 4) << text.toStdString();

    // "de" elided before a vowel, never written before one.
    static const QRegularExpression noElision(QStringLiteral("\\b[Dd]e [AEIOUYÉÈaeiouyéè]"));
    EXPECT_FALSE(noElision.match(text).hasMatch()) << noElision.match(text).captured(0).toStdString();

    // Every ratio of the note with its unit: "label : value unit (qualifier)".
    static const QRegularExpression ratio(QStringLiteral("\\n[^\\n:]+ : (-?[\\d\\x{A0} ]+(?:,\\d+)?)(\\x{A0}| )?(%|jours|fois|ans)? \\("));
    int ratios = 0;
    for (auto it = ratio.globalMatch(text); it.hasNext(); ++ratios) {
      const auto m = it.next();
      EXPECT_FALSE(m.captured(3).isEmpty()) << m.captured(0).toStdString();
    }
    EXPECT_GE(ratios, 5);

    // The identity block's lines in their order.
    if (c.Damaged) {
      EXPECT_TRUE(text.contains(QStringLiteral("Siret :"))) << "the block stays, with what is there";
      EXPECT_TRUE(text.contains(QStringLiteral("Comptes consolidés."))) << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("Comptes sociaux.")));
      continue;
    }
    QStringList order{QStringLiteral("Dénomination sociale :"), QStringLiteral("Capital social :"), QStringLiteral("Adresse :"),
                      QStringLiteral("Siret :"), QStringLiteral("Comptes sociaux."), QStringLiteral("Activité :")};
    if (c.Identity) order.insert(5, QStringLiteral("Code APE 2008 :"));
    qsizetype at = 0;
    for (const QString& line : order) {
      const qsizetype next = text.indexOf(line, at);
      EXPECT_GT(next, at - 1) << line.toStdString();
      if (next >= 0) at = next;
    }
    EXPECT_TRUE(text.contains(c.Siret));
    if (c.Identity) {
      EXPECT_TRUE(text.contains(QStringLiteral("2511Z")));
      EXPECT_TRUE(text.contains(QStringLiteral("Fabrication de structures métalliques et de parties de structures")));
      EXPECT_TRUE(text.contains(QStringLiteral("100") + QChar(0xA0) + QStringLiteral("000") + QChar(0xA0) + QStringLiteral("EUR")) ||
                  text.contains(QStringLiteral("100 000 EUR")));
    }
    static const QRegularExpression activity(QStringLiteral("Activité :\\s*(\\S[^\\n]*)"));
    EXPECT_TRUE(activity.match(text).hasMatch()) << "an activity label";
  }
}

// A dossier whose accounts are consolidated says so after a save and a reopen: the flag goes
// through the tool's save (resave) and load (expert-xml) into the packet's row 299999930 and onto
// the note.
TEST(ImportTool, ConsolidatedDossierStaysConsolidated) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  QTemporaryDir dir;
  QFile example(QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7"));
  ASSERT_TRUE(example.open(QIODevice::ReadOnly));
  QByteArray data = example.readAll();
  const QByteArray params = QStringLiteral("<Paramètres>").toUtf8();
  ASSERT_TRUE(data.contains(params));
  // Marked consolidated as the program saves it: the example's own flags (none consolidated) give way.
  data = QString::fromUtf8(data).remove(QRegularExpression(QStringLiteral("<ComptesConsolides>[^<]*</ComptesConsolides>"))).toUtf8();
  data.replace(params, params + "<ComptesConsolides>1;1;1</ComptesConsolides>");
  const QString marked = Write(dir, "marque.zt7", data), resaved = dir.filePath(QStringLiteral("consolide.zt7"));
  TRun run = Tool(dir, {QStringLiteral("resave"), marked, resaved});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  QFile saved(resaved);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().contains("<ComptesConsolides>1;1;1</ComptesConsolides>"));

  const QString xml = dir.filePath(QStringLiteral("data/zelvane/expert/expert.xml"));
  run = Tool(dir, {QStringLiteral("expert-xml"), resaved});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  shared::TExpertXmlDocument doc;
  QString error;
  ASSERT_TRUE(doc.Load(xml, error)) << error.toStdString();
  const shared::TXMLROWType row = doc.FindRow(299999930);
  ASSERT_FALSE(row.IsNull());
  for (int v = 1; v <= 3; ++v) EXPECT_EQ(row.V(v), QStringLiteral("1")) << v;

  const QString note = dir.filePath(QStringLiteral("note"));
  run = Tool(dir, {QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"), QStringLiteral("/FILENAME=") + note, QStringLiteral("/PDF")},
             QStringLiteral("ZelvaneExpert"));
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  const QString text = PdfText(note + QStringLiteral(".pdf"));
  EXPECT_TRUE(text.contains(QStringLiteral("Comptes consolidés."))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Comptes sociaux.")));
}

// A file of several returns: the latest by default, the one asked with --return, and the
// others named.
// A box of a return that no history row takes is named, as other unread values are.
TEST(ImportTool, UnknownBoxOfAReturnIsNamed) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn a;
  a.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1000")},
               {QStringLiteral("2051"), QStringLiteral("ZQ"), QStringLiteral("77")}};
  const QString edi = Write(dir, "zq.edi", imports::testing::TEdiWriter().Interchange({a}));
  const TRun r = Tool(dir, {QStringLiteral("import"), edi, dir.filePath(QStringLiteral("zq.zt7"))});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains(QStringLiteral("zq.edi : Case 2051-ZQ inconnue de l'historique (montant 77) : non reprise"))) << r.Err.toStdString();
  EXPECT_FALSE(r.Err.contains(QStringLiteral("2050-AA"))) << r.Err.toStdString();
}

// A file of one company's returns fills a column a return, each by its closing date; --return
// names one; returns of several companies give the latest and name the others.
TEST(ImportTool, SeveralReturnsInOneFile) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn a, b, other;
  a.Name = b.Name = QStringLiteral("BOULANGERIE");
  a.Closing = QStringLiteral("20231231");
  a.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1000")}};
  b.Closing = QStringLiteral("20241231");
  b.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("2000")}};
  other = a;
  other.Name = QStringLiteral("PÂTISSERIE");
  other.Siret = QStringLiteral("98765432100019");
  const imports::testing::TEdiWriter writer({QString(), QStringLiteral("UNOC"), true});
  const QString edi = Write(dir, "deux.edi", writer.Interchange({b, a}));
  const QString mixed = Write(dir, "deux-entreprises.edi", writer.Interchange({a, other}));
  struct {
    QString File;
    QStringList Extra;
    QStringList Out;
    const char* NotOut;
    const char* Column3000;
    const char* Column4000;
    const char* Column5000;
  } cases[] = {
      {edi, {}, {"Liasse n° 1 sur 2", "Liasse n° 2 sur 2"}, "--return", "", "1000", "2000"},
      {edi, {QStringLiteral("--return"), QStringLiteral("2")}, {"Liasse n° 2 sur 2", "n° 1 (--return 1)"}, "Liasse n° 1", "", "", "1000"},
      {edi, {QStringLiteral("--years"), QStringLiteral("2024,2023,-")}, {"Liasse n° 1 sur 2", "Liasse n° 2 sur 2"}, "--return", "2000", "1000", ""},
      {mixed, {}, {"Liasse n° 2 sur 2", "n° 1 (--return 1)"}, "Liasse n° 1", "", "", "1000"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString out = dir.filePath(QStringLiteral("d%1.zt7").arg(++n));
    TRun r = Tool(dir, QStringList{QStringLiteral("import"), c.File, out} + c.Extra);
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    for (const QString& line : c.Out) EXPECT_TRUE(r.Out.contains(line)) << n << ' ' << r.Out.toStdString();
    EXPECT_FALSE(r.Out.contains(QString::fromUtf8(c.NotOut))) << n << ' ' << r.Out.toStdString();
    r = Tool(dir, {QStringLiteral("load"), out});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    const std::pair<const char*, const char*> columns[] = {{"3000", c.Column3000}, {"4000", c.Column4000}, {"5000", c.Column5000}};
    for (const auto& [column, value] : columns) {
      const QString cell = QStringLiteral("\t21000\t%1\t").arg(QLatin1String(column));
      const qsizetype at = r.Out.indexOf(cell);
      EXPECT_EQ(at < 0 ? QString() : r.Out.mid(at + cell.size()).section(u'\n', 0, 0), QLatin1String(value)) << n << ' ' << column;
    }
  }
  EXPECT_EQ(Tool(dir, {QStringLiteral("import"), edi, dir.filePath(QStringLiteral("x.zt7")), QStringLiteral("--return"), QStringLiteral("zéro")}).Code, 2);
  // An interchange without a return: refused, nothing written.
  const QString empty = Write(dir, "vide.edi", "UNB+UNOC:3+S'UNZ+0+R'");
  const TRun none = Tool(dir, {QStringLiteral("import"), empty, dir.filePath(QStringLiteral("vide.zt7"))});
  EXPECT_EQ(none.Code, 1);
  EXPECT_TRUE(none.Err.contains(QStringLiteral("vide.edi ne contient aucune liasse"))) << none.Err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("vide.zt7"))));
}

// With German chosen, the import says what it says in German and notes the total it could not make
// whole in German; a whole return imported later with French chosen takes that note away as it
// takes a French one.
TEST(ImportTool, AGermanImportSpeaksAndNotesInGermanAFrenchOneClearsItsNote) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn older, newer;
  older.Closing = QStringLiteral("20241231");
  older.Amounts = {{"2050", "AA", "1000"}, {"2055", "CY", "700"}};
  newer.Closing = QStringLiteral("20251231");
  newer.Amounts = {{"2050", "AA", "2000"}, {"2055", "CY", "777"}};
  const QString edi = Write(dir, "editions.edi", imports::testing::TEdiWriter().Interchange({older, newer}));
  const QString out = dir.filePath(QStringLiteral("editions.zt7"));
  const auto language = [&](int index) {
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    Write(dir, "config/zelvanelauncher7.ini", QStringLiteral("[General]\nLangue=%1\n").arg(index).toUtf8());
  };
  const auto saved = [&] {
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  language(3);
  TRun r = Tool(dir, {QStringLiteral("import"), edi, out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.contains(QStringLiteral("Steuererklärung Nr. 2: Formularausgabe 2025 (Abschlussdatum)"))) << r.Out.toStdString();
  EXPECT_TRUE(r.Err.contains(QStringLiteral("Steuererklärung Nr. 2: Feld 2055-CY (Betrag 777): seine Bedeutung in der Formularausgabe 2025 ist unbekannt; nicht übernommen")))
      << r.Err.toStdString();
  EXPECT_TRUE(saved().contains(QStringLiteral("Unvollständige Summe (Geschäftsjahr zum 31/12/2025): Felder unbekannter Bedeutung in der Formularausgabe "
                                              "2025, nicht übernommen: 2055-CY (777)")));
  EXPECT_FALSE(saved().contains(QStringLiteral("Total incomplet")));
  language(1);
  r = Tool(dir, {QStringLiteral("import"), edi, out, QStringLiteral("--return"), QStringLiteral("1"), QStringLiteral("--years"), QStringLiteral("-,-,2024")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_FALSE(saved().contains(QStringLiteral("Unvollständige Summe")));
  EXPECT_FALSE(saved().contains(QStringLiteral("Total incomplet")));
}

// A dossier imported with German chosen: its expert file gives each closing date after the title's
// ":", and the expert program's note names the periods in its own French words.
TEST(ImportTool, AGermanDossiersExpertNoteNamesItsPeriodsInFrench) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn older, newer;
  older.Name = newer.Name = QStringLiteral("SCHREINEREI MÜLLER");
  older.Closing = QStringLiteral("20231231");
  older.Amounts = {{"2050", "AA", "1000"}, {"2052", "FL", "9000"}};
  newer.Closing = QStringLiteral("20241231");
  newer.Amounts = {{"2050", "AA", "2000"}, {"2052", "FL", "9500"}};
  const QString edi = Write(dir, "zwei.edi", imports::testing::TEdiWriter().Interchange({older, newer}));
  QDir().mkpath(dir.filePath(QStringLiteral("config")));
  Write(dir, "config/zelvanelauncher7.ini", "[General]\nLangue=3\n");
  const QString out = dir.filePath(QStringLiteral("zwei.zt7"));
  TRun r = Tool(dir, {QStringLiteral("import"), edi, out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  shared::TExpertXmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(ReadExpertXml(dir, out, dir.filePath(QStringLiteral("expert/expert.xml")), doc));
  const shared::TXMLROWType title = doc.FindRow(299999964), label = doc.FindRow(299999956);
  ASSERT_FALSE(title.IsNull());
  ASSERT_FALSE(label.IsNull());
  EXPECT_TRUE(label.V(3).startsWith(QStringLiteral("Geschäftsjahr"))) << "a German dossier: " << label.V(3).toStdString();
  EXPECT_EQ(title.V(2).section(u':', 1).trimmed(), QStringLiteral("31/12/2023")) << title.V(2).toStdString();
  EXPECT_EQ(title.V(3).section(u':', 1).trimmed(), QStringLiteral("31/12/2024")) << title.V(3).toStdString();

  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
  r = Tool(dir, {QStringLiteral("expert-xml"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  const QString note = dir.filePath(QStringLiteral("note/r"));
  r = Tool(dir, {QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"), QStringLiteral("/FILENAME=") + note, QStringLiteral("/PDF")},
           QStringLiteral("ZelvaneExpert"));
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {note + QStringLiteral(".pdf"), QStringLiteral("-")});
  p.waitForFinished(30000);
  const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  EXPECT_TRUE(text.contains(QStringLiteral("sur Exercice 31/12/2024"))) << text.left(2000).toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Geschäftsjahr"))) << text.left(2000).toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("jahr 31"))) << text.left(2000).toStdString();
}

namespace {

// Cells of the history's rows as `zvdossier load` lists them: "row\tcolumn" -> value.
QMap<QString, QString> HistoryCells(const QString& listing) {
  QMap<QString, QString> cells;
  for (const QString& line : listing.split(u'\n')) {
    const QStringList f = line.split(u'\t');
    if (f.size() == 5 && f[0] == QLatin1String("Historique") && f[1] == QLatin1String("Historique")) cells.insert(f[2] + u'\t' + f[3], f[4]);
  }
  return cells;
}

} // namespace

// A return with exports (2052 FK): the customer credit of the dossier and of the expert packet
// grosses up by VAT the domestic sales only, 1,612,000 / (6,640,000 x 1.2 + 1,785,000) x 360 =
// 59.50 days, where the whole turnover grossed up gives 1,612,000 / (8,425,000 x 1.2) x 360 = 57.40.
TEST(ImportTool, ExportSalesCarryNoVatInTheCustomerCredit) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("VERRERIES DU JURA");
  r.Closing = QStringLiteral("20241231");
  r.Amounts = {{"2052", "FF", "8425000"}, {"2052", "FL", "8425000"}, {"2052", "FJ", "6640000"}, {"2052", "FK", "1785000"},
               {"2050", "BX", "1612000"}};
  const QString edi = Write(dir, "jura.edi", imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({r}));
  const QString out = dir.filePath(QStringLiteral("jura.zt7"));
  TRun run = Tool(dir, {QStringLiteral("import"), edi, out, QStringLiteral("--years"), QStringLiteral("-,-,2024")});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  shared::TExpertXmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(ReadExpertXml(dir, out, dir.filePath(QStringLiteral("expert/expert.xml")), doc));
  const shared::TXMLROWType credit = doc.FindRow(290600000);
  ASSERT_FALSE(credit.IsNull());
  QList<double> days;
  for (int v = 1; v <= 6; ++v) {
    bool ok = false;
    const double d = QString(credit.V(v)).replace(u',', u'.').toDouble(&ok);
    if (ok) days << d;
  }
  ASSERT_FALSE(days.isEmpty()) << credit.V(1).toStdString() << " " << credit.V(3).toStdString();
  // The packet carries whole days: 60, where the whole turnover grossed up gave 57.
  EXPECT_TRUE(std::any_of(days.begin(), days.end(), [](double d) { return std::abs(d - 1612000.0 / 9753000 * 360) <= 0.5; }))
      << credit.V(1).toStdString() << " " << credit.V(2).toStdString() << " " << credit.V(3).toStdString();
}

// Returns of the 2024 and the 2025 editions of the forms in one file: a box of 2055 lands on its row
// for the 2024 accounts and is refused, named with its amount, for the 2025 ones (the edition from
// the closing date or from the forms' version field); the dossier's total of 2055 says what it
// lacks; a total the history computes is checked against the file, silent when equal; of the
// France/export split the normal history keeps the export part (FK), the France part is named.
TEST(ImportTool, ReturnsOfTwoEditionsLandByTheirOwnBoxes) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn older, newer;
  older.Name = newer.Name = QStringLiteral("MENUISERIE GIRAUD SARL");
  older.Closing = QStringLiteral("20241231");
  older.Amounts = {{"2050", "AA", "1000"}, {"2055", "CY", "700"}, {"2052", "FC", "600"}, {"2052", "FF", "300"},
                   {"2052", "FI", "100"},  {"2052", "FL", "1000"}, {"2052", "FJ", "800"}, {"2052", "FK", "200"}};
  newer.Closing = QStringLiteral("20251231");
  newer.Amounts = {{"2050", "AA", "2000"}, {"2055", "CY", "777"}, {"2054", "CZ", "555"}, {"2052", "FC", "1200"}, {"2052", "FL", "1300"}};
  const QString edi = Write(dir, "editions.edi", imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({older, newer}));
  const QString out = dir.filePath(QStringLiteral("editions.zt7"));
  TRun r = Tool(dir, {QStringLiteral("import"), edi, out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.contains(QStringLiteral("liasse n° 1 : Édition 2024 des formulaires (date de clôture)"))) << r.Out.toStdString();
  EXPECT_TRUE(r.Out.contains(QStringLiteral("liasse n° 2 : Édition 2025 des formulaires (date de clôture)"))) << r.Out.toStdString();
  const QStringList said = {
      "liasse n° 2 : Case 2055-CY (montant 777) : son sens dans l'édition 2025 des formulaires n'est pas connu ; non reprise",
      "liasse n° 2 : Case 2054-CZ (montant 555) : son sens dans l'édition 2025 des formulaires n'est pas connu ; non reprise",
      "liasse n° 2 : Total 2052-FL : le fichier porte 1300, l'historique calcule 1200 (écart 100)",
      "liasse n° 1 : Cases 2052-FJ (montant 800), chiffre d'affaires net France / export : l'historique n'en garde que le total 2052-FL",
  };
  for (const QString& line : said) EXPECT_TRUE(r.Err.contains(QStringLiteral("editions.edi : ") + line)) << line.toStdString() << "\n" << r.Err.toStdString();
  for (const char* never : {"inconnue", "liasse n° 1 : Total 2052-FL", "2055-CY (montant 700)"})
    EXPECT_FALSE(r.Err.contains(QString::fromUtf8(never))) << never << "\n" << r.Err.toStdString();

  r = Tool(dir, {QStringLiteral("load"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  const QMap<QString, QString> cells = HistoryCells(r.Out);
  EXPECT_EQ(cells.value(QStringLiteral("21000\t4000")), QStringLiteral("1000"));
  EXPECT_EQ(cells.value(QStringLiteral("21000\t5000")), QStringLiteral("2000"));
  EXPECT_EQ(cells.value(QStringLiteral("200200\t4000")), QStringLiteral("700")); // 2055-CY, 2024 edition
  EXPECT_EQ(cells.value(QStringLiteral("200200\t5000")).toDouble(), 0); // empty
  EXPECT_EQ(cells.value(QStringLiteral("363700\t4000")), QStringLiteral("200")); // 2052-FK, the export turnover the history keeps
  for (const QString& value : cells) EXPECT_NE(value, QStringLiteral("777"));
  for (const QString& value : cells) EXPECT_NE(value, QStringLiteral("555"));

  // The note of the 2055 total in the 2025 column, read from the saved file.
  QFile saved(out);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(saved.readAll());
  EXPECT_TRUE(xml.contains(QStringLiteral("Total incomplet (exercice clos le 31/12/2025) : cases de sens inconnu dans l'édition 2025 des "
                                          "formulaires, non reprises : 2055-CY (777)")))
      << "no note on the total";
  EXPECT_FALSE(xml.contains(QStringLiteral("exercice clos le 31/12/2024) : cases")));
  saved.close();
  // The 2024 return imported again into the 2025 column: its total is whole, the note goes.
  r = Tool(dir, {QStringLiteral("import"), edi, out, QStringLiteral("--return"), QStringLiteral("1"), QStringLiteral("--years"), QStringLiteral("-,-,2024")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_FALSE(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("Total incomplet")));
  saved.close();

  // The version field names the edition before the closing date does.
  struct {
    const char* Closing;
    const char* Edition;
    bool Lands;
  } cases[] = {{"20250630", "2025", false}, {"20251231", "2024", true}, {"20250630", "", true}};
  int n = 0;
  for (const auto& c : cases) {
    imports::testing::TEdiReturn one = older;
    one.Closing = QLatin1String(c.Closing);
    one.Edition = QLatin1String(c.Edition);
    const QString file = Write(dir, QStringLiteral("v%1.edi").arg(++n).toUtf8().constData(), imports::testing::TEdiWriter().Interchange({one}));
    const QString target = dir.filePath(QStringLiteral("v%1.zt7").arg(n));
    r = Tool(dir, {QStringLiteral("import"), file, target});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Err.contains(QStringLiteral("Case 2055-CY (montant 700)")), !c.Lands) << n;
    r = Tool(dir, {QStringLiteral("load"), target});
    EXPECT_EQ(HistoryCells(r.Out).value(QStringLiteral("200200\t5000")).toDouble(), c.Lands ? 700 : 0) << n;
  }
}

// The identity a return holds reaches the dossier's card: the legal name ("Raison sociale"), the
// legal form its name carries, the activity code, the address and the country; the printed
// identity page shows them, not the file's name.
TEST(ImportTool, ReturnFillsTheIdentityCard) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  QTemporaryDir dir;
  imports::testing::TEdiReturn r1;
  r1.Name = QStringLiteral("SARL BOULANGERIE DU PORT");
  r1.Address = QStringLiteral("4 QUAI DES PÊCHEURS");
  r1.Town = QStringLiteral("CONCARNEAU");
  r1.Postcode = QStringLiteral("29900");
  r1.Activity = QStringLiteral("1071C");
  r1.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("10")}};
  const QString edi = Write(dir, "client42.edi", imports::testing::TEdiWriter().Interchange({r1}));
  const QString out = dir.filePath(QStringLiteral("client42.zt7"));
  TRun r = Tool(dir, {QStringLiteral("import"), edi, out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  r = Tool(dir, {QStringLiteral("load"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  const auto param = [&r](qint64 code) { return LoadedParam(r.Out, code); };
  const std::pair<qint64, const char*> expected[] = {
      {10010000050, "SARL BOULANGERIE DU PORT"}, {10010000180, "SARL"}, {10010000070, "Boulangerie et boulangerie-pâtisserie"},
      {10010006260, "1071C;Boulangerie et boulangerie-pâtisserie"},
      {10010000120, "4 QUAI DES PÊCHEURS"},      {10010000140, "29900"}, {10010000141, "CONCARNEAU"},
      {10010005380, "France"},                   {10010000190, "12345678900011"},
  };
  for (const auto& [code, value] : expected) EXPECT_EQ(param(code), QString::fromUtf8(value)) << code;

  const QString pdf = dir.filePath(QStringLiteral("identite.pdf"));
  r = Tool(dir, {QStringLiteral("pdf"), out, pdf, QStringLiteral("--elements"), QStringLiteral("1")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  const QString page = PdfText(pdf);
  for (const char* text : {"SARL BOULANGERIE DU PORT", "Boulangerie et boulangerie-pâtisserie", "France", "CONCARNEAU"})
    EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
}

namespace {

// A page rendered by pdftoppm at 144 dpi (2 pixels a point), read from its PPM file.
struct TPage {
  int Width = 0, Height = 0;
  QByteArray Rgb;
  bool Dark(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(Rgb.constData()) + 3 * (qsizetype(y) * Width + x);
    return p[0] + p[1] + p[2] < 250;
  }
};

TPage Render(const QString& pdf, int page, const QString& prefix) {
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                       QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
  p.waitForFinished(60000);
  QFile f(prefix + QStringLiteral(".ppm"));
  TPage out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  const QByteArray data = f.readAll();
  // "P6 width height 255" then the pixels.
  QList<QByteArray> head;
  qsizetype at = 0;
  while (head.size() < 4 && at < data.size()) {
    while (at < data.size() && std::isspace(uchar(data[at]))) ++at;
    const qsizetype start = at;
    while (at < data.size() && !std::isspace(uchar(data[at]))) ++at;
    head << data.mid(start, at - start);
  }
  if (head.size() < 4 || head[0] != "P6") return out;
  out.Width = head[1].toInt();
  out.Height = head[2].toInt();
  out.Rgb = data.mid(at + 1);
  if (out.Rgb.size() < qsizetype(3) * out.Width * out.Height) out = {};
  return out;
}

} // namespace

// The note's pages as the client sees them, read back by pdftotext (word boxes), pdftoppm (the
// page's pixels) and pdfimages (the charts): no title alone at a page's foot, the bullets of every list alike, and no chart bar
// drawn in the colour of a problem when the example's charted factors all sit in good zones.
TEST(ImportTool, NotePagesLookRight) {
  for (const char* tool : {"pdftotext", "pdftoppm", "pdfimages"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " absent";
  QTemporaryDir dir;
  ASSERT_EQ(Tool(dir, {QStringLiteral("expert-xml"), QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7")}).Code, 0);
  const QString note = dir.filePath(QStringLiteral("note"));
  ASSERT_EQ(Tool(dir, {QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"), QStringLiteral("/FILENAME=") + note, QStringLiteral("/PDF")},
                 QStringLiteral("ZelvaneExpert"))
                .Code,
            0);
  const QString pdf = note + QStringLiteral(".pdf");

  // Each line's first word; a dark spot just left of it is the line's bullet.
  struct TBullet {
    int Left, Width, Height;
    double Offset; // spot's middle below the word's middle, in pixels
  };
  QList<TBullet> bullets;
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (int page = 1; page <= 8; ++page) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
    if (!boxes.contains(QLatin1String("<word"))) break;
    const TPage image = Render(pdf, page, dir.filePath(QStringLiteral("page")));
    ASSERT_GT(image.Width, 0);
    QMap<int, std::tuple<double, double, double, QString>> firsts; // line (yMin) -> first word
    QMap<int, QString> texts;                                      // line (yMin) -> its words
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
      const auto m = it.next();
      const double x = m.captured(1).toDouble(), y0 = m.captured(2).toDouble(), y1 = m.captured(3).toDouble();
      const int line = int(std::lround(y0));
      if (!firsts.contains(line) || std::get<0>(firsts[line]) > x) firsts[line] = {x, y0, y1, m.captured(4)};
      texts[line] += m.captured(4) + QLatin1Char(' ');
    }
    // A title never ends its page.
    static const QRegularExpression title(QStringLiteral("^\\d+\\. \\S"));
    if (!texts.isEmpty()) EXPECT_FALSE(title.match(texts.last()).hasMatch()) << "page " << page << ": " << texts.last().toStdString();
    for (const auto& [x, y0, y1, text] : firsts) {
      if (text.isEmpty() || !text.at(0).isLetter()) continue;
      int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
      for (int py = int(y0 * 2); py <= int(y1 * 2); ++py)
        for (int px = int((x - 12) * 2); px < int((x - 1.5) * 2); ++px)
          if (image.Dark(px, py)) {
            left = std::min(left, px), right = std::max(right, px);
            top = std::min(top, py), bottom = std::max(bottom, py);
          }
      if (right < 0) continue;
      bullets << TBullet{left, right - left + 1, bottom - top + 1, (top + bottom) / 2.0 - (y0 + y1)};
    }
  }
  ASSERT_GE(bullets.size(), 8);
  const TBullet& model = bullets[bullets.size() / 2];
  for (const TBullet& b : bullets) {
    EXPECT_NEAR(b.Left, model.Left, 1) << "bullets in one column";
    EXPECT_NEAR(b.Width, model.Width, 1) << "bullets of one size";
    EXPECT_NEAR(b.Height, model.Height, 1);
    EXPECT_NEAR(b.Offset, model.Offset, 1.5) << "bullets on their line's middle";
  }

  // The charts: the factors the note charts are all rated well ("très bonne", "modéré"), so no
  // bar is red.
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Charges de personnel / valeur ajoutée : 61,9 % (modéré)"))) << text.toStdString();
  // The turnover went from 1 000 000 to 1 200 000 EUR over the three years, 1 100 000 the year
  // before the last: the note gives the last year's change, as the dossier does.
  EXPECT_TRUE(text.contains(QStringLiteral("Sur la dernière période, il évolue de 9,1 %"))) << text.toStdString(); // the no-break space reads as a space
  EXPECT_FALSE(text.contains(QStringLiteral("20,0 %"))) << text.toStdString();
  QProcess p;
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("img"))});
  p.waitForFinished(60000);
  // Each picture's page and print resolution: "page num type width height ... x-ppi y-ppi ...".
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  p.waitForFinished(60000);
  QMap<int, std::pair<int, double>> placed; // picture number -> page, pixels per inch
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() > 13 && f[2] == "image") placed[f[1].toInt()] = {f[0].toInt(), f[12].toDouble()};
  }
  // "Facteurs explicatifs" starts on the page of its first chart: neither the title nor the text
  // beside the chart left at the foot of the page before.
  int factorsPage = 0, firstChartPage = 0;
  for (int page = 1; page <= 8 && !factorsPage; ++page) {
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    if (QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Facteurs explicatifs"))) factorsPage = page;
  }
  int charts = 0;
  for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("img-*.png")})) {
    const QImage image(dir.filePath(name));
    if (image.width() < 400) continue; // icons, the score gauge
    const auto [page, ppi] = placed.value(name.mid(4, 3).toInt());
    if (!firstChartPage) firstChartPage = page;
    // The dates under the bars: the lowest band of rows with black inside the frame (the value
    // axis' labels at the left left out), none touching the picture's side margin, at 7 points
    // or more as printed (their height from accents to baseline about 0.7 of the size).
    const auto blackRight = [&image](int y) {
      int right = -1;
      for (int x = image.width() / 6; x < image.width() - 4; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() < 80 && c.green() < 80 && c.blue() < 80) right = x;
      }
      return right;
    };
    int bottom = image.height() - 5;
    while (bottom > image.height() / 2 && blackRight(bottom) < 0) --bottom;
    int top = bottom;
    while (top > image.height() / 2 && blackRight(top - 1) >= 0) --top;
    ASSERT_GT(bottom, top) << name.toStdString() << ": no date under the bars";
    for (int y = top; y <= bottom; ++y)
      EXPECT_LT(blackRight(y), image.width() - 16) << name.toStdString() << ": a date cut at the right edge, row " << y;
    EXPECT_GE((bottom - top + 1) * 72.0 / ppi, 7 * 0.7) << name.toStdString() << ": dates smaller than 7 points";
    ++charts;
    qsizetype red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 220 && c.green() < 60 && c.blue() < 60) ++red;
      }
    EXPECT_LT(double(red) / (qsizetype(image.width()) * image.height()), 0.01) << name.toStdString();
  }
  EXPECT_GE(charts, 3);
  EXPECT_GT(factorsPage, 0);
  EXPECT_EQ(factorsPage, firstChartPage);
}

namespace {

// An xlsx package of one sheet whose XML parts are given, written by Python's zip module.
QString WriteXlsx(const QTemporaryDir& dir, const char* name, const std::string& sheet) {
  const QString path = dir.filePath(QLatin1String(name));
  const QString sheetFile = Write(dir, "sheet.xml", QByteArray::fromStdString(sheet));
  const int code = QProcess::execute(
      QStringLiteral("python3"),
      {QStringLiteral("-c"),
       QStringLiteral(
           "import sys, zipfile\n"
           "m = 'http://schemas.openxmlformats.org/'\n"
           "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
           "    z.writestr('[Content_Types].xml', '<Types xmlns=\"' + m + 'package/2006/content-types\"/>')\n"
           "    z.writestr('_rels/.rels', '<Relationships xmlns=\"' + m + 'package/2006/relationships\"><Relationship Id=\"r1\" "
           "Type=\"' + m + 'officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>')\n"
           "    z.writestr('xl/workbook.xml', '<workbook xmlns=\"' + m + 'spreadsheetml/2006/main\" xmlns:r=\"' + m + "
           "'officeDocument/2006/relationships\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"s1\"/></sheets></workbook>')\n"
           "    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns=\"' + m + 'package/2006/relationships\"><Relationship "
           "Id=\"s1\" Type=\"' + m + 'officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>')\n"
           "    z.write(sys.argv[2], 'xl/worksheets/sheet1.xml')\n"),
       path, sheetFile});
  return code == 0 ? path : QString();
}

std::string Nested(const std::string& name, int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<" + name + ">";
    close += "</" + name + ">";
  }
  return open + close;
}

} // namespace

// Hostile files on every road of the tools: nesting 200,000 deep, pipes where files are read or
// replaced, 2 GiB files. Each is refused with a message naming the fault (or, for nesting the
// reader walks without a stack, read), never a crash nor a hang.
TEST(ImportTool, HostileFilesAreRefusedOnEveryRoad) {
  QTemporaryDir dir;
  const QString model = QStringLiteral(ZELVANE_PROGRAM_DIR "/dossiers ZELVANE/HISTORIQUE REEL NORMAL VIDE.ZT7");
  if (!QFile::exists(model)) GTEST_SKIP() << "no model dossiers built";
  constexpr int kDepth = 200000;
  const QString deepSheet = WriteXlsx(dir, "profond.xlsx",
                                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                                      "<row r=\"1\"><c r=\"A1\"><v>7</v></c>" +
                                          Nested("row", kDepth) + "</row></sheetData></worksheet>");
  ASSERT_FALSE(deepSheet.isEmpty());
  const QString deepDossier =
      Write(dir, "profond.zt7", "<?xml version=\"1.0\"?><zelvane><Paramètres><Nom>P</Nom>" + QByteArray::fromStdString(Nested("x", kDepth)) +
                                    "</Paramètres></zelvane>");
  const QString deepInData = Write(dir, "profond-donnees.zt7", [&] {
    QFile f(model);
    f.open(QIODevice::ReadOnly);
    QByteArray data = f.readAll();
    data.replace("<Param_sav>", "<Param_sav><profond>" + QByteArray::fromStdString(Nested("x", kDepth)) + "</profond>");
    return data;
  }());
  const auto fifo = [&](const char* name) {
    const QString path = dir.filePath(QLatin1String(name));
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
  };
  const auto sparse = [&](const char* name) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(qint64(2) << 30) ? path : QString();
  };
  const QString out = dir.filePath(QStringLiteral("sortie.zt7"));
  const QString notRegular = QStringLiteral("pas un fichier ordinaire"), tooLarge = QStringLiteral("fichier trop volumineux");
  struct TCase {
    const char* What;
    QString Program;
    QStringList Arguments;
    QString Says; // empty: read, exit 0
  } cases[] = {
      {"deep rows in a sheet", QStringLiteral("zvsheet"), {QStringLiteral("dump"), deepSheet}, {}},
      {"deep rows in an imported workbook", QStringLiteral("zvdossier"),
       {QStringLiteral("import"), deepSheet, dir.filePath(QStringLiteral("beic.zt7")), QStringLiteral("--kind"), QStringLiteral("beic")},
       QStringLiteral("ni entreprise ni exercice")},
      {"deep elements in a dossier", QStringLiteral("zvdossier"), {QStringLiteral("load"), deepDossier}, QStringLiteral("profond.zt7")},
      {"deep elements in a dossier's data", QStringLiteral("zvdossier"), {QStringLiteral("load"), deepInData},
       QStringLiteral("profond-donnees.zt7 : les éléments sont imbriqués sur plus de 1000 niveaux")},
      {"deep elements in an imported dossier", QStringLiteral("zvdossier"),
       {QStringLiteral("import"), deepDossier, dir.filePath(QStringLiteral("d.zt7")), QStringLiteral("--kind"), QStringLiteral("dossier")},
       QStringLiteral("profond.zt7")},
      {"pipe as the workbook", QStringLiteral("zvsheet"), {QStringLiteral("dump"), fifo("tube.xlsx")}, notRegular},
      {"pipe as the return", QStringLiteral("zvdossier"), {QStringLiteral("import"), fifo("tube.edi"), out}, notRegular},
      {"pipe as the imported dossier", QStringLiteral("zvdossier"),
       {QStringLiteral("import"), fifo("tube.zt7"), out, QStringLiteral("--kind"), QStringLiteral("dossier")}, notRegular},
      {"pipe as the dossier loaded", QStringLiteral("zvdossier"), {QStringLiteral("load"), fifo("tube2.zt7")}, notRegular},
      {"pipe as the dossier resaved", QStringLiteral("zvdossier"), {QStringLiteral("resave"), fifo("tube3.zt7"), out}, notRegular},
      {"pipe as the resave's target", QStringLiteral("zvdossier"), {QStringLiteral("resave"), model, fifo("cible.zt7")}, notRegular},
      {"pipe as the import's target", QStringLiteral("zvdossier"), {QStringLiteral("import"), deepDossier, fifo("cible2.zt7")}, notRegular},
      {"2 GiB dossier", QStringLiteral("zvdossier"), {QStringLiteral("load"), sparse("enorme.zt7")}, tooLarge},
      {"2 GiB return", QStringLiteral("zvdossier"), {QStringLiteral("import"), sparse("enorme.edi"), out}, tooLarge},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_FALSE(c.Arguments.contains(QString())) << "fixture not made";
    const TRun r = Tool(dir, c.Arguments, c.Program, 60);
    if (c.Says.isEmpty()) {
      EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
    } else {
      EXPECT_EQ(r.Code, 1) << r.Err.toStdString();
      EXPECT_TRUE(r.Err.contains(c.Says)) << r.Err.toStdString();
    }
  }
  EXPECT_FALSE(QFile::exists(out));
  // The pipes are still pipes: nothing was written in their place.
  for (const char* name : {"cible.zt7", "cible2.zt7"}) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QLatin1String(name))).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name;
  }
}

// An import into an existing dossier holds it from its load to its save, like resave: while it
// runs nobody else takes it, and started together on one dossier, one is refused or they run one
// after the other.
// A save said done is never lost: when resave says it wrote, its marked dossier is there at the
// end, whole (its consultant) or under an import that read it (the import resets the consultant
// but keeps the history column "-" leaves, where the marked dossier holds its own amount); when
// the import alone wrote, its amount is.
TEST(ImportTool, ImportAndResaveAtOnceLoseNoSave) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn a, b;
  a.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")}};
  b.Closing = QStringLiteral("20221231");
  b.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("900")}};
  const QString edi = Write(dir, "liasses.edi", imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({a, b}));
  const QString base = dir.filePath(QStringLiteral("base.zt7"));
  TRun r = Tool(dir, {QStringLiteral("import"), edi, base, QStringLiteral("--return"), QStringLiteral("2")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  QString marked = [&] {
    QFile f(base);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
  }();
  const qsizetype before = marked.size();
  marked.replace(QRegularExpression(QStringLiteral("<_10010000040>\\s*<Valeur\\s*/>\\s*<Formule\\s*/>")),
                 QStringLiteral("<_10010000040><Valeur>MARQUE</Valeur><Formule>MARQUE</Formule>"));
  ASSERT_NE(marked.size(), before);
  // The first history column's amount, empty in the base: the column the import below leaves.
  const qsizetype unkept = marked.size();
  const QRegularExpressionMatch column = QRegularExpression(QStringLiteral("<_21000>\\s*<Valeur\\s*/>\\s*<Formule\\s*/>")).match(marked);
  ASSERT_TRUE(column.hasMatch());
  marked.replace(column.capturedStart(), column.capturedLength(), QStringLiteral("<_21000><Valeur>4242</Valeur><Formule>4242</Formule>"));
  ASSERT_NE(marked.size(), unkept);
  const QString markedFile = Write(dir, "marque.zt7", marked.toUtf8());
  const QString kMark = QStringLiteral("\t10010000040\t3000\tMARQUE\n"); // the consultant's cell
  const QString kKept = QStringLiteral("\t21000\t3000\t4242\n");          // its amount in the column kept
  r = Tool(dir, {QStringLiteral("load"), markedFile});
  ASSERT_TRUE(r.Out.contains(kMark)) << r.Out.toStdString();
  ASSERT_TRUE(r.Out.contains(kKept)) << r.Out.toStdString();

  const QString target = dir.filePath(QStringLiteral("commun.zt7"));
  const QString imported = QStringLiteral("\t21000\t4000\t1500\n");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZELVANE_CONFIG_DIR"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const QStringList importArguments = {QStringLiteral("import"), edi, target, QStringLiteral("--return"), QStringLiteral("1"),
                                       QStringLiteral("--years"), QStringLiteral("-,2023")};

  // While the import runs, the dossier is held in its name: another writer (the program, resave)
  // cannot take it.
  {
    ASSERT_TRUE(QFile::copy(base, target));
    QProcess import;
    import.setProcessEnvironment(env);
    import.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/zvdossier"), importArguments);
    ASSERT_TRUE(import.waitForStarted());
    QString refusal;
    while (refusal.isEmpty() && import.state() != QProcess::NotRunning) {
      if (const auto holder = dossier::TDossierLock::ReadHolder(target); holder && holder->Process == import.processId()) {
        dossier::TDossierLock lock;
        if (!lock.Acquire(target, &refusal)) break;
      }
      import.waitForFinished(5); // looks again a moment later
    }
    ASSERT_TRUE(import.waitForFinished(120000));
    EXPECT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("est ouvert par"))) << "the import never held the dossier: " << refusal.toStdString();
    EXPECT_TRUE(Tool(dir, {QStringLiteral("load"), target}).Out.contains(imported));
  }

  // One after the other, resave first: the import reads the resaved dossier and writes over it,
  // its consultant reset, the kept column's amount still the marked dossier's.
  {
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(base, target));
    ASSERT_EQ(Tool(dir, {QStringLiteral("resave"), markedFile, target}).Code, 0);
    const TRun second = Tool(dir, importArguments);
    ASSERT_EQ(second.Code, 0) << second.Err.toStdString();
    const QString end = Tool(dir, {QStringLiteral("load"), target}).Out;
    EXPECT_TRUE(end.contains(imported)) << end.toStdString();
    EXPECT_TRUE(end.contains(kKept)) << "the import did not read the resaved dossier";
  }
  // The import from the base, which never saw the resave, has no such amount there.
  {
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(base, target));
    ASSERT_EQ(Tool(dir, importArguments).Code, 0);
    const QString end = Tool(dir, {QStringLiteral("load"), target}).Out;
    EXPECT_TRUE(end.contains(imported));
    EXPECT_FALSE(end.contains(kKept)) << end.toStdString();
    EXPECT_FALSE(end.contains(kMark));
  }

  // bench/import_resave_race.sh runs many more rounds through ZELVANE_RACE_ROUNDS.
  const int rounds = qEnvironmentVariableIsSet("ZELVANE_RACE_ROUNDS") ? qEnvironmentVariableIntValue("ZELVANE_RACE_ROUNDS") : 8;
  int lost = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(base, target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    QProcess import, resave;
    import.setProcessEnvironment(env);
    resave.setProcessEnvironment(env);
    import.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/zvdossier"), importArguments);
    // The resave starts a little later each round: before, during and after the import's load.
    QThread::msleep(unsigned(round % 8) * 40);
    resave.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/zvdossier"), {QStringLiteral("resave"), markedFile, target});
    ASSERT_TRUE(import.waitForFinished(120000));
    ASSERT_TRUE(resave.waitForFinished(120000));
    for (QProcess* p : {&import, &resave}) {
      ASSERT_EQ(p->exitStatus(), QProcess::NormalExit);
      const QString err = QString::fromUtf8(p->readAllStandardError());
      if (p->exitCode() == 0) continue;
      EXPECT_EQ(p->exitCode(), 1);
      EXPECT_TRUE(err.contains(QStringLiteral("est ouvert par")) || err.contains(QStringLiteral("modifié par ailleurs")) ||
                  err.contains(QStringLiteral("en train de le prendre")))
          << err.toStdString();
    }
    const QString end = Tool(dir, {QStringLiteral("load"), target}).Out;
    // A resave done before the import took the dossier is under the import's save.
    const bool resaveKept = end.contains(kMark) || (import.exitCode() == 0 && end.contains(imported) && end.contains(kKept));
    const bool kept = resave.exitCode() == 0 ? resaveKept : import.exitCode() != 0 || end.contains(imported);
    EXPECT_TRUE(kept) << (resave.exitCode() == 0 ? "the resave's save was lost" : "the import's save was lost");
    lost += kept ? 0 : 1;
  }
  std::printf("import/resave rounds: %d, saves lost: %d\n", rounds, lost);
}

namespace {

// A label as compared between the note and the dossier: lower case, without spaces.
QString LabelKey(QString label) { return label.toLower().remove(QRegularExpression(QStringLiteral("\\s"))); }

} // namespace

// The note and the printed dossier of each example: where a note line and a dossier row carry the
// same name, the note's figure is one of the row's (amounts in thousands); every ratio the dossier
// computes too is printed by the note under the dossier's name, with the dossier's figure.
TEST(ImportTool, NoteFiguresEqualTheDossiersUnderOneName) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  // The examples, and dossiers imported from a normal return and from simplified ones.
  QTemporaryDir imported;
  QStringList dossiers;
  for (const char* name : {"Ateliers Vellorin - liasse normale.zt7", "Ateliers Vellorin - liasse simplifiée.zt7"})
    dossiers << QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/") + QString::fromUtf8(name);
  for (const print::test::TImported& d : print::test::ImportedDossiers(QStringLiteral(ZELVANE_PROGRAM_DIR), imported.path())) {
    ASSERT_FALSE(d.File.isEmpty()) << d.Company.toStdString();
    dossiers << d.File;
  }
  for (const QString& dossier : dossiers) {
    SCOPED_TRACE(dossier.toStdString());
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("dossier.pdf"));
    ASSERT_EQ(Tool(dir, {QStringLiteral("pdf"), dossier, printed}, QStringLiteral("zvdossier"), 300).Code, 0);
    ASSERT_EQ(Tool(dir, {QStringLiteral("expert-xml"), dossier}).Code, 0);
    const QString note = dir.filePath(QStringLiteral("note"));
    ASSERT_EQ(Tool(dir, {QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"), QStringLiteral("/FILENAME=") + note, QStringLiteral("/PDF")},
                   QStringLiteral("ZelvaneExpert"))
                  .Code,
              0);
    // The dossier's rows: a label, then figures.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printed, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString dossierText = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression row(QStringLiteral("^\\s*(\\S.*?\\S)\\s{2,}(-?\\d[\\d ,%\\s-]*)$"), QRegularExpression::MultilineOption);
    std::map<QString, QList<double>> rows;
    for (auto it = row.globalMatch(dossierText); it.hasNext();) {
      const auto m = it.next();
      // A narrow column leaves one space between an amount and the next figure ("117 000 100,0%"):
      // every run of groups that reads as one figure counts.
      QList<double>& figures = rows[LabelKey(m.captured(1))];
      const QStringList groups = m.captured(2).split(u' ', Qt::SkipEmptyParts);
      static const QRegularExpression head(QStringLiteral("^-?\\d{1,3}(,\\d+)?%?$")), thousands(QStringLiteral("^\\d{3}(,\\d+)?%?$"));
      for (qsizetype a = 0; a < groups.size(); ++a)
        for (qsizetype b = a; b < groups.size() && (b == a ? head : thousands).match(groups[b]).hasMatch(); ++b) {
          figures << Number(groups.mid(a, b - a + 1).join(QString()).remove(u'%'));
          if (groups[b].contains(u',') || groups[b].endsWith(u'%')) break;
        }
    }
    // The note's lines "label : figure unit (qualifier)" and the rows of its balance-sheet table.
    QProcess n;
    n.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), note + QStringLiteral(".pdf"), QStringLiteral("-")});
    n.waitForFinished(60000);
    const QString noteText = QString::fromUtf8(n.readAllStandardOutput());
    // The company by its name, never the dossier's file.
    EXPECT_FALSE(noteText.contains(QFileInfo(dossier).completeBaseName())) << noteText.left(800).toStdString();
    static const QRegularExpression line(
        QStringLiteral("^\\s*(\\S[^:\\n]*?)(?: :|\\s{2,}) *(-?\\d[\\d \u00A0]*(?:,\\d+)?)[ \u00A0]*(%|jours|fois|ans|k EUR|EUR)"),
        QRegularExpression::MultilineOption);
    // The ratios of the dossier's annual tables that the note reads.
    static const QStringList shared{QStringLiteral("Capitaux propres / total du bilan"),
                                    QStringLiteral("Endettement financier / capitaux propres"),
                                    QStringLiteral("Dettes financières / CAF sur douze mois (années)"),
                                    QStringLiteral("Crédit clients (jours de CA TTC)"),
                                    QStringLiteral("Crédit fournisseurs (jours d'achats TTC)"),
                                    QStringLiteral("EBE / chiffre d'affaires"),
                                    QStringLiteral("Résultat net / chiffre d'affaires"),
                                    QStringLiteral("Rentabilité des capitaux propres d'ouverture"),
                                    QStringLiteral("Charges financières / EBE"),
                                    QStringLiteral("Charges de personnel / valeur ajoutée")};
    QSet<QString> sharedKeys;
    for (const QString& name : shared) sharedKeys.insert(LabelKey(name));
    int compared = 0, sharedCompared = 0;
    // Ratios the note names in its own words, with the dossier's row that computes them.
    static const std::map<QString, QString> aliases{
        {LabelKey(QStringLiteral("Liquidité générale")), LabelKey(QStringLiteral("Actif circulant / dettes à un an au plus"))}};
    for (const auto& [note, page] : aliases) sharedKeys.insert(note);
    for (auto it = line.globalMatch(noteText); it.hasNext();) {
      const auto m = it.next();
      const auto alias = aliases.find(LabelKey(m.captured(1)));
      const auto found = rows.find(alias != aliases.end() ? alias->second : LabelKey(m.captured(1)));
      const bool isShared = sharedKeys.contains(LabelKey(m.captured(1)));
      // A ratio of zero (no debts, no staff) is left out of the pages with the other rows of zeros.
      EXPECT_TRUE(!isShared || (found != rows.end() && !found->second.isEmpty()) || Number(m.captured(2)) == 0)
          << "not on the dossier's pages: " << m.captured(0).toStdString();
      if (found == rows.end() || found->second.isEmpty()) continue;
      ++compared;
      sharedCompared += isShared ? 1 : 0;
      double value = Number(m.captured(2));
      if (m.captured(3) == QLatin1String("k EUR")) value *= 1000;
      // Thousands to a tenth, euros to the unit, rates and days to their decimal.
      const double tolerance = m.captured(3) == QLatin1String("k EUR") ? 100 : m.captured(3) == QLatin1String("EUR") ? 1 : 0.051;
      const bool equal = std::any_of(found->second.begin(), found->second.end(), [&](double d) { return std::abs(d - value) <= tolerance; });
      EXPECT_TRUE(equal) << m.captured(0).toStdString() << " against " << found->first.toStdString();
    }
    // Rows of zeros are not printed (client43 holds no fixed assets): at least three names shared,
    // and the dossier's ratios that the note shows with a figure.
    EXPECT_GE(compared, 3);
    EXPECT_GE(sharedCompared, 4) << noteText.toStdString();
    // No ratio of the dossier under a name of the note's own.
    for (const char* own : {"Crédit fournisseurs sur achats consommés", "Crédit clients sur chiffre d'affaires HT", "Autonomie financière :",
                            "Capacité de remboursement (dettes", "Poids des frais financiers :", "Taux de marge brute d'exploitation :"})
      EXPECT_FALSE(noteText.contains(QString::fromUtf8(own))) << own;
    // A company's number of nine digits is its SIREN; fourteen, an establishment's.
    static const QRegularExpression number(QStringLiteral("(Siret|SIREN) :\\s*(\\d[\\d \\x{A0}]*\\d)"));
    if (const QRegularExpressionMatch n = number.match(noteText); n.hasMatch()) {
      const qsizetype digits = QString(n.captured(2)).remove(QRegularExpression(QStringLiteral("\\D"))).size();
      EXPECT_EQ(n.captured(1) == QLatin1String("SIREN"), digits == 9) << n.captured(0).toStdString();
    }
  }
}
