#include "launcher/SplashForm.h"

#include "launcher/LauncherPictures.h"
#include "launcher/core/LauncherLayout.h"

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QBitmap>
#include <QPainter>
#include <QPolygon>
#include <QScreen>

namespace zelvane::launcher {

namespace {

// The splash's fixed captions in the three languages.
QString LicenceCaption(int language) {
  switch (language) {
  case 2: return QStringLiteral("Licensed to:");
  case 3: return QStringLiteral("Lizenziert für:");
  default: return QStringLiteral("Licence accordée à :");
  }
}

QString LegalNotice(int language) {
  switch (language) {
  case 2: return QStringLiteral("This program is protected by copyright law.");
  case 3: return QStringLiteral("Dieses Programm ist urheberrechtlich geschützt.");
  default: return QStringLiteral("Ce logiciel est protégé par le droit d'auteur.");
  }
}

} // namespace

TSplashForm::TSplashForm(const QString& mainProgram, int language, const QString& registeredUser, const TLauncherTexts* texts)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SplashForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The picture is a card with cut corners on the button-face colour, which shows as transparent.
  const QColor buttonFace = palette().color(QPalette::Button);
  QImage picture(480, 270, QImage::Format_RGB32);
  picture.fill(buttonFace);
  QPainter p(&picture);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x0D, 0x3B, 0x66));
  p.drawPolygon(QPolygon({QPoint(24, 0), QPoint(479, 0), QPoint(479, 245), QPoint(455, 269), QPoint(0, 269), QPoint(0, 24)}));
  p.setRenderHint(QPainter::Antialiasing);
  p.drawPixmap(24, 24, ApplicationPicture(5));
  p.setPen(Qt::white);
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setBold(true);
  title.setPixelSize(34);
  p.setFont(title);
  p.drawText(QRect(140, 30, 320, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ZELVANE 7"));
  QFont small(QStringLiteral("DejaVu Sans"));
  small.setPixelSize(12);
  p.setFont(small);
  const QFileInfo program(mainProgram);
  const auto text = [texts](int id, const char* french) { return texts ? texts->TextOr(id, QString::fromUtf8(french)) : QString::fromUtf8(french); };
  const QString release = ReleaseText(QStringLiteral(ZELVANE_VERSION), program.lastModified(), text(1204, "Release n° "), text(1205, "du "))
                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  p.drawText(QRect(140, 80, 320, 40), Qt::AlignLeft | Qt::AlignTop, release);
  p.drawText(QRect(24, 150, 432, 20), Qt::AlignLeft, LicenceCaption(language));
  QFont user = small;
  user.setBold(true);
  p.setFont(user);
  p.drawText(QRect(24, 170, 432, 40), Qt::AlignLeft | Qt::AlignTop, registeredUser);
  p.setFont(small);
  p.drawText(QRect(24, 220, 432, 20), Qt::AlignLeft, SplashYearText(QDate::currentDate(), text(1206, "Tous droits réservés.")));
  p.drawText(QRect(24, 240, 432, 20), Qt::AlignLeft, LegalNotice(language));
  p.end();
  FPicture = QPixmap::fromImage(TransparentWhere(picture, buttonFace));
  setFixedSize(FPicture.size());
  // Translucent where a compositor draws it; the mask cuts the same shape where none runs.
  setAttribute(Qt::WA_TranslucentBackground);
  setMask(FPicture.mask());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().topLeft() + CentredPosition(screen->availableGeometry().size(), size()));
}

void TSplashForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) close();
  else QWidget::keyPressEvent(event);
}

void TSplashForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawPixmap(0, 0, FPicture);
}

} // namespace zelvane::launcher
