// The road without a window: a generated tax return into a new dossier, into an existing one
// (refused while another program holds it), the dossier's expert.xml, then the expert program's
// batch run of the note to PDF on it.
#include "main/dossier/DossierLock.h"
#include "main/imports/tests/EdiWriter.h"
#include "shared/ExpertXml.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;

namespace {

struct TRun {
  int Code = -1;
  QString Out, Err;
};

// A program of the program folder (zvdossier, ZelvaneExpert) with the folders of `dir`.
TRun Tool(const QTemporaryDir& dir, const QStringList& arguments, const QString& program = QStringLiteral("zvdossier")) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZELVANE_CONFIG_DIR"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("ZELVANE_IPC_DIR"), dir.filePath(QStringLiteral("ipc")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.remove(QStringLiteral("ZELVANE_PROGRAM_DIR"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/") + program, arguments);
  if (!p.waitForFinished(120000)) return {};
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& data) {
  const QString path = dir.filePath(QLatin1String(name));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(data);
  return path;
}

} // namespace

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
  EXPECT_TRUE(r.Out.contains(QStringLiteral("\t17000\t5000\t'31/12/2022")));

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

  const QString xml = dir.filePath(QStringLiteral("expert/expert.xml"));
  r = Tool(dir, {QStringLiteral("expert-xml"), out, xml});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  shared::TExpertXmlDocument doc;
  QString error;
  ASSERT_TRUE(doc.Load(xml, error)) << error.toStdString();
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
