#include "main/shell/SizePanel.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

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
  if (width() > kHotSpotWidth * 2) FOpenWidth = width();
  FClosed = true;
  Layout();
}

void TSizePanel::RestoreHotSpot() {
  if (!FClosed) return;
  FClosed = false;
  Layout();
}

void TSizePanel::Layout() {
  FSplitter->setVisible(!FClosed);
  FHotSpot->setArrowType(FClosed ? Qt::LeftArrow : Qt::RightArrow);
  if (FClosed) {
    setMaximumWidth(kHotSpotWidth);
    setMinimumWidth(kHotSpotWidth);
  } else {
    setMinimumWidth(kHotSpotWidth * 4);
    setMaximumWidth(QWIDGETSIZE_MAX);
    resize(FOpenWidth, height());
  }
}

} // namespace zelvane::app
