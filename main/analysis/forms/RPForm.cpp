/*
 * Holds the single user-workbook tab: the constructor registers itself as the instance, and the
 * QPointer clears that instance when the form is destroyed. Ajouterunfichierutilisateur asks for a
 * file and, when needed, creates the form docked in the main window's "PageControl1" tab widget.
 * OpenUserWorkbook then reads the file into a fresh book, attaches it to the view, brings the tab
 * forward and remembers the path in Preferences/RPFile.
 */
#include "main/analysis/forms/RPForm.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "shared/ZelvaneIni.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

namespace {
QPointer<TRPForm>& TheForm() {
  static QPointer<TRPForm> form;
  return form;
}
} // namespace

TRPForm* TRPForm::Instance() { return TheForm(); }

TRPForm::TRPForm(QTabWidget* pages) : QWidget(nullptr), FPages(pages) {
  setObjectName(QStringLiteral("RPForm"));
  // The most recently constructed form becomes the instance returned by Instance().
  TheForm() = this;
  FView = new sheet::view::TBookView(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FView);
  if (FPages) {
    FPages->addTab(this, QStringLiteral("XLS"));
    // The main tool bar gives way while the tab shows.
    connect(FPages, &QTabWidget::currentChanged, this, [this] {
      // The main window's "Toolbar" child is hidden while this tab is current and shown again for
      // any other tab.
      if (QWidget* toolbar = FPages->window()->findChild<QWidget*>(QStringLiteral("Toolbar"))) toolbar->setVisible(FPages->currentWidget() != this);
    });
  }
}

TRPForm::~TRPForm() = default;

bool TRPForm::OpenUserWorkbook(const QString& fileName) {
  // The new book is read before anything else is replaced, so a read error leaves the previous
  // book and view as they were.
  auto book = std::make_shared<sheet::TBook>();
  try {
    book->Read(fileName);
  } catch (const std::exception& e) {
    ui::MessageDlg(QStringLiteral("%1 ne peut pas être ouvert : %2").arg(QFileInfo(fileName).fileName(), QString::fromUtf8(e.what())),
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  // The view is detached before FBook is reassigned, so it never points at a book that FBook has
  // let go.
  FView->Attach(nullptr);
  FBook = book;
  FBook->SetAutoRecalc(true);
  FView->Attach(FBook.get());
  FView->SetShowEditBar(true);
  FView->SetShowEditBarCellRef(true);
  setWindowTitle(QStringLiteral("xls"));
  if (FPages) FPages->setCurrentWidget(this);
  else show();
  // The path is stored only after a successful read, and it becomes the starting folder for the
  // next file dialog.
  shared::WriteIniString(QStringLiteral("Preferences"), QStringLiteral("RPFile"), fileName);
  return true;
}

void TRPForm::Ajouterunfichierutilisateur(QWidget* mainWindow) {
  const QString last = shared::ReadIniString(QStringLiteral("Preferences"), QStringLiteral("RPFile"), QString());
  const QString file = QFileDialog::getOpenFileName(mainWindow, QString(), last, QStringLiteral("Classeurs (*.xlsx *.xls)"));
  if (file.isEmpty()) return;
  // Without a main window or a tab widget, the form has no pages, and OpenUserWorkbook shows it as
  // a window of its own.
  if (!TheForm()) new TRPForm(mainWindow ? mainWindow->findChild<QTabWidget*>(QStringLiteral("PageControl1")) : nullptr);
  TheForm()->OpenUserWorkbook(file);
}

} // namespace zelvane::analysis::forms
