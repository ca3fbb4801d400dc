#include "expert/editors/GridCells.h"

#include "platform/text/NumberText.h"

#include <algorithm>

namespace zelvane::expert::editors {

void TGridCells::Resize(int rows, int columns) {
  FColumns = std::max(columns, 0);
  FCells.resize(std::size_t(std::max(rows, 0)));
  for (QStringList& r : FCells) {
    while (r.size() > FColumns) r.removeLast();
    while (r.size() < FColumns) r.append(QString());
  }
}

QString TGridCells::Cell(int row, int column) const {
  if (row < 0 || row >= Rows() || column < 0 || column >= FColumns) return {};
  return FCells[std::size_t(row)][column];
}

void TGridCells::SetCell(int row, int column, const QString& text) {
  if (row < 0 || row >= Rows() || column < 0 || column >= FColumns) return;
  FCells[std::size_t(row)][column] = text;
}

bool TGridCells::LitNombre(const QString& text, double* value) {
  double v = 0;
  const QString t = text.trimmed();
  if (t.isEmpty()) return true;
  if (!text::TryStrToFloat(t, v) && !text::TryStrToFloat(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')), v)) return false;
  if (value) *value = v;
  return true;
}

QString TGridCells::Affiche(const QString& text, const QString& mask) {
  double v = 0;
  if (text.trimmed().isEmpty() || !LitNombre(text, &v)) return text;
  return text::FormatFloat(mask, v);
}

TGridCells::TBlock TGridCells::Copy(int top, int left, int bottom, int right) const {
  TBlock out;
  top = std::max(top, 0), left = std::max(left, 0);
  bottom = std::min(bottom, Rows() - 1), right = std::min(right, FColumns - 1);
  for (int r = top; r <= bottom; ++r) {
    QStringList row;
    for (int c = left; c <= right; ++c) row << Cell(r, c);
    out.push_back(row);
  }
  return out;
}

void TGridCells::Paste(const TBlock& block, int row, int column) {
  for (std::size_t i = 0; i < block.size(); ++i)
    for (int j = 0; j < block[i].size(); ++j) SetCell(row + int(i), column + j, block[i][j]);
}

} // namespace zelvane::expert::editors
