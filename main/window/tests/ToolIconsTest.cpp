/*
 * Checks that ToolImage, given a bar name and a button index, returns icons that draw exactly like
 * the style's standard pictures. It also checks that the style is asked for a picture only when a
 * button paints it, and only once per style. A counting proxy over Fusion records each
 * standardIcon request. Style installs a fresh one per test, so counts and earlier lookups start
 * anew.
 */
#include "main/window/MainWindowItems.h"

#include <QApplication>
#include <QMainWindow>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>

using namespace zelvane::app;

namespace {

// The style the program runs with, counting the icons asked of it.
class TCountingStyle : public QProxyStyle {
public:
  // The proxy answers from Fusion, so every picture compared comes from one known base style.
  TCountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  // Every icon request made through the application style passes here and is counted per
  // StandardPixmap before Fusion answers it.
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    ++Asked[which];
    return QProxyStyle::standardIcon(which, option, widget);
  }
  // Mutable because standardIcon is const; operator[] inserts zero for a pixmap never asked, so
  // reading any count is defined.
  mutable std::map<StandardPixmap, int> Asked;
};

// A fresh counting style for each test: the counts and the icons looked up start anew.
TCountingStyle* Style() {
  // Static because QApplication requires argc and argv to stay valid for its whole life.
  static int argc = 1;
  static char name[] = "tool_icons_tests";
  static char* argv[] = {name};
  // The application is made once per test process; only the style is replaced between tests.
  if (!qApp) new QApplication(argc, argv);
  auto* s = new TCountingStyle;
  // QApplication takes ownership of the new style.
  QApplication::setStyle(s);
  return s;
}

// Both sides are brought to one pixel format, so QImage equality compares pixels rather than
// storage formats.
QImage Image(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

} // namespace

// A tool bar's picture draws as the style's own icon, at every size and pixel ratio asked.
TEST(ToolIcons, DrawAsTheStylesIcons) {
  TCountingStyle* style = Style();
  struct Case { const char* bar; int index; QStyle::StandardPixmap which; };
  const Case cases[] = {
      {"Speedpanel", 0, QStyle::SP_FileIcon},
      {"Speedpanel", 1, QStyle::SP_DialogOpenButton},
      {"Speedpanel", 2, QStyle::SP_DialogSaveButton},
      {"Speedpanel", 3, QStyle::SP_FileDialogDetailedView},
      {"Speedpanel", 6, QStyle::SP_BrowserReload},
      {"Speedpanel", 7, QStyle::SP_DriveNetIcon},
      {"Speedpanel", 8, QStyle::SP_ArrowRight},
      {"Speedpanel", 9, QStyle::SP_FileDialogListView},
      {"Speedpanel", 10, QStyle::SP_DirHomeIcon},
      {"Speedpanel", 11, QStyle::SP_FileDialogInfoView},
      {"Speedpanel", 12, QStyle::SP_TitleBarShadeButton},
      {"Speedpanel", 13, QStyle::SP_FileDialogNewFolder},
      {"Speedpanel", 14, QStyle::SP_DialogCloseButton},
      {"Speedpanel", 15, QStyle::SP_DialogYesButton},
      {"Toolbar", 0, QStyle::SP_ArrowUp},
      {"Toolbar", 1, QStyle::SP_ToolBarVerticalExtensionButton},
      {"Toolbar", 2, QStyle::SP_DialogHelpButton},
      {"Toolbar", 3, QStyle::SP_MessageBoxQuestion},
      {"Toolbar", 4, QStyle::SP_FileDialogDetailedView},
      {"Toolbar", 5, QStyle::SP_FileDialogInfoView},
      {"Toolbar", 9, QStyle::SP_FileIcon},
      {"Toolbar", 10, QStyle::SP_MessageBoxInformation},
      {"Toolbar", 11, QStyle::SP_FileLinkIcon},
  };
  for (const Case& c : cases) {
    const QIcon icon = ToolImage(QString::fromLatin1(c.bar), c.index);
    // Calls the base class directly, so the reference icon does not add to the counts.
    const QIcon own = style->QProxyStyle::standardIcon(c.which, nullptr, nullptr);
    ASSERT_FALSE(own.isNull()) << c.bar << c.index;
    EXPECT_FALSE(icon.isNull()) << c.bar << c.index;
    EXPECT_EQ(icon.availableSizes(), own.availableSizes()) << c.bar << c.index;
    // Four sizes, two pixel ratios and two modes give 16 comparisons per case. Each compares size,
    // pixel ratio, pixels and actualSize.
    for (const int size : {16, 20, 32, 48})
      for (const qreal ratio : {1.0, 2.0})
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
          const QPixmap mine = icon.pixmap(QSize(size, size), ratio, mode), theirs = own.pixmap(QSize(size, size), ratio, mode);
          EXPECT_EQ(mine.size(), theirs.size()) << c.bar << c.index << " " << size << " " << ratio;
          EXPECT_EQ(mine.devicePixelRatio(), theirs.devicePixelRatio()) << c.bar << c.index << " " << size << " " << ratio;
          EXPECT_EQ(Image(mine), Image(theirs)) << c.bar << c.index << " " << size << " " << ratio;
          EXPECT_EQ(icon.actualSize(QSize(size, size), mode), own.actualSize(QSize(size, size), mode)) << c.bar << c.index;
        }
  }
  // An index with no picture gives a null icon.
  EXPECT_TRUE(ToolImage(QStringLiteral("Speedpanel"), 99).isNull());
}

// The style is asked for a picture when a button shows it, not when the button is made on a
// hidden tool bar; then the button draws it.
TEST(ToolIcons, AHiddenBarsPicturesAreAskedWhenTheyShow) {
  // A picture drawn under an earlier style is asked again of the style that replaced it.
  (void)Style();
  (void)ToolImage(QStringLiteral("Toolbar"), 2).pixmap(16, 16);
  // Replaces the style the help picture was just drawn under; the new style must still be asked
  // for it.
  TCountingStyle* style = Style();
  QMainWindow window;
  QToolBar* shown = window.addToolBar(QStringLiteral("shown"));
  QToolBar* hidden = window.addToolBar(QStringLiteral("hidden"));
  hidden->setIconSize(QSize(16, 16));
  // The bar is hidden before the button is added, so making the button must not ask for its
  // picture.
  hidden->hide();
  auto* help = new QToolButton;
  help->setIcon(ToolImage(QStringLiteral("Toolbar"), 2)); // SP_DialogHelpButton
  hidden->addWidget(help);
  auto* save = new QToolButton;
  save->setIcon(ToolImage(QStringLiteral("Speedpanel"), 2)); // SP_DialogSaveButton
  shown->addWidget(save);
  window.resize(400, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  (void)window.grab();
  EXPECT_EQ(style->Asked[QStyle::SP_DialogHelpButton], 0);
  EXPECT_EQ(style->Asked[QStyle::SP_DialogSaveButton], 1);

  hidden->show();
  // Lets the events from showing the bar run before the button is grabbed.
  QTest::qWait(0);
  const QImage drawn = help->grab().toImage();
  EXPECT_EQ(style->Asked[QStyle::SP_DialogHelpButton], 1);
  // The picture's own colours stand on the button.
  const QImage picture = Image(style->QProxyStyle::standardIcon(QStyle::SP_DialogHelpButton, nullptr, nullptr).pixmap(16, 16));
  // The first fully opaque pixel of the style's own help picture gives a colour the drawn button
  // must contain.
  QColor ink;
  for (int y = 0; y < picture.height() && !ink.isValid(); ++y)
    for (int x = 0; x < picture.width() && !ink.isValid(); ++x)
      if (picture.pixelColor(x, y).alpha() == 255) ink = picture.pixelColor(x, y);
  ASSERT_TRUE(ink.isValid());
  // One exact RGB match is enough, since drawing on the button may blend the other pixels.
  int alike = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (drawn.pixelColor(x, y).rgb() == ink.rgb()) ++alike;
  EXPECT_GT(alike, 0);
  (void)ToolImage(QStringLiteral("Toolbar"), 2).pixmap(16, 16);
  EXPECT_EQ(style->Asked[QStyle::SP_DialogHelpButton], 1); // asked once per run
}
