// Zip archives: round trip, entries that would leave the target folder, failures that keep an
// existing archive, and the self-extracting program.
#include "platform/archive/ZipArchive.h"
#include "platform/text/tests/FuzzCorpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>
#include <zip.h>

int FuzzArchiveRestore(const std::uint8_t* data, std::size_t size);

namespace zelvane::archive {
namespace {

void Write(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive with raw entry names, as a hostile file would hold them.
void RawArchive(const QString& path, const QStringList& names) {
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr);
  for (const QString& n : names) {
    zip_source_t* s = zip_source_buffer(z, "x", 1, 0);
    const zip_int64_t at = zip_file_add(z, n.toUtf8().constData(), s, 0);
    // Stored: a deflate stream per one-byte entry costs a compressor's set-up each.
    if (at >= 0) zip_set_file_compression(z, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

TEST(ZipArchive, RoundTrip) {
  QTemporaryDir dir;
  Write(dir.filePath("note.pdf"), QByteArray(5000, 'p'));
  Write(dir.filePath("b.txt"), "deux");
  QString error;
  ASSERT_TRUE(TZipArchive::Create(dir.filePath("a.zip"), {{dir.filePath("note.pdf"), "note.pdf"}, {dir.filePath("b.txt"), "sub/é.txt"}}, error))
      << error.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("a.zip.tmp")));
  QStringList entries;
  ASSERT_TRUE(TZipArchive::List(dir.filePath("a.zip"), entries, error));
  EXPECT_EQ(entries, (QStringList{"note.pdf", "sub/é.txt"}));
  ASSERT_TRUE(TZipArchive::Extract(dir.filePath("a.zip"), dir.filePath("out"), error)) << error.toStdString();
  EXPECT_EQ(Read(dir.filePath("out/note.pdf")), QByteArray(5000, 'p'));
  EXPECT_EQ(Read(dir.filePath("out/sub/é.txt")), "deux");
}

TEST(ZipArchive, EntriesLeavingTheFolderAreRefused) {
  QTemporaryDir dir;
  QString error;
  for (const QString& bad : {QStringLiteral("../evil"), QStringLiteral("/etc/evil"), QStringLiteral("a/../../evil"),
                             QStringLiteral("..\\evil")}) {
    RawArchive(dir.filePath("h.zip"), {QStringLiteral("ok.txt"), bad});
    EXPECT_FALSE(TZipArchive::Extract(dir.filePath("h.zip"), dir.filePath("t/u"), error)) << bad.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("t/u/ok.txt"))) << "nothing is extracted";
    EXPECT_FALSE(QFile::exists(dir.filePath("t/evil")));
  }
  EXPECT_FALSE(TZipArchive::Create(dir.filePath("c.zip"), {{dir.filePath("h.zip"), "../x"}}, error));
}

// One hostile entry refuses the whole archive before anything is written, with a message naming it.
TEST(ZipArchive, CheckedExtractionRefusesLinksAndHugeArchives) {
  QTemporaryDir dir;
  const QString zip = dir.filePath("h.zip");
  struct Case {
    const char* what;
    std::function<void(zip_t*)> add;
    qint64 limit;
    const char* named;
  };
  const QByteArray big(2 * 1024 * 1024, '\0');
  const Case cases[] = {
      {"link entry",
       [](zip_t* z) {
         const zip_int64_t i = zip_file_add(z, "lien.zt7", zip_source_buffer(z, "/etc/passwd", 11, 0), 0);
         zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
       },
       qint64(1) << 30, "lien.zt7"},
      {"expansion beyond the limit",
       [&big](zip_t* z) { zip_file_add(z, "gros.zt7", zip_source_buffer(z, big.constData(), zip_uint64_t(big.size()), 0), 0); },
       1024 * 1024, "gros.zt7"},
  };
  for (const Case& c : cases) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    zip_file_add(z, "a.zt7", zip_source_buffer(z, "x", 1, 0), 0);
    c.add(z);
    ASSERT_EQ(zip_close(z), 0);
    TZipArchive::TExtractOptions options;
    options.MaxTotalSize = c.limit;
    const auto r = TZipArchive::ExtractChecked(zip, dir.filePath("out"), options);
    EXPECT_FALSE(r.Ok()) << c.what;
    EXPECT_TRUE(r.Refusal.contains(QLatin1String(c.named))) << c.what << ": " << r.Refusal.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out/a.zt7"))) << c.what;
  }
  // A folder of the target that is a link elsewhere is not followed.
  QDir().mkpath(dir.filePath("elsewhere"));
  QDir().mkpath(dir.filePath("t"));
  ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("t/sub")));
  RawArchive(zip, {QStringLiteral("sub/x.zt7")});
  const auto r = TZipArchive::ExtractChecked(zip, dir.filePath("t"), {});
  EXPECT_TRUE(r.Refusal.contains(QLatin1String("sub/x.zt7")));
  EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere/x.zt7")));
}

// An archive of many small entries is refused before anything is written, with its count named.
TEST(ZipArchive, MoreThanTenThousandEntriesAreRefused) {
  QTemporaryDir dir;
  const QString zip = dir.filePath("many.zip");
  QStringList names;
  for (int i = 0; i <= 10000; ++i) names << QStringLiteral("e%1").arg(i);
  RawArchive(zip, names);
  const auto r = TZipArchive::ExtractChecked(zip, dir.filePath("out"), {});
  EXPECT_FALSE(r.Ok());
  EXPECT_TRUE(r.Refusal.contains(QLatin1String("10001"))) << r.Refusal.toStdString();
  EXPECT_TRUE(r.Refusal.contains(QLatin1String("10000"))) << r.Refusal.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out")));
}

TEST(ZipArchive, OemNamesAndOverwriteQuestion) {
  QTemporaryDir dir;
  const QString zip = dir.filePath("old.ztz");
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr);
  // "Société.zt7" in code page 850, without the UTF-8 mark.
  zip_file_add(z, "Soci\x82t\x82.zt7", zip_source_buffer(z, "neuf", 4, 0), ZIP_FL_ENC_RAW);
  zip_file_add(z, "b.zt7", zip_source_buffer(z, "neuf", 4, 0), 0);
  ASSERT_EQ(zip_close(z), 0);
  QStringList names;
  QString error;
  ASSERT_TRUE(TZipArchive::List(zip, names, error));
  EXPECT_EQ(names, (QStringList{QStringLiteral("Société.zt7"), "b.zt7"}));

  QDir().mkpath(dir.filePath("out"));
  Write(dir.filePath("out/b.zt7"), "ancien");
  TZipArchive::TExtractOptions options;
  QStringList asked;
  options.Overwrite = [&asked](const QString& path) {
    asked << path;
    return false;
  };
  const auto r = TZipArchive::ExtractChecked(zip, dir.filePath("out"), options);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(asked, QStringList{dir.filePath("out/b.zt7")});
  EXPECT_EQ(Read(dir.filePath("out/b.zt7")), "ancien");
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("out/Société.zt7"))), "neuf");
}

TEST(ZipArchive, FailureKeepsTheExistingArchive) {
  QTemporaryDir dir;
  Write(dir.filePath("a.zip"), "old");
  QString error;
  EXPECT_FALSE(TZipArchive::Create(dir.filePath("a.zip"), {{dir.filePath("missing.pdf"), "missing.pdf"}}, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(Read(dir.filePath("a.zip")), "old");
  QStringList entries;
  EXPECT_FALSE(TZipArchive::List(dir.filePath("a.zip"), entries, error));
}

TEST(SelfExtractor, UnpacksWithUnzip) {
  QTemporaryDir dir;
  Write(dir.filePath("r.pdf"), "%PDF-1.4 x");
  QString error;
  ASSERT_TRUE(TZipArchive::Create(dir.filePath("r.zip"), {{dir.filePath("r.pdf"), "r.pdf"}}, error));
  ASSERT_TRUE(TSelfExtractor::Write(dir.filePath("r.zip"), dir.filePath("r.run"), "Fra", error)) << error.toStdString();
  EXPECT_TRUE(Read(dir.filePath("r.run")).startsWith("#!/bin/sh\n"));
  EXPECT_TRUE(Read(dir.filePath("r.run")).contains("Dossier de destination"));
  EXPECT_TRUE(QFile::permissions(dir.filePath("r.run")) & QFile::ExeOwner);
  if (QStandardPaths::findExecutable("unzip").isEmpty()) GTEST_SKIP() << "unzip is not installed";
  QProcess p;
  p.setWorkingDirectory(dir.path());
  p.start(dir.filePath("r.run"), {});
  ASSERT_TRUE(p.waitForStarted());
  p.write((dir.filePath("dest") + "\n").toUtf8());
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(Read(dir.filePath("dest/r.pdf")), "%PDF-1.4 x");
}

// A program that cannot unpack says so in its language, apostrophes included, then what failed,
// and fails.
TEST(SelfExtractor, FailureIsReportedInEachLanguage) {
  const struct {
    const char* langue;
    const char* message;
    const char* raison;
  } cases[] = {{"Fra", "L'extraction a échoué.", "unzip s'est terminé avec le code "},
               {"Ger", "Entpacken fehlgeschlagen.", "unzip endete mit Code "},
               {"Eng", "Extraction failed.", "unzip ended with code "}};
  const bool unzip = !QStandardPaths::findExecutable("unzip").isEmpty();
  for (const auto& c : cases) {
    QTemporaryDir dir;
    Write(dir.filePath("r.zip"), "not a zip");
    QString error;
    ASSERT_TRUE(TSelfExtractor::Write(dir.filePath("r.zip"), dir.filePath("r.run"), c.langue, error)) << error.toStdString();
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral("/bin/sh"), {dir.filePath("r.run")});
    ASSERT_TRUE(p.waitForStarted());
    p.write((dir.filePath("dest") + "\n").toUtf8());
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList erreurs = QString::fromUtf8(p.readAllStandardError()).trimmed().split(QLatin1Char('\n'));
    EXPECT_EQ(p.exitCode(), 1) << c.langue;
    EXPECT_EQ(erreurs.first(), QString::fromUtf8(c.message)) << erreurs.join('\n').toStdString();
    if (unzip) EXPECT_TRUE(erreurs.last().startsWith(QString::fromUtf8(c.raison))) << erreurs.join('\n').toStdString();
  }
}

// Nothing unpacked is never success, even into the current folder, which the program itself
// fills: a truncated archive, or no unzip to unpack it. The program says what failed.
TEST(SelfExtractor, NothingExtractedIsAFailureThatSaysWhy) {
  const bool unzip = !QStandardPaths::findExecutable("unzip").isEmpty();
  const struct {
    const char* cas;
    bool tronque, sansUnzip;
    const char* raison;
  } cases[] = {{"truncated archive", true, false, "unzip s'est terminé avec le code "},
               {"no unzip", false, true, "unzip n'est pas installé."}};
  for (const auto& c : cases) {
    if (!c.sansUnzip && !unzip) continue;
    QTemporaryDir dir;
    QByteArray contenu;
    for (int i = 0; i < 20000; ++i) contenu += char((i * 7919 + i / 13) % 251); // hardly compressed
    Write(dir.filePath("r.pdf"), contenu);
    QString error;
    ASSERT_TRUE(TZipArchive::Create(dir.filePath("r.zip"), {{dir.filePath("r.pdf"), "r.pdf"}}, error));
    QFile::remove(dir.filePath("r.pdf"));
    ASSERT_TRUE(TSelfExtractor::Write(dir.filePath("r.zip"), dir.filePath("r.run"), "Fra", error)) << error.toStdString();
    if (c.tronque) {
      QByteArray programme = Read(dir.filePath("r.run"));
      programme.chop(QFileInfo(dir.filePath("r.zip")).size() / 2); // half of the archive, none of the script
      Write(dir.filePath("r.run"), programme);
    }
    QProcess p;
    p.setWorkingDirectory(dir.path());
    if (c.sansUnzip) {
      // A PATH that holds mkdir and nothing else.
      QDir().mkpath(dir.filePath("bin"));
      ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable("mkdir"), dir.filePath("bin/mkdir")));
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("PATH"), dir.filePath("bin"));
      p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral("/bin/sh"), {dir.filePath("r.run")});
    ASSERT_TRUE(p.waitForStarted());
    p.write("\n"); // the proposed folder: "."
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString sortie = QString::fromUtf8(p.readAllStandardOutput());
    const QStringList erreurs = QString::fromUtf8(p.readAllStandardError()).trimmed().split(QLatin1Char('\n'));
    EXPECT_EQ(p.exitCode(), 1) << c.cas;
    EXPECT_FALSE(sortie.contains(QStringLiteral("Fichiers extraits"))) << c.cas << ": " << sortie.toStdString();
    EXPECT_EQ(erreurs.first(), QStringLiteral("L'extraction a échoué.")) << c.cas;
    EXPECT_TRUE(erreurs.last().startsWith(QString::fromUtf8(c.raison))) << c.cas << ": " << erreurs.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("r.pdf"))) << c.cas;
  }
}

// Hostile archives restored through the fuzz harness: nothing appears outside the target.
TEST(ZipArchive, FuzzHarnessReplaysItsCorpus) {
  ReplayFuzzCorpus(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/fuzz-corpus/archive_fuzzer"), FuzzArchiveRestore);
}

} // namespace
} // namespace zelvane::archive
