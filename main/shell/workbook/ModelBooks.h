#pragma once
// The model workbooks of a dossier: opening a model file into its book slot, the history codes,
// the nested display lock, the version text and starting a program with a bounded wait.
#include "platform/sheet/io/BookFile.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zelvane::sheet {
class TWorkspace;
}

namespace zelvane::app {

// The workspace the dossier's books share (formulas refer to other books by table name).
std::shared_ptr<sheet::TWorkspace> DossierWorkspace();

// Opens the model file of a book index (0..7) from the program folder into a new book of the
// dossier workspace, kept in its slot (0..6; 7 is read and dropped). The table name is the model
// file name with the extension "ztw" (histo.ztw also for the simplified model). On any error shows
// "Erreur d'ouverture du fichier " + path + "." and asks the program to end; returns nothing then.
std::optional<sheet::TBookFileType> OpenModelBook(int index);
// "IterMax" of "Administrateur"; 100 unless it is a whole number of at least 1.
int IterMaxSetting();
// What ends the program after a model failed to open; the default quits the event loop with 1.
void SetTerminateHandler(std::function<void()> handler);
void RequestTerminate();

// The confirmation text of a switch between the normal and the simplified history.
QString HistorySwitchQuestion(bool currentlyNormal);
// Asks that question when the history window shows the other variant than `normal`; true when
// there is nothing to ask or the user goes on.
bool HistorySwitchAccepted(bool normal);
// Switches the history between its normal and simplified models (asking first when a history
// window exists and the variant changes, unless `ask` is off: a dossier being opened brings its
// own variant) and writes the variant into the dossier parameters.
void SwitchHistoryMode(bool normal, bool ask = true);

// Writes a value into the history codes ("hist_codes", column index + 2) on the lowest row whose
// code matches without regard to case: a text as text, a Boolean as 1 or 0, another number as
// itself; anything else, an absent code or no history book writes nothing.
void SetHistCodeValue(const QString& code, const QVariant& value, int index);
// The value of that cell: its text, its number, or a null variant.
QVariant GetHistCodeValue(const QString& code, int index);

// Nested freeze of a window's display: a window freezes (counter + 1), none unfreezes one level
// (counter − 1, never below 0), Reset unfreezes at once. Nothing while the program starts up.
void LockWindowUpdateNested(QWidget* window, bool reset = false);
int WindowUpdateLockCount();

// "7.0.0.0" + " du " + the program file's date in the short date format.
QString GetVersionText(const QString& dateWord = QStringLiteral("du"));

// Starts a program with an argument list (a document with its associated program) and waits at
// most `timeoutMs` for `ready` (when given), processing events meanwhile. False when it did not start.
bool ShellExecuteAndWait(const QString& file, const QStringList& parameters, const std::function<bool()>& ready = {},
                         int timeoutMs = 20000);

// Page width of the default printer in twips; 6000 without a printer.
int DefaultFittingWidth();
// The column-fitting width of the workbooks, set from the printer at start.
int& FittingWidth();

} // namespace zelvane::app
