/*
 * Lists the style models offered at the current colour depth and saves the selected one as the
 * current model when OK is clicked. ChooseStyleModel runs the dialog modally over the main window.
 * It hides the progress window meanwhile and returns the selection, or the name it was given when
 * the list gave nothing.
 */
#include "main/settings/forms/ChangementStyleDlg.h"

#include "main/shell/InfoDlg.h"
#include "main/shell/MainWindowLink.h"
#include "main/settings/StyleApplication.h"
#include "main/settings/StyleModels.h"
#include "main/settings/forms/FormText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::settings::forms {

TChangementStyleDlg::TChangementStyleDlg(QWidget* parent) : TZelvaneForm(parent) {
  setObjectName(QStringLiteral("ChangementStyleDlg"));
  auto* text = new QLabel(this);
  text->setObjectName(QStringLiteral("stChangementStyle"));
  text->setWordWrap(true);
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("gbStyles"));
  FModels = new QListWidget(group);
  FModels->setObjectName(QStringLiteral("lbModeles"));
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(FModels);
  auto* ok = new QPushButton(this);
  ok->setObjectName(QStringLiteral("btOk"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TChangementStyleDlg::btOkClick);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(group);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(btAide());
  layout->addLayout(buttons);
  // Models usable at this depth; none: "Standard" written with the built-in values.
  FModels->addItems(TStyleModels().OfferedOrStandard(ColourDepth()));
  // Preselecting the first row means a non-empty list always has a current entry, even if the user
  // clicks nothing.
  FModels->setCurrentRow(0);
  FormCreate();
}

void TChangementStyleDlg::Traduire() {
  setWindowTitle(Tr(5843, "Changement de style"));
  findChild<QLabel*>(QStringLiteral("stChangementStyle"))
      ->setText(Tr(5844, "La configuration de votre affichage a changé depuis la dernière exécution de Zelvane, le style courant "
                         "n'est plus adapté, veuillez sélectionner un nouveau style dans la liste ci-dessous"));
  findChild<QPushButton*>(QStringLiteral("btOk"))->setText(Tr(0, "O&k"));
}

// The result is an empty string only when there is no current item, which means an empty list.
QString TChangementStyleDlg::Selected() const { return FModels->currentItem() ? FModels->currentItem()->text() : QString(); }

void TChangementStyleDlg::btOkClick() {
  // The model is saved only from OK; closing the window any other way writes nothing.
  TStyleModels().SetCurrent(Selected());
  accept();
}

QString ChooseStyleModel(const QString& name) {
  app::IMainWindow* main = app::MainWindow();
  // With no main window the dialog has no parent.
  TChangementStyleDlg dialog(main ? main->Widget() : nullptr);
  // The progress window stays on top of every window: it would hide the list while the user chooses.
  app::TInfoDlg* progress = app::InfoDlg();
  // The progress window is shown again only if it was visible before the dialog opened.
  const bool progressShown = progress && progress->isVisible();
  if (progressShown) progress->hide();
  dialog.exec();
  if (progressShown) progress->show();
  const QString chosen = dialog.Selected();
  // Selected reads the current row however the dialog was closed. A dialog closed by its title bar
  // still returns the preselected first model, and the caller keeps name only when the list was
  // empty.
  return chosen.isEmpty() ? name : chosen;
}

} // namespace zelvane::settings::forms
