// Fuzz harness (libFuzzer; its corpus is replayed by the tests): any bytes as an interchange. A
// file is refused with a message or read; every return it lists parses.
#include "main/imports/ImportError.h"
#include "main/imports/TdfcParser.h"

#include <cstddef>
#include <cstdint>

int FuzzEdiInterchange(const std::uint8_t* data, std::size_t size) {
  using namespace zelvane::imports;
  try {
    TEdiInterchange x;
    x.LoadData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("fuzz"));
    for (int i = 0; i < x.Count(); ++i) {
      TTDFC_Parseur p(QString(), false);
      x.ParseMessage(i, p);
    }
  } catch (const EImportError&) {
  }
  return 0;
}
