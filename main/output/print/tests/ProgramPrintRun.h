#pragma once
// The print dialog in the running program, the main window opened over a dossier as at start-up
// with its file named.
#include <QString>

class QDialog;

#include <functional>

namespace zelvane::print::test {

// Opens the dossier in a main window, runs `whileOpen` (when given) with the dossier loaded, then
// prints every element with the covers from the dialog's "Imprimer un PDF" into `pdf`, runs
// `afterPrint` (when given) with the dialog still open, and closes the window and the books. Fails
// the running test when the dossier does not open.
void PrintFromTheRunningProgram(const QString& dossier, const QString& pdf, const std::function<void()>& whileOpen = {},
                                const std::function<void(QDialog& dialog)>& afterPrint = {});

} // namespace zelvane::print::test
