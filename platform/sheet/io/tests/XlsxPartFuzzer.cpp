// Fuzz harness (libFuzzer; its seeds and found inputs are replayed by the tests): any bytes as one
// XML part of an otherwise sound workbook package. The first byte chooses the part (sheet, shared
// strings, styles, workbook, its relationships); the rest is the part's text. The package then goes
// through the package harness.
#include "platform/sheet/io/ZipPackage.h"

#include <array>
#include <string>

using namespace zelvane::sheet;

namespace {

const char* const kRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const kDocNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::array<std::pair<const char*, std::string>, 5> SoundParts() {
  return {{
      {"xl/worksheets/sheet1.xml",
       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
       "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>2.5</v></c><c r=\"C1\"><f>B1*2</f><v>5</v></c></row>"
       "</sheetData></worksheet>"},
      {"xl/sharedStrings.xml",
       "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"1\" uniqueCount=\"1\"><si><t>Libellé</t></si></sst>"},
      {"xl/styles.xml",
       "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
       "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.00%\"/></numFmts>"
       "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>"
       "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
       "<borders count=\"1\"><border/></borders>"
       "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
       "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellXfs></styleSheet>"},
      {"xl/workbook.xml",
       std::string("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"") + kDocNs +
           "\"><sheets><sheet name=\"Bilan\" sheetId=\"1\" r:id=\"s1\"/></sheets>"
           "<definedNames><definedName name=\"Taux\">Bilan!$B$1</definedName></definedNames></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       std::string("<Relationships xmlns=\"") + kRelsNs + "\">" +
           "<Relationship Id=\"s1\" Type=\"" + kDocNs + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
           "<Relationship Id=\"t1\" Type=\"" + kDocNs + "/sharedStrings\" Target=\"sharedStrings.xml\"/>" +
           "<Relationship Id=\"y1\" Type=\"" + kDocNs + "/styles\" Target=\"styles.xml\"/></Relationships>"},
  }};
}

} // namespace

int FuzzXlsxPackage(const uint8_t* data, size_t size);

int FuzzXlsxPart(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  auto parts = SoundParts();
  parts[data[0] % parts.size()].second.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  TZipWriter zip;
  zip.Add(QStringLiteral("_rels/.rels"), std::string("<Relationships xmlns=\"") + kRelsNs + "\"><Relationship Id=\"r1\" Type=\"" +
                                             kDocNs + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  for (const auto& [name, text] : parts) zip.Add(QString::fromLatin1(name), text);
  const QByteArray package = zip.Finish(QStringLiteral("fuzz.xlsx"));
  return FuzzXlsxPackage(reinterpret_cast<const uint8_t*>(package.constData()), std::size_t(package.size()));
}
