#pragma once
// The zvsheet command: recalculates a workbook file and lists the cells of one.
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <vector>

namespace zelvane::sheet {

class TBook;
class TWorkspace;

class TSheetTool {
public:
  TSheetTool(QTextStream& out, QTextStream& err);
  // Releases what the commands loaded (a program may instead end without taking it apart).
  ~TSheetTool();
  // Arguments without the program name; returns the exit code.
  int Run(const QStringList& args);
  // "recalc IN OUT": loads IN and the books its formulas name (from IN's folder), recalculates
  // everything and saves IN's book to OUT with the results cached.
  int Recalc(const QString& in, const QString& out);
  // "dump FILE": every non-empty cell as Sheet!A1 <TAB> type <TAB> display text <TAB> formula.
  int Dump(const QString& file);

private:
  int Usage();
  QTextStream& FOut;
  QTextStream& FErr;
  std::shared_ptr<TWorkspace> FSpace;
  std::vector<std::unique_ptr<TBook>> FBooks; // released before the workspace
};

} // namespace zelvane::sheet
