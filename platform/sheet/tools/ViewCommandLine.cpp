#include "platform/sheet/tools/ViewCommandLine.h"

namespace zelvane::sheet {

TViewCommandLine TViewCommandLine::Parse(const QStringList& args) {
  TViewCommandLine c;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
      c.Help = true;
    } else if (a == QLatin1String("--pdf")) {
      if (i + 1 >= args.size()) return c.Error = QStringLiteral("--pdf needs a file name"), c;
      c.Pdf = args[++i];
    } else if (a == QLatin1String("--jpeg")) {
      if (i + 2 >= args.size()) return c.Error = QStringLiteral("--jpeg needs a file name and a range"), c;
      c.Jpeg = args[++i];
      c.Range = args[++i];
    } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
      return c.Error = QStringLiteral("unknown option %1").arg(a), c;
    } else if (!c.File.isEmpty()) {
      return c.Error = QStringLiteral("one workbook at a time"), c;
    } else {
      c.File = a;
    }
  }
  if (c.Batch() && c.File.isEmpty() && !c.Help) c.Error = QStringLiteral("an output needs a workbook");
  return c;
}

QString TViewCommandLine::Usage() {
  return QStringLiteral("usage: zvview [FILE]                      show a workbook (.ztw, .xlsx, .xls)\n"
                        "       zvview FILE --pdf OUT.pdf          print the current sheet to PDF\n"
                        "       zvview FILE --jpeg OUT.jpg RANGE   draw a range into a picture\n"
                        "       zvview -h | --help                 this text\n");
}

} // namespace zelvane::sheet
