#pragma once
// The package reader's class and the XML and relationship helpers its files share.
#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/FormulaPattern.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/SheetDataScanner.h"
#include "platform/sheet/io/XlsxCommon.h"

#include <pugixml.hpp>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <future>
#include <memory>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace zelvane::sheet::xlsxread {

// Named rather than anonymous: the reader's members are defined over several files.
using namespace xlsx;

inline QString Str(const char* s) { return QString::fromUtf8(s); }

// Local name of an element ("x:row" -> "row").
inline const char* Local(const pugi::xml_node& n) {
  const char* name = n.name();
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}
inline bool Is(const pugi::xml_node& n, const char* local) { return std::strcmp(Local(n), local) == 0; }

inline pugi::xml_node Child(const pugi::xml_node& parent, const char* local) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && Is(c, local)) return c;
  return {};
}

// An attribute by local name ("r:id" matches "id" only when asked with the prefix).
inline pugi::xml_attribute Attr(const pugi::xml_node& n, const char* name) {
  if (pugi::xml_attribute a = n.attribute(name)) return a;
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const char* colon = std::strchr(a.name(), ':');
    if (colon && std::strcmp(colon + 1, name) == 0 && std::strncmp(a.name(), "xmlns", 5) != 0) return a;
  }
  return {};
}

// A number attribute read with a decimal point whatever the locale (the C library's reader, which
// pugixml's as_double is, follows the user's locale once the application has set it).
inline double AttrNumber(const pugi::xml_attribute& a, double fallback = 0) { return a ? LeadingNumber(a.value()) : fallback; }

inline bool BoolAttr(const pugi::xml_node& n, const char* name, bool fallback) {
  pugi::xml_attribute a = n.attribute(name);
  if (!a) return fallback;
  const char* v = a.value();
  return std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0;
}

// A cell's number as std::from_chars reads it. A short decimal ("20.5", "-3"), as nearly all are,
// is a whole number of at most 15 digits over a power of ten, both exact: one division rounds it
// as the general reader does. False when the text is no number.
inline bool ReadNumber(std::string_view v, double& d) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* const end = v.data() + v.size();
  // (more than a sign, 15 digits and a point: a number saved with every digit, left to the other)
  if (v.size() <= 17) {
    const char* p = v.data();
    const bool negative = p < end && *p == '-';
    p += negative;
    std::uint64_t whole = 0;
    int digits = 0, decimals = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) whole = whole * 10 + std::uint64_t(*p - '0'), ++digits;
    if (p < end && *p == '.' && digits > 0)
      for (++p; p < end && *p >= '0' && *p <= '9'; ++p) whole = whole * 10 + std::uint64_t(*p - '0'), ++digits, ++decimals;
    if (p == end && digits > 0 && digits <= 15 && (decimals > 0 || v.back() != '.')) {
      d = double(whole) / kTens[decimals];
      if (negative) d = -d;
      return true;
    }
  }
  const auto r = std::from_chars(v.data(), end, d);
  return r.ec == std::errc() && r.ptr == end;
}

inline QString Join(const QString& folder, const QString& target) {
  if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
  QStringList parts = folder.isEmpty() ? QStringList() : folder.split(QLatin1Char('/'));
  for (const QString& p : target.split(QLatin1Char('/'))) {
    if (p == QLatin1String(".."))
      parts.removeLast();
    else if (p != QLatin1String(".") && !p.isEmpty())
      parts << p;
  }
  return parts.join(QLatin1Char('/'));
}

inline QString FolderOf(const QString& part) {
  const int slash = part.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : part.left(slash);
}

inline QString RelsOf(const QString& part) {
  const int slash = part.lastIndexOf(QLatin1Char('/'));
  return (slash < 0 ? QString() : part.left(slash + 1)) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct TRel {
  QString Type;
  QString Target; // resolved part name, or the raw target when external
  bool External = false;
};

// How many sheets' parts are read at once. A part being read holds about twice its text (its
// cells and their text; it is unpacked through a small window): as many as there are threads,
// unless that would pass a quarter of the sheets' text, or 16 MiB when more (four sheets of the
// race's book at once, whose rooms the formula table takes over once they are read). Large books
// are read on fewer threads.
inline constexpr std::size_t kHeldPerPartByte = 2;
inline std::size_t PartsAtOnce(std::size_t largest, std::size_t total) {
  const std::size_t budget = std::max<std::size_t>(16u << 20, total / 4);
  return std::max<std::size_t>(1, budget / std::max<std::size_t>(largest * kHeldPerPartByte, 1));
}

class TReader {
public:
  TReader(const QByteArray& data, const QString& fileName, TWorkbook& book, TBookFormat& format, const TReadLimits& limits,
          std::vector<std::pair<QString, TCompiledSheet>>* record = nullptr)
      : FZip(data, fileName, limits.Zip), FFile(fileName), FBook(book), FFormat(format), FLimits(limits),
        FPackageSize(data.size()), FCellBudget(limits.MaxCells), FRecord(record) {}

  void Run() {
    Prepare();
    PrepareCells();
    Finish();
  }
  // What touches the book alone: the package read, the book's sheets made.
  void Prepare();
  // The book's names, cells and formulas placed, not numbered; formulas read the sheets of the
  // books they name.
  void PrepareCells();
  // The formulas numbered in the book's workspace, then what the sheets keep besides their cells.
  void Finish();
  int CompiledSheets() const { return FCompiledSheets; }

private:
  [[noreturn]] void Fail(const QString& part, const QString& problem) const { throw EBookFileError(FFile, part, problem); }

  pugi::xml_document Load(const QString& part, QByteArray& keep) {
    keep = FZip.Read(part);
    pugi::xml_document doc;
    Parse(FFile, part, keep, doc);
    return doc;
  }

  static void Parse(const QString& file, const QString& part, QByteArray& bytes, pugi::xml_document& doc) {
    const pugi::xml_parse_result r =
        doc.load_buffer_inplace(bytes.data(), std::size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r) throw EBookFileError(file, part, QStringLiteral("not well-formed XML at byte %1: %2").arg(r.offset).arg(Str(r.description())));
  }

  // A part read and parsed on a thread of its own.
  // The cells are scanned straight from the bytes and their formulas compiled there; the rest of
  // the part goes to the XML parser.
  struct TParsed {
    QByteArray Bytes;
    std::unique_ptr<pugi::xml_document> Doc = std::make_unique<pugi::xml_document>();
    TSheetData Data;
    std::vector<int> RowNumbers;                     // per row of Data
    // Of a sheet whose cells are set one by one:
    std::vector<std::shared_ptr<TFormula>> Formulas; // per cell of Data; null without formula text; cells of one shape share
    std::vector<std::uint64_t> Hashes;               // per cell of Data: the formula's ShapeHash when known, else 0
    std::size_t FormulaCount = 0;                    // formulas of the part's cells
    std::vector<int> ColumnRows;                     // per column, the last row holding a cell to store
    std::vector<int> ColumnFirstRows;                // per column, the first such row (0: none)
    // Each cell comes after the one before it, row by row: every cell once, so they are placed
    // straight into their slots on the thread that read them.
    bool Ordered = true;
    std::vector<std::shared_ptr<TFormula>> PlacedFormulas; // placed, not yet numbered
    std::size_t Written = 0;                  // cells placed with a value or formula
  };
  // The formulas of a part's cells, compiled in the cells' order (the cells of a shared formula
  // come after its first). Only reads the book (its sheets and the open books), so that the
  // sheets compile side by side.
  class TFormulaCompiler {
  public:
    TFormulaCompiler(const TReader& reader, TSheet& sheet, const QString& part, const TParsed& parsed)
        : FReader(reader), FSheet(sheet), FPart(part), FParsed(parsed) {}
    // The formula of cell I, null without formula text; Hash gets its ShapeHash when known, else 0.
    std::shared_ptr<TFormula> Compile(std::size_t i, std::uint64_t& hash);
    // The formula of cell I, the first of its group, made from the group's pattern with its
    // coordinates as the compiled cells keep them; null when that pattern is not compiled yet or
    // does not take them (its text is then compiled). Hash gets its ShapeHash.
    std::shared_ptr<TFormula> FromPattern(std::size_t i, const TCompiledSheet& compiled, std::int32_t group, std::uint64_t& hash);
    // Cell I holds a shared formula's own text: the cells after it that share it move that text.
    void NoteShared(std::size_t i) {
      const TRawCell& c = FParsed.Data.Cells[i];
      FShared[c.SharedIndex] = {c.Row, c.Col, FParsed.Data.View(c.Formula), false, {}};
    }

  private:
    struct TShared {
      int Row, Col;
      std::string_view Text; // as the part holds it
      bool Keyed = false;    // Key is made (when a cell first moves the text)
      std::string Key;       // the shape of its text, empty when it has none
    };
    // Rows of a model repeat a few formulas: each shape is compiled once. Texts that differ only in
    // the cells they name share a pattern; the first such text compiled gives the formula of the
    // others, with their own cells. A shape is a pattern's text with its coordinates.
    struct TCoordinatesHash {
      std::size_t operator()(const std::vector<int>& v) const {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (const int x : v) h = (h ^ std::uint32_t(x)) * 0x100000001b3ull;
        return std::size_t(h ^ (h >> 29));
      }
    };
    struct TPatternShapes {
      std::unique_ptr<TFormulaPattern> Pattern; // from the first text of the pattern compiled
      std::unordered_map<std::vector<int>, std::shared_ptr<TFormula>, TCoordinatesHash> Shapes;
    };
    // The shape last met in each column: the cells of a column mostly hold one, found without a
    // hash, and mostly as the text it was met with moved down (Text, read at Row; empty when that
    // cannot tell), found without a key.
    struct TLastShape {
      const std::string* Pattern = nullptr; // keys of the tables (their nodes stay where they are)
      const std::vector<int>* Coordinates = nullptr;
      std::shared_ptr<TFormula> Formula;
      std::string_view Text;
      int Row = 0;
      std::vector<TRowNumber> Rows;
    };
    // Saved again as read while it stands; references to other books are numbered anew.
    void KeepSource(TFormula& formula, std::string_view pattern, std::span<const int> coordinates) {
      if (std::all_of(formula.Links.begin(), formula.Links.end(), [](const TSheetLink& l) { return l.Book.isEmpty(); })) {
        ShapeKeyOfPattern(pattern, coordinates, formula.Source);
        formula.SourceNames = FSheet.Book().Workspace().NameGeneration();
      }
    }
    // The coordinates kept in the shapes' table.
    const std::vector<int>* Keep(TPatternShapes& shapes, const std::shared_ptr<TFormula>& formula) {
      KeepSource(*formula, FPattern, FCoordinates);
      return &shapes.Shapes.emplace(FCoordinates, formula).first->first;
    }
    void Remember(TLastShape& last, const std::string* pattern, const std::vector<int>* coordinates,
                  const std::shared_ptr<TFormula>& formula, std::string_view text, int row) {
      last.Pattern = pattern;
      last.Coordinates = coordinates;
      last.Formula = formula;
      // (whole rows and columns name the cell's own)
      last.Text = FPattern.find('\x04') == std::string::npos ? text : std::string_view();
      last.Row = row;
      std::swap(last.Rows, FRows); // (FRows is filled anew by the next key)
    }

    const TReader& FReader;
    TSheet& FSheet;
    const QString& FPart;
    const TParsed& FParsed;
    std::unordered_map<int, TShared> FShared;
    std::unordered_map<std::string, TPatternShapes> FPatterns;
    std::vector<TPatternShapes*> FPatternsOfFile; // by the compiled cells' number of each pattern, once met
    std::vector<TLastShape> FLastOfColumn;
    std::string FKey, FPattern, FSharedText;
    std::vector<int> FCoordinates;
    std::vector<TRowNumber> FRows;
  };
  // What a part is read with, one per part read at once: the window it is unpacked through and
  // the room of its cells and their text. A part takes a free one and gives it back for the next:
  // their pages, touched once, serve every part. Made one after the other before any part is read,
  // they leave one stretch of the heap free once the sheets are read, for what comes next.
  struct TScanRoom {
    std::string Window;
    TSheetData Data;
  };
  class TScanRooms {
  public:
    TScanRooms(std::size_t count, std::size_t largest) : FFree(count) {
      for (TScanRoom& room : FFree) {
        room.Window.resize(kScanWindow);
        ReserveSheetData(room.Data, largest);
      }
    }
    TScanRoom Take() {
      std::lock_guard lock(FMutex);
      TScanRoom room = std::move(FFree.back()); // never empty: one per part read at once
      FFree.pop_back();
      return room;
    }
    void Give(TScanRoom room) {
      std::lock_guard lock(FMutex);
      FFree.push_back(std::move(room));
    }

  private:
    std::mutex FMutex;
    std::vector<TScanRoom> FFree;
  };

  // The cells of a part scanned from its bytes (any thread); scan errors name the part.
  template <class F>
  void Scan(const QString& part, F&& scan) {
    try {
      scan();
    } catch (const ECellLimit&) {
      throw EBookFileError(FFile, part, QStringLiteral("the workbook holds more than %1 cells").arg(FLimits.MaxCells));
    } catch (const EScanError& e) {
      throw EBookFileError(FFile, part, QStringLiteral("not well-formed XML at byte %1: %2").arg(e.Offset).arg(QString::fromUtf8(e.what())));
    }
  }

  // A part's stored bytes unpacked and read into cells and compiled formulas (on any thread).
  // Record, when given, gets the part's compiled cells (left without source when it has none).
  TParsed Parse(TSheet& sheet, TZipReader::TPacked& packed, TScanRooms& rooms, TCompiledSheet* record);

  // A sheet read from the compiled cells kept for its part (on any thread). False, the sheet
  // untouched, when they are not of this build or do not stand for the part as it is.
  // Crc and Size: of the sheet's part, as the package declares them.
  bool ParseCompiled(TSheet& sheet, const QString& part, std::uint32_t crc, qint64 size, const TZipReader::TPacked& packed,
                     TParsed& p);

  // The sheets' parts read side by side. Every read has ended when this returns or throws.
  std::vector<TParsed> ParseAll(const std::vector<std::pair<TSheet*, QString>>& sheets);

  std::map<QString, TRel> ReadRels(const QString& part);

  std::uint32_t Color(const pugi::xml_node& c) const;

  void ReadStyles(const QString& part);
  // The shared strings from their part as stored (any thread).
  void ReadSharedStrings(const TZipReader::TPacked& packed);
  // The task of the sheets' reads that reads the shared strings, when they are still to read:
  // it comes first, and the sheets' cells wait for it only where they take its strings.
  bool StringsPending() const { return FStringsPacked.has_value(); }
  void ReadPendingStrings() {
    struct TDone { // the cells waiting go on, read or not (a failure is the read's to tell)
      TReader& Reader;
      ~TDone() {
        Reader.FStringsPacked.reset();
        Reader.FStringsDone.set_value();
      }
    } done{*this};
    ReadSharedStrings(*FStringsPacked);
  }
  void PlaceCells(const QString& part, TParsed& parsed) const;
  void CompileFormulas(TSheet& sheet, const QString& part, TParsed& parsed) const;
  void MeasureColumns(const QString& part, TParsed& parsed) const;
  // Room in the sheet's columns for the rows the part's cells fill.
  static void ReserveColumns(TSheet& sheet, const TParsed& parsed);
  bool Stored(const TRawCell& c) const {
    return c.HasFormula || c.HasValue || c.HasInline || (c.Xf < FXfStyles.size() && FXfStyles[c.Xf] != 0);
  }
  std::uint32_t StyleOf(const TRawCell& c) const { return c.Xf < FXfStyles.size() ? FXfStyles[c.Xf] : 0; }
  // The cells of an ordered sheet written straight into their slots, their formulas compiled as
  // they come and kept in order to be numbered (any thread; one per sheet); the caller then needs
  // only the rows and the rest of the part. Groups (of compiled cells): each group's formula is made from its
  // pattern, once that is compiled, or else from its first cell's text, and stands for the others.
  // Record gets the groups the cells fell into and their patterns.
  void PlaceSheetCells(TSheet& sheet, const QString& part, TParsed& parsed, const TCompiledSheet* groups,
                       TCompiledSheet* record) const;
  // The cells of any sheet written one by one, as an edit would (one thread).
  void SetSheetCells(TSheet& sheet, TParsed& parsed);
  void ReadSheet(TSheet& sheet, const QString& part, TParsed& parsed);
  void ReadObjects(const QString& part);
  TValue CachedValue(const TRawCell& c, const TSheetData& data) const;

  TZipReader FZip;
  QString FFile;
  TWorkbook& FBook;
  TBookFormat& FFormat;
  TReadLimits FLimits;
  qint64 FPackageSize;
  std::atomic<std::int64_t> FCellBudget; // cells the sheets may still bring, counted while they are scanned
  std::vector<QString> FStrings;
  std::optional<TZipReader::TPacked> FStringsPacked; // the shared strings' part, still to read
  std::promise<void> FStringsDone;
  std::shared_future<void> FStringsRead = FStringsDone.get_future().share();
  std::vector<std::uint32_t> FXfStyles;
  std::vector<QString> FExternalBooks;
  bool FAnyProtected = false;
  std::vector<std::pair<QString, TCompiledSheet>>* FRecord;
  int FCompiledSheets = 0;
  // Between Prepare and Finish.
  QString FMainPart;
  QByteArray FMainKeep;
  pugi::xml_document FMainDoc;
  std::vector<std::pair<TSheet*, QString>> FSheets;
  std::vector<TParsed> FParsed;
  QStringList FCustomParts;
  bool FAutoRecalc = false;
};

} // namespace zelvane::sheet::xlsxread
