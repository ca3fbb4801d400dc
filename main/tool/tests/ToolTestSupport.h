#pragma once
// What the zvdossier tests share: the program folder of the build, its normal example dossier and
// a run of the tool as a process.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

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

// The text of a PDF file as pdftotext -layout reads it, its pages apart by form feeds.
inline QString PdfText(const QString& pdf) {
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  text.waitForFinished(60000);
  return QString::fromUtf8(text.readAllStandardOutput());
}

// The lines of `zvdossier pdf DOSSIER NAME.pdf [extra]` read back by pdftotext -layout; empty, with
// a failure told, when the tool failed.
inline QStringList PdfLines(const QTemporaryDir& dir, const QString& dossier, const QString& name, const QStringList& extra = {}) {
  const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
  const TToolRun run = RunTool(kProgramDir + QStringLiteral("/zvdossier"), QStringList{QStringLiteral("pdf"), dossier, pdf} + extra, dir);
  if (run.Code != 0) {
    ADD_FAILURE() << run.Err.toStdString();
    return {};
  }
  return PdfText(pdf).split(QLatin1Char('\n'));
}

// The amounts of a printed line by the column their last digit stands in (thousands grouped by
// one blank, columns apart by two or more); footnote numbers and labels left out.
inline std::map<int, double> Amounts(const QString& line) {
  static const QRegularExpression amount(QStringLiteral("(?<=^|\\s\\s)(-?\\d{1,3}(?:[ \u00a0\u202f]\\d{3})*)(?=\\s\\s|\\s*$)"));
  std::map<int, double> out;
  for (auto it = amount.globalMatch(line); it.hasNext();) {
    const auto m = it.next();
    QString digits = m.captured(1);
    digits.remove(QRegularExpression(QStringLiteral("[ \u00a0\u202f]")));
    out[int(m.capturedEnd(1))] = digits.toDouble();
  }
  return out;
}

// The value of `amounts` whose column is within two characters of `column`, else 0 (a zero prints
// as nothing).
inline double At(const std::map<int, double>& amounts, int column) {
  for (const auto& [c, v] : amounts)
    if (std::abs(c - column) <= 2) return v;
  return 0;
}

} // namespace zelvane::tool::tests
