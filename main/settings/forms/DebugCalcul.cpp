/*
 * A stay-on-top, non-modal window that mirrors the application's calculation log into a read-only
 * text view. Refresh appends only the log lines past FShown, the count already shown, and restarts
 * from scratch when the log has shrunk. Showing the window catches up once and starts a 500 ms
 * poll. The poll stops itself at the first tick after the window is hidden.
 */
#include "main/settings/forms/DebugCalcul.h"

#include "main/shell/workbook/CalcLog.h"
#include "shared/LanguageLibrary.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace zelvane::settings::forms {

TDebugCalcul::TDebugCalcul(QWidget* parent) : TZelvaneForm(parent) {
  setObjectName(QStringLiteral("DebugCalcul"));
  setWindowTitle(shared::LanguageText(9020, "Vérification des calculs"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // The window is non-modal so the user can keep working and recalculating while it watches the
  // log.
  setModal(false);
  FEdit = new QTextEdit(this);
  FEdit->setObjectName(QStringLiteral("rEdit1"));
  FEdit->setReadOnly(true);
  FEdit->setLineWrapMode(QTextEdit::NoWrap);
  FEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* clear = new QPushButton(shared::LanguageText(9021, "Effacer"), this);
  clear->setObjectName(QStringLiteral("SpeedButton1"));
  auto* close = new QPushButton(shared::LanguageText(9022, "Fermer"), this);
  close->setObjectName(QStringLiteral("Button1"));
  connect(clear, &QPushButton::clicked, this, &TDebugCalcul::SpeedButton1Click);
  connect(close, &QPushButton::clicked, this, &TDebugCalcul::Button1Click);
  btAide()->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FEdit);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(clear);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(560, 420);
  // Lines the recalculation adds while the window is shown.
  FTimer = new QTimer(this);
  FTimer->setInterval(500);
  connect(FTimer, &QTimer::timeout, this, [this] {
    // Refresh runs only when the log's line count differs from the count already shown, so an
    // unchanged log costs one size comparison per tick.
    if (!isVisible()) FTimer->stop();
    else if (app::CalcLog().Lines().size() != FShown) Refresh();
  });
  FormCreate();
}

void TDebugCalcul::Refresh() {
  const auto& lines = app::CalcLog().Lines();
  // A log shorter than the shown count was cleared elsewhere, so the view restarts from empty. For
  // example, 40 lines shown and a log of 5 means the view is cleared and all 5 lines are written
  // again.
  if (lines.size() < FShown) {
    FEdit->clear();
    FShown = 0;
  }
  QTextCursor cursor(FEdit->document());
  cursor.movePosition(QTextCursor::End);
  for (std::size_t i = FShown; i < lines.size(); ++i) {
    QTextCharFormat format;
    format.setFontWeight(lines[i].Bold ? QFont::Bold : QFont::Normal);
    format.setFontPointSize(lines[i].Size);
    // A new block is opened before every line except the first line of an empty document, which
    // avoids a blank leading line.
    if (!FEdit->document()->isEmpty() || i > 0) cursor.insertBlock();
    cursor.insertText(lines[i].Text, format);
  }
  FShown = lines.size();
}

void TDebugCalcul::SpeedButton1Click() {
  // Clearing both the log and the view leaves size 0 equal to FShown 0, so the next tick sees
  // nothing new.
  app::CalcLog().Clear();
  FEdit->clear();
  FShown = 0;
}

// The window is hidden rather than destroyed, so it keeps its text; the timer stops at its next
// tick.
void TDebugCalcul::Button1Click() { hide(); }

void TDebugCalcul::showEvent(QShowEvent* event) {
  TZelvaneForm::showEvent(event);
  // The view catches up before polling starts, so lines added while the window was hidden appear
  // at once.
  Refresh();
  FTimer->start();
}

} // namespace zelvane::settings::forms
