/*
 * Builds a comment library panel inside the comments window's FrmInsertionCommentaire1 frame. The
 * window's TX editor moves out of that frame's layout into this panel, beside a list of named
 * entries kept by a TCommentLibrary. Init rebuilds the list from the library after each add,
 * remove or move. Each text change in the editor restarts a single-shot timer; when it fires, the
 * editor's RTF becomes the dossier comment of the row under the current cell. Renaming takes two
 * steps: FEditing holds the old name until the list's itemChanged handler asks the library to
 * rename.
 */
#include "main/analysis/forms/FrmInsertionCommentaire.h"

#include "main/shell/DossierServices.h"
#include "main/shell/FormatBarTexts.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Outputs.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/panes/FrmCommentaires.h"
#include "platform/richtext/RichTextButtonBar.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/richtext/RichTextTypes.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/LanguageLibrary.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

// The panel is a child of the window's frame widget. An empty libraryPath falls back to the
// library's default path.
TFrmInsertionCommentaire::TFrmInsertionCommentaire(app::TFrmCommentaires* window, const QString& libraryPath)
    : QWidget(window->FrmInsertionCommentaire1), FWindow(window),
      FLibrary(libraryPath.isEmpty() ? TCommentLibrary::DefaultPath() : libraryPath) {
  setObjectName(QStringLiteral("FrmInsertionCommentaire"));
  // The colour, bullet and zoom lambdas capture this reference, so they act on TX's own document.
  richtext::TRichTextDocument& doc = window->TX->Document();
  auto* bar = new richtext::TRichTextButtonBar(this);
  bar->SetEditor(window->TX);
  app::TranslateFormatBar(*bar);
  auto* colour = new QToolButton(this);
  colour->setObjectName(QStringLiteral("JvColorButton1"));
  colour->setText(QStringLiteral("A"));
  colour->setToolTip(shared::LanguageText(9455, "Couleur du texte"));
  auto* bullets = new QToolButton(this);
  bullets->setObjectName(QStringLiteral("BtnBullets"));
  bullets->setText(QStringLiteral("\u2022"));
  auto* zoom = new QComboBox(this);
  zoom->setObjectName(QStringLiteral("Zoom"));
  // The zoom steps are 50 to 180 by 10, then 200: fifteen entries.
  for (int z = 50; z <= 180; z += 10) zoom->addItem(QString::number(z));
  zoom->addItem(QStringLiteral("200"));
  // This is set before the zoom connection below, so building the panel does not call
  // SetZoomFactor.
  zoom->setCurrentText(QStringLiteral("100"));
  auto* select = new QPushButton(shared::LanguageText(9456, "Sélection"), this);
  select->setObjectName(QStringLiteral("BtnSelection"));

  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("ListView1"));
  FList->installEventFilter(this);
  FName = new QLineEdit(this);
  FName->setObjectName(QStringLiteral("Edit1"));
  auto button = [this](const char* name, const QString& caption, const QString& hint = QString()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
  };
  QPushButton* add = button("BtnNouveau", shared::LanguageText(9457, "Nouveau"));
  QPushButton* save = button("BtnSave", shared::LanguageText(9458, "Save"), shared::LanguageText(9458, "Save"));
  QPushButton* remove = button("BtnSupprimer", shared::LanguageText(9459, "Supprimer"));
  QPushButton* rename = button("BtnRenommer", shared::LanguageText(9460, "Renommer (F2)"));
  QPushButton* insert = button("BtnInserer", shared::LanguageText(9461, "Insérer"));
  QPushButton* up = button("BitBtnUp", QStringLiteral("\u25B2"));
  QPushButton* down = button("BitBtnDown", QStringLiteral("\u25BC"));

  auto* tools = new QHBoxLayout;
  tools->addWidget(bar);
  for (QWidget* w : {static_cast<QWidget*>(colour), static_cast<QWidget*>(bullets), static_cast<QWidget*>(zoom), static_cast<QWidget*>(select)})
    tools->addWidget(w);
  tools->addStretch();
  auto* side = new QGridLayout;
  side->addWidget(FName, 0, 0, 1, 2);
  side->addWidget(FList, 1, 0, 1, 2);
  side->addWidget(add, 2, 0);
  side->addWidget(save, 2, 1);
  side->addWidget(remove, 3, 0);
  side->addWidget(rename, 3, 1);
  side->addWidget(insert, 4, 0);
  auto* arrows = new QHBoxLayout;
  arrows->addWidget(up);
  arrows->addWidget(down);
  side->addLayout(arrows, 4, 1);
  // The frame: tools on top, the editor beside the library.
  QLayout* frame = window->FrmInsertionCommentaire1->layout();
  // TX leaves the frame's layout and is laid out in this panel instead, which then takes its place
  // in the frame.
  frame->removeWidget(window->TX);
  auto* body = new QHBoxLayout;
  body->addWidget(window->TX, 1);
  body->addLayout(side);
  auto* own = new QVBoxLayout(this);
  own->setContentsMargins(0, 0, 0, 0);
  own->addLayout(tools);
  own->addLayout(body, 1);
  frame->addWidget(this);

  // Each TXChange restarts the timer, so a burst of typing stores the comment once, kStoreDelay
  // after the last change.
  FTimer.setSingleShot(true);
  FTimer.setInterval(kStoreDelay);
  connect(&FTimer, &QTimer::timeout, this, &TFrmInsertionCommentaire::Timer1Timer);
  connect(window, &app::TFrmCommentaires::TextChanged, this, &TFrmInsertionCommentaire::TXChange);
  connect(window, &app::TFrmCommentaires::PosChanged, bar, &richtext::TRichTextButtonBar::Refresh);
  connect(colour, &QToolButton::clicked, this, [this, &doc] {
    const QColor c = QColorDialog::getColor(Qt::black, this);
    // The colour is packed with red in the low byte, then green, then blue: pure red gives 255 and
    // pure blue 16711680.
    if (c.isValid()) doc.SetForeColor(int(c.red() | (c.green() << 8) | (c.blue() << 16)));
  });
  connect(bullets, &QToolButton::clicked, this, [&doc] { doc.SetListType(richtext::ltBullets); });
  connect(zoom, &QComboBox::currentTextChanged, this, [&doc](const QString& z) { doc.SetZoomFactor(z.toInt()); });
  connect(select, &QPushButton::clicked, this, [this] { FWindow->lower(); });
  connect(FList, &QListWidget::itemClicked, this, &TFrmInsertionCommentaire::ListView1Click);
  connect(FList, &QListWidget::itemDoubleClicked, this, &TFrmInsertionCommentaire::BtnInsererClick);
  connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // Only renames started through BtnRenommerClick set FEditing. It is cleared before renaming,
    // so a later itemChanged is not taken as a rename.
    if (FEditing.isEmpty()) return;
    const QString from = std::exchange(FEditing, QString());
    QString error;
    // A refused rename puts the old name back with signals blocked, so this handler does not run
    // again. The message is shown only when the library gives one.
    if (!FLibrary.Rename(from, item->text(), &error)) {
      const QSignalBlocker block(FList);
      item->setText(from);
      if (!error.isEmpty()) ui::MessageDlg(error, ui::TMsgDlgType::mtInformation, ui::mbOK);
    }
  });
  connect(add, &QPushButton::clicked, this, &TFrmInsertionCommentaire::BtnNouveauClick);
  connect(save, &QPushButton::clicked, this, &TFrmInsertionCommentaire::BtnSaveClick);
  connect(remove, &QPushButton::clicked, this, &TFrmInsertionCommentaire::BtnSupprimerClick);
  connect(rename, &QPushButton::clicked, this, [this] { BtnRenommerClick(); });
  connect(insert, &QPushButton::clicked, this, &TFrmInsertionCommentaire::BtnInsererClick);
  connect(up, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(down, &QPushButton::clicked, this, [this] { Move(1); });
  Init();
}

void TFrmInsertionCommentaire::Init() {
  QString error;
  // A failed load is reported as a warning, and the list is still rebuilt from what Names returns.
  if (!FLibrary.Load(&error)) ui::MessageDlg(error, ui::TMsgDlgType::mtWarning, ui::mbOK);
  // Signals are blocked so adding editable items does not reach the itemChanged rename handler.
  const QSignalBlocker block(FList);
  FList->clear();
  for (const QString& name : FLibrary.Names()) {
    auto* item = new QListWidgetItem(name, FList);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
}

QString TFrmInsertionCommentaire::Selected() const { return FList->currentItem() ? FList->currentItem()->text() : QString(); }

void TFrmInsertionCommentaire::Report(bool ok, const QString& error) {
  if (!ok && !error.isEmpty()) ui::MessageDlg(error, ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void TFrmInsertionCommentaire::TXChange() {
  app::IMainWindow* main = app::MainWindow();
  // With no open document the timer is not restarted, so nothing new is stored.
  if (!main || !main->CurrentDocument()) return;
  FTimer.stop();
  FTimer.start();
}

void TFrmInsertionCommentaire::Timer1Timer() {
  FTimer.stop();
  app::IMainWindow* main = app::MainWindow();
  app::TMDIChildForm* window = main ? main->CurrentDocument() : nullptr;
  if (!window || !window->Book() || !window->F1Book()) return;
  sheet::TBook& book = *window->Book();
  // The row code is read on the sheet the view shows. The book's active sheet is switched to it
  // for GetRowCode and then put back, leaving the book as it was.
  const int sheet = window->F1Book()->Sheet();
  const int previous = book.Sheet();
  book.SetSheet(sheet);
  const QString code = shared::GetRowCode(&book, window->F1Book()->Row());
  book.SetSheet(previous);
  if (code.isEmpty()) return;
  // Always into the dossier's store, report window or not.
  const QString rtf = FWindow->Rtf();
  // The comment is keyed by row code, sheet name and table name. The dossier is then marked
  // modified and the report is updated with the same RTF.
  dossier::DossierComments().SetCommentaire(code, rtf, book.SheetName(sheet), book.TableName());
  dossier::DossierServices().SetModified(true);
  app::Outputs().UpdateReportComment(code, book.SheetName(sheet), book.TableName(), rtf);
}

void TFrmInsertionCommentaire::ListView1Click() {
  const QString name = Selected();
  if (name.isEmpty()) return;
  FName->setText(name);
  FWindow->SetText(FLibrary.Text(name)); // loading never stores
}

void TFrmInsertionCommentaire::BtnNouveauClick() {
  QString error;
  const QString name = FName->text();
  // The new entry takes the name typed in FName and the editor's current RTF. On success the list
  // is rebuilt and the new entry selected.
  const bool ok = FLibrary.Add(name, FWindow->Rtf(), &error);
  Report(ok, error);
  if (!ok) return;
  Init();
  if (const auto found = FList->findItems(name, Qt::MatchExactly); !found.isEmpty()) FList->setCurrentItem(found.front());
}

void TFrmInsertionCommentaire::BtnSaveClick() {
  if (Selected().isEmpty()) return;
  QString error;
  // This overwrites the selected entry's text with the editor's RTF; the name in FName is not
  // used.
  Report(FLibrary.SetText(Selected(), FWindow->Rtf(), &error), error);
}

void TFrmInsertionCommentaire::BtnSupprimerClick() {
  if (Selected().isEmpty()) return;
  QString error;
  // The list is rebuilt and the editor cleared whether or not Remove succeeded.
  Report(FLibrary.Remove(Selected(), &error), error);
  Init();
  FWindow->SetText(QString());
}

void TFrmInsertionCommentaire::BtnRenommerClick(const QString& newName) {
  QListWidgetItem* item = FList->currentItem();
  if (!item) return;
  // With no name, the list opens its editor on the item, and the rename waits for itemChanged when
  // editing ends. With a name, the text is set at once, which raises itemChanged straight away.
  if (newName.isEmpty()) {
    FEditing = item->text();
    FList->editItem(item);
    return;
  }
  FEditing = item->text();
  item->setText(newName); // itemChanged renames in the file, or puts the old name back
}

void TFrmInsertionCommentaire::BtnInsererClick() {
  const QString name = Selected();
  if (name.isEmpty()) return;
  const QString text = FLibrary.Text(name);
  richtext::TRichTextDocument& doc = FWindow->TX->Document();
  // Library text that starts with an RTF header is inserted at the selection as RTF, in UTF-8
  // bytes. Other text is inserted as plain text.
  if (text.startsWith(QLatin1String("{\\rtf"))) doc.SetRTFSelText(text.toUtf8());
  else doc.SetSelText(text);
}

void TFrmInsertionCommentaire::Move(int step) {
  const QString name = Selected();
  if (name.isEmpty()) return;
  QString error;
  // Step -1 moves the entry up and +1 moves it down. After the rebuild the same name is reselected
  // and focus goes back to the list, so the arrows can be pressed again.
  Report(FLibrary.Move(name, step, &error), error);
  Init();
  if (const auto found = FList->findItems(name, Qt::MatchExactly); !found.isEmpty()) FList->setCurrentItem(found.front());
  FList->setFocus();
}

bool TFrmInsertionCommentaire::eventFilter(QObject* watched, QEvent* e) {
  if (watched == FList && e->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Up and Down load the entry that became current, since the key is handled on release, after
    // the list has moved.
    if (key == Qt::Key_Up || key == Qt::Key_Down) ListView1Click();
    else if (key == Qt::Key_Delete) BtnSupprimerClick();
    else if (key == Qt::Key_F2) BtnRenommerClick();
  }
  // The event is passed on, not consumed, so the list still handles these keys.
  return QWidget::eventFilter(watched, e);
}

} // namespace zelvane::analysis::forms
