#pragma once
// Fills the shell's table of outputs with printing: the print dialog and the history preview.
namespace zelvane::print::forms {

void InstallPrint();

} // namespace zelvane::print::forms
