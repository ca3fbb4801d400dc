// Zip archives: round trip, entries that would leave the target folder, failures that keep an
// existing archive, and the self-extracting program.
#include "platform/archive/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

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
    zip_file_add(z, n.toUtf8().constData(), s, 0);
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

} // namespace
} // namespace zelvane::archive
