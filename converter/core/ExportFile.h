#pragma once
// A text export of the vendor database as the converter reads it: 8-bit lines up to the first empty
// line, fields cut at a one-character separator, the company on line 1, a code in field 2 and one
// value per fiscal year after it.
//
// Fields are read as delimited text: a field that starts with a double quote runs to its closing
// quote, separators inside belong to it, "" inside stands for one quote; any other field runs to
// the next separator, quotes included. A line where a quote that opens a field never closes, or
// closes elsewhere than right before a separator or the end of the line, is cut the plain way
// instead: skip n - 1 separators, then an opening quote, and take everything up to the next quote,
// separator or end of line.
#include <QByteArray>
#include <QString>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::converter {

enum class TCellKind { Numeric = 1, Text = 2 };

class TExportFile {
public:
  // Reads the file; false when it cannot be read.
  bool Load(const QString& path);
  // Takes the file's bytes as they are (tests, benchmarks).
  void SetContent(QByteArray content);
  void Clear();

  int LineCount() const { return static_cast<int>(FLines.size()); }
  std::string_view Line(int index) const { return FLines.at(static_cast<size_t>(index)); }

  // The separator that line 1 shows: ',' or ';' when it holds one and not the other; nullopt when
  // it holds both or neither (the user must choose).
  std::optional<char> ProposedSeparator() const;

  // Fields whose doubled quotes were undone are kept here, as long as the views that show them.
  using TFieldStore = std::deque<std::string>;

  // Field n (from 1) of a line; empty when the line has fewer fields.
  static std::string Field(std::string_view line, int n, char separator);
  // Cuts a line once: fields first .. first + count - 1 into `out` (missing ones empty), and the
  // line's kind, numeric or text, decided once for all its years.
  static TCellKind Split(std::string_view line, int first, int count, char separator, std::string_view* out,
                         TFieldStore& store);
  static TCellKind Kind(std::string_view line, char separator);
  // Number of fields of a line (1 for an empty line).
  static qsizetype FieldCount(std::string_view line, char separator);
  // Number of fiscal years: fields of line 1 minus 2.
  int YearCount(char separator) const;
  // First line that contains `text`, -1 when none does.
  int FindLine(std::string_view text) const;

private:
  void SplitLines();
  QByteArray FContent;
  std::vector<std::string_view> FLines;
};

// A decimal number with a point as decimal separator, optional sign and exponent, surrounding
// blanks allowed; nullopt for anything else.
std::optional<double> ReadDecimal(std::string_view text);
// The same into `out`; false (and `out` unchanged) for anything else.
bool ReadDecimal(std::string_view text, double& out);

} // namespace zelvane::converter
