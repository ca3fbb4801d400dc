#pragma once
// Fills the shell's table of outputs with the report entries: the report page, the report parts
// chosen again when a dossier opens, the comment box the comments window updates, the notes report.
class QWidget;

namespace zelvane::reports::forms {

class TFrmReport;

void InstallReport();
// The report window, null until its page was first shown.
TFrmReport* ReportWindow();

} // namespace zelvane::reports::forms
