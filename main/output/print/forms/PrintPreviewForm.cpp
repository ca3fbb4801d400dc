/*
 * Shows the history book page by page in a modeless dialog that is created once and kept.
 * PreviewHistory gets the page references from HistoryPreviewPages, stores them in FPages and
 * resets the page spin box. SetCurrentPage keeps the spin box, the reference label and the page
 * area in step, and the page area repaints from the book and the current reference. Print prepares
 * and prints each reference in turn: a sheet error is shown and ends the run, while one during
 * painting is swallowed.
 */
#include "main/output/print/forms/PrintPreviewForm.h"
#include "shared/LanguageLibrary.h"

#include "main/output/print/HistoryPreview.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/view/BookPrint.h"
#include "platform/sheet/view/PagePrinter.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelvane::print::forms {

// Draws the current page stretched over the area, on a white page of the preview's proportion.
class TPrintPreviewForm::TPageArea : public QWidget {
public:
  explicit TPageArea(TPrintPreviewForm* form) : QWidget(form), FForm(form) { setMinimumSize(300, 400); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const shared::TBookRef book = shared::GetBookByIndex(shared::biHistory);
    const int n = FForm->CurrentPage();
    // Only the background is painted when there is no book or the page is out of range, for
    // example when FPages is empty while the spin box shows 1.
    if (!book || n < 1 || n > FForm->FPages.size()) return;
    // The preview's proportion is scaled to fit the widget and centred, so the white page keeps
    // its shape at any window size.
    QRect page(QPoint(0, 0), QSize(kPreviewUnitsWide, kPreviewUnitsTall).scaled(size(), Qt::KeepAspectRatio));
    page.moveCenter(rect().center());
    p.fillRect(page, Qt::white);
    try {
      PaintHistoryPreviewPage(p, page, *book, FForm->FPages[n - 1]);
    } catch (const sheet::ESheetError&) {
    }
  }

private:
  TPrintPreviewForm* FForm;
};

TPrintPreviewForm::TPrintPreviewForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PrintPreviewForm"));
  setWindowTitle(shared::LanguageText(8439, "Prévisualisation impression"));
  resize(660, 700); // room for the window frame on a 768-pixel screen
  auto* root = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  btPrevious = new QPushButton(QStringLiteral("<"), this);
  btPrevious->setToolTip(shared::LanguageText(8440, "Previous"));
  btNext = new QPushButton(QStringLiteral(">"), this);
  btNext->setToolTip(shared::LanguageText(8441, "Next"));
  edPage = new QSpinBox(this);
  edPage->setRange(1, 1);
  edPage->setGroupSeparatorShown(true);
  lbTotal = new QLabel(QStringLiteral("/"), this);
  lbReference = new QLabel(this);
  btPrint = new QPushButton(shared::LanguageText(8442, "Imprimer"), this);
  btPrint->setToolTip(shared::LanguageText(8443, "Print"));
  btFermer = new QPushButton(shared::LanguageText(8421, "Fermer"), this);
  for (QWidget* w : {static_cast<QWidget*>(btPrevious), static_cast<QWidget*>(btNext), static_cast<QWidget*>(edPage), static_cast<QWidget*>(lbTotal),
                     static_cast<QWidget*>(lbReference)})
    bar->addWidget(w);
  bar->addStretch();
  bar->addWidget(btPrint);
  bar->addWidget(btFermer);
  root->addLayout(bar);
  FArea = new TPageArea(this);
  root->addWidget(FArea, 1);
  connect(btPrevious, &QPushButton::clicked, this, [this] { SetCurrentPage(CurrentPage() - 1); });
  connect(btNext, &QPushButton::clicked, this, [this] { SetCurrentPage(CurrentPage() + 1); });
  connect(edPage, &QSpinBox::valueChanged, this, [this](int page) { SetCurrentPage(page); });
  connect(btPrint, &QPushButton::clicked, this, [this] { Print(); });
  connect(btFermer, &QPushButton::clicked, this, &QDialog::close);
}

int TPrintPreviewForm::CurrentPage() const { return edPage->value(); }

void TPrintPreviewForm::SetCurrentPage(int page) {
  // Clamps to between 1 and max(1, page count). With 3 pages, 5 becomes 3; with none, any page
  // becomes 1. setValue emits valueChanged, which comes back here with the clamped value, and that
  // call finds them equal and stops.
  page = std::clamp(page, 1, std::max(1, int(FPages.size())));
  if (edPage->value() != page) edPage->setValue(page);
  // The label is empty when there are no pages.
  lbReference->setText(page <= FPages.size() ? FPages[page - 1] : QString());
  FArea->update();
}

void TPrintPreviewForm::PreviewHistory() {
  FPages.clear();
  const shared::TBookRef book = shared::GetBookByIndex(shared::biHistory);
  // On a sheet error the message is shown and FPages stays empty, so the preview opens with no
  // pages.
  if (book) try {
      FPages = HistoryPreviewPages(*book);
    } catch (const sheet::ESheetError& e) {
      ui::MessageDlg(e.Message(), ui::TMsgDlgType::mtError, ui::mbOK);
    }
  // The maximum is set before SetCurrentPage(1), so the spin box accepts every page.
  edPage->setMaximum(std::max(1, int(FPages.size())));
  lbTotal->setText(QStringLiteral("/") + QString::number(FPages.size()));
  SetCurrentPage(1);
  show();
  raise();
}

void TPrintPreviewForm::Print() {
  const shared::TBookRef book = shared::GetBookByIndex(shared::biHistory);
  if (!book) return;
  // Each reference gets its own preparation of the book and a new high-resolution QPrinter. The
  // first sheet error stops the remaining pages.
  for (const QString& page : FPages) try {
      PrepareHistoryPreviewPage(*book, page);
      QPrinter printer(QPrinter::HighResolution);
      sheet::view::TBookPrint(*book, book->Sheet()).PrintTo(printer);
    } catch (const sheet::ESheetError& e) {
      ui::MessageDlg(e.Message(), ui::TMsgDlgType::mtError, ui::mbOK);
      return;
    }
}

void TPrintPreviewForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) close();
  else QDialog::keyPressEvent(event);
}

TPrintPreviewForm& PrintPreviewForm() {
  // Created on the first call with no parent, and never deleted.
  static TPrintPreviewForm* form = new TPrintPreviewForm;
  return *form;
}

} // namespace zelvane::print::forms
