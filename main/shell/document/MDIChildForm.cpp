/*
 * Implements the document window that shows one model book in two views stacked around a divider.
 * The constructor attaches both views to the kind's book, wires their events through BindView to
 * the F1Book handlers, and applies the kind's view set-up. F1BookEndEdit checks each entry and can
 * refuse it, ask a question or warn. It marks the dossier modified and queues a recalculation,
 * after which WindowMessage refits the columns, keeping the user's position once an entry was
 * taken. Key handling adds protected-sheet navigation, percentage help, clear-to-zero and function
 * keys. F1BookSelChange remembers each sheet's position in FSheetMemory and reports the selection
 * to the main window.
 */
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/document/ValuationViews.h"
#include "main/shell/document/SheetObjects.h"

#include "main/shell/AnalysisTools.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/CellEntry.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/HelpCommands.h"
#include "main/shell/document/KindViews.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/LanguageLibrary.h"
#include "shared/Books.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <utility>

namespace zelvane::app {

namespace {
// The view's property set while the "%" of a percentage cell is still to be added to its editor.
constexpr char kPercentPending[] = "zvPercentPending";

// On a protected sheet Tab and Shift+Tab go to the next cell of the row that takes an entry (not
// locked, its column shown), ending the entry under way first; with none left the cell stays.
// The arrows that end a typed entry go the same way along the row or the column. Without
// protection the view moves as usual.
bool MoveToInputCell(sheet::view::TBookView& view, int dRow, int dCol) {
  sheet::TBook* book = view.Book();
  if (!book || !book->EnableProtection()) return false;
  // The view's sheet can differ from the book's current sheet. The book is switched for the
  // look-ups and switched back before any move.
  const int sheet = view.Sheet(), shown = book->Sheet();
  if (shown != sheet) book->SetSheet(sheet);
  int row = view.Row(), col = view.Col(), target = 0;
  if (dCol != 0) {
    // Along the row, the target is the first column after the current one, within the view, that
    // is shown, has a width and is unlocked. For example, Tab at column 3 with column 4 locked and
    // column 5 open goes to 5.
    for (int c = col + dCol; !target && c >= std::max(view.MinCol(), 1) && c <= view.MaxCol(); c += dCol)
      if (!book->ColHidden(c) && book->ColWidthTwips(c) > 0 && !book->CellFormat(sheet, row, c).Locked) target = c;
  } else {
    // A column's next input row, within the rows the view scrolls over.
    const int last = std::min(view.MaxRow(), book->SheetObject(sheet).LastRow());
    // The search starts no higher than the first scrolling row, so frozen title rows are never
    // targets. It ends at the sheet's last used row.
    for (int r = row + dRow; !target && r >= std::max(view.MinRow(), view.FirstScrollRow()) && r <= last; r += dRow)
      if (!book->RowHidden(r) && book->RowHeight(r) > 0 && !book->CellFormat(sheet, r, col).Locked) target = r;
  }
  if (book->Sheet() != shown) book->SetSheet(shown);
  // A pending entry is ended first. If the view refuses it, the key is still consumed and the cell
  // does not move.
  if (view.Editing() && !view.EndEdit()) return true;
  if (target) {
    if (dCol != 0) col = target;
    else row = target;
    view.SetActiveCell(row, col);
    view.ShowActiveCell();
  }
  // Returning true makes the caller drop the key, even when no target was found.
  return true;
}
// The message number that the view's Enter event sends through WindowMessage.
constexpr unsigned kCmEnter = 0xB01A;
constexpr unsigned kWmUserPlus1 = 0x0401;
// A "%" typed in a percentage cell whose entry holds one already: the caret steps over the one
// there (when it is next) and the key is dropped, so the entry keeps one "%".
bool SkipSecondPercent(sheet::view::TBookView& view) {
  const sheet::TBook* book = view.Book();
  QLineEdit* editor = view.ActiveEditor();
  // This applies only in a cell whose number format has "%". Formulas and entries without "%" let
  // the key through.
  if (!book || !editor || !book->CellFormat().NumberFormat.contains(u'%')) return false;
  const QString text = editor->text();
  if (text.startsWith(u'=') || !text.contains(u'%')) return false;
  const int at = editor->cursorPosition();
  // The caret steps past a "%" only when one comes right after it. In both cases the key is
  // dropped.
  if (at < text.size() && text[at] == u'%') editor->setCursorPosition(at + 1);
  return true;
}

} // namespace

TMDIChildForm::TMDIChildForm(QWidget* parent, bool inMainWindow, int kind) : TZelvaneForm(parent), FKind(kind) {
  setObjectName(QStringLiteral("MDIChildForm%1").arg(kind));
  // Inside the main window the form is a plain child widget; otherwise it is a frameless top-level
  // window.
  setWindowFlags(inMainWindow ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint);
  btAide()->setEnabled(false);
  btAide()->hide();

  FPanel1 = new QWidget(this);
  FPanel1->setObjectName(QStringLiteral("Panel1"));
  auto* strip = new QHBoxLayout(FPanel1);
  strip->setContentsMargins(2, 0, 2, 0);
  strip->addStretch();
  FSpeedButton1 = new QToolButton(FPanel1);
  FSpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  FSpeedButton1->setText(QStringLiteral("x"));
  strip->addWidget(FSpeedButton1);
  // The close button posts the mosaic-pane message to the parent and also emits RemoveFromMosaic.
  connect(FSpeedButton1, &QToolButton::clicked, this, [this] {
    if (parentWidget()) QApplication::postEvent(parentWidget(), new TWindowMessageEvent(shared::WM_MOSAIC_PANE, 0, 0));
    emit RemoveFromMosaic();
  });

  FSplitter2 = new QSplitter(Qt::Vertical, this);
  FSplitter2->setObjectName(QStringLiteral("Splitter2"));
  FSplitter2->setHandleWidth(6);
  FSplitter2->setToolTip(QStringLiteral("Glisser/déplacer la séparation pour diviser la fenêtre en deux tableaux horizontaux"));
  FF1Book = new sheet::view::TBookView(FSplitter2);
  FF1Book->setObjectName(QStringLiteral("F1Book"));
  FF2Book = new sheet::view::TBookView(FSplitter2);
  FF2Book->setObjectName(QStringLiteral("F2Book"));
  FF2Book->setMinimumHeight(1);
  // F2Book may shrink to one pixel, but F1Book cannot be collapsed. Double clicks on the handle
  // reach eventFilter.
  FSplitter2->setCollapsible(0, false);
  FSplitter2->handle(1)->installEventFilter(this);
  // The divider's pop-up menu; its items run nothing.
  FpmMenu1 = new QMenu(this);
  FpmMenu1->setObjectName(QStringLiteral("pmMenu1"));
  FpmMenu1->addAction(shared::LanguageText(9981, "&Séparer verticalement"));
  FpmMenu1->addAction(shared::LanguageText(9982, "&Séparer horizontalement"));
  FSplitter2->handle(1)->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FSplitter2->handle(1), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { FpmMenu1->popup(FSplitter2->handle(1)->mapToGlobal(at)); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FPanel1);
  layout->addWidget(FSplitter2, 1);

  if (inMainWindow) setAttribute(Qt::WA_DeleteOnClose);
  // Both views show the one book of the kind (kind 8 attaches nothing).
  FBookIndex = shared::ChildKindToBookIndex(kind, shared::biPersonnel);
  if (sheet::TBook* book = kind <= 7 ? Book() : nullptr) {
    FF1Book->Attach(book);
    FF2Book->Attach(book);
  }
  if (const sheet::TBook* book = kind <= 7 ? Book() : nullptr) FSheetMemory.Resize(book->NumSheets());
  BindView(FF1Book, true);
  BindView(FF2Book, false);
  // InitBookView works out FBookIndex again and marks the window as saved.
  InitBookView();
  FPanel1->hide();
  // The lower pane starts at one pixel, so the window looks like a single view until the divider
  // is moved or double-clicked.
  FSplitter2->setSizes({600, 1});
  FF1Book->SetShowEditBar(true);
  FF2Book->SetShowEditBar(true);
  FF2Book->SetFixedRows(0);
  // Only the parameters window keeps its tabs and headings here; ApplyKindView then sets them for
  // each kind.
  if (kind != shared::ckParams) {
    FF1Book->SetShowTabs(sheet::view::stNone);
    FF1Book->SetShowRowHeading(false);
    FF1Book->SetShowColHeading(false);
  }
  // Each valuation sheet shows its own area, whichever way the view comes to it.
  if (kind == shared::ckValuation) FF1Book->Events.SheetChanged = [this] { FitValuationSheetLimits(*this); };
  // ApplyKindView runs last, once the views are attached and their events bound.
  ApplyKindView(*this);
}

TMDIChildForm::~TMDIChildForm() {
  // A window going away stops being the main window's current document.
  if (MainWindow() && MainWindow()->CurrentDocument() == this) MainWindow()->SetCurrentDocument(nullptr);
}

// FBookIndex is clamped to 0..8 before indexing. A null entry gives a null book, which callers
// test for.
sheet::TBook* TMDIChildForm::Book() const { return shared::Books()[std::size_t(std::clamp(FBookIndex, 0, 8))].get(); }

void TMDIChildForm::InitBookView() {
  FBookIndex = shared::ChildKindToBookIndex(FKind, shared::biPersonnel);
  FF1Book->SetPrintNoColor(true);
  FF1Book->SetShowEditBar(true);
  FF1Book->SetShowEditBarCellRef(true);
  // The book's own automatic recalculation is switched off; recalculation goes through the main
  // window.
  if (sheet::TBook* book = Book()) book->SetAutoRecalc(false);
  FF1Book->SetShowSelections(sheet::view::smOn);
  FF1Book->setVisible(true);
  FSaved = true;
}

void TMDIChildForm::BindView(sheet::view::TBookView* view, bool main) {
  auto& e = view->Events;
  // The view's events run the selection change with the view as its sender.
  auto fromView = [this, view](void (TMDIChildForm::*handler)()) {
    sheet::view::TBookView* previous = std::exchange(FSelectionSender, view);
    const auto back = qScopeGuard([this, previous] { FSelectionSender = previous; });
    (this->*handler)();
  };
  e.SelChange = [fromView] { fromView(&TMDIChildForm::F1BookSelChange); };
  e.TopLeftChanged = [fromView] { fromView(&TMDIChildForm::F1BookTopLeftChanged); };
  e.StartEdit = [this](int row, int col) { return F1BookStartEdit(row, col); };
  e.EndEdit = [this](int row, int col, QString& text) {
    const bool accepted = F1BookEndEdit(row, col, text);
    // Only an accepted entry marks the window as unsaved.
    if (accepted) FSaved = false;
    return accepted;
  };
  // A change to an advice box is refused before it happens.
  e.ObjValueChanging = [](int, const QString& name, int) { return !IsAdviceBox(name); };
  e.ObjValueChanged = [this](int id, const QString& name) {
    FSaved = false;
    F1BookObjValueChanged(id, name);
  };
  e.ObjGotFocus = [this](int id, const QString& name) { F1BookObjGotFocus(id, name); };
  // A key, a cut or a clear over a protected cell is answered as a paste there is.
  e.Error = [](const QString& message) {
    QApplication::beep();
    if (!message.endsWith(QLatin1String(" is locked"))) return;
    // Said in the status bar too, where it stays once the box is closed.
    if (MainWindow()) MainWindow()->SetStatusText(ProtectedCellMessage());
    ui::MessageDlg(ProtectedCellMessage(), ui::TMsgDlgType::mtInformation, ui::mbOK);
  };
  e.KeyDown = [this, view](int& key, Qt::KeyboardModifiers) {
    // Tab and Shift+Tab are taken over only on a protected sheet, where MoveToInputCell returns
    // true. Setting key to 0 stops the view's own handling.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && MoveToInputCell(*view, 0, key == Qt::Key_Tab ? 1 : -1)) {
      key = 0;
      return;
    }
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    // Arrows end an entry this way only outside caret mode. Up and Down step by row, Left and
    // Right by column.
    if (arrow && view->Editing() && !view->CaretMode() &&
        MoveToInputCell(*view, key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0, key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0)) {
      key = 0;
      return;
    }
    if (key == Qt::Key_Percent && view->Editing() && SkipSecondPercent(*view)) {
      key = 0;
      return;
    }
    // Keys not consumed above go to the window's handler, which may still change `key`.
    F1BookKeyDown(key);
  };
  e.Enter = [this] {
    TWindowMessageEvent enter(kCmEnter, 0, 0);
    WindowMessage(enter);
  };
  e.Click = [this, view](int row, int col) {
    // A click on a heading never leaves whole rows or columns selected.
    if (!ShellFlags().DeveloperMode && (row == 0 || col == 0) && FCurrentRow > 0 && FCurrentCol > 0) {
      try {
        view->SetSelection(FCurrentRow, FCurrentCol, FCurrentRow, FCurrentCol);
      } catch (const std::exception& e) {
        DebugTrace(QString::fromUtf8(e.what()));
      }
    }
    view->SetShowSelections(sheet::view::smAuto);
  };
  // A double click opens "Entrée entière" on the cell, as the Edition menu's item.
  e.DblClick = [this](int, int) {
    // During start-up, and when the command is missing, the double click is left to the view.
    if (ShellFlags().StartingUp) return false;
    if (IMainWindow* main = MainWindow()) {
      main->SetCurrentDocument(this);
      if (QAction* whole = main->Command(QStringLiteral("MenuEntreeEntiere"))) {
        whole->trigger();
        return true;
      }
    }
    return false;
  };
  // Only the upper view gets the cancel-edit and resize handling.
  if (main) {
    e.CancelEdit = [this](int row, int col) { F1BookCancelEdit(row, col); };
    e.Resized = [this] {
      // A resize refits the columns only for the current document outside the mosaic, in user
      // mode, and while nothing loads behind the panel.
      if (!FInMosaic && MainWindow() && MainWindow()->CurrentDocument() == this && !ShellFlags().DeveloperMode &&
          !MainWindow()->LoadingBehindPanel())
        FitColumns();
    };
  }
}

bool TMDIChildForm::F1BookStartEdit(int, int) {
  ShellFlags().Editing = true;
  // The pending flag is kept on FF1Book whichever view started the edit. CellFormat() reads the
  // book's current cell.
  sheet::view::TBookView* view = FF1Book;
  const sheet::TBook* book = Book();
  // Until the "%" is there, an entry ended reads as if it were (see F1BookEndEdit).
  const bool percent = book && book->CellFormat().NumberFormat.contains(u'%');
  view->setProperty(kPercentPending, percent);
  if (percent) {
    // The editor holds "%" with the caret before it once it is open.
    QTimer::singleShot(10, view, [view] {
      if (!view->Editing() || !view->property(kPercentPending).toBool()) return;
      view->setProperty(kPercentPending, false);
      if (view->EditText().contains(u'%')) return; // typed already
      view->SetEditText(view->EditText() + QLatin1Char('%'));
      // The caret goes before the added "%", so typing "12" shows "12%" with the caret after 12.
      for (QLineEdit* editor : view->findChildren<QLineEdit*>())
        editor->setCursorPosition(std::max(0, int(editor->text().size()) - 1));
    });
  }
  return true;
}

// An entry ended before the delayed "%" arrived gets it here: "12" becomes "12%". Empty entries,
// formulas and entries already holding "%" are kept as typed.
bool TMDIChildForm::F1BookEndEdit(int, int, QString& text) {
  // Typed and ended before the editor added its "%": the figure is the percentage it would show.
  if (FF1Book->property(kPercentPending).toBool() && !text.trimmed().isEmpty() && !text.contains(u'%') && !text.startsWith(u'='))
    text += QLatin1Char('%');
  FF1Book->setProperty(kPercentPending, false);
  FF1Book->SetAllowArrows(true);
  TShellFlags& flags = ShellFlags();
  flags.Editing = false;
  // The dossier is marked modified unless it is read-only, except that the maker site always marks
  // it.
  const bool marks = !Zelvane().ReadOnly || flags.MakerSite;
  sheet::TBook* book = Book();
  // Without a book the entry is accepted unchecked.
  if (!book) {
    if (marks) Zelvane().SetModified(true);
    return true;
  }
  IMainWindow* main = MainWindow();
  const TEntryCell cell = EntryCellOf(*book, FKind, main ? main->HistoryDateRow() : 0);
  // CheckCellEntry decides acceptance using the format settings' decimal separator. It may return
  // a message, shown first, and a question whose "no" refuses the entry.
  const TEntryResult result = CheckCellEntry(cell, text, text::FormatSettings().DecimalSeparator, flags.DeveloperMode);
  if (!result.Message.isEmpty()) ui::ShowMessage(result.Message);
  if (!result.Question.isEmpty() &&
      ui::MessageDlg(result.Question, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return false;
  // A refused entry leaves the dossier as it was.
  if (result.Accepted && marks) Zelvane().SetModified(true);
  // A closing date typed out of the years' order is kept, with a warning.
  if (result.Accepted && FKind == shared::ckHistory && book->Sheet() == 1 && cell.HistoryDateRow > 0 &&
      cell.Row == cell.HistoryDateRow && cell.Col >= 3 && cell.Col <= 5)
    if (const QString warning = ClosingDatesOrderWarning(*book, cell.Row, cell.Col, text); !warning.isEmpty())
      ui::MessageDlg(warning, ui::TMsgDlgType::mtWarning, ui::mbOK);
  // The recalculation is queued on the main widget, so it runs after this handler returns instead
  // of inside it.
  if (result.Accepted && flags.RecalcAuto && main)
    QMetaObject::invokeMethod(main->Widget(), [] { if (MainWindow()) MainWindow()->RecalculateAfterEntry(); }, Qt::QueuedConnection);
  // FEntryTaken stays set once an entry is accepted, until an F3 press that is not a refit after
  // an entry clears it.
  FEntryTaken = FEntryTaken || result.Accepted;
  return result.Accepted;
}

void TMDIChildForm::F1BookKeyDown(int& key) {
  sheet::TBook* book = Book();
  switch (key) {
  case Qt::Key_Backspace:
  case Qt::Key_Clear:
  case Qt::Key_Delete:
    if (!book) return;
    // KeyClearsToZero decides whether clearing this cell enters 0 instead of emptying it.
    if (!KeyClearsToZero(EntryCellOf(*book, FKind, MainWindow() ? MainWindow()->HistoryDateRow() : 0))) {
      // The view empties the cell: what follows it (a heading showing a closing date) is recalculated after.
      if (key != Qt::Key_Backspace && ShellFlags().RecalcAuto && MainWindow())
        QMetaObject::invokeMethod(MainWindow()->Widget(), [] { if (MainWindow()) MainWindow()->Recalculate(); }, Qt::QueuedConnection);
      return;
    }
    // The cell gets "0" and the key becomes Return; Backspace is dropped instead. Recalculation
    // then runs at once, not queued.
    book->SetEntry(book->Row(), book->Col(), QStringLiteral("0"));
    FEntryTaken = true;
    key = key == Qt::Key_Backspace ? 0 : Qt::Key_Return;
    if (ShellFlags().RecalcAuto && MainWindow()) MainWindow()->Recalculate();
    break;
  case Qt::Key_F1:
    OpenContextHelp(book, FKind);
    break;
  case Qt::Key_F3: // the column fitting of each kind
    // A user F3 clears FEntryTaken, so later recalculations fit fully again. A refit after an
    // entry keeps it.
    if (!FRefittingAfterEntry) FEntryTaken = false;
    // Parameters and personnel windows are never fitted. FFitCount counts the fits.
    if (FKind != shared::ckParams && FKind != shared::ckPersonnel) {
      ++FFitCount;
      AnalysisTools().FitColumns(*this);
    }
    break;
  case Qt::Key_F8:
    if (MainWindow()) MainWindow()->ToggleAssistantPosition();
    break;
  case Qt::Key_F11:
    if (book) book->SetProtection(true, true);
    break;
  default: break;
  }
}

void TMDIChildForm::F1BookCancelEdit(int, int) {
  ShellFlags().Editing = false;
  // Arrows are allowed again on whichever view has the focus, which may be F2Book.
  if (auto* view = qobject_cast<sheet::view::TBookView*>(QApplication::focusWidget())) view->SetAllowArrows(true);
}

QString TMDIChildForm::SavedModelPath(const QString& tableName) {
  return ini::UserDataFolder() + QStringLiteral("/models/") + tableName;
}

bool TMDIChildForm::SaveBook(int fileType) {
  sheet::TBook* book = Book();
  if (!book) return false;
  const QString path = SavedModelPath(book->TableName());
  // With unsaved changes the user must answer yes, and No or Cancel return false. A book already
  // saved returns false without asking or writing.
  if (!FSaved &&
      ui::MessageDlg(QStringLiteral("Sauvegarder ") + path + QStringLiteral(" ?"), ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNoCancel) != ui::mrYes)
    return false;
  if (FSaved) return false;
  // A file type of -1 keeps the previous type.
  if (fileType != -1) FFileType = sheet::TBookFileType(fileType);
  try {
    // The models folder is created if needed. A write error is shown and leaves FSaved false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    book->Write(path, FFileType); // through a temporary file and a rename
  } catch (const std::exception& e) {
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  FSaved = true;
  if (MainWindow()) MainWindow()->SetStatusText(book->TableName() + QStringLiteral("sauvegardé"));
  return true;
}

void TMDIChildForm::SetZoom(int percent, bool keep) {
  int z = ScaleZoomToScreen(percent);
  // In the IasIfrsView, history uses the stored "zoomIAS" value (80 when it does not parse) unless
  // `keep` is set, and shows that value in the main window.
  if (FKind == shared::ckHistory && !keep && MainWindow() && MainWindow()->IasIfrsView()) {
    bool ok = false;
    int ias = shared::ReadIniString(QStringLiteral("Affichage"), QStringLiteral("zoomIAS"), QStringLiteral("80")).toInt(&ok);
    if (!ok) ias = 80;
    z = ScaleZoomToScreen(ias);
    MainWindow()->ShowZoom(ias);
  }
  // The clamp comes after screen scaling: a scaled 500 becomes 400, a scaled 5 becomes 10.
  z = std::clamp(z, 10, 400);
  FZoom = z;
  // Sheet 1 uses the fitted zoom only when the last fitting was made for this same zoom; otherwise
  // every sheet gets z.
  const int fitted = FFittedGiven == z && FFittedZoom > 0 ? FFittedZoom : z;
  const int current = FF1Book->Sheet();
  if (sheet::TBook* book = Book()) {
    // Each sheet holds its own scale, so the view visits every sheet and then returns to the one
    // that was shown.
    for (int s = 1; s <= book->NumSheets(); ++s) {
      FF1Book->SetSheet(s);
      FF1Book->SetViewScale(s == 1 ? fitted : z);
    }
    FF1Book->SetSheet(current);
  }
  FF1Book->SetViewScale(current == 1 ? fitted : z);
  FF2Book->SetViewScale(z);
  if (FKind == shared::ckValuation) ValuationZoom(z);
  if (MainWindow() && MainWindow()->FitColumnsOnZoom()) FitColumns();
}

void TMDIChildForm::ValuationZoom(int zoom) {
  sheet::TBook* book = Book();
  if (!book) return;
  try {
    const int shown = book->Sheet();
    // The guard restores the shown sheet on every way out, including the early return.
    const auto back = qScopeGuard([book, shown] { book->SetSheet(shown); });
    const int service = shared::FindSheetIndexNoCase(book, QStringLiteral("Service"));
    if (service < 1) return;
    book->SetSheet(service);
    const int row = shared::FindCodeRow(book, QStringLiteral("28000")), col = shared::FindCodeColumn(book, QStringLiteral("12000"));
    // The zoom is written to the Service sheet only when it differs, so an unchanged zoom
    // recalculates nothing.
    if (row > 0 && col > 0 && !(book->Value(row, col).IsNumber() && book->Number(row, col) == zoom)) {
      book->SetNumber(row, col, zoom);
      // The model reads the zoom; its sheet objects are not the user's changes meanwhile.
      const bool armed = std::exchange(FObjectRecalcArmed, false);
      // FObjectRecalcArmed gets its earlier value back even if the recalculation throws.
      const auto rearm = qScopeGuard([this, armed] { FObjectRecalcArmed = armed; });
      shared::RecalcValuationBook();
    }
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("valuation zoom: %1").arg(QString::fromUtf8(e.what())));
  }
  // Row heights are applied in every case, even when the zoom cell was not found.
  if (AnalysisTools().ApplyEvaluationRowHeights) AnalysisTools().ApplyEvaluationRowHeights();
}

void TMDIChildForm::F1BookObjValueChanged(int id, const QString& name) {
  if (!Book()) return;
  TObjectHost host;
  // A refusal is posted back to this window and handled by WindowMessage after the current event.
  host.PostRefusal = [this](int putBack, int objectId) {
    QApplication::postEvent(this, new TWindowMessageEvent(shared::WM_SHEET_OBJECT_REFUSED, putBack, objectId));
  };
  // Object changes recalculate only in automatic mode and while the window is armed, which it is
  // not during showEvent.
  host.RecalcAuto = [this] { return ShellFlags().RecalcAuto && FObjectRecalcArmed; };
  host.Recalculate = [] {
    if (MainWindow()) MainWindow()->Recalculate();
  };
  ObjectValueChanged(*Book(), FKind, name, id, host);
}

void TMDIChildForm::F1BookObjGotFocus(int id, const QString& name) {
  if (Book()) ObjectGotFocus(*Book(), FKind, name, id);
}

void TMDIChildForm::F1BookSelChange() {
  // The handler is ignored while selection events are off, during bulk updates, and while its own
  // restore below moves the view.
  if (!ShellFlags().SelectionEvents || ShellFlags().BulkUpdateInProgress || FSelChangeDetached) return;
  const bool developer = ShellFlags().DeveloperMode;
  const int sheet = FF1Book->Sheet();
  sheet::TBook* book = Book();
  try {
    // FSheetMemory says whether this sheet's saved position is to be restored, given the mode. For
    // histo.ztw the view also opens 256 columns and drops its frozen panes.
    if (const std::optional<TSheetView> back = FSheetMemory.ToRestore(sheet, developer)) {
      FF1Book->SetShowRowHeading(true);
      FF1Book->SetShowColHeading(true);
      if (book && book->TableName() == QLatin1String("histo.ztw")) {
        FF1Book->SetMaxCol(256);
        FF1Book->SetFixedRows(0);
        FF1Book->SetFixedCols(0);
      }
      // The restore moves the active cell, which raises SelChange again. FSelChangeDetached makes
      // that nested call return at once.
      FSelChangeDetached = true;
      const auto attach = qScopeGuard([this] { FSelChangeDetached = false; });
      FF1Book->SetActiveCell(back->Row, back->Col);
      FF1Book->SetTopRow(back->TopRow);
      FF1Book->SetLeftCol(back->LeftCol);
    }
  } catch (const std::exception& e) {
    DebugTrace(QString::fromUtf8(e.what()));
  }
  // The position is stored after any restore, and even after a failed one, so the memory always
  // holds the latest view.
  FSheetMemory.Store(sheet, TSheetView{FF1Book->LeftCol(), FF1Book->TopRow(), FF1Book->Row(), FF1Book->Col()});
  // Developer mode on a history view whose headings went away: the history view again.
  if (developer && FKind == shared::ckHistory && !FF1Book->ShowColHeading() && book && book->NameExists(QStringLiteral("histo_end")))
    ApplyChildView(*this, kHistoryView);
  // These are the cell that a click on a heading puts the selection back to.
  FCurrentRow = FF1Book->Row();
  FCurrentCol = FF1Book->Col();
  if (MainWindow()) MainWindow()->SelectionChanged(this);
}

void TMDIChildForm::F1BookTopLeftChanged() {
  // Scrolling counts as a selection change except during start-up.
  if (!ShellFlags().StartingUp) F1BookSelChange();
}

void TMDIChildForm::ShowDocument(bool mosaic) {
  IMainWindow* main = MainWindow();
  // Outside the mosaic, the main zoom is shown, applied in user mode, and the kind's tab is
  // selected. In every case the window becomes current, is shown and takes the focus.
  if (!mosaic && main) {
    main->ShowZoom(main->MainZoom());
    if (!ShellFlags().DeveloperMode) SetZoom(main->MainZoom(), false);
    main->SelectKindTab(FKind);
  }
  if (main) main->SetCurrentDocument(this);
  show();
  FF1Book->setFocus();
}

void TMDIChildForm::ShowCell(int sheet, int row, int col) {
  // The window is shown in its current mosaic state before F1Book moves to the cell.
  ShowDocument(FInMosaic);
  FF1Book->SetSheet(sheet);
  FF1Book->SetActiveCell(row, col);
  FF1Book->ShowActiveCell();
}

// Only the history, forecast and treasury kinds recompute FShown; other kinds return the last
// stored value. Display mode 1 hides history, and mode 2 hides forecast and treasury.
bool TMDIChildForm::IsShown() {
  const int m = Zelvane().DisplayMode;
  const shared::TModules& modules = shared::Modules();
  switch (FKind) {
  case shared::ckHistory: FShown = modules.HistoryModule && m != 1; break;
  case shared::ckComponents:
  case shared::ckGeneralFactors: FShown = modules.ForecastModule && m != 2; break;
  case shared::ckTreasury: FShown = modules.TreasuryModule && m != 2; break;
  default: break;
  }
  return FShown;
}

void TMDIChildForm::Splitter2DblClick() {
  const QList<int> sizes = FSplitter2->sizes();
  if (sizes.size() < 2) return;
  const int total = sizes[0] + sizes[1];
  // Toggles the lower pane. When collapsed it opens at its remembered height: a total of 601 with
  // FLowerPaneHeight 200 gives 401 and 200. When open, its height is remembered and it collapses
  // to one pixel.
  if (sizes[1] <= 1) {
    FSplitter2->setSizes({std::max(total - FLowerPaneHeight, 1), FLowerPaneHeight});
  } else {
    FLowerPaneHeight = sizes[1];
    FSplitter2->setSizes({total - 1, 1});
  }
  FF1Book->update();
}

void TMDIChildForm::RefitAfterEntry() {
  sheet::view::TBookView* view = FF1Book;
  const int sheet = view->Sheet(), row = view->Row(), col = view->Col(), top = view->TopRow(), left = view->LeftCol();
  {
    // FRefittingAfterEntry is set only during the fit, so the F3 handling keeps FEntryTaken.
    const QScopedValueRollback<bool> refitting(FRefittingAfterEntry, true);
    FitColumns();
  }
  // The active cell and scroll position come back only when the fit left the same sheet shown.
  if (view->Sheet() != sheet) return;
  if (view->Row() != row || view->Col() != col) view->SetActiveCell(row, col);
  if (view->TopRow() != top) view->SetTopRow(top);
  if (view->LeftCol() != left) view->SetLeftCol(left);
  view->update();
}

void TMDIChildForm::FitColumns() {
  // The view hands the keys of its cells to the key handler; the fitting runs as F3 does.
  int f3 = Qt::Key_F3;
  F1BookKeyDown(f3);
}

bool TMDIChildForm::WindowMessage(TWindowMessageEvent& message) {
  switch (message.Message) {
  case shared::WM_RECALCULATED:
    // After an entry the recalculations keep the layout until the user asks for a fit (F3, a
    // resize, a zoom, the tab shown).
    if (FEntryTaken) RefitAfterEntry();
    else FitColumns();
    return true;
  case shared::WM_DISPLAY_MODE_CHANGED:
    // Only these three kinds follow display mode changes.
    if (FKind == shared::ckHistory || FKind == shared::ckComponents || FKind == shared::ckGeneralFactors) setVisible(IsShown());
    return true;
  case kWmUserPlus1: return true;
  case shared::WM_SHEET_OBJECT_REFUSED: ObjectChangeRefused(int(message.WParam), int(message.LParam)); return true;
  case kCmEnter:
    // Enter makes a standalone window current and ends mosaic activity. Inside the mosaic it does
    // nothing.
    if (!FInMosaic) {
      if (MainWindow()) MainWindow()->SetCurrentDocument(this);
      ShellFlags().MosaicActive = false;
    }
    return true;
  default: return false;
  }
}

void TMDIChildForm::showEvent(QShowEvent* event) {
  // Object value changes raised while the window is being shown do not recalculate.
  FObjectRecalcArmed = false;
  TZelvaneForm::showEvent(event);
  FObjectRecalcArmed = true;
}

bool TMDIChildForm::eventFilter(QObject* watched, QEvent* event) {
  // Double clicks on the divider toggle the lower pane and are not passed on.
  if (watched == FSplitter2->handle(1) && event->type() == QEvent::MouseButtonDblClick) {
    Splitter2DblClick();
    return true;
  }
  return TZelvaneForm::eventFilter(watched, event);
}

} // namespace zelvane::app
