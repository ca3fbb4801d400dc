#include "platform/sheet/io/SheetDataScanner.h"

#include <gtest/gtest.h>

using namespace zelvane::sheet;

namespace {

TSheetData Scan(const std::string& part) {
  std::size_t ob, oe, ib, ie;
  if (!FindSheetData(part.data(), part.size(), ob, oe, ib, ie)) throw std::runtime_error("no sheetData");
  TSheetData data;
  ScanSheetData(part.data(), ib, ie, data);
  return data;
}

std::string Sheet(const std::string& cells, const std::string& prefix = "") {
  return "<" + prefix + "worksheet><" + prefix + "sheetData>" + cells + "</" + prefix + "sheetData></" + prefix + "worksheet>";
}

} // namespace

TEST(SheetDataScanner, ReadsWhatWritersProduce) {
  const TSheetData d = Scan(Sheet(
      "<!-- note --><row r=\"2\" ht=\"30\" customHeight=\"1\" hidden=\"true\" outlineLevel=\"2\">"
      "<c r=\"A2\" s=\"3\" t=\"str\"><f>IF(A1&lt;&gt;\"a&amp;b\",1,2)</f><v>x &#233;&#x20AC;</v></c>"
      "<c t=\"inlineStr\"><is><r><t xml:space=\"preserve\"> a </t></r><r><t>b</t></r><rPh><t>ignored</t></rPh></is></c>"
      "<c r=\"D2\"><v><![CDATA[1<2]]></v><extLst><ext><x/></ext></extLst></c></row><row/>"
      "<row r=\"5\"><c r=\"B5\"><f t=\"shared\" si=\"0\"/></c></row>"));
  ASSERT_EQ(d.Rows.size(), 3u);
  EXPECT_EQ(d.Rows[0].Row, 2);
  EXPECT_EQ(d.Rows[0].Height, 30);
  EXPECT_TRUE(d.Rows[0].CustomHeight && d.Rows[0].Hidden);
  EXPECT_EQ(d.Rows[0].Outline, 2);
  EXPECT_EQ(d.Rows[1].Row, 0);
  ASSERT_EQ(d.Cells.size(), 4u);
  EXPECT_EQ(d.View(d.Cells[0].Formula), "IF(A1<>\"a&b\",1,2)");
  EXPECT_EQ(d.View(d.Cells[0].Value), "x \xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(std::make_pair(d.Cells[0].Row, d.Cells[0].Col), std::make_pair(2, 1));
  EXPECT_FALSE(d.Cells[0].BadRef);
  EXPECT_EQ(d.Cells[0].Type, TRawType::Str);
  EXPECT_EQ(d.Cells[0].Xf, 3u);
  EXPECT_FALSE(d.Cells[1].BadRef);
  EXPECT_EQ(d.Cells[1].Col, 0);
  EXPECT_EQ(d.View(d.Cells[1].Value), " a b");
  EXPECT_TRUE(d.Cells[1].HasInline);
  EXPECT_EQ(d.View(d.Cells[2].Value), "1<2");
  EXPECT_TRUE(d.Cells[3].SharedFormula);
  EXPECT_TRUE(d.Cells[3].HasFormula);
  EXPECT_EQ(d.View(d.Cells[3].Formula), "");
  EXPECT_EQ(d.Cells[3].RowIndex, 2u);

  const TSheetData p = Scan(Sheet("<x:row r=\"1\"><x:c r=\"A1\"><x:v>4</x:v></x:c></x:row>", "x:"));
  ASSERT_EQ(p.Cells.size(), 1u);
  EXPECT_EQ(p.View(p.Cells[0].Value), "4");
  EXPECT_TRUE(Scan("<worksheet><sheetData/></worksheet>").Cells.empty());

  // References that name no cell of the sheet are marked, the first kept as written, whichever
  // form its cell takes.
  for (const std::string first : {"<c r=\"XFE1\"/>", "<c r='XFE1'/>", "<c r=\"XFE1\"><v>1<!-- --></v></c>"}) {
    SCOPED_TRACE(first);
    const TSheetData r = Scan(Sheet("<row><c r=\"$AB$12\"/>" + first + "<c r=\"A1B\"/><c r=\"C3\" r=\"A\"/><c r=\"\"/></row>"));
    ASSERT_EQ(r.Cells.size(), 5u);
    EXPECT_EQ(std::make_pair(r.Cells[0].Row, r.Cells[0].Col), std::make_pair(12, 28));
    EXPECT_EQ(r.View(r.BadRef), "XFE1");
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(r.Cells[i].BadRef, i >= 1 && i <= 3) << i;
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(r.Cells[i].Col, 0) << i;
  }
}

TEST(SheetDataScanner, MalformedContentIsAnError) {
  for (const char* bad : {
           "<row><c><v>1</v></row>",
           "<row><c><v>1</v></c>",
           "<row r=1><c/></row>",
           "<row><c><v>&nbsp;</v></c></row>",
           "<row><c><v>&#0;</v></c></row>",
           "<row><c><v>1<b/></v></c></row>",
           "</row>",
           "<row><c r=\"A1\" s=\"<\"/></row>",
           "<row><c><v>1</v></c></row><!-- open",
       }) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Scan(Sheet(bad)), EScanError);
  }
}

TEST(SheetDataScanner, ReadsSharedStrings) {
  const std::string part =
      "<?xml version=\"1.0\"?>\n<sst count=\"5\">"
      "<si><t>plain &amp; &#233;t&#xE9;</t></si>"
      "<si><r><rPr><b/></rPr><t xml:space=\"preserve\">run </t></r><r><t>two</t></r><rPh><t>x</t></rPh></si>"
      "<si><t>own</t><r><t>run left out</t></r></si>"
      "<si><t>a\r\nb\rc&#13;</t></si>"
      "<x:si><x:t><![CDATA[<c>]]></x:t></x:si><si/><si><t>plain</t></si><si><t></t></si></sst>";
  std::string text;
  std::vector<TTextSpan> items;
  ScanSharedStrings(part.data(), part.size(), text, items);
  const std::vector<std::string> expected = {"plain & \xC3\xA9t\xC3\xA9", "run two", "own", "a\nb\nc\r", "<c>", "", "plain", ""};
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(text.substr(items[i].Offset, items[i].Length), expected[i]) << i;

  for (const std::string bad : {"<sst><si><t>a</t></sst>", "<sst><si><t>&nbsp;</t></si></sst>", ""}) {
    text.clear();
    items.clear();
    EXPECT_THROW(ScanSharedStrings(bad.data(), bad.size(), text, items), EScanError) << bad;
  }
}

TEST(SheetDataScanner, PlainAndOtherFormsOfACellReadAlike) {
  const struct {
    const char* Plain;
    const char* Other;
  } cases[] = {
      {"<c r=\"B2\" s=\"3\" t=\"s\"><v>7</v></c>", "<c r='B2' s = \"3\"\tt=\"s\" ><v>7</v ></c>"},
      {"<c r=\"C2\" t=\"str\"><f>A1&amp;\"x\"</f><v>1x</v></c>", "<c r=\"C2\" t=\"str\"> <f>A1&amp;\"x\"</f>\n<v><![CDATA[1x]]></v></c>"},
      {"<c r=\"D2\" s=\"1\"/>", "<c r=\"D2\" s=\"1\" />"},
      {"<c><v></v></c>", "<c><v/></c>"},
      {"<c r=\"E2\" s=\"12\" t=\"b\"><f>TRUE()</f><v>1</v></c>", "<c r=\"E2\" s=\"12\" t=\"b\"><f >TRUE()</f><v>1</v></c>"},
      {"<c r=\"F2\"><f>IF(A1&gt;5,&quot;a&amp;b&quot;,2)</f><v>2</v></c>", "<c r=\"F2\"><f >IF(A1&gt;5,&quot;a&amp;b&quot;,2)</f><v >2</v></c>"},
      {"<c r=\"G2\" t=\"str\"><f>\"a\r\nb\"</f><v>a&#13;\rb</v></c>", "<c r=\"G2\" t=\"str\"><f >\"a\r\nb\"</f><v >a&#13;\rb</v></c>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Plain);
    const TSheetData a = Scan(Sheet(std::string("<row r=\"2\">") + c.Plain + c.Plain + "</row>"));
    const TSheetData b = Scan(Sheet(std::string("<row r=\"2\">") + c.Other + c.Plain + "</row>"));
    ASSERT_EQ(a.Cells.size(), 2u);
    ASSERT_EQ(b.Cells.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      const TRawCell &x = a.Cells[i], &y = b.Cells[i];
      EXPECT_EQ(x.BadRef, y.BadRef);
      EXPECT_EQ(std::make_pair(x.Row, x.Col), std::make_pair(y.Row, y.Col));
      EXPECT_EQ(a.View(x.Value), b.View(y.Value));
      EXPECT_EQ(a.View(x.Formula), b.View(y.Formula));
      EXPECT_EQ(x.Xf, y.Xf);
      EXPECT_EQ(x.Type, y.Type);
      EXPECT_EQ(x.RowIndex, y.RowIndex);
      EXPECT_EQ(std::make_tuple(x.HasValue, x.HasFormula, x.HasInline, x.SharedFormula, x.SharedIndex),
                std::make_tuple(y.HasValue, y.HasFormula, y.HasInline, y.SharedFormula, y.SharedIndex));
    }
  }
}

namespace {

// The part handed a piece at a time, each at most Piece bytes.
TPartPieces Pieces(const std::string& part, std::size_t piece) {
  return [&part, piece, at = std::size_t(0)](char* out, std::size_t room) mutable {
    const std::size_t n = std::min({room, piece, part.size() - at});
    std::memcpy(out, part.data() + at, n);
    at += n;
    return n;
  };
}

void ExpectSameData(const TSheetData& a, const TSheetData& b) {
  ASSERT_EQ(a.Rows.size(), b.Rows.size());
  for (std::size_t i = 0; i < a.Rows.size(); ++i) {
    const TRawRow &x = a.Rows[i], &y = b.Rows[i];
    ASSERT_EQ(std::make_tuple(x.Row, x.Height, x.CustomHeight, x.Hidden, x.Outline),
              std::make_tuple(y.Row, y.Height, y.CustomHeight, y.Hidden, y.Outline)) << "row " << i;
  }
  ASSERT_EQ(a.Cells.size(), b.Cells.size());
  for (std::size_t i = 0; i < a.Cells.size(); ++i) {
    const TRawCell &x = a.Cells[i], &y = b.Cells[i];
    ASSERT_EQ(std::make_tuple(x.RowIndex, x.Xf, x.Row, x.Col, x.SharedIndex, x.Type, x.BadRef, x.HasValue, x.HasFormula,
                              x.HasInline, x.SharedFormula, a.View(x.Value), a.View(x.Formula)),
              std::make_tuple(y.RowIndex, y.Xf, y.Row, y.Col, y.SharedIndex, y.Type, y.BadRef, y.HasValue, y.HasFormula,
                              y.HasInline, y.SharedFormula, b.View(y.Value), b.View(y.Formula)))
        << "cell " << i;
  }
  EXPECT_EQ(a.View(a.BadRef), b.View(b.BadRef));
}

} // namespace

// Parts unpacked a window at a time read as when they are whole, wherever the windows cut them:
// prefixed tags, shared formulas, inline strings, references, comments and CDATA; what lies
// around the cells is kept. Parts that do not read so are left to be read whole.
TEST(SheetDataScanner, PartsReadAPieceAtATimeReadAsWhole) {
  const std::string rows[] = {
      "<x:row r=\"%\" spans=\"1:4\"><x:c r=\"A%\" s=\"2\"><x:f t=\"shared\" ref=\"A%:A9999\" si=\"%\">Saisie!A%*1.02</x:f>"
      "<x:v>1.5</x:v></x:c><x:c r=\"B%\"><x:f t=\"shared\" si=\"0\"/><x:v>2</x:v></x:c>"
      "<x:c r=\"C%\" t=\"inlineStr\"><x:is><x:r><x:t xml:space=\"preserve\"> a &amp; </x:t></x:r><x:r><x:t>b</x:t></x:r>"
      "<x:rPh><x:t>no</x:t></x:rPh></x:is></x:c></x:row>",
      "<!-- a note, <row> in it --><x:row r=\"%\" ht=\"30\" customHeight=\"1\"><x:c r=\"D%\" t=\"str\">"
      "<x:f>IF(A%&lt;&gt;\"a&amp;b\",1,2)</x:f><x:v><![CDATA[1<2]]></x:v></x:c><x:c r=\"XFE%\"/></x:row>",
      "<x:row r=\"%\"/><x:extLst><x:ext><x:row>not a row</x:row></x:ext></x:extLst>",
  };
  std::string cells;
  for (int r = 1; cells.size() < 3 * kScanWindow; ++r) {
    std::string row = rows[std::size_t(r) % std::size(rows)];
    for (std::size_t at; (at = row.find('%')) != std::string::npos;) row.replace(at, 1, std::to_string(r));
    cells += row;
  }
  const std::string head = "<?xml version=\"1.0\"?>\n<x:worksheet xmlns:x=\"m\"><x:dimension ref=\"A1\"/>";
  const std::string open = "<x:sheetData>", close = "</x:sheetData>", tail = "<x:pageMargins left=\"1\"/></x:worksheet>";
  const std::string part = head + open + cells + close + tail;

  for (const std::size_t window : {std::size_t(0), kScanWindow + 1, kScanWindow + 77, 3 * kScanWindow}) {
    for (const std::size_t piece : {std::size_t(1) << 30, std::size_t(4093)}) {
      SCOPED_TRACE(std::to_string(window) + " " + std::to_string(piece));
      std::string w(window, '\0');
      TSheetData data;
      std::string outer;
      std::atomic<std::int64_t> budget{1 << 20};
      ASSERT_TRUE(ScanSheetPart(Pieces(part, piece), part.size(), w, data, outer, &budget));
      EXPECT_EQ(outer, head + tail);
      ExpectSameData(data, Scan(part));
      EXPECT_EQ(budget.load(), (1 << 20) - std::int64_t(data.Cells.size()));
    }
  }

  // Read whole, as FindSheetData and ScanSheetData take them (none of their cells counted).
  for (const std::string bad : {
           head + open + cells + tail,                                   // never closed
           head + open + cells + close + "<!-- " + close + " -->" + tail, // closed again further on
           head + open + cells + "<x:row><x:c></x:row>" + close + tail,   // a row that does not read
           head + open + cells + "</x:row>" + close + tail,               // an end tag of nothing
           head + "<x:sheetData >" + cells + "</x:sheetData",             // no ">" after the end tag
       }) {
    TSheetData data;
    std::string outer, w;
    std::atomic<std::int64_t> budget{1 << 20};
    EXPECT_FALSE(ScanSheetPart(Pieces(bad, 1000), bad.size(), w, data, outer, &budget)) << bad.size();
    EXPECT_TRUE(data.Cells.empty() && data.Rows.empty() && outer.empty());
    EXPECT_EQ(budget.load(), 1 << 20);
  }
  // Without the element, or with an empty one, the part is all kept.
  for (const auto& [whole, kept] : std::vector<std::pair<std::string, std::string>>{
           {head + "<x:sheetDatum/>" + cells + tail, head + "<x:sheetDatum/>" + cells + tail},
           {head + "<x:sheetData/>" + tail, head + tail},
           {head + "<x:sheetData", head + "<x:sheetData"}}) {
    TSheetData data;
    std::string outer, w;
    ASSERT_TRUE(ScanSheetPart(Pieces(whole, 999), whole.size(), w, data, outer));
    EXPECT_EQ(outer, kept);
    EXPECT_TRUE(data.Cells.empty());
  }
}
