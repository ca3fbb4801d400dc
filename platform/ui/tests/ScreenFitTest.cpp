// Windows fit a small screen: an over-tall or over-wide window gets a scroll area, keeps its
// buttons in reach and stays inside the screen's free area.
#include "platform/ui/ScreenFit.h"

#include "platform/ui/tests/TestApp.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace zelvane::ui;

namespace {

const QRect kLaptop(0, 0, 1366, 768);

enum TKind { Box, Grid, Form, ButtonBox };

// A dialog of Rows edits, Width pixels wide at least, its OK and Cancel at the bottom.
std::unique_ptr<QDialog> MakeDialog(TKind kind, int rows, int width) {
  auto d = std::make_unique<QDialog>();
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("btOk"));
  auto* cancel = new QPushButton(QStringLiteral("Annuler"));
  cancel->setObjectName(QStringLiteral("btAnnuler"));
  auto edit = [width] {
    auto* e = new QLineEdit;
    e->setMinimumWidth(width);
    return e;
  };
  switch (kind) {
  case Box:
  case ButtonBox: {
    auto* l = new QVBoxLayout(d.get());
    for (int i = 0; i < rows; ++i) l->addWidget(edit());
    if (kind == Box) {
      auto* buttons = new QHBoxLayout;
      buttons->addStretch();
      buttons->addWidget(ok);
      buttons->addWidget(cancel);
      l->addLayout(buttons);
    } else {
      auto* box = new QDialogButtonBox;
      box->addButton(ok, QDialogButtonBox::AcceptRole);
      box->addButton(cancel, QDialogButtonBox::RejectRole);
      l->addWidget(box);
    }
    break;
  }
  case Grid: {
    auto* g = new QGridLayout(d.get());
    for (int i = 0; i < rows; ++i) {
      g->addWidget(new QLabel(QString::number(i)), i, 0);
      g->addWidget(edit(), i, 1, 1, 2);
    }
    g->addWidget(ok, rows, 1);
    g->addWidget(cancel, rows, 2);
    break;
  }
  case Form: {
    auto* f = new QFormLayout(d.get());
    for (int i = 0; i < rows; ++i) f->addRow(QString::number(i), edit());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    f->addRow(buttons);
    break;
  }
  }
  d->adjustSize();
  return d;
}

// The program's one application: widgets with scroll areas do not outlive a change of
// application object well.
class ScreenFit : public ::testing::Test {
protected:
  static void SetUpTestSuite() { test::App(); }
};

} // namespace

TEST_F(ScreenFit, DialogsFitALaptopScreenWithTheirButtonsInReach) {
  struct TCase { const char* Name; TKind Kind; int Rows, Width; bool Wrapped; } cases[] = {
      {"small", Box, 3, 200, false},         {"tall box", Box, 40, 200, true},   {"tall grid", Grid, 40, 200, true},
      {"tall form", Form, 40, 200, true},    {"button box", ButtonBox, 40, 200, true}, {"wide", Box, 3, 1600, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto d = MakeDialog(c.Kind, c.Rows, c.Width);
    const QSize before = d->size();
    d->move(300, 200);
    EXPECT_EQ(FitToScreen(d.get(), kLaptop), c.Wrapped);
    d->show();
    QApplication::processEvents();
    EXPECT_TRUE(kLaptop.contains(d->frameGeometry())) << d->frameGeometry().height();
    EXPECT_EQ(ButtonsOutside(d.get(), kLaptop), QStringList());
    EXPECT_EQ(d->findChild<QScrollArea*>() != nullptr, c.Wrapped);
    if (!c.Wrapped) EXPECT_EQ(d->size(), before);
    // Every edit is still there, in its order.
    const QList<QLineEdit*> edits = d->findChildren<QLineEdit*>();
    EXPECT_EQ(edits.size(), c.Rows);
    // Fitting twice changes nothing.
    EXPECT_FALSE(FitToScreen(d.get(), kLaptop));
  }
}

// Installed once, every window shown is fitted into the free area of its screen.
TEST_F(ScreenFit, WindowsShownAreFittedToTheirScreen) {
  InstallScreenFit();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  auto d = MakeDialog(Box, 60, 200);
  ASSERT_GT(d->height(), area.height());
  d->show();
  QApplication::processEvents();
  EXPECT_TRUE(area.contains(d->frameGeometry()));
  EXPECT_EQ(ButtonsOutside(d.get(), area), QStringList());
}

// A message box whose lines are longer than the screen is wide, shown where every window is fitted:
// it wraps its text itself and shows it whole, its button inside the screen.
TEST_F(ScreenFit, AMessageBoxWithLongLinesShowsItsTextWhole) {
  InstallScreenFit();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QStringList lines;
  for (int i = 0; i < 3; ++i) lines << QStringLiteral("Case 2052-F%1 (montant 5810) : ").arg(i) + QStringLiteral("non reprise dans l'historique ").repeated(12);
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Import"), lines.join(u'\n'), QMessageBox::Ok);
  box.open();
  QApplication::processEvents();
  EXPECT_EQ(box.findChild<QScrollArea*>(), nullptr);
  const QLabel* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  ASSERT_TRUE(text);
  EXPECT_TRUE(box.rect().contains(QRect(text->mapTo(&box, QPoint(0, 0)), text->size()))) << "the text inside the box";
  EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "every line of the text shown";
  EXPECT_GT(text->height(), 3 * text->fontMetrics().height()) << "the long lines wrapped";
  EXPECT_TRUE(area.contains(box.frameGeometry()));
  EXPECT_EQ(ButtonsOutside(&box, area), QStringList());
  box.close();
}
