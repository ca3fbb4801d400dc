#pragma once
// Sizes and texts of the launcher's windows that do not need a display.
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QSize>
#include <QString>

namespace zelvane::launcher {

constexpr int kEmptyListWidth = 540;
constexpr int kMinimumWidth = 390;

// The list view inside the window: `Chrome` is the window width the list does not get.
struct TListGeometry {
  int CellWidth = 120;
  int CellHeight = 130;
  int ListHeight = 280;
  int Chrome = 40;
};

// The window width for `itemCount` icons: 540 for none; otherwise from 390, 10 pixels at a time,
// until the icons fit the list's height, and never wider than the screen.
int WindowWidthFor(int itemCount, const TListGeometry& geometry, int screenWidth);

// The scrolling status text: empty on a screen wider than 800 and higher than 600 pixels.
QString ResolutionNotice(const QSize& screen);
// The explanation shown when the notice is clicked.
QString ResolutionExplanation();

QPoint CentredPosition(const QSize& desktop, const QSize& window);

// Splash and about box.
// "© MIRTOLAN first-last. " and the rights sentence of the interface language.
QString MakerNotice(int firstYear, int lastYear, const QString& rights = QStringLiteral("Tous droits réservés."));
// The splash's year label ends with the current year, but not before 1998.
QString SplashYearText(const QDate& today, const QString& rights = QStringLiteral("Tous droits réservés."));
// "Release n° <version>\r\ndu dd/mm/yyyy", its two words in the interface language.
QString ReleaseText(const QString& version, const QDateTime& lastWrite, const QString& release = QStringLiteral("Release n° "),
                    const QString& of = QStringLiteral("du "));
// The registered user: the name (else the log-on name), a line break and the company; the company
// alone without a name; "Mirtolan" when all are empty.
QString RegisteredUserText(const QString& name, const QString& company, const QString& logonName);

} // namespace zelvane::launcher
