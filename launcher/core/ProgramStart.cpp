#include "launcher/core/ProgramStart.h"

#include "platform/ui/Shell.h"

#include <QFileInfo>

namespace zelvane::launcher {

namespace {

QString Stem(const QString& fileName) {
  return fileName.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive) ? fileName.chopped(4) : fileName;
}

} // namespace

TProgramKind ClassifyProgram(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  if (name == QStringLiteral("Zelvane7") || name == QStringLiteral("zelvane7.exe")) return TProgramKind::MainApplication;
  if (name == QStringLiteral("runzvw") || name == QStringLiteral("runzvw.exe")) return TProgramKind::TeachingRuntime;
  if (Stem(name).compare(QStringLiteral("ZelvaneExpert"), Qt::CaseInsensitive) == 0) return TProgramKind::Expert;
  return TProgramKind::Other;
}

TStartPlan MakeStartPlan(const TApplicationEntry& entry) {
  TStartPlan plan;
  plan.Kind = ClassifyProgram(entry.Path);
  plan.Program = entry.Path;
  plan.WorkingFolder = QFileInfo(entry.Path).absolutePath();
  switch (plan.Kind) {
  case TProgramKind::MainApplication: plan.ShowSplash = true; break;
  case TProgramKind::TeachingRuntime: plan.Arguments = {QStringLiteral("1")}; break;
  case TProgramKind::Expert: plan.Arguments = {QStringLiteral("/ZELVANE7")}; break;
  case TProgramKind::Other: plan.Arguments = ui::SplitCommandLine(entry.Parameters); break;
  }
  return plan;
}

const QStringList& WatchedWindowClasses() {
  static const QStringList classes = {QStringLiteral("TZelvaneHistPrev"), QStringLiteral("TfrmExpertMainform"),
                                      QStringLiteral("APWMainClass"), QStringLiteral("TfrmMainQEV")};
  return classes;
}

bool SuiteWindowExists(const std::function<qint64(const QString&)>& findWindow) {
  for (const QString& c : WatchedWindowClasses())
    if (findWindow(c) != 0) return true;
  return false;
}

QString VersionAgeNotice(const QStringList& paths, const QDateTime& now,
                         const std::function<QDateTime(const QString&)>& lastWrite, const QString& notice, const QString& contact) {
  for (const QString& path : paths) {
    if (Stem(QFileInfo(path).fileName()).compare(QStringLiteral("zelvane7"), Qt::CaseInsensitive) != 0) continue;
    const QDateTime written = lastWrite(path);
    if (!written.isValid() || written.secsTo(now) <= 180LL * 24 * 3600) return QString();
    return notice + QStringLiteral("\r\n\r\n") + contact;
  }
  return QString();
}

} // namespace zelvane::launcher
