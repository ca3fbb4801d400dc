#include "launcher/core/LauncherLayout.h"

#include <algorithm>

namespace zelvane::launcher {

int WindowWidthFor(int itemCount, const TListGeometry& g, int screenWidth) {
  if (itemCount <= 0) return kEmptyListWidth;
  auto fits = [&](int width) {
    const int perRow = std::max(1, (width - g.Chrome) / std::max(1, g.CellWidth));
    const int rows = (itemCount + perRow - 1) / perRow;
    return rows * g.CellHeight <= g.ListHeight;
  };
  int width = kMinimumWidth;
  while (!fits(width) && width + 10 <= screenWidth) width += 10;
  return width;
}

QString ResolutionNotice(const QSize& screen) {
  if (screen.width() > 800 && screen.height() > 600) return QString();
  return QStringLiteral("la résolution de l'écran n'est pas optimale, veuillez cliquer ici...");
}

QString ResolutionExplanation() {
  return QStringLiteral(
      "La configuration d'affichage de votre ordinateur n'est pas optimale.\r\nLe confort d'utilisation dans ZELVANE "
      "requiert en effet une résolution minimale de 1024*768 en 16 bits (65535 couleurs).\r\nVérifiez dans le Panneau "
      "de configuration-Affichage si votre carte graphique et votre moniteur ne pourraient pas supporter une "
      "résolution et/ou un nombre de couleurs plus grand.");
}

QPoint CentredPosition(const QSize& desktop, const QSize& window) {
  return QPoint((desktop.width() - window.width()) / 2, (desktop.height() - window.height()) / 2);
}

QString MakerNotice(int firstYear, int lastYear, const QString& rights) {
  return QStringLiteral("© MIRTOLAN %1-%2. ").arg(firstYear).arg(lastYear) + rights;
}

QString SplashYearText(const QDate& today, const QString& rights) { return MakerNotice(1986, std::max(1998, today.year()), rights); }

QString ReleaseText(const QString& version, const QDateTime& lastWrite, const QString& release, const QString& of) {
  return release + version + QStringLiteral("\r\n") + of + lastWrite.toString(QStringLiteral("dd/MM/yyyy"));
}

QString RegisteredUserText(const QString& name, const QString& company, const QString& logonName) {
  const QString who = name.isEmpty() ? logonName : name;
  QString text;
  if (!who.isEmpty()) text = company.isEmpty() ? who : who + u'\n' + company;
  else text = company;
  return text.isEmpty() ? QStringLiteral("Mirtolan") : text;
}

} // namespace zelvane::launcher
