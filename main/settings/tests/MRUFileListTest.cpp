/*
 * Tests TMRUFileList, a most-recent-first list with a maximum, click handling and persistence
 * under a registry key through ini::TRegistry. The registry writes into a temporary directory
 * named by ZELVANE_CONFIG_DIR. The fixture's list saves under a fixed name and key and counts its
 * OnChanged calls.
 */
#include "main/settings/MRUFileList.h"
#include "platform/ini/Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using zelvane::settings::TMRUFileList;

namespace {

class MRUTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FConfig.isValid());
    // Set before any registry access, so the registry file lands in the temporary directory.
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    FList.AutoSaveName = "SOFTWARE\\MIRTOLAN\\ZELVANE 7\\7.0.0.0";
    FList.AutoSaveKey = "MRU graphs";
    FList.OnChanged = [this] { ++FChanges; };
  }
  // The registry path that tests write and read directly, to see what the list stores.
  QString Key() const { return ini::TRegistry::KeyPath(FList.AutoSaveName, FList.AutoSaveKey); }

  QTemporaryDir FConfig;
  TMRUFileList FList;
  int FChanges = 0;
};

TEST_F(MRUTest, AddFileKeepsMostRecentFirstWithoutDuplicates) {
  struct Case { QStringList adds; int maximum; QStringList expected; };
  const Case cases[] = {
      {{"a", "b", "c"}, 5, {"c", "b", "a"}},
      {{"a", "b", "c", "d", "e", "f"}, 5, {"f", "e", "d", "c", "b"}}, // sixth drops the oldest
      {{"/x/A.zt7", "b", "/X/a.ZT7"}, 5, {"/x/A.zt7", "b"}},          // other case: stored spelling moves up
      {{"a", "b", "a"}, 2, {"a", "b"}},
  };
  // Matching ignores case, so re-adding "/X/a.ZT7" moves the stored spelling to the top without a
  // duplicate. With a maximum of 2, adding a, b, a gives a, b.
  for (const Case& c : cases) {
    TMRUFileList list;
    list.SetMaximum(c.maximum);
    for (const QString& f : c.adds) list.AddFile(f);
    EXPECT_EQ(list.Items(), c.expected) << c.adds.join(',').toStdString();
  }
}

TEST_F(MRUTest, MaximumLowersByDroppingTheOldest) {
  FList.SetMaximum(20);
  for (int i = 0; i < 10; ++i) FList.AddFile(QString::number(i));
  FChanges = 0;
  // Setting the same maximum sends no change notice; lowering it trims the oldest entries and
  // notifies once.
  FList.SetMaximum(20);
  EXPECT_EQ(FChanges, 0);
  FList.SetMaximum(3);
  EXPECT_EQ(FList.Items(), QStringList({"9", "8", "7"}));
  EXPECT_EQ(FChanges, 1);
  FList.SetMaximum(10); // higher: stored only
  EXPECT_EQ(FList.Items().size(), 3);
  // Captions number from 1, with & before the digit, then a blank and the entry.
  EXPECT_EQ(FList.Captions(), QStringList({"&1 9", "&2 8", "&3 7"}));
}

TEST_F(MRUTest, LoadOrdersByNumberIgnoresOtherNamesAndIsNotCut) {
  ini::TRegistry reg;
  // Only names made of F and digits count. They sort numerically, so F10 follows F9, while Other
  // and Fx are skipped.
  const char* names[] = {"F10", "F2", "Other", "F0", "F1", "Fx", "F3", "F4", "F5", "F6", "F7", "F8", "F9"};
  for (const char* n : names) ASSERT_TRUE(reg.WriteString(Key(), n, QString("v_") + n));
  FList.SetMaximum(5);
  // Loading keeps all eleven entries even though the maximum is 5.
  FList.LoadFromRegistry();
  QStringList expected;
  for (int i = 0; i <= 10; ++i) expected << QString("v_F%1").arg(i);
  EXPECT_EQ(FList.Items(), expected);
  FList.AddFile("new"); // the next addition trims to the maximum
  EXPECT_EQ(FList.Items(), QStringList({"new", "v_F0", "v_F1", "v_F2", "v_F3"}));
}

TEST_F(MRUTest, SaveRewritesTheKeyAndReloadsTheSame) {
  ini::TRegistry reg;
  // A stale F7 under the key must vanish on save, while values under other keys stay.
  ASSERT_TRUE(reg.WriteString(Key(), "F7", "stale"));
  ASSERT_TRUE(reg.WriteString("SOFTWARE\\Other", "F0", "kept"));
  FList.AddFile("/home/u/b c.png");
  FList.AddFile(" spaced ");
  ASSERT_TRUE(FList.SaveToRegistry());
  // Entries are saved as F0, F1 in list order, most recent first, with leading and trailing blanks
  // kept.
  EXPECT_EQ(reg.ValueNames(Key()), QStringList({"F0", "F1"}));
  TMRUFileList again;
  again.AutoSaveName = FList.AutoSaveName;
  again.AutoSaveKey = FList.AutoSaveKey;
  // Loaded() reads the key back, giving the same order that was saved.
  again.Loaded();
  EXPECT_EQ(again.Items(), QStringList({" spaced ", "/home/u/b c.png"}));
  EXPECT_EQ(reg.ReadString("SOFTWARE\\Other", "F0"), "kept");
}

TEST_F(MRUTest, EmptyNamesDoNothing) {
  FList.AddFile("a");
  // With an empty key, save reports success, load keeps the list, and no registry file is created.
  FList.AutoSaveKey.clear();
  EXPECT_TRUE(FList.SaveToRegistry());
  FList.LoadFromRegistry();
  EXPECT_EQ(FList.Items(), QStringList({"a"}));
  EXPECT_FALSE(QFile::exists(FConfig.filePath("registry.ini")));
}

TEST_F(MRUTest, ClickReportsTheEntryAndRemovesItWhenAsked) {
  for (const char* f : {"a", "b", "c"}) FList.AddFile(f);
  QString reported;
  FList.OnMRUItemClick = [&](int, const QString& f) { reported = f; };
  FList.RemoveOnClick = false;
  // ItemClick takes a 1-based index, so 3 is the oldest of c, b, a. An index past the end reports
  // nothing.
  FList.ItemClick(3);
  EXPECT_EQ(reported, "a");
  EXPECT_EQ(FList.Items().size(), 3);
  FList.RemoveOnClick = true;
  FList.ItemClick(2);
  EXPECT_EQ(reported, "b");
  EXPECT_EQ(FList.Items(), QStringList({"c", "a"}));
  reported.clear();
  FList.ItemClick(9); // no such entry
  EXPECT_TRUE(reported.isEmpty());
}

} // namespace
