#pragma once
// What the zvdossier tests share: the program folder of the build and its normal example dossier.
#include <QDir>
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

} // namespace zelvane::tool::tests
