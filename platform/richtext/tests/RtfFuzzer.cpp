// libFuzzer entry: reads any bytes as RTF, writes the result back, reads that again and goes
// through the own format; bytes that start like the own format are loaded as such.
// Build and run as the README says (fuzz harnesses); its seeds are tests/fuzz-corpus/rtf_fuzzer:
//   build-fuzz/fuzz/rtf_fuzzer -dict=platform/richtext/tests/rtf.dict corpus/ \
//     platform/richtext/tests/fuzz-corpus/rtf_fuzzer
#include "platform/richtext/NativeFormat.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <QTextDocument>
#include <cstdlib>

using namespace zelvane::richtext;

int FuzzRtf(const uint8_t* data, size_t size) {
  static QGuiApplication* app = [] {
    if (QCoreApplication::instance()) return static_cast<QGuiApplication*>(nullptr);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "rtf_fuzzer";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  const QByteArray in(reinterpret_cast<const char*>(data), static_cast<int>(size));
  if (TNativeFormat::LooksNative(in)) {
    // Damaged files of the own format.
    QTextDocument a, b, c;
    TPageSetup page;
    QString error;
    TNativeFormat::Load(in, TDocumentParts{&a, &b, &c, &page}, error);
    return 0;
  }
  QTextDocument main, header, footer;
  TPageSetup page;
  TDocumentParts parts{&main, &header, &footer, &page};
  TRtfReader::Read(in, parts);
  const QByteArray out = TRtfWriter::Write(parts);
  QTextDocument again;
  TDocumentParts second{&again, nullptr, nullptr, nullptr};
  TRtfReader::Read(out, second);
  const QByteArray native = TNativeFormat::Save(parts);
  QString error;
  TNativeFormat::Load(native, second, error);
  main.setPageSize(QSizeF(600, 800));
  (void)main.pageCount();
  return 0;
}
