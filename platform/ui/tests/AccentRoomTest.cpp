#include "platform/ui/AccentRoomDelegate.h"

#include "platform/ui/tests/AccentInk.h"
#include "platform/ui/tests/TestApp.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QScopeGuard>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace zelvane::ui;

namespace {

const QString kTextes[] = {test::kMarkedCapitals, test::kBareCapitals, test::kMarkedCapitals};

} // namespace

// Lists, trees and tables drawn with the plain delegate show the marks over capitals whole once
// the program installs its rows: the marks' ink read from the view's picture is the ink they have
// drawn whole. A view with a delegate of its own keeps it.
TEST(AccentRoom, RowsOfThePlainViewsShowTheMarksOverCapitalsWhole) {
  test::App();
  InstallAccentRoom();
  const auto uninstall = qScopeGuard([] { UninstallAccentRoom(); });
  QStandardItemModel model;
  for (const QString& t : kTextes) model.appendRow(new QStandardItem(t));
  struct Cas {
    const char* nom;
    std::function<QAbstractItemView*()> vue;
  } const cas[] = {
      {"tree", [] {
         auto* t = new QTreeWidget;
         t->setHeaderHidden(true);
         for (const QString& x : kTextes) t->addTopLevelItem(new QTreeWidgetItem(QStringList{x}));
         return t;
       }},
      {"uniform tree", [&] {
         auto* t = new QTreeView;
         t->setUniformRowHeights(true);
         t->setModel(&model);
         return t;
       }},
      {"list", [] {
         auto* l = new QListWidget;
         for (const QString& x : kTextes) l->addItem(x);
         return l;
       }},
      {"table fitted to its rows", [] {
         auto* t = new QTableWidget(3, 1);
         for (int i = 0; i < 3; ++i) t->setItem(i, 0, new QTableWidgetItem(kTextes[i]));
         t->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
         t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
         return t;
       }},
  };
  for (const Cas& c : cas) {
    std::unique_ptr<QAbstractItemView> vue(c.vue());
    vue->resize(400, 200);
    vue->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(vue.get()));
    QCoreApplication::processEvents();
    EXPECT_NE(dynamic_cast<TAccentRoomDelegate*>(vue->itemDelegate()), nullptr) << c.nom;
    vue->clearSelection();
    vue->setCurrentIndex(QModelIndex());
    const QImage image = vue->viewport()->grab().toImage();
    const int marques = test::WholeMarksInk(*vue);
    ASSERT_GT(marques, 10);
    for (int r : {0, 2})
      EXPECT_GE(test::ShownMarksInk(*vue, vue->model()->index(r, 0), vue->model()->index(1, 0)), marques * 95 / 100)
          << c.nom << " row " << r << ", " << vue->visualRect(vue->model()->index(r, 0)).height() << " pixels high";
  }

  // A delegate of the view's own stays.
  QListWidget propre;
  class TPropre : public QStyledItemDelegate {
    using QStyledItemDelegate::QStyledItemDelegate;
  };
  auto* sien = new TPropre(&propre);
  propre.setItemDelegate(sien);
  propre.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(propre.itemDelegate(), sien);
}
