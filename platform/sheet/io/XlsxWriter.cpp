// The package writer: the sheets compressed side by side and handed on in order, the parts ahead
// of them, and the writes the program calls.
#include "platform/sheet/io/XlsxWriter.h"
#include "platform/sheet/io/XlsxWriterInternal.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/XlsxCommon.h"
#include "platform/sheet/io/ZipPackage.h"
#include "platform/sheet/core/WorkerThreads.h"

#include <condition_variable>
#include <optional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace zelvane::sheet::xlsxwrite {

namespace {

// A sheet's part: deflated whole once written (Whole), or, longer than a chunk, compressed as it is
// written (Packed).
struct TSheetPart {
  TDeflatedPart Whole;
  std::unique_ptr<TPartDeflater> Packed;
};

// A sheet's text compressed as its pieces come, in order. The text is handed to the compressor
// where the rows of a whole sheet's text written at once would be: at the first row's end past
// each chunk. The bytes thus do not depend on how the rows were cut into pieces.
class TSheetPacker {
public:
  // The next piece of text, with the ends of its rows (offsets in Text, in order).
  void Take(std::string_view text, const std::vector<std::uint32_t>& rowEnds) {
    // (room at once for what waits: less than a chunk and a row)
    if (FPending.capacity() == 0) FPending.reserve(kChunk + (64u << 10));
    std::size_t from = 0;
    for (const std::uint32_t end : rowEnds) {
      if (FPending.size() + (end - from) < kChunk) continue;
      const std::string_view upTo = text.substr(from, end - from);
      if (!FPacked) FPacked = std::make_unique<TPartDeflater>();
      if (FPending.empty()) {
        FPacked->Feed(upTo);
      } else {
        FPending += upTo;
        FPacked->Feed(FPending);
        FPending.clear();
      }
      from = end;
    }
    FPending += text.substr(from);
  }
  TSheetPart Finish() {
    TSheetPart part;
    if (FPacked) {
      FPacked->Feed(FPending);
      FPacked->Finish();
      part.Packed = std::move(FPacked);
    } else {
      part.Whole = DeflateWhole(FPending, 1);
    }
    FPending = std::string();
    return part;
  }

private:
  static constexpr std::size_t kChunk = TPartDeflater::kPiece;
  std::unique_ptr<TPartDeflater> FPacked;
  std::string FPending; // the text since the last cut
};

// How many threads write a book's sheets: the pieces share nothing but the book they read.
constexpr int kMostSheetWriters = 8;
// Sheets begun and not yet in the package, at most: each holds its compressor and its packed bytes.
constexpr std::size_t kMostOpenSheets = 5;

} // namespace

void TWriter::WriteSheets(TZipWriter& zip, const TZipWriter::TSink& sink, bool anyObjects) {
  // Each thread takes the next work: first the sheets' plans (the sheets planned are numbered in
  // order: their strings and the books they name, which their pieces wait for; once all are, the
  // parts that go ahead of the sheets are added); then the pieces of the sheets numbered, each
  // made into a text of the pool. A sheet begins when the one before it has a quarter of its
  // pieces taken, so that a few sheets (kMostOpenSheets at most) are compressed side by side. The
  // thread that brings the piece a sheet waits for compresses it and the ones after it that are
  // ready: a sheet's text is compressed in order while its next pieces are made. A sheet
  // compressed whole goes out once the ones before it have.
  const std::size_t count = std::size_t(FBook.SheetCount());
  const int threads = WorkerThreadsUpTo(kMostSheetWriters);
  const std::size_t mostTexts = std::size_t(threads) + 4;
  std::vector<TSheetPlan> plans(count);
  struct TSheetState {
    std::mutex Lock;
    std::vector<TPieceText*> Ready; // by piece, until compressed
    std::size_t Next = 0;           // the piece to compress next
    bool Busy = false;              // a thread is compressing
    TSheetPacker Packer;
  };
  std::vector<TSheetState> sheets(count);
  // The works, under Lock.
  std::mutex lock;
  std::condition_variable changed;
  bool numbering = false;    // a thread numbers the sheets planned
  std::size_t numbered = 0;  // the sheets numbered, whose pieces may be made
  std::size_t nextPlan = 0, planned = 0; // plans taken; the first sheets, all planned
  std::vector<char> planDone(count, 0);
  std::vector<std::size_t> firstKey(count + 1, 0), taken(count, 0); // a sheet's pieces' order; pieces taken
  std::size_t open = 0;                                               // the first sheet with pieces to take
  std::size_t handedOut = 0;                                          // the sheets in the package
  std::vector<std::unique_ptr<TPieceText>> texts;
  std::vector<TPieceText*> freeTexts;
  std::exception_ptr failure;
  std::size_t failedAt = count + 1; // the sheet that failed (count: the parts ahead of them)
  // The parts in the package, under OutLock.
  std::mutex outLock;
  bool aheadOut = false;
  std::vector<std::optional<TSheetPart>> written(count);
  std::size_t nextOut = 0;
  const auto partName = [](std::size_t i) { return QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1); };
  const auto handOut = [&] { // under OutLock
    for (; aheadOut && nextOut < count && written[nextOut]; ++nextOut) {
      TSheetPart& done = *written[nextOut];
      if (done.Packed) zip.Add(partName(nextOut), std::move(*done.Packed));
      else zip.Add(partName(nextOut), std::move(done.Whole));
      written[nextOut].reset();
      zip.Flush(FFile, sink);
      const std::lock_guard guard(lock);
      handedOut = nextOut + 1;
      changed.notify_all();
    }
  };
  const auto fail = [&](std::size_t at, std::exception_ptr error) {
    const std::lock_guard guard(lock);
    if (at < failedAt) {
      failedAt = at;
      failure = std::move(error);
    }
    changed.notify_all();
  };
  // Compresses the sheet's pieces ready from the next on, unless a thread does already.
  const auto compress = [&](std::size_t s) {
    TSheetState& state = sheets[s];
    std::unique_lock guard(state.Lock);
    if (state.Busy) return;
    state.Busy = true;
    while (state.Next < state.Ready.size() && state.Ready[state.Next]) {
      TPieceText* text = std::exchange(state.Ready[state.Next], nullptr);
      guard.unlock();
      state.Packer.Take(text->Text, text->RowEnds);
      {
        const std::lock_guard poolGuard(lock);
        freeTexts.push_back(text);
        changed.notify_all();
      }
      guard.lock();
      ++state.Next;
    }
    state.Busy = false;
    if (state.Next < state.Ready.size()) return;
    guard.unlock();
    TSheetPart part = state.Packer.Finish();
    const std::lock_guard out(outLock);
    written[s] = std::move(part);
    handOut();
  };
  // The next piece in order among the sheets numbered and open (under Lock): its sheet, or Count.
  const auto nextPieceSheet = [&] {
    std::size_t best = count;
    for (std::size_t s = open; s < numbered && s < handedOut + kMostOpenSheets; ++s)
      if (taken[s] < plans[s].Pieces() && (best == count || firstKey[s] + taken[s] < firstKey[best] + taken[best])) best = s;
    return best;
  };
  // Once every sheet is numbered: the parts ahead of the sheets.
  const auto ahead = [&] {
    try {
      const std::lock_guard out(outLock);
      AheadParts(zip, anyObjects);
      zip.Flush(FFile, sink);
      aheadOut = true;
      handOut();
    } catch (...) {
      fail(count, std::current_exception());
    }
  };
  // Numbers the sheets planned in order, unless a thread does already (under Lock, held by Guard).
  const auto number = [&](std::unique_lock<std::mutex>& guard) {
    if (numbering) return;
    numbering = true;
    while (numbered < planned) {
      const std::size_t s = numbered;
      guard.unlock();
      try {
        NumberSheet(plans[s]);
      } catch (...) {
        fail(s, std::current_exception());
        guard.lock();
        return;
      }
      guard.lock();
      ++numbered;
      changed.notify_all();
    }
    numbering = false;
    if (numbered == count) {
      guard.unlock();
      ahead();
      guard.lock();
    }
  };
  if (count == 0) ahead();
  const auto work = [&] {
    for (;;) {
      std::unique_lock guard(lock);
      changed.wait(guard, [&] {
        return failure || nextPlan < count || open >= count ||
               (nextPieceSheet() < count && (!freeTexts.empty() || texts.size() < mostTexts));
      });
      if (failure) return;
      if (nextPlan < count) {
        const std::size_t s = nextPlan++;
        guard.unlock();
        try {
          PlanSheet(int(s) + 1, plans[s]);
          sheets[s].Ready.assign(plans[s].Pieces(), nullptr);
        } catch (...) {
          fail(s, std::current_exception());
          return;
        }
        guard.lock();
        planDone[s] = 1;
        for (; planned < count && planDone[planned]; ++planned)
          firstKey[planned + 1] = firstKey[planned] + (plans[planned].Pieces() + 3) / 4;
        changed.notify_all();
        number(guard);
        continue;
      }
      if (open >= count) return;
      // A text taken before the piece: the earliest piece taken is always made, and so frees its
      // text once compressed.
      if (freeTexts.empty()) {
        texts.push_back(std::make_unique<TPieceText>());
        freeTexts.push_back(texts.back().get());
      }
      TPieceText* text = freeTexts.back();
      freeTexts.pop_back();
      const std::size_t s = nextPieceSheet(), piece = taken[s]++;
      while (open < count && open < planned && taken[open] == plans[open].Pieces()) ++open;
      guard.unlock();
      try {
        try {
          SheetPiece(plans[s], piece, *text);
          {
            const std::lock_guard sheetGuard(sheets[s].Lock);
            sheets[s].Ready[piece] = text;
          }
          compress(s);
        } catch (const EBookFileError&) {
          throw;
        } catch (const std::runtime_error&) {
          throw EBookFileError(FFile, partName(s), QStringLiteral("cannot compress the part"));
        }
      } catch (...) {
        fail(s, std::current_exception());
        return;
      }
    }
  };
  ForEachOnWorkers(std::size_t(threads), [&](std::size_t) { work(); }, threads);
  if (failure) std::rethrow_exception(failure);
}

void TWriter::AheadParts(TZipWriter& zip, bool anyObjects) {
  std::string workbook = Workbook();
  const std::size_t sheetCount = std::size_t(FBook.SheetCount());

  std::string types = kXmlHead;
  types += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
           "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
  for (std::size_t i = 1; i <= sheetCount; ++i)
    types += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  for (std::size_t i = 1; i <= FExternals.size(); ++i)
    types += "<Override PartName=\"/xl/externalLinks/externalLink" + std::to_string(i) +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml\"/>";
  types += "</Types>";
  zip.Add(QStringLiteral("[Content_Types].xml"), std::move(types));

  std::string rels = kXmlHead;
  rels += "<Relationships xmlns=\"";
  rels += kPkgRelNs;
  rels += "\"><Relationship Id=\"rId1\" Type=\"";
  rels += kRelOfficeDocument;
  rels += "\" Target=\"xl/workbook.xml\"/></Relationships>";
  zip.Add(QStringLiteral("_rels/.rels"), std::move(rels));

  std::string wbRels = kXmlHead;
  wbRels += "<Relationships xmlns=\"";
  wbRels += kPkgRelNs;
  wbRels += "\">";
  for (std::size_t i = 1; i <= sheetCount; ++i)
    wbRels += "<Relationship Id=\"rIdS" + std::to_string(i) + "\" Type=\"" + kRelWorksheet + "\" Target=\"worksheets/sheet" +
              std::to_string(i) + ".xml\"/>";
  wbRels += std::string("<Relationship Id=\"rIdStyles\" Type=\"") + kRelStyles + "\" Target=\"styles.xml\"/>";
  wbRels += std::string("<Relationship Id=\"rIdStrings\" Type=\"") + kRelSharedStrings + "\" Target=\"sharedStrings.xml\"/>";
  for (std::size_t i = 1; i <= FExternals.size(); ++i)
    wbRels += "<Relationship Id=\"rIdX" + std::to_string(i) + "\" Type=\"" + kRelExternalLink +
              "\" Target=\"externalLinks/externalLink" + std::to_string(i) + ".xml\"/>";
  if (anyObjects)
    wbRels += std::string("<Relationship Id=\"rIdObjects\" Type=\"") + kRelCustomXml + "\" Target=\"../customXml/item1.xml\"/>";
  wbRels += "</Relationships>";
  zip.Add(QStringLiteral("xl/_rels/workbook.xml.rels"), std::move(wbRels));
  zip.Add(QStringLiteral("xl/workbook.xml"), std::move(workbook));
  zip.Add(QStringLiteral("xl/styles.xml"), Styles());
}

void TWriter::Run(TZipWriter& zip, const TZipWriter::TSink& sink) {
  bool anyObjects = false;
  for (int i = 1; i <= FBook.SheetCount(); ++i)
    if (const TSheetExtras* x = FFormat.FindSheet(FBook.Sheet(i)); x && x->Objects.Count()) anyObjects = true;
  WriteSheets(zip, sink, anyObjects);
  zip.Add(QStringLiteral("xl/sharedStrings.xml"), SharedStrings());
  for (std::size_t i = 0; i < FExternals.size(); ++i) {
    std::string link = kXmlHead;
    link += "<externalLink xmlns=\"";
    link += kMainNs;
    link += "\"><externalBook xmlns:r=\"";
    link += kRelNs;
    link += "\" r:id=\"rId1\"><sheetNames>";
    for (const QString& s : FExternals[i].Sheets) {
      link += "<sheetName";
      Attr(link, "val", s);
      link += "/>";
    }
    link += "</sheetNames></externalBook></externalLink>";
    zip.Add(QStringLiteral("xl/externalLinks/externalLink%1.xml").arg(i + 1), std::move(link));
    std::string lr = kXmlHead;
    lr += "<Relationships xmlns=\"";
    lr += kPkgRelNs;
    lr += "\"><Relationship Id=\"rId1\" Type=\"";
    lr += kRelExternalPath;
    lr += "\"";
    Attr(lr, "Target", FExternals[i].Book);
    lr += " TargetMode=\"External\"/></Relationships>";
    zip.Add(QStringLiteral("xl/externalLinks/_rels/externalLink%1.xml.rels").arg(i + 1), std::move(lr));
  }
  if (anyObjects) zip.Add(QStringLiteral("customXml/item1.xml"), Objects());
}

} // namespace zelvane::sheet::xlsxwrite

namespace zelvane::sheet {

QByteArray WriteXlsx(const TWorkbook& book, const TBookFormat& format, const QString& fileName) {
  QByteArray out;
  WriteXlsx(book, format, fileName, [&out](const char* data, std::size_t size) { out.append(data, qsizetype(size)); });
  return out;
}

void WriteXlsx(const TWorkbook& book, const TBookFormat& format, const QString& fileName, const TZipWriter::TSink& sink) {
  TZipWriter zip;
  xlsxwrite::TWriter(book, format, fileName).Run(zip, sink);
  zip.Finish(fileName, sink);
}

} // namespace zelvane::sheet
