// The model builder's formulas: positions and {ROW@COLUMN} references of the source turned into
// cell references, formulas set with their source line, and the level column's masks.
#include "models/tools/ModelBuilder.h"

#include "models/tools/ModelError.h"

#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/SheetError.h"

#include <algorithm>

namespace zelvane::model {

using namespace zelvane::sheet;

void TModelBuilder::SetFormula(TSheetMap& map, int row, int col, const QString& formula, const TSourcePos& pos) {
  const QString text = Expand(formula, map, col, pos);
  try {
    map.Sheet->SetFormula(row, col, text);
  } catch (const ESheetError& e) {
    Fail(pos, QStringLiteral("%1%2: %3").arg(ColumnLetters(col)).arg(row).arg(QString::fromUtf8(e.what())));
  }
  FSources[{map.Sheet, row, col}] = pos;
}
// A position: letters or (COLCODE), then digits or {ROWCODE}; "end" for the code line or column.
QString TModelBuilder::Reference(const QString& ref, const TSheetMap& map, const TSourcePos& pos, bool absolute,
                                 int* rowOut, int* colOut) const {
  QStringList parts = ref.split(':');
  if (parts.size() > 2 || ref.isEmpty()) Fail(pos, QStringLiteral("bad range %1").arg(ref));
  QStringList out;
  for (const QString& p : parts) {
    int i = 0, col = 0, row = 0;
    // A code between Open and Close at i, looked up in Codes ("end": Last); false when none.
    auto coded = [&](QChar open, QChar close, const std::map<QString, int>& codes, int last, const char* what, int& out) {
      if (i >= p.size() || p[i] != open) return false;
      int end = p.indexOf(close, i);
      if (end < 0) Fail(pos, QStringLiteral("bad position %1").arg(p));
      const QString code = p.mid(i + 1, end - i - 1);
      if (code == "end") out = last;
      else if (codes.count(code)) out = codes.at(code);
      else Fail(pos, QStringLiteral("unknown %1 code %2 on sheet %3").arg(QLatin1String(what), code, map.Model->Name));
      i = end + 1;
      return true;
    };
    if (!coded('(', ')', map.Cols, map.CodeCol, "column", col))
      while (i < p.size() && p[i] >= 'A' && p[i] <= 'Z') col = col * 26 + (p[i++].unicode() - 'A' + 1);
    if (!coded('{', '}', map.Rows, map.CodeRow, "row", row)) {
      int start = i;
      while (i < p.size() && p[i].isDigit()) ++i;
      row = p.mid(start, i - start).toInt();
    }
    if (i != p.size() || col < 1 || row < 1 || col > 16384 || row > 1048576)
      Fail(pos, QStringLiteral("bad position %1").arg(p));
    if (rowOut && out.isEmpty()) {
      *rowOut = row;
      *colOut = col;
    }
    out << (absolute ? QStringLiteral("$%1$%2") : QStringLiteral("%1%2")).arg(ColumnLetters(col)).arg(row);
  }
  return out.join(':');
}

// Replaces each {…} outside strings by the cell or range of those codes, for column Col.
QString TModelBuilder::Expand(const QString& formula, const TSheetMap& map, int col, const TSourcePos& pos) const {
  QString out;
  bool inString = false;
  for (int i = 0; i < formula.size(); ++i) {
    QChar c = formula[i];
    if (c == '"') inString = !inString;
    if (inString || c != '{') {
      out += c;
      continue;
    }
    // "B{14000}" is a position, not a formula reference: it would read as "B" + "C15".
    if (i > 0 && (formula[i - 1].isLetterOrNumber() || formula[i - 1] == '$'))
      Fail(pos, QStringLiteral("in a formula write {ROW@COLUMN}, not a column before {"));
    int close = formula.indexOf('}', i);
    if (close < 0) Fail(pos, QStringLiteral("unclosed { in formula"));
    QString body = formula.mid(i + 1, close - i - 1);
    i = close;
    const TSheetMap* target = &map;
    QString bookPrefix;
    const TModelBuilder* owner = this;
    if (body.startsWith('[')) {
      int end = body.indexOf(']');
      const QString bookName = body.mid(1, end - 1);
      owner = nullptr;
      for (const TModelBuilder* c : FCompanions)
        if (end > 0 && c->FModel.TableName == bookName) owner = c;
      if (!owner) Fail(pos, QStringLiteral("unknown book %1").arg(body.left(end + 1)));
      if (body.indexOf('!') < 0) Fail(pos, QStringLiteral("a reference to another book needs a sheet"));
      bookPrefix = '[' + bookName + ']';
      body = body.mid(end + 1);
    }
    int bang = body.lastIndexOf('!');
    if (bang >= 0) {
      target = &owner->MapOf(body.left(bang), pos);
      for (QChar ch : target->Model->Name)
        if (!ch.isLetterOrNumber() && ch != ' ' && ch != '.')
          Fail(pos, QStringLiteral("formulas may not name the sheet %1 (letters, digits, blanks and \".\" only)")
                        .arg(target->Model->Name));
      body = body.mid(bang + 1);
    }
    // The column being expanded, by its code when the reference goes to another sheet.
    auto columnFor = [&](const QString& columnText) -> int {
      if (columnText.isEmpty()) {
        if (target == &map) return col;
        QString code;
        for (const auto& [k, v] : map.Cols)
          if (v == col) code = k;
        if (code.isEmpty() || !target->Cols.count(code))
          Fail(pos, QStringLiteral("column %1 has no counterpart on sheet %2").arg(ColumnLetters(col), target->Model->Name));
        return target->Cols.at(code);
      }
      if (columnText.startsWith('-') || columnText.startsWith('+')) {
        // A period n before or after the one of the column being expanded; on another sheet that
        // period is the column of the same code there, wherever it stands.
        const auto& per = target->Periods;
        int here = col;
        if (target != &map) {
          QString code;
          for (const auto& [k, v] : map.Cols)
            if (v == col) code = k;
          if (code.isEmpty() || !target->Cols.count(code))
            Fail(pos, QStringLiteral("%1: column %2 has no code that sheet %3 holds").arg(columnText, ColumnLetters(col), target->Model->Name));
          here = target->Cols.at(code);
          if (std::find(per.begin(), per.end(), here) == per.end())
            Fail(pos, QStringLiteral("%1: column %2 of sheet %3 is no period column").arg(columnText, code, target->Model->Name));
        }
        auto it = std::find(per.begin(), per.end(), here);
        if (it == per.end()) Fail(pos, QStringLiteral("%1 used outside a period column").arg(columnText));
        long k = long(it - per.begin()) + columnText.toInt();
        return k >= 0 && k < long(per.size()) ? per[k] : 0;
      }
      if (!target->Cols.count(columnText)) Fail(pos, QStringLiteral("unknown column code %1 on sheet %2").arg(columnText, target->Model->Name));
      return target->Cols.at(columnText);
    };
    QStringList cells;
    bool outside = false;
    int lastRow = 0, lastCol = 0;
    for (const QString& part : body.split(':')) {
      QString rowCode = part, colSpec;
      int at = part.indexOf('@');
      if (at >= 0) {
        rowCode = part.left(at);
        colSpec = part.mid(at + 1);
      }
      const bool byBox = rowCode.startsWith('#');
      const auto& index = byBox ? target->Boxes : target->Rows;
      auto r = index.find(byBox ? rowCode.mid(1) : rowCode);
      if (r == index.end())
        Fail(pos, QStringLiteral("unknown %1 %2 on sheet %3")
                      .arg(byBox ? QStringLiteral("box") : QStringLiteral("row code"), byBox ? rowCode.mid(1) : rowCode,
                           target->Model->Name));
      int c2 = columnFor(colSpec);
      if (c2 == 0) outside = true;
      cells << ColumnLetters(c2) + QString::number(r->second);
      lastRow = r->second;
      lastCol = c2;
    }
    if (cells.size() > 2) Fail(pos, QStringLiteral("bad reference {%1}").arg(body));
    // A period before the first one does not exist: its value is taken as 0.
    if (outside) {
      out += QStringLiteral("0");
      continue;
    }
    // An amount that shows nothing in a period without figures counts 0.
    const auto blank = target->BlankRows.find(lastRow);
    const bool number = cells.size() == 1 && blank != target->BlankRows.end() && blank->second &&
                        std::find(target->Periods.begin(), target->Periods.end(), lastCol) != target->Periods.end();
    if (number) out += QStringLiteral("N(");
    if (target != &map) out += bookPrefix + target->Model->Name + '!';
    out += cells.join(':');
    if (number) out += u')';
  }
  if (inString) Fail(pos, QStringLiteral("unterminated string in formula"));
  return out;
}
// The level of a row under the sheet's masks: IF(hidden, -1, level); empty when no mask applies.
QString TModelBuilder::MaskFormula(const TSheetMap& map, const TModelRow& r) const {
  if (r.Code.isEmpty() || r.Kind == TRowKind::Blank) return QString();
  const bool amount = r.Kind == TRowKind::Input || r.Kind == TRowKind::Calc;
  QString zero;
  for (int p : map.Periods) zero += QStringLiteral("%1N(%2%3)=0").arg(zero.isEmpty() ? "" : ",", ColumnLetters(p)).arg(r.SheetRow);
  zero = QStringLiteral("AND(%1)").arg(zero);
  QStringList terms;
  for (const auto& m : map.Model->Masks) {
    // Rows at zero are hidden by the option alone, other kinds whatever their figures unless the
    // mask says zero; "even when not zero" (4) extends a zero mask to every matching row.
    bool applies = false, whenZero = false;
    if (m.Kind == "detail") applies = r.Level == 5;
    else if (m.Kind == "zero") applies = amount && r.Level >= 4, whenZero = true;
    else if (m.Kind == "calc") applies = r.Kind == TRowKind::Calc || r.Kind == TRowKind::Ratio;
    else if (m.Kind == "ending")
      applies = r.Code.endsWith(m.Digits) && (m.From.isEmpty() || CompareCodes(r.Code, m.From) >= 0) && (m.To.isEmpty() || CompareCodes(r.Code, m.To) <= 0);
    else if (m.Kind == "standard") {
      if (!map.Cols.count(m.Column)) Fail(m.Pos, QStringLiteral("unknown column code %1").arg(m.Column));
      if (!map.Rows.count(m.Code)) Fail(m.Pos, QStringLiteral("unknown row code %1").arg(m.Code));
      // The key names a standard when a row of the sheet carries it as its box: its flag row.
      const auto key = r.Extra.find(m.Column);
      if (key == r.Extra.end() || key->second.startsWith('=') || !map.Boxes.count(key->second)) continue;
      terms << QStringLiteral("AND({%1@%3}=1,{#%2@%3}=-1)").arg(m.Code, key->second, m.Column);
      continue;
    } else if (m.Kind == "block") {
      if (!map.Cols.count(m.Column)) Fail(m.Pos, QStringLiteral("unknown column code %1").arg(m.Column));
      if (!map.Rows.count(m.Code)) Fail(m.Pos, QStringLiteral("unknown row code %1").arg(m.Code));
      // The key names the column of the block's flag on row Code.
      const auto key = r.Extra.find(m.Column);
      if (key == r.Extra.end()) continue;
      if (!map.Cols.count(key->second)) Fail(r.Pos, QStringLiteral("block key %1 is no column code").arg(key->second));
      terms << QStringLiteral("N({%1@%2})=-1").arg(m.Code, key->second);
      continue;
    } else if (m.Kind == "view") {
      if (!map.Cols.count(m.Column)) Fail(m.Pos, QStringLiteral("unknown column code %1").arg(m.Column));
      const auto view = map.Rows.find(m.Code), from = map.Rows.find(m.From), to = map.Rows.find(m.To);
      if (view == map.Rows.end() || from == map.Rows.end() || to == map.Rows.end())
        Fail(m.Pos, QStringLiteral("unknown row code in mask"));
      if (r.SheetRow < from->second || r.SheetRow > to->second) continue;
      terms << QStringLiteral("N({%1@%2})<>1").arg(m.Code, m.Column);
      continue;
    } else if (m.Kind == "light") {
      if (!map.Cols.count(m.Column)) Fail(m.Pos, QStringLiteral("unknown column code %1").arg(m.Column));
      if (!map.Rows.count(m.Code)) Fail(m.Pos, QStringLiteral("unknown row code %1").arg(m.Code));
      if (!m.Forms.contains(r.Form)) continue;
      const auto keep = r.Extra.find(m.Column);
      if (keep != r.Extra.end() && keep->second == QLatin1String("1")) continue;
      terms << QStringLiteral("AND(N({%1@%2})=0,N({%3})=1)").arg(m.Code, m.Column, m.View);
      continue;
    } else {
      const auto from = map.Rows.find(m.From), to = map.Rows.find(m.To);
      if (from == map.Rows.end() || to == map.Rows.end()) Fail(m.Pos, QStringLiteral("unknown row code in mask"));
      applies = r.SheetRow >= from->second && r.SheetRow <= to->second;
    }
    if (!applies || map.Periods.empty()) continue;
    const long long id = m.Code.toLongLong() - 10010005419LL;
    if (id < 1 || id > 99) Fail(m.Pos, QStringLiteral("mask %1 is no simplify option").arg(m.Code));
    const QString hides = QStringLiteral("{[admin.ztw]Service!%1@3000}=1").arg(100000 + 100 * id);
    const QString always = QStringLiteral("{[admin.ztw]Service!%1@3000}=1").arg(100000 + 100 * id + 50);
    // IF, not AND: the zero test reads every period and is only worth it when the option is on.
    terms << (whenZero ? QStringLiteral("IF(%1,OR(%2,%3),0)").arg(hides, always, zero) : hides);
  }
  if (terms.isEmpty()) return QString();
  return QStringLiteral("IF(OR(%1),-1,%2)").arg(terms.join(',')).arg(r.Level);
}

// The rows of a sheet's "figures" statement: the flag row, and the shown computed rows that show
// nothing in a period where it is 0.
void TModelBuilder::PlaceFigures(TSheetMap& map) const {
  const TModelSheet& s = *map.Model;
  if (s.FiguresRow.isEmpty()) return;
  for (const QString& code : {s.FiguresRow, s.FiguresFrom, s.FiguresTo})
    if (!map.Rows.count(code)) Fail(s.FiguresPos, QStringLiteral("unknown row code %1 on sheet %2").arg(code, s.Name));
  map.FiguresRow = map.Rows.at(s.FiguresRow);
  const int from = map.Rows.at(s.FiguresFrom), to = map.Rows.at(s.FiguresTo);
  if (from > to) Fail(s.FiguresPos, QStringLiteral("figures: %1 comes after %2").arg(s.FiguresFrom, s.FiguresTo));
  // The flag reads inputs only: within the range it would read itself.
  if (map.FiguresRow >= from && map.FiguresRow <= to)
    Fail(s.FiguresPos, QStringLiteral("figures: row %1 lies in the range it reads").arg(s.FiguresRow));
  for (const auto& r : s.Rows) {
    if (r.SheetRow == map.FiguresRow) {
      if (r.Kind != TRowKind::Calc || !r.Formula.isEmpty())
        Fail(r.Pos, QStringLiteral("figures: row %1 must be a computed row without formula").arg(r.Code));
      continue;
    }
    const bool hidden = r.Hidden || std::find(s.HiddenRows.begin(), s.HiddenRows.end(), r.SheetRow) != s.HiddenRows.end();
    if ((r.Kind == TRowKind::Calc || r.Kind == TRowKind::Ratio) && !hidden) map.BlankRows[r.SheetRow] = r.Kind == TRowKind::Calc;
  }
}

// 1 when a cell of column Col without formula in the figures' range holds a number other than 0:
// the largest above 0 or the smallest below, over the runs of rows between computed ones.
QString TModelBuilder::FiguresFormula(const TSheetMap& map, int col) const {
  const TModelSheet& s = *map.Model;
  const int from = map.Rows.at(s.FiguresFrom), to = map.Rows.at(s.FiguresTo);
  const QString letters = ColumnLetters(col);
  QStringList runs;
  int start = 0;
  for (int row = from; row <= to + 1; ++row) {
    const bool typed = row <= to && !map.Sheet->HasFormula(row, col);
    if (typed && start == 0) start = row;
    if (typed || start == 0) continue;
    runs << QStringLiteral("%1%2:%1%3").arg(letters).arg(start).arg(row - 1);
    start = 0;
  }
  if (runs.isEmpty()) return QStringLiteral("0");
  // A function takes at most 255 arguments: the runs go by groups.
  auto over = [&](const char* function) {
    QStringList groups;
    for (qsizetype i = 0; i < runs.size(); i += 200)
      groups << QStringLiteral("%1(%2)").arg(QLatin1String(function), runs.mid(i, 200).join(u','));
    return groups.size() == 1 ? groups.first() : QStringLiteral("%1(%2)").arg(QLatin1String(function), groups.join(u','));
  };
  return QStringLiteral("IF(OR(%1>0,%2<0),1,0)").arg(over("MAX"), over("MIN"));
}

} // namespace zelvane::model
