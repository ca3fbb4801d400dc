#pragma once
// A dossier loaded without the program's windows, for the window-less commands: the same services
// as the program's (reset store, settings, styles, recalculation with the row masking, company
// rows) and the same finishing steps after the load, so that a dossier is in one state whichever
// road opened it.
#include "main/dossier/RAZZelvane.h"

#include <QString>

#include <functional>

namespace zelvane::dossier {

// The program's hooks that need no window.
class TToolServices : public TResetServices {
public:
  void Recalculate() override;
  void UpdateCompanyNameRows() override;
  void ApplyStylesHistory() override;
  void ApplyStyleModel(const QString& name) override;
  QList<unsigned> StyleColours() override;
  void StyleLockedHistoryCell(sheet::TBook& book, int row, int col) override;
  void CreateSheetObjects(bool historyOnly) override;
  void LoadEvaluation() override;
  void StoreColumnCurrencies(int inIndex, int outIndex, int scale, const QList<int>& columns) override;
  void SetReadOnly(bool value) override;
  void SetDossierName(const QString& name) override;
  void SetModified(bool value) override;
};

// Once per process: the settings the program reads at start (dossier context, years, language
// library), the reset files of `programFolder`, and the services above.
void InstallToolServices(const QString& programFolder);

// The models a command opens: every one; all but the valuation's, whose figures feed the other
// books nothing but the recalculation's check ("calc_verif"), for a command that writes none of
// them; the parameters' and the history's, for a new dossier with its history alone (its file
// holds those two books, and the history's formulas read no other).
enum class TToolBooks { All, WithoutValuation, ParametersAndHistory };

// The models of `programFolder` opened into the books (see OpenDossierModels): the recalculation
// that follows computes all their formulas at once.
void OpenModelsForTool(const QString& programFolder, bool normalHistory, TToolBooks books = TToolBooks::All);

// The IAS/IFRS view of the loads that follow: on, a load writes the view's switch (row 3000) as the
// main window's "IAS-IFRS" does, before its recalculation; off (the default), the view of a program
// just started.
void SetToolIasIfrsView(bool on);

// The models of a load: taken with the figures they were saved with (the books then end as with
// the other), or recalculated before the dossier's cells are written, as the program's open does.
// Either way their formulas are all computed at once by the first recalculation, unless
// BookAfterBook: models as read, every book recalculated on its turn as in the program.
enum class TToolRecalc { ModelsAsRead, ModelsFirst, BookAfterBook };

// The models of the dossier `file` begun at the very start of a command that loads it, before the
// application is made: its header peeked and the models read on the worker threads meanwhile. The
// next LoadDossierForTool takes them when it loads the same file, unchanged since, from the same
// folder with the same books; it drops them otherwise. A file that does not read is left to the
// load, which tells it in its turn.
void BeginModelsForTool(const QString& file, const QString& programFolder, TToolBooks books = TToolBooks::All);

// Loads a dossier file into the books as the program opens it (models of `programFolder`, resets,
// its styles, parameters of its modules, company rows, full recalculation with the row masking);
// errors raise EDossierFileError or the engine's error. `whileModelsRead` runs once the file's header
// is read, while the models are read on the worker threads (its error ends the load).
void LoadDossierForTool(const QString& file, const QString& programFolder, TToolRecalc recalc = TToolRecalc::ModelsAsRead,
                        TToolBooks books = TToolBooks::All, const std::function<void()>& whileModelsRead = {});

} // namespace zelvane::dossier
