// The dossier file on the models the build produced.
#include "main/dossier/BlankCellList.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/DossierTool.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/DateText.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Empty when equal; else the first line that differs, with its number.
std::string FirstDifference(const QByteArray& a, const QByteArray& b) {
  const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
  for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i) {
    const QByteArray x = la.value(i), y = lb.value(i);
    if (x != y) return "line " + std::to_string(i + 1) + ": " + x.toStdString() + " | " + y.toStdString();
  }
  return {};
}

// Each unlocked cell of the saved columns gets a value of its own (a text every seventh cell).
int FillInputs() {
  int filled = 0;
  for (const TXmlZelvane::TSavedSheet& s : TXmlZelvane::SavedSheets()) {
    sheet::TBook* book = shared::Books()[size_t(s.Book)].get();
    if (!book) continue;
    const int sheet = shared::FindSheetIndexNoCase(book, s.Sheet);
    if (sheet > book->NumSheets()) continue;
    book->SetSheet(sheet);
    const int lastRow = book->LastRow();
    for (const QString& code : s.Codes) {
      const int col = shared::FindCodeColumn(book, code);
      if (col <= 0) continue;
      for (int r = 1; r < lastRow; ++r) {
        if (book->CellFormat(sheet, r, col).Locked) continue;
        if (++filled % 7 == 0)
          book->SetText(sheet, r, col, QStringLiteral("note %1, S.A.").arg(filled));
        else
          book->SetNumber(sheet, r, col, filled + 0.25);
      }
    }
  }
  // The parameters a load derives from the file's settings keep values that agree with them.
  if (sheet::TBook* params = shared::Books()[shared::biParams].get()) {
    params->SetSheet(shared::FindSheetIndexNoCase(params, QStringLiteral("Param sav")));
    const int col = shared::FindCodeColumn(params, QStringLiteral("3000"));
    const std::pair<const char*, double> derived[] = {
        {"10010005950", shared::Modules().NormalHistory ? 1 : 0}, {"10010006250", 0}, {"10010001200", 0}};
    for (const auto& [code, value] : derived) params->SetNumber(shared::FindCodeRow(params, QString::fromLatin1(code)), col, value);
  }
  return filled;
}

class ModelDossierTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    shared::ReleaseBooks();
    shared::Modules() = shared::TModules{};
    shared::Modules().NormalHistory = GetParam();
    DossierState() = TDossierState{};
    SetDossierServices(nullptr);
    DossierComments().Clear();
    Opened = OpenDossierModels(kProgramDir, GetParam());
    if (Opened.isEmpty()) GTEST_SKIP() << "no models built";
  }
  void TearDown() override { shared::ReleaseBooks(); }
  QStringList Opened;
  QTemporaryDir FDir;
  text::TFormatSettingsScope FFormat{text::FrenchFormatSettings()};
};

} // namespace

TEST_P(ModelDossierTest, EveryInputCellHasAUniqueRowCode) {
  for (const TXmlZelvane::TSavedSheet& s : TXmlZelvane::SavedSheets()) {
    sheet::TBook* book = shared::Books()[size_t(s.Book)].get();
    if (!book) continue;
    const int sheet = shared::FindSheetIndexNoCase(book, s.Sheet);
    ASSERT_LE(sheet, book->NumSheets()) << s.Sheet.toStdString() << " missing from " << book->TableName().toStdString();
    book->SetSheet(sheet);
    QSet<QString> seen;
    for (int r = 1; r < book->LastRow(); ++r) {
      const QString code = shared::GetRowCode(book, r);
      bool input = false;
      for (const QString& c : s.Codes)
        if (const int col = shared::FindCodeColumn(book, c); col > 0 && !book->CellFormat(sheet, r, col).Locked) input = true;
      if (input) {
        EXPECT_FALSE(code.isEmpty()) << s.Sheet.toStdString() << " row " << r;
        EXPECT_FALSE(seen.contains(code)) << s.Sheet.toStdString() << " row " << r << " code " << code.toStdString();
      }
      seen.insert(code);
    }
  }
}

TEST_P(ModelDossierTest, FilledDossierSurvivesSaveAndLoad) {
  ASSERT_GT(FillInputs(), 100);
  shared::Modules().HistoryModule = shared::Books()[shared::biHistory] != nullptr;
  const QString first = FDir.filePath(QStringLiteral("a.zt7")), second = FDir.filePath(QStringLiteral("b.zt7"));
  DossierState().Name = QStringLiteral("Essai");
  TXmlZelvane writer;
  writer.FileName = first;
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  ASSERT_TRUE(writer.SaveDossier());
  // Fresh models, then the file, then the same file again.
  OpenDossierModels(kProgramDir, GetParam());
  DossierState() = TDossierState{};
  TXmlZelvane reader;
  reader.FileName = first;
  reader.LoadDossier();
  for (const shared::TBookRef& b : shared::Books())
    if (b) b->RecalcAll();
  TXmlZelvane again;
  again.FileName = second;
  ASSERT_TRUE(again.SaveDossier());
  EXPECT_EQ(FirstDifference(ReadAll(first), ReadAll(second)), "");
  QStringList shown;
  for (const ui::TMessageRequest& r : sink.Requests) shown << r.text;
  EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

// Blanked cells go into the file by their codes and come back at their places; a cell of a row
// without a code keeps its row number.
TEST_P(ModelDossierTest, BlankedCellsSurviveSaveAndLoad) {
  shared::Modules().HistoryModule = shared::Books()[shared::biHistory] != nullptr;
  BlankCells().clear();
  struct TCase {
    int kind;
    int sheet;
    bool coded;
  };
  const TCase cases[] = {{shared::ckParams, 1, true},      {shared::ckHistory, 1, true},         {shared::ckHistory, 1, false},
                         {shared::ckComponents, 1, true},  {shared::ckGeneralFactors, 3, true}};
  for (const TCase& c : cases) {
    sheet::TBook* book = shared::GetBookByIndex(shared::ChildKindToBookIndex(c.kind, -1)).get();
    if (!book || c.sheet > book->NumSheets()) continue;
    book->SetSheet(c.sheet);
    int row = 0;
    for (int r = 2; r < book->LastRow() && !row; ++r)
      if (shared::GetRowCode(book, r).isEmpty() != c.coded) row = r;
    const int col = std::max(1, shared::FindCodeColumn(book, QStringLiteral("3000")));
    if (row > 0) BlankCells().push_back({c.kind, c.sheet, row, col});
  }
  ASSERT_GE(BlankCells().size(), 3u);
  const TBlankCellColl blanked = BlankCells();
  TXmlZelvane writer;
  writer.FileName = FDir.filePath(QStringLiteral("a.zt7"));
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  ASSERT_TRUE(writer.SaveDossier());
  EXPECT_TRUE(ReadAll(writer.FileName).contains("<CellulesMasquees>"));
  OpenDossierModels(kProgramDir, GetParam());
  BlankCells().clear();
  TXmlZelvane reader;
  reader.FileName = writer.FileName;
  reader.LoadDossier();
  EXPECT_EQ(BlankCells(), blanked);
  BlankCells().clear();
}

// Row labels name things as the user knows them, never by an internal code such as "(Div1030)".
TEST_P(ModelDossierTest, LabelsShowNoInternalCodes) {
  const QRegularExpression code(QStringLiteral("\\((Div|DIV)[0-9]+\\)"));
  for (const shared::TBookRef& book : shared::Books()) {
    if (!book) continue;
    for (int s = 1; s <= book->NumSheets(); ++s)
      for (int r = 1; r <= book->SheetObject(s).ColumnLength(1); ++r)
        EXPECT_FALSE(code.match(book->Text(s, r, 1)).hasMatch()) << book->TableName().toStdString() << " " << book->Text(s, r, 1).toStdString();
  }
}

// The parameter sheet shows a registration number or a telephone with all its digits (a number from
// an older dossier included) and a date as a date.
TEST_P(ModelDossierTest, ParameterSheetShowsCodesAndDates) {
  sheet::TBook* params = shared::Books()[shared::biParams].get();
  ASSERT_TRUE(params);
  params->SetSheet(shared::FindSheetIndexNoCase(params, QStringLiteral("Param sav")));
  const int col = shared::FindCodeColumn(params, QStringLiteral("3000"));
  struct TCase {
    const char* code;
    double number;
    QString shown;
  };
  const TCase cases[] = {
      {"10010000190", 12345678900012.0, QStringLiteral("12345678900012")},
      {"10010000150", 478000000, QStringLiteral("478000000")},
      {"10010000210", 46370, text::DateToStr(text::SerialToDate(46370))},
      {"10010000010", 46371, text::DateToStr(text::SerialToDate(46371))},
  };
  for (const TCase& c : cases) {
    const int row = shared::FindCodeRow(params, QString::fromLatin1(c.code));
    ASSERT_GT(row, 0) << c.code;
    params->SetNumber(row, col, c.number);
    EXPECT_EQ(params->Text(row, col), c.shown) << c.code;
  }
}

TEST_P(ModelDossierTest, ToolLoadsPrintsAndResaves) {
  FillInputs();
  shared::Modules().HistoryModule = shared::Books()[shared::biHistory] != nullptr;
  const QString path = FDir.filePath(QStringLiteral("t.zt7")), copy = FDir.filePath(QStringLiteral("u.zt7"));
  TXmlZelvane writer;
  writer.FileName = path;
  ASSERT_TRUE(writer.SaveDossier());
  const QString tool = kProgramDir + QStringLiteral("/zvdossier");
  QProcess p;
  p.start(tool, {QStringLiteral("load"), path});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QStringLiteral("HistoNormal\t") + (GetParam() ? "True" : "False")));
  EXPECT_TRUE(out.contains(QStringLiteral("Paramètres\tParam_sav\t")));
  EXPECT_TRUE(out.contains(QStringLiteral("Historique\tHistorique\t")));

  p.start(tool, {QStringLiteral("resave"), path, copy});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QByteArray a = ReadAll(path), b = ReadAll(copy);
  const auto dropVersion = [](QByteArray& t) {
    const qsizetype s = t.indexOf("<ZelvaneVersion>"), e = t.indexOf("</ZelvaneVersion>");
    if (s >= 0 && e > s) t.remove(s, e - s);
  };
  dropVersion(a);
  dropVersion(b);
  EXPECT_EQ(FirstDifference(a, b), "");

  // A refused file: message, exit 1, nothing written.
  QFile::remove(copy);
  QFile bad(path);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("<zelvane><Param");
  bad.close();
  p.start(tool, {QStringLiteral("resave"), path, copy});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("t.zt7")));
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_EQ(ReadAll(path), QByteArray("<zelvane><Param"));
}

INSTANTIATE_TEST_SUITE_P(Histories, ModelDossierTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? std::string("Normal") : std::string("Simplified"); });
