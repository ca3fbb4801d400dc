#pragma once
// What the shell asks of the outputs (printing, graphs, mosaic, reports, exports, mail). The program
// fills the table at start-up; until an entry is filled, its default keeps the shell's "not available
// yet" message or leaves a line in the debug trace, so the shell never links the outputs.
#include <QString>

#include <functional>

class QWidget;

namespace zelvane::app {

// What a jump of the go-to tree did while the mosaic may be the active workspace.
enum class TMosaicJump {
  NotActive, // the mosaic is not the active workspace: the document window is used
  InPane,    // the kind's table went into the mosaic's current pane
  Left,      // the user left the mosaic: the document window is used
  Cancelled, // the user cancelled: the previous entry is reselected
};

struct IOutputs {
  // A command of the menus and bars by item name: true when the outputs took it.
  std::function<bool(const QString& name)> RunCommand;
  // The titles of every open graph window after the scenario or the column titles changed.
  std::function<void()> UpdateGraphTitles;
  // The mosaic page of the main window.
  std::function<void()> ShowMosaic;
  // A go-to jump to the table of `kind`; `caption` is the entry's text.
  std::function<TMosaicJump(int kind, const QString& caption)> MosaicGoTo;
  // The main window shows its mosaic page.
  std::function<void()> MosaicPageShown;
  // A zoom typed while the mosaic is the active workspace: true when the mosaic took it.
  std::function<bool(int percent)> MosaicZoom;
  // The report's comment box of a row after the comment store changed (`rtf` empty: removed).
  std::function<void(const QString& rowCode, const QString& sheetName, const QString& bookName, const QString& rtf)>
      UpdateReportComment;
  // The report window shown on its page of the main window.
  std::function<void(QWidget* page)> ShowReport;
  // A dossier was opened: every part of the report choice selected again, the previous report gone.
  std::function<void()> SelectAllReportParts;
  // The dossier or the program closes: the report's text written nowhere is written to a file or
  // dropped as the user answers; false when the user keeps it (the close does not take place).
  std::function<bool()> SettleReport;
  // The notes report of the dossier, previewed with printing and PDF.
  std::function<void()> ShowNotesReport;
  // Repainting of every graph window off while the model recalculates, and on after it.
  std::function<void(bool on)> GraphRedraw;
  // Every open graph window redrawn in its current kind (after a recalculation or a history load).
  std::function<void()> RefreshGraphs;
  // A chart picture of graph `kind` for the expert note, written to `fileName`: false when none was.
  std::function<bool(int kind, const QString& fileName)> ChartPicture;
  // Every graph window freed (the dossier closes).
  std::function<void()> FreeGraphWindows;
  // A graph window is the current document (copy and print act on its chart).
  std::function<bool()> GraphWindowCurrent;
};

// The one table; its entries start as the defaults.
IOutputs& Outputs();

} // namespace zelvane::app
