// The converter's windows fit a 1366 x 768 laptop screen with their buttons on it.
#include "converter/app/AProposDlg.h"
#include "converter/app/ChoixSeparateurDlg.h"
#include "converter/app/CompteRenduConversionDlg.h"
#include "converter/app/ConversionEnCoursDlg.h"
#include "converter/app/ConverterApp.h"
#include "converter/app/CreationRepertoireDlg.h"
#include "converter/app/LangueActiveDlg.h"
#include "converter/app/MainForm.h"
#include "converter/app/PreferencesGeneralesDlg.h"
#include "converter/app/RechercherFichiersKORVADlg.h"
#include "converter/app/SelectionFichiersDlg.h"
#include "converter/app/SelectionRepertoireDestDlg.h"
#include "converter/app/VoirContenuTablesDlg.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/tests/LaptopScreen.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace zelvane;
using namespace zelvane::korvaconverter;

TEST(ConverterDialogSizes, EveryWindowFitsALaptopScreen) {
  if (ui::test::RanInAProcessOfItsOwn()) return;
  ui::test::LaptopApplication();
  QTemporaryDir config, files;
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  qputenv("ZELVANE_CONFIG_DIR", config.path().toUtf8());
  Settings().Load();
  converter::TConversionOptions options;
  converter::TConversionRun run({files.filePath("a.asc")}, files.path(), options, &Tr, nullptr);
  run.Run();
  QStringList tables, folders;
  for (int i = 0; i < 40; ++i) {
    tables << QStringLiteral("TABLE%1").arg(i);
    folders << files.path();
  }
  using TFactory = std::function<std::unique_ptr<QWidget>()>;
  auto make = [](auto f) { return TFactory([f] { return std::unique_ptr<QWidget>(f()); }); };
  struct TCase { const char* Name; TFactory Factory; } cases[] = {
      {"TMainForm", make([] { return new TMainForm; })},
      {"TAProposDlg", make([] { return new TAProposDlg; })},
      {"TChoixSeparateurDlg", make([] { return new TChoixSeparateurDlg; })},
      {"TCompteRenduConversionDlg", make([&] { return new TCompteRenduConversionDlg(run); })},
      {"TConversionEnCoursDlg", make([&] { return new TConversionEnCoursDlg(QStringList{files.filePath("a.asc")}, files.path()); })},
      {"TCreationRepertoireDlg", make([&] { return new TCreationRepertoireDlg(files.path()); })},
      {"TLangueActiveDlg", make([] { return new TLangueActiveDlg; })},
      {"TPreferencesGeneralesDlg", make([] { return new TPreferencesGeneralesDlg; })},
      {"TRechercherFichiersKORVADlg", make([] { return new TRechercherFichiersKORVADlg; })},
      {"TSelectionFichiersDlg", make([] { return new TSelectionFichiersDlg; })},
      {"TSelectionRepertoireDestDlg", make([] { return new TSelectionRepertoireDestDlg; })},
      {"TVoirContenuTablesDlg", make([&] { return new TVoirContenuTablesDlg(tables, folders); })},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<QWidget> window = c.Factory();
    EXPECT_EQ(ui::test::ShownOffScreen(window.get()).join(", ").toStdString(), "");
    window->hide();
  }
  qunsetenv("ZELVANE_CONFIG_DIR");
}
