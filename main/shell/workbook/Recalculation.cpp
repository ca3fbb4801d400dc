/*
 * Drives the whole-model recalculation. BtCalcClick clears the params book's check copies,
 * recalculates the history book (and the personnel book when its module is on), then repeats
 * RecalcPass. The passes stop when the params book's "calc_verif" cell reads 0 from the second
 * pass on, or when the "calcIter" limit is reached. ShowRecalcResult then reports the outcome.
 * Each pass recalculates the books in a fixed order, re-running the params book between them. Each
 * TRecalcHost hook may be empty and is then skipped. While FHeld is above zero a request is only
 * remembered, and Release reports it once the last hold is dropped.
 */
#include "main/shell/workbook/Recalculation.h"

#include "main/shell/workbook/CalcLog.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/Outputs.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/WorkbookRanges.h"
#include "main/shell/Zelvane.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QDate>
#include <exception>
#include <QDateTime>
#include <cmath>

namespace zelvane::app {

namespace {

// Image indices for the host's check panel; ShowRecalcResult passes -1 when neither applies.
constexpr int kImageBelowThreshold = 13;
constexpr int kImageHistoryIncomplete = 19;

// Calls a hook only when it is set, so a host may leave any of them empty.
template <typename F> void Call(const std::function<F>& f, auto&&... args) {
  if (f) f(std::forward<decltype(args)>(args)...);
}

// An empty predicate counts as false.
bool Ask(const std::function<bool()>& f) { return f && f(); }

// A slot without an open book is skipped and yields a default result.
sheet::TRecalcResult RecalcBook(int index) {
  if (const shared::TBookRef book = shared::GetBookByIndex(index)) return book->Recalc();
  return {};
}

// The book the document window of a kind shows: the host's answer, else the program's windows.
sheet::TBook* WindowBook(const TRecalcHost& host, int kind) {
  if (host.WindowBook) return host.WindowBook(kind);
  const auto& form = ChildForms()[kind];
  return form ? form->Book() : nullptr;
}

sheet::TRecalcResult RecalcWindowBook(const TRecalcHost& host, int kind) {
  if (sheet::TBook* book = WindowBook(host, kind)) return book->Recalc();
  return {};
}

// Restores the switches and the hourglass whatever way the recalculation ends.
class TRecalcCleanUp {
public:
  // LayoutRefresh is saved and later restored to the caller's value, whereas the other two flags
  // are simply set back to true.
  explicit TRecalcCleanUp(const TRecalcHost& host) : FHost(host), FLayoutRefresh(ShellFlags().LayoutRefresh) {
    ShellFlags().LayoutRefresh = false;
    ShellFlags().CellChangeHandling = false;
    ShellFlags().ObjectEvents = false;
  }
  ~TRecalcCleanUp() {
    ShellFlags().LayoutRefresh = FLayoutRefresh;
    ShellFlags().CellChangeHandling = true;
    ShellFlags().ObjectEvents = true;
    Call(FHost.WaitCursor, false);
    Call(FHost.SetKeyPreview, true);
    // The status text is cleared only while an exception unwinds; a normal end keeps the status
    // set during the run.
    if (std::uncaught_exceptions() > 0) Call(FHost.StatusText, QString()); // no "en cours" left behind
  }

private:
  const TRecalcHost& FHost;
  bool FLayoutRefresh;
};

// A number is taken as a day count from the base date in the code, with the fraction of a day
// dropped. Anything else shows as its text.
QString DateText(const QVariant& value) {
  if (value.typeId() == QMetaType::Double)
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(value.toDouble()))).toString(QStringLiteral("dd/MM/yyyy"));
  return value.toString();
}

} // namespace

int TRecalculation::CalcIterSetting() {
  bool ok = false;
  const int n = shared::ReadIniString(QStringLiteral("Administrateur"), QStringLiteral("calcIter"), QStringLiteral("5"))
                    .trimmed().toInt(&ok);
  // Any whole number is taken as it stands, with no minimum; text that does not parse gives 5.
  return ok ? n : 5;
}

void TRecalculation::Log(const QString& text, bool bold, int size) {
  CalcLog().SetStyle(bold, size);
  CalcLog().Add(text);
}

// For example, after two holds and a request, the first Release returns false and the second
// returns true. The second also clears the request, so a further Release returns false.
bool TRecalculation::Release() {
  if (FHeld > 0) --FHeld;
  if (FHeld > 0) return false;
  return std::exchange(FAskedWhileHeld, false);
}

void TRecalculation::BtCalcClick(bool userStarted) {
  TShellFlags& flags = ShellFlags();
  if (flags.RecalcSuspended) return;
  // While recalculation is held, a request is only remembered for Release to report.
  if (FHeld > 0) {
    FAskedWhileHeld = true;
    return;
  }
  DebugTrace(QStringLiteral("btCalcClick"));
  Call(FHost.SetKeyPreview, false);
  if (Ask(FHost.QevTabActive) && userStarted) {
    // The sector-statistics module is not installed: nothing recalculates on its tab.
    DebugTrace(QStringLiteral("btCalcClick: sector-statistics module not installed"));
    // The clean-up object does not exist yet at this point, so the key preview has to be given
    // back by hand.
    Call(FHost.SetKeyPreview, true);
    return;
  }
  StartTiming();
  ++FRunCount;
  Call(FHost.WaitCursor, true);
  FPassCount = 0;
  FStable = false;
  FSettled = false;
  FCirclesLeft = false;
  {
    // Scoped so that the flags and the cursor are restored before the user checks below run.
    TRecalcCleanUp cleanUp(FHost);
    Outputs().GraphRedraw(false);
    const int calcIter = CalcIterSetting();
    Call(FHost.StartGauge);
    Call(FHost.StatusText, QStringLiteral("Recalcul du modèle en cours..."));
    const shared::TBookRef params = shared::GetBookByIndex(shared::biParams);
    if (params)
      for (const char* name : {"CalcCheck12", "CalcCheck22", "CalcCheck32"}) {
        // The program's own clearing: the sheet protection does not apply.
        params->SetSelection(QString::fromLatin1(name));
        // Emptying the three copies keeps an earlier run's values out of this run's check copies.
        params->ClearRange(params->Sheet(), params->SelectionArea(), sheet::clAll);
      }
    // The personnel and history books are recalculated once before the passes begin.
    if (shared::Modules().PersonnelModule) RecalcBook(shared::biPersonnel);
    RecalcBook(shared::biHistory);

    Log(QString());
    Log(QStringLiteral("-------------------- Calcul ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
            QStringLiteral(" -------------------------\r\n"),
        true, 10);
    CalcLog().SetStyle(false, 8);
    const bool adviceOff = flags.ValuationAdviceOff1 || flags.ValuationAdviceOff2 || flags.BulkOperation;
    if (!adviceOff && shared::Modules().ValuationModule && userStarted && Ask(FHost.ValuationDocumentCurrent))
      LoadValuationMethods();

    while (params && !FStable && FPassCount < calcIter) FStable = RecalcPass(*params);
    // Stopping before the model settles is told (the status below and this line), never silent.
    FSettled = FStable && !FCirclesLeft;
    const QString unsettled = FSettled ? QString()
                                       : shared::LanguageText(9806, "Recalcul arrêté après %1 itération(s) sans que le modèle soit "
                                                                    "stabilisé : les chiffres peuvent ne pas être définitifs.")
                                             .arg(FPassCount);
    if (!FSettled) Log(unsettled);
    Log(QStringLiteral("CalcOK = ") + (FStable ? QStringLiteral("True") : QStringLiteral("False")) +
        QStringLiteral(" CalcIterMax = ") + QString::number(calcIter) + QStringLiteral(" NbreIteration = ") +
        QString::number(FPassCount));

    if (const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation)) {
      AnalysisTools().ApplyEvaluationRowHeights();
      if (const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual); annual && annual->NumSheets() >= 3) {
        annual->SetSheet(3);
        annual->SetSheet(1);
      }
      if (valuation->NumSheets() >= 1) valuation->SetSheet(1);
    }
    Call(FHost.ApplyRowHeights);
    Call(FHost.StopGauge);
    Call(FHost.StatusText, QString());
    if (params) ShowRecalcResult(*params);
    // Comes after ShowRecalcResult, so the unsettled warning replaces the maker-site status text.
    if (!FSettled) Call(FHost.StatusText, unsettled);
    if (!flags.LabelSwitchInProgress) {
      AnalysisTools().ApplyRowMasking();
      if (!flags.DeveloperMode) DossierServices().UpdateCompanyNameRows();
    }
    if (!flags.LabelSwitchInProgress && !flags.DeveloperMode) Call(FHost.Broadcast);
  }
  // These checks run only for a user start outside a bulk operation, and only after the flags have
  // been restored.
  if (userStarted && !flags.BulkOperation) {
    AnalysisTools().RefreshDataCheck();
    CheckYearLengths();
    if (flags.MakerSite) ShowReferenceErrors();
  }
  if (shared::Modules().ValuationModule && userStarted && Ask(FHost.ValuationDocumentCurrent) && !flags.ValuationAdviceOff1 &&
      !flags.ValuationAdviceOff2)
    ShowMethodUpdateIfNeeded();
  // Only the first advice switch is reset after each run; the second keeps its value.
  flags.ValuationAdviceOff1 = false;
}

bool TRecalculation::RecalcPass(sheet::TBook& params) {
  ++FPassCount;
  Log(QStringLiteral("Itération n° ") + QString::number(FPassCount), true, 8);
  CalcLog().SetStyle(false, 8);
  const bool calcAdmin = ShellFlags().CalcAdmin;
  // The circles of the books left unsolved in this pass: stopped by their limit, or not iterated.
  bool stopped = false, notIterated = false;
  // Accumulates over every book of the pass. stopped is set when any circle hit its limit,
  // notIterated when any result has cycles.
  auto note = [&](const sheet::TRecalcResult& result) {
    stopped = stopped || result.Unsettled > 0;
    notIterated = notIterated || result.HasCycles();
  };
  note(params.Recalc());
  if (shared::Modules().TrevixModule) note(RecalcBook(shared::biVendorView));
  note(RecalcBook(shared::biHistory));
  note(RecalcBook(shared::biDecision));
  // The admin setting adds two extra params recalculations, one after the decision book and one
  // after the first annual pass.
  if (calcAdmin) note(params.Recalc());
  note(RecalcWindowBook(FHost, shared::ckAnnual));
  if (calcAdmin) note(params.Recalc());
  note(RecalcWindowBook(FHost, shared::ckTreasury));
  note(params.Recalc());
  note(RecalcWindowBook(FHost, shared::ckAnnual));

  if (shared::GetBookByIndex(shared::biValuation)) {
    try {
      note(shared::RecalcValuationBook());
    } catch (const std::exception& e) {
      // A valuation failure is logged and the pass goes on; that book's result is then not
      // counted.
      const QString message = QString::fromUtf8(e.what());
      DebugTrace(QStringLiteral("EvalViewRecalc = ") + message);
      Log(QStringLiteral("Itération n° ") + QString::number(FPassCount) + QStringLiteral(" EvalViewRecalc = ") + message +
          QStringLiteral("\r\n"));
    }
  }

  params.SetSelection(QStringLiteral("calc_verif"));
  // The check reads the top-left cell of "calc_verif".
  const int row = params.SelStartRow(), col = params.SelStartCol();
  const int type = std::abs(params.Type(row, col));
  const QString text = params.Text(row, col);
  // Pass 1 is never stable, so at least two passes run when the limit allows. From pass 2 on,
  // stable means a number cell equal to 0 and no circle stopped by its limit.
  bool stable = false;
  // A circle its limit stopped goes on at the next pass; one not iterated would stay as it is.
  if (FPassCount >= 2) stable = type != sheet::ctError && type == sheet::ctNumber && params.Number(row, col) == 0 && !stopped;
  // Overwritten on each pass, so only the last pass decides FCirclesLeft.
  FCirclesLeft = stopped || notIterated;
  Log(QStringLiteral("  Calc_verif = ") + text);
  // Each unstable pass copies the three check sources onto their copies and logs what was copied.
  if (!stable)
    for (const auto& [source, copy] : {std::pair{"CalcCheck11", "CalcCheck12"}, std::pair{"CalcCheck21", "CalcCheck22"},
                                       std::pair{"CalcCheck31", "CalcCheck32"}}) {
      const QString copied = CopyRangeValues(params, QString::fromLatin1(source), QString::fromLatin1(copy));
      Log(QStringLiteral("  ") + QString::fromLatin1(source) + QStringLiteral("  ") + copied);
    }
  return stable;
}

void TRecalculation::ShowRecalcResult(sheet::TBook& params) {
  params.SetSelection(QStringLiteral("T!G4"));
  const TShellFlags& flags = ShellFlags();
  if (flags.MakerSite) {
    int image = -1;
    bool historyZero = true;
    const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
    if (shared::Modules().HistoryModule && history) {
      const int sheetBefore = history->Sheet();
      history->SetSheet(1);
      // The history counts as zero only if all three code columns exist and each cell read there
      // shows the text "0". One missing column or any other text clears it.
      for (const char* code : {"80000-4000", "80000-5000", "80000-6000"}) {
        const int col = shared::FindCodeColumn(history.get(), QString::fromLatin1(code));
        if (col == 0 || history->Text(1, 2, col) != QLatin1String("0")) historyZero = false;
      }
      // The history's sheet is put back, so the check leaves its view unchanged.
      history->SetSheet(sheetBefore);
    }
    if (!shared::Modules().HistoryModule || historyZero) {
      const int below = shared::FindCodeRow(&params, QStringLiteral("13000"));
      const int reference = shared::FindCodeRow(&params, QStringLiteral("1000"));
      // For example, with 13000 reading 50 and 1000 reading 80 in column 7, the below-threshold
      // image shows; with equal values no image shows.
      if (below && reference && params.Number(below, 7) < params.Number(reference, 7)) image = kImageBelowThreshold;
    } else {
      // An active history module with any non-zero code selects the incomplete-history image.
      image = kImageHistoryIncomplete;
    }
    Call(FHost.CheckPanel, image, true);
    Call(FHost.StatusText, QStringLiteral("Recalcul effectué en ") + QString::number(FPassCount) + QStringLiteral(" itération(s)") +
                               ElapsedTimeText());
  } else {
    // Outside the maker site the panel is hidden.
    Call(FHost.CheckPanel, -1, false);
  }
  Call(FHost.StopGauge);
  Outputs().GraphRedraw(true);
  Outputs().RefreshGraphs();
  Call(FHost.PostStatusRefresh);
}

void TRecalculation::LoadValuationMethods() { params::LoadValuationMethods(); }

void TRecalculation::ShowMethodUpdateIfNeeded() {
  // Skipped while a progress display shows, during start-up, or when the valuation module or the
  // valuation document is not current.
  if (Ask(FHost.ProgressVisible) || !shared::Modules().ValuationModule || ShellFlags().StartingUp ||
      !Ask(FHost.ValuationDocumentCurrent))
    return;
  try {
    AnalysisTools().ShowMethodUpdate();
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("ShowMethodUpdate: %1").arg(QString::fromUtf8(e.what())));
  }
}

void TRecalculation::CheckYearLengths() {
  if (!shared::Modules().HistoryModule || ShellFlags().DisplayMode == 1) return;
  int lengths[3];
  QString dates[3];
  for (int i = 0; i < 3; ++i) {
    const QVariant length = GetHistCodeValue(QStringLiteral("Div20"), i + 1);
    bool ok = false;
    const double n = length.typeId() == QMetaType::Double ? length.toDouble(&ok) : 0;
    // A length that is not a number counts as 0, and 11.6 rounds to 12.
    lengths[i] = ok ? static_cast<int>(std::lround(n)) : 0;
    dates[i] = DateText(GetHistCodeValue(QStringLiteral("Div10"), i + 1));
  }
  auto focusHistory = [this] {
    Call(FHost.ShowHistoryTab);
    if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory)) {
      // Puts the first unfixed row at the top and selects the cell one row below it in the first
      // unfixed column.
      const int top = history->FixedRows() + 1;
      history->SetTopRow(top);
      history->SetActiveCell(top + 1, history->FixedCols() + 1);
    }
  };
  QString lines;
  // A zero length takes precedence: those years are listed, and the twelve-month advice waits for
  // a run with no zero.
  if (lengths[0] == 0 || lengths[1] == 0 || lengths[2] == 0) {
    for (int i = 0; i < 3; ++i)
      if (lengths[i] == 0) lines += QStringLiteral("- Exercice clos le : ") + dates[i] + QStringLiteral("\r\n");
    focusHistory();
    ui::ShowMessage(QStringLiteral("Les exercices ci-dessous affichent une durée en nombre de mois indéterminée.\r"
                                   "Veuillez corriger les exercices correspondants.\r\n") +
                    lines);
  } else if (ShellFlags().YearLengthAdvicePending && (lengths[0] != 12 || lengths[1] != 12 || lengths[2] != 12)) {
    for (int i = 0; i < 3; ++i)
      if (lengths[i] != 12)
        lines += QStringLiteral("- Exercice clos le : ") + dates[i] + QStringLiteral(" (") + QString::number(lengths[i]) +
                 QStringLiteral(" mois)\r\n");
    focusHistory();
    ui::ShowMessage(QStringLiteral("Les exercices ci-dessous affichent une durée différente de 12 mois.\r"
                                   "Ce fait est pris en compte dans les traitements.\r"
                                   "Néanmoins, s'il s'agit d'une erreur, vous pouvez corriger les durées erronées.\r\n") +
                    lines);
    // Cleared only once the twelve-month advice has been shown, so it stays pending through runs
    // without a difference.
    ShellFlags().YearLengthAdvicePending = false;
  }
}

void TRecalculation::ShowReferenceErrors() {
  // Lists evaluation errors only on the maker site, when the host reports the check enabled and
  // outside bulk operations.
  if (!ShellFlags().MakerSite || !Ask(FHost.ReferenceErrorsChecked) || ShellFlags().BulkOperation) return;
  AnalysisTools().ListEvaluationErrors();
}

} // namespace zelvane::app
