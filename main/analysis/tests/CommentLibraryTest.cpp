/*
 * Tests the comment library kept in one XML file, reopening it each time with a fresh instance so
 * that only what was written to disk counts. The first test covers adding, name rules, moving,
 * renaming and removing, and checks that order and text survive a reload. The second test feeds
 * damaged files to Load and checks the message, the empty library, and the backup of the damaged
 * bytes that sits beside the file after the next write.
 */
#include "main/analysis/CommentLibrary.h"

#include "platform/text/AtomicFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvane::analysis {
namespace {

TEST(CommentLibrary, OrderRenameAndRefusalsSurviveReopening) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("CommentairesZelvane.xml"));
  TCommentLibrary lib(path);
  QString error;
  // No file exists yet, and Load still succeeds with an empty library.
  ASSERT_TRUE(lib.Load(&error)) << "a missing file is an empty library";
  ASSERT_TRUE(lib.Add(QStringLiteral("A"), QStringLiteral("{\\rtf1 un}"), &error));
  ASSERT_TRUE(lib.Add(QStringLiteral("a"), QStringLiteral("{\\rtf1 deux}"), &error)) << "names differing in case are both accepted";
  ASSERT_TRUE(lib.Add(QStringLiteral("C"), QString(), &error));
  // Adding an exact name that already exists is refused with the message below.
  EXPECT_FALSE(lib.Add(QStringLiteral("A"), QString(), &error));
  EXPECT_EQ(error, QStringLiteral("Veuillez spécifer un autre nom pour ce commentaire."));
  EXPECT_FALSE(lib.Add(QString(), QString(), &error));
  EXPECT_EQ(error, QStringLiteral("Veuillez spécifer un nom pour ce commentaire."));
  // Renaming onto an existing name is refused.
  EXPECT_FALSE(lib.Rename(QStringLiteral("C"), QStringLiteral("a"), &error)) << "the Id stays unique";
  EXPECT_FALSE(lib.Rename(QStringLiteral("C"), QString(), &error));
  // Moving C up one step turns the order A, a, C into A, C, a.
  ASSERT_TRUE(lib.Move(QStringLiteral("C"), -1, &error));
  // A is already first, so the move succeeds and changes nothing.
  ASSERT_TRUE(lib.Move(QStringLiteral("A"), -1, &error)) << "nothing moves at the top";
  // The rename keeps the entry's place and its text.
  ASSERT_TRUE(lib.Rename(QStringLiteral("a"), QStringLiteral("B"), &error));

  // A second instance reads the file, which shows that each change above was saved.
  TCommentLibrary again(path);
  ASSERT_TRUE(again.Load(&error));
  EXPECT_EQ(again.Names(), (QStringList{"A", "C", "B"}));
  EXPECT_EQ(again.Text(QStringLiteral("B")), QStringLiteral("{\\rtf1 deux}")) << "a renamed entry keeps its text";
  std::vector<int> refs;
  for (const auto& e : again.Entries()) refs.push_back(e.Ref);
  // Entries stay in creation order (A, B, C), and each Ref gives the shown position: A is at 0, B
  // at 2 and C at 1.
  EXPECT_EQ(refs, (std::vector<int>{0, 2, 1})) << "Ref is the list position; entries stay in creation order";
  ASSERT_TRUE(again.Remove(QStringLiteral("C"), &error));
  EXPECT_EQ(again.Names(), (QStringList{"A", "B"}));
}

TEST(CommentLibrary, DamagedFilesGiveAMessageAndAreKeptAside) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("CommentairesZelvane.xml"));
  // The damaged contents are an empty file, a cut-off element and well-formed XML with another
  // root.
  for (const QByteArray& bytes : {QByteArray(), QByteArray("<Commentaires><Commentaire Id="), QByteArray("<?xml version=\"1.0\"?><zelvane/>")}) {
    ASSERT_TRUE(text::WriteFileAtomic(path, bytes));
    TCommentLibrary lib(path);
    QString error;
    EXPECT_FALSE(lib.Load(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("CommentairesZelvane.xml"))) << error.toStdString();
    // After a failed Load the library holds no names.
    EXPECT_TRUE(lib.Names().isEmpty());
    ASSERT_TRUE(lib.Add(QStringLiteral("Nouveau"), QString(), &error));
    // Once Add has written the file, the damaged bytes sit unchanged in a .bak file beside it.
    QFile bak(path + QStringLiteral(".bak"));
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    EXPECT_EQ(bak.readAll(), bytes);
  }
}

} // namespace
} // namespace zelvane::analysis
