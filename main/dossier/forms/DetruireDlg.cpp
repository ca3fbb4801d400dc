#include "main/dossier/forms/DetruireDlg.h"
#include "shared/LanguageLibrary.h"

#include "main/dossier/DossierDelete.h"

#include <QCheckBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

namespace zelvane::dossier {

TDetruireDlg::TDetruireDlg(QWidget* parent) : TDemarr2(parent) {
  FDeleteMode = true;
  SetHelpContext(116);
  HideTaskBar();
  rbFormules->hide();
  rbValeurs->hide();
  if (auto* label = findChild<QLabel*>(QStringLiteral("lbCharger"))) label->hide();
  Button1->setText(shared::LanguageText(8436, "&Détruire"));
  Button2->setText(shared::LanguageText(8403, "&Fermer"));
  Button4->hide();
  // Enter closes: a deletion is never the default.
  Button1->setDefault(false);
  Button1->setAutoDefault(false);
  Button2->setDefault(true);
  disconnect(Button2, nullptr, nullptr, nullptr);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  disconnect(rvLastFiles, &QTreeWidget::itemDoubleClicked, nullptr, nullptr);
}

void TDetruireDlg::showEvent(QShowEvent* e) {
  TDemarr2::showEvent(e);
  setWindowTitle(shared::LanguageText(8437, "Détruire un dossier"));
  TaskClick(1);
  ZoomForm(this, false);
}

QString TDetruireDlg::SelectedTarget() const {
  if (pgDossiers->currentIndex() == 0) return rvLastFiles->currentItem() ? rvLastFiles->currentItem()->text(3) : QString();
  const QModelIndex folder = tvFiles->currentIndex();
  if (!folder.isValid()) return QString();
  QString name = static_cast<QFileSystemModel*>(tvFiles->model())->filePath(folder) + u'/';
  if (const QListWidgetItem* item = tvListView->currentItem(); item && !CheckBox2->isChecked()) name += item->text();
  return name;
}

void TDetruireDlg::DeleteDossier(const QString& fileName) {
  if (fileName.isEmpty()) return;
  dossier::DeleteDossier(fileName, pgDossiers->currentIndex() == 1 && CheckBox2->isChecked());
  FillRecentList();
  tvListView->clear();
}

void TDetruireDlg::OkClick() { DeleteDossier(SelectedTarget()); }

} // namespace zelvane::dossier
