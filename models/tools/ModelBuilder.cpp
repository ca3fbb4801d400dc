#include "models/tools/ModelBuilder.h"

#include "models/tools/ModelError.h"

#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/RowFit.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/SheetError.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace zelvane::model {

using namespace zelvane::sheet;

namespace {

// Columns of a language sheet: origin, the displayed language, French, English, German.
constexpr int kLangOrigin = 1, kLangShown = 2, kLangFirst = 3, kLangCode = 6;
constexpr int kLangTitleRow = 3;

QString Quoted(const QString& sheetName) {
  QString s = sheetName;
  s.replace('\'', QStringLiteral("''"));
  return '\'' + s + '\'';
}

TValue ValueOf(const QString& text) {
  bool ok = false;
  double v = text.toDouble(&ok);
  return ok ? TValue::Number(v) : TValue::Text(text);
}

std::uint32_t Rgb(const QString& text, bool* ok) {
  bool good = text.size() == 6;
  std::uint32_t v = text.toUInt(&good, 16);
  *ok = good && text.size() == 6;
  return v;
}

} // namespace

void TModelBuilder::Fail(const TSourcePos& pos, const QString& problem) const {
  throw EModelError(pos.File.isEmpty() ? FModel.SourceFile : pos.File, pos.Line, problem);
}

int TModelBuilder::RowOf(const QString& sheet, const QString& code) const {
  auto s = FSheets.find(sheet);
  if (s == FSheets.end()) return 0;
  auto r = s->second.Rows.find(code);
  return r == s->second.Rows.end() ? 0 : r->second;
}

int TModelBuilder::ColumnOf(const QString& sheet, const QString& code) const {
  auto s = FSheets.find(sheet);
  if (s == FSheets.end()) return 0;
  auto c = s->second.Cols.find(code);
  return c == s->second.Cols.end() ? 0 : c->second;
}

const TModelBuilder::TSheetMap& TModelBuilder::MapOf(const QString& name, const TSourcePos& pos) const {
  auto s = FSheets.find(name);
  if (s == FSheets.end()) Fail(pos, QStringLiteral("unknown sheet %1").arg(name));
  return s->second;
}

TWorkbook& TModelBuilder::Build(TWorkspace& space, TBookFormat& format) {
  Prepare(space, format);
  Fill();
  return *FBook;
}

TWorkbook& TModelBuilder::Prepare(TWorkspace& space, TBookFormat& format) {
  FFormat = &format;
  FSheets.clear();
  FSources.clear();
  FLabelRows.clear();
  if (space.FindBook(FModel.TableName)) Fail({}, QStringLiteral("book %1 already in the workspace").arg(FModel.TableName));
  FBook = &space.AddBook(FModel.TableName);
  format.Clear();
  format.Attach(*FBook);
  format.ProtectionEnabled = FModel.Protect;
  if (FModel.Iteration > 0) {
    FBook->SetIterationEnabled(true);
    FBook->SetIterationMax(FModel.Iteration);
  }
  for (const auto& s : FModel.Sheets) {
    TSheetMap map;
    map.Model = &s;
    map.Sheet = &FBook->AddSheet(s.Name);
    FSheets[s.Name] = map;
  }
  // Rows and columns first, so that formulas may name codes further down or on later sheets.
  for (auto& [name, map] : FSheets) Layout(map);
  return *FBook;
}

void TModelBuilder::Fill() {
  for (auto& [name, map] : FSheets)
    if (map.Model->IsLanguageSheet) FillLanguageSheet(map);
  for (auto& [name, map] : FSheets)
    if (!map.Model->IsLanguageSheet) FillSheet(map, *FFormat);
  for (auto& [name, map] : FSheets) WriteCodes(map);
  for (const auto& n : FModel.Names) {
    const TSheetMap& map = MapOf(n.Sheet, n.Pos);
    QString text = Quoted(n.Sheet) + '!' + Reference(n.Range, map, n.Pos, true);
    try {
      FBook->DefineName(n.Name, text);
    } catch (const ESheetError& e) {
      Fail(n.Pos, QStringLiteral("name %1: %2").arg(n.Name, QString::fromUtf8(e.what())));
    }
  }
}

// Places rows (already numbered by the parser), finds the code column and the code line.
void TModelBuilder::Layout(TSheetMap& map) {
  const TModelSheet& s = *map.Model;
  int lastCol = 0, lastRow = 0;
  for (const auto& c : s.Columns) {
    lastCol = std::max(lastCol, c.Index);
    if (!c.Code.isEmpty()) map.Cols[c.Code] = c.Index;
  }
  std::vector<const TModelColumn*> periods;
  for (const auto& c : s.Columns)
    if (c.Role == TColumnRole::Period) periods.push_back(&c);
  std::sort(periods.begin(), periods.end(), [](auto* a, auto* b) { return a->Index < b->Index; });
  for (auto* p : periods) map.Periods.push_back(p->Index);
  for (const auto& r : s.Rows) {
    lastRow = std::max(lastRow, r.SheetRow);
    if (r.Code.isEmpty()) continue;
    if (map.Rows.count(r.Code)) Fail(r.Pos, QStringLiteral("row code %1 used twice on sheet %2").arg(r.Code, s.Name));
    map.Rows[r.Code] = r.SheetRow;
  }
  // Codes ascend down the code column and along the code line.
  {
    std::vector<const TModelRow*> rows;
    for (const auto& r : s.Rows)
      if (!r.Code.isEmpty()) rows.push_back(&r);
    std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->SheetRow < b->SheetRow; });
    for (std::size_t i = 1; i < rows.size(); ++i)
      if (CompareCodes(rows[i - 1]->Code, rows[i]->Code) >= 0)
        Fail(rows[i]->Pos, QStringLiteral("row code %1 must follow %2 in ascending order").arg(rows[i]->Code, rows[i - 1]->Code));
    std::vector<const TModelColumn*> cols;
    for (const auto& c : s.Columns)
      if (!c.Code.isEmpty()) cols.push_back(&c);
    std::sort(cols.begin(), cols.end(), [](auto* a, auto* b) { return a->Index < b->Index; });
    for (std::size_t i = 1; i < cols.size(); ++i)
      if (CompareCodes(cols[i - 1]->Code, cols[i]->Code) >= 0)
        Fail(cols[i]->Pos, QStringLiteral("column code %1 must follow %2 in ascending order").arg(cols[i]->Code, cols[i - 1]->Code));
  }
  for (const auto& r : s.Rows) {
    if (r.Box.isEmpty()) continue;
    if (map.Boxes.count(r.Box)) Fail(r.Pos, QStringLiteral("box %1 used twice on sheet %2").arg(r.Box, s.Name));
    map.Boxes[r.Box] = r.SheetRow;
  }
  if (s.IsLanguageSheet) {
    lastCol = kLangCode - 1;
    lastRow = kLangTitleRow + 3 + int(FModel.Texts.size());
    for (const auto& [n, other] : FSheets)
      if (other.Model != &s)
        for (const auto& r : other.Model->Rows)
          lastRow += (r.Labels.isEmpty() ? 0 : 1) + (r.Hints.isEmpty() ? 0 : 1);
  }
  // Cells may lie anywhere before the code line and column; positions by code only need codes.
  for (const auto& c : s.Cells) {
    TArea a;
    if (ParseAreaName(c.Ref, a)) {
      if (a.Row2 >= kMaxRows || a.Col2 >= kMaxCols) Fail(c.Pos, QStringLiteral("cell %1 leaves no room for the codes").arg(c.Ref));
      lastRow = std::max(lastRow, a.Row2);
      lastCol = std::max(lastCol, a.Col2);
    }
  }
  map.CodeCol = lastCol + 1;
  map.CodeRow = lastRow + 1;
}

void TModelBuilder::FillLanguageSheet(TSheetMap& map) {
  TSheet& sh = *map.Sheet;
  static const char* const head[] = {"Origine", "Libellé", "Français", "English", "Deutsch"};
  for (int c = 0; c < 5; ++c) sh.SetText(1, c + 1, QString::fromUtf8(head[c]));
  // The title of the language column and the names of the three languages in each language.
  static const char* const lang[4][3] = {{"Langue", "Language", "Sprache"},
                                         {"Français", "French", "Französisch"},
                                         {"Anglais", "English", "Englisch"},
                                         {"Allemand", "German", "Deutsch"}};
  int row = kLangTitleRow;
  auto put = [&](const QString& origin, const QStringList& texts, const QString& code) {
    sh.SetText(row, kLangOrigin, origin);
    sh.SetText(row, kLangShown, texts[0]);
    for (int l = 0; l < 3; ++l) sh.SetText(row, kLangFirst + l, texts[l]);
    sh.SetText(row, kLangCode, code);
    map.Rows[code] = row;
    return row++;
  };
  for (int k = 0; k < 4; ++k)
    put(QString(), {QString::fromUtf8(lang[k][0]), QString::fromUtf8(lang[k][1]), QString::fromUtf8(lang[k][2])},
        QString::number(100 + k));
  QString previous = QStringLiteral("103");
  for (const auto& t : FModel.Texts) {
    if (CompareCodes(previous, t.Code) >= 0)
      Fail(t.Pos, QStringLiteral("text code %1 must follow %2 in ascending order").arg(t.Code, previous));
    put(QStringLiteral("texte"), t.Labels, t.Code);
    previous = t.Code;
  }
  // Row labels after the texts, in sheet order, with codes of their own above any text code.
  long long next = 90000000;
  for (const auto& ms : FModel.Sheets) {
    if (ms.IsLanguageSheet) continue;
    for (const auto& r : ms.Rows) {
      if (r.Labels.isEmpty()) continue;
      QString code = QString::number(next);
      next += 10;
      if (CompareCodes(previous, code) >= 0) Fail(r.Pos, QStringLiteral("text codes must stay below 90000000"));
      FLabelRows[&r] = put(ms.Name + ' ' + r.Code, r.Labels, code);
    }
  }
  // The rows' hints after the labels, in the same order.
  for (const auto& ms : FModel.Sheets) {
    if (ms.IsLanguageSheet) continue;
    for (const auto& r : ms.Rows) {
      if (r.Hints.isEmpty()) continue;
      const QString code = QString::number(next);
      next += 10;
      FHintRows[&r] = put(ms.Name + ' ' + r.Code + QStringLiteral(" hint"), r.Hints, code);
    }
  }
  const QString sheetRef = Quoted(sh.Name()) + '!';
  auto column = [&](int col) {
    return sheetRef + QStringLiteral("$%1$%2:$%1$%3").arg(ColumnLetters(col)).arg(kLangTitleRow).arg(row - 1);
  };
  FBook->DefineName(QStringLiteral("L_LANGUE"), column(kLangShown));
  FBook->DefineName(QStringLiteral("L_FR"), column(kLangFirst));
  FBook->DefineName(QStringLiteral("L_GB"), column(kLangFirst + 1));
  FBook->DefineName(QStringLiteral("L_RFA"), column(kLangFirst + 2));
  for (int c = kLangShown; c < kLangCode; ++c) map.Cols[QString::number((c - 1) * 1000)] = c;
}

std::uint32_t TModelBuilder::StyleIndex(const QString& name, const TSourcePos& pos, bool input, TBookFormat& format) {
  TCellFormat f;
  if (!name.isEmpty()) {
    auto s = std::find_if(FModel.Styles.begin(), FModel.Styles.end(), [&](const TModelStyle& m) { return m.Name == name; });
    if (s == FModel.Styles.end()) Fail(pos, QStringLiteral("unknown style %1").arg(name));
    f.Font.Bold = s->Bold;
    f.Font.Italic = s->Italic;
    f.Font.Underline = s->Underline;
    f.WrapText = s->Wrap;
    if (s->Size > 0) f.Font.SizeTwips = s->Size * 20;
    bool ok = true;
    // A typed value shows in the input colour whatever its number format.
    const auto inputStyle = std::find_if(FModel.Styles.begin(), FModel.Styles.end(), [](const TModelStyle& m) { return m.Name == "input"; });
    const QString color = s->Color.isEmpty() && input && inputStyle != FModel.Styles.end() ? inputStyle->Color : s->Color;
    if (!color.isEmpty()) f.Font.Color = Rgb(color, &ok);
    if (!ok) Fail(s->Pos, QStringLiteral("colour RRGGBB expected: %1").arg(color));
    if (!s->Fill.isEmpty()) {
      f.Fill.Pattern = 1;
      f.Fill.Foreground = Rgb(s->Fill, &ok);
      if (!ok) Fail(s->Pos, QStringLiteral("colour RRGGBB expected: %1").arg(s->Fill));
    }
    if (!s->Format.isEmpty()) f.NumberFormat = s->Format;
    static const std::map<QString, int> aligns{{"left", haLeft}, {"center", haCenter}, {"right", haRight},
                                               {"across", haCenterAcrossSelection}};
    if (!s->Align.isEmpty()) {
      auto a = aligns.find(s->Align);
      if (a == aligns.end()) Fail(s->Pos, QStringLiteral("unknown alignment %1").arg(s->Align));
      f.HAlign = a->second;
    }
    if (s->Border == "top" || s->Border == "box") f.Borders[beTop].Style = 1;
    if (s->Border == "bottom" || s->Border == "box") f.Borders[beBottom].Style = 1;
    if (s->Border == "box") f.Borders[beLeft].Style = f.Borders[beRight].Style = 1;
    if (!s->Border.isEmpty() && s->Border != "top" && s->Border != "bottom" && s->Border != "box")
      Fail(s->Pos, QStringLiteral("unknown border %1").arg(s->Border));
  }
  f.Locked = !input;
  return format.Styles.Intern(f);
}

void TModelBuilder::SetFormula(TSheetMap& map, int row, int col, const QString& formula, const TSourcePos& pos) {
  const QString text = Expand(formula, map, col, pos);
  try {
    map.Sheet->SetFormula(row, col, text);
  } catch (const ESheetError& e) {
    Fail(pos, QStringLiteral("%1%2: %3").arg(ColumnLetters(col)).arg(row).arg(QString::fromUtf8(e.what())));
  }
  FSources[{map.Sheet, row, col}] = pos;
}

// A computed row inside one of the sheet's flows ranges or forms.
static bool IsFlow(const TModelSheet& s, const TModelRow& r) {
  for (const TModelFlows& f : s.Flows) {
    if (!f.Form.isEmpty()) {
      if (r.Form == f.Form) return true;
    } else if (!r.Code.isEmpty() && CompareCodes(r.Code, f.From) >= 0 && CompareCodes(r.Code, f.To) <= 0) {
      return true;
    }
  }
  return false;
}

void TModelBuilder::FillSheet(TSheetMap& map, TBookFormat& format) {
  const TModelSheet& s = *map.Model;
  TSheet& sh = *map.Sheet;
  TSheetExtras& extras = format.Sheet(sh);
  const TModelSheet* langSheet = FModel.LanguageSheet.isEmpty() ? nullptr : FModel.FindSheet(FModel.LanguageSheet);
  for (const auto& c : s.Columns) {
    if (c.Width >= 0) extras.Layout.SetColWidth(c.Index, c.Width);
    if (c.Hidden) extras.Layout.SetColHidden(c.Index, true);
    if ((c.Role == TColumnRole::Share || c.Role == TColumnRole::Total) && !map.Cols.count(c.From))
      Fail(c.Pos, QStringLiteral("unknown column code %1").arg(c.From));
    if (c.Role == TColumnRole::Total && !map.Cols.count(c.To))
      Fail(c.Pos, QStringLiteral("unknown column code %1").arg(c.To));
    if (c.Role == TColumnRole::Change) {
      if (!map.Cols.count(c.From) || !map.Cols.count(c.To))
        Fail(c.Pos, QStringLiteral("unknown column code %1").arg(map.Cols.count(c.From) ? c.To : c.From));
    }
  }
  extras.Layout.SetColHidden(map.CodeCol, true);
  extras.Layout.SetRowHidden(map.CodeRow, true);
  extras.Layout.SetFrozen(s.FrozenRows, s.FrozenCols);
  for (int row : s.HiddenRows) extras.Layout.SetRowHidden(row, true);

  // A level-1 title starts a page when rows other than titles came since the title before: titles
  // in a row go on one page, no page holds a title alone, and the rows above the first section (the
  // year's closing and length) go on its page.
  bool filledSinceBreak = false;
  int sectionsAfterRows = 0;
  for (const auto& r : s.Rows) {
    const bool section = r.Level == 1 && r.Kind == TRowKind::Head;
    const bool afterRows = section && filledSinceBreak;
    const bool forcedBreak = afterRows && sectionsAfterRows > 0;
    if (afterRows) {
      ++sectionsAfterRows;
      filledSinceBreak = false;
    } else if (!section && r.Kind != TRowKind::Head && r.Kind != TRowKind::Blank) filledSinceBreak = true;
    const QString labelStyle = !r.Style.isEmpty() ? r.Style : QStringLiteral("L%1").arg(r.Level);
    const bool hasLabelStyle = !r.Style.isEmpty() ||
        std::any_of(FModel.Styles.begin(), FModel.Styles.end(), [&](const TModelStyle& m) { return m.Name == labelStyle; });
    const std::uint32_t labelIx = StyleIndex(hasLabelStyle ? labelStyle : QString(), r.Pos, false, format);
    const bool input = r.Kind == TRowKind::Input || r.Kind == TRowKind::Text;
    QString valueStyle = r.Format;
    if (valueStyle.isEmpty()) {
      switch (r.Kind) {
        case TRowKind::Input: valueStyle = QStringLiteral("input"); break;
        case TRowKind::Text: valueStyle = QStringLiteral("text"); break;
        case TRowKind::Calc: valueStyle = QStringLiteral("calc"); break;
        case TRowKind::Ratio: valueStyle = QStringLiteral("ratio"); break;
        default: valueStyle = labelStyle; break;
      }
    }
    const bool hasValueStyle = std::any_of(FModel.Styles.begin(), FModel.Styles.end(),
                                           [&](const TModelStyle& m) { return m.Name == valueStyle; });
    if (!hasValueStyle && !r.Format.isEmpty()) Fail(r.Pos, QStringLiteral("unknown style %1").arg(valueStyle));
    const std::uint32_t valueIx = StyleIndex(hasValueStyle ? valueStyle : QString(), r.Pos, input, format);
    if (r.Hidden) extras.Layout.SetRowHidden(r.SheetRow, true);
    for (const auto& c : s.Columns) {
      const int row = r.SheetRow, col = c.Index;
      switch (c.Role) {
        case TColumnRole::Label:
          sh.SetStyle(row, col, labelIx);
          if (r.Labels.isEmpty()) break;
          if (langSheet) {
            SetFormula(map, row, col,
                       QStringLiteral("%1!$B$%2").arg(Quoted(langSheet->Name)).arg(FLabelRows.at(&r)), r.Pos);
          } else {
            sh.SetText(row, col, r.Labels[0]);
          }
          break;
        case TColumnRole::Box:
          sh.SetStyle(row, col, labelIx);
          if (!r.Box.isEmpty()) sh.SetText(row, col, r.Box);
          break;
        case TColumnRole::Level: {
          const QString mask = c.Masked ? MaskFormula(map, r) : QString();
          if (mask.isEmpty()) sh.SetNumber(row, col, r.Level);
          else SetFormula(map, row, col, mask, r.Pos);
          break;
        }
        case TColumnRole::Period:
          if (r.Kind == TRowKind::Head || r.Kind == TRowKind::Blank) {
            sh.SetStyle(row, col, labelIx);
            break;
          }
          sh.SetStyle(row, col, valueIx);
          if (r.Kind == TRowKind::Calc || r.Kind == TRowKind::Ratio) SetFormula(map, row, col, r.Formula, r.Pos);
          else if (!r.Default.isEmpty()) sh.SetValue(row, col, ValueOf(r.Default));
          break;
        case TColumnRole::Change: {
          // Every row of figures, typed or computed.
          if (r.Kind != TRowKind::Calc && r.Kind != TRowKind::Ratio && r.Kind != TRowKind::Input) break;
          const bool amount = r.Kind != TRowKind::Ratio;
          const QString from = ColumnLetters(map.Cols.at(c.From)) + QString::number(row);
          const QString to = ColumnLetters(map.Cols.at(c.To)) + QString::number(row);
          // Amounts: relative change; ratios: the change in points. Nothing when a year has none
          // (an empty computed cell is the number 0, so the filled row says so) or the base is 0.
          QString guard = QStringLiteral("ISNUMBER(%1),ISNUMBER(%2)").arg(from, to);
          if (!c.Filled.isEmpty()) {
            if (!map.Rows.count(c.Filled)) Fail(c.Pos, QStringLiteral("unknown row code %1 on sheet %2").arg(c.Filled, s.Name));
            const QString flag = QString::number(map.Rows.at(c.Filled));
            guard += QStringLiteral(",N(%1%3)<>0,N(%2%3)<>0")
                         .arg(ColumnLetters(map.Cols.at(c.From)), ColumnLetters(map.Cols.at(c.To)), flag);
          }
          QString f = amount
              ? QStringLiteral("IF(AND(%3),IF(%1=0,\"\",(%2-%1)/ABS(%1)),\"\")").arg(from, to, guard)
              : QStringLiteral("IF(AND(%3),%2-%1,\"\")").arg(from, to, guard);
          if (amount && !c.Months.isEmpty() && IsFlow(s, r)) {
            // Flows of years of different lengths compare per month (a length not above 0 counts 12).
            if (!map.Rows.count(c.Months)) Fail(c.Pos, QStringLiteral("unknown row code %1 on sheet %2").arg(c.Months, s.Name));
            const QString m = QString::number(map.Rows.at(c.Months));
            const QString fromM = QStringLiteral("%1/IF(N(%2)>0,N(%2),12)").arg(from, ColumnLetters(map.Cols.at(c.From)) + m);
            const QString toM = QStringLiteral("%1/IF(N(%2)>0,N(%2),12)").arg(to, ColumnLetters(map.Cols.at(c.To)) + m);
            f = QStringLiteral("IF(AND(%3),IF(%1=0,\"\",(%2-%1)/ABS(%1)),\"\")").arg(fromM, toM, guard);
          }
          SetFormula(map, row, col, f, r.Pos);
          // Ratios keep their own format (points, days); amounts show a percentage.
          const bool hasChange = std::any_of(FModel.Styles.begin(), FModel.Styles.end(),
                                             [](const TModelStyle& m) { return m.Name == "change"; });
          sh.SetStyle(row, col, r.Kind == TRowKind::Ratio ? valueIx
                                : StyleIndex(hasChange ? QStringLiteral("change") : QString(), r.Pos, false, format));
          break;
        }
        case TColumnRole::Share: {
          // The amount over its base in the same period; nothing for a zero base.
          const QString base = r.Share.isEmpty() ? c.To : r.Share;
          if (r.Kind != TRowKind::Calc || base.isEmpty() || base == "-") {
            sh.SetStyle(row, col, r.Kind == TRowKind::Head ? labelIx : StyleIndex(QString(), r.Pos, false, format));
            break;
          }
          if (!map.Rows.count(base)) Fail(r.Pos, QStringLiteral("unknown row code %1 on sheet %2").arg(base, s.Name));
          const QString period = ColumnLetters(map.Cols.at(c.From));
          const QString amount = period + QString::number(row), of = period + QString::number(map.Rows.at(base));
          SetFormula(map, row, col, QStringLiteral("IF(N(%2)=0,\"\",N(%1)/%2)").arg(amount, of), r.Pos);
          const bool hasShare = std::any_of(FModel.Styles.begin(), FModel.Styles.end(),
                                            [](const TModelStyle& m) { return m.Name == "share"; });
          sh.SetStyle(row, col, StyleIndex(hasShare ? QStringLiteral("share") : QString(), r.Pos, false, format));
          break;
        }
        case TColumnRole::Total: {
          // The sum of a run of period columns, or its first or last cell (balances).
          if (r.Kind == TRowKind::Head || r.Kind == TRowKind::Blank) {
            sh.SetStyle(row, col, labelIx);
            break;
          }
          sh.SetStyle(row, col, StyleIndex(hasValueStyle ? valueStyle : QString(), r.Pos, false, format));
          if (r.Kind == TRowKind::Ratio || r.Total == "-") break;
          const QString first = ColumnLetters(map.Cols.at(c.From)) + QString::number(row);
          const QString last = ColumnLetters(map.Cols.at(c.To)) + QString::number(row);
          SetFormula(map, row, col,
                     r.Total == "first" ? first : r.Total == "last" ? last : QStringLiteral("SUM(%1:%2)").arg(first, last), r.Pos);
          break;
        }
        case TColumnRole::Hint:
          // The shell reads the formula text: the shown language's line of the language sheet (a
          // plain reference, so that it reads as one), else one quoted text; "#" between lines.
          if (r.Hints.isEmpty()) break;
          if (langSheet)
            SetFormula(map, row, col, QStringLiteral("%1!B%2").arg(Quoted(langSheet->Name)).arg(FHintRows.at(&r)), r.Pos);
          else
            SetFormula(map, row, col, '"' + r.Hints[0] + '"', r.Pos);
          break;
        case TColumnRole::Page:
          // Page cuts: a new page before a level-1 title that follows rows of its own, a cut allowed
          // anywhere else.
          sh.SetText(row, col, forcedBreak ? QStringLiteral("1") : QStringLiteral("0"));
          break;
        case TColumnRole::Layout:
          sh.SetText(row, col, r.Kind == TRowKind::Head ? (r.Level == 0 ? QStringLiteral("-1") : QStringLiteral("1"))
                               : r.Kind == TRowKind::Input || r.Kind == TRowKind::Text ? QStringLiteral("2")
                                                                                      : QStringLiteral("4"));
          break;
        case TColumnRole::Return: {
          // The key of the electronic return that feeds an input row.
          const QString box = r.Edi.isEmpty() ? r.Box : r.Edi;
          if (r.Kind == TRowKind::Input && !r.Form.isEmpty() && !box.isEmpty())
            sh.SetText(row, col, r.Form + '-' + box);
          break;
        }
        case TColumnRole::Data:
          break;
      }
    }
    for (const auto& [code, value] : r.Extra) {
      auto c = map.Cols.find(code);
      if (c == map.Cols.end()) Fail(r.Pos, QStringLiteral("unknown column code %1 on sheet %2").arg(code, s.Name));
      if (value.startsWith('=')) SetFormula(map, r.SheetRow, c->second, value.mid(1), r.Pos);
      else sh.SetValue(r.SheetRow, c->second, ValueOf(value));
    }
  }

  for (const auto& c : s.Cells) {
    int row = 0, col = 0;
    Reference(c.Ref, map, c.Pos, false, &row, &col);
    if (row >= map.CodeRow || col >= map.CodeCol)
      Fail(c.Pos, QStringLiteral("cell %1 lies on or beyond the code line or column").arg(c.Ref));
    if (!c.Formula.isEmpty()) SetFormula(map, row, col, c.Formula, c.Pos);
    else if (c.IsText) sh.SetText(row, col, c.Value);
    else sh.SetValue(row, col, ValueOf(c.Value));
    if (!c.Style.isEmpty() || c.Input) sh.SetStyle(row, col, StyleIndex(c.Style, c.Pos, c.Input, format));
  }

  // A row is as tall as its largest font needs (the default height holds 10 points); hidden rows stay.
  for (int row = 1; row <= sh.LastRow(); ++row) {
    int twips = 0;
    for (int col = 1; col <= sh.LastCol(); ++col)
      twips = std::max(twips, format.Styles.Format(sh.Style(row, col)).Font.SizeTwips);
    const int fitting = FittingRowHeight(twips);
    if (fitting > extras.Layout.RowHeight(row)) extras.Layout.SetRowHeight(row, fitting);
  }

  for (const auto& o : s.Objects) {
    int row = 0, col = 0;
    Reference(o.Ref, map, o.Pos, false, &row, &col);
    TSheetObject obj;
    obj.Id = format.NewObjectId();
    obj.Kind = o.CheckBox ? TSheetObjectKind::CheckBox : TSheetObjectKind::DropDown;
    obj.Name = o.Name;
    obj.Text = o.Caption;
    if (!o.Linked.isEmpty()) obj.LinkedCell = Reference(o.Linked, map, o.Pos, true);
    if (!o.List.isEmpty()) {
      int bang = o.List.lastIndexOf('!');
      const TSheetMap& lm = bang >= 0 ? MapOf(o.List.left(bang), o.Pos) : map;
      obj.ListSource = (bang >= 0 ? lm.Model->Name + '!' : QString()) +
                       Reference(bang >= 0 ? o.List.mid(bang + 1) : o.List, lm, o.Pos, true);
    }
    int left = 0, top = 0;
    for (int k = 1; k < col; ++k) left += extras.Layout.ColWidth(k);
    for (int k = 1; k < row; ++k) top += extras.Layout.RowHeight(k);
    obj.Rect = {left, top, left + extras.Layout.ColWidth(col), top + extras.Layout.RowHeight(row)};
    extras.Objects.Add(obj);
  }

  if (s.HasPrint) {
    const TModelPrint& p = s.Print;
    TPrintSettings& ps = extras.Print;
    if (!p.Area.isEmpty()) ps.PrintArea = Reference(p.Area, map, p.Pos, true);
    if (!p.Titles.isEmpty()) ps.PrintTitles = p.Titles;
    ps.Header = p.Header;
    ps.Footer = p.Footer;
    ps.Landscape = p.Landscape;
    ps.Scale = p.Scale;
    ps.FitToPage = p.Fit;
    ps.FitWide = p.FitWide;
    ps.FitTall = p.FitTall;
    ps.CenterHorizontally = p.Center;
    ps.BlackAndWhite = p.BlackAndWhite;
    if (p.Margins.size() == 4) {
      ps.MarginLeft = p.Margins[0];
      ps.MarginRight = p.Margins[1];
      ps.MarginTop = p.Margins[2];
      ps.MarginBottom = p.Margins[3];
    }
  }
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
    else if (m.Kind == "ending") applies = r.Code.endsWith(m.Digits);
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

// Row codes in the code column, column codes on the code line (their order is checked by Layout);
// every row and column between the first code and the code line or column gets one, derived from
// the code before it.
void TModelBuilder::WriteCodes(TSheetMap& map) {
  TSheet& sh = *map.Sheet;
  const TModelSheet& s = *map.Model;
  if (s.IsLanguageSheet) {
    for (const auto& [code, col] : map.Cols) sh.SetText(map.CodeRow, col, code);
    return;
  }
  // Codes[k] for positions 1 .. Count - 1, written through Put.
  auto fill = [](const std::map<int, QString>& codes, int count, const std::function<void(int, const QString&)>& put) {
    QString previous;
    int derived = 0;
    for (int k = 1; k < count; ++k) {
      auto c = codes.find(k);
      if (c != codes.end()) {
        previous = c->second;
        derived = 0;
        put(k, previous);
      } else if (!previous.isEmpty()) {
        put(k, previous + '-' + QString::number(++derived));
      }
    }
  };
  std::map<int, QString> rowCodes, colCodes;
  for (const auto& r : s.Rows)
    if (!r.Code.isEmpty()) rowCodes[r.SheetRow] = r.Code;
  for (const auto& c : s.Columns)
    if (!c.Code.isEmpty()) colCodes[c.Index] = c.Code;
  fill(rowCodes, map.CodeRow, [&](int row, const QString& code) {
    // A derived code that an explicit row also carries would make look-ups ambiguous.
    if (!rowCodes.count(row) && map.Rows.count(code))
      Fail(s.Pos, QStringLiteral("row %1 of sheet %2 would repeat the code %3").arg(row).arg(s.Name, code));
    sh.SetText(row, map.CodeCol, code);
  });
  fill(colCodes, map.CodeCol, [&](int col, const QString& code) {
    if (!colCodes.count(col) && map.Cols.count(code))
      Fail(s.Pos, QStringLiteral("column %1 of sheet %2 would repeat the code %3").arg(ColumnLetters(col), s.Name, code));
    sh.SetText(map.CodeRow, col, code);
  });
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
    auto columnFor = [&](const QString& spec) -> int {
      if (spec.isEmpty()) {
        if (target == &map) return col;
        QString code;
        for (const auto& [k, v] : map.Cols)
          if (v == col) code = k;
        if (code.isEmpty() || !target->Cols.count(code))
          Fail(pos, QStringLiteral("column %1 has no counterpart on sheet %2").arg(ColumnLetters(col), target->Model->Name));
        return target->Cols.at(code);
      }
      if (spec.startsWith('-') || spec.startsWith('+')) {
        // A period n before or after the one of the column being expanded; on another sheet that
        // period is the column of the same code there, wherever it stands.
        const auto& per = target->Periods;
        int here = col;
        if (target != &map) {
          QString code;
          for (const auto& [k, v] : map.Cols)
            if (v == col) code = k;
          if (code.isEmpty() || !target->Cols.count(code))
            Fail(pos, QStringLiteral("%1: column %2 has no code that sheet %3 holds").arg(spec, ColumnLetters(col), target->Model->Name));
          here = target->Cols.at(code);
          if (std::find(per.begin(), per.end(), here) == per.end())
            Fail(pos, QStringLiteral("%1: column %2 of sheet %3 is no period column").arg(spec, code, target->Model->Name));
        }
        auto it = std::find(per.begin(), per.end(), here);
        if (it == per.end()) Fail(pos, QStringLiteral("%1 used outside a period column").arg(spec));
        long k = long(it - per.begin()) + spec.toInt();
        return k >= 0 && k < long(per.size()) ? per[k] : 0;
      }
      if (!target->Cols.count(spec)) Fail(pos, QStringLiteral("unknown column code %1 on sheet %2").arg(spec, target->Model->Name));
      return target->Cols.at(spec);
    };
    QStringList cells;
    bool outside = false;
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
    }
    if (cells.size() > 2) Fail(pos, QStringLiteral("bad reference {%1}").arg(body));
    // A period before the first one does not exist: its value is taken as 0.
    if (outside) {
      out += QStringLiteral("0");
      continue;
    }
    if (target != &map) out += bookPrefix + target->Model->Name + '!';
    out += cells.join(':');
  }
  if (inString) Fail(pos, QStringLiteral("unterminated string in formula"));
  return out;
}

void TModelBuilder::CheckValues() const {
  for (const auto& [where, pos] : FSources) {
    const auto& [sheet, row, col] = where;
    TValue v = sheet->Value(row, col);
    if (!v.IsError()) continue;
    Fail(pos, QStringLiteral("%1!%2%3 gives %4 (%5)")
                  .arg(sheet->Name(), ColumnLetters(col)).arg(row)
                  .arg(sheet->Text(row, col), sheet->Formula(row, col)));
  }
}

} // namespace zelvane::model
