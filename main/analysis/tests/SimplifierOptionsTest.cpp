/*
 * Tests the option set whose numbers pack a main check box (bit 2) with its "2" companion (bit 4)
 * and a further companion (bit 8). The tests cover reading stored values, how boxes affect one
 * another, the column toggles of the "Tout" buttons, profile files and dossier parameters. Each
 * test builds its own TSimplifierOptions. The profile test works in a temporary directory. The
 * parameter test needs the dossier models opened from the program directory, and it releases the
 * books at the end.
 */
#include "main/analysis/SimplifierOptions.h"

#include "main/dossier/DossierModels.h"
#include "main/params/DossierParams.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/text/AtomicFile.h"
#include "shared/Books.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvane::analysis {
namespace {

TEST(SimplifierOptions, StoredValuesRoundTripAndCompanionsFollowTheirMainBox) {
  // Stored value, value after reading (a companion without its main box is dropped).
  const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {6, 6}, {10, 10}, {14, 14}, {4, 0}, {12, 0}, {3, 2}};
  for (const auto& [stored, read] : cases) {
    TSimplifierOptions o;
    o.SetValue(11, stored);
    EXPECT_EQ(o.Value(11), read) << stored;
    // The "2" companion counts as enabled exactly when bit 2 survives the read.
    EXPECT_EQ(o.Enabled(QStringLiteral("ckDesequilibresCritiques2")), (read & 2) != 0) << stored;
  }
  TSimplifierOptions o;
  // 14 = 2 + 4 + 8: the main box with both companions.
  o.SetValue(11, 14);
  o.SetChecked(QStringLiteral("ckDesequilibresCritiques"), false);
  EXPECT_EQ(o.Value(11), 0) << "unchecking a main box clears its companions";
  o.SetChecked(QStringLiteral("ckDesequilibresCritiques"), true);
  // Checking the main box again brings back only bit 2. The companions stay cleared.
  EXPECT_EQ(o.Value(11), 2);
  // An option without a "2" companion never stores 4.
  o.SetValue(43, 14);
  // Option 43 drops the 4 and keeps 2 + 8 = 10.
  EXPECT_EQ(o.Value(43), 10);
  EXPECT_FALSE(o.Exists(QStringLiteral("ckProtected2")));
}

TEST(SimplifierOptions, TheTwoSynthesisBoxesExcludeEachOther) {
  TSimplifierOptions o;
  const QString hide = QStringLiteral("ckMasquerSynthese"), only = QStringLiteral("ckSyntheseSeule");
  // "Only" is checked first, so the test shows that the later "hide" box wins and unchecks it.
  o.SetChecked(only, true);
  o.SetChecked(hide, true);
  EXPECT_FALSE(o.Checked(only));
  EXPECT_FALSE(o.Enabled(only));
  o.SetChecked(hide, false);
  // Unchecking "hide" makes "only" enabled again; the test does not expect it to come back
  // checked.
  EXPECT_TRUE(o.Enabled(only));
}

TEST(SimplifierOptions, ToutButtonsFlipTheirColumnOnEnabledBoxes) {
  TSimplifierOptions o;
  // Only boxes on tab 4 change: ckSDR belongs to another tab and stays off.
  o.ToggleColumn(4, 1); // treasury, first column on
  EXPECT_TRUE(o.Checked(QStringLiteral("ckAjustementTres")));
  EXPECT_TRUE(o.Checked(QStringLiteral("ckCerfa")));
  EXPECT_FALSE(o.Checked(QStringLiteral("ckSDR"))) << "another tab";
  o.ToggleColumn(4, 3);
  // Column 3 adds bit 8 to option 23, which was already 2 from column 1, so it reads 10.
  EXPECT_EQ(o.Value(23), 10);
  o.ToggleColumn(4, 1); // off again: companions go too
  EXPECT_EQ(o.Value(23), 0);
  o.SetAllFirstColumns(true);
  // SetAllFirstColumns touches only the main boxes: options 11 and 5 read 2, with no companion
  // bits.
  EXPECT_EQ(o.Value(11), 2);
  EXPECT_EQ(o.Value(5), 2);
  o.SetAllFirstColumns(false);
  EXPECT_EQ(o.Value(11), 0);
}

TEST(SimplifierOptions, ProfilesRoundTripAndDamagedFilesChangeNothing) {
  QTemporaryDir dir;
  TSimplifierOptions saved;
  saved.SetValue(11, 14);
  saved.SetValue(21, 6);
  saved.SetChecked(QStringLiteral("ckCerfa"), true);
  const QString path = dir.filePath(QStringLiteral("Mien.z5p"));
  // The product count 7 is stored in the profile with the options; a null error pointer is
  // accepted.
  ASSERT_TRUE(saved.SaveProfile(path, 7, nullptr));

  TSimplifierOptions loaded;
  loaded.SetValue(5, 2); // not in the file as checked: becomes False
  std::optional<int> products;
  QString error;
  // Loading replaces every option, so state set before the load does not leak through.
  ASSERT_TRUE(loaded.LoadProfile(path, &products, &error)) << error.toStdString();
  EXPECT_EQ(loaded.Value(11), 14);
  EXPECT_EQ(loaded.Value(21), 6);
  EXPECT_EQ(loaded.Value(5), 0);
  EXPECT_TRUE(loaded.Checked(QStringLiteral("ckCerfa")));
  EXPECT_EQ(products, 7);

  // A missing file changes nothing and says nothing.
  ASSERT_TRUE(loaded.LoadProfile(dir.filePath(QStringLiteral("absent.z5p")), &products, &error));
  EXPECT_EQ(loaded.Value(11), 14);

  // Four damaged files: an empty file, an XML document, binary bytes, and an unfinished section
  // header.
  const QByteArray damaged[] = {QByteArray(), QByteArray("<?xml version=\"1.0\"?><Commentaires/>"),
                                QByteArray("\x00\x01\x02\xff", 4), QByteArray("[DevelopperSimplifierDlg")};
  for (const QByteArray& bytes : damaged) {
    const QString bad = dir.filePath(QStringLiteral("bad.z5p"));
    ASSERT_TRUE(text::WriteFileAtomic(bad, bytes));
    error.clear();
    // Each damaged file must fail, must name the file in the error, and must leave option 11 at
    // 14.
    EXPECT_FALSE(loaded.LoadProfile(bad, &products, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("bad.z5p"))) << error.toStdString();
    EXPECT_EQ(loaded.Value(11), 14) << "nothing half done";
  }

  // A stored key that is not "True"/"False" reads as unchecked; the others are read.
  ini::TIniFile(path).WriteString(TSimplifierOptions::kProfileSection, QStringLiteral("ckSDR_Checked"), QStringLiteral("xyz"));
  TSimplifierOptions again;
  ASSERT_TRUE(again.LoadProfile(path, &products, &error));
  EXPECT_EQ(again.Value(21), 0);
  EXPECT_EQ(again.Value(11), 14);
}

TEST(SimplifierOptions, DefaultsAndProductChoices) {
  TSimplifierOptions o;
  o.SetValue(2, 2);
  // ApplyDefaults overwrites values set earlier: option 2 goes from 2 back to 0.
  o.ApplyDefaults();
  EXPECT_EQ(o.Value(2), 0);
  EXPECT_EQ(o.Value(12), 6) << "\"ckDesequilibresSecondaires2\" is on by default";
  EXPECT_EQ(o.Value(21), 2);
  // ProductChoices(10) lists 10 to 12; 13 and 0 both give an empty list.
  EXPECT_EQ(TSimplifierOptions::ProductChoices(10), (QStringList{"10", "11", "12"}));
  EXPECT_TRUE(TSimplifierOptions::ProductChoices(13).isEmpty());
  EXPECT_TRUE(TSimplifierOptions::ProductChoices(0).isEmpty());
}

TEST(SimplifierOptions, ParametersStoreTheFlagsAndTextsReadAsZero) {
  const QString programDir = QStringLiteral(ZELVANE_PROGRAM_DIR);
  // Without built models there are no dossier parameters to write, so the test is skipped.
  if (dossier::OpenDossierModels(programDir, true).isEmpty()) GTEST_SKIP() << "no models built";
  TSimplifierOptions o;
  o.SetValue(11, 14);
  o.SetValue(23, 10);
  // Each packed value is written unchanged under its parameter code: option 11 under 10010005430,
  // option 23 under 10010005442.
  o.WriteParams();
  EXPECT_EQ(params::GetParamInt(QStringLiteral("10010005430")), 14);
  EXPECT_EQ(params::GetParamInt(QStringLiteral("10010005442")), 10);
  params::SetParamValue(QStringLiteral("10010005430"), QStringLiteral("abc"));
  TSimplifierOptions read;
  read.ReadParams();
  EXPECT_EQ(read.Value(11), 0) << "a text reads 0";
  EXPECT_EQ(read.Value(23), 10) << "the other options are still read";
  // Releases the books opened for the models so that later tests start without them.
  shared::ReleaseBooks();
}

} // namespace
} // namespace zelvane::analysis
