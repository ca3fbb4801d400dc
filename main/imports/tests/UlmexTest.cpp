/*
 * Tests the reading of Ulmex XML exports and their loading into the sheet. TUlmexExport::Parse or
 * Read checks the bytes first and throws EUlmexError naming the file when they are refused. It
 * lists the records without their years; Record(i) then reads a record's accounts, newest closing
 * date first. TUlmexLoad asks the host to confirm, then writes the latest three years into sheet
 * columns 5 down to 3, renames the dossier and sets the parameters. Answers from the shared
 * TFakeLoadHost show what was written.
 */
#include "main/imports/UlmexLoad.h"
#include "main/imports/tests/CompanyLoadFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane::imports;
using zelvane::imports::testing::TFakeLoadHost;

namespace {

// Builds one ACCOUNTS block. The closing date is YYYYMMDD and each value is text, so "NA" can be
// passed like a number.
QByteArray Accounts(const char* closing, const char* months, const char* turn, const char* cash) {
  return QByteArray("<ACCOUNTS><_CLOSINGDATE>") + closing + "</_CLOSINGDATE><_NUMBERMONTHS>" + months +
         "</_NUMBERMONTHS><_TURN>" + turn + "</_TURN><_CASH>" + cash + "</_CASH></ACCOUNTS>";
}

// ALPHA's four years are out of date order and its 2023 cash is "NA". BETA is consolidated and has
// two years.
const QByteArray kExport = "<?xml version=\"1.0\"?><TRANSFERED_DATA xmlns=\"urn:x\">"
                           "<RECORD CorvaneID=\"1\" consolidation=\"U\"><_CORVANEID>FR123</_CORVANEID><_NAME>ALPHA &amp; CIE</_NAME>"
                           "<ACCOUNTS_SECTION>" +
                           Accounts("20210630", "12", "100", "5") + Accounts("20230630", "12", "300", "NA") +
                           Accounts("20220630", "18", "200", "6") + Accounts("20200630", "12", "50", "1") +
                           "</ACCOUNTS_SECTION></RECORD>"
                           "<RECORD consolidation=\"C\"><_CORVANEID>BE9</_CORVANEID><_NAME>BETA</_NAME><ACCOUNTS_SECTION>" +
                           Accounts("20231231", "12", "7", "8") + Accounts("20221231", "12", "9", "10") +
                           "</ACCOUNTS_SECTION></RECORD></TRANSFERED_DATA>";

TEST(UlmexExportTest, RecordsYearsByClosingDateAndCountryFilter) {
  const TUlmexExport e = TUlmexExport::Parse(kExport, "export.xml");
  ASSERT_EQ(e.Records().size(), 2);
  const TUlmexRecord alpha = e.Record(0);
  // Records() holds names and ids only; Accounts stays empty until Record(i) is called.
  EXPECT_TRUE(e.Records()[0].Accounts.isEmpty()); // the list does not read the years
  EXPECT_EQ(alpha.Name, "ALPHA & CIE");
  ASSERT_EQ(alpha.Accounts.size(), 4);
  // Years are sorted newest first and dates come back as DD/MM/YYYY: 20230630 becomes 30/06/2023.
  // Index 1 is 2022, the 18-month year.
  EXPECT_EQ(alpha.Accounts[0].ClosingDate, "30/06/2023");
  EXPECT_EQ(alpha.Accounts[1].Months, "18");
  // Value matches the tag _TURN from the lowercase key "turn".
  EXPECT_EQ(alpha.Accounts[0].Value("turn"), "300");
  // An empty filter keeps both records, "BE" keeps only BE9, and "US" keeps none.
  EXPECT_EQ(e.Filter(""), QList<int>({0, 1}));
  EXPECT_EQ(e.Filter("BE"), QList<int>({1}));
  EXPECT_TRUE(e.Filter("US").isEmpty());
}

TEST(UlmexExportTest, HostileFilesAreRefusedOrReadInert) {
  QByteArray deep = "<TRANSFERED_DATA>";
  // Nesting a hundred levels deep is refused, though the document is otherwise well formed.
  for (int i = 0; i < 100; ++i) deep += "<a>";
  for (int i = 0; i < 100; ++i) deep += "</a>";
  deep += "</TRANSFERED_DATA>";
  // Each of these is refused with a message naming the file: empty, not XML, wrong root, cut in
  // half, too deep, and one byte over kMaxBytes.
  const std::pair<const char*, QByteArray> refused[] = {
      {"vide", ""}, {"texte", "pas du XML"}, {"autre racine", "<ROOT/>"}, {"tronqué", kExport.left(kExport.size() / 2)},
      {"profond", deep}, {"trop gros", QByteArray(TUlmexExport::kMaxBytes + 1, ' ')},
  };
  for (const auto& [what, data] : refused) {
    try {
      TUlmexExport::Parse(data, "hostile.xml");
      ADD_FAILURE() << what;
    } catch (const EUlmexError& e) {
      EXPECT_TRUE(e.Message.contains("hostile.xml")) << what;
    }
  }
  // A document type declaring entities (an outside file, an expansion bomb) is refused whole,
  // named, nothing listed; one without entities is read.
  const QByteArray bomb = [] {
    QByteArray d = "<?xml version=\"1.0\"?><!DOCTYPE TRANSFERED_DATA [<!ENTITY lol \"lol\">";
    for (int i = 1; i <= 9; ++i)
      d += "<!ENTITY lol" + QByteArray::number(i) + " \"" + QByteArray("&lol" + (i > 1 ? QByteArray::number(i - 1) : QByteArray()) + ";").repeated(10) + "\">";
    return d + "]><TRANSFERED_DATA><RECORD><_NAME>&lol9;</_NAME></RECORD></TRANSFERED_DATA>";
  }();
  // An external entity, the nested bomb, and a parameter entity all hit the same refusal of any
  // DOCTYPE that declares entities.
  const std::pair<const char*, QByteArray> entities[] = {
      {"xxe.xml", "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
                  "<TRANSFERED_DATA><RECORD><_NAME>&xxe;</_NAME></RECORD></TRANSFERED_DATA>"},
      {"bombe.xml", bomb},
      {"parametre.xml", "<!DOCTYPE d [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]><TRANSFERED_DATA/>"},
  };
  for (const auto& [name, data] : entities) {
    try {
      const TUlmexExport e = TUlmexExport::Parse(data, QString::fromLatin1(name));
      ADD_FAILURE() << name << " listed " << e.Records().size() << " records";
    } catch (const EUlmexError& e) {
      EXPECT_TRUE(e.Message.contains(QString::fromLatin1(name))) << e.Message.toStdString();
      EXPECT_TRUE(e.Message.contains("DOCTYPE déclare des entités")) << e.Message.toStdString();
    }
  }
  // Read from its file, the refusal names the file's path.
  QTemporaryDir dir;
  const QString path = dir.filePath("ulmex.xml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(entities[0].second);
  file.close();
  try {
    // Read on a path reports the path with native separators, not only the bare name.
    TUlmexExport::Read(path);
    ADD_FAILURE() << "read";
  } catch (const EUlmexError& e) {
    EXPECT_TRUE(e.Message.contains(QDir::toNativeSeparators(path))) << e.Message.toStdString();
  }
  // A DOCTYPE with no internal subset declares no entities and is read normally.
  const TUlmexExport plain = TUlmexExport::Parse("<!DOCTYPE TRANSFERED_DATA><TRANSFERED_DATA><RECORD><_NAME>A</_NAME></RECORD></TRANSFERED_DATA>", "doctype.xml");
  ASSERT_EQ(plain.Records().size(), 1);
  EXPECT_EQ(plain.Records()[0].Name, "A");
}

// A file that declares UTF-8 but is written in Latin-1 is read as Latin-1 and says so; a sound
// file says nothing.
TEST(UlmexExportTest, Latin1FileDeclaredUtf8IsReadAsLatin1) {
  // The header claims UTF-8, but toLatin1 writes each accented letter as a single byte that is not
  // valid UTF-8.
  const QByteArray latin1 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TRANSFERED_DATA><RECORD consolidation=\"U\">"
                                           "<_CORVANEID>FR1</_CORVANEID><_NAME>SOCIÉTÉ FRANÇAISE</_NAME></RECORD></TRANSFERED_DATA>")
                                .toLatin1();
  const TUlmexExport e = TUlmexExport::Parse(latin1, "latin.xml");
  ASSERT_EQ(e.Records().size(), 1);
  EXPECT_EQ(e.Records()[0].Name, QStringLiteral("SOCIÉTÉ FRANÇAISE"));
  EXPECT_TRUE(e.Notice().contains(QStringLiteral("latin.xml")) && e.Notice().contains(QStringLiteral("Latin-1"))) << e.Notice().toStdString();
  // The same text truly encoded as UTF-8 reads the same and leaves Notice empty.
  const TUlmexExport sound = TUlmexExport::Parse(QString::fromLatin1(latin1).toUtf8(), "utf8.xml");
  EXPECT_EQ(sound.Records()[0].Name, QStringLiteral("SOCIÉTÉ FRANÇAISE"));
  EXPECT_TRUE(sound.Notice().isEmpty());
}

class UlmexLoadTest : public ::testing::Test {
protected:
  void SetUp() override {
    FHost.Code(20, "TURN");
    FHost.Code(21, "CASH");
    FHost.Code(22, "EMPL");
    // Cash is preset to 99 in every column, so a cell left alone by "NA" can be seen.
    for (int c = 3; c <= 5; ++c) FHost.At(21, c).Number = 99;
    // The old dossier name shows up in the confirmation question.
    FHost.Params[10010000060] = "Ancien";
  }
  TFakeLoadHost FHost;
  TUlmexExport FExport = TUlmexExport::Parse(kExport, "export.xml");
};

TEST_F(UlmexLoadTest, LatestYearsGoRightToLeftAndNaLeavesTheCell) {
  FHost.OkCancel = [](const QString&) { return true; };
  ASSERT_TRUE(TUlmexLoad(FHost).LoadRecord(FExport.Record(0)));
  EXPECT_EQ(FHost.Log.first(), "Etes-vous sûr de vouloir remplacer le dossier Ancien par les nouvelles données ?");
  // The newest year goes rightmost: 2023 in column 5, 2022 in 4, 2021 in 3, and 2020 is left out.
  EXPECT_EQ(FHost.At(17, 5).Text, "30/06/2023");
  EXPECT_EQ(FHost.At(17, 3).Text, "30/06/2021");
  EXPECT_EQ(FHost.At(18, 4).Number, 18);
  EXPECT_EQ(FHost.At(20, 5).Number, 300);
  EXPECT_EQ(FHost.At(20, 3).Number, 100);
  // 2023's cash is "NA", so its cell keeps the preset 99 and is not set to 0.
  EXPECT_EQ(FHost.At(21, 5).Number, 99);  // "NA"
  EXPECT_EQ(FHost.At(21, 4).Number, 6);
  EXPECT_EQ(FHost.At(22, 5).Text, "");    // absent
  EXPECT_EQ(FHost.Params[10010000060], "ALPHA & CIE");
  EXPECT_EQ((FHost.HistCodes[{"Div1030", 2}]), "0");
  EXPECT_FALSE(FHost.Hourglass || FHost.Suppressed || FHost.Importing);
}

TEST_F(UlmexLoadTest, TwoYearsFillTheLastTwoColumnsAndCancelChangesNothing) {
  // No OkCancel answer is set here, so LoadRecord returns false. Nothing is reset and the name
  // stays "Ancien".
  ASSERT_FALSE(TUlmexLoad(FHost).LoadRecord(FExport.Record(1)));
  EXPECT_TRUE(FHost.Resets.isEmpty());
  EXPECT_EQ(FHost.Params[10010000060], "Ancien");
  FHost.OkCancel = [](const QString&) { return true; };
  ASSERT_TRUE(TUlmexLoad(FHost).LoadRecord(FExport.Record(1)));
  // Two years fill columns 5 and 4, and column 3 gets no date.
  EXPECT_EQ(FHost.At(20, 5).Number, 7);
  EXPECT_EQ(FHost.At(20, 4).Number, 9);
  EXPECT_EQ(FHost.At(17, 3).Text, "");
  EXPECT_EQ((FHost.HistCodes[{"Div1040", 1}]), "1");
}

// A record without years is no error: the dossier takes its name and its columns are emptied.
TEST_F(UlmexLoadTest, RecordWithoutYearsRenamesAndResets) {
  // The record has no ACCOUNTS_SECTION at all.
  const TUlmexExport e = TUlmexExport::Parse("<TRANSFERED_DATA><RECORD consolidation=\"U\"><_CORVANEID>FR2</_CORVANEID>"
                                             "<_NAME>GAMMA</_NAME></RECORD></TRANSFERED_DATA>", "gamma.xml");
  FHost.OkCancel = [](const QString&) { return true; };
  ASSERT_TRUE(TUlmexLoad(FHost).LoadRecord(e.Record(0)));
  EXPECT_EQ(FHost.Resets, (QList<int>{1, 2, 3}));
  EXPECT_EQ(FHost.Params[10010000060], "GAMMA");
  EXPECT_EQ(FHost.DossierName, "GAMMA");
  EXPECT_TRUE(FHost.Log.filter(QStringLiteral("error: ")).isEmpty());
}

} // namespace
