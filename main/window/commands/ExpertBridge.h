#pragma once
// The hand-off of the open dossier to the expert program: expert.xml written into the exchange
// folder, then the running program told to reload (wParam 1 before the file changes, 0 after) or
// the program started; the expert views asked of a viewer window or of the expert program.
#include <QString>
#include <QStringList>

#include <functional>

namespace zelvane::app {

// What the hand-off needs of the main window; tests give their own.
struct TExpertBridgeHost {
  qint64 MainHandle = 0;
  QString ExchangeFolder;                                   // where expert.xml goes
  QString ProgramFolder;                                    // where ZelvaneExpert is
  std::function<bool(const QString& path, QString& error)> WriteXml; // expert.xml of the dossier
  std::function<void()> Recalculate;
  std::function<void(const QString&)> ShowMessage;
  std::function<void(const QString&)> Trace;
  std::function<qint64(const QString& program, const QStringList& arguments, const QString& folder)> Start;
  int SendTimeoutMs = 5000;
};

inline constexpr const char* kExpertWindowClass = "TfrmExpertMainform";
inline constexpr const char* kViewerWindowClass = "ZelvaneExpert";

// The program file of the expert program in Folder.
QString ExpertProgramPath(const QString& folder);
// The main window's host: exchange folder, program folder, the dossier's books.
TExpertBridgeHost ShellExpertBridgeHost();

// True when the file was written (the program notified or started, or a message shown).
bool SendDossierToExpert(const TExpertBridgeHost& host);
// View 1 global appreciation, 2 factors, 3 report.
void ShowExpertView(const TExpertBridgeHost& host, int view);

} // namespace zelvane::app
