// zvsheet: recalculates workbook files and lists their cells, for model authors and tests.
#include "platform/sheet/tools/SheetTool.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

int main(int argc, char** argv) {
  // Large buffers (a part's text, a sheet's cells) are mapped and given back when freed, rather
  // than left in the allocator of the worker thread that used them.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  auto* tool = new zelvane::sheet::TSheetTool(out, err);
  const int code = tool->Run(app.arguments().mid(1));
  out.flush();
  err.flush();
  std::fflush(nullptr);
  // Everything is written and closed: the loaded books end with the process instead of being
  // taken apart one formula at a time.
  std::_Exit(code);
}
