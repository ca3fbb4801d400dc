#pragma once
// The loopback Nembra service and proxy of nembra_service.py, started for a test or a benchmark.
#include "main/imports/NembraXml.h"
#include "platform/testing/EndsWithParent.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#ifndef ZELVANE_NEMBRA_SERVICE
#define ZELVANE_NEMBRA_SERVICE ZELVANE_TEST_SOURCE_DIR "/tests/nembra_service.py"
#endif

namespace zelvane::imports::testing {

class TNembraService {
public:
  // Arguments: the code map whose codes get values, elements per year (see the script).
  explicit TNembraService(const QStringList& arguments = {}) {
    // An earlier test of the process may have left a working folder since removed; a busy machine
    // may take seconds to start the interpreter.
    FProcess.setWorkingDirectory(QDir::tempPath());
    // A benchmark's service is never destroyed (its object outlives main): it ends with its parent.
    zelvane::EndWithParent(FProcess);
    FProcess.start(QStringLiteral("python3"),
                   QStringList{QStringLiteral(ZELVANE_NEMBRA_SERVICE)} + arguments);
    if (FProcess.waitForStarted(30000) && FProcess.waitForReadyRead(30000)) Port = FProcess.readLine().trimmed().toInt();
  }
  ~TNembraService() {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/nembra").arg(Port); }
  TNembraSettings Settings(int timeoutMs = 5000) const {
    TNembraSettings s;
    s.Url = Url();
    s.UserName = QStringLiteral("zelvane");
    s.Password = QStringLiteral("secret");
    s.TimeOut = timeoutMs;
    s.ClearTextLocal = true; // the loopback service speaks http
    return s;
  }
  qint64 ProcessId() const { return FProcess.processId(); }
  int Port = 0;

private:
  QProcess FProcess;
};

} // namespace zelvane::imports::testing
