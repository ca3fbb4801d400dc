// The main window and the cells of its documents: the assistant bar beside the input cell, the
// controls that follow the active cell, the cell clipboard, the hints of cells and charts, and the
// keys and wheel of the whole application.
#include "main/window/ZelvaneHistPrev.h"
#include "shared/LanguageLibrary.h"

#include "main/dossier/CellNotes.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/HintWindows.h"
#include "main/shell/MainCommands.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/CellInformation.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/document/ValuationViews.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/panes/IfrsPaneSync.h"
#include "main/shell/panes/SidePanes.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/window/LabelTranslations.h"
#include "main/window/MainWindowItems.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellFormat.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/WaitCursor.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QListWidget>
#include <QFileInfo>
#include <cmath>
#include <exception>
#include <optional>

namespace zelvane::app {

namespace {

// The view that holds the keyboard focus, null when none does.
sheet::view::TBookView* FocusedView() {
  for (QObject* o = QApplication::focusWidget(); o; o = o->parent())
    if (auto* view = qobject_cast<sheet::view::TBookView*>(o)) return view;
  return nullptr;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// The assistant tool bar: at the top of the window, or beside the input cell (F8)

void TZelvaneHistPrev::ToggleAssistantPosition() {
  auto* upDown = qobject_cast<QToolButton*>(Control(QStringLiteral("sbUpDown")));
  FToolbar->hide();
  if (FAssistantAtTop) {
    // Out of the tool bar area: the bar floats over the window beside the input cell.
    FAssistantAtTop = false;
    removeToolBar(FToolbar);
    FToolbar->setParent(this);
    FToolbar->resize(FToolbar->sizeHint());
    if (upDown) {
      upDown->setIcon(ToolImage(QStringLiteral("Toolbar"), 2));
      upDown->setToolTip(shared::LanguageText(7900, "Place l'assistant utilisateur en haut de l'écran (F8)"));
    }
    if (FCurrent) FCurrent->F1BookTopLeftChanged();
    if (FCurrent) FCurrent->F1BookSelChange();
    FToolbar->raise();
    FToolbar->show();
    // Its width is settled once shown.
    FToolbar->resize(FToolbar->sizeHint());
    if (FCurrent && FCurrent->F1Book()) PlaceAssistantBesideCell(FCurrent->F1Book());
  } else {
    FAssistantAtTop = true;
    if (upDown) upDown->setIcon(ToolImage(QStringLiteral("Toolbar"), 3));
    addToolBar(Qt::TopToolBarArea, FToolbar);
    insertToolBarBreak(FToolbar);
    if (upDown) upDown->setToolTip(shared::LanguageText(7901, "Place l'assistant utilisateur à côté de la cellule de saisie (F8)"));
    if (!ShellFlags().StartingUp) FToolbar->show();
  }
}

// The assistant bar beside the active cell: on its row, its right edge just left of the cell
// (developer mode) or of the first scrolling column.
void TZelvaneHistPrev::PlaceAssistantBesideCell(sheet::view::TBookView* view) {
  try {
    const int row = view->Row(), col = view->Col();
    const QRect range = ShellFlags().DeveloperMode ? view->RangeRect(row, col, row + 1, col + 1)
                                                   : view->RangeRect(row, view->LeftCol(), row + 1, col);
    if (range.isEmpty()) return; // the cell is out of view
    const QPoint at = view->mapTo(this, range.topLeft());
    FToolbar->move(at.x() - (FToolbar->width() + 2), at.y());
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("assistant bar: %1").arg(QString::fromUtf8(e.what())));
  }
}

// ------------------------------------------------------------------------------------------------
// The controls that follow the active cell of the current document

void TZelvaneHistPrev::SelectionChanged(TMDIChildForm* window) {
  try {
    SelectionFollowers(window);
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("selection change: %1").arg(QString::fromUtf8(e.what())));
  }
}

void TZelvaneHistPrev::SelectionFollowers(TMDIChildForm* window) {
  const TShellFlags& f = ShellFlags();
  if (!window) return;
  sheet::view::TBookView* sender = window->SelectionSender();
  // The two history panes of the IAS/IFRS work stay on corresponding rows.
  const auto* sync = qobject_cast<QAbstractButton*>(Control(QStringLiteral("btnSyncIFRS")));
  if (window->Kind() == shared::ckHistory && sync && sync->isChecked() && sender && sender == FocusedView() && sender->Sheet() == 1 &&
      window->Book())
    SyncIfrsPanes(*window->Book(), *window->F1Book(), *window->F2Book(), sender == window->F2Book());
  // The comments window shows the comment of the row; loading it never stores it back.
  if (FFrmCommentaires && FFrmCommentaires->isVisible() && window == FCurrent && sender == window->F1Book() && window->Book()) {
    const sheet::TBook* b = window->Book();
    const int s = sender->Sheet();
    FFrmCommentaires->SetText(dossier::DossierComments().GetCommentaire(shared::GetRowCode(b, sender->Row()), b->SheetName(s), b->TableName()));
  }
  FollowValuationSheet(*window);
  // The definitions beside the valuation and the normal history follow the active cell.
  if (FCurrent && FCurrent == ChildForms()[shared::ckValuation]) {
    if (FEvalDefs) try {
        FEvalDefs->SyncToActiveSheet();
      } catch (const std::exception& e) {
        DebugTrace(QStringLiteral("SyncToActiveSheet: %1").arg(QString::fromUtf8(e.what())));
      }
  } else if (FCurrent && FCurrent == ChildForms()[shared::ckHistory] && shared::Modules().NormalHistory && FIFRSDefs)
    FIFRSDefs->SyncToHistoryRow();
  UpdateSidePanels();
  if (sheet::view::TBookView* focused = FocusedView()) focused->SetAllowArrows(true);
  if (window != FCurrent || f.StartingUp || f.Closing) return;
  RefreshLabelDialog();
  AnalysisTools().SelectionChanged(); // the notes window shows the note of the cell
  sheet::TBook* book = window->Book();
  sheet::view::TBookView* view = window->F1Book();
  if (!book || !view) return;
  // The book stands where the user stands in the current document: what reads the book's own
  // sheet and active cell (help, labels, buttons) reads that cell.
  view->SyncBook(true);
  const int kind = window->Kind(), sheet = view->Sheet(), row = view->Row(), col = view->Col();
  if (IInfoPanel* panel = InfoPanel(); panel && InfoMode() == TInfoMode::Window) {
    try {
      panel->SetRatioDefinition(GetRowHintText(*book, kind, sheet, row), true);
    } catch (const std::exception& e) {
      DebugTrace(QStringLiteral("GetRowHintText: %1").arg(QString::fromUtf8(e.what())));
      return;
    }
  }
  if (f.SuppressSelectionExtras) return;
  const bool forecastKind = kind == shared::ckComponents || kind == shared::ckGeneralFactors;
  auto setVisible = [this](const char* holder, bool on) {
    if (QAction* a = Command(QString::fromLatin1(holder))) a->setVisible(on);
  };
  auto setEnabled = [this](const char* name, bool on) {
    if (auto* w = qobject_cast<QWidget*>(Control(QString::fromLatin1(name)))) w->setEnabled(on);
  };
  setVisible("sbProduitsHolder", forecastKind);
  // The outline codes of column 27 exist on the forecast sheets only.
  if (QAction* outline = findChild<QAction*>(QStringLiteral("mnMasquerAfficher"))) outline->setEnabled(forecastKind);
  if (QAction* help = Command(QStringLiteral("acHelp"))) help->setEnabled(HasRowHelp(*book, kind, row));
  setVisible("sbQuilloHolder", f.MakerSite && book->TableName() == QLatin1String("annuel.ztw"));
  setEnabled("sbQuillo", f.MakerSite && kind == shared::ckAnnual && !book->Text(sheet, row, 21).isEmpty());
  setEnabled("sbTraduction", !book->Text(sheet, row, 1).isEmpty());
  setVisible("tbNotesHolder", forecastKind);
  if (auto* notes = qobject_cast<QToolButton*>(Control(QStringLiteral("tbNotes"))))
    notes->setIcon(ToolImage(QStringLiteral("Toolbar"), dossier::CellNotes().Note(*book, sheet, row, col).isEmpty() ? 9 : 11));
  if (!FAssistantAtTop) PlaceAssistantBesideCell(view);
}

// ------------------------------------------------------------------------------------------------
// Clipboard

void TZelvaneHistPrev::CellClipboardCommand(bool copy) {
  QWidget* focus = QApplication::focusWidget();
  const bool onWorkbook = FocusedView() != nullptr;
  sheet::TBook* book = FCurrent ? FCurrent->Book() : nullptr;
  // The cells the user selected in the main view, not those the book was left on.
  if (onWorkbook && book && FCurrent->F1Book()) FCurrent->F1Book()->SyncBook();
  if (copy) {
    if (onWorkbook && book) FCopiedLocked = CopyCells(*book);
    else if (auto* edit = qobject_cast<QLineEdit*>(focus)) edit->copy();
    return;
  }
  Zelvane().SetModified(true);
  if (!onWorkbook || !book) {
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) edit->paste();
    return;
  }
  PasteCells(*book, FCurrent->Kind(), FCopiedLocked);
  sheet::view::TBookView::RefreshBook(book);
  if (!ShellFlags().Editing && ShellFlags().RecalcAuto) Recalculate();
}

// ------------------------------------------------------------------------------------------------
// Hints of the cells

bool TZelvaneHistPrev::ShowCellHint(sheet::view::TBookView* view, QWidget* receiver, QHelpEvent* event) {
  TMDIChildForm* window = nullptr;
  for (QObject* o = view; o && !window; o = o->parent()) window = qobject_cast<TMDIChildForm*>(o);
  sheet::TBook* book = window ? window->Book() : nullptr;
  if (!book) return false;
  const QPoint at = receiver && receiver != view ? receiver->mapTo(view, event->pos()) : event->pos();
  const sheet::view::THit hit = view->HitTest(at);
  // Over a row heading the view's own hint stays.
  if (hit.Col == 0) return false;
  const int sheet = view->Sheet();
  auto labelFits = [view, book, sheet](int row) {
    const sheet::TFont f = book->CellFormat(sheet, row, 1).Font;
    QFont font(f.Name);
    font.setPointSizeF(f.SizeTwips / 20.0);
    font.setBold(f.Bold);
    const int width = int(std::lround(QFontMetrics(font, view).horizontalAdvance(book->Text(sheet, row, 1)) * view->ViewScale() / 100.0));
    const int lastCol = book->Text(sheet, row, 2).isEmpty() ? 2 : 1;
    return width < view->RangeWidthPixels(1, lastCol) - 10;
  };
  std::optional<QString> hint;
  try {
    hint = BuildCellHint(*book, window->Kind(), sheet, hit.Row, hit.Col, labelFits);
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("BuildCellHint: %1").arg(QString::fromUtf8(e.what())));
  }
  // The company's identity over a history column heading shows whatever the information mode.
  const bool identity = hit.Row == 0;
  const TInfoMode mode = InfoMode();
  if (!identity && mode == TInfoMode::Window && hint) {
    HintToStatus(*hint);
    if (IInfoPanel* panel = InfoPanel()) panel->SetRatioDefinition(*hint, true);
    return true;
  }
  if (!hint || hint->isEmpty() || (!identity && mode != TInfoMode::Hints)) {
    if (FHintWindow) FHintWindow->hide();
    return true;
  }
  HintToStatus(*hint);
  // The cell (or the heading above the column) keeps the hint while the mouse stays on it.
  const QRect cell = hit.Row == 0 ? view->RangeRect(1, hit.Col, 1, hit.Col).translated(0, -view->RangeRect(1, hit.Col, 1, hit.Col).height())
                                  : view->RangeRect(hit.Row, hit.Col, hit.Row, hit.Col);
  if (!FHintWindow) FHintWindow = new TDefHintWindow(this);
  FHintWindow->ActivateHint(event->globalPos(), *hint, QRect(view->mapToGlobal(cell.topLeft()), cell.size()));
  return true;
}

// A chart's own hint, at the chart's top-left corner, gone as soon as the mouse moves.
void TZelvaneHistPrev::ShowChartHint(QWidget* chart, QHelpEvent* event) {
  bool detailOpen = false;
  for (const QWidget* w : QApplication::topLevelWidgets()) detailOpen = detailOpen || w->objectName() == QLatin1String("frmBFRH");
  const TChartHintKind kind = ChartHintWindowKind(detailOpen, WorkingCapitalHover());
  THintWindowBase*& window = FChartHints[kind == TChartHintKind::WorkingCapital ? 1 : 0];
  if (!window) window = kind == TChartHintKind::WorkingCapital ? static_cast<THintWindowBase*>(new TBFRHHintWindow(this)) : new TChartHintWindow(this);
  for (THintWindowBase* other : FChartHints)
    if (other && other != window) other->hide();
  FChartHint = window;
  if (chart->toolTip().isEmpty()) {
    window->hide();
    return;
  }
  window->ActivateHintAt(chart->mapToGlobal(QPoint(0, 0)), chart->toolTip(), QRect(event->globalPos(), QSize(1, 1)));
}

// ------------------------------------------------------------------------------------------------
// Keys and wheel of the whole application

bool TZelvaneHistPrev::ShowStartWindowHint(QWidget* viewport, QHelpEvent* event) {
  QObject* list = viewport->parent();
  if (!list) return false;
  QString text;
  QRect rect;
  if (auto* recent = qobject_cast<QTreeWidget*>(list); recent && recent->objectName() == QLatin1String("rvLastFiles")) {
    QTreeWidgetItem* item = recent->itemAt(event->pos());
    if (!item) return false;
    // A model dossier is known by its file, whatever language names it.
    text = TemplateExplanation(QFileInfo(item->text(3)).fileName());
    if (text.isEmpty()) text = item->text(0);
    rect = recent->visualItemRect(item);
  } else if (auto* files = qobject_cast<QListWidget*>(list); files && files->objectName() == QLatin1String("tvListView")) {
    QListWidgetItem* item = files->itemAt(event->pos());
    if (!item) return false;
    text = TemplateExplanation(item->text());
    if (text.isEmpty()) return false;
    rect = files->visualItemRect(item);
  } else {
    return false;
  }
  // One row below the row, for a minute.
  const QPoint at = viewport->mapToGlobal(QPoint(rect.left(), rect.bottom() + rect.height()));
  QToolTip::showText(at, text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')), viewport, rect, 60000);
  return true;
}

bool TZelvaneHistPrev::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FfrmInfos1 && FfrmInfos1 &&
      (event->type() == QEvent::Show || (event->type() == QEvent::Resize && FfrmInfos1->maximumHeight() < QWIDGETSIZE_MAX)))
    QMetaObject::invokeMethod(this, [this] { FitInfoPanel(); }, Qt::QueuedConnection);
  if (FZoomBox && watched == FZoomBox->lineEdit() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Digits, Backspace and Escape only; editing keys (arrows, Delete) pass too.
    if (!ZoomKeyAccepted(key->key()) && !key->text().isEmpty() && key->text().at(0).isPrint()) return true;
  }
  if (event->type() == QEvent::KeyPress && isActiveWindow()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      LockWindowUpdateNested(nullptr, true);
      ui::EndWaitCursor();
    }
    if (key->key() == Qt::Key_F6) {
      if (!AnalysisTools().RunCommand(QStringLiteral("F6"))) ShowNotAvailableYet(QStringLiteral("« F6 »"));
      return true;
    }
  }
  if (event->type() == QEvent::StatusTip) {
    // Hints go to the last status panel; the other panels stay.
    HintToStatus(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  if (event->type() == QEvent::MouseMove)
    for (THintWindowBase* hint : {static_cast<THintWindowBase*>(FHintWindow), FChartHints[0], FChartHints[1]})
      if (hint) hint->MouseAt(QCursor::pos());
  if (event->type() == QEvent::ToolTip && watched->isWidgetType() &&
      ShowStartWindowHint(static_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event)))
    return true;
  if (event->type() == QEvent::ToolTip && watched->inherits("zelvane::chart::TChart")) {
    ShowChartHint(static_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event));
    return true;
  }
  if (event->type() == QEvent::ToolTip && watched == Control(QStringLiteral("sbTraduction"))) {
    if (FCurrent && FCurrent->Book() && FCurrent->F1Book()) {
      sheet::view::TBookView* view = FCurrent->F1Book();
      view->SetShowSelections(sheet::view::smAuto);
      QString text;
      try {
        view->setUpdatesEnabled(false);
        text = GetLabelTranslations(*FCurrent->Book(), FCurrent->Kind(), view->Sheet(), view->Row());
      } catch (const std::exception& e) {
        DebugTrace(QStringLiteral("GetLabelTranslations: %1").arg(QString::fromUtf8(e.what())));
      }
      view->setUpdatesEnabled(true);
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text.replace(QLatin1Char('\r'), QLatin1Char('\n')), view, {}, 10000);
    }
    return true;
  }
  if (event->type() == QEvent::ToolTip)
    for (QObject* o = watched; o; o = o->parent())
      if (auto* view = qobject_cast<sheet::view::TBookView*>(o)) {
        if (ShowCellHint(view, qobject_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event))) return true;
        break;
      }
  if (event->type() == QEvent::Wheel && event != FLastWheel) {
    FLastWheel = event; // a wheel event passed on to the parents is seen once
    for (QObject* o = watched; o; o = o->parent())
      if (auto* view = qobject_cast<sheet::view::TBookView*>(o)) {
        const bool up = WheelMovesUp(static_cast<QWheelEvent*>(event)->angleDelta().y());
        for (int i = 0; i < kWheelRows; ++i) {
          QKeyEvent press(QEvent::KeyPress, up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
          QApplication::sendEvent(view, &press);
        }
        break;
      }
  }
  return QMainWindow::eventFilter(watched, event);
}

} // namespace zelvane::app
