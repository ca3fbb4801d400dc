#pragma once
// What the zvdossier tests share: the program folder of the build, its normal example dossier and
// a run of the tool as a process.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

namespace zelvane::tool::tests {

inline const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);

// The normal example dossier; empty when the examples are not built.
inline QString NormalExample() {
  const QDir examples(kProgramDir + QStringLiteral("/Dossiers exemples"));
  const QStringList files = examples.entryList({QStringLiteral("*normale.zt7")}, QDir::Files, QDir::Name);
  return files.isEmpty() ? QString() : examples.filePath(files.first());
}

// A run of the tool with its settings and data in `dir`: the exit code, what it printed and what
// it told on its error output (code -1 when it did not end).
struct TToolRun {
  int Code = -1;
  QString Out, Err;
};

inline TToolRun RunTool(const QString& tool, const QStringList& arguments, const QTemporaryDir& dir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZELVANE_CONFIG_DIR"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(tool, arguments);
  if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit) return {};
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace zelvane::tool::tests
