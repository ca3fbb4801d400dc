#pragma once
// The print run into a PDF without a window: "zvdossier pdf DOSSIER OUT.pdf [--elements LIST]
// [--covers] [--first N] [--continuous]". Settings come from zelvane7.ini and the dossier unless given.
#include <QStringList>
#include <QTextStream>

#include <set>

namespace zelvane::print {

class TElementList;
struct TPrintOptions;

// Reads the options after the two file names into the run's options and ticks; false with `error`.
// Without --elements every element of the list is ticked; LIST is codes joined by ",".
bool ReadPdfArguments(const QStringList& arguments, TPrintOptions& options, std::set<int>& codes, QString& error);

// Exit code: 0 written, 1 the run or the file failed (message on `err`), 2 bad arguments.
int RunPdfCommand(const QStringList& arguments, const QString& programFolder, QTextStream& out, QTextStream& err);

// Runs the print run of the loaded dossier into `path` with the list built from the open books.
// Returns the number of pages; throws on failure with the message. Without `restoreBooks` the books
// keep what the run set in them (for a caller that drops them next).
int PrintDossierToPdf(const QString& path, TPrintOptions options, const std::set<int>& codes, bool allElements,
                      bool restoreBooks = true);

} // namespace zelvane::print
