// The model builder's sheets: columns, rows by role, cells, row heights, sheet objects, page set-up
// and the cell styles they name.
#include "models/tools/ModelBuilder.h"

#include "models/tools/ModelBuilderParts.h"
#include "models/tools/ModelError.h"

#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/RowFit.h"
#include "platform/sheet/core/Sheet.h"

#include <algorithm>
#include <optional>

namespace zelvane::model {

using namespace zelvane::sheet;
using namespace zelvane::model::builder;

namespace {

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

// How a ratio's change shows: the difference of its two figures as their format rounds them (a
// rate in points), signed but for zero, in the row's own unit with no word of any language.
struct TChangeShown {
  QString Format;
  int Decimals = 0;
  bool Percent = false;
};

std::optional<TChangeShown> ChangeShownOf(const QString& format) {
  const QString first = format.section(u';', 0, 0);
  if (!first.contains(u'0')) return std::nullopt;
  TChangeShown shown;
  shown.Percent = first.contains(u'%');
  const qsizetype dot = first.indexOf(u'.');
  for (qsizetype i = dot + 1; dot >= 0 && i < first.size() && first[i] == u'0'; ++i) ++shown.Decimals;
  QString figure = QStringLiteral("0");
  if (shown.Decimals > 0) figure += u'.' + QString(shown.Decimals, u'0');
  shown.Format = QStringLiteral("+%1;-%1;%1").arg(figure);
  return shown;
}

} // namespace

std::uint32_t TModelBuilder::StyleIndex(const QString& name, const TSourcePos& pos, bool input, TBookFormat& format,
                                        const QString& numberFormat) {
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
  if (!numberFormat.isEmpty()) f.NumberFormat = numberFormat;
  f.Locked = !input;
  return format.Styles.Intern(f);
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
          // The row of the figures is written once the sheet's inputs are (FiguresFormula).
          if (row == map.FiguresRow) break;
          if (r.Kind == TRowKind::Calc || r.Kind == TRowKind::Ratio)
            SetFormula(map, row, col,
                       map.BlankRows.count(row) ? QStringLiteral("IF(N({%1})=0,\"\",%2)").arg(s.FiguresRow, r.Formula) : r.Formula,
                       r.Pos);
          else if (!r.Default.isEmpty()) sh.SetValue(row, col, ValueOf(r.Default));
          break;
        case TColumnRole::Change: {
          // Every row of figures, typed or computed.
          if (r.Kind != TRowKind::Calc && r.Kind != TRowKind::Ratio && r.Kind != TRowKind::Input) break;
          // A rate typed in (an input row in the ratios' format) changes as a ratio does.
          const bool ratio = r.Kind == TRowKind::Ratio || valueStyle == QLatin1String("ratio");
          const bool amount = !ratio;
          const QString from = ColumnLetters(map.Cols.at(c.From)) + QString::number(row);
          const QString to = ColumnLetters(map.Cols.at(c.To)) + QString::number(row);
          // Amounts: relative change; ratios: the difference of their figures. Nothing when a year has none
          // (an empty computed cell is the number 0, so the filled row says so) or the base is 0.
          QString guard = QStringLiteral("ISNUMBER(%1),ISNUMBER(%2)").arg(from, to);
          if (!c.Filled.isEmpty()) {
            if (!map.Rows.count(c.Filled)) Fail(c.Pos, QStringLiteral("unknown row code %1 on sheet %2").arg(c.Filled, s.Name));
            const QString flag = QString::number(map.Rows.at(c.Filled));
            guard += QStringLiteral(",N(%1%3)<>0,N(%2%3)<>0")
                         .arg(ColumnLetters(map.Cols.at(c.From)), ColumnLetters(map.Cols.at(c.To)), flag);
          }
          const QString valueFormat = [&] {
            const auto m = std::find_if(FModel.Styles.begin(), FModel.Styles.end(), [&](const TModelStyle& st) { return st.Name == valueStyle; });
            return m == FModel.Styles.end() ? QString() : m->Format;
          }();
          const std::optional<TChangeShown> shown = ratio ? ChangeShownOf(valueFormat) : std::nullopt;
          QString f = amount
              ? QStringLiteral("IF(AND(%3),IF(%1=0,\"\",(%2-%1)/ABS(%1)),\"\")").arg(from, to, guard)
              : QStringLiteral("IF(AND(%3),%2-%1,\"\")").arg(from, to, guard);
          if (shown) {
            const QString scale = shown->Percent ? QStringLiteral("*100") : QString();
            const auto figure = [&](const QString& cell) { return QStringLiteral("ROUND(%1%2,%3)").arg(cell, scale).arg(shown->Decimals); };
            f = QStringLiteral("IF(AND(%3),ROUND(%2-%1,%4),\"\")").arg(figure(from), figure(to), guard).arg(shown->Decimals);
          }
          if (amount && !c.Months.isEmpty() && IsFlow(s, r)) {
            // Flows of years of different lengths compare per month (a length not above 0 counts 12).
            if (!map.Rows.count(c.Months)) Fail(c.Pos, QStringLiteral("unknown row code %1 on sheet %2").arg(c.Months, s.Name));
            const QString m = QString::number(map.Rows.at(c.Months));
            const QString fromM = QStringLiteral("%1/IF(N(%2)>0,N(%2),12)").arg(from, ColumnLetters(map.Cols.at(c.From)) + m);
            const QString toM = QStringLiteral("%1/IF(N(%2)>0,N(%2),12)").arg(to, ColumnLetters(map.Cols.at(c.To)) + m);
            f = QStringLiteral("IF(AND(%3),IF(%1=0,\"\",(%2-%1)/ABS(%1)),\"\")").arg(fromM, toM, guard);
          }
          SetFormula(map, row, col, f, r.Pos);
          // Ratios show their difference signed in their own unit; amounts a percentage.
          const bool hasChange = std::any_of(FModel.Styles.begin(), FModel.Styles.end(),
                                             [](const TModelStyle& m) { return m.Name == "change"; });
          sh.SetStyle(row, col, ratio ? StyleIndex(hasValueStyle ? valueStyle : QString(), r.Pos, false, format, shown ? shown->Format : QString())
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

  if (map.FiguresRow > 0)
    for (int col : map.Periods) SetFormula(map, map.FiguresRow, col, FiguresFormula(map, col), s.FiguresPos);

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

} // namespace zelvane::model
