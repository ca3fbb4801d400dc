// The zip directory and entries read from archives written by Python's zipfile, damaged archives
// refused, and archives we write read back by zipfile.
#include "platform/archive/ZipArchive.h"
#include "platform/archive/ZipDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace zelvane::archive {
namespace {

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a Python script with the arguments; its output.
QByteArray Python(const char* script, const QStringList& arguments) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
  p.waitForFinished(120000);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput();
}

// Every entry unpacked, by name.
std::map<QByteArray, QByteArray> Unpacked(const TZipDirectory& zip) {
  std::map<QByteArray, QByteArray> out;
  for (const TZipEntry& e : zip.Entries()) {
    std::string_view stored;
    QByteArray bytes(qsizetype(e.Size), '\0');
    if (zip.Stored(e, stored) && TZipDirectory::Unpack(e, stored, bytes.data())) out[e.Name] = bytes;
  }
  return out;
}

// Entries stored, deflated, with a comment after the directory, zip64 records, written by zipfile.
TEST(ZipDirectory, ReadsWhatZipfileWrites) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.zip"));
  const struct {
    const char* Name;
    const char* Script;
    int Entries;
  } cases[] = {
      {"stored and deflated, a comment, zip64 end records that need not be there",
       "import zipfile,sys\n"
       "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
       "  z.writestr('xl/workbook.xml','<workbook>'+'<sheet/>'*5000+'</workbook>',zipfile.ZIP_DEFLATED)\n"
       "  z.writestr('empty.txt','',zipfile.ZIP_STORED)\n"
       "  z.writestr('Soci\\u00e9t\\u00e9.bin',bytes(range(256))*40,zipfile.ZIP_STORED)\n"
       "  z.writestr('deflated-empty','',zipfile.ZIP_DEFLATED)\n"
       "  z.comment=b'a comment after the directory'\n",
       4},
      {"zip64 records (more than 65535 entries)",
       "import zipfile,sys\n"
       "with zipfile.ZipFile(sys.argv[1],'w',allowZip64=True) as z:\n"
       "  for i in range(70000): z.writestr('e%d'%i,'x%d'%i)\n",
       70000},
      {"zip64 fields in each entry",
       "import zipfile,sys\n"
       "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
       "  for n in ('a','b'):\n"
       "    with z.open(n,'w',force_zip64=True) as f: f.write(n.encode()*100000)\n",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(path);
    Python(c.Script, {path});
    if (c.Entries == 4) {
      // Zip64 end records added before an end record whose numbers are not saturated.
      Python("import struct,sys\n"
             "b=open(sys.argv[1],'rb').read()\n"
             "e=b.rindex(b'PK\\x05\\x06')\n"
             "n,size,start=struct.unpack('<IHHHHIIH',b[e:e+22])[4:7]\n"
             "z=struct.pack('<IQHHIIQQQQ',0x06064b50,44,45,45,0,0,n,n,size,start)\n"
             "l=struct.pack('<IIQI',0x07064b50,0,e,1)\n"
             "open(sys.argv[1],'wb').write(b[:e]+z+l+b[e:])\n",
             {path});
    }
    // What zipfile itself reads back, one line per entry: name, then the bytes in hex.
    const QList<QByteArray> lines = Python("import zipfile,sys\n"
                                           "z=zipfile.ZipFile(sys.argv[1])\n"
                                           "for i in z.infolist(): print(i.filename.encode().hex(), z.read(i).hex())\n",
                                           {path})
                                        .split('\n');
    const QByteArray bytes = FileBytes(path);
    const TZipDirectory zip(bytes.constData(), std::size_t(bytes.size()));
    ASSERT_TRUE(zip.Error().isEmpty()) << zip.Error().toStdString();
    ASSERT_EQ(zip.Entries().size(), std::size_t(c.Entries));
    EXPECT_EQ(zip.Find(zip.Entries().back().Name), std::ptrdiff_t(c.Entries - 1));
    EXPECT_EQ(zip.Find("missing"), -1);
    const auto unpacked = Unpacked(zip);
    EXPECT_EQ(unpacked.size(), std::size_t(c.Entries));
    for (const QByteArray& line : lines) {
      if (line.isEmpty()) continue;
      const QList<QByteArray> fields = line.split(' ');
      const QByteArray name = QByteArray::fromHex(fields.value(0));
      const auto it = unpacked.find(name);
      ASSERT_NE(it, unpacked.end()) << name.toStdString();
      EXPECT_TRUE(it->second == QByteArray::fromHex(fields.value(1))) << name.toStdString();
    }
  }
}

// Damaged archives: refused whole, or the damaged entry refused, never read past the bytes.
TEST(ZipDirectory, DamagedArchivesAndEntriesAreRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.zip"));
  Python("import zipfile,sys\n"
         "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
         "  z.writestr('a.xml','<a>'+'text '*2000+'</a>',zipfile.ZIP_DEFLATED)\n"
         "  z.writestr('b.bz2','text '*2000,zipfile.ZIP_BZIP2)\n",
         {path});
  const QByteArray good = FileBytes(path);
  const TZipDirectory whole(good.constData(), std::size_t(good.size()));
  ASSERT_TRUE(whole.Error().isEmpty());
  const TZipEntry a = whole.Entries().at(0);
  const int directory = int(good.lastIndexOf(QByteArray("PK\x01\x02", 4), good.lastIndexOf(QByteArray("PK\x01\x02", 4)) - 1));
  // Whole archives that are not read.
  for (const auto& [name, bytes] : std::vector<std::pair<const char*, QByteArray>>{
           {"empty", QByteArray()},
           {"not a zip", QByteArray(500, 'x')},
           {"cut in its directory", good.left(good.size() - 30)},
           {"end record pointing past the directory", good.left(good.size() - 6) + QByteArray("\xff\xff\x00\x00\x00\x00", 6)},
           {"directory entry not marked", good.left(directory) + "XX" + good.mid(directory + 2)}}) {
    SCOPED_TRACE(name);
    const TZipDirectory zip(bytes.constData(), std::size_t(bytes.size()));
    EXPECT_FALSE(zip.Error().isEmpty());
    EXPECT_TRUE(zip.Entries().empty());
  }
  // Entries that do not unpack to what the directory declares.
  std::string_view stored;
  ASSERT_TRUE(whole.Stored(a, stored));
  QByteArray out(qsizetype(a.Size) + 16, '\0');
  EXPECT_TRUE(TZipDirectory::Unpack(a, stored, out.data()));
  TZipEntry wrongCrc = a, longer = a, shorter = a, encrypted = a;
  wrongCrc.Crc ^= 1;
  longer.Size += 1;
  shorter.Size -= 1;
  encrypted.Encrypted = true;
  for (const TZipEntry& e : {wrongCrc, longer, shorter, encrypted}) EXPECT_FALSE(TZipDirectory::Unpack(e, stored, out.data()));
  std::string flipped(stored);
  flipped[flipped.size() / 2] ^= 0x40;
  EXPECT_FALSE(TZipDirectory::Unpack(a, flipped, out.data()));
  // A method other than stored and deflated is not unpacked.
  const TZipEntry& bz = whole.Entries().at(1);
  ASSERT_TRUE(whole.Stored(bz, stored));
  EXPECT_FALSE(TZipDirectory::Unpack(bz, stored, out.data()));
  // A local header moved off its place.
  TZipEntry moved = a;
  moved.Offset += 1;
  EXPECT_FALSE(whole.Stored(moved, stored));
}

// An archive we write: zipfile finds every entry whole (CRC checked), UTF-8 names, the files' times
// and permissions; ours reads it back.
TEST(ZipDirectory, ArchivesWeWriteAreReadByZipfile) {
  QTemporaryDir dir;
  QList<QPair<QString, QString>> files;
  const QByteArray text = QByteArray("Bilan ").repeated(3000), noise = [] {
    QByteArray n(5000, '\0');
    for (std::uint32_t i = 0, x = 7; i < 5000; ++i, x = x * 1664525u + 1013904223u) n[i] = char(x >> 24);
    return n;
  }();
  const struct {
    const char* Name;
    QByteArray Bytes;
  } contents[] = {{"Société.zt7", text}, {"sub/bruit.bin", noise}, {"vide.txt", QByteArray()}};
  const QDateTime when(QDate(2024, 3, 15), QTime(10, 20, 30));
  for (const auto& c : contents) {
    const QString file = dir.filePath(QString::number(files.size()));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.Bytes);
    f.flush();
    f.setFileTime(when, QFileDevice::FileModificationTime);
    f.close();
    files << qMakePair(file, QString::fromUtf8(c.Name));
  }
  const QString archive = dir.filePath(QStringLiteral("out.zip"));
  QString error;
  ASSERT_TRUE(TZipArchive::Create(archive, files, error)) << error.toStdString();
  const QByteArray report = Python("import zipfile,sys\n"
                                   "z=zipfile.ZipFile(sys.argv[1])\n"
                                   "assert z.testzip() is None\n"
                                   "for i in z.infolist():\n"
                                   "  print(i.filename, i.compress_type, '%d-%d-%d-%d-%d-%d' % i.date_time, oct(i.external_attr >> 16),\n"
                                   "        z.read(i).hex() + '.')\n",
                                   {archive});
  const QList<QByteArray> lines = report.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 3);
  for (int i = 0; i < 3; ++i) {
    const QList<QByteArray> f = lines[i].split(' ');
    SCOPED_TRACE(contents[i].Name);
    ASSERT_EQ(f.size(), 5);
    EXPECT_EQ(f[0].toStdString(), contents[i].Name);
    EXPECT_EQ(f[1], i == 0 ? "8" : "0"); // the noise and the empty file are stored
    EXPECT_EQ(f[2], "2024-3-15-10-20-30");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(files[i].first).constData(), &st), 0);
    EXPECT_EQ(f[3], "0o" + QByteArray::number(st.st_mode, 8));
    EXPECT_TRUE(QByteArray::fromHex(f[4].chopped(1)) == contents[i].Bytes);
  }
  const QString target = dir.filePath(QStringLiteral("back"));
  ASSERT_TRUE(TZipArchive::Extract(archive, target, error)) << error.toStdString();
  for (const auto& c : contents) EXPECT_TRUE(FileBytes(target + QLatin1Char('/') + QString::fromUtf8(c.Name)) == c.Bytes) << c.Name;
}

} // namespace
} // namespace zelvane::archive
