#pragma once
// Fills the shell's table of outputs with the spreadsheet export, the workbook copies and the
// dossier sent by e-mail.
namespace zelvane::reports::forms {

void InstallReports();

} // namespace zelvane::reports::forms
