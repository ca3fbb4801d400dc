#include "converter/core/ExportFile.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace zelvane::converter {

bool TExportFile::Load(const QString& path) {
  Clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  FContent = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    Clear();
    return false;
  }
  SplitLines();
  return true;
}

void TExportFile::SetContent(QByteArray content) {
  Clear();
  FContent = std::move(content);
  SplitLines();
}

void TExportFile::Clear() {
  FLines.clear();
  FContent.clear();
}

void TExportFile::SplitLines() {
  // Lines end with LF, CR LF or CR; reading stops at the first empty line (or the end).
  const char* p = FContent.constData();
  const char* end = p + FContent.size();
  while (p < end) {
    const char* q = p;
    while (q < end && *q != '\n' && *q != '\r') ++q;
    if (q == p) break;
    FLines.emplace_back(p, static_cast<size_t>(q - p));
    if (q < end && *q == '\r') ++q;
    if (q < end && *q == '\n') ++q;
    p = q;
  }
}

std::optional<char> TExportFile::ProposedSeparator() const {
  if (FLines.empty()) return std::nullopt;
  const std::string_view first = FLines.front();
  const bool comma = first.find(',') != std::string_view::npos;
  const bool semicolon = first.find(';') != std::string_view::npos;
  if (comma && !semicolon) return ',';
  if (semicolon && !comma) return ';';
  return std::nullopt;
}

namespace {
constexpr size_t kNone = std::string_view::npos;

// Walks the fields of a line read as delimited text, calling visit(n, content, open, close) for
// each field n: the text between its quotes (doubled quotes not yet undone) and the positions of
// those quotes, or the text up to the next separator and kNone twice. False when a quote that
// opens a field never closes, or closes before the field's end: the line is then read the plain
// way.
template <class TVisit> bool WalkDelimited(std::string_view line, char separator, TVisit&& visit) {
  if (separator == '"') return false;
  size_t pos = 0;
  for (qsizetype n = 1;; ++n) {
    size_t next = kNone;
    if (pos < line.size() && line[pos] == '"') {
      size_t close = pos + 1;
      while ((close = line.find('"', close)) != kNone && close + 1 < line.size() && line[close + 1] == '"') close += 2;
      // A closing quote stands right before the separator or at the end of the line.
      if (close == kNone || (close + 1 < line.size() && line[close + 1] != separator)) return false;
      visit(n, line.substr(pos + 1, close - pos - 1), pos, close);
      next = close + 1 < line.size() ? close + 1 : kNone;
    } else {
      next = line.find(separator, pos);
      visit(n, line.substr(pos, (next == kNone ? line.size() : next) - pos), kNone, kNone);
    }
    if (next == kNone) return true;
    pos = next + 1;
  }
}

// The plain way: skip n - 1 separators, then an opening quote; the field ends at a quote, the
// separator or the line's end.
void PlainFields(std::string_view line, int first, int count, char separator, std::string_view* out) {
  if (first + count - 1 < 1) return;
  size_t pos = 0;
  for (int field = 1;; ++field) {
    if (field >= first) {
      size_t start = pos;
      if (start < line.size() && line[start] == '"') ++start;
      size_t stop = start;
      while (stop < line.size() && line[stop] != '"' && line[stop] != separator) ++stop;
      out[field - first] = line.substr(start, stop - start);
      if (field == first + count - 1) return;
    }
    const size_t next = line.find(separator, pos);
    if (next == kNone) return;
    pos = next + 1;
  }
}

// The plain kind: the character two places after the fourth quote; for lines of another shape the
// first year's field decides by its opening quote.
TCellKind PlainKind(std::string_view line, char separator) {
  size_t pos = kNone;
  int quotes = 0;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '"' && ++quotes == 4) {
      pos = i;
      break;
    }
  if (pos != kNone && pos + 2 < line.size()) return line[pos + 2] == '"' ? TCellKind::Text : TCellKind::Numeric;
  size_t start = 0;
  for (int skipped = 0; skipped < 2; ++skipped) {
    const size_t found = line.find(separator, start);
    if (found == kNone) return TCellKind::Numeric;
    start = found + 1;
  }
  return start < line.size() && line[start] == '"' ? TCellKind::Text : TCellKind::Numeric;
}

std::string_view Unquoted(std::string_view content, TExportFile::TFieldStore& store) {
  if (content.find('"') == kNone) return content;
  std::string& text = store.emplace_back();
  text.reserve(content.size());
  for (size_t i = 0; i < content.size(); ++i) {
    text += content[i];
    if (content[i] == '"') ++i; // the second quote of a pair
  }
  return text;
}
} // namespace

std::string TExportFile::Field(std::string_view line, int n, char separator) {
  std::string_view field;
  TFieldStore store;
  Split(line, std::max(n, 1), 1, separator, &field, store);
  return std::string(field);
}

TCellKind TExportFile::Split(std::string_view line, int first, int count, char separator, std::string_view* out,
                             TFieldStore& store) {
  for (int i = 0; i < count; ++i) out[i] = {};
  if (line.empty()) return TCellKind::Text;
  const int last = first + count - 1;
  // The quotes that open and close fields are the ones counted for the kind.
  int quotes = 0;
  size_t fourth = kNone;
  bool thirdQuoted = false;
  const bool delimited = WalkDelimited(line, separator, [&](qsizetype n, std::string_view content, size_t open, size_t close) {
    if (open != kNone) {
      quotes += 2;
      if (quotes == 4) fourth = close;
      if (n == 3) thirdQuoted = true;
      if (n >= first && n <= last) out[n - first] = Unquoted(content, store);
    } else if (n >= first && n <= last) {
      out[n - first] = content;
    }
  });
  if (!delimited) {
    for (int i = 0; i < count; ++i) out[i] = {};
    PlainFields(line, first, count, separator, out);
    return PlainKind(line, separator);
  }
  if (fourth != kNone && fourth + 2 < line.size()) return line[fourth + 2] == '"' ? TCellKind::Text : TCellKind::Numeric;
  return thirdQuoted ? TCellKind::Text : TCellKind::Numeric;
}

TCellKind TExportFile::Kind(std::string_view line, char separator) {
  TFieldStore store;
  return Split(line, 1, 0, separator, nullptr, store);
}

qsizetype TExportFile::FieldCount(std::string_view line, char separator) {
  qsizetype fields = 0;
  if (WalkDelimited(line, separator, [&](qsizetype, std::string_view, size_t, size_t) { ++fields; })) return fields;
  return static_cast<qsizetype>(std::count(line.begin(), line.end(), separator)) + 1;
}

int TExportFile::YearCount(char separator) const {
  if (FLines.empty()) return -1;
  const qsizetype years = FieldCount(FLines.front(), separator) - 2;
  return static_cast<int>(std::min<qsizetype>(years, std::numeric_limits<int>::max()));
}

int TExportFile::FindLine(std::string_view text) const {
  for (size_t i = 0; i < FLines.size(); ++i)
    if (FLines[i].find(text) != std::string_view::npos) return static_cast<int>(i);
  return -1;
}

namespace {
// Exact powers of ten of a double.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// "[-]digits[.digits]" with at most 15 digits in all: an exact integer divided by an exact power
// of ten, which rounds correctly. False for anything else.
bool ReadPlainDecimal(std::string_view text, double& out) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  quint64 mantissa = 0;
  int digits = 0;
  int fraction = -1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<quint64>(c - '0');
      if (++digits > 15) return false;
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  double value = static_cast<double>(mantissa);
  if (fraction > 0) value /= kPow10[fraction];
  out = negative ? -value : value;
  return true;
}
} // namespace

bool ReadDecimal(std::string_view text, double& out) {
  if (ReadPlainDecimal(text, out)) return true;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return false;
  std::string_view body = text;
  if (body.front() == '+') body.remove_prefix(1);
  const std::string_view digits = body.front() == '-' ? body.substr(1) : body;
  // Digits or a point must start the number: no "inf", "nan" or hexadecimal.
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.')) return false;
  double value = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (error != std::errc() || end != body.data() + body.size()) return false;
  out = value;
  return true;
}

std::optional<double> ReadDecimal(std::string_view text) {
  double value = 0;
  if (!ReadDecimal(text, value)) return std::nullopt;
  return value;
}

} // namespace zelvane::converter
