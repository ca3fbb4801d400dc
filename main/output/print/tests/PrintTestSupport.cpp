#include "PrintTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace zelvane::print::test {

TConfigFolder::TConfigFolder() { qputenv("ZELVANE_CONFIG_DIR", FDir.path().toUtf8()); }

void TConfigFolder::WriteIni(const QByteArray& content) const {
  QFile file(FDir.filePath(QStringLiteral("zelvane7.ini")));
  if (file.open(QIODevice::WriteOnly)) file.write(content);
}

namespace {
QString Run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(120000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

std::vector<TPdfPage> ReadPdf(const QString& file) {
  std::vector<TPdfPage> pages;
  const QString info = Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), file});
  static const QRegularExpression size(QStringLiteral("Page\\s+(\\d+) size:\\s+([\\d.]+) x ([\\d.]+) pts"));
  for (auto it = size.globalMatch(info); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    pages.push_back(TPdfPage{m.captured(2).toDouble(), m.captured(3).toDouble(), {}, {}});
  }
  const QStringList texts = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}).split(QChar('\f'));
  for (size_t i = 0; i < pages.size() && i < size_t(texts.size()); ++i) pages[i].Text = texts[int(i)];
  const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  const QStringList htmlPages = html.split(QStringLiteral("<page "));
  for (int i = 1; i < htmlPages.size() && size_t(i - 1) < pages.size(); ++i)
    for (auto it = word.globalMatch(htmlPages[i]); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      pages[size_t(i - 1)].Words.push_back(
          {m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
  return pages;
}

} // namespace zelvane::print::test
