#include "platform/text/AtomicFile.h"
#include "platform/text/FileRead.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zelvane::text;

namespace {

QString FixtureFile(const QTemporaryDir& dir, const char* name, const QByteArray& data) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) throw std::runtime_error("cannot write the fixture");
  return path;
}

} // namespace

// What is not a regular file is refused at once, named in the message; what is too large is
// refused by its size before a byte is read (a sparse file of 2 GiB costs nothing to make).
TEST(FileRead, OnlyRegularFilesWithinTheLimitAreRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fifo = dir.filePath(QStringLiteral("pipe.zt7"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString sparse = dir.filePath(QStringLiteral("huge.zt7"));
  {
    QFile f(sparse);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(2) << 30));
  }
  const QString small = FixtureFile(dir, "small.txt", "abc");
  const QString empty = FixtureFile(dir, "empty.txt", {});
  struct TCase {
    const char* What;
    QString Path;
    qint64 Limit;
    const char* Reason; // empty: read
    QByteArray Data;
  } cases[] = {
      {"pipe", fifo, kMaxXmlFileBytes, "pas un fichier ordinaire", {}},
      {"folder", dir.path(), kMaxXmlFileBytes, "pas un fichier ordinaire", {}},
      {"device", QStringLiteral("/dev/zero"), kMaxXmlFileBytes, "pas un fichier ordinaire", {}},
      {"2 GiB", sparse, kMaxXmlFileBytes, "fichier trop volumineux (2147483648 octets", {}},
      {"one byte over", small, 2, "fichier trop volumineux (3 octets ; 2 au plus)", {}},
      {"missing", dir.filePath(QStringLiteral("none")), kMaxXmlFileBytes, "introuvable", {}},
      {"at the limit", small, 3, "", "abc"},
      {"empty", empty, 3, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    QByteArray data;
    QString why;
    const bool read = ReadRegularFile(c.Path, c.Limit, data, &why);
    EXPECT_EQ(read, !*c.Reason) << why.toStdString();
    if (*c.Reason) EXPECT_TRUE(why.contains(QString::fromUtf8(c.Reason))) << why.toStdString();
    else EXPECT_EQ(data, c.Data);
  }
}

// A save never replaces a pipe, a device or a folder standing under the file's name.
TEST(FileRead, AtomicWritesReplaceOnlyRegularFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fifo = dir.filePath(QStringLiteral("out.zt7"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = dir.filePath(QStringLiteral("folder.zt7"));
  ASSERT_TRUE(QDir().mkdir(folder));
  for (const QString& path : {fifo, folder}) {
    SCOPED_TRACE(path.toStdString());
    QString why;
    EXPECT_FALSE(WriteFileAtomic(path, "data", &why));
    EXPECT_TRUE(why.startsWith(path) && why.contains(QStringLiteral("pas un fichier ordinaire"))) << why.toStdString();
    EXPECT_TRUE(IsOtherThanRegularFile(path));
  }
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1); // the pipe alone
}

// Files of the user alone: made so whatever mode they had.
TEST(FileRead, RestrictToOwnerNarrowsTheMode) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = FixtureFile(dir, "secrets.ini", "[a]\r\nb=c\r\n");
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther));
  RestrictToOwner(path);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A process that has ended but is not reaped yet runs no more; its parent's lock would never fall.
TEST(FileRead, AnUnreapedProcessDoesNotRun) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  // The child ends at once; until it has, it may still run.
  siginfo_t info {};
  ASSERT_EQ(::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0); // ended, left unreaped
  EXPECT_FALSE(ProcessRuns(child));
  EXPECT_TRUE(ProcessRuns(::getpid()));
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(ProcessRuns(child));
}

// System errors a user meets are told in French, never by their number.
TEST(FileRead, SystemErrorsAreNamedInFrench) {
  for (const int code : {ENOSPC, EDQUOT, EACCES, EROFS, ENOENT, EISDIR, ELOOP, EMFILE, EBUSY, EFBIG, EXDEV, ENOMEM, ENXIO}) {
    SCOPED_TRACE(code);
    const QString text = ErrnoText(code);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(QStringLiteral("erreur système"))) << text.toStdString();
  }
  EXPECT_EQ(ErrnoText(ENOSPC), QStringLiteral("disque plein"));
}
