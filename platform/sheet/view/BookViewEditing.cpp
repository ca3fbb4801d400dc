// A book view's cell editor and its clipboard: copy, cut, paste and clear.
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/BookViewGrid.h"
#include "platform/sheet/core/SheetError.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QLineEdit>
#include <algorithm>

namespace zelvane::sheet::view {

// --- editing

bool TBookView::StartEdit(const QString* text) {
  if (!FBook) return false;
  if (FEditing) return true;
  const TSheetState& s = State();
  if (ProtectedCell(s.Row, s.Col)) {
    FEditInBar = false;
    ReportError(QStringLiteral("Cell %1 is locked").arg(CellName(s.Row, s.Col)));
    return false;
  }
  if (Events.StartEdit && !Events.StartEdit(s.Row, s.Col)) {
    FEditInBar = false;
    return false;
  }
  SyncBook(true);
  if (!FBook->StartEdit()) {
    FEditInBar = false;
    return false;
  }
  FEditing = true;
  FCaretMode = text == nullptr;
  FEditStart = FBook->Entry(FSheet, s.Row, s.Col);
  const QString start = text ? *text : FEditStart;
  FUpdating = true;
  FEditor->setText(start);
  FEditBar->setText(start);
  FUpdating = false;
  if (FEditInBar) {
    FEditBar->setFocus();
  } else {
    PlaceEditor();
    FEditor->show();
    FEditor->setFocus();
    FEditor->setCursorPosition(start.size());
  }
  FGrid->update();
  return true;
}

void TBookView::PlaceEditor() {
  UpdateGeometry();
  const TSheetState& s = State();
  QRect r = FGeometry.RangeRect(s.Row, s.Col, s.Row, s.Col);
  if (r.isEmpty()) {
    FEditor->hide();
    return;
  }
  const TCellFormat fmt = FBook->CellFormat(FSheet, s.Row, s.Col);
  FEditor->setFont(FRenderer->FontOf(fmt.Font, FGeometry.PixelsPerTwip()));
  r.setWidth(std::max(r.width(), FEditor->fontMetrics().horizontalAdvance(FEditor->text()) + 8));
  FEditor->setGeometry(r.adjusted(1, 1, -1, -1));
}

QString TBookView::EditText() const { return FEditInBar ? FEditBar->text() : FEditor->text(); }

void TBookView::SetEditText(const QString& text) {
  FUpdating = true;
  FEditor->setText(text);
  FEditBar->setText(text);
  FUpdating = false;
}

void TBookView::CloseEditor() {
  const bool hadFocus = FEditor->hasFocus() || FEditBar->hasFocus();
  FEditing = false;
  FEditInBar = false;
  FCaretMode = false;
  FEditor->hide();
  if (hadFocus) FGrid->setFocus();
  UpdateEditBar();
  FGrid->update();
}

bool TBookView::EndEdit() {
  if (!FEditing) return true;
  const TSheetState& s = State();
  QString text = EditText();
  if (Events.EndEdit && !Events.EndEdit(s.Row, s.Col, text)) {
    SelectRefusedText();
    return false;
  }
  SyncBook(true);
  try {
    if (!FBook->EndEdit(text)) return false;
  } catch (const EFormulaError& e) {
    // A formula that does not read: the text stays in the editor to be mended.
    ReportError(e.Message());
    SelectRefusedText();
    return false;
  } catch (const ESheetError& e) {
    // A locked cell: the edit ends without a change.
    ReportError(e.Message());
    CloseEditor();
    return false;
  }
  CloseEditor();
  AfterChange();
  return true;
}

// A refused text stays in the editor, selected: what is typed next replaces it, F2 or a click keeps
// it to be mended.
void TBookView::SelectRefusedText() {
  if (FEditing) ActiveEditor()->selectAll();
}

void TBookView::CancelEdit() {
  if (!FEditing) return;
  const TSheetState& s = State();
  CloseEditor();
  SyncBook(true);
  FBook->CancelEdit();
  if (Events.CancelEdit) Events.CancelEdit(s.Row, s.Col);
}

// --- clipboard

namespace {
// Marks a copy of ours on the system clipboard: the process and the copy's serial.
const QString kCellsMime = QStringLiteral("application/x-zelvane-cells");
QByteArray CopyMark(quint64 serial) { return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(serial); }

// Whether the system clipboard holds the last copy made in this process.
bool ClipboardHoldsOurCopy() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  return mime && mime->hasFormat(kCellsMime) && mime->data(kCellsMime) == CopyMark(TBook::ClipSerial());
}
} // namespace

QMimeData* TBookView::SelectionMime() const {
  auto* mime = new QMimeData;
  mime->setText(FBook->ClipValues());
  mime->setHtml(FBook->ClipHtml());
  return mime;
}

void TBookView::PublishCopy(QMimeData* mime) {
  mime->setData(kCellsMime, CopyMark(TBook::ClipSerial()));
  QGuiApplication::clipboard()->setMimeData(mime);
}

void TBookView::EditCopy() {
  if (!FBook) return;
  SyncBook();
  FBook->EditCopy();
  PublishCopy(SelectionMime());
}

void TBookView::EditCut() {
  if (!FBook) return;
  SyncBook();
  std::unique_ptr<QMimeData> mime(SelectionMime()); // before the cells are cleared
  try {
    FBook->EditCut();
  } catch (const ESheetError& e) {
    ReportError(e.Message()); // locked cells
    return;
  }
  PublishCopy(mime.release());
  AfterChange();
}

void TBookView::EditPaste() { EditPasteSpecial(psAll); }

void TBookView::EditPasteSpecial(TPasteSpecial mode) {
  if (!FBook) return;
  SyncBook();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  // Text another program put on the clipboard after our last copy.
  const bool outside = mime && mime->hasText() && !ClipboardHoldsOurCopy();
  try {
    if (outside) {
      if (mode == psFormats) return;
      FBook->EditPasteText(mime->text());
    } else if (mode == psAll) {
      FBook->EditPaste();
    } else {
      FBook->EditPasteSpecial(mode);
    }
  } catch (const ESheetError& e) {
    ReportError(e.Message());
    return;
  }
  AfterChange();
}

void TBookView::EditClear(TClearWhat what) {
  if (!FBook) return;
  SyncBook();
  try {
    FBook->EditClear(what);
  } catch (const ESheetError& e) {
    ReportError(e.Message()); // locked cells
    return;
  }
  AfterChange();
}

bool TBookView::CanEditPaste() const {
  if (!FBook) return false;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  return FBook->CanEditPaste() || (mime && mime->hasText());
}

} // namespace zelvane::sheet::view
