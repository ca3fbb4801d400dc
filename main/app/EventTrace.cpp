/*
 * Wraps the application's event delivery so that spontaneous key events to window objects and
 * every widget paint are appended, with microsecond wall-clock stamps, to the file opened in the
 * constructor. Without that file FTrace stays null, notify passes straight through and
 * WatchDossier does nothing. The dispatcher's aboutToBlock signal records the first wait after
 * delivered work, and that idle mark is what lets the watch timer advance. WatchDossier drives
 * four steps on a timer: wait for the start-up windows and an idle, open the dossier, wait for its
 * window, then make the input cell current and poll it for changes.
 */
#include "main/app/EventTrace.h"

#include "main/shell/DossierServices.h"
#include "main/shell/DossierState.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"

#include <QAbstractEventDispatcher>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <cstdio>

namespace zelvane::app {

namespace {

// Wall clock rather than a steady clock, so the stamps line up with a clock read by another
// process.
long long NowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The first unlocked figure of a window's column with a plain amount in it, as a user types; else
// its first unlocked positive figure.
int InputRow(const sheet::TBook& book, int col) {
  const int sheet = book.Sheet();
  int any = 0;
  for (int r = 1; r <= book.LastRow(); ++r) {
    if (book.Type(sheet, r, col) != sheet::ctNumber || book.CellFormat(sheet, r, col).Locked || book.RowHidden(r)) continue;
    const double value = book.Value(sheet, r, col).AsNumber();
    // A value strictly between 100000 and 100000000, such as 2500000, wins at once; the first
    // other positive value, such as 42, is kept only as the fallback, and 0 means no row
    // qualified.
    if (value > 1e5 && value < 1e8) return r;
    if (value > 0 && !any) any = r;
  }
  return any;
}

// The widget's own class, also when it declares no meta-object of its own.
QString ClassName(const QWidget& widget) {
  const char* mangled = typeid(widget).name();
  int status = 0;
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // A status of 0 means demangling succeeded; otherwise the raw mangled name is used.
  const QString text = QString::fromLatin1(status == 0 && name ? name : mangled);
  std::free(name);
  return text;
}

long long& MainEntered() {
  // A function-local static lets MarkMainEntered store the time before any application object
  // exists; it stays 0 if it is never called.
  static long long time = 0;
  return time;
}

} // namespace

void MarkMainEntered() { MainEntered() = NowMicroseconds(); }

class TTracedApplication::TTrace {
public:
  std::FILE* File = nullptr;
  // Set by notify and cleared at the next wait of the event loop, so an idle line is written only
  // once per burst of work.
  bool Busy = false;
  // The watch: the dossier to open (ZELVANE_EVENT_TRACE_OPEN), then the window to type into.
  enum TStep { stStarting, stOpening, stOpened, stReady } Step = stStarting;
  QTimer* Watch = nullptr;
  // The event loop has waited since the step began.
  bool IdleSinceStep = false;
  // The chosen cell's row and the last value seen there, so the ready step writes only changes.
  int Row = 0;
  double Value = 0;
  void Next(TStep step) {
    Step = step;
    IdleSinceStep = false;
  }
};

TTracedApplication::TTracedApplication(int& argc, char** argv) : TZelvaneApplication(argc, argv) {
  const QByteArray path = qgetenv("ZELVANE_EVENT_TRACE");
  if (path.isEmpty()) return;
  // Append mode lets several runs accumulate in one file.
  std::FILE* file = std::fopen(path.constData(), "a");
  if (!file) return;
  FTrace = new TTrace;
  FTrace->File = file;
  Write(QStringLiteral("main %1").arg(MainEntered()));
  Write(QStringLiteral("application %1").arg(NowMicroseconds()));
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
    if (!FTrace->Busy) return;
    FTrace->Busy = false;
    FTrace->IdleSinceStep = true;
    Write(QStringLiteral("idle %1").arg(NowMicroseconds()));
  });
}

TTracedApplication::~TTracedApplication() {
  if (!FTrace) return;
  std::fclose(FTrace->File);
  delete FTrace;
}

void TTracedApplication::Write(const QString& line) {
  // Flushing each line lets a reader follow the trace live and keeps it complete if the process
  // dies.
  std::fputs(line.toUtf8().append('\n').constData(), FTrace->File);
  std::fflush(FTrace->File);
}

bool TTracedApplication::notify(QObject* receiver, QEvent* event) {
  if (!FTrace) return TZelvaneApplication::notify(receiver, event);
  FTrace->Busy = true;
  const QEvent::Type type = event->type();
  // Only spontaneous events sent to window objects are logged, so each key is recorded once as the
  // window system delivers it, not again as it propagates to widgets.
  if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && receiver->isWindowType() && event->spontaneous())
    Write(QStringLiteral("key %1 %2 %3")
              .arg(NowMicroseconds())
              .arg(type == QEvent::KeyPress ? QStringLiteral("press") : QStringLiteral("release"))
              .arg(static_cast<QKeyEvent*>(event)->key()));
  if (type != QEvent::Paint || !receiver->isWidgetType()) return TZelvaneApplication::notify(receiver, event);
  const QRect area = static_cast<QPaintEvent*>(event)->rect();
  const long long start = NowMicroseconds();
  // The end stamp is taken after the base notify, so the interval covers the widget's whole paint
  // handling.
  const bool done = TZelvaneApplication::notify(receiver, event);
  const auto* widget = static_cast<QWidget*>(receiver);
  Write(QStringLiteral("paint %1 %2 %3 %4 %5 %6 %7 %8")
            .arg(start)
            .arg(NowMicroseconds())
            .arg(ClassName(*widget), ClassName(*widget->window()))
            .arg(area.x())
            .arg(area.y())
            .arg(area.width())
            .arg(area.height()));
  return done;
}

void TTracedApplication::WatchDossier() {
  if (!FTrace) return;
  const QString open = QString::fromLocal8Bit(qgetenv("ZELVANE_EVENT_TRACE_OPEN"));
  // Without a dossier to open, the watch skips straight to waiting for a dossier that is already
  // current.
  if (open.isEmpty()) FTrace->Next(TTrace::stOpening);
  // The window kind to type into (the history by default), its sheet (the first), row and column.
  const QStringList input = QString::fromLocal8Bit(qgetenv("ZELVANE_EVENT_TRACE_INPUT")).split(u',', Qt::SkipEmptyParts);
  // The defaults are kind 1, sheet 1, row 0 (which means search with InputRow) and column 3.
  const int kind = input.value(0, QStringLiteral("1")).toInt(), sheet = input.value(1, QStringLiteral("1")).toInt();
  const int wantedRow = input.value(2).toInt(), col = input.value(3, QStringLiteral("3")).toInt();
  FTrace->Watch = new QTimer(this);
  FTrace->Watch->setInterval(20);
  connect(FTrace->Watch, &QTimer::timeout, this, [this, open, kind, sheet, wantedRow, col] {
    TTrace& t = *FTrace;
    TMDIChildForm* form = ChildForms()[kind];
    sheet::TBook* book = form ? form->Book() : nullptr;
    switch (t.Step) {
    case TTrace::stStarting:
      // The deferred start-up has made its windows and the program waited since: open, as the recent list does.
      if (!ChildForms()[shared::ckAnnual] || !MainWindow()) {
        // Clearing the idle mark here means that only a wait after the windows exist can trigger
        // the open.
        t.IdleSinceStep = false;
        return;
      }
      if (!t.IdleSinceStep) return;
      Write(QStringLiteral("open %1").arg(NowMicroseconds()));
      t.Next(TTrace::stOpening);
      dossier::DossierServices().OpenDossier(open, true);
      return;
    case TTrace::stOpening:
      if (dossier::DossierState().CurrentDossierFile.isEmpty() || !form || !MainWindow()) return;
      Write(QStringLiteral("dossier %1").arg(NowMicroseconds()));
      t.Next(TTrace::stOpened);
      return;
    case TTrace::stOpened: {
      if (!t.IdleSinceStep) return;
      MainWindow()->SelectKindTab(kind);
      // The sheet is switched only when it lies within the book's sheet count.
      if (book && book->Sheet() != sheet && sheet <= book->NumSheets()) book->SetSheet(sheet);
      const int row = wantedRow > 0 ? wantedRow : book ? InputRow(*book, col) : 0;
      if (!row) {
        // With no usable row, the watch stops and logs the current sheet and last row (-1 without
        // a book).
        t.Watch->stop();
        Write(QStringLiteral("noinput %1 %2 %3").arg(NowMicroseconds()).arg(book ? book->Sheet() : -1).arg(book ? book->LastRow() : -1));
        return;
      }
      t.Next(TTrace::stReady);
      t.Row = row;
      t.Value = book->Value(book->Sheet(), row, col).AsNumber();
      // Once ready, the cell is polled every 200 ms instead of every 20 ms.
      t.Watch->setInterval(200);
      MainWindow()->Widget()->activateWindow();
      form->F1Book()->SetActiveCell(row, col);
      form->F1Book()->setFocus();
      Write(QStringLiteral("ready %1 %2 %3 %4").arg(NowMicroseconds()).arg(row).arg(col).arg(t.Value, 0, 'f', 0));
      return;
    }
    case TTrace::stReady: {
      // What the typed input left in the cell.
      const double value = book ? book->Value(sheet, t.Row, col).AsNumber() : 0;
      // The new value is stored in t.Value as it is formatted, so the next poll compares against
      // it.
      if (value != t.Value) Write(QStringLiteral("cell %1 %2").arg(NowMicroseconds()).arg(t.Value = value, 0, 'f', 0));
      return;
    }
    }
  });
  FTrace->Watch->start();
}

} // namespace zelvane::app
