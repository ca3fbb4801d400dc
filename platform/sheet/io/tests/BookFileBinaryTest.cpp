// Binary workbooks: their values, and their reader run apart, bounded and failing only as an error.
#include "platform/sheet/io/tests/BookFileFixture.h"
#include "platform/sheet/io/tests/QStringPrint.h"
#include "platform/ini/Folders.h"
#include "platform/ipc/ChildLimits.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookFile.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/XlsReader.h"
#include "platform/sheet/io/XlsValueStream.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>

using namespace zelvane::sheet;
using namespace zelvane::sheet::test;

TEST_F(BookFileTest, BinaryWorkbooksGiveTheirValues) {
  // tests/data/make_values_xls.py writes this file.
  const QString path = QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/data/values.xls");
  const QByteArray before = FileBytes(path);
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("user.xls"));
  TBookFormat format;
  ASSERT_EQ(ReadBookFile(path, book, format), TBookFileType::Xls);
  ASSERT_EQ(book.SheetCount(), 2);
  EXPECT_EQ(book.Sheet(1).Name(), QStringLiteral("Données"));
  EXPECT_EQ(book.Sheet(2).Name(), QStringLiteral("Vide"));
  const TSheet& s = book.Sheet(1);
  EXPECT_EQ(s.Value(1, 1), TValue::Number(1.5));
  EXPECT_EQ(s.Value(1, 2), TValue::Text(QStringLiteral("Libellé")));
  EXPECT_EQ(s.Value(2, 1), TValue::Number(45000)) << "a date comes back as its serial number";
  EXPECT_EQ(s.Value(3, 3), TValue::Number(-7));
  EXPECT_EQ(book.Sheet(2).LastRow(), 0);
  EXPECT_EQ(FileBytes(path), before);
}

// A file whose strings make the binary-workbook library read far outside its buffers (found by
// fuzzing; it kills the reader under the sanitizers and feeds it garbage otherwise).
TEST_F(BookFileTest, ABinaryWorkbookThatBreaksItsReaderIsAnError) {
  const QString path = QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/data/damaged-strings.xls");
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("user.xls"));
  TBookFormat format;
  try {
    ReadBookFile(path, book, format);
    ADD_FAILURE() << "no error";
  } catch (const EBookFileError& e) {
    EXPECT_EQ(e.File(), path);
  }
}

// The reader of binary workbooks bounds itself before it opens the file, whoever starts it: its
// CPU time and address space are capped while it waits on a pipe nobody writes to.
TEST_F(BookFileTest, TheBinaryWorkbookReaderIsBoundedBeforeItReads) {
  const QString fifo = Path(QStringLiteral("attente.xls"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QProcess reader;
  reader.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/zvxlsread"), {fifo, QStringLiteral("1000")});
  ASSERT_TRUE(reader.waitForStarted());
  // Opening a pipe waits for its writer: the reader stands at its open.
  ASSERT_TRUE(reader.waitForReadyRead(30000));
  QFile limits(QStringLiteral("/proc/%1/limits").arg(reader.processId()));
  ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(limits.readAll());
  auto limitOf = [&](const char* name) {
    for (const QString& line : text.split(u'\n'))
      if (line.startsWith(QLatin1String(name))) return line.mid(26).simplified().section(u' ', 0, 0);
    return QString();
  };
  EXPECT_EQ(limitOf("Max cpu time"), QString::number(kXlsCpuSeconds)) << text.toStdString();
  if (!zelvane::ipc::kAddressSanitizer) EXPECT_EQ(limitOf("Max address space"), QString::number(kXlsMemoryBytes)) << text.toStdString();
  reader.kill();
  reader.waitForFinished();
}

// A bare BIFF2 stream of 212 bytes (found by fuzzing the reader) declares a sheet of 255 rows by
// 65,283 columns: refused for its size before the library builds a grid of 270 MB for it, so
// even a reader held to 128 MB names the fault.
TEST_F(BookFileTest, ABareBinaryStreamOfImpossibleSizeIsRefusedBeforeItIsOpened) {
  const QString path = QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/fuzz-corpus/xls_fuzzer/raw-biff2-huge-dimensions.xls");
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("user.xls"));
  TXlsLimits limits;
  limits.MemoryBytes = 128ll << 20;
  try {
    ReadXlsValues(path, book, limits);
    ADD_FAILURE() << "no error";
  } catch (const EBookFileError& e) {
    EXPECT_TRUE(e.Problem().contains(QStringLiteral("dimensions are too large"))) << e.Message().toStdString();
  }
}

// The reader of binary workbooks runs apart: whatever becomes of it, the caller gets an error.
TEST_F(BookFileTest, ABinaryWorkbookReaderThatFailsIsOnlyAnError) {
  const QString xls = QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/data/values.xls");
  const QString folder = Path(QStringLiteral("program"));
  QDir().mkpath(folder);
  zelvane::ini::SetProgramFolder(folder);
  struct TCase {
    const char* What;
    const char* Script; // the reader's stand-in; null for none
    const char* Problem;
  } cases[] = {
      {"no reader", nullptr, "missing"},
      {"a crash", "kill -SEGV $$", "stopped"},
      {"an unknown record", "printf 'ZVX1Q'", "damaged output"},
      {"a cell before any sheet", "printf 'ZVX1N\\001\\0\\0\\0\\001\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0'", "damaged output"},
      {"a cell outside the sheet", "printf 'ZVX1S\\001\\0\\0\\0AN\\0\\0\\0\\001\\001\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0'", "damaged output"},
      {"a text longer than it may be", "printf 'ZVX1S\\377\\377\\377\\377'", "damaged output"},
      {"an output cut short", "printf 'ZVX1S\\001\\0'", "to its end"},
      {"a failure without a word", "printf 'ZVX1'; exit 7", "code 7"},
      {"an error of the reader", "printf 'ZVX1E\\002\\0\\0\\0S1\\003\\0\\0\\0bad'; exit 1", "bad"},
      {"a reader that never ends", "exec sleep 30", "too long"},
  };
  TXlsLimits limits;
  limits.WallMs = 1000;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const QString program = QDir(folder).filePath(QStringLiteral("zvxlsread"));
    QFile::remove(program);
    if (c.Script) {
      PutBytes(program, QByteArray("#!/bin/sh\n") + c.Script + "\n");
      QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("user.xls"));
    try {
      ReadXlsValues(xls, book, limits);
      ADD_FAILURE() << "no error";
    } catch (const EBookFileError& e) {
      EXPECT_EQ(e.File(), xls);
      EXPECT_TRUE(e.Problem().contains(QString::fromUtf8(c.Problem))) << e.Message().toStdString();
    }
  }
}
