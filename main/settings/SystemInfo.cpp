/*
 * Gathers system information texts from /proc/cpuinfo, /proc/meminfo and Qt's system and storage
 * queries. Memory and disk amounts are shown as whole mebibytes with the interface language's
 * unit. An unreadable /proc file gives empty text, so its figures come out as zero.
 */
#include "main/settings/SystemInfo.h"
#include "shared/LanguageLibrary.h"

#include "platform/text/NumberText.h"

#include <QFile>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>

namespace zelvane::settings {

namespace {

QString ReadProc(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The first "key : value" line of a /proc text.
QString Field(const QString& text, const QString& key) {
  // The multiline option anchors the match at each line. Because the key is escaped, "cpu MHz"
  // matches literally, and only the first processor's entry is used.
  const QRegularExpression re(QStringLiteral("^%1\\s*:\\s*(.*)$").arg(QRegularExpression::escape(key)),
                              QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = re.match(text);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// A /proc/meminfo figure in kibibytes.
double KiB(const QString& meminfo, const QString& key) { return Field(meminfo, key).section(QLatin1Char(' '), 0, 0).toDouble(); }

// Mebibytes with the unit of the interface language ("Mo", "MB").
QString Mo(const QString& mask, double mebibytes) { return text::FormatFloat(mask, mebibytes) + u' ' + shared::LanguageText(9029, "Mo"); }

} // namespace

QString ProcessorText(const QString& cpuinfo) {
  // The vendor is cut to 10 characters and the model name to 48. The clock is rounded, so 2394.458
  // gives "2394 Mhz".
  const QString vendor = Field(cpuinfo, QStringLiteral("vendor_id")).left(10);
  const QString name = Field(cpuinfo, QStringLiteral("model name")).left(48);
  const int mhz = qRound(Field(cpuinfo, QStringLiteral("cpu MHz")).toDouble());
  return vendor + QLatin1Char(' ') + name + QLatin1Char(' ') + QString::number(mhz) + QStringLiteral(" Mhz");
}

void MemoryTexts(const QString& meminfo, TSystemInfo& info) {
  const double total = KiB(meminfo, QStringLiteral("MemTotal"));
  const double available = KiB(meminfo, QStringLiteral("MemAvailable"));
  // Kibibytes are floored to whole mebibytes, so 16384000 KiB gives 16000.
  info.FreeMemory = Mo(QStringLiteral("#,##0"), std::floor(available / 1024));
  info.TotalMemory = Mo(QStringLiteral("#,##0"), std::floor(total / 1024));
  // The load is the used share rounded to a whole percent. A total of 8000 with 2000 available
  // gives 75%. A zero total gives 0 and avoids dividing by zero.
  const double load = total > 0 ? std::round(100.0 * (total - available) / total) : 0;
  info.MemoryLoad = text::FormatFloat(QStringLiteral("#,##0"), load) + QLatin1Char('%');
}

TSystemInfo ReadSystemInfo(const QString& programPath) {
  TSystemInfo info;
  info.Processor = ProcessorText(ReadProc(QStringLiteral("/proc/cpuinfo")));
  info.System = QSysInfo::prettyProductName();
  MemoryTexts(ReadProc(QStringLiteral("/proc/meminfo")), info);
  const QStorageInfo volume(programPath);
  info.Volume = volume.isValid() ? volume.rootPath() : QString();
  // Bytes become whole mebibytes by dividing by 1048576. The total uses the "#,###" mask, while
  // free space uses "#,##0".
  info.DiskSize = Mo(QStringLiteral("#,###"), std::floor(double(volume.bytesTotal()) / 1048576));
  info.DiskFree = Mo(QStringLiteral("#,##0"), std::floor(double(volume.bytesAvailable()) / 1048576));
  return info;
}

QString ColourDepthLine(int depth) {
  const QString bits = QStringLiteral(" (") + QString::number(depth) + u' ' + shared::LanguageText(9133, "bits") + u')';
  // Only 8, 16, 24 and 32 bits produce a line, with 24 and 32 sharing one text. Any other depth
  // gives an empty string.
  switch (depth) {
    case 8: return shared::LanguageText(8337, "256 couleurs") + bits;
    case 16: return shared::LanguageText(8338, "couleurs") + bits;
    case 24:
    case 32: return shared::LanguageText(8339, "couleurs vraies") + bits;
    default: return QString();
  }
}

} // namespace zelvane::settings
