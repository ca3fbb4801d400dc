#include "main/dossier/forms/SaveAsDlg.h"
#include "platform/ui/FolderModel.h"

#include "main/params/DossierParams.h"
#include "main/shell/FolderTreeFollow.h"
#include "main/dossier/DossierSave.h"
#include "main/dossier/StartWindowRules.h"
#include "main/dossier/XmlZelvane.h"
#include "platform/ini/Folders.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

namespace zelvane::dossier {

// The list of saved dossiers: the name column as wide as the widest name, the date keeping its
// room in the list; fitted again when the list changes size.
class TNameColumnFit : public QObject {
public:
  explicit TNameColumnFit(QTreeWidget& list) : QObject(&list), FList(list) { list.viewport()->installEventFilter(this); }
  void Fit() {
    QHeaderView* header = FList.header();
    FList.resizeColumnToContents(0);
    const int name = FList.columnWidth(0);
    int date = header->sectionSizeHint(1);
    if (const QTreeWidgetItem* first = FList.topLevelItem(0))
      date = std::max(date, FList.fontMetrics().horizontalAdvance(first->text(1)) + 2 * FList.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8);
    FList.setColumnWidth(0, std::max(header->sectionSizeHint(0), std::min(name, FList.viewport()->width() - date)));
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show) Fit();
    return false;
  }

private:
  QTreeWidget& FList;
};

TOuvreDlg::TOuvreDlg(QWidget* parent) : TZelvaneForm(parent) {
  btDetails = new QPushButton(shared::LanguageText(8214, "Détails"), this);
  btDetails->hide();
}

void TOuvreDlg::Traduire() {
  if (!btDetails->text().endsWith(QLatin1String(" >>"))) btDetails->setText(btDetails->text() + QStringLiteral(" >>"));
}

TSaveAsDlg::TSaveAsDlg(const QString& folder, QWidget* parent) : TOuvreDlg(parent ? parent : QApplication::activeWindow()) {
  setWindowTitle(shared::LanguageText(8215, "Enregistrer le dossier sous"));
  SetHelpContext(111);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(shared::LanguageText(8216, "1. Donner un nom au dossier ZELVANE que vous voulez créer :"), this), 0, 0, 1, 2);
  ebDossier = new QLineEdit(this);
  layout->addWidget(ebDossier, 1, 0, 1, 2);
  ebConsultant = new QLineEdit(this);
  ebOrganisme = new QLineEdit(this);
  // A label's "&" marks the key that moves to its field (shown underlined, never as is).
  const std::pair<QString, QLineEdit*> fields[] = {{shared::LanguageText(8233, "&Nom du consultant :"), ebConsultant},
                                                   {shared::LanguageText(8234, "&Organisme de conseil :"), ebOrganisme}};
  for (int i = 0; i < 2; ++i) {
    auto* label = new QLabel(fields[i].first, this);
    label->setBuddy(fields[i].second);
    layout->addWidget(label, 2 + i, 0);
    layout->addWidget(fields[i].second, 2 + i, 1);
  }
  layout->addWidget(new QLabel(shared::LanguageText(8217, "2. Sélectionnez un répertoire de sauvegarde :"), this), 4, 0);
  layout->addWidget(new QLabel(shared::LanguageText(8218, "Liste des dossiers déjà sauvegardés :"), this), 4, 1);
  FModel = ui::NewFolderModel(this);
  FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  rztDirectory = new QTreeView(this);
  rztDirectory->setModel(FModel);
  for (int c = 1; c < 4; ++c) rztDirectory->hideColumn(c);
  FTreeFollow = new app::TFolderTreeFollow(*rztDirectory, *FModel);
  layout->addWidget(rztDirectory, 5, 0);
  rztListeDossiers = new QTreeWidget(this);
  rztListeDossiers->setHeaderLabels({shared::LanguageText(8219, "Nom"), shared::LanguageText(8220, "Modifié le")});
  rztListeDossiers->setRootIsDecorated(false);
  FNameFit = new TNameColumnFit(*rztListeDossiers);
  layout->addWidget(rztListeDossiers, 5, 1);
  layout->addWidget(new QLabel(shared::LanguageText(8221, "3. Vous pouvez compléter le chemin d'accès au répertoire de sauvegarde :"), this), 6, 0, 1, 2);
  ebDirectory = new QLineEdit(this);
  layout->addWidget(ebDirectory, 7, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  btOk = new QPushButton(QStringLiteral("&Ok"), this);
  btAnnuler = new QPushButton(shared::LanguageText(1, "Annuler"), this);
  btOk->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btAnnuler);
  if (btAide()) buttons->addWidget(btAide());
  layout->addLayout(buttons, 8, 0, 1, 2);

  connect(rztDirectory, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    ebDirectory->setText(FModel->filePath(index));
    FillElements();
  });
  auto okRule = [this] { btOk->setEnabled(!ebDossier->text().isEmpty() && !ebDirectory->text().isEmpty()); };
  connect(ebDossier, &QLineEdit::textChanged, this, okRule);
  connect(ebDirectory, &QLineEdit::textChanged, this, okRule);
  connect(btOk, &QPushButton::clicked, this, [this] {
    if (OkClick()) accept();
  });
  connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);

  const TBrowseFolders f = BrowseFolders(QStringLiteral("Path"));
  rztDirectory->setRootIndex(FModel->setRootPath(f.Root.isEmpty() ? QStringLiteral("/") : f.Root));
  const QString current = DossierState().CurrentDossierFile;
  // Opened from a temporary folder: its save goes into the dossiers folder.
  const QString own = !DossierState().SaveFolder.isEmpty() ? DossierState().SaveFolder
                      : !current.isEmpty()                  ? QFileInfo(current).absolutePath()
                                                            : QString();
  QString start = !folder.isEmpty() ? folder : !own.isEmpty() ? own : f.Start;
  if (!QFileInfo(start).isDir() || ini::InProgramFolder(start)) start = f.Start;
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->size().width() > 640)
    resize(std::max(640, int(std::lround(screen->size().width() * 0.66))), std::max(480, int(std::lround(screen->size().height() * 0.66))));
  ebDossier->setText(DossierState().Name);
  QString consultant = params::GetParamTextAt(QString::number(10010000040LL), 0), firm = params::GetParamTextAt(QString::number(10010000030LL), 0);
  ebConsultant->setText(consultant.isEmpty() ? shared::SharedTexts().ConsultantName : consultant);
  ebOrganisme->setText(firm.isEmpty() ? shared::SharedTexts().UserCompany : firm);
  SelectFolder(start);
  FormCreate();
}

void TSaveAsDlg::SelectFolder(const QString& folder) {
  FTreeFollow->Follow(folder);
  ebDirectory->setText(folder);
  FillElements();
}

void TSaveAsDlg::FillElements() {
  rztListeDossiers->clear();
  for (const QFileInfo& f : QDir(ebDirectory->text()).entryInfoList(QDir::Files, QDir::Name))
    if (f.suffix().compare(QLatin1String("zt7"), Qt::CaseInsensitive) == 0)
      new QTreeWidgetItem(rztListeDossiers, {f.fileName(), f.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm"))});
  FNameFit->Fit();
}

bool TSaveAsDlg::OkClick() { return CheckSaveAs(ebDirectory->text(), ebDossier->text()); }

// The dossier is written once the dialog has ended its modal run: a dialog hidden and shown again
// inside its run would leave the main window blocked after it.
bool TSaveAsDlg::Run() {
  while (exec() == QDialog::Accepted) {
    if (SaveAsTo(ebDirectory->text(), ebDossier->text(), ebConsultant->text(), ebOrganisme->text())) return true;
    // Cancelled at an error cell: the user is left on the cell, not under the dialog again.
    if (TXmlZelvane::SaveCancelled()) return false;
    // Shown again where it stood: a window manager's frame would otherwise push it down each time.
    if (FShownGeometry.isValid()) setGeometry(FShownGeometry);
  }
  return false;
}

void TSaveAsDlg::done(int result) {
  if (isVisible()) FShownGeometry = geometry();
  TOuvreDlg::done(result);
}

} // namespace zelvane::dossier
