#pragma once
// The command line of zvview: a workbook to show, or outputs to write without a window.
#include <QStringList>

namespace zelvane::sheet {

struct TViewCommandLine {
  bool Help = false;   // -h, --help
  QString File;        // the workbook; empty: an empty book
  QString Pdf;         // --pdf OUT: print the current sheet and quit
  QString Jpeg, Range; // --jpeg OUT RANGE: draw a range and quit
  QString Error;       // what is wrong with the arguments; empty when they read

  bool Batch() const { return !Pdf.isEmpty() || !Jpeg.isEmpty(); }
  // Arguments without the program name.
  static TViewCommandLine Parse(const QStringList& args);
  static QString Usage();
};

} // namespace zelvane::sheet
