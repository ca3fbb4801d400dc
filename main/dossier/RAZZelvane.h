#pragma once
// The reset store: the pristine content of the input cells of the dossier's workbooks, one
// dictionary per workbook part, read at start-up from the ".raz" files; captures, restores and
// the reset routines built on them.
#include "main/dossier/ConvertClass.h"
#include "main/shell/DossierServices.h"
#include "main/dossier/RazDict.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::dossier {

class TRAZZelvane {
public:
  // Parts: 0 parameters, 1 history, 2 forecast, 3 annual tables (nothing), 4 treasury, 5 valuation.
  TRAZZelvane();
  TRAZZelvane(const TRAZZelvane&) = delete;
  TRAZZelvane& operator=(const TRAZZelvane&) = delete;

  void RegisterBooks();
  void UseDict(TRazDict* dict) { FDict = dict; }
  void SetCurrentBook(sheet::TBook* book) { FBook = book; }
  // Captures the unlocked, visible cells of the columns into the current dictionary.
  void SaveSheet(const QString& sheetName, const QStringList& colCodes, bool flag = false);
  // Restores them from the current dictionary; `rowFilter` (when given) limits the rows.
  void LoadSheet(const QString& sheetName, const QStringList& colCodes, bool unprotect,
                 const std::function<bool(int row)>& rowFilter = {});

  // Captures a part into a new dictionary; on success it replaces the part's dictionary and is
  // written into `folder` (an administrator's capture: the user data folder). False with a message
  // when anything fails; the dictionary and the file stay as they were.
  bool SaveRazFile(int part);
  bool SaveRazFile(int part, const QString& folder);
  void RazPart(int part);
  // One valuation method sheet, as the reset dialog restores it ("SynthèseValorisations" on its
  // three history columns only); a name the valuation part does not hold restores nothing.
  void RazValuationSheet(const QString& sheetName);
  // The pristine content of a cell, formulas with cell references; false when there is none.
  bool GetPristineValue(int part, const QString& sheetName, QString& value, const QString& colCode, const QString& rowCode);

  // Reads every reset file (the user data folder first, then the program folder). A file that is
  // missing or unreadable while its model exists is reported once, naming it.
  void LoadFiles();
  // The file of a part (part 4: of the current scenario); empty with `error` when the scenario
  // value is no integer from 0 to the number of years.
  static QString PartFileName(int part, bool normalHistory, QString* error = nullptr);
  static QString TreasuryFileName(const QString& scenario, QString& error);
  // Reads the treasury file of the current scenario into the treasury dictionary.
  bool ReloadTreasury();
  // The sheets and columns of a part.
  struct TPartSheet {
    QString Sheet;
    QStringList Codes;
  };
  static std::vector<TPartSheet> PartSheets(int part);

  TRazDict& Dict(int part);
  // The pristine cell texts of the file read for a dictionary; empty when none was read.
  bool HasFile(int part) const;

private:
  int Slot(int part) const; // index into the dictionaries (the history has two)
  static QString Key(const sheet::TBook& book, const QString& sheetName, const QString& colCode, const QString& rowCode);
  bool NeedFile(int part);
  sheet::TBook* PartBook(int part) const;

  TConvertClass FTranslator;
  TRazDict* FDict = nullptr;
  sheet::TBook* FBook = nullptr;
  std::array<TRazDict, 6> FDicts; // parameters, normal history, simplified history, forecast, treasury, valuation
  std::array<bool, 6> FLoaded{};
  std::array<QString, 6> FFiles;
};

TRAZZelvane& RazStore();

// Reset routines; each registers the books first.
void RazHistoColumn(int index);
void RestoreHistoColumnFormat(const QString& colCode);
void RazComponentsColumn(int index);
void RazFactorsColumn(int index);
void RazReceipts();
void RazDisbursements();
void RazTreasuryParams();
void RazSeasonality();
void RazDossierParams();
// The services whose reset routines are the ones above (the program and the tools derive from it).
class TResetServices : public IDossierServices {
public:
  void RazPart(int part) override;
  void RazDossierParams() override;
  void RazHistoColumn(int column) override;
  void RazComponentsColumn(int column) override;
  void RazFactorsColumn(int column) override;
  void RazTreasuryParams() override;
  void RazReceipts() override;
  void RazDisbursements() override;
  void RazSeasonality() override;
};

// Starts `program` with `arguments` (never through a shell), waits for its end and returns its exit
// code; 0 when it could not start.
int RunAndWait(const QString& program, const QStringList& arguments);

} // namespace zelvane::dossier
