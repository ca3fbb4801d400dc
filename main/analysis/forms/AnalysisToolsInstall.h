#pragma once
// Fills the shell's table of analysis tools with the tools of this folder.

namespace zelvane::analysis::forms {

void InstallAnalysisTools();

} // namespace zelvane::analysis::forms
