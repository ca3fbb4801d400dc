/*
 * Helpers shared by the dossier tests. MakeBook lays out sheet books from specs, ReadAll and
 * EnsureApplication cover file reads and the one Qt application, and a Begin/End pair sets up and
 * tears down a program run whose HOME, config and data folders all point inside a test folder.
 * BeginProgramTest must come first, and the HOME it returns is what EndProgramTest restores.
 * WriteLockOfAnother forges another user's lock beside a dossier on this host.
 */
#include "main/dossier/tests/DossierTestSupport.h"

#include "main/dossier/DossierLock.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/AtomicFile.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace zelvane::dossier::test {

std::shared_ptr<sheet::TBook> MakeBook(const std::shared_ptr<sheet::TWorkspace>& space, const QString& table,
                                       const std::vector<TSheetSpec>& sheets) {
  auto book = std::make_shared<sheet::TBook>(space, table);
  // Sheets are numbered from 1; the book is only grown, never shrunk, so it has at least one sheet
  // per spec.
  if (book->NumSheets() < int(sheets.size())) book->InsertSheets(book->NumSheets() + 1, int(sheets.size()) - book->NumSheets());
  for (size_t s = 0; s < sheets.size(); ++s) {
    const int sh = int(s) + 1;
    const TSheetSpec& spec = sheets[s];
    book->SetSheetName(sh, spec.Name);
    // Column codes go in the row below the last row code, starting at column 3; row codes go in
    // the column after the last column code. With 2 row codes and 3 column codes, codeRow is 3 and
    // codeCol is 6.
    const int codeRow = int(spec.RowCodes.size()) + 1, codeCol = int(spec.ColCodes.size()) + 3;
    for (int c = 0; c < spec.ColCodes.size(); ++c) book->SetText(sh, codeRow, c + 3, spec.ColCodes[c]);
    for (int r = 0; r < spec.RowCodes.size(); ++r) {
      book->SetText(sh, r + 1, codeCol, spec.RowCodes[r]);
      book->SetText(sh, r + 1, 2, QStringLiteral("Ligne %1").arg(r + 1));
    }
    sheet::TCellFormat unlocked = book->CellFormat(sh, 1, 3);
    unlocked.Locked = false;
    // Unlocks only the data block between the labels and the codes; for 2 by 3 codes, that is rows
    // 1 to 2 and columns 3 to 5.
    book->SetCellFormat(sh, sheet::TArea{1, 3, int(spec.RowCodes.size()), codeCol - 1}, unlocked);
    // The parameter sheet names its code column, as the parameter model does.
    if (spec.Name.compare(QStringLiteral("Param sav"), Qt::CaseInsensitive) == 0 && !spec.RowCodes.isEmpty())
      book->DefineName(QStringLiteral("PARAM_CODES"), QStringLiteral("'%1'!$%2$1:$%2$%3")
                                                          .arg(spec.Name, QChar(u'A' + codeCol - 1))
                                                          .arg(spec.RowCodes.size()));
  }
  book->SetSheet(1);
  return book;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "main_dossier_tests";
  static char* argv[] = {name};
  // Reuses any running application; argc and argv are static because QApplication keeps references
  // to them.
  static QApplication* app = qApp ? qApp : new QApplication(argc, argv);
  (void)app;
}

void StartMainWindowRun(const QString& folder) {
  qputenv("ZELVANE_CONFIG_DIR", QDir(folder).filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", QDir(folder).filePath(QStringLiteral("data")).toLocal8Bit());
  ini::SetProgramFolder(kProgramDir);
  shared::ReleaseBooks();
  shared::Modules() = shared::TModules{};
  app::ShellFlags() = app::TShellFlags{};
  app::SetTerminateHandler([] {});
  shared::WriteIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), false);
}

bool WaitForStartUp() {
  QElapsedTimer t;
  t.start();
  while (app::ShellFlags().StartingUp && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return !app::ShellFlags().StartingUp;
}

void EndMainWindowRun() {
  app::SetDossierServices(nullptr);
  app::SetTerminateHandler(nullptr);
  shared::ReleaseBooks();
  ini::SetProgramFolder(QString());
}

QByteArray BeginProgramTest(const QString& folder) {
  EnsureApplication();
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", QDir(folder).filePath(QStringLiteral("home")).toLocal8Bit());
  StartMainWindowRun(folder);
  shared::WriteIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupDialog"), false);
  return home;
}

void EndProgramTest(const QByteArray& home) {
  // Child forms are deleted before the books are released.
  for (auto& child : app::ChildForms()) delete child.data();
  EndMainWindowRun();
  qputenv("HOME", home);
}

bool WriteLockOfAnother(const QString& dossier, const QString& user, qint64 pid) {
  QFile lock(TDossierLock::LockPath(dossier));
  if (!lock.open(QIODevice::WriteOnly)) return false;
  // Uses this host's name so the lock is judged by whether pid is alive, with a fixed start time;
  // false if the lock cannot be opened or nothing is written.
  return lock.write(user.toUtf8() + ',' + text::HostName().toUtf8() + ',' + QByteArray::number(pid) + ",2026-12-14T08:30:00Z;") > 0;
}

} // namespace zelvane::dossier::test
