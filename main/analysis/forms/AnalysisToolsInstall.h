#pragma once
// Fills the shell's table of analysis tools with the tools of this folder, and makes the tool
// windows that live as long as the program.
#include <memory>
#include <vector>

class QWidget;

namespace zelvane::analysis::forms {

void InstallAnalysisTools();

// The windows made at start-up beside `mainWindow` (the go-to tree).
std::vector<std::unique_ptr<QWidget>> CreateAnalysisForms(QWidget* mainWindow);

} // namespace zelvane::analysis::forms
