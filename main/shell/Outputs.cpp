/*
 * Supplies the single IOutputs table filled with placeholder entries. Most entries log a "not
 * available yet" line to the debug trace or show the shell's not-available message. Entries that
 * return a value answer so that the shell takes its own path.
 */
#include "main/shell/Outputs.h"

#include "main/shell/messages/DebugTrace.h"
#include "main/shell/workbook/DossierServices.h"

namespace zelvane::app {

IOutputs& Outputs() {
  // Built at the first call and shared by reference, so entries the program assigns later replace
  // these defaults for every caller. RunCommand false and MosaicGoTo NotActive leave the work to
  // the shell; SettleReport true lets a close go ahead.
  static IOutputs outputs{
      .RunCommand = [](const QString&) { return false; },
      .UpdateGraphTitles = [] { DebugTrace(QStringLiteral("not available yet: TGraphForm.UpdateTitles")); },
      .ShowMosaic = [] { ShowNotAvailableYet(QStringLiteral("Mosaïque")); },
      .MosaicGoTo = [](int, const QString&) { return TMosaicJump::NotActive; },
      .MosaicPageShown = [] { DebugTrace(QStringLiteral("not available yet: tsMosaique")); },
      .MosaicZoom = [](int) { return false; },
      .UpdateReportComment = [](const QString&, const QString&, const QString&, const QString&) {},
      .ShowReport = [](QWidget*) { DebugTrace(QStringLiteral("not available yet: tsRapport")); },
      .SelectAllReportParts = [] { DebugTrace(QStringLiteral("not available yet: report parts selection")); },
      .SettleReport = [] { return true; },
      .ShowNotesReport = [] { ShowNotAvailableYet(QStringLiteral("Imprime les notes du dossier")); },
      .GraphRedraw =
          [](bool on) {
            DebugTrace(on ? QStringLiteral("ShowRecalcResult: graph windows come with the graphs module")
                          : QStringLiteral("btCalcClick: graph windows come with the graphs module"));
          },
      .RefreshGraphs = [] { DebugTrace(QStringLiteral("RefreshGraphs: graph windows come with the graphs module")); },
      .ChartPicture = [](int, const QString&) { return false; },
      .FreeGraphWindows = [] {},
  };
  return outputs;
}

} // namespace zelvane::app
