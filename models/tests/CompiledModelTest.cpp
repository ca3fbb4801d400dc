// The built models read from the compiled cells they carry give the very books their sheets' XML
// gives; compiled cells that are damaged, of another form or of another part are left aside.
#include "platform/sheet/core/BookFormat.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookBytes.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/CompiledSheet.h"
#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/io/XlsxWriter.h"
#include "platform/sheet/io/ZipPackage.h"

#include <QDir>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

using namespace zelvane::sheet;

namespace {

const QDir kProgram(QStringLiteral(ZELVANE_PROGRAM_DIR));

QStringList ModelFiles() { return kProgram.entryList({QStringLiteral("*.ztw")}, QDir::Files, QDir::Name); }

QByteArray ModelBytes(const QString& name) {
  std::unique_ptr<TLargeBlock> keep;
  const QByteArray view = ReadBookBytes(kProgram.filePath(name), keep);
  return QByteArray(view.constData(), view.size()); // a copy of its own
}

// Books read into one workspace, as a dossier opens them.
struct TBooks {
  TWorkspace Space;
  std::vector<std::unique_ptr<TBookFormat>> Formats;
  std::vector<TWorkbook*> Books;
  int Compiled = 0;

  void Read(const QString& name, const QByteArray& data, bool takeCompiled) {
    TWorkbook& book = Space.AddBook(name);
    Formats.push_back(std::make_unique<TBookFormat>());
    TReadLimits limits;
    limits.TakeCompiled = takeCompiled;
    int compiled = 0;
    ReadXlsx(data, name, book, *Formats.back(), limits, &compiled);
    Compiled += compiled;
    Books.push_back(&book);
  }
  // Everything a book file keeps of each book: cells, formula texts, names, styles, sizes,
  // protection, page set-up and sheet objects.
  std::vector<QByteArray> Saved() const {
    std::vector<QByteArray> saved;
    for (std::size_t i = 0; i < Books.size(); ++i) saved.push_back(WriteXlsx(*Books[i], *Formats[i], Books[i]->Name()));
    return saved;
  }
};

TEST(CompiledModels, EveryModelReadsAsFromItsSheetsAndComputesAlike) {
  const QStringList files = ModelFiles();
  if (files.size() < 8) GTEST_SKIP() << "no models built";
  TBooks compiled, xml;
  int sheets = 0;
  for (const QString& name : files) {
    const QByteArray data = ModelBytes(name);
    compiled.Read(name, data, true);
    xml.Read(name, data, false);
    sheets += compiled.Books.back()->SheetCount();
    EXPECT_EQ(compiled.Books.back()->SheetCount(), xml.Books.back()->SheetCount()) << name.toStdString();
  }
  // Every sheet of every model came from its compiled cells, and none when they are left aside.
  EXPECT_EQ(compiled.Compiled, sheets);
  EXPECT_EQ(xml.Compiled, 0);
  const auto same = [&](const char* when) {
    const std::vector<QByteArray> a = compiled.Saved(), b = xml.Saved();
    for (std::size_t i = 0; i < a.size(); ++i)
      EXPECT_TRUE(a[i] == b[i]) << files[int(i)].toStdString() << " " << when;
  };
  same("as read");
  compiled.Space.FullRecalc();
  xml.Space.FullRecalc();
  same("computed");
}

// A model's package with the compiled cells of its first sheet changed by Change (their bytes)
// or the package otherwise changed by Package.
QByteArray Changed(const QByteArray& data, const std::function<void(std::string&)>& change,
                   const std::function<void(const QString&, std::string&)>& part = {}) {
  TZipReader in(data, QStringLiteral("m.ztw"));
  TZipWriter out;
  bool first = true;
  for (const QString& name : in.Parts()) {
    std::string bytes = in.Read(name).toStdString();
    if (IsCompiledPart(name) && first) {
      first = false;
      if (change) change(bytes);
    }
    if (part) part(name, bytes);
    out.Add(name, std::move(bytes));
  }
  return out.Finish(QStringLiteral("m.ztw"));
}

TEST(CompiledModels, CompiledCellsThatDoNotStandAreLeftForTheSheets) {
  const QString name = QStringLiteral("decis.ztw");
  if (!kProgram.exists(name)) GTEST_SKIP() << "no models built";
  const QByteArray data = ModelBytes(name);
  TBooks reference;
  reference.Read(name, data, false);
  const QByteArray expected = reference.Saved().front();
  const int sheets = reference.Books.front()->SheetCount();
  ASSERT_GE(sheets, 2);

  const auto putU32 = [](std::string& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
  struct TCase {
    const char* What;
    std::function<void(std::string&)> Change;
    std::function<void(const QString&, std::string&)> Part;
  };
  const std::vector<TCase> cases = {
      {"another form", [&](std::string& b) { putU32(b, 4, 999); }, {}},
      {"another magic", [](std::string& b) { b[0] = 'X'; }, {}},
      {"cut short", [](std::string& b) { b.resize(b.size() / 2); }, {}},
      {"a byte more", [](std::string& b) { b += 'x'; }, {}},
      {"empty", [](std::string& b) { b.clear(); }, {}},
      {"counts beyond the bytes", [&](std::string& b) { putU32(b, 24, 0x7fffffff); }, {}},
      {"rows out of order", [&](std::string& b) { putU32(b, 48, 0); }, {}},
      {"a cell of an unknown kind",
       [&](std::string& b) {
         std::uint32_t rows = 0;
         std::memcpy(&rows, b.data() + 20, 4);
         b[48 + std::size_t(rows) * 17 + 1] = 0x7f;
       },
       {}},
      {"texts shorter than the cells say",
       [&](std::string& b) {
         std::uint64_t text = 0;
         std::memcpy(&text, b.data() + 32, 8);
         text -= 1;
         std::memcpy(b.data() + 32, &text, 8);
       },
       {}},
      {"a cell's group beyond the groups", [&](std::string& b) { putU32(b, 28, 0); }, {}},
      {"the sheet changed since",
       {},
       [](const QString& n, std::string& b) {
         if (!IsCompiledPart(n) && n.startsWith(QStringLiteral("xl/worksheets/sheet1.xml")))
           b.insert(b.rfind("</worksheet>"), "<!-- edited -->");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const QByteArray changed = Changed(data, c.Change, c.Part);
    TBooks books;
    ASSERT_NO_THROW(books.Read(name, changed, true));
    // The damaged sheet was read from its part, the others from their compiled cells.
    EXPECT_EQ(books.Compiled, sheets - 1);
    EXPECT_TRUE(books.Saved().front() == expected);
  }
}

// Bytes changed anywhere in the compiled cells read as a book or as a clear error, never a crash:
// what the form cannot tell from good bytes (a value's digits) is read as written.
TEST(CompiledModels, RandomlyDamagedCompiledCellsReadOrFailCleanly) {
  const QString name = QStringLiteral("trevix.ztw");
  if (!kProgram.exists(name)) GTEST_SKIP() << "no models built";
  const QByteArray data = ModelBytes(name);
  std::mt19937 random(75);
  int read = 0, refused = 0;
  for (int round = 0; round < 300; ++round) {
    const QByteArray changed = Changed(data, [&](std::string& b) {
      for (int k = 0; k < 1 + round % 4; ++k) b[std::size_t(random() % b.size())] = char(random());
    });
    TBooks books;
    try {
      books.Read(name, changed, true);
      ++read;
    } catch (const EBookFileError&) {
      ++refused;
    }
  }
  EXPECT_EQ(read + refused, 300);
  EXPECT_GT(read, 0);
}

} // namespace
