/*
 * Non-modal, always-on-top dialog with one check box per restatement block, choosing which blocks
 * the history book shows. FormShow reads the current choice from the history book into the boxes.
 * Appliquer writes the boxes back, scrolls the history window to its first scroll row, marks the
 * dossier modified and recalculates; OK does the same, then closes. The last constructed instance
 * is kept in a guarded pointer for Instance().
 */
#include "main/analysis/forms/BlocsRetraitementDlg.h"

#include "main/analysis/forms/FormSupport.h"

#include "main/shell/MainWindowLink.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

namespace {
QPointer<TBlocsRetraitementDlg>& Single() {
  static QPointer<TBlocsRetraitementDlg> single;
  return single;
}
} // namespace

TBlocsRetraitementDlg::TBlocsRetraitementDlg(QWidget* parent) : TZelvaneForm(parent) {
  setObjectName(QStringLiteral("BlocsRetraitementDlg"));
  setWindowTitle(shared::LanguageText(8540, "Affichage des blocs de retraitement"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);
  Single() = this;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(shared::LanguageText(8541, "N'afficher que les blocs de retraitement suivants :"), this));
  for (int i = 0; i < kRestatementBlocks; ++i) {
    // Box i has tag i and index i, so Boxes, RestatementBlocks() and the arrays of
    // ReadBlocks/WriteBlocks all share the same order.
    Boxes[std::size_t(i)] = new QCheckBox(RestatementBlocks()[std::size_t(i)].Shown(), this);
    Boxes[std::size_t(i)]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
    Boxes[std::size_t(i)]->setProperty("tag", i);
    layout->addWidget(Boxes[std::size_t(i)]);
  }
  auto button = [this](const QString& text, const char* name) { return NamedButton(this, text, name); };
  Button1 = button(shared::LanguageText(8534, "Tous"), "Button1");
  Button2 = button(shared::LanguageText(8535, "Aucun"), "Button2");
  Button5 = button(shared::LanguageText(8542, "Appliquer"), "Button5");
  Button4 = button(QStringLiteral("OK"), "Button4");
  Button3 = button(shared::LanguageText(1, "Annuler"), "Button3");
  // OK is the default button, so Enter applies the choice and closes.
  Button4->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] {
    for (QCheckBox* b : Boxes) b->setChecked(true);
  });
  connect(Button2, &QPushButton::clicked, this, [this] {
    for (QCheckBox* b : Boxes) b->setChecked(false);
  });
  connect(Button5, &QPushButton::clicked, this, &TBlocsRetraitementDlg::Button5Click);
  // OK applies before closing. Annuler only hides the dialog, so changes already applied with
  // Appliquer remain.
  connect(Button4, &QPushButton::clicked, this, [this] {
    Button5Click();
    accept();
  });
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addWidget(Button1);
  row->addWidget(Button2);
  row->addStretch();
  row->addWidget(Button5);
  row->addWidget(Button4);
  row->addWidget(Button3);
  layout->addLayout(row);
}

TBlocsRetraitementDlg* TBlocsRetraitementDlg::Instance() { return Single(); }

void TBlocsRetraitementDlg::FormShow() {
  // Without a history book, the boxes keep their previous state.
  if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory)) {
    const std::array<bool, kRestatementBlocks> shown = ReadBlocks(*history);
    for (int i = 0; i < kRestatementBlocks; ++i) Boxes[std::size_t(i)]->setChecked(shown[std::size_t(i)]);
  }
  show();
  raise();
  // Centred on the parent each time it is shown.
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
}

void TBlocsRetraitementDlg::Button5Click() {
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  // Without a history book nothing is written, marked or recalculated.
  if (!history) return;
  std::array<bool, kRestatementBlocks> shown{};
  for (int i = 0; i < kRestatementBlocks; ++i) shown[std::size_t(i)] = Boxes[std::size_t(i)]->isChecked();
  WriteBlocks(*history, shown);
  // The history window, when open with a view, is scrolled back to its first scroll row.
  if (app::TMDIChildForm* window = app::GetChildForm(shared::ckHistory); window && window->F1Book())
    window->F1Book()->SetTopRow(window->F1Book()->FirstScrollRow());
  app::Zelvane().SetModified(true);
  // Full recalculation through the main window when one exists, otherwise only the history book is
  // recalculated.
  if (app::IMainWindow* main = app::MainWindow()) main->Recalculate();
  else history->Recalc();
}

} // namespace zelvane::analysis::forms
