// The package reader's relationships, colours, styles, shared strings and sheet objects.
#include "platform/sheet/io/XlsxReaderInternal.h"
#include "platform/sheet/io/SheetDataScanner.h"
#include "platform/sheet/io/XlsxCommon.h"

#include <pugixml.hpp>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

namespace zelvane::sheet::xlsxread {

// Reads the relationships part that sits beside the given part and returns it keyed by Id. If
// there is no such part, the map comes back empty. If an Id repeats, the later entry replaces the
// earlier one.
std::map<QString, TRel> TReader::ReadRels(const QString& part) {
  std::map<QString, TRel> rels;
  const QString relsPart = RelsOf(part);
  if (!FZip.Has(relsPart)) return rels;
  QByteArray keep;
  pugi::xml_document doc = Load(relsPart, keep);
  for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling()) {
    if (!Is(r, "Relationship")) continue;
    TRel rel;
    rel.Type = Str(r.attribute("Type").value());
    // pugixml gives an empty value for a missing attribute, so a target counts as external only
    // when TargetMode is exactly "External".
    rel.External = std::strcmp(r.attribute("TargetMode").value(), "External") == 0;
    const QString target = Str(r.attribute("Target").value());
    // Internal targets are resolved against the folder of the part that owns the relationships.
    // External targets are kept as written.
    rel.Target = rel.External ? target : Join(FolderOf(part), target);
    rels[Str(r.attribute("Id").value())] = rel;
  }
  return rels;
}

// The sources are tried in this order: a missing node or auto="1", then rgb, then indexed, then
// theme. Anything else falls back to kAutoColor.
std::uint32_t TReader::Color(const pugi::xml_node& c) const {
  if (!c) return kAutoColor;
  if (BoolAttr(c, "auto", false)) return kAutoColor;
  if (pugi::xml_attribute rgb = c.attribute("rgb")) {
    const char* v = rgb.value();
    const std::size_t n = std::strlen(v);
    // Only the last six hex digits are read, so an ARGB value "FF336699" gives 0x336699. A shorter
    // string is parsed whole, and the mask keeps the result within 24 bits.
    return std::uint32_t(std::strtoul(n > 6 ? v + n - 6 : v, nullptr, 16)) & 0xFFFFFF;
  }
  if (pugi::xml_attribute ix = c.attribute("indexed")) {
    const int i = ix.as_int();
    // Indexes 8 to 63 come from the book's palette, so indexed 10 gives palette slot 2. Indexes 0
    // to 7 come from a default palette, and any other index is treated as automatic.
    if (i >= 8 && i < 64) return FFormat.Palette.Color(i - 8);
    if (i >= 0 && i < 8) return TPalette().Color(i);
    return kAutoColor;
  }
  if (pugi::xml_attribute th = c.attribute("theme")) return ThemeColor(th.as_int());
  return kAutoColor;
}

// Builds the font, fill and border lists in document order, then resolves each cellXfs entry
// against them by index. Each resolved entry appends one style to FXfStyles, so a cell's style
// index is its position there.
void TReader::ReadStyles(const QString& part) {
  QByteArray keep;
  pugi::xml_document doc = Load(part, keep);
  const pugi::xml_node root = doc.document_element();

  // The indexed palette is read first because Color, called for fonts, fills and borders below,
  // resolves indexed colours through FFormat.Palette.
  if (pugi::xml_node colors = Child(root, "colors"))
    if (pugi::xml_node indexed = Child(colors, "indexedColors")) {
      int i = 0;
      for (pugi::xml_node c = indexed.first_child(); c; c = c.next_sibling(), ++i)
        if (i >= 8 && i < 8 + kPaletteSize) {
          const char* v = c.attribute("rgb").value();
          const std::size_t n = std::strlen(v);
          FFormat.Palette.SetColor(i - 8, std::uint32_t(std::strtoul(n > 6 ? v + n - 6 : v, nullptr, 16)));
        }
    }

  // Custom number formats are keyed by numFmtId; if an id repeats, the later format wins.
  std::unordered_map<int, QString> numFmts;
  if (pugi::xml_node nf = Child(root, "numFmts"))
    for (pugi::xml_node n = nf.first_child(); n; n = n.next_sibling())
      numFmts[n.attribute("numFmtId").as_int()] = Str(n.attribute("formatCode").value());

  std::vector<TFont> fonts;
  if (pugi::xml_node fs = Child(root, "fonts"))
    for (pugi::xml_node f = fs.first_child(); f; f = f.next_sibling()) {
      TFont font;
      for (pugi::xml_node p = f.first_child(); p; p = p.next_sibling()) {
        const char* n = Local(p);
        const pugi::xml_attribute val = p.attribute("val");
        // A property element with no val, such as <b/>, means on. Otherwise the val attribute is
        // read with a default of true.
        const bool on = !val || BoolAttr(p, "val", true);
        if (!std::strcmp(n, "name")) font.Name = Str(val.value());
        else if (!std::strcmp(n, "sz")) font.SizeTwips = PointsToTwips(AttrNumber(val, 10));
        else if (!std::strcmp(n, "b")) font.Bold = on;
        else if (!std::strcmp(n, "i")) font.Italic = on;
        else if (!std::strcmp(n, "u")) font.Underline = !val || std::strcmp(val.value(), "none") != 0;
        else if (!std::strcmp(n, "strike")) font.Strikeout = on;
        else if (!std::strcmp(n, "color")) font.Color = Color(p);
      }
      fonts.push_back(font);
    }

  std::vector<TFill> fills;
  if (pugi::xml_node fs = Child(root, "fills"))
    for (pugi::xml_node f = fs.first_child(); f; f = f.next_sibling()) {
      TFill fill;
      if (pugi::xml_node p = Child(f, "patternFill")) {
        // An unknown pattern name is clamped to index 0 by std::max.
        fill.Pattern = std::max(0, IndexOfName(kFillPatternNames, kFillPatternCount, p.attribute("patternType").value()));
        fill.Foreground = Color(Child(p, "fgColor"));
        fill.Background = Color(Child(p, "bgColor"));
      }
      fills.push_back(fill);
    }

  std::vector<std::array<TBorderSide, 4>> borders;
  if (pugi::xml_node bs = Child(root, "borders"))
    for (pugi::xml_node b = bs.first_child(); b; b = b.next_sibling()) {
      // Sides not given in the border keep their value-initialised defaults.
      std::array<TBorderSide, 4> sides{};
      static const char* const edges[] = {"left", "right", "top", "bottom"};
      for (int e = 0; e < 4; ++e) {
        pugi::xml_node s = Child(b, edges[e]);
        // The start and end elements stand in for left and right only when those elements are
        // absent.
        if (!s && e == 0) s = Child(b, "start");
        if (!s && e == 1) s = Child(b, "end");
        if (!s) continue;
        sides[e].Style = std::max(0, IndexOfName(kBorderStyleNames, kBorderStyleCount, s.attribute("style").value()));
        sides[e].Color = Color(Child(s, "color"));
      }
      borders.push_back(sides);
    }

  if (pugi::xml_node xfs = Child(root, "cellXfs"))
    for (pugi::xml_node x = xfs.first_child(); x; x = x.next_sibling()) {
      TCellFormat f;
      // A missing id reads as 0. An id beyond the end of its list leaves that part of the format
      // at its default.
      const std::size_t font = x.attribute("fontId").as_uint(), fill = x.attribute("fillId").as_uint(),
                        border = x.attribute("borderId").as_uint();
      if (font < fonts.size()) f.Font = fonts[font];
      if (fill < fills.size()) f.Fill = fills[fill];
      if (border < borders.size()) f.Borders = borders[border];
      const int nf = x.attribute("numFmtId").as_int();
      auto it = numFmts.find(nf);
      // A custom format with the same id takes precedence over the built-in one. If neither yields
      // text, the format becomes "General".
      f.NumberFormat = it != numFmts.end() ? it->second : BuiltinNumberFormat(nf);
      if (f.NumberFormat.isEmpty()) f.NumberFormat = QStringLiteral("General");
      if (pugi::xml_node a = Child(x, "alignment")) {
        f.HAlign = std::max(0, IndexOfName(kHAlignNames, 8, a.attribute("horizontal").value()));
        f.VAlign = std::max(0, IndexOfName(kVAlignNames, 4, a.attribute("vertical").value()));
        f.WrapText = BoolAttr(a, "wrapText", false);
      }
      if (pugi::xml_node p = Child(x, "protection")) {
        // When protection is present, locked defaults to true and hidden to false. Without it, the
        // TCellFormat defaults stand.
        f.Locked = BoolAttr(p, "locked", true);
        f.Hidden = BoolAttr(p, "hidden", false);
      }
      FXfStyles.push_back(FFormat.Styles.Intern(f));
    }
}

// Tries the byte scanner first. If it throws EScanError, the same bytes are parsed with pugixml
// instead. FStrings ends up in si order, so a cell's shared-string index is a position in it.
void TReader::ReadSharedStrings(const TZipReader::TPacked& packed) {
  const QString& part = packed.Part;
  // Read straight from the bytes; what the fast reader does not take goes to the XML parser.
  QByteArray keep = FZip.Unpack(packed);
  {
    std::string text;
    std::vector<TTextSpan> items;
    try {
      ScanSharedStrings(keep.constData(), std::size_t(keep.size()), text, items);
      FStrings.reserve(items.size());
      // Each span is an offset and a length into the single text buffer filled by the scanner.
      for (const TTextSpan& item : items) FStrings.push_back(QString::fromUtf8(text.data() + item.Offset, qsizetype(item.Length)));
      return;
    } catch (const EScanError&) {
      // The XML fallback starts from an empty list.
      FStrings.clear();
    }
  }
  pugi::xml_document doc;
  Parse(FFile, part, keep, doc);
  for (pugi::xml_node si = doc.document_element().first_child(); si; si = si.next_sibling()) {
    if (!Is(si, "si")) continue;
    // A plain t child is taken as it is. Otherwise the t texts of all r runs are joined, and an si
    // with neither still adds an empty string so the indexes stay aligned.
    if (pugi::xml_node t = Child(si, "t")) {
      FStrings.push_back(Str(t.child_value()));
      continue;
    }
    QString s;
    for (pugi::xml_node r = si.first_child(); r; r = r.next_sibling())
      if (Is(r, "r")) s += Str(Child(r, "t").child_value());
    FStrings.push_back(s);
  }
}

void TReader::ReadObjects(const QString& part) {
  QByteArray keep;
  pugi::xml_document doc = Load(part, keep);
  const pugi::xml_node root = doc.document_element();
  // A document whose root element is not sheetObjects is skipped without error.
  if (std::strcmp(Local(root), "sheetObjects") != 0) return; // another program's custom data
  for (pugi::xml_node o = root.first_child(); o; o = o.next_sibling()) {
    if (o.type() != pugi::node_element || !Is(o, "object")) continue;
    TSheet* sheet = FBook.FindSheet(Str(o.attribute("sheet").value()));
    // An object that names a sheet the book does not have is reported through Fail.
    if (!sheet) Fail(part, QStringLiteral("a sheet object names the unknown sheet \"%1\"").arg(Str(o.attribute("sheet").value())));
    TSheetObject obj;
    obj.Id = o.attribute("id").as_int();
    // An id below 1, or one already in use, is replaced by a new id. If two objects both give id
    // 3, the second one is renumbered.
    if (obj.Id < 1 || FFormat.FindObject(obj.Id, nullptr)) obj.Id = FFormat.NewObjectId();
    FFormat.NoteObjectId(obj.Id);
    // Only "dropDown" gives a drop-down. Any other kind, including a missing one, gives a check
    // box.
    obj.Kind = std::strcmp(o.attribute("kind").value(), "dropDown") == 0 ? TSheetObjectKind::DropDown : TSheetObjectKind::CheckBox;
    obj.Name = Str(o.attribute("name").value());
    obj.LinkedCell = Str(o.attribute("link").value());
    obj.ListSource = Str(o.attribute("list").value());
    obj.Text = Str(o.attribute("text").value());
    obj.Value = o.attribute("value").as_int();
    obj.Rect = {o.attribute("left").as_int(), o.attribute("top").as_int(), o.attribute("right").as_int(),
                o.attribute("bottom").as_int()};
    // Objects are visible unless visible is given as false.
    obj.Visible = BoolAttr(o, "visible", true);
    FFormat.Sheet(*sheet).Objects.Add(obj);
  }
}

} // namespace zelvane::sheet::xlsxread
