/*
 * Side-pane windows that show a read-only definitions document and scroll it to the entry keyed by
 * the current sheet row. TDefinitionWindow loads the document for the interface language, fits the
 * page width to the viewport, lowers the zoom while a word is wider than its line, and keeps
 * keyboard input from the editor. Position looks for the end marker and then for the key that
 * KeySource gives, puts the key's line at the top of the view and gives the keyboard focus back to
 * the workbook view that had it. TEvalDefs (eval.doc, valuation module) and TIFRSDefs
 * (iasifrs.doc, history module) choose the file, the module that must be present and how the zoom
 * is set.
 */
#include "main/shell/panes/DefinitionWindows.h"

#include "main/shell/panes/EvaluationSheetTable.h"
#include "main/shell/Zelvane.h"
#include "platform/ini/Folders.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace zelvane::app {

namespace {

QString ProgramFile(const QString& name) { return QDir(ini::ProgramFolder()).filePath(name); }

// The workbook view that holds the keyboard focus, null when none does.
QWidget* FocusedWorkbookView() {
  // Walks up from the focus widget through its parents, so a focused child inside a workbook view
  // still finds that view.
  for (QObject* o = QApplication::focusWidget(); o; o = o->parent())
    if (auto* view = qobject_cast<sheet::view::TBookView*>(o)) return view;
  return nullptr;
}

} // namespace

QString ValuationDefinitionKey(const sheet::TBook& valuation, int sheet, int row, int language) {
  // An unknown evaluation sheet or a row below 1 gives an empty key.
  if (!FindEvaluationSheet(sheet) || row < 1) return QString();
  // The German key stands beside the French one; a book without it keeps the French key.
  if (language == 3)
    if (QString key = valuation.Text(sheet, row, 29).trimmed(); !key.isEmpty()) return key;
  return valuation.Text(sheet, row, 28).trimmed();
}

QString DefinitionDocumentName(const QString& frenchName, int language) {
  if (language != 3) return frenchName;
  const int dot = frenchName.lastIndexOf(QLatin1Char('.'));
  // "eval.doc" gives "eval-de.doc" for language 3.
  return frenchName.left(dot) + QStringLiteral("-de") + frenchName.mid(dot);
}

QString DefinitionEndMarker(int language) { return language == 3 ? QStringLiteral("Ende") : kDefinitionEndMarker; }

QString HistoryDefinitionKey(sheet::TBook& history, int row) {
  // FindCodeColumn searches the current sheet, so sheet 1 is made current for the search and the
  // shown sheet is restored before the key is read; no column (0) gives an empty key.
  if (history.NumSheets() < 1 || row < 1) return QString();
  const int shown = history.Sheet();
  history.SetSheet(1);
  const int col = shared::FindCodeColumn(&history, QStringLiteral("72000-38000"));
  history.SetSheet(shown);
  return col > 0 ? history.Text(1, row, col).trimmed() : QString();
}

bool EvalDocInUse() {
  QFile file(ProgramFile(QStringLiteral("eval.doc")));
  // If the file opens for reading it counts as free; otherwise the message is shown and true keeps
  // the caller from loading it.
  if (file.open(QIODevice::ReadOnly)) return false;
  ui::ShowMessage(shared::LanguageText(9452, "Le fichier EVAL.RTF semble être déjà ouvert par une autre application,\r\n"
                                             "il ne sera donc pas ouvert par ZELVANE"));
  return true;
}

TDefinitionWindow::TDefinitionWindow(const QString& caption, QWidget* parent) : TSidePaneWindow(caption, parent) {
  RichText = new richtext::TRichTextEditor(this);
  RichText->setObjectName(QStringLiteral("RichText"));
  RichText->Document().SetReadOnly(true);
  RichText->Document().SetViewMode(0);
  // Lines break between words only: a heading's long word stays whole.
  QTextOption option = RichText->Document().Main()->defaultTextOption();
  option.setWrapMode(QTextOption::WordWrap);
  RichText->Document().Main()->setDefaultTextOption(option);
  Content()->addWidget(RichText);
  // The viewport's resize events refit the page; the editor's own events are filtered to keep keys
  // out.
  RichText->viewport()->installEventFilter(this);
  RichText->installEventFilter(this);
  // Tag is cleared when the pane closes.
  connect(this, &TSidePaneWindow::Closed, this, [this] { Tag = 0; });
  ui::TWaitCursor wait;
  FormResize();
}

void TDefinitionWindow::FitPage() {
  try {
    richtext::TRichTextDocument& doc = RichText->Document();
    // Both are held at 1 or more, so the width below never divides by zero.
    const int zoom = std::max(doc.ZoomFactor(), 1);
    const int dpi = std::max(RichText->logicalDpiX(), 1);
    // The visible width less 30 pixels, in twips at the zoom: the text wraps at the window's width.
    const int client = RichText->viewport()->width() - 30;
    // At 96 dpi a 570-pixel client is 8550 twips at zoom 100 and 4275 at zoom 200; the width never
    // drops below the two margins plus 1.
    doc.SetPageWidth(std::max(qRound(client * 1440.0 / dpi * 100.0 / zoom), doc.PageMarginL() + doc.PageMarginR() + 1));
  } catch (const std::exception&) {
  }
}

void TDefinitionWindow::FormResize() {
  richtext::TRichTextDocument& doc = RichText->Document();
  // The wanted zoom is applied again first, so text made smaller for a narrow window grows back
  // when the window widens.
  if (FWantedZoom > 0 && doc.ZoomFactor() != FWantedZoom) doc.SetZoomFactor(FWantedZoom);
  FitPage();
  // A hidden window gets only the page fit; no overflow is measured.
  if (!isVisible()) return;
  // A word wider than its line: the text a little smaller, until the word shows whole.
  const int room = std::max(RichText->viewport()->width() - 30, 1);
  for (int missing = MissingWidth(), tries = 0; missing > 0 && tries < 8; missing = MissingWidth(), ++tries) {
    const int zoom = doc.ZoomFactor();
    // The new zoom shrinks in proportion: zoom 100, room 500 and missing 50 give 90, and it drops
    // by at least 1; the loop stops below kLeastTextZoom or after 8 tries.
    const int lower = std::min(zoom - 1, int(zoom * double(room) / (room + missing)));
    if (lower < kLeastTextZoom) break;
    doc.SetZoomFactor(lower);
    FitPage();
  }
}

int TDefinitionWindow::MissingWidth() {
  richtext::TRichTextDocument& doc = RichText->Document();
  QTextDocument& text = *doc.Main();
  const double body = text.pageSize().width();
  if (body <= 0 || text.isEmpty()) return 0;
  double over = 0;
  for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
    // blockBoundingRect makes the layout lay out the block, so block.layout() has lines to
    // measure.
    text.documentLayout()->blockBoundingRect(block);
    const double right = body - block.blockFormat().rightMargin();
    if (const QTextLayout* layout = block.layout())
      for (int i = 0; i < layout->lineCount(); ++i) over = std::max(over, layout->lineAt(i).x() + layout->lineAt(i).naturalTextWidth() - right);
  }
  if (over <= 0) return 0;
  // The text's pixels to the screen's: the body's share of the client width.
  const int zoom = std::max(doc.ZoomFactor(), 1);
  const double margins = (doc.PageMarginL() + doc.PageMarginR()) * std::max(RichText->logicalDpiX(), 1) / 1440.0 * zoom / 100.0;
  const double shown = std::max(RichText->viewport()->width() - 30 - margins, 1.0);
  // Scaled to screen pixels by the shown width over the body width: over 20, body 400 and shown
  // 500 give 25.
  return qCeil(over * shown / body);
}

void TDefinitionWindow::SetTextZoom(int percent) {
  richtext::TRichTextDocument& doc = RichText->Document();
  // The caret is kept across the zoom change and set back afterwards.
  const int caret = doc.SelStart();
  FWantedZoom = std::max(percent, 1);
  doc.SetZoomFactor(FWantedZoom);
  if (isVisible()) FormResize();
  doc.SetSelStart(caret);
  RichText->viewport()->update();
}

int TDefinitionWindow::TextZoom() const { return RichText->Document().ZoomFactor(); }

void TDefinitionWindow::Position(bool endWithoutKey) {
  // Busy keeps a nested call from starting while the document is locked and moving.
  if (Busy) return;
  // A QPointer becomes null if the view is deleted meanwhile, so focus is not given to a destroyed
  // widget.
  const QPointer<QWidget> remembered = FocusedWorkbookView();
  Busy = true;
  richtext::TRichTextDocument& doc = RichText->Document();
  doc.SetLockWindowUpdate(true);
  // finish runs on every way out, the exception path included, so the lock is always released and
  // Busy cleared.
  auto finish = [&] {
    doc.SetLockWindowUpdate(false);
    emit doc.PosChange(); // the caret in view
    RichText->viewport()->update();
    if (remembered && remembered->isVisible() && remembered->isEnabled()) remembered->setFocus();
    Busy = false;
  };
  try {
    doc.RichTextFind(DefinitionEndMarker(FLanguage), doc.SelStart(), true);
    const QString key = KeySource ? KeySource() : QString();
    if (!key.isEmpty()) {
      if (RestorePane) RestorePane();
      doc.SetSelStart(0);
      // A result of 0 or more is the position where the key was found.
      const bool found = doc.RichTextFind(key, 0) >= 0;
      finish();
      if (found) { // the key's line at the top of the view
        QScrollBar* bar = RichText->verticalScrollBar();
        // Scrolled after finish so the caret rectangle reflects the unlocked layout; moving by the
        // caret's top brings the key's line to the top.
        bar->setValue(bar->value() + qFloor(RichText->CaretRect().top()));
      }
      return;
    }
  } catch (...) {
    finish();
    // The exception goes on to the caller after the window has been put back in order.
    throw;
  }
  // Without a key: the valuation text at its end, the IAS/IFRS text at its top.
  if (endWithoutKey) {
    doc.SetSelStart(doc.TextLength());
  } else {
    doc.SetSelStart(0);
    doc.SetScrollPosY(0);
  }
  finish();
}

void TDefinitionWindow::LoadDocument(const QString& fileName) {
  richtext::TRichTextDocument& doc = RichText->Document();
  const QString path = ProgramFile(fileName);
  if (doc.RichTextLoadFile(path, richtext::sfWordDocument)) return;
  doc.RichTextClear();
  ui::ShowMessage(shared::LanguageText(9453, "Erreur d'ouverture du fichier ") + path + QLatin1Char('.'));
}

bool TDefinitionWindow::LoadForLanguage(const QString& frenchName, bool reloadOnly) {
  const int language = shared::LanguageIndex();
  const bool loaded = RichText->Document().TextLength() > 0;
  // A loaded document is reloaded only when the language changed; an empty one is loaded unless
  // reloadOnly is set.
  if (loaded ? language == FLanguage : reloadOnly) return false;
  RichText->Document().RichTextClear();
  FLanguage = language;
  // When eval.doc is in use the text stays cleared, yet FLanguage is updated and true is returned.
  if (!EvalDocInUse()) LoadDocument(DefinitionDocumentName(frenchName, language));
  return true;
}

void TDefinitionWindow::showEvent(QShowEvent* event) {
  TSidePaneWindow::showEvent(event);
  FormShow();
}

bool TDefinitionWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == RichText->viewport() && event->type() == QEvent::Resize) FormResize();
  // These key and input events never reach the editor, so the read-only text cannot be typed into.
  if (watched == RichText && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
                              event->type() == QEvent::InputMethod || event->type() == QEvent::ShortcutOverride))
    return true;
  return TSidePaneWindow::eventFilter(watched, event);
}

QString TEvalDefs::CaptionText() { return shared::LanguageText(8620, "Définitions des méthodes d'évaluation"); }

TEvalDefs::TEvalDefs(QWidget* parent) : TDefinitionWindow(CaptionText(), parent) {
  setObjectName(QStringLiteral("EvalDefs"));
}

// The screen-scaled zoom is capped at 400 percent.
void TEvalDefs::ApplyZoom(int mainZoom) { SetTextZoom(std::min(400, ScaleZoomToScreen(mainZoom))); }

// Without a MainZoom callback the main zoom is taken as 100.
void TEvalDefs::ApplyZoom() { ApplyZoom(MainZoom ? MainZoom() : 100); }

void TEvalDefs::SyncToActiveSheet() {
  // With reloadOnly, a document is loaded here only when one is shown in another language; an
  // empty window stays empty.
  if (shared::Modules().ValuationModule) LoadForLanguage(QStringLiteral("eval.doc"), true);
  Position(true);
}

void TEvalDefs::FormShow() {
  if (!shared::Modules().ValuationModule) return;
  LoadForLanguage(QStringLiteral("eval.doc"));
  ApplyZoom();
  // The page is refitted at the zoom just set.
  FormResize();
}

QString TIFRSDefs::CaptionText() { return shared::LanguageText(9454, "Définition des IAS/IFRS"); }

TIFRSDefs::TIFRSDefs(QWidget* parent) : TDefinitionWindow(CaptionText(), parent) {
  setObjectName(QStringLiteral("IFRSDefs"));
}

void TIFRSDefs::ApplyZoom(int percent) {
  SetTextZoom(ScaleZoomToScreen(percent));
  // Unlike TEvalDefs there is no 400 cap, and the page is refitted even when the window is hidden.
  FormResize();
}

void TIFRSDefs::SyncToHistoryRow() {
  if (shared::Modules().HistoryModule) LoadForLanguage(QStringLiteral("iasifrs.doc"), true);
  // Without a key the IAS/IFRS text is shown from its top.
  Position(false);
}

void TIFRSDefs::FormShow() {
  if (!shared::Modules().HistoryModule) return;
  // No zoom is applied on show, unlike TEvalDefs.
  LoadForLanguage(QStringLiteral("iasifrs.doc"));
}

} // namespace zelvane::app
