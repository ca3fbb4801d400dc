// The book facade: made and destroyed, its files read and written, its sheets.
#include "platform/sheet/api/Book.h"
#include "platform/sheet/api/BookInternal.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/core/WorkerThreads.h"

#include <atomic>
#include <exception>
#include <future>

namespace zelvane::sheet {

namespace {

std::atomic<int> GBookCounter{0};

} // namespace

TBook::TBook(std::shared_ptr<TWorkspace> space, const QString& tableName)
    : FSpace(space ? std::move(space) : std::make_shared<TWorkspace>()), FMetrics(std::make_shared<TApproxFontMetrics>()) {
  QString name = tableName;
  if (name.isEmpty())
    do name = QStringLiteral("Book%1").arg(++GBookCounter);
    while (FSpace->FindBook(name));
  FBook = &FSpace->AddBook(name);
  FBook->AddSheet(QStringLiteral("Sheet1"));
  FFormat.Attach(*FBook);
}

namespace {
void (*gBookDestroyed)(const TBook*) = nullptr;
} // namespace

void TBook::SetDestroyedHook(void (*hook)(const TBook*)) { gBookDestroyed = hook; }

TBook::~TBook() {
  if (gBookDestroyed) gBookDestroyed(this);
  if (FBook) FSpace->RemoveBook(*FBook);
}

// --- files

TBookFileType TBook::Read(const QString& path) { return ReadFiles({this}, {path}).front(); }

std::vector<TBookFileType> TBook::ReadFiles(const std::vector<TBook*>& books, const QStringList& paths,
                                            const std::function<void(std::size_t)>& then) {
  return TFilesRead(books, paths, false).Finish(then);
}

// Each file is read into a book of a workspace of its own, moved into the books' one when its
// turn comes.
struct TBook::TFilesRead::TState {
  struct TLoad {
    std::unique_ptr<TWorkspace> Space = std::make_unique<TWorkspace>();
    TWorkbook* Fresh = nullptr;
    TBookFormat Format;
    std::unique_ptr<TBookFileRead> File;
    std::exception_ptr Failed;
  };
  std::vector<TBook*> Books;
  TWorkspace* Home = nullptr;
  std::vector<TLoad> Loads;
  // Set once every file is prepared, when they are prepared aside.
  std::promise<void> Done;
  std::future<void> Prepared;

  // The book a formula of file I finds by a table name: the books before it as read, the others
  // as they are.
  TWorkbook* LinkedBook(std::size_t i, const QString& name, QString& kept) const {
    for (std::size_t j = 0; j < Books.size(); ++j)
      if (Books[j]->FBook->Name().compare(name, Qt::CaseInsensitive) == 0) {
        kept = Books[j]->FBook->Name();
        return j < i ? Loads[j].Fresh : Books[j]->FBook;
      }
    TWorkbook* book = Home->FindBook(name);
    if (book) kept = book->Name();
    return book;
  }
  // Every book's sheets made first: the formulas then find the sheets of the books they name.
  void PrepareAll() {
    std::atomic<std::size_t> firstFailed{Loads.size()};
    for (const auto step : {&TBookFileRead::Prepare, &TBookFileRead::PrepareCells})
      ForEachOnWorkers(Loads.size(), [&](std::size_t i) {
        if (i > firstFailed.load()) return; // an earlier file failed: this one stays unread
        try {
          ((*Loads[i].File).*step)();
        } catch (...) {
          Loads[i].Failed = std::current_exception();
          for (std::size_t f = firstFailed.load(); i < f && !firstFailed.compare_exchange_weak(f, i);) {
          }
        }
      }, kMostBookReaders);
  }
};

TBook::TFilesRead::TFilesRead(const std::vector<TBook*>& books, const QStringList& paths, bool aside)
    : FState(std::make_shared<TState>()) {
  TState& s = *FState;
  if (std::size_t(paths.size()) != books.size()) throw ESheetError(QStringLiteral("One file to read for each book"));
  if (books.empty()) return;
  s.Books = books;
  s.Home = &books.front()->Workspace();
  for (const TBook* book : books)
    if (&book->Workspace() != s.Home) throw ESheetError(QStringLiteral("The books read at once share one workspace"));
  s.Loads.resize(books.size());
  for (std::size_t i = 0; i < books.size(); ++i) {
    TState::TLoad& load = s.Loads[i];
    QString loading;
    do loading = books[i]->FBook->Name() + QStringLiteral("~%1").arg(++GBookCounter);
    while (s.Home->FindBook(loading));
    load.Fresh = &load.Space->AddBook(loading);
    load.Space->ReadApart(*s.Home, [state = FState.get(), i](const QString& name, QString& kept) { return state->LinkedBook(i, name, kept); });
    load.File = std::make_unique<TBookFileRead>(paths[int(i)], *load.Fresh, load.Format);
  }
  if (!aside) return;
  s.Prepared = s.Done.get_future();
  StartOnWorker([state = FState] {
    try {
      state->PrepareAll();
    } catch (...) {
      state->Done.set_exception(std::current_exception());
      return;
    }
    state->Done.set_value();
  }, WorkerThreads());
}

TBook::TFilesRead::~TFilesRead() {
  if (FState->Prepared.valid()) FState->Prepared.wait();
}

std::vector<TBookFileType> TBook::TFilesRead::Finish(const std::function<void(std::size_t)>& then) {
  TState& s = *FState;
  if (s.Prepared.valid()) s.Prepared.get();
  else s.PrepareAll();
  std::vector<TBookFileType> types;
  for (std::size_t i = 0; i < s.Loads.size(); ++i) {
    TState::TLoad& load = s.Loads[i];
    TBook& book = *s.Books[i];
    s.Home->TakeBook(*load.Space, *load.Fresh);
    try {
      if (load.Failed) std::rethrow_exception(load.Failed);
      types.push_back(load.File->Finish());
    } catch (...) {
      s.Home->RemoveBook(*load.Fresh);
      s.Loads.clear(); // the files after it stay unread
      throw;
    }
    load.File.reset();
    const QString name = book.FBook->Name();
    s.Home->RemoveBook(*book.FBook);
    book.FBook = load.Fresh;
    book.FBook->SetName(name);
    book.FNumberWidths.reset();
    book.FFormat = std::move(load.Format);
    book.FFormat.Attach(*book.FBook);
    book.FViews.clear();
    book.FFocusedObj = 0;
    book.FSheet = 1;
    book.FModified = false;
    if (then) then(i);
  }
  s.Loads.clear();
  return types;
}

void TBook::Write(const QString& path, TBookFileType type) {
  WriteBookFile(path, *FBook, FFormat, type);
  FModified = false;
}

QString TBook::TableName() const { return FBook->Name(); }

void TBook::SetTableName(const QString& name) {
  if (name.compare(FBook->Name(), Qt::CaseInsensitive) != 0 && FSpace->FindBook(name))
    throw ESheetError(QStringLiteral("A book named \"%1\" is already open").arg(name));
  FBook->SetName(name);
}

// --- sheets

int TBook::NumSheets() const { return FBook->SheetCount(); }

TSheet& TBook::SheetObject(int sheet) const {
  if (sheet < 1 || sheet > FBook->SheetCount())
    throw ESheetError(QStringLiteral("Sheet %1 does not exist (the book has %2)").arg(sheet).arg(FBook->SheetCount()));
  return FBook->Sheet(sheet);
}

void TBook::SetSheet(int sheet) {
  SheetObject(sheet);
  FSheet = sheet;
}

QString TBook::SheetName(int sheet) const { return SheetObject(sheet).Name(); }

void TBook::SetSheetName(int sheet, const QString& name) {
  SheetObject(sheet);
  FBook->RenameSheet(sheet, name);
  Changed();
}

void TBook::InsertSheets(int at, int count) {
  if (at < 1 || at > NumSheets() + 1) throw ESheetError(QStringLiteral("Cannot insert sheets at %1").arg(at));
  for (int i = 0; i < count; ++i) {
    int n = NumSheets() + 1;
    while (FBook->FindSheet(QStringLiteral("Sheet%1").arg(n))) ++n;
    FBook->InsertSheet(at + i, QStringLiteral("Sheet%1").arg(n));
  }
  Changed();
}

void TBook::DeleteSheets(int at, int count) {
  if (count < 1) return;
  if (at < 1 || at + count - 1 > NumSheets() || count >= NumSheets())
    throw ESheetError(QStringLiteral("Cannot delete sheets %1 to %2: a book keeps at least one sheet").arg(at).arg(at + count - 1));
  for (int i = 0; i < count; ++i) {
    TSheet& s = FBook->Sheet(at);
    FFormat.RemoveSheet(s);
    FViews.erase(&s);
    FBook->DeleteSheet(at);
  }
  FSheet = std::min(FSheet, NumSheets());
  Changed();
}

int TBook::FindSheet(const QString& name) const {
  TSheet* s = FBook->FindSheet(name);
  return s ? s->Index() : 0;
}

} // namespace zelvane::sheet
