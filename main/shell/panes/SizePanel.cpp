/*
 * A side panel that folds to an 8-pixel hot-spot button beside a vertical splitter of panes. The
 * button toggles between CloseHotSpot and RestoreHotSpot, both of which set FClosed and go through
 * Layout, which sets the width limits and then calls ApplyWidth. When the panel sits after the
 * first widget of a parent splitter, ApplyWidth moves the width it gains or loses onto that first
 * widget. FOpenWidth keeps the user's open width across folds, and sizeHint reports it.
 */
#include "main/shell/panes/SizePanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zelvane::app {

namespace {
constexpr int kHotSpotWidth = 8;
} // namespace

TSizePanel::TSizePanel(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  FHotSpot = new QToolButton(this);
  FHotSpot->setObjectName(QStringLiteral("HotSpot"));
  FHotSpot->setFixedWidth(kHotSpotWidth);
  FHotSpot->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  FHotSpot->setAutoRaise(true);
  FSplitter = new QSplitter(Qt::Vertical, this);
  // Each pane is an empty widget with a zero-margin vertical layout, ready for the windows docked
  // into it.
  for (QWidget*& pane : FPanes) {
    pane = new QWidget(FSplitter);
    auto* l = new QVBoxLayout(pane);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
  }
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FHotSpot);
  layout->addWidget(FSplitter, 1);
  connect(FHotSpot, &QToolButton::clicked, this, [this] { FClosed ? RestoreHotSpot() : CloseHotSpot(); });
  Layout();
}

void TSizePanel::CloseHotSpot() {
  if (FClosed) return;
  // A hidden panel's width is whatever it was last given, not the user's.
  if (isVisible() && width() > kHotSpotWidth * 2) FOpenWidth = width();
  FClosed = true;
  Layout();
}

void TSizePanel::RestoreHotSpot() {
  if (!FClosed) return;
  FClosed = false;
  Layout();
}

// Only acts when some visible pane has been squeezed to 0: every visible pane then gets an equal
// share and hidden panes get 0.
void TSizePanel::Realign() {
  QList<int> sizes = FSplitter->sizes();
  int shown = 0, total = 0;
  bool starved = false;
  for (int i = 0; i < sizes.size(); ++i) {
    total += sizes[i];
    if (FPanes[i]->isVisibleTo(this)) {
      ++shown;
      starved = starved || sizes[i] == 0;
    }
  }
  // Returning when nothing is shown also avoids dividing by zero below.
  if (!starved || shown == 0) return;
  // Sizes may total 0 before the first layout, so the splitter's height is used when larger; e.g.
  // 600 pixels over 3 shown panes gives 200 each.
  const int share = std::max(total, FSplitter->height()) / shown;
  for (int i = 0; i < sizes.size(); ++i) sizes[i] = FPanes[i]->isVisibleTo(this) ? std::max(share, 1) : 0;
  FSplitter->setSizes(sizes);
}

QSize TSizePanel::sizeHint() const {
  const QSize hint = QWidget::sizeHint();
  // Open, the hint is at least FOpenWidth, so layouts give back the remembered width.
  return {FClosed ? kHotSpotWidth : std::max(hint.width(), FOpenWidth), hint.height()};
}

void TSizePanel::Layout() {
  FSplitter->setVisible(!FClosed);
  FHotSpot->setArrowType(FClosed ? Qt::LeftArrow : Qt::RightArrow);
  if (FClosed) {
    setMaximumWidth(kHotSpotWidth);
    setMinimumWidth(kHotSpotWidth);
  } else {
    // Open, the panel is at least 32 pixels wide, four hot-spot widths.
    setMinimumWidth(kHotSpotWidth * 4);
    setMaximumWidth(QWIDGETSIZE_MAX);
    // Makes the parent layout ask sizeHint again now that the limits changed.
    updateGeometry();
  }
  ApplyWidth();
}

bool TSizePanel::event(QEvent* e) {
  const bool done = QWidget::event(e);
  // Hidden, the panel kept the splitter's last width (folded, often); shown again, it takes its own.
  if (e->type() == QEvent::ShowToParent) ApplyWidth();
  return done;
}

// Inside a splitter, the first widget takes back or gives the width.
void TSizePanel::ApplyWidth() {
  auto* splitter = qobject_cast<QSplitter*>(parentWidget());
  const int index = splitter ? splitter->indexOf(this) : -1;
  // Index 0 or -1 means there is no first widget to trade width with.
  if (index <= 0 || isHidden()) return;
  QList<int> sizes = splitter->sizes();
  const int wanted = FClosed ? kHotSpotWidth : std::max(FOpenWidth, kHotSpotWidth * 4);
  // Example: sizes [700, 8] with FOpenWidth 250 become [458, 250]; the first widget never goes
  // below 0.
  sizes[0] = std::max(sizes[0] + sizes[index] - wanted, 0);
  sizes[index] = wanted;
  splitter->setSizes(sizes);
}

} // namespace zelvane::app
