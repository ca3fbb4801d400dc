// Book files kept whole: every feature through both file types, saves that fail or repeat, texts
// escaped, books computing by themselves, files that are no workbook and independent readers.
#include "platform/sheet/io/tests/BookFileFixture.h"
#include "platform/sheet/io/tests/QStringPrint.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookFile.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/io/XlsxWriter.h"
#include "platform/sheet/io/ZipPackage.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <clocale>

using namespace zelvane::sheet;
using namespace zelvane::sheet::test;

namespace {

// Reads one file into a fresh workspace. Besides the book being read ("histo.ztw"), it holds a
// second book "annuel.ztw" whose sheet Compte has 7 at row 12, column 3, so formulas that name
// [annuel.ztw]Compte!C12 find a book to resolve against.
struct TLoaded {
  TWorkspace Space;
  // Refers into Space. It is declared after Space, so Space is already constructed when the
  // initializer calls AddBook. It stays valid only as long as this TLoaded lives.
  TWorkbook& Book;
  TBookFormat Format;
  TBookFileType Type;
  explicit TLoaded(const QString& path) : Book(Space.AddBook(QStringLiteral("histo.ztw"))) {
    Space.AddBook(QStringLiteral("annuel.ztw")).AddSheet(QStringLiteral("Compte")).SetNumber(12, 3, 7);
    // Type is the file type the reader reports, which the tests compare with the type chosen from
    // the extension.
    Type = ReadBookFile(path, Book, Format);
  }
};

} // namespace

// Each file type is written from a rich book and read back into a separate workspace, then
// compared feature by feature.
TEST_F(BookFileTest, EveryFeatureSurvivesBothFileTypes) {
  for (const QString& name : {QStringLiteral("book.ztw"), QStringLiteral("book.xlsx")}) {
    SCOPED_TRACE(name.toStdString());
    TRichBook src;
    // FileTypeOfPath chooses the type from the extension, so "book.ztw" and "book.xlsx" take the
    // two writers.
    WriteBookFile(Path(name), src.Book, src.Format, FileTypeOfPath(name));
    TLoaded dst(Path(name));
    EXPECT_EQ(dst.Type, FileTypeOfPath(name));
    // Asserted rather than expected, since Sheet(2) below would otherwise reach past the read
    // sheets.
    ASSERT_EQ(dst.Book.SheetCount(), 2);
    TSheet& a = src.Book.Sheet(1);
    TSheet& b = dst.Book.Sheet(1);
    EXPECT_EQ(dst.Book.Sheet(2).Name(), QStringLiteral("Param sav"));
    // Compares every cell of A1:D2 of the first sheet, both the value and the formula text.
    for (int r = 1; r <= 2; ++r)
      for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(b.Value(r, c), a.Value(r, c)) << r << "," << c; // cached results without recalculation
        EXPECT_EQ(b.Formula(r, c), a.Formula(r, c)) << r << "," << c;
      }
    // B2 holds 8: the independent reader reports its formula as =[1]Compte!C12+1, and C12 of
    // Compte is 7, so 7 + 1 = 8.
    EXPECT_EQ(b.Value(2, 1).AsNumber(), 13);
    EXPECT_EQ(b.Value(2, 2).AsNumber(), 8);
    // Styles are compared by their resolved formats, not by index, since the read book interns
    // into its own style table.
    EXPECT_EQ(dst.Format.Styles.Format(b.Style(1, 1)), src.Format.Styles.Format(src.Styled));
    EXPECT_EQ(dst.Format.Styles.Format(b.Style(5, 5)), src.Format.Styles.Format(src.Styled));
    // A1 holds 1.5, shown by the style's percent format with two decimals: 1.5 × 100 = 150,
    // written "150,00%".
    EXPECT_EQ(b.Text(1, 1), QStringLiteral("150,00%")) << "number format of the style";
    EXPECT_EQ(dst.Format.Sheet(b).Layout, src.Format.Sheet(a).Layout);
    EXPECT_EQ(dst.Format.Sheet(b).Print, src.Format.Sheet(a).Print);
    EXPECT_EQ(dst.Format.Sheet(b).Objects, src.Format.Sheet(a).Objects);
    EXPECT_EQ(dst.Format.Sheet(dst.Book.Sheet(2)).Objects, src.Format.Sheet(src.Book.Sheet(2)).Objects);
    EXPECT_EQ(dst.Format.Palette, src.Format.Palette);
    EXPECT_TRUE(dst.Format.ProtectionEnabled);
    EXPECT_TRUE(dst.Book.IterationEnabled());
    EXPECT_EQ(dst.Book.IterationMax(), 37);
    // Only "taux" is asserted non-null, yet "Taux" is dereferenced next, so this relies on name
    // lookup ignoring case.
    ASSERT_NE(dst.Book.FindName(QStringLiteral("taux")), nullptr);
    EXPECT_EQ(dst.Book.FindName(QStringLiteral("Taux"))->Definition(), QStringLiteral("Param sav!$B$2:$B$3"));
    // Passing the sheet finds a name scoped to that sheet, and its scope must be the read sheet,
    // not the source one.
    const TDefinedName* local = dst.Book.FindName(QStringLiteral("Local"), &b);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->Scope(), &b);
    // Recalculation after the load gives the same results.
    dst.Space.FullRecalc();
    EXPECT_EQ(b.Value(2, 4).AsNumber(), 10.25);
  }
}

// The files write a decimal point: a user's locale with a decimal comma, which the application
// sets for the C library, reads the fractions of heights, widths, margins and font sizes alike.
TEST_F(BookFileTest, FractionsReadAlikeUnderADecimalCommaLocale) {
  // Copied into a std::string because the pointer setlocale returns may be overwritten by the
  // later setlocale calls.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  const char* comma = nullptr;
  // Locale names differ between systems, so several spellings are tried. One is accepted only if
  // its decimal point really is a comma.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"})
    if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
      comma = name;
      break;
    }
  // Restored at once, so the file is written under the original locale and only the read below
  // runs under the comma locale.
  std::setlocale(LC_NUMERIC, before.c_str());
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
  for (const QString& name : {QStringLiteral("book.ztw"), QStringLiteral("book.xlsx")}) {
    SCOPED_TRACE(name.toStdString());
    TRichBook src;
    TSheet& a = src.Book.Sheet(1);
    // Heights are in twentieths of a point: 405 / 20 = 20.25.
    src.Format.Sheet(a).Layout.SetRowHeight(6, 405); // 20.25 points
    // The styled format is copied, its font changed to 210 / 20 = 10.5 points, interned as a new
    // style and set on A7.
    TCellFormat f = src.Format.Styles.Format(src.Styled);
    f.Font.SizeTwips = 210; // 10.5 points
    a.SetStyle(7, 1, src.Format.Styles.Intern(f));
    WriteBookFile(Path(name), src.Book, src.Format, FileTypeOfPath(name));
    // Only the read runs under the comma locale. The locale is put back before any assertion, so
    // later tests start from the original locale.
    std::setlocale(LC_NUMERIC, comma);
    TLoaded dst(Path(name));
    std::setlocale(LC_NUMERIC, before.c_str());
    TSheet& b = dst.Book.Sheet(1);
    // A parse following the C locale would stop at the point in "20.25" and give 20 points, that
    // is 400. An exact 405 shows the fraction was read.
    EXPECT_EQ(dst.Format.Sheet(b).Layout.RowHeight(6), 405);
    EXPECT_EQ(dst.Format.Sheet(b).Layout, src.Format.Sheet(a).Layout);
    EXPECT_EQ(dst.Format.Sheet(b).Print, src.Format.Sheet(a).Print);
    EXPECT_EQ(dst.Format.Styles.Format(b.Style(7, 1)).Font.SizeTwips, 210);
  }
}

TEST_F(BookFileTest, ModelFileIsStoredMaskedAndReadWithEitherFirstByte) {
  TRichBook src;
  const QString ztw = Path(QStringLiteral("admin.ztw"));
  WriteBookFile(ztw, src.Book, src.Format, TBookFileType::Ztw);
  QByteArray bytes = FileBytes(ztw);
  ASSERT_FALSE(bytes.isEmpty());
  // Only the first byte differs from a plain package: it is 0 here, while the next three bytes
  // stay as written.
  EXPECT_EQ(bytes[0], '\0');
  EXPECT_EQ(bytes.mid(1, 3), QByteArray("K\x03\x04", 3));

  // Reading never writes the file: it stays masked, unchanged, even when read-only.
  QFile::setPermissions(ztw, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  // The modification time is taken so that a rewrite with identical bytes would still show.
  const QDateTime before = QFileInfo(ztw).lastModified();
  { TLoaded once(ztw); EXPECT_EQ(once.Book.Sheet(1).Number(1, 1), 1.5); }
  EXPECT_EQ(FileBytes(ztw), bytes);
  EXPECT_EQ(QFileInfo(ztw).lastModified(), before);

  // A model whose first byte already holds the true "P" reads as well.
  const QString plain = Path(QStringLiteral("plain.ztw"));
  // The same bytes with the true first byte, which the reader must accept as well and leave
  // unchanged.
  bytes[0] = 'P';
  PutBytes(plain, bytes);
  TLoaded unmasked(plain);
  EXPECT_EQ(unmasked.Book.Sheet(1).Number(1, 1), 1.5);
  EXPECT_EQ(FileBytes(plain), bytes);

  // The plain workbook type keeps the true byte.
  const QString xlsx = Path(QStringLiteral("export.xlsx"));
  WriteBookFile(xlsx, src.Book, src.Format, TBookFileType::Xlsx);
  // Only the model type masks its first byte. The xlsx export starts with 'P'.
  EXPECT_EQ(FileBytes(xlsx)[0], 'P');
}

TEST_F(BookFileTest, FailedSaveLeavesTheOldFileWhole) {
  TRichBook src;
  const QString path = Path(QStringLiteral("keep.ztw"));
  WriteBookFile(path, src.Book, src.Format, TBookFileType::Ztw);
  const QByteArray before = FileBytes(path);
  // The folder refuses new files: read-only, or immutable for a user that ignores permissions.
  QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  bool immutable = false;
  QFile probe(Dir.filePath(QStringLiteral("probe")));
  // If a probe file can still be created, permissions are ignored for this user. The folder is
  // then made immutable instead. If that fails too, write access is given back before skipping.
  if (probe.open(QIODevice::WriteOnly)) {
    probe.close();
    probe.remove();
    immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), Dir.path()}) == 0;
    if (!immutable) {
      QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      GTEST_SKIP() << "the folder cannot be made read-only for this user";
    }
  }
  // Undoes the folder's state on every exit from the test body, including failed assertions. The
  // immutable flag is removed first, since the permissions of an immutable folder cannot be
  // changed.
  struct TRestore {
    QString Path;
    bool Immutable;
    ~TRestore() {
      if (Immutable) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), Path});
      QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
  } restore{Dir.path(), immutable};
  // A changed cell, so a save that did get through would change the file's bytes.
  src.Book.Sheet(1).SetNumber(1, 1, 99);
  EXPECT_THROW(WriteBookFile(path, src.Book, src.Format, TBookFileType::Ztw), EBookFileError);
  EXPECT_EQ(FileBytes(path), before);
  // Only keep.ztw may remain: a failed save must not leave its partial output beside it.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
}

TEST_F(BookFileTest, TwoSavesOfOneBookAreTheSameBytes) {
  // Sheets are written side by side: texts and other books they meet must still be numbered alike.
  TRichBook src;
  // Six sheets of 1500 texts each. Since 7 and 2000 share no factor, (r·7 + i·131) mod 2000 is
  // distinct for r = 1..1500 within one sheet. Every repeated text therefore lies across sheets,
  // e.g. "t138" for sheet 1, row 1.
  for (int i = 1; i <= 6; ++i) {
    TSheet& s = src.Book.AddSheet(QStringLiteral("S%1").arg(i));
    for (int r = 1; r <= 1500; ++r) s.SetText(r, 1, QStringLiteral("t%1").arg((r * 7 + i * 131) % 2000));
    src.Space.AddBook(QStringLiteral("other%1.ztw").arg(i)).AddSheet(QStringLiteral("X"));
    // Each sheet refers to its own other book and to annuel.ztw, so external books are met from
    // several sheets.
    s.SetFormula(1, 2, QStringLiteral("[other%1.ztw]X!A1+[annuel.ztw]Compte!C12").arg(i));
  }
  src.Space.FullRecalc();
  const QString a = Path(QStringLiteral("a.xlsx")), b = Path(QStringLiteral("b.xlsx"));
  // Three rounds of two saves each, so numbering that varies from run to run would show in some
  // round.
  for (int round = 0; round < 3; ++round) {
    WriteBookFile(a, src.Book, src.Format, TBookFileType::Xlsx);
    WriteBookFile(b, src.Book, src.Format, TBookFileType::Xlsx);
    ASSERT_EQ(FileBytes(a), FileBytes(b));
  }
}

// Parts handed on as they are added (a sheet as soon as it is written) make the bytes the
// package made at once makes, and the sink has a part's bytes before the next is added.
TEST_F(BookFileTest, PartsFlushedAsAddedMakeTheSamePackage) {
  std::string big;
  // Rows are appended until the text reaches 2^20 = 1048576 bytes, making one part far larger than
  // the rest.
  for (int i = 0; big.size() < (1u << 20); ++i) big += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7919 % 104729) + "</v></c></row>";
  const std::vector<std::pair<QString, std::string>> parts = {
      {QStringLiteral("a.xml"), "<a/>"}, {QStringLiteral("big.xml"), big}, {QStringLiteral("empty.xml"), ""}, {QStringLiteral("z.xml"), "<z>z</z>"}};
  TZipWriter whole;
  for (const auto& [name, text] : parts) whole.Add(name, text);
  // The reference: the same parts added in the same order and finished in one call.
  const QByteArray expected = whole.Finish(QStringLiteral("t.zip"));
  QByteArray streamed;
  const TZipWriter::TSink sink = [&](const char* data, std::size_t size) { streamed.append(data, qsizetype(size)); };
  TZipWriter zip;
  for (const auto& [name, text] : parts) {
    // After each Flush the sink must have grown by more than the part's name, i.e. the part itself
    // went out, even for the empty one.
    const qsizetype before = streamed.size();
    zip.Add(name, text);
    zip.Flush(QStringLiteral("t.zip"), sink);
    EXPECT_GT(streamed.size(), before + name.size()) << name.toStdString();
  }
  zip.Finish(QStringLiteral("t.zip"), sink);
  // The streamed bytes must equal the one-call package exactly, and read back whole.
  EXPECT_TRUE(streamed == expected);
  TZipReader read(streamed, QStringLiteral("t.zip"));
  EXPECT_TRUE(read.Read(QStringLiteral("big.xml")).toStdString() == big);
}

TEST_F(BookFileTest, SaveIntoAMissingFolderFailsCleanly) {
  TRichBook src;
  const QString path = Path(QStringLiteral("no/such/folder/book.ztw"));
  // try/catch, rather than EXPECT_THROW, so the error's file can be checked. ADD_FAILURE marks the
  // case where nothing was thrown.
  try {
    WriteBookFile(path, src.Book, src.Format, TBookFileType::Ztw);
    ADD_FAILURE() << "no error";
  } catch (const EBookFileError& e) {
    EXPECT_EQ(e.File(), path);
  }
  // Asking for the Xls type fails, and no file of that name may be created.
  EXPECT_THROW(WriteBookFile(Path(QStringLiteral("x.xls")), src.Book, src.Format, TBookFileType::Xls), EBookFileError);
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.xls"))));
}

// Texts are escaped for XML as they are written: markup characters, tabs and line ends come back
// as they were, other control characters (not allowed in XML) are left out. Both as a text cell
// and as the text result of a formula.
TEST_F(BookFileTest, TextsWithMarkupAndControlCharactersComeBack) {
  // Each pair is what is written and what must be read. Bell and \x1f are dropped, so "bell\x07
  // gone\x1f" comes back as "bell gone".
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("a&b<c>d\"e'f"), QStringLiteral("a&b<c>d\"e'f")},
      {QStringLiteral("&&<<>>\"\""), QStringLiteral("&&<<>>\"\"")},
      {QStringLiteral("tab\there"), QStringLiteral("tab\there")},
      {QStringLiteral("line\nbreak\r\nend"), QStringLiteral("line\nbreak\r\nend")},
      {QStringLiteral("bell\x07 gone\x1f"), QStringLiteral("bell gone")},
      {QStringLiteral("\u00e9t\u00e9 \u65e5\u672c & co"), QStringLiteral("\u00e9t\u00e9 \u65e5\u672c & co")},
      {QStringLiteral("plain"), QStringLiteral("plain")},
  };
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("x.xlsx"));
  TSheet& sheet = book.AddSheet(QStringLiteral("S"));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    sheet.SetText(int(i) + 1, 1, cases[i].first);
    // Column B holds =A<n>, so each text is also saved as the text result of a formula.
    sheet.SetFormula(int(i) + 1, 2, QStringLiteral("A%1").arg(i + 1));
  }
  // Computed before writing, so column B carries its text results into the file.
  space.FullRecalc();
  TBookFormat format;
  // The format is attached to the book before WriteXlsx, as in every direct call to it here.
  format.Attach(book);
  const QByteArray data = WriteXlsx(book, format, QStringLiteral("x.xlsx"));
  TWorkspace back;
  const TSheet& read = ReadFirstSheet(data, back);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first.toStdString());
    EXPECT_EQ(read.Text(int(i) + 1, 1), cases[i].second);
    EXPECT_EQ(read.Value(int(i) + 1, 2).AsText(), cases[i].second); // the formula's saved result
  }
}

// A book saved computing by itself comes back computing by itself, its formulas computed from
// the cells read (not from the results saved with them), once every cell is in place.
TEST_F(BookFileTest, BookComputingByItselfIsComputedOnceRead) {
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic);
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("x.xlsx"));
    TSheet& first = book.AddSheet(QStringLiteral("A"));
    TSheet& second = book.AddSheet(QStringLiteral("B"));
    for (int r = 1; r <= 300; ++r) {
      // A1 reads B!A1 and each later row adds 1 to the row above, so A300 = B!A1 + 300: 301 as
      // saved.
      first.SetFormula(r, 1, r == 1 ? QStringLiteral("B!A1+1") : QStringLiteral("A%1+1").arg(r - 1)); // reads a later sheet
      second.SetNumber(r, 1, r);
    }
    space.FullRecalc();
    // Set after the recalculation, so the saved results are those computed with B!A1 = 1 in either
    // case.
    book.SetAutoRecalc(automatic);
    TBookFormat format;
    format.Attach(book);
    QByteArray data = WriteXlsx(book, format, QStringLiteral("x.xlsx"));
    // The saved input changed behind the saved results: B!A1 = 1 becomes 1001.
    const QByteArray from = "<c r=\"A1\"><v>1</v></c>", to = "<c r=\"A1\"><v>1001</v></c>";
    TZipReader zip(data, QStringLiteral("x.xlsx"));
    QByteArray part = zip.Read(QStringLiteral("xl/worksheets/sheet2.xml"));
    // The literal must occur exactly once, so the replacement changes B!A1 and nothing else.
    ASSERT_EQ(part.count(from), 1);
    part.replace(from, to);
    TZipWriter repacked;
    // Every part is copied back in the order Parts() lists them, with only sheet2.xml swapped for
    // the edited text.
    for (const QString& name : zip.Parts()) {
      const QByteArray bytes = name == QLatin1String("xl/worksheets/sheet2.xml") ? part : zip.Read(name);
      repacked.Add(name, bytes.toStdString());
    }
    data = repacked.Finish(QStringLiteral("x.xlsx"));

    TWorkspace back;
    TWorkbook& read = back.AddBook(QStringLiteral("x.xlsx"));
    TBookFormat readFormat;
    ReadXlsx(data, QStringLiteral("x.xlsx"), read, readFormat);
    EXPECT_EQ(read.AutoRecalc(), automatic);
    // A book computing by itself is computed from the read cells: 1001 + 300 = 1301. Otherwise the
    // saved 301 stands.
    EXPECT_EQ(read.Sheet(1).Number(300, 1), automatic ? 1301 : 301); // the saved result until computed
    // After an explicit recalculation both cases agree on 1301.
    back.RecalcAll();
    EXPECT_EQ(read.Sheet(1).Number(300, 1), 1301);
  }
}

TEST_F(BookFileTest, FilesThatAreNoWorkbookAreRefusedAndLeftAlone) {
  const QString text = Path(QStringLiteral("notes.ztw"));
  // A plain text under a model extension must be refused without being rewritten.
  PutBytes(text, "just some text");
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("notes.ztw"));
  TBookFormat format;
  EXPECT_THROW(ReadBookFile(text, book, format), EBookFileError);
  EXPECT_EQ(FileBytes(text), QByteArray("just some text"));
  EXPECT_THROW(ReadBookFile(Path(QStringLiteral("missing.ztw")), book, format), EBookFileError);
  // A binary workbook that is only its signature.
  const QString xls = Path(QStringLiteral("user.xls"));
  // The signature followed by 600 filler bytes, with nothing a reader could use. The error must
  // name the file.
  PutBytes(xls, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, 'x'));
  try {
    ReadBookFile(xls, book, format);
    ADD_FAILURE() << "no error";
  } catch (const EBookFileError& e) {
    EXPECT_EQ(e.File(), xls);
  }
  // An empty file is refused as well.
  PutBytes(Path(QStringLiteral("empty.xlsx")), QByteArray());
  EXPECT_THROW(ReadBookFile(Path(QStringLiteral("empty.xlsx")), book, format), EBookFileError);
}

TEST_F(BookFileTest, AnIndependentReaderOpensWhatWeWrite) {
  // The system's interpreter, where the distribution's reader is installed.
  QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
  // Falls back to any python3 on the search path.
  if (python.isEmpty()) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  TRichBook src;
  const QString path = Path(QStringLiteral("golden.xlsx"));
  WriteBookFile(path, src.Book, src.Format, TBookFileType::Xlsx);
  // The script prints nine lines in a fixed order, each checked below. Without openpyxl it prints
  // a marker and exits 0, so the test skips rather than fails.
  const char* script = R"(
import sys
try:
    import openpyxl
except ImportError:
    print("NO-OPENPYXL"); sys.exit(0)
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Bilan"]
print(wb.sheetnames)
print(ws["A1"].value, repr(ws["B1"].value), ws["C1"].value, ws["D1"].value)
print(ws["A2"].value, ws["B2"].value)
c = ws["A1"]
print(c.font.b, c.font.i, c.font.sz, c.font.name, c.font.color.rgb, c.fill.fgColor.rgb, c.number_format)
print(c.alignment.horizontal, c.border.bottom.style, c.protection.locked, c.protection.hidden)
print(ws.row_dimensions[3].hidden, ws.column_dimensions["C"].hidden, ws.freeze_panes)
print(ws.page_setup.orientation, ws.page_setup.scale, ws.oddHeader.left.text, ws.print_options.horizontalCentered)
print(sorted(wb.defined_names.keys()) if hasattr(wb.defined_names, "keys") else [d.name for d in wb.defined_names.definedName])
wbv = openpyxl.load_workbook(sys.argv[1], data_only=True)
print(wbv["Bilan"]["A2"].value, wbv["Bilan"]["C2"].value)
)";
  QProcess p;
  // With -c, the path following the script becomes sys.argv[1].
  p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  // The marker is looked for before the exit code, as the skip case also exits 0.
  if (out.contains(QLatin1String("NO-OPENPYXL"))) GTEST_SKIP() << "openpyxl is not installed";
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // Splitting keeps a trailing empty entry after the last newline, so at least nine entries are
  // required.
  const QStringList lines = out.split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 9) << out.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("['Bilan', 'Param sav']"));
  // repr shows that B1's leading blank and its markup characters came through. D1 reads as #N/A.
  EXPECT_EQ(lines[1], QStringLiteral("1.5 ' leading blank & <tag>' True #N/A"));
  // A2 and B2 come back as formulas. The external book in B2 appears as [1].
  EXPECT_EQ(lines[2], QStringLiteral("=A1*2+'Param sav'!B2 =[1]Compte!C12+1"));
  EXPECT_EQ(lines[3], QStringLiteral("True True 12.0 Times New Roman FFFF0000 FF00FF00 0.00%"));
  EXPECT_EQ(lines[4], QStringLiteral("centerContinuous double False True"));
  EXPECT_EQ(lines[5], QStringLiteral("True True C2"));
  EXPECT_EQ(lines[6], QStringLiteral("landscape 80 &Babc True"));
  // The script prints names in one of two shapes, depending on what openpyxl offers, so only
  // "Taux" is looked for.
  EXPECT_TRUE(lines[7].contains(QLatin1String("Taux"))) << lines[7].toStdString();
  // Loaded with data_only, A2 and C2 give the results saved with their formulas.
  EXPECT_EQ(lines[8], QStringLiteral("13 big"));
}

// Sheets large enough to be deflated on threads of their own come back with the same values in
// independent readers: openpyxl, and LibreOffice when it is installed. The book is saved a second
// time after it is read, so that its columns of formulas go out as shared formulas.
TEST_F(BookFileTest, LargeSheetsReadBackInIndependentReaders) {
  QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
  if (python.isEmpty()) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("large.xlsx"));
  // Sheet s holds 30000 / s rows: 30000, 15000 and 10000.
  constexpr int kRows = 30000;
  for (int s = 1; s <= 3; ++s) {
    TSheet& sheet = book.AddSheet(QStringLiteral("S%1").arg(s));
    for (int r = 1; r <= kRows / s; ++r) {
      // r·0.25 − s is exact in binary, so the sums print alike at two decimals in both programs.
      sheet.SetNumber(r, 1, r * 0.25 - s);
      sheet.SetText(r, 2, QStringLiteral("t%1 & <%2>").arg(r % 89).arg(s));
      sheet.SetFormula(r, 3, QStringLiteral("A%1*%2+1").arg(r).arg(s));
    }
  }
  space.FullRecalc();
  TBookFormat format;
  const QString path = Path(QStringLiteral("large.xlsx"));
  {
    const QString first = Path(QStringLiteral("first.xlsx"));
    WriteBookFile(first, book, format, TBookFileType::Xlsx);
    TWorkspace again;
    TWorkbook& read = again.AddBook(QStringLiteral("first.xlsx"));
    TBookFormat readFormat;
    ReadBookFile(first, read, readFormat);
    again.FullRecalc();
    WriteBookFile(path, read, readFormat, TBookFileType::Xlsx);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const std::string sheet = TZipReader(saved.readAll(), path).Read(QStringLiteral("xl/worksheets/sheet2.xml")).toStdString();
    EXPECT_NE(sheet.find("<f t=\"shared\" ref=\"C1:C15000\" si=\"0\">A1*2+1</f>"), std::string::npos);
  }
  // Per sheet: rows, the sums of columns A and C, the texts of rows 1 and 7777, C7777's formula.
  auto expected = [&] {
    QStringList lines;
    for (int s = 1; s <= 3; ++s) {
      const TSheet& sheet = book.Sheet(s);
      double a = 0, c = 0;
      for (int r = 1; r <= kRows / s; ++r) {
        a += sheet.Number(r, 1);
        c += sheet.Number(r, 3);
      }
      // The formula is prefixed with "=", as openpyxl gives it.
      lines << QStringLiteral("%1 %2 %3 %4 %5 =%6").arg(kRows / s).arg(a, 0, 'f', 2).arg(c, 0, 'f', 2).arg(sheet.Text(1, 2), sheet.Text(7777, 2),
                                                                                                       sheet.Formula(7777, 3));
    }
    return lines;
  }();
  const char* script = R"(
import sys
try:
    import openpyxl
except ImportError:
    print("NO-OPENPYXL"); sys.exit(0)
wb = openpyxl.load_workbook(sys.argv[1], data_only=True, read_only=True)
wf = openpyxl.load_workbook(sys.argv[1])
for name in ("S1", "S2", "S3"):
    rows = list(wb[name].iter_rows(values_only=True))
    print(len(rows), "%.2f" % sum(r[0] for r in rows), "%.2f" % sum(r[2] for r in rows), rows[0][1], rows[7776][1],
          wf[name]["C7777"].value)
)";
  QProcess p;
  p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
  ASSERT_TRUE(p.waitForFinished(120000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  if (out.contains(QLatin1String("NO-OPENPYXL"))) GTEST_SKIP() << "openpyxl is not installed";
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // Trimmed first, so the trailing newline adds no empty line.
  EXPECT_EQ(out.trimmed().split(QLatin1Char('\n')), expected);

  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) return; // a peer to check against where installed, never needed
  QProcess lo;
  // A profile folder inside the test folder, so no profile of the user is touched. The CSV
  // conversion writes the first sheet only.
  lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + Path(QStringLiteral("lo-profile")), QStringLiteral("--headless"),
                     QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("csv"), QStringLiteral("--outdir"),
                     Path(QStringLiteral("lo")), path});
  ASSERT_TRUE(lo.waitForFinished(300000));
  QFile csv(Path(QStringLiteral("lo/large.csv")));
  // An installation without its spreadsheet part writes nothing: the peer cannot check here.
  if (!csv.exists()) GTEST_SKIP() << "soffice could not convert the book: " << lo.readAllStandardError().toStdString();
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QStringList rows = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(rows.size(), kRows); // the first sheet
  const TSheet& first = book.Sheet(1);
  // Rows 1, 2, 7777 and the last, 30000, are compared with the book.
  for (int r : {1, 2, 7777, kRows}) {
    SCOPED_TRACE(r);
    // None of the texts contains a comma, so each row splits into exactly three cells.
    const QStringList cells = rows[r - 1].split(QLatin1Char(','));
    ASSERT_EQ(cells.size(), 3);
    EXPECT_DOUBLE_EQ(cells[0].toDouble(), first.Number(r, 1));
    EXPECT_EQ(cells[1], first.Text(r, 2));
    EXPECT_DOUBLE_EQ(cells[2].toDouble(), first.Number(r, 3));
  }
}
