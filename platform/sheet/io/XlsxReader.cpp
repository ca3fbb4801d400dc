#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/core/LargePages.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/formula/FormulaPattern.h"
#include "platform/sheet/formula/Parser.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/FormulaText.h"
#include "platform/sheet/io/SheetDataScanner.h"
#include "platform/sheet/io/XlsxCommon.h"

#include <pugixml.hpp>

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <exception>
#include <charconv>
#include <future>
#include <memory>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace zelvane::sheet {

using namespace xlsx;

namespace {

QString Str(const char* s) { return QString::fromUtf8(s); }

// Local name of an element ("x:row" -> "row").
const char* Local(const pugi::xml_node& n) {
  const char* name = n.name();
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}
bool Is(const pugi::xml_node& n, const char* local) { return std::strcmp(Local(n), local) == 0; }

pugi::xml_node Child(const pugi::xml_node& parent, const char* local) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && Is(c, local)) return c;
  return {};
}

// An attribute by local name ("r:id" matches "id" only when asked with the prefix).
pugi::xml_attribute Attr(const pugi::xml_node& n, const char* name) {
  if (pugi::xml_attribute a = n.attribute(name)) return a;
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const char* colon = std::strchr(a.name(), ':');
    if (colon && std::strcmp(colon + 1, name) == 0 && std::strncmp(a.name(), "xmlns", 5) != 0) return a;
  }
  return {};
}

// A number attribute read with a decimal point whatever the locale (the C library's reader, which
// pugixml's as_double is, follows the user's locale once the application has set it).
double AttrNumber(const pugi::xml_attribute& a, double fallback = 0) { return a ? LeadingNumber(a.value()) : fallback; }

bool BoolAttr(const pugi::xml_node& n, const char* name, bool fallback) {
  pugi::xml_attribute a = n.attribute(name);
  if (!a) return fallback;
  const char* v = a.value();
  return std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0;
}

// A cell's number as std::from_chars reads it. A short decimal ("20.5", "-3"), as nearly all are,
// is a whole number of at most 15 digits over a power of ten, both exact: one division rounds it
// as the general reader does. False when the text is no number.
bool ReadNumber(std::string_view v, double& d) {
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

QString Join(const QString& folder, const QString& target) {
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

QString FolderOf(const QString& part) {
  const int slash = part.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : part.left(slash);
}

QString RelsOf(const QString& part) {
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
constexpr std::size_t kHeldPerPartByte = 2;
std::size_t PartsAtOnce(std::size_t largest, std::size_t total) {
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
  TParsed Parse(TSheet& sheet, TZipReader::TPacked& packed, TScanRooms& rooms, TCompiledSheet* record) {
    const QString part = packed.Part;
    TParsed p;
    struct TRoom {
      TScanRooms& Rooms;
      TScanRoom Room = Rooms.Take();
      ~TRoom() { Rooms.Give(std::move(Room)); }
    } room{rooms};
    p.Data = std::move(room.Room.Data);
    bool read = false;
    {
      // The cells are read as the part unpacks, a window at a time: it is never held whole.
      TZipReader::TPieces pieces(FZip, packed);
      std::string outer;
      Scan(part, [&] {
        read = ScanSheetPart([&](char* out, std::size_t size) { return pieces.Read(out, size); }, std::size_t(packed.Size),
                             room.Room.Window, p.Data, outer, &FCellBudget);
      });
      if (read) p.Bytes = QByteArray(outer.data(), qsizetype(outer.size()));
    }
    if (!read) { // read whole, as it tells what is wrong with it
      const QByteArray bytes = FZip.Unpack(packed);
      const std::size_t size = std::size_t(bytes.size());
      std::size_t outerBegin, outerEnd, innerBegin, innerEnd;
      if (FindSheetData(bytes.constData(), size, outerBegin, outerEnd, innerBegin, innerEnd)) {
        Scan(part, [&] { ScanSheetData(bytes.constData(), innerBegin, innerEnd, p.Data, &FCellBudget); });
        p.Bytes = bytes.left(qsizetype(outerBegin)) + bytes.mid(qsizetype(outerEnd));
      } else {
        p.Bytes = bytes;
      }
    }
    packed.Data = QByteArray(); // not held while the part is read
    if (record) {
      record->SourceCrc = packed.Crc;
      record->SourceSize = std::uint64_t(packed.Size);
      record->Outer.assign(p.Bytes.constData(), std::size_t(p.Bytes.size()));
    }
    Parse(FFile, part, p.Bytes, *p.Doc);
    PlaceCells(part, p);
    MeasureColumns(part, p);
    if (record && p.Ordered) {
      record->Data = p.Data;
      for (std::size_t i = 0; i < p.RowNumbers.size(); ++i) record->Data.Rows[i].Row = p.RowNumbers[i];
      record->Groups.assign(p.Data.Cells.size(), -1);
    } else if (record) {
      record->SourceSize = 0; // cells out of order are set one by one: no compiled form
    }
    if (p.Ordered) {
      FStringsRead.wait();
      PlaceSheetCells(sheet, part, p, nullptr, record);
      p.FormulaCount = p.PlacedFormulas.size();
      // Only the rows are kept: the room goes to the next part.
      room.Room.Data.Cells = std::move(p.Data.Cells);
      room.Room.Data.Text = std::move(p.Data.Text);
      room.Room.Data.Cells.clear();
      room.Room.Data.Text.clear();
    } else {
      CompileFormulas(sheet, part, p);
      p.FormulaCount = std::size_t(std::count_if(p.Formulas.begin(), p.Formulas.end(), [](const auto& f) { return f != nullptr; }));
    }
    return p;
  }

  // A sheet read from the compiled cells kept for its part (on any thread). False, the sheet
  // untouched, when they are not of this build or do not stand for the part as it is.
  // Crc and Size: of the sheet's part, as the package declares them.
  bool ParseCompiled(TSheet& sheet, const QString& part, std::uint32_t crc, qint64 size, const TZipReader::TPacked& packed,
                     TParsed& p) {
    TCompiledSheet compiled;
    try {
      const QByteArray bytes = FZip.Unpack(packed);
      if (!DecodeCompiledSheet(std::string_view(bytes.constData(), std::size_t(bytes.size())), compiled)) return false;
    } catch (const EBookFileError&) {
      return false;
    }
    if (compiled.SourceCrc != crc || compiled.SourceSize != std::uint64_t(size)) return false;
    p.Bytes = QByteArray(compiled.Outer.data(), qsizetype(compiled.Outer.size()));
    {
      pugi::xml_document doc;
      QByteArray copy = p.Bytes;
      const pugi::xml_parse_result r =
          doc.load_buffer_inplace(copy.data(), std::size_t(copy.size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
      if (!r) return false;
    }
    // From here on the sheet is read as from its part.
    if ((FCellBudget -= std::int64_t(compiled.Data.Cells.size())) < 0)
      throw EBookFileError(FFile, part, QStringLiteral("the workbook holds more than %1 cells").arg(FLimits.MaxCells));
    p.Data = std::move(compiled.Data);
    Parse(FFile, part, p.Bytes, *p.Doc);
    PlaceCells(part, p);
    MeasureColumns(part, p);
    FStringsRead.wait();
    PlaceSheetCells(sheet, part, p, &compiled, nullptr);
    p.FormulaCount = p.PlacedFormulas.size();
    // Given back at once (assigning {} would keep the room).
    std::vector<TRawCell>().swap(p.Data.Cells);
    std::string().swap(p.Data.Text);
    return true;
  }

  // The sheets' parts read side by side. Every read has ended when this returns or throws.
  std::vector<TParsed> ParseAll(const std::vector<std::pair<TSheet*, QString>>& sheets);

  std::map<QString, TRel> ReadRels(const QString& part) {
    std::map<QString, TRel> rels;
    const QString relsPart = RelsOf(part);
    if (!FZip.Has(relsPart)) return rels;
    QByteArray keep;
    pugi::xml_document doc = Load(relsPart, keep);
    for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling()) {
      if (!Is(r, "Relationship")) continue;
      TRel rel;
      rel.Type = Str(r.attribute("Type").value());
      rel.External = std::strcmp(r.attribute("TargetMode").value(), "External") == 0;
      const QString target = Str(r.attribute("Target").value());
      rel.Target = rel.External ? target : Join(FolderOf(part), target);
      rels[Str(r.attribute("Id").value())] = rel;
    }
    return rels;
  }

  std::uint32_t Color(const pugi::xml_node& c) const {
    if (!c) return kAutoColor;
    if (BoolAttr(c, "auto", false)) return kAutoColor;
    if (pugi::xml_attribute rgb = c.attribute("rgb")) {
      const char* v = rgb.value();
      const std::size_t n = std::strlen(v);
      return std::uint32_t(std::strtoul(n > 6 ? v + n - 6 : v, nullptr, 16)) & 0xFFFFFF;
    }
    if (pugi::xml_attribute ix = c.attribute("indexed")) {
      const int i = ix.as_int();
      if (i >= 8 && i < 64) return FFormat.Palette.Color(i - 8);
      if (i >= 0 && i < 8) return TPalette().Color(i);
      return kAutoColor;
    }
    if (pugi::xml_attribute th = c.attribute("theme")) return ThemeColor(th.as_int());
    return kAutoColor;
  }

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

std::vector<TReader::TParsed> TReader::ParseAll(const std::vector<std::pair<TSheet*, QString>>& sheets) {
  std::vector<TParsed> parsed(sheets.size());
  // First the sheets whose compiled cells stand; the archive is read on this thread only.
  std::vector<std::size_t> left;
  if (FLimits.TakeCompiled && !FRecord) {
    std::vector<TZipReader::TPacked> compiled(sheets.size());
    std::vector<std::uint32_t> crcs(sheets.size());
    std::vector<qint64> sizes(sheets.size());
    std::vector<std::size_t> tried;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      const QString part = CompiledPartOf(sheets[i].second);
      if (!FZip.Has(part) || !FZip.Declared(sheets[i].second, crcs[i], sizes[i])) continue;
      try {
        compiled[i] = FZip.ReadPacked(part);
        tried.push_back(i);
      } catch (const EBookFileError&) { // read from the sheet's part instead
      }
    }
    std::vector<char> done(sheets.size(), 0);
    const std::size_t first = StringsPending() && !tried.empty() ? 1 : 0;
    ForEachOnWorkers(first + tried.size(), [&](std::size_t k) {
      if (k < first) return ReadPendingStrings();
      const std::size_t i = tried[k - first];
      done[i] = ParseCompiled(*sheets[i].first, sheets[i].second, crcs[i], sizes[i], compiled[i], parsed[i]);
    });
    for (std::size_t i = 0; i < sheets.size(); ++i)
      if (done[i]) ++FCompiledSheets;
      else left.push_back(i);
  } else {
    for (std::size_t i = 0; i < sheets.size(); ++i) left.push_back(i);
  }
  if (FRecord) {
    FRecord->clear();
    FRecord->resize(sheets.size());
    for (std::size_t i = 0; i < sheets.size(); ++i) (*FRecord)[i].first = sheets[i].second;
  }
  std::vector<TZipReader::TPacked> packed;
  packed.reserve(left.size());
  for (const std::size_t i : left) packed.push_back(FZip.ReadPacked(sheets[i].second));
  std::size_t largest = 0, total = 0;
  for (const TZipReader::TPacked& p : packed) {
    largest = std::max(largest, std::size_t(p.Size));
    total += std::size_t(p.Size);
  }
  const std::size_t atOnce = std::min<std::size_t>(PartsAtOnce(largest, total), std::size_t(std::max(1, WorkerThreads())));
  TScanRooms rooms(std::max<std::size_t>(1, std::min(left.size(), atOnce)), largest);
  // The largest parts first, so that the last to end is a small one. Of several failing, the
  // first in the book is told, whichever failed first.
  std::vector<std::size_t> order(left.size());
  for (std::size_t j = 0; j < order.size(); ++j) order[j] = j;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return packed[a].Size > packed[b].Size; });
  std::vector<std::exception_ptr> failed(left.size());
  const std::size_t first = StringsPending() ? 1 : 0;
  ForEachOnWorkers(first + left.size(), [&](std::size_t k) {
    if (k < first) return ReadPendingStrings();
    const std::size_t j = order[k - first], i = left[j];
    try {
      parsed[i] = Parse(*sheets[i].first, packed[j], rooms, FRecord ? &(*FRecord)[i].second : nullptr);
    } catch (...) {
      failed[j] = std::current_exception();
    }
  }, int(atOnce));
  for (const std::exception_ptr& f : failed)
    if (f) std::rethrow_exception(f);
  return parsed;
}

void TReader::ReadStyles(const QString& part) {
  QByteArray keep;
  pugi::xml_document doc = Load(part, keep);
  const pugi::xml_node root = doc.document_element();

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
        fill.Pattern = std::max(0, IndexOfName(kFillPatternNames, kFillPatternCount, p.attribute("patternType").value()));
        fill.Foreground = Color(Child(p, "fgColor"));
        fill.Background = Color(Child(p, "bgColor"));
      }
      fills.push_back(fill);
    }

  std::vector<std::array<TBorderSide, 4>> borders;
  if (pugi::xml_node bs = Child(root, "borders"))
    for (pugi::xml_node b = bs.first_child(); b; b = b.next_sibling()) {
      std::array<TBorderSide, 4> sides{};
      static const char* const edges[] = {"left", "right", "top", "bottom"};
      for (int e = 0; e < 4; ++e) {
        pugi::xml_node s = Child(b, edges[e]);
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
      const std::size_t font = x.attribute("fontId").as_uint(), fill = x.attribute("fillId").as_uint(),
                        border = x.attribute("borderId").as_uint();
      if (font < fonts.size()) f.Font = fonts[font];
      if (fill < fills.size()) f.Fill = fills[fill];
      if (border < borders.size()) f.Borders = borders[border];
      const int nf = x.attribute("numFmtId").as_int();
      auto it = numFmts.find(nf);
      f.NumberFormat = it != numFmts.end() ? it->second : BuiltinNumberFormat(nf);
      if (f.NumberFormat.isEmpty()) f.NumberFormat = QStringLiteral("General");
      if (pugi::xml_node a = Child(x, "alignment")) {
        f.HAlign = std::max(0, IndexOfName(kHAlignNames, 8, a.attribute("horizontal").value()));
        f.VAlign = std::max(0, IndexOfName(kVAlignNames, 4, a.attribute("vertical").value()));
        f.WrapText = BoolAttr(a, "wrapText", false);
      }
      if (pugi::xml_node p = Child(x, "protection")) {
        f.Locked = BoolAttr(p, "locked", true);
        f.Hidden = BoolAttr(p, "hidden", false);
      }
      FXfStyles.push_back(FFormat.Styles.Intern(f));
    }
}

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
      for (const TTextSpan& item : items) FStrings.push_back(QString::fromUtf8(text.data() + item.Offset, qsizetype(item.Length)));
      return;
    } catch (const EScanError&) {
      FStrings.clear();
    }
  }
  pugi::xml_document doc;
  Parse(FFile, part, keep, doc);
  for (pugi::xml_node si = doc.document_element().first_child(); si; si = si.next_sibling()) {
    if (!Is(si, "si")) continue;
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

TValue TReader::CachedValue(const TRawCell& c, const TSheetData& data) const {
  const std::string_view v = data.View(c.Value);
  const auto text = [&v] { return QString::fromUtf8(v.data(), qsizetype(v.size())); };
  if (c.Type == TRawType::Inline || c.HasInline) return TValue::Text(text());
  if (c.Type == TRawType::Str) return c.HasValue ? TValue::Text(text()) : TValue();
  if (!c.HasValue) return {};
  // A formula saved without its result (an empty number) has none yet, not an empty text.
  if (c.HasFormula && c.Type == TRawType::Number && v.empty()) return {};
  switch (c.Type) {
    case TRawType::Shared: {
      std::size_t i = 0;
      const auto r = std::from_chars(v.data(), v.data() + v.size(), i);
      if (r.ec != std::errc() || i >= FStrings.size()) return {};
      return TValue::Text(FStrings[i]);
    }
    case TRawType::Boolean: return TValue::Boolean(v == "1" || v == "true");
    case TRawType::Error: {
      const TErrorKind e = ErrorFromText(text());
      return TValue::Error(e == TErrorKind::None ? TErrorKind::Value : e);
    }
    case TRawType::Date: return TValue::Text(text());
    default: break;
  }
  double d = 0;
  if (!ReadNumber(v, d)) return TValue::Text(text());
  return TValue::Number(d);
}

void TReader::PlaceCells(const QString& part, TParsed& parsed) const {
  const TSheetData& data = parsed.Data;
  parsed.RowNumbers.resize(data.Rows.size());
  int nextRow = 1;
  for (std::size_t i = 0; i < data.Rows.size(); ++i) {
    const int row = data.Rows[i].Row ? data.Rows[i].Row : nextRow;
    if (row < 1 || row > kMaxRows) Fail(part, QStringLiteral("row %1 is outside the sheet").arg(data.Rows[i].Row));
    parsed.RowNumbers[i] = row;
    nextRow = row + 1;
  }
  std::size_t currentRow = std::size_t(-1);
  int nextCol = 1;
  std::pair<int, int> before{0, 0};
  for (TRawCell& c : parsed.Data.Cells) {
    if (c.RowIndex != currentRow) {
      currentRow = c.RowIndex;
      nextCol = 1;
    }
    if (!c.Col) {
      if (c.BadRef) // (the first such cell of the part)
        Fail(part, QStringLiteral("cell reference \"%1\" is not a cell of the sheet").arg(QString::fromStdString(std::string(data.View(data.BadRef).substr(0, 16)))));
      c.Row = parsed.RowNumbers[c.RowIndex];
      c.Col = nextCol;
    }
    nextCol = c.Col + 1;
    const std::pair<int, int> place{c.Row, c.Col};
    if (place <= before) parsed.Ordered = false;
    before = place;
  }
}

// The depth of each column, held to the storage limit.
void TReader::MeasureColumns(const QString& part, TParsed& parsed) const {
  std::vector<int>& columnRows = parsed.ColumnRows;
  std::vector<int>& firstRows = parsed.ColumnFirstRows;
  qint64 slotCount = 0;
  for (const TRawCell& c : parsed.Data.Cells) {
    if (!Stored(c)) continue;
    const int cr = c.Row, col = c.Col;
    if (int(columnRows.size()) < col) columnRows.resize(col, 0), firstRows.resize(col, 0);
    if (!firstRows[col - 1] || cr < firstRows[col - 1]) firstRows[col - 1] = cr;
    if (columnRows[col - 1] < cr) {
      slotCount += cr - columnRows[col - 1];
      columnRows[col - 1] = cr;
      if (slotCount > FLimits.MaxCellSlots)
        Fail(part, QStringLiteral("the sheet's dimensions are too large (cell %1)").arg(CellName(cr, col)));
    }
  }
}

std::shared_ptr<TFormula> TReader::TFormulaCompiler::Compile(std::size_t i, std::uint64_t& hash) {
  hash = 0;
  const TSheetData& data = FParsed.Data;
  const TRawCell& c = data.Cells[i];
  if (!c.HasFormula) return nullptr;
  const int row = c.Row, col = c.Col;
  std::string_view f = data.View(c.Formula);
  // A shared formula's cell takes the first cell's text moved to it; its own text, when it
  // fits the sheet, is read as any other.
  bool moved = false;
  if (c.SharedFormula) {
    if (!f.empty()) {
      NoteShared(i);
    } else if (auto it = FShared.find(c.SharedIndex); it != FShared.end()) {
      TShared& first = it->second;
      if (!first.Keyed && !FormulaShapeKey(first.Text, first.Row, first.Col, first.Key)) first.Key.clear();
      first.Keyed = true;
      // (a key keeps whole rows and columns as written: such texts are moved by ShiftFileFormula)
      FSharedText.clear();
      if (!first.Key.empty() && first.Key.find('\x04') == std::string::npos && AppendShapeKeyText(first.Key, row, col, FSharedText))
        f = FSharedText, moved = true;
    }
  }
  if (std::size_t(col) < FLastOfColumn.size()) {
    const TLastShape& last = FLastOfColumn[std::size_t(col)];
    if (!last.Text.empty() && !f.empty() && MovedByRows(last.Text, last.Rows, row - last.Row, f)) return last.Formula;
  }
  const bool keyed = !f.empty() && FormulaPatternKey(f, row, col, FPattern, FCoordinates, &FRows);
  const std::string_view held = moved ? std::string_view() : f; // a text the part holds while it is read
  const std::string* pattern = nullptr;
  TPatternShapes* shapes = nullptr;
  TFormulaPattern* known = nullptr;
  TLastShape* last = nullptr;
  if (keyed) {
    if (std::size_t(col) >= FLastOfColumn.size()) FLastOfColumn.resize(std::size_t(col) + 1);
    last = &FLastOfColumn[std::size_t(col)];
    if (last->Formula && *last->Pattern == FPattern && *last->Coordinates == FCoordinates) {
      if (last->Text.empty()) Remember(*last, last->Pattern, last->Coordinates, last->Formula, held, row);
      return last->Formula;
    }
    const auto place = FPatterns.try_emplace(FPattern).first;
    pattern = &place->first;
    shapes = &place->second;
    auto it = shapes->Shapes.find(FCoordinates);
    if (it != shapes->Shapes.end()) {
      Remember(*last, pattern, &it->first, it->second, held, row);
      return it->second;
    }
    known = shapes->Pattern.get();
    if (known && known->Usable() && known->Fits(FCoordinates)) {
      auto formula = std::make_shared<TFormula>(known->Formula());
      known->Write(FCoordinates, *formula);
      hash = known->Hash(FCoordinates);
      Remember(*last, pattern, Keep(*shapes, formula), formula, held, row);
      return formula;
    }
  }
  QString text = QString::fromUtf8(f.data(), qsizetype(f.size()));
  if (c.SharedFormula && !moved) {
    if (text.isEmpty()) {
      auto it = FShared.find(c.SharedIndex);
      if (it == FShared.end())
        FReader.Fail(FPart, QStringLiteral("cell %1 uses a shared formula that is not defined").arg(CellName(row, col)));
      const TShared& first = it->second;
      text = ShiftFileFormula(QString::fromUtf8(first.Text.data(), qsizetype(first.Text.size())), row - first.Row, col - first.Col);
    }
  }
  if (text.isEmpty()) return nullptr;
  try {
    std::shared_ptr<TFormula> formula = ParseSharedFormula(FileToCanonicalFormula(text, FReader.FExternalBooks),
                                                           TParseContext(&FSheet, row, col, TFormulaDialect::Canonical()));
    AnchorFormula(*formula, row, col);
    if (keyed) {
      if (!known) shapes->Pattern = std::make_unique<TFormulaPattern>(*formula, FCoordinates);
      Remember(*last, pattern, Keep(*shapes, formula), formula, held, row);
    }
    return formula;
  } catch (const EFormulaError& e) {
    FReader.Fail(FPart, QStringLiteral("the formula of cell %1 does not read: %2 (%3)").arg(CellName(row, col), e.Problem(), text));
  }
}

std::shared_ptr<TFormula> TReader::TFormulaCompiler::FromPattern(std::size_t i, const TCompiledSheet& compiled, std::int32_t group,
                                                                 std::uint64_t& hash) {
  const TCompiledSheet::TGroupShape& shape = compiled.GroupShapes[std::size_t(group)];
  if (shape.Pattern < 0) return nullptr;
  if (FPatternsOfFile.size() <= std::size_t(shape.Pattern)) FPatternsOfFile.resize(compiled.Patterns.size(), nullptr);
  TPatternShapes*& shapes = FPatternsOfFile[std::size_t(shape.Pattern)];
  // (the table the texts of the pattern are compiled into: its first text compiles the pattern)
  if (!shapes) shapes = &FPatterns.try_emplace(compiled.Patterns[std::size_t(shape.Pattern)]).first->second;
  const TFormulaPattern* known = shapes->Pattern.get();
  const std::span<const int> coordinates(compiled.Coordinates.data() + shape.First, shape.Count);
  const TRawCell& c = FParsed.Data.Cells[i];
  if (!known || !known->Usable() || !known->Fits(coordinates) || !known->Within(coordinates, c.Row, c.Col)) return nullptr;
  auto formula = std::make_shared<TFormula>(known->Formula());
  known->Write(coordinates, *formula);
  hash = known->Hash(coordinates);
  KeepSource(*formula, compiled.Patterns[std::size_t(shape.Pattern)], coordinates);
  return formula;
}

void TReader::CompileFormulas(TSheet& sheet, const QString& part, TParsed& parsed) const {
  TFormulaCompiler compiler(*this, sheet, part, parsed);
  parsed.Formulas.resize(parsed.Data.Cells.size());
  parsed.Hashes.assign(parsed.Data.Cells.size(), 0);
  for (std::size_t i = 0; i < parsed.Data.Cells.size(); ++i) parsed.Formulas[i] = compiler.Compile(i, parsed.Hashes[i]);
}

void TReader::ReserveColumns(TSheet& sheet, const TParsed& parsed) {
  for (std::size_t c = 0; c < parsed.ColumnRows.size(); ++c)
    if (parsed.ColumnRows[c]) sheet.ReserveRows(int(c) + 1, parsed.ColumnFirstRows[c], parsed.ColumnRows[c]);
}

void TReader::PlaceSheetCells(TSheet& sheet, const QString& part, TParsed& parsed, const TCompiledSheet* groups,
                              TCompiledSheet* record) const {
  ReserveColumns(sheet, parsed);
  const TSheetData& data = parsed.Data;
  TFormulaCompiler compiler(*this, sheet, part, parsed);
  parsed.PlacedFormulas.reserve(std::size_t(std::count_if(data.Cells.begin(), data.Cells.end(), [](const TRawCell& c) { return c.HasFormula; })));
  std::size_t written = 0;
  int lastRow = 0, lastCol = 0;
  std::vector<std::shared_ptr<TFormula>> ofGroup(groups ? groups->GroupCount : 0);
  // A group is the cells holding one formula of the sheet (a formula made anew for a shape the
  // sheet holds is dropped: its place may serve the next); its first text gives its pattern, when
  // it has its own text.
  std::unordered_map<const TFormula*, std::int32_t> groupOf;
  std::unordered_map<std::string, std::int32_t> patternOf;
  std::string pattern;
  std::vector<int> coordinates;
  const auto recordGroup = [&](std::size_t i, const TFormula* held) {
    const TRawCell& c = data.Cells[i];
    const auto [it, added] = groupOf.try_emplace(held, std::int32_t(groupOf.size()));
    record->Groups[i] = it->second;
    if (!added) return;
    TCompiledSheet::TGroupShape shape;
    if (c.Formula.Length > 0 && FormulaPatternKey(data.View(c.Formula), c.Row, c.Col, pattern, coordinates)) {
      shape.Pattern = patternOf.try_emplace(pattern, std::int32_t(patternOf.size())).first->second;
      if (std::size_t(shape.Pattern) == record->Patterns.size()) record->Patterns.push_back(pattern);
      shape.First = std::uint32_t(record->Coordinates.size());
      shape.Count = std::uint32_t(coordinates.size());
      record->Coordinates.insert(record->Coordinates.end(), coordinates.begin(), coordinates.end());
    }
    record->GroupShapes.push_back(shape);
  };
  for (std::size_t i = 0; i < data.Cells.size(); ++i) {
    const TRawCell& c = data.Cells[i];
    if (!Stored(c)) continue;
    const int cr = c.Row, col = c.Col;
    const std::uint32_t style = StyleOf(c);
    TValue value = CachedValue(c, data);
    TCellSlot* slot = nullptr;
    std::uint64_t hash = 0;
    std::shared_ptr<TFormula> compiled;
    std::int32_t g = -1;
    if (groups) {
      g = groups->Groups[i];
      // (a shared formula's own text is met as the part's reader meets it, for the cells after)
      const bool sharedText = c.SharedFormula && c.Formula.Length > 0;
      if (g >= 0 && ofGroup[std::size_t(g)]) {
        compiled = ofGroup[std::size_t(g)];
        if (sharedText) compiler.NoteShared(i);
      } else if (c.HasFormula) {
        if (g >= 0 && (compiled = compiler.FromPattern(i, *groups, g, hash)) && sharedText) compiler.NoteShared(i);
        if (!compiled) compiled = compiler.Compile(i, hash);
      }
    } else {
      compiled = compiler.Compile(i, hash);
    }
    const bool formula = compiled != nullptr;
    if (formula) {
      slot = &sheet.EnsureSlot(cr, col);
      TWorkspace::PlaceFormula(parsed.PlacedFormulas, sheet, *slot, cr, col, std::move(compiled), hash);
      // (the formula the sheet holds serves the group's other cells)
      if (g >= 0 && !ofGroup[std::size_t(g)]) ofGroup[std::size_t(g)] = parsed.PlacedFormulas.back();
      if (record) recordGroup(i, parsed.PlacedFormulas.back().get());
    } else if (!value.IsEmpty()) {
      // As a cell set to a number that is not finite.
      if (value.IsNumber() && !std::isfinite(value.AsNumber())) value = TValue::Error(TErrorKind::Num);
      slot = &sheet.EnsureSlot(cr, col);
    } else if (style) {
      slot = &sheet.EnsureSlot(cr, col);
    }
    if (!slot) continue;
    if (formula || !value.IsEmpty()) {
      sheet.StoreValue(*slot, value);
      ++written;
      lastRow = std::max(lastRow, cr);
      lastCol = std::max(lastCol, col);
    }
    slot->Style = style;
  }
  sheet.NoteCellsPlaced(written, lastRow, lastCol);
  parsed.Written = written;
  if (record) record->GroupCount = std::uint32_t(groupOf.size());
}

void TReader::SetSheetCells(TSheet& sheet, TParsed& parsed) {
  ReserveColumns(sheet, parsed);
  const TSheetData& data = parsed.Data;
  for (std::size_t i = 0; i < data.Cells.size(); ++i) {
    const TRawCell& c = data.Cells[i];
    if (!Stored(c)) continue;
    const int cr = c.Row, col = c.Col;
    const std::uint32_t style = StyleOf(c);
    const TValue value = CachedValue(c, data);
    if (parsed.Formulas[i]) {
      sheet.SetCompiledFormula(cr, col, std::move(parsed.Formulas[i]));
      if (TCellSlot* slot = sheet.MutableSlot(cr, col)) sheet.StoreValue(*slot, value);
    } else if (!value.IsEmpty()) {
      sheet.SetValue(cr, col, value);
    }
    if (style) sheet.SetStyle(cr, col, style);
  }
}

void TReader::ReadSheet(TSheet& sheet, const QString& part, TParsed& parsed) {
  const pugi::xml_node root = parsed.Doc->document_element();
  const TSheetData& data = parsed.Data;
  TSheetExtras& extras = FFormat.Sheet(sheet);
  TSheetLayout& layout = extras.Layout;

  if (pugi::xml_node pr = Child(root, "sheetPr"))
    if (pugi::xml_node ps = Child(pr, "pageSetUpPr")) extras.Print.FitToPage = BoolAttr(ps, "fitToPage", false);
  if (pugi::xml_node views = Child(root, "sheetViews"))
    if (pugi::xml_node view = Child(views, "sheetView"))
      if (pugi::xml_node pane = Child(view, "pane"))
        if (std::strncmp(pane.attribute("state").value(), "frozen", 6) == 0)
          layout.SetFrozen(int(AttrNumber(pane.attribute("ySplit"))), int(AttrNumber(pane.attribute("xSplit"))));
  if (pugi::xml_node fp = Child(root, "sheetFormatPr")) {
    if (pugi::xml_attribute h = fp.attribute("defaultRowHeight")) layout.SetDefaultRowHeight(PointsToTwips(AttrNumber(h)));
    if (pugi::xml_attribute w = fp.attribute("defaultColWidth")) layout.SetDefaultColWidth(CharsToTwips(AttrNumber(w)));
  }
  if (pugi::xml_node cols = Child(root, "cols"))
    for (pugi::xml_node c = cols.first_child(); c; c = c.next_sibling()) {
      const int first = c.attribute("min").as_int(), last = c.attribute("max").as_int();
      if (first < 1 || last < first || first > kMaxCols)
        Fail(part, QStringLiteral("a column range %1..%2 is outside the sheet").arg(first).arg(last));
      TRowColInfo info;
      if (pugi::xml_attribute w = c.attribute("width"); w && BoolAttr(c, "customWidth", true)) info.Size = CharsToTwips(AttrNumber(w));
      info.Hidden = BoolAttr(c, "hidden", false);
      info.Outline = std::clamp(c.attribute("outlineLevel").as_int(), 0, 7);
      if (info.IsDefault()) continue;
      for (int i = first; i <= std::min(last, kMaxCols); ++i) layout.SetColInfo(i, info);
    }

  for (std::size_t i = 0; i < data.Rows.size(); ++i) {
    const TRawRow& r = data.Rows[i];
    const int row = parsed.RowNumbers[i];
    TRowColInfo info;
    if (r.Height >= 0 && r.CustomHeight) info.Size = PointsToTwips(r.Height);
    info.Hidden = r.Hidden;
    info.Outline = std::clamp(r.Outline, 0, 7);
    if (!info.IsDefault()) layout.SetRowInfo(row, info);
  }
  if (pugi::xml_node prot = Child(root, "sheetProtection"))
    if (BoolAttr(prot, "sheet", false)) FAnyProtected = true;
  TPrintSettings& print = extras.Print;
  if (pugi::xml_node po = Child(root, "printOptions")) {
    print.CenterHorizontally = BoolAttr(po, "horizontalCentered", false);
    print.CenterVertically = BoolAttr(po, "verticalCentered", false);
    print.GridLines = BoolAttr(po, "gridLines", false);
  }
  if (pugi::xml_node pm = Child(root, "pageMargins")) {
    print.MarginLeft = AttrNumber(pm.attribute("left"), print.MarginLeft);
    print.MarginRight = AttrNumber(pm.attribute("right"), print.MarginRight);
    print.MarginTop = AttrNumber(pm.attribute("top"), print.MarginTop);
    print.MarginBottom = AttrNumber(pm.attribute("bottom"), print.MarginBottom);
    print.MarginHeader = AttrNumber(pm.attribute("header"), print.MarginHeader);
    print.MarginFooter = AttrNumber(pm.attribute("footer"), print.MarginFooter);
  }
  if (pugi::xml_node ps = Child(root, "pageSetup")) {
    print.Landscape = std::strcmp(ps.attribute("orientation").value(), "landscape") == 0;
    print.Scale = std::clamp(ps.attribute("scale").as_int(100), 10, 400);
    print.FitWide = std::max(0, ps.attribute("fitToWidth").as_int(1));
    print.FitTall = std::max(0, ps.attribute("fitToHeight").as_int(1));
    print.BlackAndWhite = BoolAttr(ps, "blackAndWhite", false);
    print.PaperSize = std::max(0, ps.attribute("paperSize").as_int(0));
  }
  if (pugi::xml_node hf = Child(root, "headerFooter")) {
    print.Header = Str(Child(hf, "oddHeader").child_value());
    print.Footer = Str(Child(hf, "oddFooter").child_value());
  }
}

void TReader::ReadObjects(const QString& part) {
  QByteArray keep;
  pugi::xml_document doc = Load(part, keep);
  const pugi::xml_node root = doc.document_element();
  if (std::strcmp(Local(root), "sheetObjects") != 0) return; // another program's custom data
  for (pugi::xml_node o = root.first_child(); o; o = o.next_sibling()) {
    if (o.type() != pugi::node_element || !Is(o, "object")) continue;
    TSheet* sheet = FBook.FindSheet(Str(o.attribute("sheet").value()));
    if (!sheet) Fail(part, QStringLiteral("a sheet object names the unknown sheet \"%1\"").arg(Str(o.attribute("sheet").value())));
    TSheetObject obj;
    obj.Id = o.attribute("id").as_int();
    if (obj.Id < 1 || FFormat.FindObject(obj.Id, nullptr)) obj.Id = FFormat.NewObjectId();
    FFormat.NoteObjectId(obj.Id);
    obj.Kind = std::strcmp(o.attribute("kind").value(), "dropDown") == 0 ? TSheetObjectKind::DropDown : TSheetObjectKind::CheckBox;
    obj.Name = Str(o.attribute("name").value());
    obj.LinkedCell = Str(o.attribute("link").value());
    obj.ListSource = Str(o.attribute("list").value());
    obj.Text = Str(o.attribute("text").value());
    obj.Value = o.attribute("value").as_int();
    obj.Rect = {o.attribute("left").as_int(), o.attribute("top").as_int(), o.attribute("right").as_int(),
                o.attribute("bottom").as_int()};
    obj.Visible = BoolAttr(o, "visible", true);
    FFormat.Sheet(*sheet).Objects.Add(obj);
  }
}

void TReader::Prepare() {
  // The main part, from the package relationships.
  QString main = QStringLiteral("xl/workbook.xml");
  for (const auto& [id, rel] : ReadRels(QString()))
    if (rel.Type == QLatin1String(kRelOfficeDocument) || rel.Type.endsWith(QLatin1String("/officeDocument"))) main = rel.Target;
  if (!FZip.Has(main)) Fail(main, QStringLiteral("the package holds no workbook"));
  const std::map<QString, TRel> rels = ReadRels(main);
  QString stylesPart, stringsPart;
  QStringList& customParts = FCustomParts;
  for (const auto& [id, rel] : rels) {
    if (rel.Type.endsWith(QLatin1String("/styles"))) stylesPart = rel.Target;
    else if (rel.Type.endsWith(QLatin1String("/sharedStrings"))) stringsPart = rel.Target;
    else if (rel.Type.endsWith(QLatin1String("/customXml")) && !rel.External) customParts << rel.Target;
  }
  if (!stylesPart.isEmpty() && FZip.Has(stylesPart)) ReadStyles(stylesPart);
  if (!stringsPart.isEmpty() && FZip.Has(stringsPart)) FStringsPacked = FZip.ReadPacked(stringsPart);
  else FStringsDone.set_value();

  FMainPart = main;
  FMainDoc = Load(main, FMainKeep);
  const pugi::xml_node root = FMainDoc.document_element();

  // External books by number.
  if (pugi::xml_node refs = Child(root, "externalReferences"))
    for (pugi::xml_node r = refs.first_child(); r; r = r.next_sibling()) {
      QString table;
      auto it = rels.find(Str(Attr(r, "id").value()));
      if (it != rels.end() && FZip.Has(it->second.Target))
        for (const auto& [lid, link] : ReadRels(it->second.Target))
          if (link.Type.endsWith(QLatin1String("/externalLinkPath")) || link.External) table = TableNameOfTarget(link.Target);
      FExternalBooks.push_back(table);
    }

  // Sheets first, so that formulas find every sheet of the book.
  std::vector<std::pair<TSheet*, QString>>& sheets = FSheets;
  const pugi::xml_node sheetList = Child(root, "sheets");
  for (pugi::xml_node s = sheetList.first_child(); s; s = s.next_sibling()) {
    if (s.type() != pugi::node_element || !Is(s, "sheet")) continue;
    const QString name = Str(s.attribute("name").value());
    auto it = rels.find(Str(Attr(s, "id").value()));
    if (it == rels.end() || !FZip.Has(it->second.Target))
      Fail(main, QStringLiteral("the part of sheet \"%1\" is missing").arg(name));
    const QString problem = FBook.CheckSheetName(name);
    if (!problem.isEmpty()) Fail(main, QStringLiteral("sheet name \"%1\": %2").arg(name, problem));
    sheets.emplace_back(&FBook.AddSheet(name), it->second.Target);
  }
  if (sheets.empty()) Fail(main, QStringLiteral("the workbook has no sheet"));
}

void TReader::PrepareCells() {
  const QString& main = FMainPart;
  const pugi::xml_node root = FMainDoc.document_element();
  std::vector<std::pair<TSheet*, QString>>& sheets = FSheets;

  // The book computes by itself only once it is read: not once for every cell placed.
  bool& autoRecalc = FAutoRecalc;
  autoRecalc = FBook.AutoRecalc();
  FBook.SetAutoRecalc(false);
  if (pugi::xml_node calc = Child(root, "calcPr")) {
    FBook.SetIterationEnabled(BoolAttr(calc, "iterate", false));
    FBook.SetIterationMax(calc.attribute("iterateCount").as_int(100));
    FBook.SetIterationMaxChange(AttrNumber(calc.attribute("iterateDelta"), 0.001));
    const char* mode = calc.attribute("calcMode").value();
    if (!std::strcmp(mode, "manual")) autoRecalc = false;
    else if (!std::strcmp(mode, "auto")) autoRecalc = true;
  }

  if (pugi::xml_node names = Child(root, "definedNames"))
    for (pugi::xml_node n = names.first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_element) continue;
      const QString name = Str(n.attribute("name").value());
      TSheet* scope = nullptr;
      if (pugi::xml_attribute local = n.attribute("localSheetId")) {
        const std::size_t i = local.as_uint();
        if (i >= sheets.size()) Fail(main, QStringLiteral("the name \"%1\" belongs to a sheet that does not exist").arg(name));
        scope = sheets[i].first;
      }
      const QString definition = FileToCanonicalFormula(Str(n.child_value()), FExternalBooks);
      if (name.startsWith(QLatin1String("_xlnm."), Qt::CaseInsensitive)) {
        if (!scope) continue;
        // "Bilan!$A$1:$H$40" -> "$A$1:$H$40"
        QStringList areas;
        for (QString a : definition.split(QLatin1Char(','))) {
          const int bang = a.lastIndexOf(QLatin1Char('!'));
          areas << (bang >= 0 ? a.mid(bang + 1) : a);
        }
        if (name.compare(QLatin1String("_xlnm.Print_Area"), Qt::CaseInsensitive) == 0)
          FFormat.Sheet(*scope).Print.PrintArea = areas.join(QLatin1Char(','));
        else if (name.compare(QLatin1String("_xlnm.Print_Titles"), Qt::CaseInsensitive) == 0)
          FFormat.Sheet(*scope).Print.PrintTitles = areas.join(QLatin1Char(','));
        continue;
      }
      if (BoolAttr(n, "hidden", false) && name.startsWith(QLatin1Char('_'))) continue;
      try {
        FBook.DefineName(name, definition, scope);
      } catch (const EFormulaError& e) {
        Fail(main, QStringLiteral("the defined name \"%1\" does not read: %2").arg(name, e.Problem()));
      }
    }

  // The sheets' parts are unpacked and parsed side by side, then read into the book in order.
  qint64 total = 0;
  for (const auto& [sheet, part] : sheets)
    if ((total += FZip.PartSize(part)) > FZip.TotalAllowance())
      Fail(part, QStringLiteral("the sheets expand to more than %1 bytes, too much for a package of %2 bytes")
                     .arg(FZip.TotalAllowance()).arg(FPackageSize));
  FParsed = ParseAll(sheets);
  FMainDoc.reset();
  FMainKeep.clear();
}

void TReader::Finish() {
  const std::vector<std::pair<TSheet*, QString>>& sheets = FSheets;
  std::vector<TParsed>& parsed = FParsed;
  // The formulas of the sheets placed as they were read are numbered in the book's order,
  // whatever the threads that placed them; then the cells of the other sheets (repeated or out
  // of order) are set one by one.
  TWorkspace& space = FBook.Workspace();
  std::size_t formulas = 0, placedFormulas = 0, changed = 0;
  std::vector<std::size_t> placing, firstIds;
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    formulas += parsed[i].FormulaCount;
    if (!parsed[i].Ordered) continue;
    placing.push_back(i);
    firstIds.push_back(placedFormulas);
    placedFormulas += parsed[i].PlacedFormulas.size();
    changed += parsed[i].Written;
  }
  space.ReserveFormulas(formulas);
  const std::int32_t firstId = space.AddFormulaRoom(placedFormulas);
  ForEachOnWorkers(placing.size(), [&](std::size_t k) {
    space.NumberFormulas(*sheets[placing[k]].first, parsed[placing[k]].PlacedFormulas, firstId + std::int32_t(firstIds[k]));
  });
  space.FormulasPlaced(FBook, firstId, placedFormulas);
  space.CellsPlaced(changed, [&](std::vector<TCellRef>& list) {
    for (const std::size_t i : placing) {
      TSheet& sheet = *sheets[i].first;
      for (int r = 1; r <= sheet.LastRow(); ++r)
        for (int c = 1; c <= sheet.ColumnCount(); ++c)
          if (const TCellSlot* slot = sheet.Slot(r, c); slot && (slot->Formula >= 0 || slot->Kind != TValueKind::Empty))
            list.push_back({&sheet, r, c});
    }
  });
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (!parsed[i].Ordered) SetSheetCells(*sheets[i].first, parsed[i]);
    ReadSheet(*sheets[i].first, sheets[i].second, parsed[i]);
    parsed[i] = TParsed(); // its cells are in the sheet now
  }
  FFormat.ProtectionEnabled = FAnyProtected;
  for (const QString& part : FCustomParts)
    if (FZip.Has(part)) ReadObjects(part);
  if (FAutoRecalc) {
    FBook.SetAutoRecalc(true);
    FBook.Workspace().Recalc(FBook);
  }
}

} // namespace

struct TXlsxRead::TState {
  TReader Reader;
};

TXlsxRead::TXlsxRead(const QByteArray& data, const QString& fileName, TWorkbook& book, TBookFormat& format,
                     const TReadLimits& limits)
    : FState(new TState{TReader(data, fileName, book, format, limits)}) {}
TXlsxRead::~TXlsxRead() = default;
void TXlsxRead::Prepare() { FState->Reader.Prepare(); }
void TXlsxRead::PrepareCells() { FState->Reader.PrepareCells(); }
void TXlsxRead::Finish() { FState->Reader.Finish(); }

void ReadXlsx(const QByteArray& data, const QString& fileName, TWorkbook& book, TBookFormat& format,
              const TReadLimits& limits, int* compiledSheets) {
  TReader reader(data, fileName, book, format, limits);
  reader.Run();
  if (compiledSheets) *compiledSheets = reader.CompiledSheets();
}

std::vector<std::pair<QString, TCompiledSheet>> CompileSheets(const QByteArray& data, const QString& fileName) {
  std::vector<std::pair<QString, TCompiledSheet>> sheets;
  TWorkspace space;
  TWorkbook& book = space.AddBook(QFileInfo(fileName).fileName());
  TBookFormat format;
  format.Attach(book);
  TReader reader(data, fileName, book, format, TReadLimits(), &sheets);
  reader.Run();
  std::erase_if(sheets, [](const auto& s) { return s.second.SourceSize == 0; });
  return sheets;
}

} // namespace zelvane::sheet
