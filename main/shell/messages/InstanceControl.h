#pragma once
// One instance per user: a 4-byte shared block named by a fixed text holds the first instance's
// process id; a later instance may hand its command line to the first one and end.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zelvane::ipc {
class TSharedMem;
}

namespace zelvane::app {

inline const QString kInstanceName = QStringLiteral("{45C4D070-AF79-4EA8-9EF8-F4887A4B0472}");
inline const QString kMainWindowClass = QStringLiteral("TZelvaneHistPrev");
inline const QString kLauncherWindowClass = QStringLiteral("TZelvaneLauncherZ5");

struct TInstanceCheck {
  bool EndNow = false;   // this process must end
  QString Error;         // the block could not be had ("Error creating shared memory …")
  bool FurtherInstance = false; // a later instance the user asked for ("Yes")
};

// The question a second start asks: "Souhaitez-vous lancer une nouvelle instance de ZELVANE 7 ?...".
QString NewInstanceQuestion();

class TInstanceControl {
public:
  // The block's name; Global is never asked for on this system.
  static QString InstanceMemoryName(const QString& name, bool localOnly) { return name; }
  // `askNewInstance` answers "Souhaitez-vous lancer une nouvelle instance …" (true: Yes).
  TInstanceCheck CheckSingleInstance(const QString& name, const QString& windowClass, bool sendParams,
                                     const QStringList& parameters, const std::function<bool()>& askNewInstance);
  // The first instance's window of that class (by the process id in the block); 0 when none.
  qint64 FindInstanceWindow(const QString& className) const;
  quint32 FirstInstanceId() const;
  // Looks for the window up to `attempts` times, `pauseMs` apart, and sends the command line; false
  // when no window was found (the command line is dropped).
  bool SendCommandLineToFirstInstance(const QString& windowClass, const QStringList& parameters, int attempts = 11,
                                      int pauseMs = 1000) const;
  // How a later instance looks for the first one's window.
  int SendAttempts = 11;
  int SendPauseMs = 1000;
  // Keeps the block for the life of the process.
  ~TInstanceControl();
  TInstanceControl();

private:
  std::unique_ptr<ipc::TSharedMem> FMem;
};

// One parameter as it is; several as lines, each ended by CR LF.
QString CommandLineText(const QStringList& parameters);
// The lines of a forwarded command line (a text without line break is one line).
QStringList SplitCopiedCommandLine(const QString& text);

// The launcher program: "Lanceur" when the maker-site value is 0, else "Zelvanelauncher", names
// matched without regard to case; empty when it is not there.
QString LauncherProgram(const QString& programFolder, int makerSiteValue);
// "sitemirtolan" of "Administrateur" as a whole number; 0 when it is not one.
int MakerSiteValue();
// Started with parameters and no launcher running: starts it with "1" and waits at most
// `timeoutMs` for its window. True when it was started.
bool StartLauncherIfNeeded(const QStringList& parameters, int timeoutMs = 20000);
// The same after the instance check: a further instance the user asked for starts no launcher
// (the first instance's was told to quit; the user asked for the program alone).
bool StartLauncherAfterCheck(const TInstanceCheck& check, const QStringList& parameters, int timeoutMs = 20000);

} // namespace zelvane::app
