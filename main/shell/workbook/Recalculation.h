#pragma once
// The full recalculation of the dossier: the books in their fixed order, pass after pass, until the
// check cell "calc_verif" of the parameter book says the model is stable or the pass limit is
// reached; then the end-of-recalculation display and the advisory checks.
#include "main/params/ValuationMethods.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

using params::TMethObj;
using params::TMethodList;
using params::ValuationMethods;

// What the recalculation asks of the main window; every member may stay empty.
struct TRecalcHost {
  std::function<bool()> QevTabActive;
  std::function<void(bool)> SetKeyPreview;
  std::function<void(bool)> WaitCursor; // true: begin, false: end
  std::function<void()> StartGauge;
  std::function<void()> StopGauge;
  std::function<void(const QString&)> StatusText;
  // Status panel 4: picture index (-1 none) and enabled state.
  std::function<void(int image, bool enabled)> CheckPanel;
  // Every form is told the model was recalculated.
  std::function<void()> Broadcast;
  // Status-bar refresh posted to the main window.
  std::function<void()> PostStatusRefresh;
  // The history tab forward (the year-length advice puts its cursor on the first data cell).
  std::function<void()> ShowHistoryTab;
  // The current document is the valuation window (in mosaic mode: a window of that kind).
  std::function<bool()> ValuationDocumentCurrent;
  std::function<bool()> ProgressVisible;
  // "Afficher #REF" checked.
  std::function<bool()> ReferenceErrorsChecked;
  // Row heights of the document windows after the passes.
  std::function<void()> ApplyRowHeights;
  // The book shown by the document window of a kind, null without one (unset: the program's windows).
  std::function<sheet::TBook*(int kind)> WindowBook;
};

class TRecalculation {
public:
  explicit TRecalculation(TRecalcHost host = {}) : FHost(std::move(host)) {}
  void SetHost(TRecalcHost host) { FHost = std::move(host); }

  // `userStarted`: a command asked for it (false: internal, the advisory checks are skipped).
  void BtCalcClick(bool userStarted);
  // One pass over the books; true when the model is stable.
  bool RecalcPass(sheet::TBook& params);
  void ShowRecalcResult(sheet::TBook& params);
  void LoadValuationMethods();
  void ShowMethodUpdateIfNeeded();
  void CheckYearLengths();
  void ShowReferenceErrors();

  int PassCount() const { return FPassCount; }
  bool Stable() const { return FStable; }
  // Stable, with every circle of the books settled at the last pass.
  bool Settled() const { return FSettled; }
  // Whole recalculations run since this object was made.
  int RunCount() const { return FRunCount; }

  // While held, a recalculation asked is only noted: a sequence that asks several with nothing
  // read in between runs one at its end. Holds nest; Release ends one and says whether a
  // recalculation was asked meanwhile (the caller runs it, or one it runs anyway).
  void Hold() { ++FHeld; }
  bool Release();
  bool Held() const { return FHeld > 0; }
  // "calcIter" of "Administrateur": 5 unless it is an integer.
  static int CalcIterSetting();

private:
  void Log(const QString& text, bool bold = false, int size = 8);

  TRecalcHost FHost;
  int FPassCount = 0;
  bool FStable = false;
  bool FSettled = false;
  bool FCirclesLeft = false; // at the last pass
  int FRunCount = 0;
  int FHeld = 0;
  bool FAskedWhileHeld = false;
};

// Holds the recalculations of a scope (see TRecalculation::Hold).
class TRecalcHold {
public:
  explicit TRecalcHold(TRecalculation& recalc) : FRecalc(recalc) { FRecalc.Hold(); }
  ~TRecalcHold() { Release(); }
  TRecalcHold(const TRecalcHold&) = delete;
  TRecalcHold& operator=(const TRecalcHold&) = delete;
  // Ends the hold before the scope does; true when a recalculation was asked meanwhile.
  bool Release() {
    if (FReleased) return false;
    FReleased = true;
    return FRecalc.Release();
  }

private:
  TRecalculation& FRecalc;
  bool FReleased = false;
};

} // namespace zelvane::app
