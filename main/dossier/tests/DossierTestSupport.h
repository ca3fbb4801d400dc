#pragma once
// Small workbooks laid out as the models are, for the dossier tests.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zelvane::sheet {
class TBook;
class TWorkspace;
} // namespace zelvane::sheet

namespace zelvane::dossier::test {

// Row codes in the last used column, column codes in the last used row, labels in column 2,
// inputs (the coded rows and columns) unlocked.
struct TSheetSpec {
  QString Name;
  QStringList ColCodes; // from column 3 on
  QStringList RowCodes; // from row 1 on
};

std::shared_ptr<sheet::TBook> MakeBook(const std::shared_ptr<sheet::TWorkspace>& space, const QString& table,
                                       const std::vector<TSheetSpec>& sheets);

// The program folder of the build: the models, the reset files, the example dossiers.
inline const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);
// The bytes of a file; empty when it cannot be read.
QByteArray ReadAll(const QString& path);
// The one application object of the test program (the windows need it).
void EnsureApplication();

// A main window started by the test: the configuration in `folder`, the built program folder, no
// books, default modules and flags, no identity card on load. EndMainWindowRun puts things back.
void StartMainWindowRun(const QString& folder);
void EndMainWindowRun();
// A test of the running program in `folder`: the application object, HOME inside the folder, the
// main window's run there without the start window. Gives the HOME that EndProgramTest puts back.
QByteArray BeginProgramTest(const QString& folder);
// Its end: the document windows deleted, the run ended, HOME put back.
void EndProgramTest(const QByteArray& home);
// Writes the lock of `dossier` as held by `user` in process `pid` of this machine since
// 14/12/2026 08:30; false when it cannot be written.
bool WriteLockOfAnother(const QString& dossier, const QString& user, qint64 pid);
// Lets the main window's deferred start-up run (twenty seconds at most); true once it has.
bool WaitForStartUp();

} // namespace zelvane::dossier::test
