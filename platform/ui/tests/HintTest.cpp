#include "platform/ui/HintController.h"

#include "platform/ui/tests/TestApp.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace zelvane::ui;

namespace {
// The program's one application.
struct TApplication {
  QApplication& app = test::App();
};

void Bouge(QWidget* w, const QPoint& p) {
  QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}
} // namespace

TEST(Hints, TimingsAndColours) {
  const struct {
    THintTimings t;
    int pause, shortPause, hidePause;
  } cases[] = {{kBulleImmediate, 0, 0, -1}, {kBulleAide, 1000, 2500, 1000}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.t.Pause, c.pause);
    EXPECT_EQ(c.t.ShortPause, c.shortPause);
    EXPECT_EQ(c.t.HidePause, c.hidePause);
  }
  EXPECT_EQ(THintWindow::CouleurCiel(), QColor(166, 202, 240));
  EXPECT_EQ(THintWindow::CouleurInfo(), QColor(255, 255, 225));
}

// Over a list: the row's text in the list's font, at once, kept while the mouse stays in the row;
// another row gives a new hint; a row without text, leaving the list or a click hides it; Qt's own
// tips never show.
TEST(Hints, AListsBalloonFollowsItsRows) {
  TApplication app;
  QListWidget liste;
  QFont f = liste.font();
  f.setPixelSize(17);
  liste.setFont(f);
  for (const char* t : {"un", "deux", "trois"}) liste.addItem(QString::fromLatin1(t));
  liste.item(0)->setToolTip(QStringLiteral("Premier : 1"));
  liste.item(1)->setToolTip(QStringLiteral("Second : 2"));
  liste.resize(200, 200);
  liste.show();
  THintController* bulles = THintController::PourVue(&liste);
  QWidget* vp = liste.viewport();
  const QPoint l0 = liste.visualItemRect(liste.item(0)).center(), l1 = liste.visualItemRect(liste.item(1)).center();

  Bouge(vp, l0);
  ASSERT_TRUE(bulles->Visible());
  EXPECT_EQ(bulles->Fenetre()->Texte(), QStringLiteral("Premier : 1"));
  EXPECT_EQ(bulles->Fenetre()->font().pixelSize(), 17);
  EXPECT_EQ(bulles->Fenetre()->Fond(), THintWindow::CouleurInfo());
  const QRect ou = bulles->Fenetre()->geometry();
  Bouge(vp, l0 + QPoint(30, 0)); // same row: the same hint stays where it is
  EXPECT_TRUE(bulles->Visible());
  EXPECT_EQ(bulles->Fenetre()->geometry(), ou);
  Bouge(vp, l1);
  EXPECT_EQ(bulles->Fenetre()->Texte(), QStringLiteral("Second : 2"));
  Bouge(vp, liste.visualItemRect(liste.item(2)).center());
  EXPECT_FALSE(bulles->Visible());

  Bouge(vp, l0);
  QHelpEvent tip(QEvent::ToolTip, l0, vp->mapToGlobal(l0));
  QApplication::sendEvent(vp, &tip);
  EXPECT_FALSE(QToolTip::isVisible());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(vp, &leave);
  EXPECT_FALSE(bulles->Visible());
  Bouge(vp, l1);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(l1), QPointF(vp->mapToGlobal(l1)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &press);
  EXPECT_FALSE(bulles->Visible());
}

TEST(Hints, PlainTipsWithoutDelay) {
  TApplication app;
  EXPECT_GT(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 0);
  TipsWithoutDelay();
  TipsWithoutDelay(); // once is enough
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 0);
}

// With a pause the hint waits (it is not shown by the move itself); the help colour is kept.
TEST(Hints, APausedHintWaits) {
  TApplication app;
  QWidget w;
  w.resize(100, 100);
  w.show();
  auto* bulles = new THintController(&w, [](const QPoint&) { return THintRequest{QStringLiteral("aide"), {}}; }, kBulleAide,
                                     THintWindow::CouleurCiel());
  Bouge(&w, QPoint(10, 10));
  EXPECT_FALSE(bulles->Visible());
  EXPECT_EQ(bulles->Timings().Pause, 1000);
}
