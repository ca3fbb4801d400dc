#include "main/dossier/DossierLoadForTool.h"

#include "main/dossier/DossierFileError.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/DossierXml.h"
#include "main/dossier/MultiCompany.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/Z6Dossier.h"
#include "main/settings/LabelLanguage.h"
#include "main/settings/StyleApplication.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/DossierState.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/ModuleParams.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/BlankCellList.h"
#include "main/shell/document/BlankCells.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/panes/SidePanes.h"
#include "main/shell/workbook/Recalculation.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace zelvane::dossier {

namespace {

sheet::TBook* BookOfKind(int kind) { return shared::GetBookByIndex(shared::ChildKindToBookIndex(kind, -1)).get(); }

// The main window's recalculation without its window: passes until stable, the valuation row
// heights, the row heights, the row masking and the company rows.
app::TRecalculation& ToolRecalculation() {
  static app::TRecalculation recalculation([] {
    app::TRecalcHost host;
    host.ApplyRowHeights = [] { app::ApplyAllRowHeights(); };
    // The program shows the annual tables always and the treasury with its module.
    host.WindowBook = [](int kind) -> sheet::TBook* {
      const shared::TModules& m = shared::Modules();
      if (kind == shared::ckTreasury && !(m.TreasuryModule && m.ForecastModule)) return nullptr;
      return kind == shared::ckAnnual || kind == shared::ckTreasury ? BookOfKind(kind) : nullptr;
    };
    return host;
  }());
  return recalculation;
}

// The style host of a program without windows: a document window exists when its book is loaded.
settings::IStyleHost& ToolStyleHost() {
  static settings::IStyleHost host;
  return host;
}

bool& ToolIasIfrsView() {
  static bool on = false;
  return on;
}

bool& ModelsJustRead() {
  static bool fresh = false;
  return fresh;
}

// The books the recalculation below leaves as they are: their modules are off.
std::vector<const sheet::TWorkbook*> BooksNotRecalculated() {
  const shared::TModules& m = shared::Modules();
  std::vector<const sheet::TWorkbook*> apart;
  auto leave = [&](int index, bool recalculated) {
    if (const shared::TBookRef book = shared::GetBookByIndex(index); book && !recalculated) apart.push_back(&book->Workbook());
  };
  leave(shared::biTreasury, m.TreasuryModule && m.ForecastModule);
  leave(shared::biValuation, shared::SharedTexts().ValuationRecalcOn);
  leave(shared::biVendorView, m.TrevixModule);
  leave(shared::biPersonnel, m.PersonnelModule);
  return apart;
}

// Just read, every formula waits: all are computed at once on the worker threads, as the first
// recalculations of books would compute them book after book.
void RecalculateModelsJustRead() {
  if (std::exchange(ModelsJustRead(), false) && !app::ShellFlags().RecalcSuspended && !ToolRecalculation().Held())
    if (const shared::TBookRef params = shared::GetBookByIndex(shared::biParams))
      params->Workspace().RecalcAllWaiting(BooksNotRecalculated());
}

} // namespace

void SetToolIasIfrsView(bool on) { ToolIasIfrsView() = on; }

void TToolServices::Recalculate() {
  RecalculateModelsJustRead();
  ToolRecalculation().BtCalcClick(true);
}
// The company rows recalculate the history and the parameters to read them.
void TToolServices::UpdateCompanyNameRows() {
  RecalculateModelsJustRead();
  dossier::UpdateCompanyNameRows();
}
void TToolServices::ApplyStylesHistory() {
  if (settings::StyleApplication().HasFormats()) settings::StyleApplication().ApplyStylesHistory(ToolStyleHost());
}
void TToolServices::ApplyStyleModel(const QString& name) { settings::StyleApplication().ApplyStyleModel(name, ToolStyleHost()); }
QList<unsigned> TToolServices::StyleColours() { return settings::StyleApplication().BookColours(); }
void TToolServices::StyleLockedHistoryCell(sheet::TBook& book, int row, int col) {
  settings::StyleApplication().StyleLockedHistoryCell(book, row, col);
}
void TToolServices::CreateSheetObjects(bool historyOnly) { app::AnalysisTools().CreateSheetObjects(historyOnly); }
void TToolServices::LoadEvaluation() {
  TXmlZelvane& file = DossierFile();
  if (!file.Root()) file.OpenDocument();
  file.LoadEvaluation();
}
void TToolServices::StoreColumnCurrencies(int inIndex, int outIndex, int scale, const QList<int>& columns) {
  app::TZelvane::StoreColumnCurrencies(inIndex, outIndex, scale, std::vector<int>(columns.begin(), columns.end()));
}
void TToolServices::SetReadOnly(bool value) { app::Zelvane().SetReadOnly(value); }
void TToolServices::SetDossierName(const QString& name) { app::Zelvane().SetDossierName(name); }
void TToolServices::SetModified(bool value) { app::Zelvane().SetModified(value); }

void InstallToolServices(const QString& programFolder) {
  static TToolServices services;
  static bool started = false;
  if (!started) {
    started = true;
    if (!programFolder.isEmpty() && QDir(ini::ProgramFolder()) != QDir(programFolder)) ini::SetProgramFolder(programFolder);
    app::InitDossierContext();
    text::ForceFourDigitYears();
    shared::LoadLanguageLibrary(app::InterfaceLanguageSetting());
    RazStore().LoadFiles();
  }
  SetDossierServices(&services);
}

namespace {
std::function<bool(int slot)> ToolSlots(TToolBooks books) {
  return [books](int slot) {
    switch (books) {
    case TToolBooks::WithoutValuation: return slot != shared::biValuation;
    case TToolBooks::ParametersAndHistory: return slot == shared::biParams || slot == shared::biHistory;
    default: return true;
    }
  };
}

// What tells that a file was replaced or written: its identity, size and times.
std::array<qint64, 5> FileState(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

struct TBegunModels {
  QString File, Folder;
  TToolBooks Books = TToolBooks::All;
  std::array<qint64, 5> State{}; // the file's before its header was read
  std::optional<TZ6Dossier> Header;
  std::unique_ptr<TDossierModels> Models;
};

std::unique_ptr<TBegunModels>& BegunModels() {
  static std::unique_ptr<TBegunModels> begun;
  return begun;
}
} // namespace

void BeginModelsForTool(const QString& file, const QString& programFolder, TToolBooks books) {
  BegunModels().reset();
  if (!QFileInfo(file).isFile()) return;
  auto begun = std::make_unique<TBegunModels>();
  begun->File = file;
  begun->Folder = programFolder;
  begun->Books = books;
  begun->State = FileState(file);
  try {
    begun->Header.emplace(file);
    begun->Models = std::make_unique<TDossierModels>(programFolder, begun->Header->HistoNormal, ToolSlots(books));
  } catch (...) { // told by the load
    return;
  }
  BegunModels() = std::move(begun);
}

void OpenModelsForTool(const QString& programFolder, bool normalHistory, TToolBooks books) {
  OpenDossierModels(programFolder, normalHistory, ToolSlots(books));
  ModelsJustRead() = true;
}

void LoadDossierForTool(const QString& file, const QString& programFolder, TToolRecalc recalc, TToolBooks books,
                        const std::function<void()>& whileModelsRead) {
  // The models of the file's history are read while the services start, or since the command
  // began (a file that does not read is told below, in its turn).
  std::optional<TZ6Dossier> peeked;
  std::unique_ptr<TDossierModels> models;
  if (std::unique_ptr<TBegunModels> begun = std::move(BegunModels());
      begun && begun->File == file && begun->Folder == programFolder && begun->Books == books && begun->State == FileState(file)) {
    shared::ReleaseBooks();
    peeked = std::move(begun->Header);
    models = std::move(begun->Models);
  }
  if (!models && QFileInfo(file).isFile()) try {
      peeked.emplace(file);
      models = std::make_unique<TDossierModels>(programFolder, peeked->HistoNormal, ToolSlots(books));
    } catch (const EDossierFileError&) {
    }
  InstallToolServices(programFolder);
  IDossierServices& services = DossierServices();
  const TZ6Dossier header = peeked ? *peeked : TZ6Dossier(file);
  shared::TModules& modules = shared::Modules();
  modules.NormalHistory = header.HistoNormal;
  if (!models) models = std::make_unique<TDossierModels>(programFolder, header.HistoNormal, ToolSlots(books), false);
  if (whileModelsRead) whileModelsRead();
  models->Finish();
  // The order of the models' formulas is built while the dossier's values are read.
  if (const shared::TBookRef params = shared::GetBookByIndex(shared::biParams)) params->Workspace().BuildStructureAside();
  ModelsJustRead() = true;
  if (recalc == TToolRecalc::BookAfterBook) ModelsJustRead() = false;
  modules.HistoryModule = header.Histo;
  modules.ForecastModule = header.Previs;
  modules.TreasuryModule = header.Tres;
  TDossierState& state = DossierState();
  state.CurrentDossierFile = file;
  services.SetReadOnly(header.Param);
  services.SetDossierName(header.Nom);
  TXmlZelvane& dossier = DossierFile();
  dossier.FileName = header.FileName;
  dossier.RecalculateModelsFirst = recalc == TToolRecalc::ModelsFirst;
  dossier.LoadDossier();
  // What the main window does once a dossier is loaded, without its windows.
  services.ApplyStyleModel(QString());
  if (shared::LanguageIndex() != 1) settings::CopyLanguageColumns(shared::LanguageIndex(), modules.HistoryModule);
  app::ReblankCells(BlankCells(), &BookOfKind);
  services.UpdateCompanyNameRows();
  if (!app::Zelvane().HistoryColumnsDependent()) modules.ValuationModule = false;
  if (shared::GetBookByIndex(shared::biParams)) app::SetParamValues(false);
  if (ToolIasIfrsView())
    if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory)) app::WriteIfrsSwitch(*history, true);
  services.Recalculate();
  services.SetModified(false);
}

} // namespace zelvane::dossier
