#pragma once
// Tests of window sizes: an application on one offscreen screen of 1366 x 768 pixels, the
// program's screen fitting installed, and the check that a window shown there keeps its buttons
// on the screen.
#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace zelvane::ui::test {

inline bool& IsLaptopProcess() {
  static bool laptop = false;
  return laptop;
}

inline QApplication& LaptopApplication() {
  static QApplication* app = [] {
    IsLaptopProcess() = true;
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

// When an earlier test of this process made its application on another screen, the running test
// runs again alone in a process of its own, on the laptop screen, and takes that run's result:
// true then, and the caller returns.
inline bool RanInAProcessOfItsOwn() {
  if (!QCoreApplication::instance() || IsLaptopProcess()) return false;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcess alone;
  alone.setProcessChannelMode(QProcess::MergedChannels);
  alone.setWorkingDirectory(QDir::tempPath()); // an earlier test may have left a folder since removed
  alone.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
  const bool finished = alone.waitForFinished(300000);
  const QString output = QString::fromLocal8Bit(alone.readAll());
  EXPECT_TRUE(finished && alone.exitStatus() == QProcess::NormalExit && alone.exitCode() == 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
  return true;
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
