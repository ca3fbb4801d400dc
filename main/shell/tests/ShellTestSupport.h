#pragma once
// A clean shell for each test: its own configuration folder, answered message boxes, no dossier
// books, the default mode flags, French without a language library.
#include "platform/ui/Dialogs.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace zelvane::app::shelltest {

class TShellTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // The texts of the boxes shown so far.
  QStringList Shown() const;
  void WriteIni(const QString& section, const QString& key, const QString& value);

  QTemporaryDir FConfig;
  QTemporaryDir FData;
  ui::TScriptedMessageSink FSink;
  std::unique_ptr<ui::TMessageSinkScope> FScope;
};

// The one application object of a test program (widgets need it).
void EnsureApplication();
// The program folder of the build, where the models are.
QString BuiltProgramFolder();
// Runs the event loop until the main window's deferred start-up is over (20 s at most).
void WaitForStartUp();

} // namespace zelvane::app::shelltest
