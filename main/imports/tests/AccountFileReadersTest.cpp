/*
 * Checks the three account-file readers: ETAFI text, a folder of Winners .plq files and a BEIC
 * .xls workbook. Each reader fills a TImportDictionary and returns its warnings. Each test builds
 * its input on the spot, as strings, files in a temporary folder or a workbook written by a Python
 * script. It then checks which keys are stored, how numbers are normalised, which boxes are left
 * out and how many warnings come back. ETAFI and BEIC values carry kMark, while Winners values do
 * not.
 */
#include "main/imports/AccountFileReaders.h"
#include "main/imports/ImportError.h"
#include "platform/ini/Folders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane::imports;

namespace {

// kMark is the separator the ETAFI and BEIC expectations wrap values in; for BEIC it stands
// before, between and after the two year columns.
const QString kMark(kWordMark);

// An ETAFI line: form, column at 33, box at 36, value from 53, a closing character.
QString EtafiLine(const QString& form, const QString& column, const QString& box, const QString& value) {
  // For "BIA", "20", "AA": the form fills 32 characters, "20 AA" takes characters 33 to 37,
  // padding to 52 puts the value's first character at 53, and "*" closes the line.
  return (form.leftJustified(32, u' ') + column + u' ' + box).leftJustified(52, u' ') + value + u'*';
}
QString EtafiIdentity(const char* start, const QString& value) {
  // The start string is padded to 58 characters, so the identity value begins at character 59.
  return QString::fromLatin1(start).leftJustified(58, u' ') + value + u'*';
}

void WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

} // namespace

TEST(EtafiReader, IdentityUnitsAndFilteredBoxes) {
  const QStringList lines = {
      QStringLiteral("HEADER"),
      EtafiIdentity("BIA                          30010A", QStringLiteral("SOCIETE X")),
      EtafiIdentity("BIA                          40040A", QStringLiteral("12")),
      EtafiIdentity("BIA                          70035A", QStringLiteral("31/12/2023")),
      EtafiIdentity("IDFe                        530025A", QStringLiteral("kFRF")),
      EtafiLine(QStringLiteral("BIA"), QStringLiteral("20"), QStringLiteral("AA"), QStringLiteral("1 500,25")),
      EtafiLine(QStringLiteral("BIA"), QStringLiteral("25"), QStringLiteral("AB"), QStringLiteral("7")),
      EtafiLine(QStringLiteral("RDI"), QStringLiteral("35"), QStringLiteral("1A"), QStringLiteral("8")),
      EtafiLine(QStringLiteral("RDI"), QStringLiteral("35"), QStringLiteral("GA"), QStringLiteral("9")),
      EtafiLine(QStringLiteral("AMO"), QStringLiteral("55"), QStringLiteral("CX"), QStringLiteral("=A1")),
      EtafiLine(QStringLiteral("AMO"), QStringLiteral("45"), QStringLiteral("CY"), QStringLiteral("1e999")),
      EtafiLine(QStringLiteral("XXX"), QStringLiteral("20"), QStringLiteral("ZZ"), QStringLiteral("5")),
      QStringLiteral("BIA"),
  };
  TImportDictionary d;
  // The lines are joined and passed as UTF-8 bytes, as a file's content would be; the leading
  // "HEADER" and the short trailing "BIA" line must not stop the reader.
  const QStringList warnings = ReadEtafiText(lines.join(u'\n').toUtf8(), d);
  EXPECT_EQ(d.Value(QStringLiteral("Div1010")), QStringLiteral("SOCIETE X"));
  EXPECT_EQ(d.Value(QStringLiteral("NMOIS")), kMark + QStringLiteral("12"));
  EXPECT_EQ(d.Value(QStringLiteral("DATECLOT")), QStringLiteral("31/12/2023"));
  EXPECT_TRUE(d.Contains(QStringLiteral("kFRF")));
  EXPECT_FALSE(d.Contains(QStringLiteral("EUR")));
  // "1 500,25" is stored as "1500.25": the space is dropped and the comma becomes the decimal
  // point.
  EXPECT_EQ(d.Value(QStringLiteral("AA")), kMark + QStringLiteral("1500.25"));
  // AB, 1A, CX with "=A1", CY with "1e999" and ZZ of form XXX are all left out, while GA in the
  // same RDI column as 1A is kept.
  EXPECT_FALSE(d.Contains(QStringLiteral("AB")));
  EXPECT_FALSE(d.Contains(QStringLiteral("1A")));
  EXPECT_EQ(d.Value(QStringLiteral("GA")), kMark + QStringLiteral("9"));
  EXPECT_FALSE(d.Contains(QStringLiteral("CX")));
  EXPECT_FALSE(d.Contains(QStringLiteral("CY")));
  EXPECT_FALSE(d.Contains(QStringLiteral("ZZ")));
  EXPECT_EQ(warnings.size(), 2);
}

TEST(WinnersReader, ReadsTheFolderAndNamesMissingFiles) {
  QTemporaryDir dir;
  const QString f = dir.path();
  // Identity: lines from 0, words from 1 (an empty first field does not count).
  QStringList id(12);
  id[3] = QStringLiteral("\ta\tb\tc\td\t31/12/2023\tf\tg\t123456789");
  id[5] = QStringLiteral("a\tb\tc\td\te\tWINCO SA");
  id[7] = QStringLiteral("a\tb\tc\t4 PLACE NETTE");
  id[9] = QStringLiteral("a\tb\tc\t69001");
  id[11] = QStringLiteral("a\tb\tc\tLYON");
  WriteFile(f + QStringLiteral("/A12059f.plq"), id.join(u'\n').toUtf8());
  // Only the identity file exists, so nine files are named as missing, and the read throws before
  // storing anything in d.
  EXPECT_EQ(WinnersMissingFiles(f, u'A').size(), 9);
  TImportDictionary d;
  EXPECT_THROW(ReadWinnersFolder(f, u'A', d), EImportError);
  EXPECT_EQ(d.Count(), 0);
  // Every name in the list except the first is created empty, which completes the folder; the two
  // files written next overwrite their empty copies.
  for (const QString& name : WinnersFiles(u'A').mid(1)) WriteFile(f + u'/' + name, QByteArray());
  // In the first line, "(AA)" stores "1000.5" under AA while the ABCD/7 pair is not stored; the
  // second line starts with an empty field, and neither B nor AC is stored.
  WriteFile(f + QStringLiteral("/A12050.plq"), "x\tx\tx\t(AA)\t1 000,5\tABCD\t7\n\tx\tx\tB\t3\tAC\tz\n");
  WriteFile(f + QStringLiteral("/A12051.plq"), "x\tx\tx\tDA\t=1+1\n");
  const QStringList warnings = ReadWinnersFolder(f, u'A', d);
  EXPECT_EQ(d.Value(QStringLiteral("Div1010")), QStringLiteral("WINCO SA"));
  EXPECT_EQ(d.Value(QStringLiteral("Div1000")), QStringLiteral("123456789"));
  EXPECT_EQ(d.Value(QStringLiteral("DATECLOT")), QStringLiteral("31/12/2023"));
  EXPECT_EQ(d.Value(QStringLiteral("-12")), QStringLiteral("4 PLACE NETTE"));
  EXPECT_EQ(d.Value(QStringLiteral("CODEPOSTAL")), QStringLiteral("69001"));
  EXPECT_EQ(d.Value(QStringLiteral("VILLE")), QStringLiteral("LYON"));
  EXPECT_EQ(d.Value(QStringLiteral("NMOIS")), QStringLiteral("12"));
  // Unlike ETAFI, Winners values are stored without kMark.
  EXPECT_EQ(d.Value(QStringLiteral("AA")), QStringLiteral("1000.5"));
  EXPECT_FALSE(d.Contains(QStringLiteral("ABCD")));
  EXPECT_FALSE(d.Contains(QStringLiteral("B")));
  EXPECT_FALSE(d.Contains(QStringLiteral("AC"))); // its value is no number
  EXPECT_FALSE(d.Contains(QStringLiteral("DA")));
  EXPECT_EQ(warnings.size(), 2);
}

// A BEIC workbook written by an independent writer (xlwt).
TEST(BeicReader, ReadsAnXlsWorkbook) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("beic.xls"));
  // Rows and columns are zero-based. The name sits in B1, and the closing dates and month counts
  // sit in columns C and E of rows 5 and 6. AA is in row 7, with "abc" in column G. Row 8 holds
  // the numeric code 0, and row 9 holds AB with 1e300 in column C only.
  const QString script = QStringLiteral(
      "import sys, xlwt, datetime\n"
      "wb = xlwt.Workbook(); s = wb.add_sheet('Bilan')\n"
      "d = xlwt.easyxf(num_format_str='D-MMM-YY')\n"
      "s.write(0, 1, 'BEIC TEST')\n"
      "s.write(4, 2, datetime.date(2023, 12, 31), d); s.write(4, 4, datetime.date(2022, 12, 31), d)\n"
      "s.write(5, 2, 12); s.write(5, 4, 12)\n"
      "s.write(6, 1, 'AA'); s.write(6, 2, 1234.5); s.write(6, 4, 1000); s.write(6, 6, 'abc')\n"
      "s.write(7, 1, 0); s.write(7, 2, 5)\n"
      "s.write(8, 1, 'AB'); s.write(8, 2, 1e300)\n"
      "wb.save(sys.argv[1])\n");
  // The system's Python, where the Debian package puts xlwt.
  QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
  // Falls back to any python3 on the search path when none is found in /usr/bin.
  if (python.isEmpty()) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  QProcess py;
  py.start(python, {QStringLiteral("-c"), script, path});
  ASSERT_TRUE(py.waitForFinished(30000));
  // A script failure stops the test here and prints Python's error output.
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  zelvane::ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR)); // where zvxlsread is built
  TImportDictionary d;
  const QStringList warnings = ReadBeicFile(path, d);
  EXPECT_EQ(d.Value(QStringLiteral("Div1010")), QStringLiteral("BEIC TEST"));
  EXPECT_EQ(d.Value(QStringLiteral("DATECLOT")), kMark + QStringLiteral("31/12/2023") + kMark + QStringLiteral("31/12/2022") + kMark);
  EXPECT_EQ(d.Value(QStringLiteral("NMOIS")), kMark + QStringLiteral("12") + kMark + QStringLiteral("12") + kMark);
  // Only columns C and E reach the value, so the "abc" in column G is not part of it.
  EXPECT_EQ(d.Value(QStringLiteral("AA")), kMark + QStringLiteral("1234.5") + kMark + QStringLiteral("1000") + kMark);
  // A code written as the number 0 gives no key.
  EXPECT_FALSE(d.Contains(QStringLiteral("0")));
  // 1e300 comes back as "1e+300", and the missing second year leaves an empty slot between the
  // last two marks.
  EXPECT_EQ(d.Value(QStringLiteral("AB")), kMark + QStringLiteral("1e+300") + kMark + kMark);
  EXPECT_EQ(warnings.size(), 1);

  // A 12-byte file whose content is not a workbook; the reader must throw EImportError with a
  // message naming the file, and a missing throw counts as a failure.
  WriteFile(dir.filePath(QStringLiteral("bad.xls")), QByteArray("\xD0\xCF\x11\xE0garbage", 12));
  try {
    ReadBeicFile(dir.filePath(QStringLiteral("bad.xls")), d);
    ADD_FAILURE();
  } catch (const EImportError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("bad.xls")));
  }
}
