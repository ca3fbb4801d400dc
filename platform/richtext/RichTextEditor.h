#pragma once
// The rich-text control on screen: pages of its document at a zoom factor, scroll bars, the
// caret and selection, keyboard and mouse editing, and the ruler and status bar attached to it.
// Every change goes through the document's interface.
#include "platform/richtext/RichTextDocument.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QWidget>

namespace zelvane::richtext {

class TRichTextEditor;
class TRichTextButtonBar;

// Ruler over the control: margins, indents and tab stops of the paragraph at the caret.
class TRichTextRuler : public QWidget {
  Q_OBJECT
public:
  explicit TRichTextRuler(QWidget* parent = nullptr);
  void SetEditor(TRichTextEditor* editor);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  TRichTextEditor* FEditor = nullptr;
};

// Status bar under the control: page, line and column of the caret, zoom.
class TRichTextStatusBar : public QLabel {
  Q_OBJECT
public:
  explicit TRichTextStatusBar(QWidget* parent = nullptr);
  void SetEditor(TRichTextEditor* editor);
  void Refresh();
  // The line's words: %1 page, %2 pages, %3 line, %4 column, %5 zoom.
  void SetFormat(const QString& format);

private:
  TRichTextEditor* FEditor = nullptr;
  QString FFormat = QStringLiteral("Page %1 / %2    Ligne %3    Colonne %4    Zoom %5 %");
};

class TRichTextEditor : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TRichTextEditor(QWidget* parent = nullptr);

  TRichTextDocument& Document() { return *FDoc; }
  // The ruler, status bar and button bar follow the control once attached (null detaches).
  void SetRulerHandle(TRichTextRuler* ruler);
  void SetStatusBarHandle(TRichTextStatusBar* bar);
  void SetButtonBarHandle(TRichTextButtonBar* bar);

  // Horizontal offset of the page's left edge and zoom scale, in widget pixels.
  double Scale() const;
  double PageLeft() const;
  // Widget point of a main-text position (layout pixels), and the position under a widget point.
  int PositionAt(const QPoint& point) const;
  QRectF CaretRect() const;
  // Line and column (from 1) of the caret.
  QPoint CaretLineColumn() const;
  // The view follows its document again (scroll range, page, ruler, status bar) after changes made
  // with the document's signals blocked.
  void Refresh() { UpdateView(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void UpdateView();
  void UpdateScrollBars();
  void EnsureCaretVisible();
  void MoveCaret(QTextCursor::MoveOperation op, bool select);
  double PageStep() const; // page height plus the gap between pages, in layout pixels
  double Gap() const;

  TRichTextDocument* FDoc;
  TRichTextRuler* FRuler = nullptr;
  TRichTextStatusBar* FStatusBar = nullptr;
  bool FSyncing = false;
};

} // namespace zelvane::richtext
