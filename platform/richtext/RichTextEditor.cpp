#include "platform/richtext/RichTextEditor.h"

#include "platform/richtext/PageRenderer.h"
#include "platform/richtext/RichTextButtonBar.h"
#include "platform/richtext/TextFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace zelvane::richtext {

namespace {
constexpr int PageGapTwips = 567;
}

// Editor ----------------------------------------------------------------------------------------

TRichTextEditor::TRichTextEditor(QWidget* parent) : QAbstractScrollArea(parent), FDoc(new TRichTextDocument(this)) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Dark);
  connect(FDoc, &TRichTextDocument::Changed, this, &TRichTextEditor::UpdateView);
  connect(FDoc, &TRichTextDocument::ViewChanged, this, [this] {
    if (FSyncing)
      return;
    FSyncing = true;
    UpdateScrollBars();
    verticalScrollBar()->setValue(qRound(TwipsToPixels(FDoc->ScrollPosY()) * Scale()));
    FSyncing = false;
    UpdateView();
  });
  connect(FDoc, &TRichTextDocument::PosChange, this, [this] {
    if (FDoc->LockWindowUpdate())
      return;
    EnsureCaretVisible();
    UpdateView();
  });
  UpdateScrollBars();
}

void TRichTextEditor::SetRulerHandle(TRichTextRuler* ruler) {
  FRuler = ruler;
  if (ruler)
    ruler->SetEditor(this);
}

void TRichTextEditor::SetStatusBarHandle(TRichTextStatusBar* bar) {
  FStatusBar = bar;
  if (bar)
    bar->SetEditor(this);
}

void TRichTextEditor::SetButtonBarHandle(TRichTextButtonBar* bar) {
  if (bar)
    bar->SetEditor(this);
}

double TRichTextEditor::Scale() const { return FDoc->ZoomFactor() / 100.0; }

double TRichTextEditor::Gap() const { return FDoc->ViewMode() == 2 ? TwipsToPixels(PageGapTwips) : 0.0; }

double TRichTextEditor::PageStep() const {
  return FDoc->Renderer().PageSize().height() + Gap();
}

double TRichTextEditor::PageLeft() const {
  const double w = FDoc->Renderer().PageSize().width() * Scale();
  const double left = (viewport()->width() - w) / 2;
  return std::max(left, 8.0) - horizontalScrollBar()->value();
}

void TRichTextEditor::UpdateScrollBars() {
  const double s = Scale();
  const int pages = FDoc->CurrentPages();
  const double height = (pages * PageStep() + Gap()) * s;
  const double width = FDoc->Renderer().PageSize().width() * s + 16;
  verticalScrollBar()->setRange(0, std::max(0, qRound(height) - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setRange(0, std::max(0, qRound(width) - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  const int bars = FDoc->ScrollBars();
  setHorizontalScrollBarPolicy((bars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TRichTextEditor::UpdateView() {
  if (FDoc->LockWindowUpdate())
    return;
  UpdateScrollBars();
  viewport()->update();
  if (FRuler)
    FRuler->update();
  if (FStatusBar)
    FStatusBar->Refresh();
}

void TRichTextEditor::paintEvent(QPaintEvent* event) {
  if (FDoc->LockWindowUpdate())
    return;
  FDoc->EnsureLayout();
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().color(QPalette::Dark));
  const double s = Scale();
  const QSizeF page = FDoc->Renderer().PageSize();
  const int pages = FDoc->CurrentPages();
  const double top = -verticalScrollBar()->value();
  TPaintOptions options;
  options.GridLines = FDoc->TableGridLines();
  const QTextCursor& c = FDoc->Cursor();
  if (FDoc->SelectedPart() == ptMainText) {
    options.CursorPosition = hasFocus() && !FDoc->ReadOnly() ? c.position() : -1;
    if (c.hasSelection()) {
      QAbstractTextDocumentLayout::Selection sel;
      sel.cursor = c;
      sel.format.setBackground(palette().highlight());
      sel.format.setForeground(palette().highlightedText());
      options.Selections << sel;
    }
  }
  for (int p = 1; p <= pages; ++p) {
    const double y = top + (Gap() + (p - 1) * PageStep()) * s;
    if (y > viewport()->height() || y + page.height() * s < 0)
      continue;
    const QRectF shown = QRectF(event->rect()).translated(-PageLeft(), -y);
    options.Visible = QRectF(shown.topLeft() / s, shown.size() / s);
    painter.save();
    painter.translate(PageLeft(), y);
    painter.scale(s, s);
    painter.fillRect(QRectF(QPointF(0, 0), page), Qt::white);
    FDoc->Renderer().PaintPage(painter, p, options);
    painter.restore();
  }
}

void TRichTextEditor::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TRichTextEditor::scrollContentsBy(int, int) {
  if (!FSyncing) {
    FSyncing = true;
    FDoc->SetScrollPosY(PixelsToTwips(verticalScrollBar()->value() / Scale()));
    FSyncing = false;
  }
  viewport()->update();
}

QRectF TRichTextEditor::CaretRect() const {
  FDoc->EnsureLayout();
  const QTextDocument& d = *FDoc->Main();
  const QTextCursor c = FDoc->SelectedPart() == ptMainText ? FDoc->Cursor() : QTextCursor(FDoc->Main());
  const QTextBlock b = c.block();
  QRectF r = d.documentLayout()->blockBoundingRect(b);
  double x = r.left(), y = r.top(), h = 16;
  if (QTextLayout* l = b.layout(); l && l->lineCount() > 0) {
    const int inBlock = c.position() - b.position();
    const QTextLine line = l->lineForTextPosition(inBlock);
    if (line.isValid()) {
      x += line.cursorToX(inBlock);
      y += line.y();
      h = line.height();
    }
  }
  int page = 1;
  const QPointF p = FDoc->Renderer().LayoutToPage(QPointF(x, y), page);
  const double s = Scale();
  const double top = (Gap() + (page - 1) * PageStep()) * s - verticalScrollBar()->value();
  return QRectF(PageLeft() + p.x() * s, top + p.y() * s, 1, h * s);
}

QPoint TRichTextEditor::CaretLineColumn() const {
  FDoc->EnsureLayout();
  const QTextCursor& c = FDoc->Cursor();
  int line = 1;
  const QTextBlock block = c.block();
  for (QTextBlock b = FDoc->Current()->begin(); b.isValid() && b != block; b = b.next())
    line += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
  int column = c.position() - block.position() + 1;
  if (QTextLayout* l = block.layout(); l && l->lineCount() > 0) {
    const QTextLine tl = l->lineForTextPosition(c.position() - block.position());
    if (tl.isValid()) {
      line += tl.lineNumber();
      column = c.position() - block.position() - tl.textStart() + 1;
    }
  }
  return QPoint(line, column);
}

int TRichTextEditor::PositionAt(const QPoint& point) const {
  FDoc->EnsureLayout();
  const double s = Scale();
  const double y = (point.y() + verticalScrollBar()->value()) / s - Gap();
  const int page = std::clamp(static_cast<int>(y / PageStep()) + 1, 1, FDoc->CurrentPages());
  const QPointF inPage((point.x() - PageLeft()) / s, y - (page - 1) * PageStep());
  const QPointF layout = FDoc->Renderer().PageToLayout(inPage, page);
  const int inside = FDoc->Main()->documentLayout()->hitTest(layout, Qt::FuzzyHit);
  return FDoc->ToOutside(*FDoc->Main(), std::max(0, inside));
}

void TRichTextEditor::EnsureCaretVisible() {
  const QRectF r = CaretRect();
  QScrollBar* v = verticalScrollBar();
  if (r.top() < 0)
    v->setValue(v->value() + qFloor(r.top()) - 10);
  else if (r.bottom() > viewport()->height())
    v->setValue(v->value() + qCeil(r.bottom() - viewport()->height()) + 10);
}

void TRichTextEditor::MoveCaret(QTextCursor::MoveOperation op, bool select) {
  QTextCursor c = FDoc->Cursor();
  c.movePosition(op, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
  if (select) {
    FDoc->Cursor() = c;
    emit FDoc->PosChange();
  } else {
    FDoc->SetCursor(c);
  }
}

void TRichTextEditor::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool readOnly = FDoc->ReadOnly();
  if (event == QKeySequence::Copy) {
    FDoc->RichTextClipboard(2);
    return;
  }
  if (event == QKeySequence::SelectAll) {
    QTextCursor c(FDoc->Current());
    c.select(QTextCursor::Document);
    FDoc->Cursor() = c;
    emit FDoc->PosChange();
    return;
  }
  switch (event->key()) {
  case Qt::Key_Left: MoveCaret(ctrl ? QTextCursor::PreviousWord : QTextCursor::Left, shift); return;
  case Qt::Key_Right: MoveCaret(ctrl ? QTextCursor::NextWord : QTextCursor::Right, shift); return;
  case Qt::Key_Up: MoveCaret(QTextCursor::Up, shift); return;
  case Qt::Key_Down: MoveCaret(QTextCursor::Down, shift); return;
  case Qt::Key_Home: MoveCaret(ctrl ? QTextCursor::Start : QTextCursor::StartOfLine, shift); return;
  case Qt::Key_End: MoveCaret(ctrl ? QTextCursor::End : QTextCursor::EndOfLine, shift); return;
  case Qt::Key_PageUp: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); return;
  case Qt::Key_PageDown: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
  default: break;
  }
  if (readOnly) {
    // Escape goes on to the window holding the text (a dialog closes).
    if (event->key() == Qt::Key_Escape) event->ignore();
    return;
  }
  if (event == QKeySequence::Cut) {
    FDoc->RichTextClipboard(1);
    return;
  }
  if (event == QKeySequence::Paste) {
    FDoc->RichTextClipboard(3);
    return;
  }
  if (event == QKeySequence::Undo) {
    FDoc->Undo();
    return;
  }
  if (event == QKeySequence::Redo) {
    FDoc->Redo();
    return;
  }
  QTextCursor& c = FDoc->Cursor();
  switch (event->key()) {
  case Qt::Key_Backspace:
    if (c.hasSelection())
      c.removeSelectedText();
    else
      c.deletePreviousChar();
    FDoc->SetCursor(c);
    return;
  case Qt::Key_Delete:
    if (c.hasSelection())
      c.removeSelectedText();
    else
      c.deleteChar();
    FDoc->SetCursor(c);
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    FDoc->SetSelText(shift ? QStringLiteral("\v") : ctrl ? QStringLiteral("\f") : QStringLiteral("\r\n"));
    return;
  case Qt::Key_Tab:
    FDoc->SetSelText(QStringLiteral("\t"));
    return;
  default: break;
  }
  const QString text = event->text();
  if (!text.isEmpty() && text.at(0).isPrint() && !ctrl) {
    FDoc->SetSelText(text);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void TRichTextEditor::inputMethodEvent(QInputMethodEvent* event) {
  if (!FDoc->ReadOnly() && !event->commitString().isEmpty())
    FDoc->SetSelText(event->commitString());
  event->accept();
}

void TRichTextEditor::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  if (FDoc->SelectedPart() != ptMainText)
    FDoc->RichTextSelectPart(ptMainText);
  const int pos = PositionAt(event->position().toPoint());
  if (event->modifiers() & Qt::ShiftModifier) {
    const int start = FDoc->SelStart();
    FDoc->SetSelLength(std::max(0, pos - start));
  } else {
    FDoc->SetSelStart(pos);
  }
}

void TRichTextEditor::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton))
    return;
  QTextCursor c = FDoc->Cursor();
  c.setPosition(FDoc->ToInside(*FDoc->Main(), PositionAt(event->position().toPoint())), QTextCursor::KeepAnchor);
  FDoc->Cursor() = c;
  emit FDoc->PosChange();
}

void TRichTextEditor::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TRichTextEditor::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

// Ruler -----------------------------------------------------------------------------------------

TRichTextRuler::TRichTextRuler(QWidget* parent) : QWidget(parent) {}

void TRichTextRuler::SetEditor(TRichTextEditor* editor) {
  FEditor = editor;
  update();
}

QSize TRichTextRuler::sizeHint() const { return QSize(200, 22); }

void TRichTextRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  if (!FEditor)
    return;
  TRichTextDocument& d = FEditor->Document();
  const double s = FEditor->Scale();
  const double left = FEditor->PageLeft();
  const double pageW = TwipsToPixels(d.PageWidth()) * s;
  const double ml = TwipsToPixels(d.PageMarginL()) * s;
  const double mr = TwipsToPixels(d.PageMarginR()) * s;
  p.fillRect(QRectF(left, 3, pageW, height() - 6), Qt::white);
  p.fillRect(QRectF(left, 3, ml, height() - 6), palette().color(QPalette::Mid));
  p.fillRect(QRectF(left + pageW - mr, 3, mr, height() - 6), palette().color(QPalette::Mid));
  // A tick every half centimetre from the left margin, numbered every centimetre.
  p.setPen(palette().color(QPalette::WindowText));
  QFont f = font();
  f.setPointSizeF(7);
  p.setFont(f);
  const double cm = TwipsToPixels(567) * s;
  for (int i = 0; left + ml + i * cm / 2 < left + pageW; ++i) {
    const double x = left + ml + i * cm / 2;
    if (i % 2 == 0 && i > 0)
      p.drawText(QRectF(x - 10, 3, 20, height() - 6), Qt::AlignCenter, QString::number(i / 2));
    else
      p.drawLine(QPointF(x, height() / 2.0 - 2), QPointF(x, height() / 2.0 + 2));
  }
  // Indents and tab stops of the paragraph at the caret.
  const double body = left + ml;
  p.setBrush(palette().color(QPalette::WindowText));
  const double il = body + TwipsToPixels(d.IndentL()) * s;
  const double fl = il + TwipsToPixels(d.IndentFL()) * s;
  p.drawPolygon(QPolygonF({QPointF(fl - 4, 3), QPointF(fl + 4, 3), QPointF(fl, 8)}));
  p.drawPolygon(QPolygonF({QPointF(il - 4, height() - 3), QPointF(il + 4, height() - 3), QPointF(il, height() - 8)}));
  for (const TTabStop& t : TabStops(d.Cursor().blockFormat())) {
    if (t.Pos <= 0)
      continue;
    const double x = body + TwipsToPixels(t.Pos) * s;
    p.drawLine(QPointF(x, height() - 8), QPointF(x, height() - 3));
    p.drawLine(QPointF(t.Type == ttRight ? x - 5 : t.Type == ttCenter ? x - 3 : x, height() - 3),
               QPointF(t.Type == ttRight ? x : x + 5, height() - 3));
  }
}

// Status bar ------------------------------------------------------------------------------------

TRichTextStatusBar::TRichTextStatusBar(QWidget* parent) : QLabel(parent) { setMargin(2); }

void TRichTextStatusBar::SetEditor(TRichTextEditor* editor) {
  FEditor = editor;
  Refresh();
}

void TRichTextStatusBar::SetFormat(const QString& format) {
  FFormat = format;
  Refresh();
}

void TRichTextStatusBar::Refresh() {
  if (!FEditor) {
    clear();
    return;
  }
  TRichTextDocument& d = FEditor->Document();
  const QPoint lc = FEditor->CaretLineColumn();
  const int page = d.SelectedPart() == ptMainText ? d.PageOfPosition(d.SelStart()) : 1;
  setText(FFormat.arg(page)
              .arg(d.CurrentPages())
              .arg(lc.x())
              .arg(lc.y())
              .arg(d.ZoomFactor()));
}

} // namespace zelvane::richtext
