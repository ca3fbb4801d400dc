#include "platform/ui/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>
#include <QWidget>

namespace zelvane::ui {

namespace {

const QString kShowStateVariable = QStringLiteral("ZELVANE_SHOW_STATE");
const QString kMaximized = QStringLiteral("maximized");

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
  if (show == TShowState::Maximized) environment.insert(kShowStateVariable, kMaximized);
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
  return qEnvironmentVariable(kShowStateVariable.toLatin1().constData()).compare(kMaximized, Qt::CaseInsensitive) == 0
             ? TShowState::Maximized
             : TShowState::Normal;
}

void ShowStartWindow(QWidget& window) {
  const TShowState state = RequestedShowState();
  // Only the first window takes the state, and the programs this one starts do not inherit it.
  qunsetenv(kShowStateVariable.toLatin1().constData());
  if (state == TShowState::Maximized) window.showMaximized();
  else window.show();
}

bool OpenDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void OpenAddress(const QUrl& address, QObject* context, std::function<void()> onFailure) {
  // The desktop's opener reports by its exit code whether a program took the address; without it,
  // Qt's own search for a browser or mail program decides.
  auto* opener = new QProcess(context);
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({address.toString(QUrl::FullyEncoded)});
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(opener, &QProcess::finished, opener, [opener, onFailure](int code, QProcess::ExitStatus status) {
    opener->deleteLater();
    if ((status != QProcess::NormalExit || code != 0) && onFailure) onFailure();
  });
  QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, address, onFailure](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    opener->deleteLater();
    if (!QDesktopServices::openUrl(address) && onFailure) onFailure();
  });
  opener->start();
}

} // namespace zelvane::ui
