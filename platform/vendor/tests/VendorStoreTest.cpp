#include "platform/vendor/VendorStore.h"

#include "converter/core/ConversionRun.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using vendor::TVendorStore;

namespace {

class TNoQuestions : public converter::IConversionHost {
public:
  std::optional<char> ChooseSeparator() override { return ','; }
};

// Two years of a company with its identification number, a text line and a code of 16 characters.
const char* kAcme = "\"ACME S.A.\",\"\",\"2003\",\"2002\"\r\n"
                    "\"1\",\"DATECLOT\",\"31/12/2003\",\"31/12/2002\"\r\n"
                    "\"1\",\"NB MOIS\",12,9\r\n"
                    "\"1\",\"-10\",12345678900012,12345678900012\r\n"
                    "\"1\",\"-32\",75001,75001\r\n"
                    "\"1\",\"NOM\",\"ACME\",\"ACME\"\r\n"
                    "\"1\",\"FL\",1600,1500.5\r\n"
                    "\"1\",\"CODE_LONGER_THAN_15\",-3,2\r\n"
                    "\"1\",\"GA\",,-7\r\n";
// Three years given oldest first.
const char* kBeta = "\"Beta_2000\",\"\",\"a\",\"b\",\"c\"\r\n"
                    "\"1\",\"DATECLOT\",\"30/06/2001\",\"30/06/2003\",\"30/06/2002\"\r\n"
                    "\"1\",\"NB MOIS\",12,12,12\r\n"
                    "\"1\",\"FL\",1,3,2\r\n";

class VendorStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    qputenv("ZELVANE_CONFIG_DIR", FDir.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", FDir.filePath("data").toLocal8Bit());
    ini::SetProgramFolder(FDir.filePath("program"));
    QDir().mkpath(FDir.filePath("program"));
    FStore = FDir.filePath("store");
    Convert(FStore + "/KorvaDVD", {{"acme.asc", kAcme}, {"beta.asc", kBeta}});
  }
  void TearDown() override { ini::SetProgramFolder(QString()); }

  QString Write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
  void Convert(const QString& folder, const std::vector<std::pair<QString, QByteArray>>& exports) {
    QDir().mkpath(folder);
    QStringList files;
    for (const auto& [name, content] : exports) files << Write(FDir.filePath("in/" + name), content);
    TNoQuestions host;
    converter::TConversionRun run(files, folder, {}, [](int id) { return QString::number(id); }, &host);
    run.Run();
    ASSERT_EQ(run.ErrorCount(), 0);
  }

  QTemporaryDir FDir;
  QString FStore;
};

TEST_F(VendorStoreTest, StoreAndDatabasesAreFoundWithoutRegardToCase) {
  TVendorStore missing(FDir.filePath("nowhere"));
  EXPECT_FALSE(missing.Loaded());
  EXPECT_EQ(missing.SetDatabase("KorvaDVD"), 0);
  EXPECT_EQ(missing.GetDataAccess("KorvaDVD", "ACME S.A.", "EUR", 0, "0Y", "FL"), "n.d.");

  TVendorStore store(FStore);
  EXPECT_TRUE(store.Loaded());
  const std::pair<const char*, int> names[] = {{"korvadvd", 1}, {"KORVADVD", 1}, {"Korva", 0}, {"", 0}, {"../store/KorvaDVD", 0}, {"..", 0}};
  for (const auto& [name, answer] : names) EXPECT_EQ(store.SetDatabase(name), answer) << name;
}

TEST_F(VendorStoreTest, StoreFolderComesFromTheSettingElseTheUserDataFolder) {
  TVendorStore byDefault;
  EXPECT_EQ(byDefault.StoreFolder(), ini::UserDataFolder() + "/korva");
  EXPECT_FALSE(byDefault.Loaded());
  ini::TIniFile("korva32.ini").WriteString("addin", "Tables", FStore);
  EXPECT_EQ(byDefault.StoreFolder(), FStore);
  EXPECT_TRUE(byDefault.Loaded());
  EXPECT_EQ(byDefault.SetDatabase("KorvaDVD"), 1);
}

TEST_F(VendorStoreTest, ValuesByCompanyYearAndItem) {
  TVendorStore store(FStore);
  ASSERT_EQ(store.SetDatabase("KorvaDVD"), 1);
  struct Case { const char* company; int scale; const char* year; const char* item; const char* expected; };
  const Case cases[] = {
      {"ACME S.A.", 0, "0Y", "FL", "1600"},
      {"acme s.a.", 3, "0Y", "FL", "1.6"},              // name without regard to case, thousands
      {"ACME S.A.", 3, "-1Y", "FL", "1.5005"},
      {"123456789", 0, "-1Y", "FL", "1500.5"},          // first nine digits of "-10"
      {"12345678900099", 0, "0Y", "FL", "1600"},
      {"987654321", 0, "0Y", "FL", "n.d."},
      {"ACME S.A.", 0, "0Y", "-80", "31/12/2003"},
      {"ACME S.A.", 3, "-1Y", "STATDATE", "31/12/2002"},
      {"ACME S.A.", 3, "-1Y", "-71", "9"},
      {"ACME S.A.", 0, "0Y", "MONTHS", "12"},
      {"ACME S.A.", 3, "0Y", "-11", "ACME S.A."},
      {"ACME S.A.", 3, "0Y", "-10", "12345678900012"},  // identity numbers are never scaled
      {"ACME S.A.", 3, "0Y", "-32", "75001"},
      {"ACME S.A.", 0, "0Y", "CODE_LONGER_THAN_15", "-3"},
      {"ACME S.A.", 0, "0Y", "GA", "n.d."},            // no value that year
      {"ACME S.A.", 0, "-1Y", "GA", "-7"},
      {"ACME S.A.", 0, "0Y", "NOM", "n.d."},           // text lines are not in the tables
      {"ACME S.A.", 0, "-2Y", "FL", "n.d."},
      {"ACME S.A.", 0, "1Y", "FL", "n.d."},
      {"ACME S.A.", 0, "Y", "FL", "n.d."},
      {"ACME S.A.", 0, "0", "FL", "1600"},
      {"ACME", 0, "0Y", "FL", "n.d."},
      {"", 0, "0Y", "FL", "n.d."},
      {"Beta_2000", 0, "0Y", "-80", "30/06/2003"},     // years newest first whatever the file order
      {"Beta_2000", 0, "-1Y", "FL", "2"},
      {"Beta_2000", 0, "-2Y", "-80", "30/06/2001"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(store.GetDataAccess("KorvaDVD", c.company, "EUR", c.scale, c.year, c.item), QString(c.expected))
        << c.company << " " << c.year << " " << c.item << " scale " << c.scale;
  EXPECT_EQ(store.GetDataAccess("Other", "ACME S.A.", "EUR", 0, "0Y", "FL"), "n.d.");
}

TEST_F(VendorStoreTest, OtherCurrenciesGoThroughTheCurrencyFile) {
  TVendorStore store(FStore);
  ASSERT_EQ(store.SetDatabase("KorvaDVD"), 1);
  EXPECT_EQ(store.GetDataAccess("KorvaDVD", "ACME S.A.", "USD", 0, "0Y", "FL"), "n.d."); // no file
  Write(FDir.filePath("program/devises.xml"),
        "<?xml version=\"1.0\"?><Devises>"
        "<Devise Code=\"0\" Libelle=\"Euro\" Symbole=\"EUR\" Montant=\"1\" Multiplicateur=\"1\"/>"
        "<Devise Code=\"1\" Libelle=\"Dollar\" Symbole=\"USD\" Montant=\"2,5\" Multiplicateur=\"1\"/>"
        "<Devise Code=\"2\" Libelle=\"Broken\" Symbole=\"XXX\" Montant=\"abc\" Multiplicateur=\"1\"/>"
        "</Devises>");
  ASSERT_EQ(store.SetDatabase("KorvaDVD"), 1);
  EXPECT_EQ(store.GetDataAccess("KorvaDVD", "ACME S.A.", "usd", 3, "0Y", "FL"), "4");
  EXPECT_EQ(store.GetDataAccess("KorvaDVD", "ACME S.A.", "XXX", 0, "0Y", "FL"), "n.d.");
  EXPECT_EQ(store.GetDataAccess("KorvaDVD", "ACME S.A.", "USD", 0, "0Y", "-80"), "31/12/2003");
}

TEST_F(VendorStoreTest, DamagedTablesAreSkippedAndTablesAreReadOncePerDatabaseChoice) {
  const QString db = FStore + "/KorvaDVD";
  QFile acme(db + "/ACME S.A._31122003.zhf");
  ASSERT_TRUE(acme.open(QIODevice::ReadOnly));
  const QByteArray whole = acme.readAll();
  acme.close();
  Write(db + "/ACME S.A._31122004.zhf", whole.left(whole.size() / 2)); // truncated
  Write(db + "/Garbage_31122004.zhf", QByteArray(5000, '\xff'));

  TVendorStore store(FStore);
  ASSERT_EQ(store.SetDatabase("KorvaDVD"), 1);
  EXPECT_EQ(store.GetDataAccess("", "ACME S.A.", "EUR", 0, "0Y", "FL"), "n.d.");
  EXPECT_EQ(store.GetDataAccess("", "ACME S.A.", "EUR", 0, "-1Y", "FL"), "1600");
  EXPECT_EQ(store.GetDataAccess("", "Garbage", "EUR", 0, "0Y", "FL"), "n.d.");
  EXPECT_EQ(store.GetDataAccess("", "123456789", "EUR", 0, "-2Y", "FL"), "1500.5");

  // The open tables serve until the next database choice.
  ASSERT_TRUE(QFile::remove(db + "/ACME S.A._31122003.zhf"));
  EXPECT_EQ(store.GetDataAccess("", "ACME S.A.", "EUR", 0, "-1Y", "FL"), "1600");
  ASSERT_EQ(store.SetDatabase("KorvaDVD"), 1);
  EXPECT_EQ(store.GetDataAccess("", "ACME S.A.", "EUR", 0, "-1Y", "FL"), "1500.5");
}

TEST_F(VendorStoreTest, SearchesChooseFromTheCompaniesOfTheDatabase) {
  TVendorStore store(FStore);
  ASSERT_EQ(store.SetDatabase("korvadvd"), 1);
  EXPECT_EQ(store.AddinSearchDialog(), 0); // no search window
  const QList<vendor::TVendorCompany> all = store.Companies();
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(all[0].Name, "ACME S.A.");
  EXPECT_EQ(all[0].Id, "123456789");
  EXPECT_EQ(all[1].Id, "Beta_2000"); // no number: its name
  EXPECT_EQ(TVendorStore::Filter(all, "acme"), QList<int>({0}));
  EXPECT_EQ(TVendorStore::Filter(all, "2345"), QList<int>({0}));
  EXPECT_EQ(TVendorStore::Filter(all, "2000"), QList<int>({1}));
  EXPECT_EQ(TVendorStore::Filter(all, " "), QList<int>({0, 1}));

  bool wasSingle = false;
  store.SetSearchHandler([&](const QList<vendor::TVendorCompany>& companies, bool single) {
    wasSingle = single;
    return QList<int>({1, 7, 0}); // an index out of range is ignored
  });
  EXPECT_EQ(store.AddinSearchDialog(), 1);
  EXPECT_FALSE(wasSingle);
  ASSERT_EQ(store.GetCyCount(), 2);
  EXPECT_EQ(store.GetCyLabel(0), "Beta_2000");
  EXPECT_EQ(store.GetCyId(1), "123456789");
  EXPECT_EQ(store.GetCyLabelById("123456789"), "ACME S.A.");
  EXPECT_EQ(store.GetCyId(2), "");
  EXPECT_EQ(store.AddinSingleSearch(0, 0), 1);
  EXPECT_TRUE(wasSingle);
  EXPECT_EQ(store.GetCyCount(), 1);
  store.SetSearchHandler([](const QList<vendor::TVendorCompany>&, bool) { return QList<int>(); });
  EXPECT_EQ(store.AddinSearchDialog(), 0);
  EXPECT_EQ(store.GetCyCount(), 0);
}

} // namespace

// Query access over the converter's tables: the latest year, years back, calendar years, scale words.
TEST_F(VendorStoreTest, QueriesAnswerOneQuotedRowPerCompany) {
  TVendorStore store(FStore);
  ASSERT_EQ(store.SetDatabase("KorvaDVD"), 1);
  int handle = 0, rows = -1, columns = -1;
  ASSERT_EQ(store.Corvane_Open(handle, "", "KORVADVD"), 0);
  ASSERT_EQ(store.Corvane_Evaluate(handle,
                                   "select nom, codepostal, dateclot(0), dateclot(1),dateclot(2), FL(0) TH EUR, "
                                   "fl(1), FL(2002) TH, NMOIS(1), ga(), GA(2003) where siret=123456789",
                                   rows, columns),
            0);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(columns, 11);
  EXPECT_EQ(store.Corvane_GetRow(handle, 0),
            "\"ACME S.A.\";\"75001\";\"31/12/2003\";\"31/12/2002\";\"\";\"1.6\";\"1500.5\";\"1.5005\";\"9\";\"\";\"\"");
  EXPECT_EQ(store.Corvane_GetCell(handle, 0, 2), "31/12/2003");
  EXPECT_EQ(store.Corvane_GetRow(handle, 1), "");

  // An unknown company answers no row; a query the library does not read fails.
  ASSERT_EQ(store.Corvane_Evaluate(handle, "select nom where siret=987654321", rows, columns), 0);
  EXPECT_EQ(rows, 0);
  for (const char* bad : {"select nom where siret='123456789'", "select nom where siret=12345678",
                          "select nom where siret=123456789 or 1=1", "select nom, where siret=123456789",
                          "delete where siret=123456789", "select nom;drop where siret=123456789"})
    EXPECT_EQ(store.Corvane_Evaluate(handle, bad, rows, columns), -1) << bad;
  EXPECT_EQ(store.Corvane_Close(handle), 0);
  EXPECT_EQ(store.Corvane_Close(handle), -1);
  EXPECT_EQ(store.Corvane_Evaluate(handle, "select nom where siret=123456789", rows, columns), -1);
}

TEST(CorvaneRowTest, QuotedFieldsKeepQuotesSeparatorsAndSigns) {
  using vendor::TCorvaneQuery;
  const QStringList values = {"a;b", "say \"hi\"", "", "x\xC2\xA4y", "\"\""};
  const QString row = TCorvaneQuery::QuoteRow(values);
  EXPECT_EQ(row, "\"a;b\";\"say \"\"hi\"\"\";\"\";\"x\xC2\xA4y\";\"\"\"\"\"\"");
  EXPECT_EQ(TCorvaneQuery::SplitRow(row), values);
  for (const char* bad : {"a", "\"a", "\"a\"b", "\"a\";", "\"a\";b"}) EXPECT_FALSE(TCorvaneQuery::SplitRow(bad)) << bad;
}
