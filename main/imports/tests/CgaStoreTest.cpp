// The management centre's Access store and its source, over tables as the .mdb reader gives them.
#include "main/imports/CGASimplifieObj.h"

#include <gtest/gtest.h>

using namespace zelvane::imports;
using zelvane::mdb::TMdbKind;
using zelvane::mdb::TMdbTable;

namespace {

// Two tables as the .mdb reader returns them. Member 65536 has two years in dbo_societe, oldest
// first, and a null L120 for 2022. Member 9 has a null Profession, and member 90 has no
// dbo_filiars row.
class CgaStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    TMdbTable societe{"dbo_societe",
                      {{"Code_adh", TMdbKind::Number}, {"dateclot", TMdbKind::Date}, {"siret", TMdbKind::Text},
                       {"adresse", TMdbKind::Text}, {"NAF", TMdbKind::Text}, {"Profession", TMdbKind::Text}},
                      {{"65536", "2022-12-31 00:00:00", "43210987600012", "1 rue du Port", "1071C", "Boulangerie"},
                       {"65536", "2023-01-31 00:00:00", "43210987600012", "2 rue du Port", "1071C", "Boulangerie"},
                       {"9", "2023-12-31 00:00:00", "11122233300011", "", "4520A", QString()},
                       {"90", "2021-12-31 00:00:00", "99988877700011", "", "", ""}}};
    TMdbTable filiars{"dbo_filiars",
                      {{"Code_adh", TMdbKind::Number}, {"Dateclot", TMdbKind::Date}, {"L232", TMdbKind::Number},
                       {"L120", TMdbKind::Number}},
                      {{"65536", "2023-01-31 00:00:00", "1500.5", "20000"},
                       {"65536", "2022-12-31 00:00:00", "1400", QString()},
                       {"9", "2023-12-31 00:00:00", "7", "8"}}};
    FStore.SetTables(std::move(societe), std::move(filiars), "/tmp/cga.mdb");
  }
  TCgaStore FStore;
};

TEST_F(CgaStoreTest, RowsAreFoundAsNumbersAndDates) {
  // Dates come back newest first. "9.0" finds member 9 because members are compared as numbers,
  // and a text with extra words finds nothing.
  EXPECT_EQ(FStore.ClosingDates("65536"), QStringList({"31/01/2023", "31/12/2022"}));
  EXPECT_EQ(FStore.ClosingDates("9.0"), QStringList({"31/12/2023"}));
  EXPECT_TRUE(FStore.ClosingDates("65536 or 1=1").isEmpty());
  struct TCase {
    const char *Member, *Date, *Code, *Value;
  } cases[] = {
      {"65536", "31/01/2023", "232", "1500.5"},      // three characters: "L" + code of dbo_filiars
      {"65536", "2022-12-31", "232", "1400"},
      {"65536", "31/12/2022", "120", "n.d."},        // null
      {"65536", "31/01/2023", "NAF", "1071C"},       // NAF from dbo_societe
      {"65536", "31/01/2023", "profession", "Boulangerie"},
      {"65536", "31/01/2023", "XYZ", "n.d."},
      {"65536", "30/06/2023", "232", "n.d."},        // no such year
      {"90", "31/12/2023", "232", "n.d."},
      {"9", "31/12/2023", "232", "7"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FStore.GetCgaValue(c.Member, c.Date, c.Code), QString::fromUtf8(c.Value)) << c.Member << " " << c.Code;
  // The siret of the third dbo_societe row, index 2, begins with 1112; -1 means no row was found.
  EXPECT_EQ(FStore.FindSiret("1112"), 2);
  EXPECT_EQ(FStore.FindSiret("555"), -1);
}

TEST_F(CgaStoreTest, SourceRenamesCodesAndKnowsItsYears) {
  // The source renames codes: L232 becomes FL, L120 becomes DA, NAF becomes APE and Profession
  // becomes LIBNAF.
  TCGASimplifieObj source(FStore);
  source.Open("65536");
  EXPECT_EQ(source.Exercices, QStringList({"31/01/2023", "31/12/2022"}));
  EXPECT_EQ(source.Nom, "65536"); // no name column: the member code
  // The address is the newest year's, not the first row's.
  EXPECT_EQ(source.Adresse, "2 rue du Port");
  EXPECT_EQ(source.GetValue("FL"), "1500.5");
  EXPECT_EQ(source.GetValue("DA"), "20000");
  EXPECT_EQ(source.GetValue("APE"), "1071C");
  EXPECT_EQ(source.GetValue("LIBNAF"), "Boulangerie");
  EXPECT_EQ(source.GetValue("NMOIS"), "12");
  // The closing date is set before the year is loaded, and the values then follow 31/12/2022.
  source.SetDateCloture("31/12/2022");
  source.LoadExercice("31/12/2022");
  EXPECT_EQ(source.GetValue("FL"), "1400");
  EXPECT_THROW(source.LoadExercice("31/12/2019"), EDataSource);
  // A text with extra words, a quoted number and an unknown member each make Open throw.
  for (const char* bad : {"65536 or 1=1", "'9'", "12345"}) EXPECT_THROW(TCGASimplifieObj(FStore).Open(bad), EDataSource) << bad;
}

} // namespace
