/*
 * Tests the text layer: number masks and number reading, date formats and serial dates, the
 * Windows-1252 codec, the splitting of format sections, and the atomic file writer. Most number
 * and date tests put French settings in force through a TFormatSettingsScope, so the expected
 * strings use a decimal comma and a blank between thousands. The atomic-write tests build their
 * fixtures in a QTemporaryDir and plant files named after the target plus ".zvtmp-", a process id
 * and a counter, to see which ones the next write removes. Several tests fork children and wait on
 * them, so they need a POSIX system.
 */
#include "platform/text/AtomicFile.h"
#include "platform/text/DateText.h"
#include "platform/text/Encoding.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace zelvane::text;

TEST(FormatFloat, MasksInFrenchSettings) {
  // The expected strings hold only while the scope lives: the decimal comma and the blank between
  // thousands come from the French settings it installs.
  TFormatSettingsScope scope(FrenchFormatSettings());
  struct Case { const char* mask; double value; const char* expected; };
  // Traced cases: -0.001 under 0.00 shows 0,00 with no minus; -1234.5 under #,##0 rounds away from
  // zero to -1 235; in a three-section mask the second section takes negatives without adding a
  // sign, so -2.25 becomes (2,3), and 0.01 takes the third section because it shows as zero at the
  // mask's one decimal place.
  const Case cases[] = {
      {"#,##0.##", 1234567.891, "1 234 567,89"},
      {"#,##0.##", 12.5, "12,5"},
      {"#,##0.##", 12, "12"},
      {"0.00", 3.14159, "3,14"},
      {"0.00", -0.001, "0,00"},
      {"#,##0", -1234.5, "-1 235"},
      {"0.0;(0.0);zéro", -2.25, "(2,3)"},
      {"0.0;(0.0);zéro", 0.01, "zéro"},
      {"0 \"€\"", 42, "42 €"},
      {"0.00E+00", 12345, "1,23E+04"},
      {"00000", 42, "00042"},
      {"#.##%", 0.5, ",5%"}, // "%" is a literal in these masks: no scaling
      // Blanks between the integer places stand between the digits, only where digits are on both sides.
      {"# ### ##0.", 2000, "2 000"},
      {"# ### ##0.", -1234567.4, "-1 234 567"},
      {"# ### ##0.", 123456789, "123 456 789"},
      {"# ### ##0.", 200, "200"},
      {"# ### ##0.", 0, "0"},
  };
  // The masks and results hold UTF-8 literals (é, €), so both are decoded as UTF-8; the mask is
  // streamed to name a failing case.
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected)) << c.mask;
}

TEST(NumberText, FloatToStrAndStrictReading) {
  TFormatSettingsScope scope(FrenchFormatSettings());
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  // 0.1 + 0.2 is not exactly 0.3 in binary, yet the text is 0,3, so FloatToStr rounds short of the
  // last binary digits.
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0,3");
  // Large magnitudes switch to exponent form with a signed exponent, as E+20 here; 100 stays
  // plain.
  EXPECT_EQ(FloatToStr(-1e20), "-1E+20");
  EXPECT_EQ(FloatToStr(100), "100");
  double v = 0;
  // Strict reading trims the blanks around the number but takes only the settings' decimal comma,
  // so 1.25 with a point fails while 1,25 reads as 1.25.
  EXPECT_TRUE(TryStrToFloat(" 1,25 ", v));
  EXPECT_DOUBLE_EQ(v, 1.25);
  EXPECT_FALSE(TryStrToFloat("1.25", v));
  EXPECT_FALSE(TryStrToFloat("abc", v));
  // StrToFloat throws EConvertError where TryStrToFloat returns false; StrToFloatDef gives its
  // default, 7 here, for an empty string.
  EXPECT_THROW(StrToFloat("x"), EConvertError);
  EXPECT_DOUBLE_EQ(StrToFloatDef("", 7), 7);
}

TEST(NumberText, LenientReading) {
  TFormatSettingsScope scope(FrenchFormatSettings());
  struct Case { const char* text; bool ok; double value; };
  // In these cases a point or a comma can be the decimal mark: with both present the last one is
  // (1.234,5 and 1,234.5 both give 1234.5), brackets make a negative, % divides by 100, and with
  // several commas none is decimal, so 1,2,3 reads as 123. A minus inside the number, as in 1-5,
  // fails.
  const Case cases[] = {
      {"1 234,5", true, 1234.5}, {"1\xc2\xa0" "234,5", true, 1234.5}, {"1.234,5", true, 1234.5},
      {"1,234.5", true, 1234.5}, {"12.5", true, 12.5},     {"-3", true, -3},
      {"(3)", true, -3},         {"15%", true, 0.15},      {"+2,5", true, 2.5},
      {"", false, 0},            {"abc", false, 0},        {"1,2,3", true, 123},
      {"-0012,50", true, -12.5}, {",5", true, 0.5},        {"12345678901234567890,5", true, 12345678901234567890.5},
      {"1,5e3", true, 1500},     {"1-5", false, 0},
  };
  for (const Case& c : cases) {
    double v = 0;
    // The value is compared only for a successful read; a failed read is expected to give no
    // value.
    EXPECT_EQ(ReadNumber(QString::fromUtf8(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

// A typed number in French (decimal ",", "." read as a decimal point) and in German ("." groups
// thousands): the number as read, or the position of the character that stops it.
TEST(NumberText, TypedNumbersPerLocale) {
  // error is the 1-based position of the character that stops the reading, 0 when the whole text
  // is a number; plain is that number with a '.' decimal and no grouping, e.g. 12a4 stops at 3,
  // the 'a'.
  struct Case { QChar decimal, group; const char* text; int error; const char* plain; };
  // The French cases group with a blank, so a single '.' is left to be read as a decimal point:
  // 1.400 gives 1.400, and a second point, as in 1.400.000, stops the reading at 6.
  const QChar fr = u' ', de = u'.';
  // A group mark needs exactly three digits after it and at most three before the first one;
  // otherwise the position given is that of the mark itself: 1.40 in German stops at 2, the '.',
  // 1400.000 at 5 and 150 0000 at 4, the blank. Mixing '.' and blank groups, as in 1.400 000,
  // stops at the blank, 6.
  const Case cases[] = {
      {u',', fr, "1.400", 0, "1.400"},       {u',', fr, "12,5", 0, "12.5"},        {u',', fr, "1.400.000", 6, ""},
      {u',', fr, " -3e2 ", 0, "-3e2"},       {u',', fr, "12a4", 3, ""},            {u',', fr, ",5", 0, ".5"},
      {u',', de, "1.400", 0, "1400"},        {u',', de, "1.400.000", 0, "1400000"}, {u',', de, "1.400,5", 0, "1400.5"},
      {u',', de, "1,4", 0, "1.4"},           {u',', de, "-12.345.678,25", 0, "-12345678.25"},
      {u',', de, "1.40", 2, ""},             {u',', de, "1.4000", 2, ""},          {u',', de, "1400.000", 5, ""},
      {u',', de, "1.400.00", 6, ""},         {u',', de, ".400", 1, ""},            {u',', de, "12.5", 3, ""},
      {u'.', u',', "1,400.5", 0, "1400.5"},  {u'.', u',', "1.4", 0, "1.4"},
      // Blanks between digits group thousands in every language: plain, no-break, narrow no-break.
      {u',', fr, "150 000", 0, "150000"},    {u',', fr, "1\u00a0400\u00a0000,5", 0, "1400000.5"},
      {u',', de, "1\u202f400\u202f000", 0, "1400000"}, {u',', fr, " 150 000 ", 0, "150000"},
      {u',', fr, "150 00", 4, ""},           {u',', fr, "1 50 000", 2, ""},       {u',', fr, "1500 000", 5, ""},
      {u',', fr, "150 0000", 4, ""},         {u',', fr, "150 000 a", 9, ""},      {u',', de, "1.400 000", 6, ""},
  };
  for (const Case& c : cases) {
    QString plain;
    // The text is decoded as UTF-8 because some cases hold no-break and narrow no-break blanks;
    // plain is checked only where the case expects a number.
    EXPECT_EQ(TypedNumberError(QString::fromUtf8(c.text), c.decimal, c.group, &plain), c.error) << c.text;
    if (c.error == 0) {
      EXPECT_EQ(plain.toStdString(), c.plain) << c.text;
    }
  }
}

// Stored and imported amounts read the same under any regional settings.
TEST(NumberText, InvariantAmounts) {
  TFormatSettingsScope scope(FrenchFormatSettings());
  struct Case { const char* text; bool ok; double value; const char* cleaned; };
  // French settings are in force yet play no part: ',' and '.' both act as the decimal mark and
  // any kind of blank groups, but a text with both marks (1,234.5), inf or trailing words is
  // refused. cleaned is the text in C form, '.' decimal and no blanks, as the accepted cases show.
  const Case cases[] = {
      {" 1 234,5 ", true, 1234.5, "1234.5"}, {"1\xc2\xa0" "234.5", true, 1234.5, "1234.5"},
      {"-0,25", true, -0.25, "-0.25"},       {"1\xe2\x80\xaf" "000", true, 1000, "1000"},
      {"", false, 0, ""},                    {"1,234.5", false, 0, ""},
      {"inf", false, 0, ""},                 {"12 abc", false, 0, ""},
  };
  for (const Case& c : cases) {
    double v = 0;
    QString cleaned;
    EXPECT_EQ(ReadInvariantAmount(QString::fromUtf8(c.text), v, &cleaned), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
      EXPECT_EQ(cleaned, QString::fromLatin1(c.cleaned)) << c.text;
    }
  }
}

TEST(DateText, FourDigitYearsAndConversions) {
  // A two-letter year in either case becomes yyyy and a four-letter one is left as it is; the
  // separator given is the one the format uses.
  EXPECT_EQ(FourDigitYearFormat("dd/mm/yy", '/'), "dd/mm/yyyy");
  EXPECT_EQ(FourDigitYearFormat("dd/MM/YY", '/'), "dd/MM/yyyy");
  EXPECT_EQ(FourDigitYearFormat("dd/mm/yyyy", '/'), "dd/mm/yyyy");
  EXPECT_EQ(FourDigitYearFormat("d.m.yy", '.'), "d.m.yyyy");

  TFormatSettings s = FrenchFormatSettings();
  // A two-digit year format is set first so that ForceFourDigitYears is seen changing the output
  // of the same DateToStr call from 24 to 2024.
  s.ShortDateFormat = "dd/mm/yy";
  TFormatSettingsScope scope(s);
  EXPECT_EQ(DateToStr(QDate(2024, 3, 5)), "05/03/24");
  ForceFourDigitYears();
  EXPECT_EQ(DateToStr(QDate(2024, 3, 5)), "05/03/2024");
  // dddd and mmmm give the French day and month names, nn the minutes and hh zero-padded hours, so
  // 9:07 shows as 09:07.
  EXPECT_EQ(FormatDateTime("dddd d mmmm yyyy hh:nn", QDateTime(QDate(2024, 3, 5), QTime(9, 7))), "mardi 5 mars 2024 09:07");
  QDate d;
  ASSERT_TRUE(TryStrToDate("31/12/2023", d));
  EXPECT_EQ(d, QDate(2023, 12, 31));
  // A dash separates too and a two-digit year 24 gives 2024; 31/02 is refused rather than rolled
  // into March.
  ASSERT_TRUE(TryStrToDate("1-2-24", d));
  EXPECT_EQ(d, QDate(2024, 2, 1));
  EXPECT_FALSE(TryStrToDate("31/02/2023", d));
  EXPECT_FALSE(TryStrToDate("demain", d));
  // The serial's whole part counts days and its fraction is the time of day, so .75 stays on the
  // same date and .5 is noon.
  EXPECT_DOUBLE_EQ(DateToSerial(QDate(2000, 1, 1)), 36526);
  EXPECT_EQ(SerialToDate(36526.75), QDate(2000, 1, 1));
  EXPECT_EQ(SerialToDateTime(36526.5).time(), QTime(12, 0));
}

TEST(Encoding, Windows1252RoundTrip) {
  // In Windows-1252 0x80 is the euro sign and 0x9C the oe ligature; a character with no code
  // there, like 日, becomes '?'.
  const QByteArray ansi("\x80 \xe9t\xe9 \x9c");
  const QString u = Windows1252ToUnicode(ansi);
  EXPECT_EQ(u, QString::fromUtf8("€ été œ"));
  EXPECT_EQ(UnicodeToWindows1252(u), ansi);
  EXPECT_EQ(UnicodeToWindows1252(QString::fromUtf8("日")), QByteArray("?"));
  // A UTF-8 byte-order mark is dropped; bytes that are not valid UTF-8, like a lone 0xE9, are read
  // one byte per character, giving é.
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF" "caf\xC3\xA9"), QString::fromUtf8("café"));
  EXPECT_EQ(DecodeText("caf\xE9"), QString::fromUtf8("café"));
}

namespace {

// The id of a process that has ended.
qint64 DeadProcessId() {
  // The child exits at once and is reaped before the id is returned, so the id names no running
  // process, not even an unreaped one, when a test plants files that carry it.
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

// An empty array stands also for a file that cannot be opened, so comparing with it does not prove
// the file exists.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(AtomicFile, TemporaryFilesOfDeadWritersGoAtTheNextWrite) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("book.ztw"));
  // dead names an ended process, live names the test's parent, which runs for the whole test,
  // other belongs to another target and foreign carries no process id; only dead should go.
  const QString dead = path + QStringLiteral(".zvtmp-%1-3").arg(DeadProcessId());
  const QString live = path + QStringLiteral(".zvtmp-%1-1").arg(qint64(getppid()));
  const QString other = dir.filePath(QStringLiteral("other.ztw.zvtmp-%1-1").arg(DeadProcessId()));
  const QString foreign = path + QStringLiteral(".zvtmp-notours");
  for (const QString& f : {dead, live, other, foreign}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // The write itself triggers the cleanup of the target's temporary files whose process no longer
  // runs.
  ASSERT_TRUE(WriteFileAtomic(path, "new"));
  EXPECT_EQ(Bytes(path), QByteArray("new"));
  EXPECT_FALSE(QFile::exists(dead));
  EXPECT_TRUE(QFile::exists(live)) << "a writer that still runs keeps its file";
  EXPECT_TRUE(QFile::exists(other)) << "only the temporary files of the file written";
  EXPECT_TRUE(QFile::exists(foreign));
}

// A file name is taken as it is written: brackets, stars and question marks are no patterns.
TEST(AtomicFile, TemporaryFilesOfNamesWithPatternCharacters) {
  QTemporaryDir dir;
  for (const char* name : {"Bilan [2024].zt7", "Bilan ?.zt7", "Bilan *.zt7"}) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    const QString dead = path + QStringLiteral(".zvtmp-%1-3").arg(DeadProcessId());
    // What a pattern made of the name would take too.
    const QString lookalike = dir.filePath(QStringLiteral("Bilan 2.zt7.zvtmp-%1-4").arg(DeadProcessId()));
    for (const QString& f : {dead, lookalike}) {
      QFile file(f);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(WriteFileAtomic(path, "new")) << name;
    EXPECT_FALSE(QFile::exists(dead)) << name;
    EXPECT_TRUE(QFile::exists(lookalike)) << name;
    // Removed so that the next name's round plants and checks its own lookalike alone.
    QFile::remove(lookalike);
  }
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndLeavesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("keep.ini"));
  ASSERT_TRUE(WriteFileAtomic(path, "old"));
  // Group read is set before the second write to check that the replaced file keeps the old file's
  // mode, not the temporary file's.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  ASSERT_TRUE(WriteFileAtomic(path, "newer"));
  EXPECT_EQ(Bytes(path), QByteArray("newer"));
  const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
  EXPECT_EQ(QFile::permissions(path) & others, QFile::ReadGroup) << "permissions kept";
  QString error;
  EXPECT_FALSE(WriteFileAtomic(dir.filePath(QStringLiteral("missing/x.ini")), "x", &error));
  EXPECT_FALSE(error.isEmpty());
  // A folder in the way of the rename.
  QDir().mkpath(dir.filePath(QStringLiteral("taken")));
  QFile(dir.filePath(QStringLiteral("taken/f"))).open(QIODevice::WriteOnly);
  // taken is a folder, so the rename onto it fails; afterwards keep.ini is the only file in the
  // folder, so the failed writes left no temporary file.
  EXPECT_FALSE(WriteFileAtomic(dir.filePath(QStringLiteral("taken")), "x", &error));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << QDir(dir.path()).entryList(QDir::Files).join(u' ').toStdString();
}

// A write that cannot be made says why, as the user can act on it: a missing folder, a file where
// a folder should be, a folder that is there but takes no new file.
TEST(AtomicFile, FailuresNameTheirCause) {
  QTemporaryDir dir;
  // plain is a file, so a path under it meets a non-folder; /proc is a folder that takes no new
  // file.
  QFile(dir.filePath(QStringLiteral("plain"))).open(QIODevice::WriteOnly);
  struct TCase {
    QString Path;
    const char* Says;
  } cases[] = {
      {dir.filePath(QStringLiteral("missing/x.zt7")), "dossier introuvable"},
      {dir.filePath(QStringLiteral("plain/x.zt7")), "un élément du chemin n'est pas un dossier"},
      {QStringLiteral("/proc/x.zt7"), "le dossier n'accepte pas de nouveau fichier"},
  };
  for (const TCase& c : cases) {
    QString error;
    EXPECT_FALSE(WriteFileAtomic(c.Path, "x", &error));
    // The whole message is compared: the path, a blank-colon-blank in the French manner, then the
    // cause.
    EXPECT_EQ(error, c.Path + QStringLiteral(" : ") + QString::fromUtf8(c.Says));
  }
}

// Contents written as they are made: the old file stays until the writer is done, whether it
// gives up, fails or throws half way.
TEST(AtomicFile, ContentsWrittenAsMadeReplaceTheFileOnlyWhenComplete) {
  // Unsynced (a lock file) is as atomic as synced, only not durable.
  for (const zelvane::text::TSync sync : {zelvane::text::TSync::Synced, zelvane::text::TSync::Unsynced}) {
    SCOPED_TRACE(int(sync));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_TRUE(WriteFileAtomic(path, QByteArray("old"), nullptr, {}, sync));
    // Each writer writes "half" and then succeeds (0), throws (1) or gives up with a reason (2);
    // only 0 returns true, so only it may replace the file.
    auto halfThen = [](int outcome) {
      return [outcome](QFile& file, QString* why) {
        file.write("half");
        if (outcome == 1) throw std::runtime_error("stopped");
        if (outcome == 2) *why = QStringLiteral("gave up");
        return outcome == 0;
      };
    };
    QString error;
    // The reason set by the writer comes back unchanged as the error.
    EXPECT_FALSE(WriteFileAtomic(path, halfThen(2), &error, {}, sync));
    EXPECT_EQ(error, QStringLiteral("gave up"));
    // The exception passes out of WriteFileAtomic to the caller, yet the old contents stay and, as
    // checked next, no temporary file is left.
    EXPECT_THROW(WriteFileAtomic(path, halfThen(1), &error, {}, sync), std::runtime_error);
    EXPECT_EQ(Bytes(path), QByteArray("old"));
    // Hidden files are counted too, so a temporary file with a dot-name would also show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
    ASSERT_TRUE(WriteFileAtomic(
        path, [](QFile& file, QString*) { return file.write("new ") == 4 && file.write("one") == 3; }, nullptr, {}, sync));
    EXPECT_EQ(Bytes(path), QByteArray("new one"));
  }
}

// Sections of number formats and masks: a ";" in quotes, brackets or after a backslash stays.
TEST(FormatSections, SplitOnTheSemicolonsOutsideQuotesAndBrackets) {
  struct TCase {
    const char* code;
    zelvane::text::TSectionSyntax syntax;
    QStringList sections;
  };
  const zelvane::text::TSectionSyntax mask{.Backslash = false, .Brackets = false, .SingleQuotes = true};
  const TCase cases[] = {
      {"#,##0;-#,##0;0", {}, {"#,##0", "-#,##0", "0"}},
      {"0\" a;b\";0", {}, {"0\" a;b\"", "0"}},
      {"[Red;x]0;0", {}, {"[Red;x]0", "0"}},
      {"0\\;0;0", {}, {"0\\;0", "0"}},
      {"0 'a;b';0", mask, {"0 'a;b'", "0"}},
      {"0\\;0", mask, {"0\\", "0"}},
      {"[a;b]", mask, {"[a", "b]"}},
      {"", {}, {""}},
  };
  for (const TCase& c : cases) EXPECT_EQ(zelvane::text::SplitFormatSections(QString::fromUtf8(c.code), c.syntax), c.sections) << c.code;
}

// A writer killed after its data is written but before the rename leaves a temporary file that
// names it; the next complete write of the same file removes it.
TEST(AtomicFile, AWriterKilledBeforeTheRenameLeavesNothingAfterTheNextWrite) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("dossier.zt7"));
  ASSERT_TRUE(WriteFileAtomic(path, "old"));
  // The pipe tells the parent that the child has written and flushed its data and is waiting, so
  // the kill falls after the temporary file exists and before the rename.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The write runs in the child, so the temporary file's name carries the child's process id,
    // which the parent checks below.
    WriteFileAtomic(path, [&](QFile& file, QString*) {
      file.write(QByteArray(1 << 20, 'n'));
      file.flush();
      (void)!write(ready[1], "x", 1);
      pause(); // killed here, between the data and the rename
      return true;
    });
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  // SIGKILL leaves the writer no chance to clean up; waitpid reaps it, so its id no longer names a
  // running or unreaped process when the next write looks.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  // Two files: the old target and the killed writer's temporary file.
  ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
  EXPECT_TRUE(left.join(u' ').contains(QStringLiteral("-%1-").arg(child))) << "the temporary file names its process";
  EXPECT_EQ(Bytes(path), QByteArray("old"));
  ASSERT_TRUE(WriteFileAtomic(path, "new"));
  // Only the target remains: the new write removed the killed writer's temporary file as well as
  // its own.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("dossier.zt7")});
}

// Never through a link; a new file gets the permissions asked, an existing one keeps its own; a
// temporary file of another host is left to its host unless it is a day old.
TEST(AtomicFile, LinksPermissionsAndOtherHosts) {
  QTemporaryDir dir;
  const QString outside = dir.filePath(QStringLiteral("outside")), link = dir.filePath(QStringLiteral("lien.zt7"));
  ASSERT_TRUE(WriteFileAtomic(outside, "intact"));
  ASSERT_TRUE(QFile::link(outside, link));
  QString error;
  // The target is a symbolic link: the write is refused with the link named, the file it points to
  // keeps its contents and the link stays a link.
  EXPECT_FALSE(WriteFileAtomic(link, "through", &error));
  EXPECT_TRUE(error.contains(link)) << error.toStdString();
  EXPECT_EQ(Bytes(outside), QByteArray("intact"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());

  const QString secret = dir.filePath(QStringLiteral("secrets.ini"));
  const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
  // owner is asked for a new file, so group and others get nothing.
  ASSERT_TRUE(WriteFileAtomic(secret, "a", nullptr, owner));
  EXPECT_EQ(QFile::permissions(secret) & (owner | others), owner);
  QFile::setPermissions(secret, owner | QFileDevice::ReadGroup);
  // The same request on an existing file does not narrow it: the group read set by hand stays.
  ASSERT_TRUE(WriteFileAtomic(secret, "b", nullptr, owner));
  EXPECT_EQ(QFile::permissions(secret) & (owner | others), owner | QFileDevice::ReadGroup);

  // These names carry a host part before the process id, so the process cannot be looked up from
  // this host.
  const QString foreign = secret + QStringLiteral(".zvtmp-autre-poste-%1-1").arg(DeadProcessId());
  const QString stale = secret + QStringLiteral(".zvtmp-autre-poste-%1-2").arg(DeadProcessId());
  for (const QString& f : {foreign, stale}) QFile(f).open(QIODevice::WriteOnly);
  QFile old(stale);
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  // Backdated by two days, past the one-day age at which another host's temporary file is removed
  // anyway.
  old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime);
  old.close();
  ASSERT_TRUE(WriteFileAtomic(secret, "c"));
  EXPECT_TRUE(QFile::exists(foreign)) << "another host's process cannot be asked";
  EXPECT_FALSE(QFile::exists(stale));
}
