#pragma once
// The example dossier loaded into the books, with private configuration and data folders, for the
// graph tests.
#include "main/dossier/DossierTool.h"
#include "main/shell/Zelvane.h"
#include "main/shell/commands/DossierSettings.h"
#include "platform/ini/Folders.h"
#include "platform/text/FormatSettings.h"
#include "shared/Books.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvane::graphs::test {

inline const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);
inline QString ExampleDossier() { return kProgramDir + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7"); }

class TDossierTest : public ::testing::Test {
public:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "main_graphs_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  // False (the test skipped) without an example dossier.
  bool LoadExample() {
    qputenv("ZELVANE_CONFIG_DIR", Config.path().toUtf8());
    qputenv("XDG_DATA_HOME", Data.path().toUtf8());
    ini::SetProgramFolder(kProgramDir);
    if (!QFileInfo::exists(ExampleDossier())) return false;
    dossier::LoadDossierForTool(ExampleDossier(), kProgramDir);
    app::Zelvane().DisplayMode = 0;
    app::GraphPercentageMode() = false;
    return true;
  }

  text::TFormatSettingsScope French{text::FrenchFormatSettings()};
  QTemporaryDir Config, Data;
};

} // namespace zelvane::graphs::test
