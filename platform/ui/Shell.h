#pragma once
// Starting programs and opening documents, in place of the shell's start functions.
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QUrl;
class QWidget;

namespace zelvane::ui {

// Splits a parameter text as a command line is split: blanks separate, double quotes group, a
// doubled quote inside quotes is a quote.
QStringList SplitCommandLine(const QString& parameters);

// How a started program shows its first window; minimised windows show without taking the focus.
enum class TShowState { Normal, Maximized, Minimized };

// Starts a program with an argument list, never through a shell. Returns the process id, 0 on failure.
// The show state reaches the program through its environment; `ShowStartWindow` there applies it.
qint64 StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder = QString(),
                    TShowState show = TShowState::Normal);

// The show state this program was started with (normal when none was asked).
TShowState RequestedShowState();
// Shows a program's main window in the state it was started with; later windows show normally.
void ShowStartWindow(QWidget& window);

// Opens a document with the desktop's associated program; false when it cannot.
bool OpenDocument(const QString& path);

// Opens a web or "mailto:" address with the desktop's program. `onFailure` runs later, in the event
// loop, when no program could open it; nothing runs once `context` is gone.
void OpenAddress(const QUrl& address, QObject* context, std::function<void()> onFailure);
// The same for a file or an address, `onFailure` given the system's number: the exit code of the
// desktop's opener (xdg-open: 2 a file missing, 3 no program for it, 4 its program failed), 127
// when there is no opener and Qt's own search found no program either.
void OpenWithDesktop(const QUrl& address, QObject* context, std::function<void(int code)> onFailure);

} // namespace zelvane::ui
