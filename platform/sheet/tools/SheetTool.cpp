#include "platform/sheet/tools/SheetTool.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/formula/Formula.h"

#include <QFileInfo>
#include <QSet>

namespace zelvane::sheet {

namespace {

// Books named by the formulas of the workspace that are not open.
QStringList MissingBooks(const TWorkspace& space) {
  QStringList missing;
  QSet<QString> seen;
  const TFormula* last = nullptr;
  for (const TFormulaCell& fc : space.FormulaCells()) {
    // The cells of one shape share their formula and mostly follow each other.
    if (!fc.Formula || fc.Formula.get() == last) continue;
    last = fc.Formula.get();
    for (const TSheetLink& link : last->Links) {
      if (link.Book.isEmpty()) continue;
      const QString key = link.Book.toLower();
      if (seen.contains(key)) continue;
      seen.insert(key);
      if (!space.FindBook(link.Book)) missing << link.Book;
    }
  }
  return missing;
}

} // namespace

TSheetTool::TSheetTool(QTextStream& out, QTextStream& err) : FOut(out), FErr(err) {}
TSheetTool::~TSheetTool() = default;

int TSheetTool::Usage() {
  FErr << "usage: zvsheet recalc IN OUT\n       zvsheet dump FILE\n";
  FErr.flush();
  return 2;
}

int TSheetTool::Run(const QStringList& args) {
  try {
    if (args.size() == 3 && args[0] == QLatin1String("recalc")) return Recalc(args[1], args[2]);
    if (args.size() == 2 && args[0] == QLatin1String("dump")) return Dump(args[1]);
    return Usage();
  } catch (const ESheetError& e) {
    FErr << "zvsheet: " << e.Message() << "\n";
  } catch (const std::exception& e) {
    FErr << "zvsheet: " << e.what() << "\n";
  }
  FErr.flush();
  return 1;
}

int TSheetTool::Recalc(const QString& in, const QString& out) {
  FBooks.clear();
  FSpace = std::make_shared<TWorkspace>();
  TWorkspace* space = FSpace.get();
  const QFileInfo info(in);
  TBook& main = *FBooks.emplace_back(std::make_unique<TBook>(FSpace, info.fileName()));
  main.Read(in);
  for (QStringList missing = MissingBooks(*space); !missing.isEmpty(); missing = MissingBooks(*space)) {
    bool loaded = false;
    for (const QString& name : missing) {
      const QString path = ini::FindFileNoCase(info.absolutePath(), name);
      if (!QFileInfo::exists(path)) {
        FErr << "zvsheet: warning: " << name << " is not in " << info.absolutePath() << "; its references give #REF!\n";
        continue;
      }
      auto book = std::make_unique<TBook>(FSpace, name);
      book->Read(path);
      FBooks.push_back(std::move(book));
      loaded = true;
    }
    if (!loaded) break;
  }
  const TRecalcResult result = space->FullRecalc();
  for (const auto& cycle : result.Cycles) {
    QStringList cells;
    for (const TCellRef& c : cycle) cells << c.Name();
    FErr << "zvsheet: warning: circular reference not iterated: " << cells.join(QStringLiteral(", ")) << "\n";
  }
  main.Write(out);
  FErr.flush();
  return 0;
}

int TSheetTool::Dump(const QString& file) {
  FBooks.clear();
  TBook& book = *FBooks.emplace_back(std::make_unique<TBook>());
  book.Read(file);
  for (int s = 1; s <= book.NumSheets(); ++s) {
    const TSheet& sheet = book.SheetObject(s);
    const QString prefix = sheet.Name() + QLatin1Char('!');
    // Row by row, as a reader expects.
    const int rows = [&] {
      int n = 0;
      for (int c = 1; c <= sheet.ColumnCount(); ++c) n = std::max(n, sheet.ColumnLength(c));
      return n;
    }();
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= sheet.ColumnCount(); ++c) {
        const TCellSlot* slot = sheet.Slot(r, c);
        if (!slot || (slot->Kind == TValueKind::Empty && slot->Formula < 0)) continue;
        FOut << prefix << CellName(r, c) << '\t' << sheet.CellType(r, c) << '\t' << sheet.Text(r, c) << '\t'
             << sheet.Formula(r, c) << '\n';
      }
  }
  FOut.flush();
  return 0;
}

} // namespace zelvane::sheet
