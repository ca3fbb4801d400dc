/*
 * Holds the dossier's model-book services. OpenModelBook reads a model file into a fresh book of
 * the shared workspace, notes its hidden rows, applies the iteration settings and stores the book
 * in its slot; on failure it hands over to RequestTerminate. The history-code helpers find a code
 * in the "hist_codes" range and read or write a column beside it. The display lock keeps one
 * counter and one frozen window shared by all callers. The fitting width is computed from the
 * default printer on first use.
 */
#include "main/shell/workbook/ModelBooks.h"

#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/CarriedInputs.h"
#include "main/shell/workbook/ModelHiddenRows.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/text/DateText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPointer>
#include <QPrinterInfo>
#include <QThread>
#include <QWidget>
#include <exception>

namespace zelvane::app {

std::shared_ptr<sheet::TWorkspace> DossierWorkspace() {
  // Created on the first call and shared by every later caller, so all books resolve one another's
  // table names in the same workspace.
  static const auto space = std::make_shared<sheet::TWorkspace>();
  return space;
}

namespace {
std::function<void()>& TerminateHandler() {
  static std::function<void()> handler;
  return handler;
}
} // namespace

void SetTerminateHandler(std::function<void()> handler) { TerminateHandler() = std::move(handler); }

void RequestTerminate() {
  // A set handler replaces the default. The default exit is queued, so it takes effect once
  // control is back in the event loop.
  if (TerminateHandler()) TerminateHandler()();
  else if (QCoreApplication::instance())
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

int IterMaxSetting() {
  bool ok = false;
  const int n = shared::ReadIniString(QStringLiteral("Administrateur"), QStringLiteral("IterMax"), QStringLiteral("100"))
                    .trimmed().toInt(&ok);
  // For example, "250" gives 250, while "0", "-3" or "abc" give 100.
  return ok && n >= 1 ? n : 100;
}

std::optional<sheet::TBookFileType> OpenModelBook(int index) {
  const QString name = shared::ModelFileName(index, shared::Modules().NormalHistory);
  const QString path = ini::ProgramFolder() + QLatin1Char('/') + name;
  try {
    if (name.isEmpty()) throw sheet::ESheetError(QStringLiteral("No model for book %1").arg(index));
    // The table name always comes from the normal variant, so formulas naming the history table
    // keep resolving after a switch to the simplified model.
    const QString tableName = shared::ModelFileName(index, true);
    // The slot's old book goes first so that its table name is free for the new one.
    if (index <= shared::biVendorView) shared::Books()[index].reset();
    auto book = std::make_shared<sheet::TBook>(DossierWorkspace(), tableName);
    const sheet::TBookFileType type = book->Read(path);
    NoteModelHiddenRows(*book);
    if (index == shared::biDecision) LinkCarriedInputs(*book);
    book->SetIterationMax(IterMaxSetting());
    book->SetIterationEnabled(ShellFlags().IterationOn);
    book->SetAutoRecalc(false);
    // A book at an index past biVendorView is read and configured but dropped when the function
    // returns.
    if (index <= shared::biVendorView) shared::Books()[index] = std::move(book);
    return type;
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("OpenModelBook %1: %2").arg(path, QString::fromUtf8(e.what())));
    ui::ShowMessage(QStringLiteral("Erreur d'ouverture du fichier ") + path + QStringLiteral("."));
    // Every failure path, including an index with no model name, reports the path and requests the
    // end of the program.
    RequestTerminate();
    return std::nullopt;
  }
}

QString HistorySwitchQuestion(bool currentlyNormal) {
  return (currentlyNormal ? shared::LanguageText(8883, "Vous allez basculer de Historique normal vers Historique simplifié.")
                          : shared::LanguageText(8884, "Vous allez basculer de Historique simplifié vers Historique normal.")) +
         QLatin1Char('\r') + shared::LanguageText(8885, "Etes-vous sûr de vouloir poursuivre (les données historiques non sauvegardées seront perdues) ?");
}

bool HistorySwitchAccepted(bool normal) {
  const shared::TModules& modules = shared::Modules();
  // Returns true without asking when no history window exists or the variant does not change.
  // Otherwise it returns true only for OK.
  if (!ChildForms()[shared::ckHistory] || normal == modules.NormalHistory) return true;
  return ui::MessageDlg(HistorySwitchQuestion(modules.NormalHistory), ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) == ui::mrOk;
}

namespace {
// The row of the code in "hist_codes", searched bottom-up without regard to case; 0 when absent.
int HistCodeRow(sheet::TBook& book, const QString& code, int& firstCol) {
  // Leaves "hist_codes" as the book's selection; the code column is the active column after that
  // selection.
  book.SetSelection(QStringLiteral("hist_codes"));
  const int r1 = book.SelStartRow(), r2 = book.SelEndRow();
  firstCol = book.Col();
  // Searching from the bottom makes the lowest of several matching codes win.
  for (int r = r2; r >= r1; --r)
    if (book.Text(r, firstCol).compare(code, Qt::CaseInsensitive) == 0) return r;
  return 0;
}
} // namespace

void SetHistCodeValue(const QString& code, const QVariant& value, int index) {
  const shared::TBookRef book = shared::GetBookByIndex(shared::biHistory);
  if (!book) return;
  int col = 0;
  const int row = HistCodeRow(*book, code, col);
  if (row == 0) return;
  // Index 1 writes column 3 and index 3 writes column 5, the same offset GetHistCodeValue reads.
  const int target = index + 2;
  switch (value.typeId()) {
  case QMetaType::QString: book->SetText(row, target, value.toString()); break;
  case QMetaType::Bool: book->SetNumber(row, target, value.toBool() ? 1 : 0); break;
  case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
  case QMetaType::Double: case QMetaType::Float:
    book->SetNumber(row, target, value.toDouble());
    break;
  default: break;
  }
}

QVariant GetHistCodeValue(const QString& code, int index) {
  const shared::TBookRef book = shared::GetBookByIndex(shared::biHistory);
  if (!book) return {};
  int col = 0;
  const int row = HistCodeRow(*book, code, col);
  if (row == 0) return {};
  switch (std::abs(book->Type(row, index + 2))) {
  case sheet::ctText: return book->Value(row, index + 2).AsText();
  case sheet::ctNumber: return book->Number(row, index + 2);
  default: return {};
  }
}

namespace {
int GLockCount = 0;
QPointer<QWidget>& LockedWindow() {
  static QPointer<QWidget> window;
  return window;
}
} // namespace

void LockWindowUpdateNested(QWidget* window, bool reset) {
  if (ShellFlags().StartingUp) return;
  // For example, two freezes and one unfreeze leave 1, and an unfreeze at 0 stays at 0.
  GLockCount = std::max(GLockCount + (window ? 1 : -1), 0);
  if (reset) GLockCount = 0;
  if (GLockCount == 0) {
    if (LockedWindow()) LockedWindow()->setUpdatesEnabled(true);
    LockedWindow() = nullptr;
  } else if (window && LockedWindow() != window) {
    // The lock covers one window at a time, as the system's did.
    if (LockedWindow()) LockedWindow()->setUpdatesEnabled(true);
    // A second window replaces the frozen one, which is unfrozen first, while the counter keeps
    // counting both.
    LockedWindow() = window;
    window->setUpdatesEnabled(false);
  }
}

int WindowUpdateLockCount() { return GLockCount; }

QString GetVersionText(const QString& dateWord) {
  QStringList parts = QStringLiteral(ZELVANE_VERSION).split(QLatin1Char('.'));
  while (parts.size() < 4) parts << QStringLiteral("0");
  const QString version = parts.mid(0, 4).join(QLatin1Char('.'));
  if (!QCoreApplication::instance()) return version;
  const QFileInfo program(QCoreApplication::applicationFilePath());
  if (!program.exists()) return version;
  return version + u' ' + dateWord + u' ' + text::DateToStr(program.lastModified().date());
}

bool ShellExecuteAndWait(const QString& file, const QStringList& parameters, const std::function<bool()>& ready,
                         int timeoutMs) {
  const QFileInfo info(file);
  // A plain non-executable file without arguments is opened with its associated program. Anything
  // else is started as a program, and a 0 result counts as not started.
  const bool started = info.isFile() && !info.isExecutable() && parameters.isEmpty() ? ui::OpenDocument(file)
                                                                                     : ui::StartProgram(file, parameters) != 0;
  if (!started) return false;
  if (!ready) return true;
  const QDeadlineTimer deadline(timeoutMs);
  while (!ready()) {
    if (deadline.hasExpired()) {
      DebugTrace(QStringLiteral("ShellExecuteAndWait: %1 not ready after %2 ms").arg(file).arg(timeoutMs));
      // A timeout is only logged: the program did start, so the answer is still true.
      return true;
    }
    // Events are processed for up to 50 ms and then the thread sleeps 20 ms, so the windows keep
    // responding during the wait.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
  return true;
}

int DefaultFittingWidth() {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (printer.isNull()) return 6000;
  const QPageSize size = printer.defaultPageSize();
  if (!size.isValid()) return 6000;
  // Points times 20 give twips, so a page 612 points wide gives 12240.
  return qRound(size.size(QPageSize::Point).width() * 20);
}

int& FittingWidth() {
  // Computed once, on the first call. After that it changes only through assignment via the
  // returned reference.
  static int width = DefaultFittingWidth();
  return width;
}

} // namespace zelvane::app
