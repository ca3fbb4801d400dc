#pragma once
// The imports without a window: "import FILE OUT.zt7 [--kind K] [--return N] [--years LIST]"
// through the same readers, dictionary and row writer as the dialogs, and "expert-xml DOSSIER [OUT]".
#include "main/dossier/DossierLoadForTool.h"
#include "main/imports/ImportIntoDossier.h"

#include <QStringList>
#include <QTextStream>

#include <memory>

namespace zelvane::imports {

// The company load's host and the import's extras over the open books, without windows or
// dialogs (questions answered OK, messages to Err).
std::unique_ptr<ICompanyLoadHost> NewToolHost(QTextStream& err);
std::unique_ptr<IImportExtras> NewToolExtras(QTextStream& err);
// Opens the models of ProgramFolder as a new dossier with its history (reset services installed),
// their formulas not yet computed: the import's recalculation of the history computes what it reads.
void OpenNewDossier(const QString& programFolder, bool normalHistory,
                    dossier::TToolBooks models = dossier::TToolBooks::ParametersAndHistory);

// True when Arguments name one of the two commands.
bool IsImportToolCommand(const QStringList& arguments);
// Exit code: 0 done, 1 refused or failed (message on Err), 2 bad arguments. An import into a new
// dossier opens `newDossierModels`.
int RunImportTool(const QStringList& arguments, const QString& programFolder, QTextStream& out, QTextStream& err,
                  dossier::TToolBooks newDossierModels = dossier::TToolBooks::ParametersAndHistory);

} // namespace zelvane::imports
