#pragma once
// The splash shown while the main application starts.
#include "launcher/core/LauncherLanguage.h"

#include <QWidget>

namespace zelvane::launcher {

class TSplashForm : public QWidget {
  Q_OBJECT
public:
  // `mainProgram`: the main application's executable, for its date; `language`: 1 to 3.
  // `texts` (optional) gives the release and rights lines in the interface language.
  TSplashForm(const QString& mainProgram, int language, const QString& registeredUser, const TLauncherTexts* texts = nullptr);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QPixmap FPicture;
};

} // namespace zelvane::launcher
