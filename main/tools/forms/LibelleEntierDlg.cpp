/*
 * Shows, read-only, the text in column 1 of the row that the current document's main view stands
 * on, with a close button and the form's help button. Traduire sets the title and the close
 * button's text, finding that button by its object name.
 */
#include "main/tools/forms/LibelleEntierDlg.h"

#include "main/shell/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/tools/forms/FormText.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::tools::forms {

TLibelleEntierDlg::TLibelleEntierDlg(QWidget* parent) : TZelvaneForm(parent, 114) {
  setObjectName(QStringLiteral("LibelleEntierDlg"));
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName(QStringLiteral("mmLibelleEntier"));
  FMemo->setReadOnly(true);
  auto* close = new QPushButton(this);
  close->setObjectName(QStringLiteral("btFermer"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FMemo);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  buttons->addWidget(btAide());
  layout->addLayout(buttons);
  // With no main window, no current document or no book, the box stays empty.
  if (app::IMainWindow* main = app::MainWindow())
    if (app::TMDIChildForm* window = main->CurrentDocument())
      if (const sheet::TBook* book = window->Book()) {
        // The main view's active cell: the book's own one follows the user only while editing.
        const sheet::view::TBookView* view = window->F1Book();
        // Always column 1 of the view's current row, whichever column is selected.
        FMemo->setPlainText(book->Text(view->Sheet(), view->Row(), 1));
      }
  FormCreate();
}

void TLibelleEntierDlg::Traduire() {
  setWindowTitle(Tr(2500, "Libellé entier"));
  // Relies on the object name given to the button in the constructor, so the two must match.
  findChild<QPushButton*>(QStringLiteral("btFermer"))->setText(Tr(3, "Fermer"));
}

} // namespace zelvane::tools::forms
