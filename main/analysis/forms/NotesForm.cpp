/*
 * One tool window edits the note of the active cell in the current document window. The open
 * window is held in a guarded static pointer, so ShowWindow reuses it and creates a new one once
 * closing has deleted the old one. FollowActiveCell loads the cell's note, making the editor
 * read-only where the cell cannot carry one. Memo1Change writes each edit straight to the
 * dossier's note store, and the arrow buttons move to another noted row of the same column. The
 * font family and the size list's index are read from the ini file and written back to it.
 */
#include "main/analysis/forms/NotesForm.h"

#include "main/analysis/forms/FormSupport.h"

#include "main/dossier/CellNotes.h"
#include "main/shell/DossierServices.h"
#include "main/shell/Outputs.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/ini/IniFile.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

namespace {

// QPointer becomes null when the form is deleted on close, so Instance then returns null.
QPointer<TNotesForm>& NotesFormWindow() {
  static QPointer<TNotesForm> window;
  return window;
}

// The ini file stores an index into this list, not a point size.
const char* const kSizes[] = {"4", "6", "8", "10", "12", "14", "16", "18", "20", "24"};
const QString kIni = QStringLiteral("zelvane5.ini");
const QString kSection = QStringLiteral("Params");

// The current document window's book, sheet and active cell.
struct TActiveCell {
  app::TMDIChildForm* Window = nullptr;
  sheet::TBook* Book = nullptr;
  int Sheet = 0, Row = 0, Col = 0;
};

TActiveCell ActiveCell() {
  TActiveCell c;
  app::IMainWindow* main = app::MainWindow();
  c.Window = main ? main->CurrentDocument() : nullptr;
  // If anything is missing the result is a blank cell with a null Book, which every caller tests.
  if (!c.Window || !c.Window->Book() || !c.Window->F1Book()) return TActiveCell{};
  c.Book = c.Window->Book();
  c.Sheet = c.Window->F1Book()->Sheet();
  c.Row = c.Window->F1Book()->Row();
  c.Col = c.Window->F1Book()->Col();
  return c;
}

} // namespace

TNotesForm* TNotesForm::Instance() { return NotesFormWindow(); }

TNotesForm* TNotesForm::ShowWindow(QWidget* owner) {
  // Only the first call creates the form, and its owner is the one passed in that call.
  if (!NotesFormWindow()) NotesFormWindow() = new TNotesForm(owner);
  NotesFormWindow()->show();
  NotesFormWindow()->raise();
  return NotesFormWindow();
}

TNotesForm::TNotesForm(QWidget* owner) : TZelvaneForm(owner) {
  setObjectName(QStringLiteral("NotesForm"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_DeleteOnClose);
  // Registering here also makes a form built directly the one Instance returns.
  NotesFormWindow() = this;
  auto tool = [this](const char* name, const char* text, const char* hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    return b;
  };
  FClear = tool("tbClear", "\u2715", "Efface la note actuelle");
  FUp = tool("tbUp", "\u25B2", "Recherche une note précédente dans la colonne en cours");
  FDown = tool("tbDown", "\u25BC", "Recherche une note suivante dans la colonne en cours");
  FPrint = tool("tbPrint", "\u2399", "Imprime les notes du dossier");
  FSize = new QComboBox(this);
  FSize->setObjectName(QStringLiteral("cbSize"));
  FSize->setToolTip(QStringLiteral("Change la taille de la police"));
  for (const char* s : kSizes) FSize->addItem(QString::fromLatin1(s));
  FFont = new QFontComboBox(this);
  FFont->setObjectName(QStringLiteral("cbFont"));
  FFont->setToolTip(QStringLiteral("Changer la police"));
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName(QStringLiteral("Memo1"));
  auto* close = new QPushButton(this);
  close->setObjectName(QStringLiteral("btFermer"));
  auto* bar = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(FClear), static_cast<QWidget*>(FUp), static_cast<QWidget*>(FDown),
                     static_cast<QWidget*>(FSize), static_cast<QWidget*>(FFont), static_cast<QWidget*>(FPrint)})
    bar->addWidget(w);
  bar->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(FMemo, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  btAide()->hide();
  resize(420, 220);

  // The stored font and size apply to the editor; the size list then shows "6".
  const ini::TIniFile settings(kIni);
  QFont font = FMemo->font();
  font.setFamily(settings.ReadString(kSection, QStringLiteral("NotesFontName"), QStringLiteral("MS Sans Serif")));
  // The stored index is clamped to 0..9. The default 3 selects "10" points.
  const int size = std::clamp(settings.ReadInteger(kSection, QStringLiteral("NotesSize"), 3), 0, int(std::size(kSizes)) - 1);
  font.setPointSize(QString::fromLatin1(kSizes[size]).toInt());
  FMemo->setFont(font);
  FFont->setCurrentFont(font);
  // The size list is connected further down, so selecting an item here does not change the
  // editor's font.
  FSize->setCurrentIndex(1);

  connect(FMemo, &QPlainTextEdit::textChanged, this, &TNotesForm::Memo1Change);
  connect(FClear, &QToolButton::clicked, this, &TNotesForm::tbClearClick);
  connect(FUp, &QToolButton::clicked, this, &TNotesForm::tbUpClick);
  connect(FDown, &QToolButton::clicked, this, &TNotesForm::tbDownClick);
  // The always-on-top window is hidden while the notes report is shown, then shown again.
  connect(FPrint, &QToolButton::clicked, this, [this] {
    hide();
    app::Outputs().ShowNotesReport();
    show();
  });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(FSize, &QComboBox::currentTextChanged, this, [this](const QString& s) {
    QFont f = FMemo->font();
    f.setPointSize(s.toInt());
    FMemo->setFont(f);
  });
  connect(FFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& chosen) {
    QFont f = FMemo->font();
    f.setFamily(chosen.family());
    FMemo->setFont(f);
  });
  FormCreate();
  // The editor starts on the active cell's note.
  FollowActiveCell();
}

TNotesForm::~TNotesForm() {
  // Runs when the window closes, because the form deletes itself on close. It stores the size
  // list's current index, not the editor's point size.
  ini::TIniFile settings(kIni);
  settings.WriteStrings({{kSection, QStringLiteral("NotesFontName"), FMemo->font().family()},
                         {kSection, QStringLiteral("NotesSize"), QString::number(FSize->currentIndex())}});
}

void TNotesForm::Traduire() {
  setWindowTitle(Tr(5954, "Saisissez une note pour la cellule courante"));
  if (auto* close = findChild<QPushButton*>(QStringLiteral("btFermer"))) close->setText(Tr(5955, "&Fermer"));
}

void TNotesForm::SetNoteText(const QString& text) {
  // Without the blocker, textChanged would call Memo1Change and write the loaded text back into
  // the store.
  const QSignalBlocker block(FMemo);
  FMemo->setPlainText(text);
  FClear->setEnabled(!text.isEmpty());
}

void TNotesForm::FollowActiveCell() {
  const TActiveCell c = ActiveCell();
  bool ok = false;
  // ok reports whether the cell can carry a note. With no book it stays false, so the editor is
  // read-only and empty.
  if (c.Book) dossier::TCellNotes::KeyOf(*c.Book, c.Sheet, c.Row, c.Col, &ok);
  FMemo->setReadOnly(!ok);
  FMemo->setPlaceholderText(ok ? QString() : QStringLiteral("Cette cellule ne peut pas porter de note."));
  SetNoteText(ok ? dossier::CellNotes().Note(*c.Book, c.Sheet, c.Row, c.Col) : QString());
  // The arrows need only a document book, even when the current cell cannot carry a note.
  FUp->setEnabled(c.Book);
  FDown->setEnabled(c.Book);
}

void TNotesForm::Memo1Change() {
  QString text = FMemo->toPlainText();
  // Over-long text is put back without running this handler again, and the cursor goes to the end.
  if (text.size() > dossier::TCellNotes::kMaxLength) { // at most 255 characters
    text.truncate(dossier::TCellNotes::kMaxLength);
    const QSignalBlocker block(FMemo);
    FMemo->setPlainText(text);
    FMemo->moveCursor(QTextCursor::End);
  }
  const TActiveCell c = ActiveCell();
  // Each change stores the whole text, so an empty editor stores an empty note.
  if (c.Book) dossier::CellNotes().SetNote(*c.Book, c.Sheet, c.Row, c.Col, text);
  FClear->setEnabled(!text.isEmpty());
}

void TNotesForm::tbClearClick() {
  if (ui::MessageDlg(QStringLiteral("Etes-vous sûr de vouloir effacer le contenu de la note ?"), ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  // clear() sends textChanged, so Memo1Change stores the empty note and disables this button.
  FMemo->clear();
}

void TNotesForm::Step(int step) {
  const TActiveCell c = ActiveCell();
  if (!c.Book) return;
  const int last = c.Book->SheetObject(c.Sheet).LastRow();
  // Rows count from 1; there is nothing to search beyond the sheet's last row or above row 1.
  if ((step > 0 && c.Row >= last) || (step < 0 && c.Row <= 1)) return;
  const int row = dossier::CellNotes().NextNoteRow(*c.Book, c.Sheet, c.Row, c.Col, step);
  // A result below 1 means no noted row in that direction.
  if (row < 1) {
    ui::ShowMessage(step > 0 ? QStringLiteral("Plus de note suivante") : QStringLiteral("Plus de note précédente"));
    return;
  }
  c.Window->F1Book()->SetActiveCell(row, c.Col);
  c.Window->F1Book()->ShowActiveCell();
  // After the active cell moves, the main window is raised, then the editor reloads the new cell's
  // note.
  if (app::IMainWindow* main = app::MainWindow(); main && main->Widget()) main->Widget()->raise();
  FollowActiveCell();
}

void TNotesForm::tbUpClick() { Step(-1); }
void TNotesForm::tbDownClick() { Step(1); }

void TNotesForm::keyPressEvent(QKeyEvent* e) {
  // Escape closes the window, which also deletes it.
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  TZelvaneForm::keyPressEvent(e);
}

} // namespace zelvane::analysis::forms
