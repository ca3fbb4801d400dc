#pragma once
// Windows of the program over the built program folder, on a laptop-sized screen, with a
// configuration of their own and answered message boxes.
#include "platform/ini/Folders.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/tests/LaptopScreen.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvane::app::test {

class TProgramFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ui::test::LaptopApplication();
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", FData.path().toLocal8Bit());
    qputenv("HOME", FData.path().toLocal8Bit());
    ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  }
  void TearDown() override { ini::SetProgramFolder(QString()); }
  QTemporaryDir FConfig, FData;
  ui::TScriptedMessageSink FSink;
  ui::TMessageSinkScope FScope{FSink};
};

} // namespace zelvane::app::test
