#pragma once
// The entries of the shell's analysis tools table that need no window: the row masking, the
// valuation routines and the sheet objects. The window-less commands install only these; the
// program's full install starts from them.
namespace zelvane::analysis {

void InstallWindowlessTools();

} // namespace zelvane::analysis
