// zvxlsread FILE MAXCELLS: reads the values of a binary workbook and writes them to the standard
// output (see XlsValueStream.h). The library that parses these files does not survive every
// damaged file, so it runs in this process of its own, its memory and time bounded by itself
// before it opens the file (and by the caller).
#include "platform/ipc/ChildLimits.h"
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/io/XlsValueStream.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTime>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>

#include <freexl.h>

using namespace zelvane::sheet;

namespace {

// Serial day numbers count from 30 December 1899.
double SerialOf(const QString& text) {
  const QDate epoch(1899, 12, 30);
  double serial = 0;
  QString t = text;
  if (t.size() >= 10 && t[4] == QLatin1Char('-')) {
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) serial = double(epoch.daysTo(d));
    t = t.mid(10).trimmed();
  }
  if (!t.isEmpty()) {
    const QTime tm = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
    if (tm.isValid()) serial += tm.msecsSinceStartOfDay() / 86400000.0;
  }
  return serial;
}

void Put(const void* data, std::size_t size) {
  if (std::fwrite(data, 1, size, stdout) != size) std::exit(3);
}
void PutU32(std::uint32_t v) { Put(&v, sizeof v); }
void PutKind(char k) { Put(&k, 1); }
void PutText(const QByteArray& s) {
  const QByteArray cut = s.left(kXlsMaxTextBytes);
  PutU32(std::uint32_t(cut.size()));
  Put(cut.constData(), std::size_t(cut.size()));
}

[[noreturn]] void Fail(const QString& part, const QString& problem) {
  PutKind('E');
  PutText(part.toUtf8());
  PutText(problem.toUtf8());
  std::fflush(stdout);
  std::exit(1);
}

// Lowers a limit to `value` (never raises one the caller set lower).
void Bound(int resource, rlim_t value) {
  rlimit now{};
  if (::getrlimit(resource, &now) != 0) return;
  if (now.rlim_max != RLIM_INFINITY && now.rlim_max < value) value = now.rlim_max;
  if (now.rlim_cur != RLIM_INFINITY && now.rlim_cur <= value) return;
  const rlimit bounded{value, value};
  ::setrlimit(resource, &bounded);
}

std::uint16_t U16(const QByteArray& b, qsizetype at) {
  return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

// A workbook stream without a container (BIFF2 to 4 and bare BIFF5/8 streams): the library makes a
// grid of every sheet's declared size as it opens the file, so a damaged size is refused here
// first. BIFF allows at most 65,536 rows and 256 columns.
void CheckRawDimensions(const char* path, long long maxCells) {
  QFile file(QString::fromLocal8Bit(path));
  // Only a plain file is looked at: a pipe would give its bytes to this look and none to the library.
  if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return;
  const QByteArray head = file.peek(4);
  if (head.size() < 4 || (U16(head, 0) & 0x00FF) != 0x09 || (U16(head, 0) >> 8) > 0x08) return; // no BOF: the library decides
  const QByteArray data = file.read(std::min<qint64>(file.size(), qint64(64) << 20));
  long long cells = 0;
  for (qsizetype at = 0; at + 4 <= data.size();) {
    const std::uint16_t type = U16(data, at), length = U16(data, at + 2);
    const qsizetype body = at + 4;
    if (body + length > data.size()) break;
    long long rows = -1, cols = 0;
    if ((type == 0x0000 || type == 0x0200) && length >= 8 && length < 14) {
      rows = U16(data, body + 2);
      cols = U16(data, body + 6);
    } else if (type == 0x0200 && length >= 14) {
      rows = (long long)(U16(data, body + 4)) | (long long)(U16(data, body + 6)) << 16;
      cols = U16(data, body + 10);
    }
    if (rows >= 0) {
      cells += rows * cols;
      if (rows > 65536 || cols > 256 || cells > maxCells)
        Fail(QString(), QStringLiteral("the sheet's dimensions are too large"));
    }
    at = body + length;
  }
}

struct THandle {
  ~THandle() {
    if (H) freexl_close(H);
  }
  const void* H = nullptr;
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zvxlsread FILE MAXCELLS\n");
    return 2;
  }
  const long long maxCells = std::atoll(argv[2]);
  Bound(RLIMIT_CPU, rlim_t(kXlsCpuSeconds));
  if (!zelvane::ipc::kAddressSanitizer) Bound(RLIMIT_AS, rlim_t(kXlsMemoryBytes));
  // Said before the file is opened: the caller knows the reader is up and bounded.
  Put(kXlsStreamMagic, sizeof kXlsStreamMagic);
  std::fflush(stdout);
  CheckRawDimensions(argv[1], maxCells);
  THandle h;
  if (freexl_open(argv[1], &h.H) != FREEXL_OK) Fail(QString(), QStringLiteral("not a readable binary workbook"));
  unsigned int count = 0;
  if (freexl_get_info(h.H, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0)
    Fail(QString(), QStringLiteral("the workbook has no sheet"));
  long long cells = 0;
  for (unsigned short s = 0; s < count; ++s) {
    const char* rawName = nullptr;
    if (freexl_get_worksheet_name(h.H, s, &rawName) != FREEXL_OK || !rawName)
      Fail(QStringLiteral("sheet %1").arg(s + 1), QStringLiteral("the sheet cannot be read"));
    const QString name = QString::fromUtf8(rawName);
    PutKind('S');
    PutText(name.toUtf8());
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(h.H, s) != FREEXL_OK || freexl_worksheet_dimensions(h.H, &rows, &cols) != FREEXL_OK)
      Fail(name, QStringLiteral("the sheet cannot be read"));
    if (rows > unsigned(kMaxRows) || cols > kMaxCols) Fail(name, QStringLiteral("the sheet's dimensions are too large"));
    cells += (long long)rows * cols;
    if (cells > maxCells) Fail(name, QStringLiteral("the sheet's dimensions are too large"));
    for (unsigned int r = 0; r < rows; ++r)
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(h.H, r, c, &v) != FREEXL_OK)
          Fail(name, QStringLiteral("cell %1 cannot be read").arg(CellName(int(r) + 1, c + 1)));
        auto number = [&](double x) {
          PutKind('N');
          PutU32(r + 1);
          PutU32(c + 1u);
          Put(&x, sizeof x);
        };
        switch (v.type) {
        case FREEXL_CELL_INT: number(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: number(v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          PutKind('T');
          PutU32(r + 1);
          PutU32(c + 1u);
          PutText(QByteArray(v.value.text_value));
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: number(SerialOf(QString::fromUtf8(v.value.text_value))); break;
        default: break;
        }
      }
  }
  PutKind('Z');
  return std::fflush(stdout) == 0 ? 0 : 3;
}
