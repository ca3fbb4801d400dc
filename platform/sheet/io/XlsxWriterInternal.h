#pragma once
// The package writer's class, its sheet plans and the XML text helpers its files share.
#include "platform/sheet/io/XlsxWriter.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/Formula.h"
#include "platform/sheet/io/FormulaText.h"
#include "platform/sheet/io/XlsxCommon.h"
#include "platform/sheet/io/ZipPackage.h"

#include <QHash>
#include <array>
#include <charconv>
#include <mutex>
#include <string>

namespace zelvane::sheet::xlsxwrite {

// Named rather than anonymous: the writer's members are defined over several files.
using namespace xlsx;

inline void Esc(std::string& out, std::string_view u) {
  // Runs of characters that stay as they are go in whole.
  static constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 256; ++c) plain[std::size_t(c)] = c != '&' && c != '<' && c != '>' && c != '"';
    return plain;
  }();
  std::size_t from = 0;
  for (std::size_t i = 0; i < u.size(); ++i) {
    const char c = u[i];
    if (kPlain[static_cast<unsigned char>(c)]) continue;
    out.append(u.data() + from, i - from);
    from = i + 1;
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      default: break; // not allowed in XML
    }
  }
  out.append(u.data() + from, u.size() - from);
}

inline void Esc(std::string& out, const QString& s) {
  const QByteArray u = s.toUtf8();
  Esc(out, std::string_view(u.constData(), std::size_t(u.size())));
}

inline void Num(std::string& out, double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

inline void Int(std::string& out, long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

inline void Attr(std::string& out, const char* name, const QString& value) {
  out += ' ';
  out += name;
  out += "=\"";
  Esc(out, value);
  out += '"';
}

inline void AttrNum(std::string& out, const char* name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  Num(out, value);
  out += '"';
}

inline void AttrInt(std::string& out, const char* name, long long value) {
  out += ' ';
  out += name;
  out += "=\"";
  Int(out, value);
  out += '"';
}

inline void ColorElement(std::string& out, const char* name, std::uint32_t color) {
  if (color == kAutoColor) return;
  char buf[64];
  std::snprintf(buf, sizeof buf, "<%s rgb=\"FF%06X\"/>", name, unsigned(color & 0xFFFFFF));
  out += buf;
}

inline void CellRef(std::string& out, int row, int col) {
  char letters[4];
  int n = 0;
  while (col > 0) {
    const int r = (col - 1) % 26;
    letters[n++] = char('A' + r);
    col = (col - 1) / 26;
  }
  while (n > 0) out += letters[--n];
  Int(out, row);
}

inline const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// What the pieces of one sheet share: the cells in row order, the runs of shared formulas and the
// rows each piece begins at.
struct TSheetPlan {
  const TSheet* Sheet = nullptr;
  int Index = 0; // 1-based
  const TSheetExtras* Extras = nullptr;
  int Cols = 0, MaxRow = 0;
  int FirstRow = 0, FirstCol = 0, LastCol = 0;
  std::size_t Total = 0; // cells
  std::size_t Room = 0;  // about the bytes of its text
  std::vector<std::uint32_t> Start; // Start[r - 1] .. Start[r]: row r's cells in Order
  std::vector<int> Order;           // their columns
  // The runs of cells down a column sharing one formula as read, in the order the rows meet them
  // (each one's shared index is its place here).
  struct TRun {
    int Row = 0, Col = 0, Last = 0;
  };
  std::vector<TRun> Runs;
  std::vector<std::vector<std::uint32_t>> ColumnRuns; // by column, the places of its runs in Runs
  std::vector<QString> Texts; // the texts of its cells without a formula, by column
  bool NamesBooks = false;    // a formula changed since it was read names another book
  std::vector<int> PieceRows; // the first row of each piece, then past the last
  struct TColumnName {
    char Text[4];
    std::size_t Length = 0;
  };
  std::vector<TColumnName> ColumnNames;
  std::size_t Pieces() const { return PieceRows.size() - 1; }
};

// A piece of a sheet's text being made or waiting to be compressed.
struct TPieceText {
  std::string Text;
  std::vector<std::uint32_t> RowEnds;
};

class TWriter {
public:
  TWriter(const TWorkbook& book, const TBookFormat& format, const QString& fileName)
      : FBook(book), FFormat(format), FFile(fileName) {}
  // Every part of the book handed to Sink through Zip, each sheet as soon as it is written and the
  // ones before it are handed on.
  void Run(TZipWriter& zip, const TZipWriter::TSink& sink);

private:
  std::string Styles();
  // The parts that go ahead of the sheets, added to Zip (the strings and books numbered).
  void AheadParts(TZipWriter& zip, bool anyObjects);
  // Every part up to the last sheet handed to Sink through Zip, the sheets' pieces made and
  // compressed side by side.
  void WriteSheets(TZipWriter& zip, const TZipWriter::TSink& sink, bool anyObjects);
  void PlanSheet(int index, TSheetPlan& plan) const;
  // Piece's rows of the sheet (the first piece also holds what comes before the rows, the last
  // what comes after).
  void SheetPiece(const TSheetPlan& plan, std::size_t piece, TPieceText& text);
  std::string Workbook();
  std::string SharedStrings();
  // Numbers the sheet's strings and the books its formulas name after the sheets before it.
  void NumberSheet(const TSheetPlan& plan);
  bool NamesBook(const TFormula& f) const {
    return !AsRead(f) && std::any_of(f.Links.begin(), f.Links.end(), [](const TSheetLink& l) { return !l.Book.isEmpty(); });
  }
  // A formula unchanged since it was read, saved with its text as read.
  bool AsRead(const TFormula& f) const {
    return !f.Source.empty() && f.SourceNames == FBook.Workspace().NameGeneration();
  }
  std::string Objects();
  int ExternalIndex(const QString& book, const QString& sheet);
  QString FileFormula(const QString& canonical) {
    return CanonicalToFileFormula(canonical, [this](const QString& b, const QString& s) { return ExternalIndex(b, s); });
  }

  const TWorkbook& FBook;
  const TBookFormat& FFormat;
  QString FFile;
  QHash<QString, int> FStringIndex;
  std::vector<QString> FStrings;
  std::size_t FStringRefs = 0;
  struct TExternal {
    QString Book;
    QStringList Sheets;
  };
  std::vector<TExternal> FExternals;
  std::mutex FLock; // shared strings and external books, filled by the sheets
  const TSheetExtras FNoExtras;
};

} // namespace zelvane::sheet::xlsxwrite
