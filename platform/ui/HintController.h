#pragma once
// The balloon hints of a widget: on each mouse move its provider gives the text and the zone the
// hint belongs to; the hint shows after the pause, stays while the mouse is in its zone (or for
// the hide pause), and a new zone or text shows a new hint. Qt's own tool tips of the widget are
// not shown.
#include "platform/ui/HintWindow.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <functional>
#include <memory>

class QAbstractItemView;
class QModelIndex;

namespace zelvane::ui {

// Milliseconds. Pause: before a hint shows; ShortPause: before the next one while one is shown;
// HidePause: how long it stays (negative: until the mouse leaves its zone).
struct THintTimings {
  int Pause = 0;
  int ShortPause = 0;
  int HidePause = -1;
};
// The program's hints: at once, until the mouse leaves.
inline constexpr THintTimings kBulleImmediate{0, 0, -1};
// The help hints of the property list.
inline constexpr THintTimings kBulleAide{1000, 2500, 1000};

struct THintRequest {
  QString Texte; // empty: no hint here
  QRect Zone;    // in the widget's coordinates; empty: the whole widget
};

// The application's plain tool tips (buttons, boxes) show without delay.
void TipsWithoutDelay();

class THintController : public QObject {
  Q_OBJECT
public:
  using TProvider = std::function<THintRequest(const QPoint& position)>;
  // Lives as long as `cible`.
  THintController(QWidget* cible, TProvider provider, const THintTimings& timings = kBulleImmediate,
                  const QColor& fond = THintWindow::CouleurInfo());
  ~THintController() override;
  // An item view's hints: the text `texte` gives for the item under the mouse (by default its
  // tool-tip text, else that of another column of its row), belonging to the row's rectangle, in
  // the view's font.
  static THintController* PourVue(QAbstractItemView* vue, std::function<QString(const QModelIndex&)> texte = {},
                                  const THintTimings& timings = kBulleImmediate, const QColor& fond = THintWindow::CouleurInfo());
  static QString TexteDeLigne(const QModelIndex& index);

  const THintTimings& Timings() const { return FTimings; }
  // The balloon (nullptr until the first hint).
  THintWindow* Fenetre() const { return FFenetre.get(); }
  bool Visible() const;
  void Cache();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Survol(const QPoint& position, const QPoint& globale);
  void Montre();
  QPointer<QWidget> FCible;
  TProvider FProvider;
  THintTimings FTimings;
  QColor FFond;
  std::unique_ptr<THintWindow> FFenetre;
  QTimer FMontre, FCache;
  THintRequest FAttente, FCourante;
  QPoint FPointe;
};

} // namespace zelvane::ui
