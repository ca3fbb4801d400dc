#pragma once
// Tests of window sizes: an application on one offscreen screen of 1366 x 768 pixels, the
// program's screen fitting installed, and the check that a window shown there keeps its buttons
// on the screen.
#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace zelvane::ui::test {

inline QApplication& LaptopApplication() {
  static QApplication* app = [] {
    const QString config = QDir::temp().filePath(QStringLiteral("zelvane-laptop-screen-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
      file.write(R"({"synchronousWindowSystemEvents": true, "windowFrameMargins": true,)"
                 R"( "screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    static int argc = 1;
    static char name[] = "dialog_sizes";
    static char* argv[] = {name, nullptr};
    auto* a = new QApplication(argc, argv); // left to the end of the process
    QFile::remove(config);
    InstallScreenFit();
    return a;
  }();
  return *app;
}

// Shows Window as the program would and lists what lies off the screen (empty: it fits).
inline QStringList ShownOffScreen(QWidget* window) {
  // A window that opens a first dialog by itself (the converter's selection) gets it closed.
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [window] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) modal->close();
  });
  closer.start();
  window->show();
  QApplication::processEvents();
  const QRect area = window->screen()->availableGeometry();
  QStringList outside = ButtonsOutside(window, area);
  if (area.width() != 1366 || area.height() != 768) outside << QStringLiteral("(not a 1366 x 768 screen)");
  return outside;
}

} // namespace zelvane::ui::test
