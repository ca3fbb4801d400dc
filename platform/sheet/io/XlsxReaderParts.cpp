// The package reader's sheet parts read side by side: scanned from their bytes or from their
// compiled cells, then parsed.
#include "platform/sheet/io/XlsxReaderInternal.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/SheetDataScanner.h"

#include <pugixml.hpp>
#include <algorithm>
#include <exception>

namespace zelvane::sheet::xlsxread {

TReader::TParsed TReader::Parse(TSheet& sheet, TZipReader::TPacked& packed, TScanRooms& rooms, TCompiledSheet* record) {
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

bool TReader::ParseCompiled(TSheet& sheet, const QString& part, std::uint32_t crc, qint64 size, const TZipReader::TPacked& packed,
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

} // namespace zelvane::sheet::xlsxread
