#pragma once
// "Récupération des données": shown while the main application's reload runs.
#include <QWidget>

namespace zelvane::expert {

class TfrmRefreshBar : public QWidget {
  Q_OBJECT
public:
  explicit TfrmRefreshBar(QWidget* parent = nullptr);
  // Centred on the screen, on top, painted at once.
  void Montre();
};

// Paints what is due now (window-system and paint events) without taking the user's input or
// another request in the middle of the work.
void RepaintNow(QWidget* widget);

} // namespace zelvane::expert
