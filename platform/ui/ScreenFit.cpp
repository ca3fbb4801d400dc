#include "platform/ui/ScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace zelvane::ui {

namespace {

const char* const kAreaName = "ScreenFitArea";
constexpr int kFrameWidth = 8, kFrameHeight = 36;

// A row of buttons: a button box, or a layout of buttons and spacers only.
bool IsButtonRow(QLayoutItem* item) {
  if (!item) return false;
  if (qobject_cast<QDialogButtonBox*>(item->widget())) return true;
  QLayout* row = item->layout();
  if (!row || row->count() == 0) return false;
  bool button = false;
  for (int i = 0; i < row->count(); ++i) {
    QLayoutItem* child = row->itemAt(i);
    if (child->spacerItem()) continue;
    if (!qobject_cast<QAbstractButton*>(child->widget())) return false;
    button = true;
  }
  return button;
}

// Puts a taken item into a box layout as it was: widgets and layouts by their own calls, so that
// the box owns them.
void AddToBox(QBoxLayout* box, QLayoutItem* item, int stretch) {
  if (QWidget* w = item->widget()) {
    box->addWidget(w, stretch, item->alignment());
    delete item;
  } else if (QLayout* l = item->layout()) {
    l->setParent(nullptr);
    box->addLayout(l, stretch);
  } else {
    box->addItem(item);
    box->setStretch(box->count() - 1, stretch);
  }
}

// The items of From, moved into a new layout of the same kind.
QLayout* MoveItems(QLayout* from) {
  QLayout* to = nullptr;
  if (auto* grid = qobject_cast<QGridLayout*>(from)) {
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(grid->horizontalSpacing());
    g->setVerticalSpacing(grid->verticalSpacing());
    for (int r = 0; r < grid->rowCount(); ++r) g->setRowStretch(r, grid->rowStretch(r));
    for (int c = 0; c < grid->columnCount(); ++c) g->setColumnStretch(c, grid->columnStretch(c));
    while (grid->count() > 0) {
      int row = 0, col = 0, rows = 1, cols = 1;
      grid->getItemPosition(0, &row, &col, &rows, &cols);
      QLayoutItem* item = grid->takeAt(0);
      if (QWidget* w = item->widget()) {
        g->addWidget(w, row, col, rows, cols, item->alignment());
        delete item;
      } else if (QLayout* l = item->layout()) {
        l->setParent(nullptr);
        g->addLayout(l, row, col, rows, cols, item->alignment());
      } else {
        g->addItem(item, row, col, rows, cols, item->alignment());
      }
    }
    to = g;
  } else if (auto* form = qobject_cast<QFormLayout*>(from)) {
    auto* f = new QFormLayout;
    f->setHorizontalSpacing(form->horizontalSpacing());
    f->setVerticalSpacing(form->verticalSpacing());
    f->setLabelAlignment(form->labelAlignment());
    f->setFieldGrowthPolicy(form->fieldGrowthPolicy());
    struct TPlaced { int Row; QFormLayout::ItemRole Role; QLayoutItem* Item; };
    std::vector<TPlaced> placed;
    while (form->count() > 0) {
      int row = 0;
      QFormLayout::ItemRole role = QFormLayout::FieldRole;
      form->getItemPosition(0, &row, &role);
      placed.push_back({row, role, form->takeAt(0)});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const TPlaced& a, const TPlaced& b) { return a.Row < b.Row; });
    for (const TPlaced& p : placed) {
      if (QWidget* w = p.Item->widget()) {
        f->setWidget(p.Row, p.Role, w);
        delete p.Item;
      } else if (QLayout* l = p.Item->layout()) {
        l->setParent(nullptr); // a form does not let its child layouts go when it gives them up
        f->setLayout(p.Row, p.Role, l);
      } else {
        f->setItem(p.Row, p.Role, p.Item);
      }
    }
    to = f;
  } else if (auto* box = qobject_cast<QBoxLayout*>(from)) {
    auto* b = new QBoxLayout(box->direction());
    b->setSpacing(box->spacing());
    std::vector<int> stretch;
    for (int i = 0; i < box->count(); ++i) stretch.push_back(box->stretch(i));
    for (std::size_t i = 0; box->count() > 0; ++i) {
      QLayoutItem* item = box->takeAt(0);
      AddToBox(b, item, stretch[i]);
    }
    to = b;
  }
  if (to) to->setContentsMargins(from->contentsMargins());
  return to;
}

// The window's content goes into a scroll area; the last row of buttons stays below it.
bool WrapIntoScrollArea(QWidget* window) {
  QLayout* old = window->layout();
  if (!old || window->findChild<QScrollArea*>(QLatin1String(kAreaName), Qt::FindDirectChildrenOnly)) return false;
  QLayoutItem* buttons = nullptr;
  if (auto* box = qobject_cast<QBoxLayout*>(old); box && box->direction() == QBoxLayout::TopToBottom && box->count() > 1 &&
                                                  IsButtonRow(box->itemAt(box->count() - 1)))
    buttons = box->takeAt(box->count() - 1);
  const QMargins margins = old->contentsMargins();
  QLayout* moved = MoveItems(old);
  if (!moved) {
    if (buttons) AddToBox(static_cast<QBoxLayout*>(old), buttons, 0);
    return false;
  }
  delete old;
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("ScreenFitContent"));
  content->setLayout(moved);
  auto* area = new QScrollArea(window);
  area->setObjectName(QLatin1String(kAreaName));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setWidget(content);
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, buttons ? margins.bottom() : 0);
  outer->addWidget(area, 1);
  if (buttons) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(margins.left(), 0, margins.right(), 0);
    AddToBox(row, buttons, 0);
    outer->addLayout(row);
  }
  return true;
}

bool IsFittable(const QWidget* w) {
  // A message box lays itself out at its show (its text wrapped to the screen's width): moved into
  // a scroll area before that, it shrinks to a few pixels around a cut text.
  if (!w->isWindow() || qobject_cast<const QMenu*>(w) || qobject_cast<const QMessageBox*>(w)) return false;
  const Qt::WindowType type = w->windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
}

class TScreenFitFilter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (IsFittable(w))
        if (const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen())
          FitToScreen(w, screen->availableGeometry());
    }
    return false;
  }
};

} // namespace

bool FitToScreen(QWidget* window, const QRect& area) {
  if (!window || area.isEmpty() || window->isMaximized() || window->isFullScreen()) return false;
  // The frame the desktop adds around the window; before the window is first shown it is not
  // known, and a title bar and borders are counted.
  const QRect frame = window->frameGeometry(), inside = window->geometry();
  const bool frameless = window->windowFlags().testFlag(Qt::FramelessWindowHint);
  const int frameW = frameless ? 0 : std::max(kFrameWidth, frame.width() - inside.width());
  const int frameH = frameless ? 0 : std::max(kFrameHeight, frame.height() - inside.height());
  const QSize room(area.width() - frameW, area.height() - frameH);
  if (QLayout* l = window->layout()) l->activate();
  const QSize wanted = window->size().expandedTo(window->minimumSizeHint());
  bool wrapped = false;
  if (wanted.height() > room.height() || wanted.width() > room.width()) {
    wrapped = WrapIntoScrollArea(window);
    if (wrapped) {
      auto* scroll = window->findChild<QScrollArea*>(QLatin1String(kAreaName), Qt::FindDirectChildrenOnly);
      // The content needs no horizontal scrolling when the room allows its width and a bar.
      const int bar = scroll->verticalScrollBar()->sizeHint().width();
      window->setMinimumSize(0, 0);
      window->resize(std::min(room.width(), wanted.width() + bar), std::min(room.height(), wanted.height()));
    }
  }
  if (window->minimumHeight() > room.height() || window->minimumWidth() > room.width())
    window->setMinimumSize(window->minimumSize().boundedTo(room));
  window->resize(window->size().boundedTo(room));
  // Back inside the area.
  QRect g(window->pos(), window->size() + QSize(frameW, frameH));
  g.moveLeft(std::clamp(g.left(), area.left(), std::max(area.left(), area.right() - g.width() + 1)));
  g.moveTop(std::clamp(g.top(), area.top(), std::max(area.top(), area.bottom() - g.height() + 1)));
  if (g.topLeft() != window->pos()) window->move(g.topLeft());
  return wrapped;
}

void InstallScreenFit() {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    static QPointer<TScreenFitFilter> filter;
    if (!filter) {
      filter = new TScreenFitFilter(app);
      app->installEventFilter(filter);
    }
  }
}

QStringList ButtonsOutside(const QWidget* window, const QRect& area) {
  QStringList outside;
  const QRect frame = window->frameGeometry();
  const QPoint origin = window->geometry().topLeft();
  if (!area.contains(frame)) outside << QStringLiteral("(window)");
  for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(window)) continue;
    const QRect r(b->mapTo(window, QPoint(0, 0)) + origin, b->size());
    // A button inside a scroll area counts where the area shows it; one scrolled away can be reached.
    bool inScroll = false;
    for (const QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
      if (qobject_cast<const QScrollArea*>(p)) inScroll = true;
    if (!inScroll && !area.contains(r)) outside << (b->objectName().isEmpty() ? QString::fromLatin1(b->metaObject()->className()) : b->objectName());
  }
  return outside;
}

} // namespace zelvane::ui
