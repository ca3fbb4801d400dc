/*
 * Tests the blank-cell profile files and the use of the global blank-cell list. The first test
 * saves, lists and reloads a profile, checks the encoded layout, and then feeds damaged files and
 * bad names to Load and Save. The second test applies a profile to a book that the callback finds
 * by kind, and then resets the list. The data directory is redirected to a temporary folder, and
 * the global list is cleared before and after each test.
 */
#include "main/analysis/BlankCellProfiles.h"

#include "main/shell/document/CellCommands.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/AtomicFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace zelvane::analysis {
namespace {

class BlankCellProfilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The profiles are written under XDG_DATA_HOME, so pointing it at the temporary folder keeps
    // the test's files out of the real user data.
    qputenv("XDG_DATA_HOME", FData.path().toLocal8Bit());
    // BlankCells is global, so it is cleared in SetUp and TearDown to keep one test's cells from
    // showing up in another.
    app::BlankCells().clear();
  }
  void TearDown() override { app::BlankCells().clear(); }
  QTemporaryDir FData;
};

TEST_F(BlankCellProfilesTest, SavedProfilesReadBackAndDamagedOnesAreRefusedWhole) {
  const app::TBlankCellColl cells = {{1, 1, 5, 3}, {4, 2, 10, 7}};
  QString error;
  ASSERT_TRUE(TBlankCellProfiles::Save(QStringLiteral("Mien"), cells, &error)) << error.toStdString();
  // Saving under an existing name replaces the profile instead of failing, and Names still lists
  // it only once.
  ASSERT_TRUE(TBlankCellProfiles::Save(QStringLiteral("Mien"), cells, &error)) << "replaced";
  EXPECT_EQ(TBlankCellProfiles::Names(), QStringList{QStringLiteral("Mien")}) << "the list is the files present";
  app::TBlankCellColl read;
  ASSERT_TRUE(TBlankCellProfiles::Load(QStringLiteral("Mien"), &read, &error));
  EXPECT_EQ(read, cells);
  const QByteArray good = TBlankCellProfiles::Encode(cells);
  EXPECT_EQ(good.left(4), QByteArray("ZBKC"));
  // Two cells make 44 bytes: a 12-byte header followed by 16 bytes for each cell.
  EXPECT_EQ(good.size(), 12 + 2 * 16);

  QByteArray huge = good;
  // Puts a huge little-endian value in the header word at offset 8, which Load must refuse rather
  // than act on.
  qToLittleEndian<quint32>(0x80000000u, reinterpret_cast<uchar*>(huge.data()) + 8);
  QByteArray badCell = good;
  // Puts -4 into the third 32-bit field of the first cell, just past the 12-byte header.
  qToLittleEndian<qint32>(-4, reinterpret_cast<uchar*>(badCell.data()) + 12 + 8);
  // The damaged inputs are: an empty file, a file cut inside the first cell, the huge header word,
  // the negative cell field, an XML file, and a bare 12-byte header with a different byte after
  // the tag.
  const QByteArray damaged[] = {QByteArray(), good.left(20), huge, badCell, QByteArray("<?xml version=\"1.0\"?><a/>"),
                                QByteArray("ZBKC\x02\0\0\0\0\0\0\0", 12)};
  for (const QByteArray& bytes : damaged) {
    ASSERT_TRUE(text::WriteFileAtomic(TBlankCellProfiles::PathOf(QStringLiteral("Abîmé")), bytes));
    // The output starts with the good cells, so the check below proves that a refused load leaves
    // it exactly as it was.
    app::TBlankCellColl kept = cells;
    error.clear();
    EXPECT_FALSE(TBlankCellProfiles::Load(QStringLiteral("Abîmé"), &kept, &error));
    // Each refusal message must name the file, with its .bkc extension.
    EXPECT_TRUE(error.contains(QStringLiteral("Abîmé.bkc"))) << error.toStdString();
    EXPECT_EQ(kept, cells) << "nothing half done";
  }
  // Names that climb or cross directories, empty names and names starting with a dot are refused
  // by Save, and PathOf gives no path for them.
  for (const char* bad : {"../evil", "a/b", "", ".cache"}) {
    EXPECT_FALSE(TBlankCellProfiles::Save(QString::fromUtf8(bad), cells, &error)) << bad;
    EXPECT_TRUE(TBlankCellProfiles::PathOf(QString::fromUtf8(bad)).isEmpty());
  }
}

TEST_F(BlankCellProfilesTest, LoadingBlanksOpenCellsOnlyAndResetEmptiesTheList) {
  sheet::TBook book;
  for (int r = 1; r <= 10; ++r) book.SetText(1, r, 5, QStringLiteral("x"));
  // Only kind 1 has an open book, which covers the "window not open" case of the profile.
  auto bookOfKind = [&](int kind) { return kind == 1 ? &book : nullptr; };
  const app::TBlankCellColl profile = {{1, 1, 2, 3}, {1, 1, 50, 3}, {1, 4, 2, 3}, {5, 1, 2, 3}};
  // Only the first entry is applied; the returned 3 matches the three other entries that the
  // message lists.
  EXPECT_EQ(BlankCellsFrom(profile, bookOfKind), 3) << "outside the sheet, no such sheet, window not open";
  ASSERT_EQ(app::BlankCells().size(), 1u);
  // The blanked cell shows its text in the fill colour.
  EXPECT_EQ(app::ShownFontColour(book, 1, 2, 3), app::ShownFillColour(book, 1, 2, 3));
  int restored = 0;
  // ResetBlankCells hands the current list (one cell here) to the callback and then empties it.
  ResetBlankCells([&](const app::TBlankCellColl& cells) { restored = int(cells.size()); });
  EXPECT_EQ(restored, 1);
  EXPECT_TRUE(app::BlankCells().empty());
}

} // namespace
} // namespace zelvane::analysis
