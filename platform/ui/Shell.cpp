#include "platform/ui/Shell.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>
#include <QWidget>

#if ZELVANE_HAS_XCB
#include <xcb/xcb.h>
#endif

namespace zelvane::ui {

namespace {

const QString kShowStateVariable = QStringLiteral("ZELVANE_SHOW_STATE");
const QString kMaximized = QStringLiteral("maximized");
const QString kMinimized = QStringLiteral("minimized");

// X11 maps a window iconic only when its WM_HINTS ask so before the mapping, which Qt does not
// do for a first showing; elsewhere the state set by Qt is enough.
void AskIconicAtMapping(QWidget& window) {
#if ZELVANE_HAS_XCB
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* c = x11->connection();
  // flags (input and state hints), input, initial state (iconic), then unused fields.
  const quint32 hints[9] = {1u | 2u, 1u, 3u, 0, 0, 0, 0, 0, 0};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
  xcb_flush(c);
#else
  Q_UNUSED(window);
#endif
}

} // namespace

QStringList SplitCommandLine(const QString& parameters) {
  QStringList out;
  QString cur;
  bool quoted = false, any = false;
  for (int i = 0; i < parameters.size(); ++i) {
    const QChar c = parameters[i];
    if (c == u'"') {
      if (quoted && i + 1 < parameters.size() && parameters[i + 1] == u'"') {
        cur += u'"';
        ++i;
      } else {
        quoted = !quoted;
      }
      any = true;
    } else if (!quoted && (c == u' ' || c == u'\t')) {
      if (any) out << cur;
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) out << cur;
  return out;
}

qint64 StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder, TShowState show) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(kShowStateVariable);
  if (show != TShowState::Normal) environment.insert(kShowStateVariable, show == TShowState::Maximized ? kMaximized : kMinimized);
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(workingFolder.isEmpty() ? QFileInfo(program).absolutePath() : workingFolder);
  process.setProcessEnvironment(environment);
  qint64 pid = 0;
  if (!process.startDetached(&pid)) return 0;
  return pid;
}

TShowState RequestedShowState() {
  const QString state = qEnvironmentVariable(kShowStateVariable.toLatin1().constData());
  if (state.compare(kMaximized, Qt::CaseInsensitive) == 0) return TShowState::Maximized;
  if (state.compare(kMinimized, Qt::CaseInsensitive) == 0) return TShowState::Minimized;
  return TShowState::Normal;
}

void ShowStartWindow(QWidget& window) {
  const TShowState state = RequestedShowState();
  // Only the first window takes the state, and the programs this one starts do not inherit it.
  qunsetenv(kShowStateVariable.toLatin1().constData());
  if (state == TShowState::Maximized) {
    window.showMaximized();
  } else if (state == TShowState::Minimized) {
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    AskIconicAtMapping(window);
    window.showMinimized();
    // Restored later, the window takes the focus as any other.
    window.setAttribute(Qt::WA_ShowWithoutActivating, false);
  } else {
    window.show();
  }
}

bool OpenDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void OpenAddress(const QUrl& address, QObject* context, std::function<void()> onFailure) {
  OpenWithDesktop(address, context, [onFailure](int) {
    if (onFailure) onFailure();
  });
}

void OpenWithDesktop(const QUrl& address, QObject* context, std::function<void(int code)> onFailure) {
  // The desktop's opener reports by its exit code whether a program took the address; without it,
  // Qt's own search for a program decides.
  auto* opener = new QProcess(context);
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({address.isLocalFile() ? address.toLocalFile() : address.toString(QUrl::FullyEncoded)});
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(opener, &QProcess::finished, opener, [opener, onFailure](int code, QProcess::ExitStatus status) {
    opener->deleteLater();
    if ((status != QProcess::NormalExit || code != 0) && onFailure) onFailure(status == QProcess::NormalExit ? code : 4);
  });
  QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, address, onFailure](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    opener->deleteLater();
    if (!QDesktopServices::openUrl(address) && onFailure) onFailure(127);
  });
  opener->start();
}

} // namespace zelvane::ui
