// The main window's controls kept in step: the idle pass over the command bars, the settings the
// bars keep between sessions, the display mode and the page shown.
#include "main/window/ZelvaneHistPrev.h"

#include "main/shell/AnalysisTools.h"
#include "main/shell/Outputs.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/DossierSwitches.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/KindViews.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/messages/DebugTrace.h"
#include "platform/sheet/core/Workbook.h"
#include "main/shell/panes/SidePanes.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/F1Cell.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QAction>
#include <QComboBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <exception>

namespace zelvane::app {

namespace {

// When the history or the vendor-database page shows: "0" into row 56, column 7 of the parameter
// book's sheet "Service".
void SetServicePageFlag() {
  const shared::TBookRef params = shared::GetBookByIndex(shared::biParams);
  if (!params) return;
  // Sheet indexes start at 1 here, so a lookup result below 1 leaves the book untouched.
  if (const int sheet = shared::FindSheetIndexNoCase(params.get(), QStringLiteral("Service")); sheet >= 1)
    params->SetText(sheet, 56, 7, QStringLiteral("0"));
}

} // namespace

// The idle steps that concern the command bars.
void TZelvaneHistPrev::IdleCommandBars() {
  const TShellFlags& f = ShellFlags();
  const shared::TModules& m = shared::Modules();
  // A command that is not found is skipped without error.
  auto setVisible = [this](const char* name, bool on) {
    if (QAction* a = Command(QString::fromLatin1(name))) a->setVisible(on);
  };
  // A command that is not found counts as unchecked.
  auto checked = [this](const char* name) {
    const QAction* a = Command(QString::fromLatin1(name));
    return a && a->isChecked();
  };
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  // Expert71 is updated only on this path; when any condition fails (for example, the CERFA format
  // is checked or the history book has no sheet), it keeps whatever state it last had.
  if (m.HistoryModule && m.NormalHistory && !checked("FormatCERFA1") && history && history->NumSheets() >= 1) {
    const int row = shared::FindCodeRow(history.get(), QStringLiteral("365000-300"));
    const int col = shared::FindCodeColumn(history.get(), QStringLiteral("3000"));
    // Both codes must be found and the cell on sheet 1 must hold exactly zero. For example, row 12
    // and column 5 holding 0 enable the command. A missing code gives a row or column of 0 or less
    // and disables it.
    const bool enabled = row > 0 && col > 0 && history->Number(1, row, col) == 0;
    if (QAction* expert = Command(QStringLiteral("Expert71"))) {
      expert->setEnabled(enabled);
      expert->setText(enabled ? QStringLiteral("ZELVANE-Expert 7")
                              : QStringLiteral("ZELVANE-Expert 7 (inaccessible en \"Coût des ventes\")"));
    }
  }
  // Each holder and its paired button are read again on every idle pass, so the pair stays in step
  // without its own signal.
  if (QAction* holder = Command(QStringLiteral("tbTotAnnuelHolder"))) setVisible("ToolButton16", holder->isVisible());
  if (QAction* holder = Command(QStringLiteral("tbCerfaHolder"))) setVisible("ToolButton26", holder->isVisible());
  if (QAction* holder = Command(QStringLiteral("btAgentHolder"))) setVisible("ToolButton9", holder->isVisible());
  // The client-mode mark is always the inverse of the maker-site flag.
  if (QAction* client = Command(QStringLiteral("ModeClient1"))) client->setChecked(!f.MakerSite);
  setVisible("pnMirtolanHolder", f.MakerSite);
  setVisible("ToolButton17Holder", f.MakerSite);
  setVisible("FormatBRISANT1", f.MakerSite);
  setVisible("FormatULMEX1", f.MakerSite);
  ShowMakerCommands(f.MakerSite);
  if (m.HistoryModule) {
    if (QAction* dependent = Command(QStringLiteral("mnColHistoDependantes")))
      dependent->setChecked(GetParamValue(QString::fromLatin1(param::kDependentHistoryColumns)).trimmed() == QLatin1String("1"));
    // The layout mark is set first, because the CERFA visibility below reads FormatCERFA1, which
    // this call may just have checked.
    const int layout = MarkHistoryLayout();
    // The mark follows the column; the parameter is the command's alone.
    if (QAction* cerfa2 = Command(QStringLiteral("acCerfa2"))) {
      cerfa2->setChecked(CerfaCodesHidden(layout, GetParamValue(QString::fromLatin1(param::kCerfaCodesHidden))));
      // The CERFA codes command shows only while the CERFA format item is checked.
      cerfa2->setVisible(checked("FormatCERFA1"));
    }
  }
  // The toolbar is raised on each idle pass while visible, so other widgets do not cover it.
  if (FToolbar && FToolbar->isVisible()) FToolbar->raise();
  // The evaluation button mirrors the shared valuation-recalculation flag; a button that is not
  // found is skipped.
  if (auto* eval = qobject_cast<QToolButton*>(Control(QStringLiteral("RzToolbarButton4")))) eval->setChecked(shared::SharedTexts().ValuationRecalcOn);
}

// The maker's own commands: the vendor's history, the row's help topic, the cell's details.
void TZelvaneHistPrev::ShowMakerCommands(bool makerSite) {
  // The three maker commands share one visibility, and any that are not found are skipped.
  for (const char* name : {"menuOuvrirTrevix", "menuQuilloBank", "sbDetailsHolder"})
    if (QAction* a = Command(QString::fromLatin1(name))) a->setVisible(makerSite);
}

// Checks the format item whose position matches the layout (0, 1 or 2). Any other value marks
// nothing but is still returned to the caller.
int TZelvaneHistPrev::MarkHistoryLayout() {
  const int layout = HistoryLayout();
  const char* const layouts[] = {"FormatCERFA1", "FormatRapportIFRS1", "FormatBRISANT1"};
  // Items are only checked here, never unchecked.
  if (layout >= 0 && layout <= 2)
    if (QAction* item = Command(QString::fromLatin1(layouts[layout]))) item->setChecked(true);
  return layout;
}

// Reads the saved zoom text, defaulting to "100".
void TZelvaneHistPrev::RestoreCommandSettings() {
  const QString zoom = shared::ReadIniString(QStringLiteral("Params"), QStringLiteral("ebzoom.text"), QStringLiteral("100"));
  // FZoom takes the value only when the text parses and lies within kZoomMin..kZoomMax. Otherwise
  // FZoom keeps its current value while the box still shows the saved text.
  if (const std::optional<int> z = ZoomOfText(zoom); z && *z >= kZoomMin && *z <= kZoomMax) FZoom = *z;
  // Signals are blocked so that setting the box's text does not set off its change handlers during
  // the restore.
  const QSignalBlocker block(FZoomBox);
  FZoomBox->setCurrentText(zoom.isEmpty() ? QStringLiteral("100") : zoom);
  const bool recalcAuto = shared::ReadIniBool(QStringLiteral("Params"), QStringLiteral("mnRecalcAuto.Checked"), true);
  if (QAction* item = Command(QStringLiteral("mnRecalcAuto"))) item->setChecked(recalcAuto);
  // The shell flag takes the same restored value as the menu mark.
  ShellFlags().RecalcAuto = recalcAuto;
}

void TZelvaneHistPrev::SaveCommandSettings() {
  // The numeric FZoom is written, not the box's text, so an out-of-range entry is not saved.
  shared::WriteIniString(QStringLiteral("Params"), QStringLiteral("ebzoom.Text"), QString::number(FZoom));
  shared::WriteIniBool(QStringLiteral("Params"), QStringLiteral("mnRecalcAuto.Checked"), ShellFlags().RecalcAuto);
}

// ------------------------------------------------------------------------------------------------
// Display mode

void TZelvaneHistPrev::WMDisplayModeChanged() {
  const int mode = Zelvane().DisplayMode;
  // While this flag is set, tsComposantesShow returns at once, so hiding and showing tabs below
  // does not run the page handler. TChanged clears the flag on every exit, including exceptions.
  FDisplayModeChanging = true;
  if (QAction* a = Command(QStringLiteral("mnMasquerHistorique"))) a->setChecked(mode == 1);
  if (QAction* a = Command(QStringLiteral("mnMasquerPrevisionnel"))) a->setChecked(mode == 2);
  // The update lock is skipped during the first formatting. When the lock is taken, TRelease
  // undoes it on every exit from the method.
  const bool lock = !FFirstFormatting;
  if (lock) LockWindowUpdateNested(this);
  struct TRelease {
    bool On;
    ~TRelease() {
      if (On) LockWindowUpdateNested(nullptr);
    }
  } release{lock};
  // Tabs are matched by their page's object name, and every page with that name is shown or
  // hidden.
  auto tab = [this](const char* name, bool visible) {
    for (int i = 0; i < FPageControl1->count(); ++i)
      if (FPageControl1->widget(i)->objectName() == QLatin1String(name)) FPageControl1->setTabVisible(i, visible);
  };
  struct TChanged {
    bool& Flag;
    ~TChanged() { Flag = false; }
  } changed{FDisplayModeChanging};
  const shared::TModules& m = shared::Modules();
  // A page shows only when the mode does not hide its side and its module is present.
  tab("tsHistorique", mode != 1 && m.HistoryModule);
  tab("tsComposantes", mode != 2 && m.ForecastModule);
  tab("tsFactGen", mode != 2 && m.ForecastModule);
  tab("tsTresorerie", mode != 2 && m.TreasuryModule);
  // Parameter codes are written only when the parameter book exists. Each code follows the same
  // mode test as its tab, and the book is recalculated once after all the writes.
  if (shared::GetBookByIndex(shared::biParams)) {
    for (const char* code : {"10010004050", "10010004060", "10010004070"}) SetParamBool(QString::fromLatin1(code), mode != 1);
    SetParamBool(QStringLiteral("10010004310"), mode == 1);
    for (const char* code : {"10010004150", "10010004160", "10010004170"}) SetParamBool(QString::fromLatin1(code), mode != 2);
    SetParamBool(QStringLiteral("10010004320"), mode == 2);
    shared::GetBookByIndex(shared::biParams)->Recalc();
  }
  HideAnnualColumnsOfDisplayMode(mode);
  if (const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual); annual && annual->NumSheets() >= 1) {
    // The name lookups below search the current sheet, so sheet 1 is made current first.
    annual->SetSheet(1);
    // The rows between the two names, when the annual model names them.
    const auto named = [&annual](const char* name) {
      return annual->Workbook().FindName(QString::fromLatin1(name), &annual->CurrentSheet()) != nullptr;
    };
    // The row of go_sr and the row of go_bilan bound the block: rows 40 and 55, for example, hide
    // rows 40..55 in mode 1 and show them otherwise. A reversed pair is left alone. An exception
    // is traced and the rest of the mode change still runs.
    if (named("go_sr") && named("go_bilan")) try {
      annual->SetSelection(QStringLiteral("go_sr"));
      const int r1 = annual->Row();
      annual->SetSelection(QStringLiteral("go_bilan"));
      const int r2 = annual->Row();
      if (r2 >= r1) annual->SetRowHidden(r1, r2, mode == 1);
    } catch (const std::exception& e) {
      DebugTrace(QStringLiteral("WMDisplayModeChanged: %1").arg(QString::fromUtf8(e.what())));
    }
  }
  // The total-annual holder and its separator are hidden together in mode 2.
  if (QAction* holder = Command(QStringLiteral("tbTotAnnuelHolder"))) holder->setVisible(mode != 2);
  if (QAction* separator = Command(QStringLiteral("ToolButton16"))) separator->setVisible(mode != 2);
  if (QAction* a = Command(QStringLiteral("MenuScenarios"))) a->setVisible(mode != 2 && m.ForecastModule);
  if (QAction* a = Command(QStringLiteral("MenuTresorerie"))) a->setVisible(mode != 2 && m.TreasuryModule);
  // A model recalculation is needed only when parameter values were written.
  if (FParamValuesWritten) Recalculate();
  // Outside the mosaic, the components page is preferred when forecasting is shown, and the
  // history page otherwise.
  if (!ShellFlags().MosaicActive) {
    if (m.ForecastModule && mode != 2) SelectKindTab(shared::ckComponents);
    else if (m.HistoryModule && mode != 1) SelectKindTab(shared::ckHistory);
  }
  AnalysisTools().FillGoToTree();
  // The page may have changed while the tab handler stood aside: the panes follow the page shown.
  UpdateSidePanels();
}

// ------------------------------------------------------------------------------------------------
// The page shown

void TZelvaneHistPrev::tsComposantesShow(int index) {
  // The handler is skipped during a display-mode change, while closing, and when no tab is
  // current.
  if (FDisplayModeChanging || ShellFlags().Closing || index < 0) return;
  QWidget* page = FPageControl1->widget(index);
  const QString name = page->objectName();
  ShellFlags().MosaicActive = name == QLatin1String("tsMosaique");
  // The go-to tree follows the model pages, whoever changed the page (the sector-statistics plug-in
  // is not in this version).
  if (const int kind = CurrentTabKind(); kind >= shared::ckHistory && kind <= shared::ckValuation) AnalysisTools().GoToPageShown(kind);
  // Only a direct child form of the page counts, and pages without one leave FCurrent null.
  TMDIChildForm* window = page->findChild<TMDIChildForm*>(QString(), Qt::FindDirectChildrenOnly);
  FCurrent = window;
  bool firstShowRecalc = false;
  if (window) {
    try {
      // On its first show, the evaluation window opens at ChoixMéthodes!A1.
      if (name == QLatin1String("tsEvaluation") && !window->property("shown").toBool() && window->Book())
        window->Book()->SetSelection(QStringLiteral("ChoixMéthodes!A1"));
      window->ShowDocument(false);
    } catch (const std::exception& e) {
      DebugTrace(QStringLiteral("tsComposantesShow: %1").arg(QString::fromUtf8(e.what())));
      // After a failed show, the rest of the handler, including the side-pane update, is skipped.
      return;
    }
    // The first show of a window recalculates the model once (as F9 would); during a load, the
    // loaded message's recalculation is that one.
    if (!window->property("shown").toBool()) {
      // The flag is set before the recalculation is queued, so each window triggers at most one
      // first-show recalculation.
      window->setProperty("shown", true);
      if (!ShellFlags().StartingUp && !LoadingBehindPanel() && !FShowingOnLoad) {
        firstShowRecalc = true;
        // The call is queued, so the recalculation runs after this handler and the page switch
        // have finished.
        QMetaObject::invokeMethod(this, [this] { btCalcClick(true); }, Qt::QueuedConnection);
      }
    }
  }
  // Column fitting is always off in developer mode.
  const bool fit = !ShellFlags().DeveloperMode && FitColumnsOnZoom();
  auto rowHeights = [](int bookIndex, int sheet) {
    if (const shared::TBookRef book = shared::GetBookByIndex(bookIndex)) {
      TF1Cell keep(*book);
      ApplyRowHeights(*book, sheet, QString::number(bookIndex == shared::biAnnual ? 30000 : 60000));
    }
  };
  if (fit && window) {
    // During a load the loaded message's recalculation fits every window.
    if (!LoadingBehindPanel()) window->FitColumns();
    if (name == QLatin1String("tsComposantes")) rowHeights(shared::biDecision, 1);
    else if (name == QLatin1String("tsFactGen")) rowHeights(shared::biDecision, 3);
    else if (name == QLatin1String("tsComptes")) rowHeights(shared::biAnnual, 1);
  }
  if (name == QLatin1String("tsCerfa")) {
    if (const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual)) {
      const int sheet = shared::FindSheetIndexNoCase(annual.get(), QString::fromUtf8("Liasse CERFA 30-2970 à 73"));
      // The sheet index is checked against the book's range before the annual window switches to
      // it.
      if (sheet >= 1 && sheet <= annual->NumSheets())
        if (TMDIChildForm* annualWindow = ChildForms()[shared::ckAnnual]) annualWindow->F1Book()->SetSheet(sheet);
    }
  } else if (name == QLatin1String("tsQev")) {
    // The QEV page has no document window to track, so FCurrent is cleared.
    FCurrent = nullptr;
    ShowQevNotInstalled(page);
  } else if (name == QLatin1String("tsMosaique")) {
    Outputs().MosaicPageShown();
  } else if (name == QLatin1String("tsRapport")) {
    Outputs().ShowReport(page);
  } else if (name == QLatin1String("tsEvaluation") && window) {
    if (!window->property("methodsLoaded").toBool()) {
      // The user mode asks for a recalculation: the first show's, queued above, is that one (two
      // would offer the method update twice).
      TRecalcHold hold(FRecalc);
      if (!(ShellFlags().DeveloperMode && ShellFlags().MakerSite)) SwitchToUserMode();
      FRecalc.LoadValuationMethods();
      window->setProperty("methodsLoaded", true);
      // A recalculation runs here only when the hold's release reports one and no first-show
      // recalculation is already queued.
      if (hold.Release() && !firstShowRecalc) btCalcClick(true);
    }
    if (FEvalDefs) FEvalDefs->FormResize();
  } else if (name == QLatin1String("tsTrevix") && window && window->Book()) {
    // The history and vendor-database pages both set the service flag each time they are shown.
    SetServicePageFlag();
    const int sheet = shared::FindSheetIndexNoCase(window->Book(), QString::fromUtf8("Présentation"));
    if (sheet >= 1) window->F1Book()->SetSheet(sheet);
  } else if (name == QLatin1String("tsHistorique")) {
    SetServicePageFlag();
  }
  // This runs on every path that reaches this point, so the side panes always follow the page just
  // shown.
  UpdateSidePanels();
}

} // namespace zelvane::app
