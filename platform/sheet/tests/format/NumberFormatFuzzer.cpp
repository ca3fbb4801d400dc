// Fuzz harness (libFuzzer; its seeds and found inputs are replayed by the tests): the first 8 bytes
// are a number, the rest a number format code. The number, a date, a text and a boolean are
// formatted with it in both regional settings; every call must end, and soon.
#include "platform/sheet/format/NumberFormat.h"

#include <cstring>

using namespace zelvane::sheet;

int FuzzNumberFormat(const uint8_t* data, size_t size) {
  if (size < 8 || size > 4096) return 0;
  double number;
  std::memcpy(&number, data, 8);
  const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data + 8), qsizetype(size - 8));
  for (const auto& settings : {zelvane::text::FrenchFormatSettings(), zelvane::text::EnglishFormatSettings()})
    for (const TValue& value : {TValue::Number(number), TValue::Number(45366.42), TValue::Text(QStringLiteral("abc")), TValue::Boolean(true)})
      (void)FormatValueEx(value, code, settings);
  (void)IsDateFormat(code);
  return 0;
}
