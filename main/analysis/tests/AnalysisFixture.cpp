/*
 * Builds small sheet books for the analysis tests and fills them with coded parameters, and opens
 * a built example dossier for tests that need real models. SetUp installs a parameter book and a
 * treasury book in the shared book slots, and the Add helpers then write code/value pairs into
 * them through one shared routine that also redefines the named code range. OpenExample clears the
 * shared books, module flags and dossier state, opens the program's models, loads the given file
 * and recalculates by asking each book to recalculate itself.
 */
#include "main/analysis/tests/AnalysisFixture.h"

#include "main/dossier/DossierModels.h"
#include "main/dossier/XmlZelvane.h"
#include "main/shell/DossierServices.h"
#include "platform/sheet/api/Book.h"

#include <QDir>

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Workspace.h"

#include <memory>

namespace zelvane::analysis::test {

namespace {

// Appends code/value pairs below the last row of the code column and stretches the range.
void AddCoded(sheet::TBook& book, const QString& range, const QString& sheetName, int codeCol,
              const QStringList& codesAndValues) {
  const int s = book.FindSheet(sheetName);
  // Row 1 is skipped, and the scan stops at the first empty code cell below it, so a code that
  // sits below an empty cell is not counted and may be overwritten.
  int row = 1;
  while (!book.Text(s, row + 1, codeCol).isEmpty()) ++row;
  // Pairs are read two at a time, and a trailing code with no value is ignored.
  for (int i = 0; i + 1 < codesAndValues.size(); i += 2) {
    ++row;
    book.SetText(s, row, codeCol, codesAndValues[i]);
    // The value always goes in column 3, whatever the code column is; for the treasury book the
    // codes are in column 4 and the values in column 3.
    book.SetEntry(s, row, 3, codesAndValues[i + 1]);
  }
  // Only single-letter columns are produced: code column 1 gives A and code column 4 gives D.
  const QString col = QString(QChar(u'A' + codeCol - 1));
  // Three pairs added to an empty sheet land on rows 2 to 4, giving 'Param Sav'!$A$2:$A$4. With no
  // pairs the row stays 1, and the max still gives a range of $A$2:$A$2.
  book.DefineName(range, QStringLiteral("'%1'!$%2$2:$%2$%3").arg(sheetName, col).arg(std::max(row, 2)));
}

shared::TBookRef NewBook(const QString& sheet, const QString& table) {
  auto book = std::make_shared<sheet::TBook>(nullptr, table);
  book->SetSheetName(1, sheet);
  return book;
}

} // namespace

void TAnalysisTest::SetUp() {
  TShellTest::SetUp();
  shared::Books()[shared::biParams] = NewBook(QStringLiteral("Param Sav"), QStringLiteral("admin.ztw"));
  shared::Books()[shared::biTreasury] = NewBook(QString::fromUtf8("Param trésor"), QStringLiteral("tres.ztw"));
}

void TAnalysisTest::AddParams(const QStringList& codesAndValues) {
  AddCoded(*Params(), QStringLiteral("PARAM_CODES"), QStringLiteral("Param Sav"), 1, codesAndValues);
}

void TAnalysisTest::AddTreasuryParams(const QStringList& codesAndValues) {
  AddCoded(*Treasury(), QStringLiteral("PARAMTRES_CODES"), QString::fromUtf8("Param trésor"), 4, codesAndValues);
}

QString NormalExample() {
  const QString examples = QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples");
  const QStringList files = QDir(examples).entryList({QStringLiteral("*normale.zt7")}, QDir::Files);
  return files.isEmpty() ? QString() : examples + u'/' + files.front();
}

bool OpenExample(const QString& file) {
  // The books' own recalculation stands for the main window's.
  static struct TRecalcBooks : dossier::IDossierServices {
    void Recalculate() override {
      for (const shared::TBookRef& b : shared::Books())
        if (b) b->RecalcAll();
    }
  } services;
  dossier::SetDossierServices(&services);
  // The books, module flags and dossier state are reset before the models are opened, so nothing
  // from an earlier test leaks into the loaded dossier.
  shared::ReleaseBooks();
  shared::Modules() = shared::TModules{};
  shared::Modules().NormalHistory = true;
  dossier::DossierState() = dossier::TDossierState{};
  // An empty result from OpenDossierModels means the models were not found; the test gets false
  // and nothing is loaded.
  if (dossier::OpenDossierModels(QStringLiteral(ZELVANE_PROGRAM_DIR), true).isEmpty()) return false;
  dossier::TXmlZelvane x;
  x.FileName = file;
  x.LoadDossier();
  // This goes through the services installed above, so every non-null book recalculates itself.
  dossier::DossierServices().Recalculate();
  return true;
}

} // namespace zelvane::analysis::test
