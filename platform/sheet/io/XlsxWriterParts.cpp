// The package writer's parts besides the sheets: styles, shared strings, sheet objects and the
// workbook with its names.
#include "platform/sheet/io/XlsxWriterInternal.h"
#include "platform/sheet/io/FormulaText.h"
#include "platform/sheet/io/XlsxCommon.h"

#include <array>
#include <map>
#include <mutex>
#include <string>

namespace zelvane::sheet::xlsxwrite {

namespace {

// The file form of "Sheet!area" for names and print settings.
QString SheetAreaText(const QString& sheet, const QString& areas) {
  QStringList parts;
  QString quoted = sheet;
  quoted.replace(QLatin1Char('\''), QLatin1String("''"));
  for (const QString& a : areas.split(QLatin1Char(','), Qt::SkipEmptyParts))
    parts << CanonicalToFileFormula(QLatin1Char('\'') + quoted + QStringLiteral("'!") + a.trimmed(),
                                    [](const QString&, const QString&) { return 0; });
  return parts.join(QLatin1Char(','));
}

} // namespace

int TWriter::ExternalIndex(const QString& book, const QString& sheet) {
  const std::lock_guard<std::mutex> lock(FLock);
  for (std::size_t i = 0; i < FExternals.size(); ++i)
    if (FExternals[i].Book.compare(book, Qt::CaseInsensitive) == 0) {
      if (!FExternals[i].Sheets.contains(sheet, Qt::CaseInsensitive)) FExternals[i].Sheets << sheet;
      return int(i + 1);
    }
  FExternals.push_back({book, {sheet}});
  return int(FExternals.size());
}

std::string TWriter::Styles() {
  const TStyleTable& table = FFormat.Styles;
  std::vector<TFont> fonts;
  std::vector<TFill> fills{TFill{}, TFill{17, kAutoColor, kAutoColor}};
  std::vector<std::array<TBorderSide, 4>> borders{std::array<TBorderSide, 4>{}};
  std::map<QString, int> numFmts;
  auto indexOf = [](auto& list, const auto& item) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] == item) return int(i);
    list.push_back(item);
    return int(list.size() - 1);
  };
  struct TXf {
    int Font, Fill, Border, NumFmt;
  };
  std::vector<TXf> xfs;
  for (std::uint32_t i = 0; i < table.Count(); ++i) {
    const TCellFormat& f = table.Format(i);
    TXf x{indexOf(fonts, f.Font), f.Fill.Pattern == 0 ? 0 : indexOf(fills, f.Fill), indexOf(borders, f.Borders), 0};
    if (f.NumberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0 && !f.NumberFormat.isEmpty()) {
      auto it = numFmts.find(f.NumberFormat);
      if (it == numFmts.end()) it = numFmts.emplace(f.NumberFormat, 164 + int(numFmts.size())).first;
      x.NumFmt = it->second;
    }
    xfs.push_back(x);
  }
  std::string out = kXmlHead;
  out += "<styleSheet xmlns=\"";
  out += kMainNs;
  out += "\">";
  if (!numFmts.empty()) {
    out += "<numFmts count=\"" + std::to_string(numFmts.size()) + "\">";
    for (const auto& [code, id] : numFmts) {
      out += "<numFmt";
      AttrInt(out, "numFmtId", id);
      Attr(out, "formatCode", code);
      out += "/>";
    }
    out += "</numFmts>";
  }
  out += "<fonts count=\"" + std::to_string(fonts.size()) + "\">";
  for (const TFont& f : fonts) {
    out += "<font>";
    if (f.Bold) out += "<b/>";
    if (f.Italic) out += "<i/>";
    if (f.Strikeout) out += "<strike/>";
    if (f.Underline) out += "<u/>";
    out += "<sz";
    AttrNum(out, "val", TwipsToPoints(f.SizeTwips));
    out += "/>";
    ColorElement(out, "color", f.Color);
    out += "<name";
    Attr(out, "val", f.Name);
    out += "/></font>";
  }
  out += "</fonts><fills count=\"" + std::to_string(fills.size()) + "\">";
  for (const TFill& f : fills) {
    out += "<fill><patternFill patternType=\"";
    out += kFillPatternNames[std::clamp(f.Pattern, 0, kFillPatternCount - 1)];
    out += "\">";
    ColorElement(out, "fgColor", f.Foreground);
    ColorElement(out, "bgColor", f.Background);
    out += "</patternFill></fill>";
  }
  out += "</fills><borders count=\"" + std::to_string(borders.size()) + "\">";
  static const char* const edges[] = {"left", "right", "top", "bottom"};
  for (const auto& b : borders) {
    out += "<border>";
    for (int e = 0; e < 4; ++e) {
      out += '<';
      out += edges[e];
      if (b[e].Style > 0) {
        out += " style=\"";
        out += kBorderStyleNames[std::clamp(b[e].Style, 0, kBorderStyleCount - 1)];
        out += "\">";
        if (b[e].Color == kAutoColor)
          out += "<color auto=\"1\"/>";
        else
          ColorElement(out, "color", b[e].Color);
        out += "</";
        out += edges[e];
        out += '>';
      } else {
        out += "/>";
      }
    }
    out += "<diagonal/></border>";
  }
  out += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
  out += "<cellXfs count=\"" + std::to_string(xfs.size()) + "\">";
  for (std::uint32_t i = 0; i < xfs.size(); ++i) {
    const TCellFormat& f = table.Format(i);
    const TXf& x = xfs[i];
    out += "<xf";
    AttrInt(out, "numFmtId", x.NumFmt);
    AttrInt(out, "fontId", x.Font);
    AttrInt(out, "fillId", x.Fill);
    AttrInt(out, "borderId", x.Border);
    out += " xfId=\"0\"";
    if (i > 0) out += " applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\" applyProtection=\"1\"";
    const bool align = f.HAlign != haGeneral || f.VAlign != vaBottom || f.WrapText;
    const bool prot = !f.Locked || f.Hidden;
    if (!align && !prot) {
      out += "/>";
      continue;
    }
    out += '>';
    if (align) {
      out += "<alignment";
      if (f.HAlign != haGeneral) {
        out += " horizontal=\"";
        out += kHAlignNames[std::clamp(f.HAlign, 0, 7)];
        out += '"';
      }
      if (f.VAlign != vaBottom) {
        out += " vertical=\"";
        out += kVAlignNames[std::clamp(f.VAlign, 0, 3)];
        out += '"';
      }
      if (f.WrapText) out += " wrapText=\"1\"";
      out += "/>";
    }
    if (prot) {
      out += "<protection";
      if (!f.Locked) out += " locked=\"0\"";
      if (f.Hidden) out += " hidden=\"1\"";
      out += "/>";
    }
    out += "</xf>";
  }
  out += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
  if (!FFormat.Palette.IsDefault()) {
    out += "<colors><indexedColors>";
    const TPalette standard;
    for (int i = 0; i < 8 + kPaletteSize; ++i) {
      char buf[48];
      const std::uint32_t c = i < 8 ? standard.Color(i) : FFormat.Palette.Color(i - 8);
      std::snprintf(buf, sizeof buf, "<rgbColor rgb=\"FF%06X\"/>", unsigned(c));
      out += buf;
    }
    out += "</indexedColors></colors>";
  }
  out += "</styleSheet>";
  return out;
}

std::string TWriter::SharedStrings() {
  std::string out = kXmlHead;
  out += "<sst xmlns=\"";
  out += kMainNs;
  out += "\" count=\"" + std::to_string(FStringRefs) + "\" uniqueCount=\"" + std::to_string(FStrings.size()) + "\">";
  for (const QString& s : FStrings) {
    const bool keep = !s.isEmpty() && (s.front().isSpace() || s.back().isSpace());
    out += keep ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    Esc(out, s);
    out += "</t></si>";
  }
  out += "</sst>";
  return out;
}

std::string TWriter::Objects() {
  std::string out = kXmlHead;
  out += "<sheetObjects xmlns=\"";
  out += kObjectsNs;
  out += "\">";
  for (int i = 1; i <= FBook.SheetCount(); ++i) {
    const TSheet& sheet = FBook.Sheet(i);
    const TSheetExtras* x = FFormat.FindSheet(sheet);
    if (!x) continue;
    for (const TSheetObject& o : x->Objects.Objects()) {
      out += "<object";
      Attr(out, "sheet", sheet.Name());
      AttrInt(out, "id", o.Id);
      out += o.Kind == TSheetObjectKind::DropDown ? " kind=\"dropDown\"" : " kind=\"checkBox\"";
      Attr(out, "name", o.Name);
      if (!o.LinkedCell.isEmpty()) Attr(out, "link", o.LinkedCell);
      if (!o.ListSource.isEmpty()) Attr(out, "list", o.ListSource);
      if (!o.Text.isEmpty()) Attr(out, "text", o.Text);
      AttrInt(out, "value", o.Value);
      AttrInt(out, "left", o.Rect.Left);
      AttrInt(out, "top", o.Rect.Top);
      AttrInt(out, "right", o.Rect.Right);
      AttrInt(out, "bottom", o.Rect.Bottom);
      out += o.Visible ? " visible=\"1\"/>" : " visible=\"0\"/>";
    }
  }
  out += "</sheetObjects>";
  return out;
}

std::string TWriter::Workbook() {
  std::string out = kXmlHead;
  out += "<workbook xmlns=\"";
  out += kMainNs;
  out += "\" xmlns:r=\"";
  out += kRelNs;
  out += "\"><workbookPr/><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
  for (int i = 1; i <= FBook.SheetCount(); ++i) {
    out += "<sheet";
    Attr(out, "name", FBook.Sheet(i).Name());
    AttrInt(out, "sheetId", i);
    out += " r:id=\"rIdS";
    Int(out, i);
    out += "\"/>";
  }
  out += "</sheets>";
  std::string names;
  for (const TDefinedName* n : FBook.Names()) {
    names += "<definedName";
    Attr(names, "name", n->Name());
    if (n->Scope()) AttrInt(names, "localSheetId", FBook.SheetIndex(*n->Scope()) - 1);
    names += '>';
    Esc(names, FileFormula(n->Definition()));
    names += "</definedName>";
  }
  for (int i = 1; i <= FBook.SheetCount(); ++i) {
    const TSheetExtras* x = FFormat.FindSheet(FBook.Sheet(i));
    if (!x) continue;
    const QString& sheetName = FBook.Sheet(i).Name();
    if (!x->Print.PrintArea.isEmpty()) {
      names += "<definedName name=\"_xlnm.Print_Area\"";
      AttrInt(names, "localSheetId", i - 1);
      names += '>';
      Esc(names, SheetAreaText(sheetName, x->Print.PrintArea));
      names += "</definedName>";
    }
    if (!x->Print.PrintTitles.isEmpty()) {
      names += "<definedName name=\"_xlnm.Print_Titles\"";
      AttrInt(names, "localSheetId", i - 1);
      names += '>';
      Esc(names, SheetAreaText(sheetName, x->Print.PrintTitles));
      names += "</definedName>";
    }
  }
  if (!FExternals.empty()) {
    out += "<externalReferences>";
    for (std::size_t i = 1; i <= FExternals.size(); ++i) {
      out += "<externalReference r:id=\"rIdX";
      Int(out, long(i));
      out += "\"/>";
    }
    out += "</externalReferences>";
  }
  if (!names.empty()) out += "<definedNames>" + names + "</definedNames>";
  out += "<calcPr calcId=\"191029\"";
  out += FBook.AutoRecalc() ? " calcMode=\"auto\"" : " calcMode=\"manual\"";
  if (FBook.IterationEnabled()) out += " iterate=\"1\"";
  AttrInt(out, "iterateCount", FBook.IterationMax());
  AttrNum(out, "iterateDelta", FBook.IterationMaxChange());
  out += "/></workbook>";
  return out;
}

} // namespace zelvane::sheet::xlsxwrite
