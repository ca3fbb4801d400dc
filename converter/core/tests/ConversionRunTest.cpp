#include "converter/core/ConversionRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFile>
#include <QTemporaryDir>

using namespace zelvane::converter;
using zelvane::paradox::TParadoxTable;
using zelvane::paradox::TValue;

namespace {

class TScriptedHost : public IConversionHost {
public:
  std::optional<char> ChooseSeparator() override {
    ++Asked;
    return Answer;
  }
  std::optional<char> Answer;
  int Asked = 0;
};

QString Texts(int id) {
  if (id == TextId::BadNumber) return QString("[908] line %1 value %2 code %3 year %4");
  if (id == TextId::FilesReplaced) return QString("[911] %1");
  if (id == TextId::TooManyYears) return QString("[914] %1 %2");
  if (id == TextId::LineTooLong) return QString("[915] %1 %2 %3");
  if (id == TextId::LogNotSaved) return QString("[916] %1");
  return QString("[%1] ").arg(id);
}

// Two years; numbers unquoted, texts quoted: a text line, a long code, a repeated code, a value
// missing for one year.
const char* kAcme = "\"ACME S.A.\",\"\",\"2003\",\"2002\"\r\n"
                    "\"1\",\"DATECLOT\",\"31/12/2003\",\"31/12/2002\"\r\n"
                    "\"1\",\"NB MOIS\",12,9\r\n"
                    "\"1\",\"NOM\",\"ACME\",\"ACME\"\r\n"
                    "\"1\",\"FL\",1500.5,1400\r\n"
                    "\"1\",\"CODE_LONGER_THAN_15\",1,2\r\n"
                    "\"1\",\"GA\",,-7\r\n"
                    "\"1\",\"FL\",1600,1300\r\n";

QByteArray Export(const QByteArray& company, const QByteArray& dates, const QByteArray& body) {
  return "\"" + company + "\",\"\",\"y1\",\"y2\"\r\n\"1\",\"DATECLOT\"," + dates + "\r\n" + body;
}

class ConversionRunTest : public ::testing::Test {
protected:
  QString Write(const QString& name, const QByteArray& content) {
    const QString path = FIn.path() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
  TConversionRun MakeRun(const QStringList& files, TConversionOptions options = {}) {
    options.SaveLog = false;
    return TConversionRun(files, FOut.path(), options, Texts, &FHost);
  }
  TParadoxTable Table(const QString& name, const QString& folder = {}) {
    return TParadoxTable::Open((folder.isEmpty() ? FOut.path() : folder) + "/" + name + ".zhf");
  }
  QStringList OutFiles() const { return QDir(FOut.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir FIn, FOut;
  TScriptedHost FHost;
};

double Num(const TParadoxTable& t, const QString& code) { return std::get<double>(t.Record(t.FindKey(code))[2]); }
QString Text(const TParadoxTable& t, const QString& code) {
  const TValue v = t.Record(t.FindKey(code))[3];
  return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString("<null>");
}

TEST_F(ConversionRunTest, ExportBecomesOneTablePerYearAndReadsBack) {
  auto run = MakeRun({Write("acme.asc", kAcme)});
  run.Run();
  EXPECT_EQ(run.ConvertedCount(), 1);
  EXPECT_EQ(run.ErrorCount(), 0);
  EXPECT_EQ(run.Tables(), QStringList({"ACME S.A._31122003", "ACME S.A._31122002"}));
  EXPECT_EQ(run.Folders(), QStringList({FOut.path(), FOut.path()}));

  const TParadoxTable y1 = Table("ACME S.A._31122003");
  EXPECT_EQ(Text(y1, "Div10"), "31/12/2003");
  EXPECT_EQ(Text(y1, "Div20"), "12");
  EXPECT_EQ(std::get<qint16>(y1.Record(y1.FindKey("Div10"))[1]), 2);
  EXPECT_EQ(Num(y1, "FL"), 1600.0);                 // the later line of a code wins
  EXPECT_EQ(Num(y1, "CODE_LONGER_THA"), 1.0);       // cut to 15 characters
  EXPECT_EQ(y1.FindKey("CODE_LONGER_THAN_15"), y1.FindKey("CODE_LONGER_THA"));
  EXPECT_EQ(y1.FindKey("GA"), -1);                  // empty value for this year
  EXPECT_EQ(y1.FindKey("NOM"), -1);                 // text lines are not stored
  EXPECT_EQ(y1.FindKey("DATECLOT"), -1);
  EXPECT_EQ(Num(y1, "NB MOIS"), 12.0);
  EXPECT_EQ(y1.RecordCount(), 5); // Div10, Div20, NB MOIS, FL, the long code

  const TParadoxTable y2 = Table("ACME S.A._31122002");
  EXPECT_EQ(Text(y2, "Div20"), "9");
  EXPECT_EQ(Num(y2, "GA"), -7.0);
  EXPECT_EQ(Num(y2, "FL"), 1300.0);
  EXPECT_EQ(OutFiles().size(), 6); // three files per table, nothing else
}

TEST_F(ConversionRunTest, BadNumberIsReportedWithItsLineAndTheCompanyIsNotConverted) {
  const QString bad = Write("bad.asc", Export("BAD", "\"31/12/2003\",\"31/12/2002\"", "\"1\",\"FL\",1,2\r\n\"1\",\"GA\",3,1x2\r\n"));
  const QString good = Write("good.asc", kAcme);
  auto run = MakeRun({bad, good});
  run.Run();
  EXPECT_EQ(run.ConvertedCount(), 1);
  EXPECT_EQ(run.ErrorCount(), 1);
  EXPECT_EQ(run.Tables(), QStringList({"ACME S.A._31122003", "ACME S.A._31122002"}));
  EXPECT_TRUE(run.Log().join("|").contains("line 4 value 1x2 code GA year 2")) << run.Log().join("|").toStdString();
  // Nothing of the company was written: the log says so rather than that tables were removed.
  EXPECT_TRUE(run.Log().join("|").contains("[913]"));
  EXPECT_FALSE(run.Log().join("|").contains("[911]"));
  for (const QString& f : OutFiles()) EXPECT_FALSE(f.startsWith("BAD")) << f.toStdString(); // year 1 removed too
}

TEST_F(ConversionRunTest, DifferentCompaniesNeverShareATableButTheSameCompanyIsReplaced) {
  // Before, "A/B", "A:B" and "A_B" all gave "A_B_...", kept apart by a number that lived for one
  // run only: a later run replaced another company's tables. Each run here is a separate one.
  const QByteArray dates = "\"31/12/2003\",\"31/12/2002\"";
  const QList<std::pair<QByteArray, int>> runs = {{"A/B", 1}, {"A:B", 2}, {"A_B", 3}, {"A/B", 4}, {"../../x", 5}, {".profile", 6}};
  for (const auto& [company, value] : runs) {
    auto run = MakeRun({Write("f.asc", Export(company, dates, "\"1\",\"FL\"," + QByteArray::number(value) + ",1\r\n"))});
    run.Run();
    EXPECT_EQ(run.ConvertedCount(), 1) << company.constData();
    if (company == "A:B") EXPECT_TRUE(run.Log().join("|").contains("[909] A%3AB_31122003"));
  }
  EXPECT_EQ(Num(Table("A%2FB_31122003"), "FL"), 4.0); // A/B converted twice: replaced
  EXPECT_EQ(Num(Table("A%3AB_31122003"), "FL"), 2.0);
  EXPECT_EQ(Num(Table("A_B_31122003"), "FL"), 3.0);
  EXPECT_EQ(Num(Table("%2E.%2F..%2Fx_31122003"), "FL"), 5.0); // stays in the destination
  EXPECT_EQ(Num(Table("%2Eprofile_31122003"), "FL"), 6.0);    // and is not hidden
  EXPECT_EQ(OutFiles().size(), 5u * 2 * 3);
  EXPECT_TRUE(QDir(FOut.path()).entryList(QDir::Hidden | QDir::Files).size() == OutFiles().size());
  EXPECT_EQ(QDir(FOut.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);
}

TEST_F(ConversionRunTest, RepeatedOrMissingClosingDatesKeepEveryYear) {
  auto run = MakeRun({Write("r.asc", Export("R", "\"31/12/2003\",\"31/12/2003\"", "\"1\",\"FL\",1,2\r\n")),
                      Write("m.asc", "\"M\",\"\",\"y1\",\"y2\"\n\"1\",\"FL\",5,6\n")});
  run.Run();
  EXPECT_EQ(run.Tables(), QStringList({"R_31122003", "R_31122003 (2)", "M_", "M_ (2)"}));
  EXPECT_EQ(Num(Table("R_31122003"), "FL"), 1.0);
  EXPECT_EQ(Num(Table("R_31122003 (2)"), "FL"), 2.0);
  EXPECT_EQ(Text(Table("M_"), "Div10"), "<null>");
  EXPECT_EQ(Num(Table("M_ (2)"), "FL"), 6.0);
}

TEST_F(ConversionRunTest, SeparatorChoiceMissingFilesAndFilesWithoutYears) {
  FHost.Answer = std::nullopt; // the user cancels the separator dialog
  auto run = MakeRun({Write("both.asc", "\"A, B\";\"\";\"1\"\n"), FIn.path() + "/missing.asc",
                      Write("none.asc", "\"JUSTANAME\"\n")});
  run.Run();
  EXPECT_EQ(FHost.Asked, 2); // line 1 with both separators, then with neither
  EXPECT_EQ(run.Separator(), '\0');
  EXPECT_EQ(run.ConvertedCount(), 2); // no year: converted, no table
  EXPECT_EQ(run.ErrorCount(), 1);
  EXPECT_TRUE(run.Tables().isEmpty());
  EXPECT_TRUE(run.Log().join("|").contains("[900] " + FIn.path() + "/missing.asc"));

  FHost.Answer = ';';
  auto chosen = MakeRun({Write("semi.asc", Export("S", "\"31/12/2003\",\"x\"", "").replace(',', ';'))});
  chosen.Run();
  EXPECT_EQ(chosen.Separator(), ';');
  EXPECT_EQ(chosen.Tables().size(), 2);
}

TEST_F(ConversionRunTest, SubFoldersGetAFreeNumberAndTheLogIsWritten) {
  QDir(FOut.path()).mkdir("acme");
  const QString log = FOut.path() + "/run.log";
  TConversionRun run({Write("acme.asc", kAcme)}, FOut.path(), {true, true, log}, Texts, &FHost);
  run.Run();
  EXPECT_EQ(run.Folders().value(0), FOut.path() + "/acme1");
  const QString all = run.Log().join("|");
  EXPECT_LT(all.indexOf("[906] " + FOut.path() + "/acme1"), all.indexOf("[904] " + FOut.path() + "/acme1"));
  EXPECT_TRUE(TParadoxTable::Exists(FOut.path() + "/acme1/ACME S.A._31122003.zhf"));
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray content = file.readAll();
  EXPECT_EQ(content.count("\r\n"), run.Log().size());
}

TEST_F(ConversionRunTest, WorkerThreadsGiveTheSameTablesCountsAndLog) {
  const QByteArray dates = "\"31/12/2003\",\"31/12/2002\"";
  const QStringList files = {Write("1.asc", kAcme), Write("2.asc", Export("BAD", dates, "\"1\",\"FL\",1,x\r\n")),
                             Write("3.asc", Export("A/B", dates, "\"1\",\"FL\",1,1\r\n")), FIn.path() + "/none.asc",
                             Write("4.asc", Export("A:B", dates, "\"1\",\"FL\",2,2\r\n")), Write("5.asc", kAcme)};
  auto outcome = [&](int threads) {
    QTemporaryDir out;
    TConversionRun run(files, out.path(), {false, false, {}, threads}, Texts, &FHost);
    run.Run();
    QStringList log = run.Log();
    log.replaceInStrings(out.path(), "OUT");
    return std::make_tuple(run.ConvertedCount(), run.ErrorCount(), run.Tables(), log,
                           QDir(out.path()).entryList(QDir::Files, QDir::Name));
  };
  const auto single = outcome(0);
  EXPECT_EQ(std::get<0>(single), 4);
  EXPECT_EQ(std::get<1>(single), 2);
  EXPECT_EQ(outcome(3), single);
}

TEST_F(ConversionRunTest, WithWorkerThreadsTheLastFileOfACompanyWins) {
  const QByteArray dates = "\"31/12/2003\",\"31/12/2002\"";
  // A long file, then short ones: the later table of the same company is ready to write first.
  QByteArray longBody;
  for (int line = 0; line < 20000; ++line) longBody += "\"1\",\"C" + QByteArray::number(line) + "\",1,2\r\n";
  const QStringList files = {Write("1.asc", Export("ODD", dates, longBody + "\"1\",\"FL\",1,-1\r\n")),
                             Write("2.asc", Export("EVEN", dates, "\"1\",\"FL\",2,-2\r\n")),
                             Write("3.asc", Export("ODD", dates, "\"1\",\"FL\",3,-3\r\n"))};
  for (const int threads : {0, 1, 3, 4}) {
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(threads);
      QDir(FOut.path()).removeRecursively();
      QDir().mkpath(FOut.path());
      auto run = MakeRun(files, {false, false, {}, threads});
      run.Run();
      EXPECT_EQ(run.ConvertedCount(), 3);
      const TParadoxTable odd = Table("ODD_31122002");
      EXPECT_EQ(Num(odd, "FL"), -3.0);
      EXPECT_EQ(Num(Table("ODD_31122003"), "FL"), 3.0);
      EXPECT_EQ(odd.RecordCount(), 3); // the short file's table whole, none of the long one
      EXPECT_EQ(Num(Table("EVEN_31122002"), "FL"), -2.0);
      EXPECT_EQ(OutFiles().size(), 12u); // four tables of three files, no temporary left
    }
  }
}

// Every file under `folder`, by its path inside it, with its bytes.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    files.insert(QDir(folder).relativeFilePath(path), file.readAll());
  }
  return files;
}

// A host that asks to stop before file `StopAt` (from 1) and answers ';' to the separator question.
class TStoppingHost : public IConversionHost {
public:
  std::optional<char> ChooseSeparator() override {
    Asked << Seen;
    return ';';
  }
  bool StopRequested() override { return ++Seen >= StopAt; }
  int StopAt = 1 << 30;
  int Seen = 0;
  QList<int> Asked; // the files the question came with
};

struct TRunOutcome {
  int Converted, Errors;
  bool Cancelled;
  QStringList Tables, Folders, Log;
  QList<int> Asked;
  QMap<QString, QByteArray> Files;
  bool operator==(const TRunOutcome&) const = default;
};

// A run of every kind of file: companies converted twice (near and far apart), names that map to
// one file name, a bad number in the second year, a missing file, a file without years, files
// whose separator must be asked, repeated dates, a long file among short ones, and a company whose
// table existed before the run.
class ConversionPoolTest : public ConversionRunTest {
protected:
  void SetUp() override {
    const QByteArray dates = "\"31/12/2003\",\"31/12/2002\",\"31/12/2001\"";
    const auto body = [](int seed, int lines) {
      QByteArray text = "\"1\",\"NB MOIS\",12,12,9\r\n\"1\",\"NOM\",\"X\",\"Y\",\"Z\"\r\n";
      for (int j = 0; j < lines; ++j)
        text += "\"1\",\"C" + QByteArray::number((j * 7 + seed) % 997) + "\"," + QByteArray::number(j * seed % 1000 / 8.0) +
                "," + (j % 5 ? QByteArray::number(-j) : QByteArray()) + "," + QByteArray::number(seed) + "\r\n";
      return text;
    };
    const auto exportOf = [&](const QByteArray& company, int seed, int lines, const QByteArray& extra = {}) {
      return "\"" + company + "\",\"\",\"y1\",\"y2\",\"y3\"\r\n\"1\",\"DATECLOT\"," + dates + "\r\n" + body(seed, lines) + extra;
    };
    for (int f = 0; f < 36; ++f) {
      QByteArray content;
      switch (f % 12) {
      case 0: content = exportOf("SOCIETE " + QByteArray::number(f), f, 50 + f * 3); break;
      case 1: content = exportOf("TWICE", f, 30); break;
      case 2: content = exportOf(f % 24 ? "A/B" : "A:B", f, 20); break;
      case 3: content = exportOf("BAD " + QByteArray::number(f), f, 40, "\"1\",\"ZZ\",1,2x,3\r\n"); break;
      case 4: content = exportOf("LONG", f, 6000); break;
      case 5: content = "\"A, B " + QByteArray::number(f) + "\";\"\";\"y1\"\r\n\"1\";\"DATECLOT\";\"31/12/2003\"\r\n\"1\";\"FL\";1.5\r\n"; break;
      case 6: content = "\"NOYEARS\"\r\n"; break;
      case 7: content = "\"REP\",\"\",\"y1\",\"y2\"\r\n\"1\",\"DATECLOT\",\"31/12/2003\",\"31/12/2003\"\r\n\"1\",\"FL\",1,2\r\n"; break;
      case 8: content = exportOf("PRE", f, 10); break;
      case 9: content = exportOf("TWICE", f + 100, 10); break;
      default: content = exportOf("S" + QByteArray::number(f), f, 5); break;
      }
      FFiles << (f == 10 ? FIn.path() + "/missing.asc" : Write(QString("f%1.asc").arg(f, 2, 10, QLatin1Char('0')), content));
    }
  }

  TRunOutcome Outcome(int threads, bool subFolders, int stopAt = 1 << 30, qint64 bytesInFlight = 1 << 26) {
    QTemporaryDir out;
    // A table of PRE from an earlier run, replaced by this one.
    TConversionRun(QStringList{Write("pre.asc", Export("PRE", "\"31/12/2003\",\"31/12/2002\"", "\"1\",\"OLD\",1,1\r\n"))},
                   out.path(), {}, Texts, nullptr)
        .Run();
    TStoppingHost host;
    host.StopAt = stopAt;
    TConversionRun run(FFiles, out.path(), {subFolders, false, {}, threads, bytesInFlight}, Texts, &host);
    run.Run();
    QStringList log = run.Log();
    log.replaceInStrings(out.path(), "OUT");
    QStringList folders = run.Folders();
    folders.replaceInStrings(out.path(), "OUT");
    return {run.ConvertedCount(), run.ErrorCount(), run.Cancelled(), run.Tables(), folders, log, host.Asked, Snapshot(out.path())};
  }

  QStringList FFiles;
};

TEST_F(ConversionPoolTest, ThePoolGivesTheSameFilesLogAndCountsAsOneThread) {
  for (const bool subFolders : {false, true}) {
    SCOPED_TRACE(subFolders);
    const TRunOutcome single = Outcome(0, subFolders);
    EXPECT_EQ(single.Converted, 32); // all but three bad numbers and a missing file
    EXPECT_EQ(single.Errors, 4);
    EXPECT_EQ(single.Asked, QList<int>({6, 7, 18, 19, 30, 31})); // asked in file order
    EXPECT_TRUE(single.Log.join("|").contains("[908] line 45 value 2x"));
    EXPECT_TRUE(single.Files.contains(subFolders ? "f04/LONG_31122001.zhf" : "LONG_31122001.zhf"));
    EXPECT_TRUE(single.Files.contains("PRE_31122003.zhf"));
    EXPECT_EQ(single.Files.value("PRE_31122003.zhf").contains("OLD"), subFolders); // replaced in the same folder
    for (const int threads : {1, 2, 5})
      for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(Outcome(threads, subFolders) == single);
      }
    // Files read ahead only while they fit in a small budget; the long file never does.
    EXPECT_TRUE(Outcome(3, subFolders, 1 << 30, 64 * 1024) == single);
    EXPECT_TRUE(Outcome(3, subFolders, 1 << 30, 1) == single);
  }
}

TEST_F(ConversionPoolTest, CancelInTheMiddleStopsAsWithOneThreadAndLeavesNoHalfWrittenTable) {
  for (const int stopAt : {2, 14, 30}) {
    SCOPED_TRACE(stopAt);
    const TRunOutcome single = Outcome(0, false, stopAt);
    EXPECT_TRUE(single.Cancelled);
    EXPECT_EQ(single.Log.last(), "[902] ");
    for (const QString& name : single.Files.keys())
      EXPECT_TRUE(name.endsWith(".zhf") || name.endsWith(".px") || name.endsWith(".mb")) << name.toStdString();
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(threads);
      EXPECT_TRUE(Outcome(threads, false, stopAt) == single);
    }
  }
}

TEST_F(ConversionRunTest, ACodeStartingWithANullByteIsAnEmptyCode) {
  auto run = MakeRun({Write("nul.asc", Export("NUL", "\"31/12/2003\",\"31/12/2002\"", QByteArrayLiteral("\"1\",\"\0X\",1,2\r\n\"1\",\"FL\",3,4\r\n")))});
  run.Run();
  EXPECT_EQ(run.ConvertedCount(), 1);
  const TParadoxTable table = Table("NUL_31122003");
  EXPECT_EQ(table.RecordCount(), 3); // Div10, Div20, FL
  EXPECT_EQ(Num(table, "FL"), 3.0);
}

TEST(ConversionOptionsTest, WorkerThreadsOnIdleProcessorsButTheRunsOwn) {
  struct TCase {
    unsigned Cores;
    double Load;
    int Threads;
  };
  const TCase cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1},  {8, 0.3, 7}, {8, 5, 2},
                         {8, 6.4, 1}, {8, 14, 1}, {4, 1, 2}, {64, 2, 8},  {8, -1, 7}};
  for (const TCase& c : cases)
    EXPECT_EQ(TConversionOptions::WorkerThreadsFor(c.Cores, c.Load), c.Threads) << c.Cores << " " << c.Load;
}

TEST_F(ConversionRunTest, ArbitraryBytesNeverCrashAndEveryFileIsCounted) {
  QStringList files;
  quint32 seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const char alphabet[] = "\",;\r\n0123456789.-eDATECLOTMOIS /\\:\x00\xe9";
  for (int f = 0; f < 40; ++f) {
    QByteArray content;
    const int size = static_cast<int>(next() % 400);
    for (int i = 0; i < size; ++i) content += alphabet[next() % (sizeof(alphabet) - 1)];
    files << Write(QString("r%1.asc").arg(f), content);
  }
  FHost.Answer = ',';
  auto run = MakeRun(files);
  run.Run();
  EXPECT_EQ(run.ConvertedCount() + run.ErrorCount(), files.size());
  for (int i = 0; i < run.Tables().size(); ++i)
    EXPECT_TRUE(TParadoxTable::Exists(run.Folders()[i] + "/" + run.Tables()[i] + ".zhf")) << run.Tables()[i].toStdString();
  for (const QString& f : QDir(FOut.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
    EXPECT_TRUE(f.endsWith(".zhf") || f.endsWith(".px") || f.endsWith(".mb")) << f.toStdString();
}

} // namespace

namespace {

TEST_F(ConversionRunTest, QuotedCompanyWithTheSeparatorIsReadWhole) {
  // Before, the name was cut at its comma, a phantom year appeared and a text value failed as a
  // bad number further down.
  auto run = MakeRun({Write("durand.asc", "\"DURAND, PERE ET FILS\",\"\",\"2003\",\"2002\"\r\n"
                                          "\"1\",\"DATECLOT\",\"31/12/2003\",\"31/12/2002\"\r\n"
                                          "\"1\",\"NOM\",\"DURAND, PERE\",\"DURAND\"\r\n"
                                          "\"1\",\"FL\",10,20\r\n")});
  run.Run();
  EXPECT_EQ(run.ErrorCount(), 0) << run.Log().join("|").toStdString();
  EXPECT_EQ(run.Tables(), QStringList({"DURAND, PERE ET FILS_31122003", "DURAND, PERE ET FILS_31122002"}));
  EXPECT_EQ(Num(Table("DURAND, PERE ET FILS_31122002"), "FL"), 20.0);
}

TEST_F(ConversionRunTest, FilesBeyondTheLimitsAreRefusedWithTheirReason) {
  const QByteArray manyYears = "\"WIDE\"" + QByteArray(",\"\"").repeated(TFileTables::kMaxYears + 2) + "\r\n\"1\",\"FL\",1\r\n";
  const QByteArray longLine = Export("LONG", "\"31/12/2003\",\"31/12/2002\"",
                                     "\"1\",\"FL\",1,2\r\n\"1\",\"X\",\"" + QByteArray(TFileTables::kMaxLineBytes, 'x') + "\"\r\n");
  // At the limits the file converts.
  const QByteArray widest = "\"EDGE\"" + QByteArray(",\"\"").repeated(TFileTables::kMaxYears + 1) + "\r\n\"1\",\"FL\",1\r\n";
  auto run = MakeRun({Write("wide.asc", manyYears), Write("long.asc", longLine), Write("edge.asc", widest), Write("acme.asc", kAcme)});
  run.Run();
  EXPECT_EQ(run.ErrorCount(), 2);
  EXPECT_EQ(run.ConvertedCount(), 2);
  const QString log = run.Log().join("|");
  EXPECT_TRUE(log.contains(QString("[914] %1 %2").arg(TFileTables::kMaxYears + 1).arg(TFileTables::kMaxYears))) << log.toStdString();
  EXPECT_TRUE(log.contains(QString("[915] 4 %1 %2").arg(TFileTables::kMaxLineBytes + 10).arg(TFileTables::kMaxLineBytes)));
  EXPECT_EQ(run.Tables().size(), TFileTables::kMaxYears + 2);
  for (const QString& f : OutFiles()) EXPECT_FALSE(f.startsWith("WIDE") || f.startsWith("LONG")) << f.toStdString();
}

TEST_F(ConversionRunTest, WhenRepeatedDatesAreManyEveryYearStillGetsItsName) {
  const int years = 600;
  auto run = MakeRun({Write("rep.asc", "\"REP\"" + QByteArray(",\"\"").repeated(years + 1) + "\r\n\"1\",\"DATECLOT\"" +
                                           QByteArray(",\"31/12/2003\"").repeated(years) + "\r\n")});
  run.Run();
  ASSERT_EQ(run.Tables().size(), years);
  EXPECT_EQ(run.Tables().first(), "REP_31122003");
  EXPECT_EQ(run.Tables().last(), QString("REP_31122003 (%1)").arg(years));
  EXPECT_EQ(QSet<QString>(run.Tables().begin(), run.Tables().end()).size(), years);
}

// A host that asks to stop once the run has shown progress inside the long file.
class TStopInsideHost : public IConversionHost {
public:
  std::optional<char> ChooseSeparator() override { return ','; }
  void ShowProgress(const TConversionProgress& progress) override {
    if (progress.FilePath.endsWith("long.asc") && Run) Run->RequestStop();
  }
  TConversionRun* Run = nullptr;
};

TEST_F(ConversionRunTest, CancelStopsInsideALongFileAndWritesNothingOfIt) {
  QByteArray body;
  for (int line = 0; line < 200000; ++line) body += "\"1\",\"C" + QByteArray::number(line) + "\",1,2\r\n";
  const QStringList files = {Write("short.asc", kAcme), Write("long.asc", Export("LONG", "\"31/12/2003\",\"31/12/2002\"", body)),
                             Write("after.asc", Export("AFTER", "\"31/12/2003\",\"31/12/2002\"", "\"1\",\"FL\",1,2\r\n"))};
  for (const int threads : {0, 2}) {
    SCOPED_TRACE(threads);
    QTemporaryDir out;
    TStopInsideHost host;
    TConversionRun run(files, out.path(), {false, false, {}, threads}, Texts, &host);
    host.Run = &run;
    run.Run();
    EXPECT_TRUE(run.Cancelled());
    EXPECT_EQ(run.ConvertedCount(), 1);
    EXPECT_EQ(run.Log().last(), "[902] ");
    const QStringList written = QDir(out.path()).entryList(QDir::Files);
    EXPECT_EQ(written.size(), 6) << written.join(" ").toStdString(); // the short file's two tables only
  }
}

TEST_F(ConversionRunTest, ALogThatCannotBeSavedIsReported) {
  // The log's folder is gone (a folder that cannot be written gives the same).
  const QString log = FOut.path() + "/gone/run.log";
  TConversionRun run({Write("acme.asc", kAcme)}, FIn.path(), {false, true, log}, Texts, &FHost);
  run.Run();
  EXPECT_EQ(run.ConvertedCount(), 1);
  EXPECT_TRUE(run.LogNotSaved());
  EXPECT_EQ(run.Log().last(), "[916] " + log);

  TConversionRun saved({Write("acme.asc", kAcme)}, FIn.path(), {false, true, FOut.path() + "/run.log"}, Texts, &FHost);
  saved.Run();
  EXPECT_FALSE(saved.LogNotSaved());
}

} // namespace
