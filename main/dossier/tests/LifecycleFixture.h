#pragma once
// The fixture of the dossier lifecycle tests: the main window faked, the models the build produced
// loaded, the dossiers written into a temporary folder.
#include "main/dossier/tests/DossierTestSupport.h"
// the models the build produced.
#include "main/dossier/DisplayProfileStep.h"
#include "main/dossier/DossierDelete.h"
#include "main/dossier/DossierFileError.h"
#include "main/dossier/DossierLock.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/DossierOpen.h"
#include "main/params/DossierParams.h"
#include "main/dossier/DossierSave.h"
#include "main/dossier/LoadOptionsForm.h"
#include "main/dossier/ModuleProperties.h"
#include "main/dossier/NewDossier.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/RecentDossiers.h"
#include "main/dossier/StartWindowRules.h"
#include "main/dossier/XmlZelvane.h"
#include "main/shell/ShellFlags.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <pugixml.hpp>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace zelvane;
using namespace zelvane::dossier;

namespace lifecycle {

using zelvane::dossier::test::kProgramDir;

// The main window as the lifecycle sees it: records what it is asked, answers as told.
class TFakeServices : public TResetServices {
public:
  int Begun = 0, Cancelled = 0, SaveAsCalls = 0;
  bool SaveAsResult = false, SwitchAllowed = true;
  std::vector<bool> Asked; // per switch of the history variant, whether it was to ask
  int RenameChoice = ui::mrYes;
  std::vector<std::tuple<unsigned, int, int>> Posted;
  std::map<std::string, int> Resets;
  QStringList Recent;
  std::vector<int> Windows;
  int SettingsApplied = 0;
  std::vector<std::tuple<int, int, int, int>> Currencies; // in, out, scale, column

  void BeginDossierChange() override { ++Begun; }
  void EnsureDocumentWindow(int kind) override { Windows.push_back(kind), TResetServices::EnsureDocumentWindow(kind); }
  void ApplyDossierSettings() override { ++SettingsApplied, TResetServices::ApplyDossierSettings(); }
  void CancelDossierChange() override { ++Cancelled; }
  bool ShowSaveAsDialog(const QString&) override {
    ++SaveAsCalls;
    return SaveAsResult;
  }
  int AskRenameChoice() override { return RenameChoice; }
  bool SwitchHistoryMode(bool normal, bool ask = true) override {
    Asked.push_back(ask);
    if (!SwitchAllowed) return false;
    shared::Modules().NormalHistory = normal;
    OpenDossierModels(kProgramDir, normal);
    return true;
  }
  void PostMainMessage(unsigned message, int wParam, int lParam) override { Posted.emplace_back(message, wParam, lParam); }
  void AddRecentFile(const QString& path) override { Recent << path; }
  void StoreColumnCurrencies(int inIndex, int outIndex, int scale, const QList<int>& columns) override {
    Currencies.emplace_back(inIndex, outIndex, scale, columns.value(0));
  }
  void Recalculate() override {
    SilentWhileRecalculating.push_back(ProgressSilence());
    for (const shared::TBookRef& book : shared::Books())
      if (book) book->RecalcAll();
  }
  std::vector<bool> SilentWhileRecalculating;
  int Finished = 0, ExtrasCleared = 0;
  void ProgressFinished() override { ++Finished; }
  void ClearSelectionExtrasSuppression() override { ++ExtrasCleared; }
  void RazHistoColumn(int c) override { ++Resets["histo"], TResetServices::RazHistoColumn(c); }
  void RazComponentsColumn(int c) override { ++Resets["components"], TResetServices::RazComponentsColumn(c); }
  void RazFactorsColumn(int c) override { ++Resets["factors"], TResetServices::RazFactorsColumn(c); }
  void RazDisbursements() override { ++Resets["treasury"], TResetServices::RazDisbursements(); }
  void RazDossierParams() override { ++Resets["params"], TResetServices::RazDossierParams(); }
  void RazPart(int part) override { ++Resets["part" + std::to_string(part)], TResetServices::RazPart(part); }
};

class Lifecycle : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("XDG_DATA_HOME", FData.path().toLocal8Bit());
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    ini::SetProgramFolder(kProgramDir);
    shared::Modules() = shared::TModules{};
    DossierState() = TDossierState{};
    LoadOptions() = TLoadOptions{};
    SetDossierServices(&Services);
    FreeSpaceProbe() = [](const QString&) { return TFreeSpace{}; };
    if (OpenDossierModels(kProgramDir, true).isEmpty()) GTEST_SKIP() << "no models built";
    RazStore().LoadFiles();
    shared::Modules().HistoryModule = true;
  }
  void TearDown() override {
    shared::ReleaseBooks();
    SetDossierServices(nullptr);
    FreeSpaceProbe() = [](const QString&) { return TFreeSpace{}; };
    ini::SetProgramFolder(QString());
  }
  // Writes the open books as dossier `name` into the temporary folder; the dossier then has that file.
  QString WriteDossier(const QString& name) {
    DossierState().Name = name;
    params::SetParamTextAt(QString::number(10010000060LL), 0, name);
    params::SetParamNumber(QString::number(10010005950LL), shared::Modules().NormalHistory ? 1 : 0);
    TXmlZelvane file;
    file.FileName = DossierFilePath(FDir.path(), name);
    EXPECT_TRUE(file.SaveDossier());
    DossierState().Modified = false;
    return file.FileName;
  }
  QString Path(const QString& name) const { return FDir.filePath(name); }

  QTemporaryDir FData, FConfig, FDir;
  TFakeServices Services;
  ui::TScriptedMessageSink Sink;
  ui::TMessageSinkScope FSinkScope{Sink};
  text::TFormatSettingsScope FFormat{text::FrenchFormatSettings()};
};

// Writes an imported company into every history column as the imports do: its number, names and
// identity kept by code.
void WriteImportedCompany(const QString& name, const QString& shortName);

// Every sheet of the model books that holds Text somewhere, once recalculated.
QStringList SheetsHolding(const QString& text);

} // namespace lifecycle
