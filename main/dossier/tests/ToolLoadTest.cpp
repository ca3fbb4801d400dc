// The window-less load of a dossier takes the models with the figures they were saved with, and
// computes all their formulas at once: the books it leaves are those of a load that recalculates
// the models first, as the program's open does, and of one that recalculates book after book, to
// the last bit.
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/dossier/DossierLoadForTool.h"
#include "main/dossier/DossierXml.h"
#include "main/dossier/XmlZelvane.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

using zelvane::dossier::test::kProgramDir;

// Every cell of every sheet of book `b` (type, text, number's bits unless `bits` is off) and the
// rows' heights and hidden state, one line each: what differs is named by its place.
void AddBookState(std::size_t b, bool bits, std::vector<std::string>& lines) {
  sheet::TBook* book = shared::Books()[b].get();
  if (!book) return;
  const int kept = book->Sheet();
  for (int s = 1; s <= book->NumSheets(); ++s) {
    book->SetSheet(s);
    const std::string place = std::to_string(b) + '/' + book->SheetName(s).toStdString() + '/';
    for (int r = 1; r <= book->LastRow(); ++r) {
      lines.push_back(place + std::to_string(r) + " height " + std::to_string(book->RowHeight(r)) +
                      (book->RowHidden(r) ? " hidden" : ""));
      for (int c = 1; c <= book->LastCol(); ++c) {
        const int type = book->Type(s, r, c);
        if (type == 0) continue;
        const double number = book->Number(s, r, c);
        std::uint64_t n = 0;
        std::memcpy(&n, &number, sizeof n);
        lines.push_back(place + std::to_string(r) + ',' + std::to_string(c) + ' ' + std::to_string(type) + ' ' +
                        (bits ? std::to_string(n) : std::string()) + ' ' + book->Text(s, r, c).toStdString());
      }
    }
  }
  book->SetSheet(kept);
}

// Every book; the one of index `textsOnly` without the numbers' bits.
std::vector<std::string> BooksState(int textsOnly = -1) {
  std::vector<std::string> lines;
  for (std::size_t b = 0; b < shared::Books().size(); ++b) AddBookState(b, int(b) != textsOnly, lines);
  return lines;
}

std::vector<std::string> LoadedState(const QString& file, TToolRecalc recalc, int textsOnly = -1,
                                     TToolBooks books = TToolBooks::All) {
  LoadDossierForTool(file, kProgramDir, recalc, books);
  return BooksState(textsOnly);
}

// `check` of each example dossier, in the usual view and, with `bothViews`, the IAS/IFRS view;
// false when no example is built.
bool ForEachExample(bool bothViews, const std::function<void(const QString& file)>& check) {
  const QString folder = kProgramDir + QStringLiteral("/Dossiers exemples/");
  const QStringList examples = QDir(folder).entryList({QStringLiteral("*.zt7")}, QDir::Files, QDir::Name);
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  for (const QString& name : examples)
    for (const bool ifrs : {false, true}) {
      if (ifrs && !bothViews) continue;
      SCOPED_TRACE(name.toStdString() + (ifrs ? " IAS/IFRS" : ""));
      SetToolIasIfrsView(ifrs);
      check(folder + name);
    }
  SetToolIasIfrsView(false);
  shared::ReleaseBooks();
  return !examples.isEmpty();
}

// The first line that differs is named.
void ExpectSameLines(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  ASSERT_GT(actual.size(), 1000u);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) ASSERT_EQ(actual[i], expected[i]) << "line " << i;
}

TEST(ToolLoad, ModelsAsReadLeaveTheBooksOfModelsRecalculatedFirst) {
  if (!ForEachExample(false, [](const QString& file) {
        // Each order once: what a first load leaves behind must not make the two agree.
        const std::vector<std::string> recalculated = LoadedState(file, TToolRecalc::ModelsFirst);
        const std::vector<std::string> asRead = LoadedState(file, TToolRecalc::ModelsAsRead);
        const std::vector<std::string> recalculatedAgain = LoadedState(file, TToolRecalc::ModelsFirst);
        EXPECT_EQ(recalculated, recalculatedAgain);
        ExpectSameLines(recalculated, asRead);
      }))
    GTEST_SKIP() << "no example dossier built";
}

// Also without the valuation (the expert's file), where the company rows are the first to
// recalculate books.
TEST(ToolLoad, FormulasComputedAtOnceLeaveTheBooksOfBookAfterBook) {
  if (!ForEachExample(true, [](const QString& file) {
        for (const TToolBooks books : {TToolBooks::All, TToolBooks::WithoutValuation}) {
          SCOPED_TRACE(int(books));
          const std::vector<std::string> bookAfterBook = LoadedState(file, TToolRecalc::BookAfterBook, -1, books);
          ExpectSameLines(bookAfterBook, LoadedState(file, TToolRecalc::ModelsAsRead, -1, books));
        }
      }))
    GTEST_SKIP() << "no example dossier built";
}

// The valuation's data are followed by no recalculation of their own: the one that ends the load
// serves them too. The books are those of a load that also recalculates once they are read: to
// the last bit but in the valuation, whose circular formulas iterate within their tolerance at
// each recalculation (their last digits tell how many ran); there every cell reads the same.
TEST(ToolLoad, TheLoadsLastRecalculationServesTheValuationsData) {
  TXmlZelvane& dossier = DossierFile();
  if (!ForEachExample(true, [&dossier](const QString& file) {
        dossier.RecalculateAfterValuation = true;
        const std::vector<std::string> twice = LoadedState(file, TToolRecalc::ModelsAsRead, shared::biValuation);
        dossier.RecalculateAfterValuation = false;
        ExpectSameLines(twice, LoadedState(file, TToolRecalc::ModelsAsRead, shared::biValuation));
      }))
    GTEST_SKIP() << "no example dossier built";
}

// The valuation feeds the forecast and the annual accounts nothing: a load without it leaves them
// as a load with it does, to the last bit, both views.
TEST(ToolLoad, TheForecastAndTheAnnualAccountsOweTheValuationNothing) {
  const auto loaded = [](const QString& file, TToolBooks books) {
    LoadDossierForTool(file, kProgramDir, TToolRecalc::ModelsAsRead, books);
    EXPECT_EQ(shared::Books()[shared::biValuation] != nullptr, books == TToolBooks::All);
    std::vector<std::string> lines;
    for (const int b : {shared::biDecision, shared::biAnnual}) AddBookState(std::size_t(b), true, lines);
    return lines;
  };
  if (!ForEachExample(true, [&loaded](const QString& file) {
        ExpectSameLines(loaded(file, TToolBooks::All), loaded(file, TToolBooks::WithoutValuation));
      }))
    GTEST_SKIP() << "no example dossier built";
}

// Recalculations that would find every value as the last one left it are left out: the books are
// those of a load that repeats them all, on every road, both views.
TEST(ToolLoad, QuietRecalculationsLeftOutLeaveTheBooksOfAllRepeated) {
  if (!ForEachExample(true, [](const QString& file) {
        for (const TToolRecalc recalc : {TToolRecalc::ModelsAsRead, TToolRecalc::ModelsFirst, TToolRecalc::BookAfterBook}) {
          SCOPED_TRACE(int(recalc));
          sheet::TWorkspace::RepeatQuietRecalcs() = true;
          const std::vector<std::string> repeated = LoadedState(file, recalc);
          sheet::TWorkspace::RepeatQuietRecalcs() = false;
          ExpectSameLines(repeated, LoadedState(file, recalc));
        }
      }))
    GTEST_SKIP() << "no example dossier built";
}

// Models begun at a command's start serve the load of the same file; begun for another file, or
// for the file before it was replaced (the other history variant), they give way: the books are
// those of a load that began nothing.
TEST(ToolLoad, ModelsBegunEarlyServeOnlyTheFileAsItIsLoaded) {
  const QString folder = kProgramDir + QStringLiteral("/Dossiers exemples/");
  const QStringList normal = QDir(folder).entryList({QStringLiteral("*normale.zt7")}, QDir::Files);
  const QStringList simplified = QDir(folder).entryList({QStringLiteral("*simplifi*.zt7")}, QDir::Files);
  if (normal.isEmpty() || simplified.isEmpty()) GTEST_SKIP() << "no example dossier built";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("dossier.zt7")), other = dir.filePath(QStringLiteral("other.zt7"));
  const auto place = [](const QString& from, const QString& to) {
    QFile::remove(to + QStringLiteral(".new"));
    ASSERT_TRUE(QFile::copy(from, to + QStringLiteral(".new")));
    ASSERT_TRUE(std::rename(QFile::encodeName(to + QStringLiteral(".new")).constData(), QFile::encodeName(to).constData()) == 0);
  };
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  struct TCase {
    const char* Name;
    QString Begun;    // the file the models are begun for
    QString Replaced; // what replaces the loaded file once they are (none: nothing)
  };
  const TCase cases[] = {
      {"same file", file, QString()},
      {"another file", other, QString()},
      {"file replaced since", file, folder + simplified.first()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    place(folder + normal.first(), file);
    place(folder + simplified.first(), other);
    BeginModelsForTool(c.Begun, kProgramDir);
    if (!c.Replaced.isEmpty()) place(c.Replaced, file);
    const std::vector<std::string> loaded = LoadedState(file, TToolRecalc::ModelsAsRead);
    const bool normalHistory = shared::Modules().NormalHistory;
    const std::vector<std::string> alone = LoadedState(file, TToolRecalc::ModelsAsRead);
    EXPECT_EQ(normalHistory, c.Replaced.isEmpty());
    ExpectSameLines(alone, loaded);
  }
  shared::ReleaseBooks();
}

} // namespace
