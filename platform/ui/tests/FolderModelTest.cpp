// The folder models of the dialogs: icons and types asked of Qt once per kind of entry.
#include "platform/ui/FolderModel.h"
#include "platform/ui/tests/TestApp.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace zelvane::ui;

namespace {

void Write(const QString& path, const QByteArray& data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}

// Icon and type of every row under Root, as a view would draw them.
QStringList Rows(QFileSystemModel& model, const QModelIndex& root) {
  QStringList rows;
  for (int r = 0; r < model.rowCount(root); ++r) {
    const QModelIndex name = model.index(r, 0, root);
    rows << name.data().toString() + u' ' + model.index(r, 2, root).data().toString() + u' ' +
                QString::number(qvariant_cast<QIcon>(name.data(Qt::DecorationRole)).isNull());
  }
  rows.sort();
  return rows;
}

// Files written again and again in a listed folder (a busy /tmp) cost no new look-up, and every
// row keeps the icon and the type Qt's own provider gives it.
TEST(FolderModel, ABusyFolderIsLookedUpOncePerKindAndShownAsQtWould) {
  test::App();
  QTemporaryDir dir;
  const QStringList names = {"a.txt", "b.TXT", "c.pdf", "d.zt7", "e.edi", "sub", "sub2"};
  for (const QString& name : names) {
    if (name.startsWith(u's')) QDir(dir.path()).mkdir(name);
    else Write(dir.filePath(name), "x");
  }
  std::unique_ptr<QFileSystemModel> model(NewFolderModel(nullptr));
  const QModelIndex root = model->setRootPath(dir.path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == names.size(); }));
  QStringList expected;
  QAbstractFileIconProvider qt;
  for (const QString& name : names) {
    const QFileInfo info(dir.filePath(name));
    expected << name + u' ' + qt.type(info) + u' ' + QString::number(qt.icon(info).isNull());
  }
  expected.sort();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(*model, root) == expected; })) << Rows(*model, root).join(u'|').toStdString();

  const int lookups = FolderIcons().Lookups();
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 30; ++i) Write(dir.filePath(QStringLiteral("busy%1.txt").arg(i)), QByteArray::number(round));
    for (int i = 0; i < 30; i += 2) QFile::remove(dir.filePath(QStringLiteral("busy%1.txt").arg(i)));
    QTest::qWait(50);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == names.size() + 15; }));
  EXPECT_EQ(FolderIcons().Lookups(), lookups);
  EXPECT_EQ(Rows(*model, root).filter(QStringLiteral("busy")).size(), 15);
}

} // namespace
