// Writes a two-year tax return interchange (one company, two closings, a few hundred boxes each)
// for the whole-process timing of `zvdossier import` (bench/tool_commands.sh).
//   sample_return OUT.edi
#include "main/imports/tests/EdiWriter.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sample_return OUT.edi\n");
    return 2;
  }
  using namespace zelvane::imports::testing;
  QList<TEdiReturn> returns;
  for (const char* closing : {"20231231", "20221231"}) {
    TEdiReturn r;
    r.Name = QStringLiteral("ATELIERS DE BANC");
    r.Closing = QString::fromLatin1(closing);
    for (int i = 0; i < 320; ++i)
      r.Amounts.append({QStringLiteral("205%1").arg(i % 8), QStringLiteral("%1%2").arg(QChar(u'A' + i / 26 % 26)).arg(QChar(u'A' + i % 26)),
                        QString::number(1000 + i * 37)});
    returns << r;
  }
  QFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly) || out.write(TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange(returns)) < 0) {
    std::fprintf(stderr, "sample_return: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
