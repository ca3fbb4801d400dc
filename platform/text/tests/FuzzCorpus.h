#pragma once
// Replays the inputs of a fuzz corpus through its harness, so that the seeds and every input the
// fuzzer found stay regression tests. A harness aborts on what it must never see.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace zelvane {

template <class THarness>
void ReplayFuzzCorpus(const QString& folder, THarness harness) {
  const QDir dir(folder);
  const QStringList files = dir.entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty()) << "no inputs in " << folder.toStdString();
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    harness(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()));
  }
}

} // namespace zelvane
