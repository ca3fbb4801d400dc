#include "main/shell/SmallPieces.h"

#include "platform/ini/Folders.h"

#include <QFontMetrics>

namespace zelvane::app {

TDataModuleVostrel::TDataModuleVostrel() : XmlDevisesFileName(ini::ProgramFolder() + QStringLiteral("/devises.xml")) {}

TDataModuleVostrel& DataModuleVostrel() {
  static TDataModuleVostrel module;
  return module;
}

QString FitTextWithEllipsis(bool pathStyle, const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const QString dots = QStringLiteral("...");
  if (pathStyle) {
    const int cut = int(std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\'))));
    if (cut > 0) {
      const QString name = text.mid(cut);
      for (int keep = cut - 1; keep >= 0; --keep) {
        const QString candidate = text.left(keep) + dots + name;
        if (metrics.horizontalAdvance(candidate) <= width) return candidate;
      }
      return dots + name;
    }
  }
  return metrics.elidedText(text, Qt::ElideRight, width);
}

} // namespace zelvane::app
