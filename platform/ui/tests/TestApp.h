#pragma once
// One application object for the whole test program, made by the first test that needs it and
// kept to the end of the process: whether ctest runs the tests one by one or the program runs them
// all, no test makes a second one.
#include <QApplication>

namespace zelvane::ui::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  if (!qApp) new QApplication(argc, argv);
  return *qApp;
}

} // namespace zelvane::ui::test
