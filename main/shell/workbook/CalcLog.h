#pragma once
// The calculation log: the lines of the recalculations of the session with their style, kept for
// the calculation check window. It keeps the latest lines only: past kMaxLines, the older half goes.
#include <QString>
#include <vector>

namespace zelvane::app {

class TCalcLog {
public:
  struct TLine {
    QString Text;
    bool Bold = false;
    int Size = 8;
  };
  static constexpr std::size_t kMaxLines = 20000;
  // The style of the lines added from now on.
  void SetStyle(bool bold, int size);
  void Add(const QString& text);
  void Clear() { FLines.clear(); }
  const std::vector<TLine>& Lines() const { return FLines; }
  // Every line's text joined by line feeds.
  QString Text() const;

private:
  std::vector<TLine> FLines;
  bool FBold = false;
  int FSize = 8;
};

// The log of this program's run.
TCalcLog& CalcLog();

} // namespace zelvane::app
