/*
 * Answers every host callback of the company load from in-memory maps, so a test seeds cells,
 * parameters and history codes, runs the load, and reads the same maps back. Cells are keyed by
 * (row, column): reads of an absent cell give empty text, 0 and no protection without creating it,
 * while At, Unprotect and the writers create it. Dialog answers come from replaceable function
 * members; OnWrite runs before each cell write, so a test can make a chosen row throw.
 */
#pragma once
// A document window for the company load: a small grid of cells with protection flags, the
// parameters and history codes written, and scripted dialogs.
#include "main/imports/CompanyLoad.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <map>
#include <stdexcept>

namespace zelvane::imports::testing {

// A number write stores the number's text too and clears IsText; a text write zeroes Number and
// sets IsText, so IsText tells which kind of write came last.
struct TCell {
  QString Text;
  double Number = 0;
  bool IsText = false, Locked = false, Hidden = false;
};

class TFakeLoadHost : public ICompanyLoadHost {
public:
  std::map<std::pair<int, int>, TCell> Cells;
  std::map<qint64, QString> Params;
  // Keyed by (code, history column).
  std::map<std::pair<QString, int>, QString> HistCodes;
  QStringList Log;  // dialogs and flags, in order
  // LastRow answers Last, HistoryEndRow EndRow and ChooseCountry Country; FindCodeColumn answers
  // CodeColumn for any code. Tag and Family record what the load sets.
  int Last = 30, EndRow = 25, CodeColumn = 2, Country = 0, Tag = 0, Family = 0;
  // Allowed is what HistoryAllowed answers; the other flags hold the last on/off state the load
  // set, so a test can check that each was switched off again.
  bool Allowed = true, Hourglass = false, Suppressed = false, Importing = false, Gauge = false, Progress = false;
  bool Remote = false;
  int Steps = 0, Recalcs = 0;
  QString DossierName;
  QList<int> Resets;
  // By default both questions are answered no or cancel, and the year selection is accepted as
  // offered.
  std::function<bool(const QString&)> OkCancel = [](const QString&) { return false; };
  std::function<bool(const QString&)> YesNo = [](const QString&) { return false; };
  std::function<bool(TYearSelection&)> Select = [](TYearSelection&) { return true; };
  // Receives the row and column of each cell write before it happens; empty by default.
  std::function<void(int, int)> OnWrite;

  // Creates the cell on first use, unlike CellText and the other readers.
  TCell& At(int r, int c) { return Cells[{r, c}]; }
  void Code(int row, const QString& codes) { At(row, CodeColumn).Text = codes; }

  bool HistoryAllowed() override { return Allowed; }
  int HistoryEndRow() override { return EndRow; }
  int FindCodeColumn(const QString&) override { return CodeColumn; }
  void PrepareDossier(int kind) override { Log << QStringLiteral("prepare %1").arg(kind); }
  void SetParamValue(qint64 code, const QString& v) override { Params[code] = v; }
  // An unset code reads as empty text without being inserted.
  QString ParamValue(qint64 code) override { return Params.count(code) ? Params[code] : QString(); }
  void ClearIdentityParams() override { Log << QStringLiteral("clear identity"); }
  void SetHistCodeValue(const QString& code, int column, const QString& v) override { HistCodes[{code, column}] = v; }
  QString HistCodeValue(const QString& code, int column) override {
    // As the model computes it: the closing date of the history column.
    if (code == QLatin1String("Div10") && !HistCodes.count({code, column})) return CellText(17, 2 + column);
    // Reading any other unset code inserts an empty entry, so a test checking HistCodes.empty()
    // must do it before reading codes.
    return HistCodes[{code, column}];
  }
  void SetCountry(int family) override { Family = family; }
  int LastRow() override { return Last; }
  QString CellText(int r, int c) override { return Cells.count({r, c}) ? Cells[{r, c}].Text : QString(); }
  double CellNumber(int r, int c) override { return Cells.count({r, c}) ? Cells[{r, c}].Number : 0; }
  bool CellLocked(int r, int c) override { return Cells.count({r, c}) && Cells[{r, c}].Locked; }
  bool CellHidden(int r, int c) override { return Cells.count({r, c}) && Cells[{r, c}].Hidden; }
  void Unprotect(int r, int c) override { At(r, c).Locked = At(r, c).Hidden = false; }
  void SetCellNumber(int r, int c, double v) override {
    // OnWrite runs before the cell is touched, so a throw from it leaves the cell unchanged.
    if (OnWrite) OnWrite(r, c);
    TCell& cell = At(r, c);
    cell.Number = v;
    cell.Text = QString::number(v);
    cell.IsText = false;
  }
  void SetCellText(int r, int c, const QString& t) override {
    if (OnWrite) OnWrite(r, c);
    TCell& cell = At(r, c);
    cell.Text = t;
    cell.Number = 0;
    cell.IsText = true;
  }
  void Recalc() override { ++Recalcs; }
  void RestorePresentation() override { Log << QStringLiteral("restore presentation"); }
  void SetDossierName(const QString& n) override { DossierName = n; }
  void SetModified() override { Log << QStringLiteral("modified"); }
  void ResetDossierParts() override { Log << QStringLiteral("reset parts"); }
  void ResetHistoryColumn(int c) override { Resets << c; }
  void StoreColumnCurrency(int c, const QString& cur, int scale) override {
    Log << QStringLiteral("currency %1 %2 %3").arg(c).arg(cur).arg(scale);
  }
  void KeepYear(const TExercice&, const QString& unit, const QString& text) override {
    Log << QStringLiteral("year %1 %2").arg(text, unit);
  }
  void SetMainTag(int t) override { Tag = t; }
  void SetRemoteAccess(bool on) override { Remote = on; }
  bool RemoteAccess() override { return Remote; }
  bool ResetDuringLoad() override { return true; }
  void FinalFormatting(int kind) override { Log << QStringLiteral("final %1").arg(kind); }
  void SetHourglass(bool on) override { Hourglass = on; }
  void SetSelectionSuppressed(bool on) override { Suppressed = on; }
  void SetImportInProgress(bool on) override { Importing = on; }
  void StartProgress(const QString& caption, int steps) override {
    Progress = true;
    Log << QStringLiteral("progress %1 %2").arg(caption).arg(steps);
  }
  void ProgressLine(const QString& t) override { Log << t; }
  void ProgressStep() override { ++Steps; }
  void FinishProgress() override { Progress = false; }
  void SetGauge(bool on) override { Gauge = on; }
  int ChooseCountry() override { return Country; }
  // Each question is logged before the scripted answer is taken, so the log shows it even when the
  // answer ends the load.
  bool AskOkCancel(const QString& w) override {
    Log << w;
    return OkCancel(w);
  }
  bool AskYesNo(const QString& q) override {
    Log << q;
    return YesNo(q);
  }
  // The "error: " prefix is the form the tests compare against.
  void ShowError(const QString& m) override { Log << QStringLiteral("error: ") + m; }
  bool SelectYears(TYearSelection& s) override { return Select(s); }
};

// The dossier's own fields before an import and after it, the reset putting "Cabinet Martin" and
// "Claire Dubois" from the user's settings.
struct TOwnFieldsCase {
  const char *Firm, *Consultant, *Comments, *FirmAfter, *ConsultantAfter, *CommentsAfter;
};
// Filled fields are kept; empty firm and consultant take the user's defaults, while empty comments
// stay empty.
inline constexpr TOwnFieldsCase kOwnFieldsCases[] = {
    {"Cabinet Arve", "Paul Arve", "Suivi par Paul", "Cabinet Arve", "Paul Arve", "Suivi par Paul"},
    {"", "", "", "Cabinet Martin", "Claire Dubois", ""},
};

} // namespace zelvane::imports::testing
