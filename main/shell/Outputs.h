#pragma once
// What the shell asks of the outputs (printing, graphs, mosaic, reports, exports, mail). The program
// fills the table at start-up; until an entry is filled, its default keeps the shell's "not available
// yet" message or leaves a line in the debug trace, so the shell never links the outputs.
#include <QString>

#include <functional>

namespace zelvane::app {

struct IOutputs {
  // A command of the menus and bars by item name: true when the outputs took it.
  std::function<bool(const QString& name)> RunCommand;
  // The titles of every open graph window after the scenario or the column titles changed.
  std::function<void()> UpdateGraphTitles;
};

// The one table; its entries start as the defaults.
IOutputs& Outputs();

} // namespace zelvane::app
