#pragma once
// The program's splash: the picture "splash.bmp" of the program folder, on top, closed by a
// click or after its display time.
#include <QPixmap>
#include <QWidget>

namespace zelvane::expert {

class TSplash : public QWidget {
  Q_OBJECT
public:
  // `displayMs` 0: stays until closed.
  TSplash(const QString& picture, int displayMs, QWidget* parent = nullptr);
  bool HasPicture() const { return !FPicture.isNull(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  QPixmap FPicture;
};

} // namespace zelvane::expert
