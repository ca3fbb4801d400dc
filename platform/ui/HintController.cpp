#include "platform/ui/HintController.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>

namespace zelvane::ui {

namespace {
class TStyleSansDelai : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override {
    return hint == SH_ToolTip_WakeUpDelay ? 0 : QProxyStyle::styleHint(hint, option, widget, data);
  }
};
} // namespace

void TipsWithoutDelay() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !dynamic_cast<TStyleSansDelai*>(QApplication::style()))
    QApplication::setStyle(new TStyleSansDelai(QStyleFactory::create(QApplication::style()->name())));
}

THintController::THintController(QWidget* cible, TProvider provider, const THintTimings& timings, const QColor& fond)
    : QObject(cible), FCible(cible), FProvider(std::move(provider)), FTimings(timings), FFond(fond) {
  FMontre.setSingleShot(true);
  FCache.setSingleShot(true);
  connect(&FMontre, &QTimer::timeout, this, &THintController::Montre);
  connect(&FCache, &QTimer::timeout, this, &THintController::Cache);
  cible->setMouseTracking(true);
  cible->installEventFilter(this);
}

THintController::~THintController() = default;

QString THintController::TexteDeLigne(const QModelIndex& index) {
  QString texte = index.data(Qt::ToolTipRole).toString();
  for (int c = 0; texte.isEmpty() && c < index.model()->columnCount(index.parent()); ++c)
    texte = index.siblingAtColumn(c).data(Qt::ToolTipRole).toString();
  return texte;
}

THintController* THintController::PourVue(QAbstractItemView* vue, std::function<QString(const QModelIndex&)> texte,
                                          const THintTimings& timings, const QColor& fond) {
  if (!texte) texte = &THintController::TexteDeLigne;
  QWidget* viewport = vue->viewport();
  return new THintController(
      viewport,
      [vue, viewport, texte](const QPoint& position) -> THintRequest {
        const QModelIndex index = vue->indexAt(position);
        if (!index.isValid()) return {};
        const QRect r = vue->visualRect(index);
        return {texte(index), QRect(0, r.top(), viewport->width(), r.height())};
      },
      timings, fond);
}

bool THintController::Visible() const { return FFenetre && FFenetre->isVisible(); }

void THintController::Cache() {
  FCache.stop();
  if (FFenetre) FFenetre->hide();
}

void THintController::Survol(const QPoint& position, const QPoint& globale) {
  THintRequest r = FProvider ? FProvider(position) : THintRequest{};
  if (r.Zone.isEmpty() && FCible) r.Zone = FCible->rect();
  if (r.Texte.isEmpty()) {
    FMontre.stop();
    Cache();
    FCourante = {};
    return;
  }
  const auto meme = [&r](const THintRequest& h) { return h.Texte == r.Texte && h.Zone == r.Zone; };
  if ((Visible() && meme(FCourante)) || (FMontre.isActive() && meme(FAttente))) return;
  const int attente = Visible() ? FTimings.ShortPause : FTimings.Pause;
  Cache();
  FAttente = r;
  FPointe = globale;
  if (attente <= 0) Montre();
  else FMontre.start(attente);
}

void THintController::Montre() {
  if (!FCible || !FCible->isVisible()) return;
  if (!FFenetre) FFenetre = std::make_unique<THintWindow>();
  FCourante = FAttente;
  FFenetre->Affiche(FCourante.Texte, FPointe, FCible->font(), FFond);
  if (FTimings.HidePause >= 0) FCache.start(FTimings.HidePause);
}

bool THintController::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FCible) return false;
  switch (event->type()) {
  case QEvent::ToolTip:
    return true; // the balloon replaces Qt's tip
  case QEvent::MouseMove: {
    const auto* m = static_cast<QMouseEvent*>(event);
    Survol(m->position().toPoint(), m->globalPosition().toPoint());
    break;
  }
  case QEvent::Leave:
    if (Visible() && FFenetre->geometry().contains(QCursor::pos())) break; // over the balloon itself
    [[fallthrough]];
  case QEvent::Hide:
  case QEvent::MouseButtonPress:
  case QEvent::Wheel:
  case QEvent::KeyPress:
    FMontre.stop();
    Cache();
    FCourante = {};
    break;
  default:
    break;
  }
  return false;
}

} // namespace zelvane::ui
