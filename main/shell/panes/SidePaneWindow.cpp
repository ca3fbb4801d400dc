/*
 * Builds the frame of a docked side window: a caption strip holding a word-wrapping label and a
 * 16-pixel close button, fixed in height, above a body whose vertical layout derived windows fill
 * through Content(). The close button hides the window and then emits Closed, so receivers already
 * see it hidden.
 */
#include "main/shell/panes/SidePaneWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::app {

TSidePaneWindow::TSidePaneWindow(const QString& caption, QWidget* parent) : QFrame(parent) {
  setWindowTitle(caption);
  setFrameShape(QFrame::StyledPanel);
  auto* strip = new QFrame(this);
  strip->setObjectName(QStringLiteral("CaptionStrip"));
  strip->setAutoFillBackground(true);
  strip->setBackgroundRole(QPalette::Mid);
  FCaption = new QLabel(caption, strip);
  FCaption->setObjectName(QStringLiteral("Caption"));
  // A caption wider than the pane goes on to a second line, between words.
  FCaption->setWordWrap(true);
  FClose = new QToolButton(strip);
  FClose->setObjectName(QStringLiteral("CloseButton"));
  FClose->setText(QStringLiteral("x"));
  FClose->setAutoRaise(true);
  FClose->setFixedSize(16, 16);
  auto* head = new QHBoxLayout(strip);
  head->setContentsMargins(4, 1, 1, 1);
  head->addWidget(FCaption, 1);
  head->addWidget(FClose, 0, Qt::AlignTop);
  // A fixed-height strip leaves all vertical space to the body, which takes it with stretch 1.
  strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(strip);
  auto* body = new QWidget(this);
  body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  FContent = new QVBoxLayout(body);
  FContent->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(body, 1);
  connect(FClose, &QToolButton::clicked, this, [this] {
    // Hiding comes before the signal, so a handler that shows the window again wins.
    hide();
    emit Closed();
  });
}

QString TSidePaneWindow::Caption() const { return FCaption->text(); }

// Window title and label are set together so the dock and the strip show the same text.
void TSidePaneWindow::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  FCaption->setText(caption);
}

} // namespace zelvane::app
