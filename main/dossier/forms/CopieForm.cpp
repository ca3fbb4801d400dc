#include "main/dossier/forms/CopieForm.h"
#include "platform/ui/FolderModel.h"
#include "platform/ui/FolderTreeFollow.h"

#include "platform/ini/Folders.h"
#include "shared/LanguageLibrary.h"

#include <QCheckBox>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace zelvane::dossier {

namespace {

QTreeView* FolderTree(QWidget* parent, QFileSystemModel* model) {
  model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model->setRootPath(QStringLiteral("/"));
  auto* tree = new QTreeView(parent);
  tree->setModel(model);
  for (int c = 1; c < model->columnCount(); ++c) tree->hideColumn(c);
  tree->setHeaderHidden(true);
  return tree;
}

} // namespace

TCopieForm::TCopieForm(QWidget* owner, TDossierCopy::TMode mode)
    : TZelvaneForm(owner, mode == TDossierCopy::Archive ? 114 : 115), Copy(mode) {
  FDirs = ui::NewFolderModel(this);
  FDestDirs = ui::NewFolderModel(this);
  FFiles = ui::NewFolderModel(this);
  DirSource = FolderTree(this, FDirs);
  DirDest = FolderTree(this, FDestDirs);
  FFiles->setFilter(QDir::Files);
  FFiles->setNameFilters(mode == TDossierCopy::Archive ? QStringList{"*.zt7"} : QStringList{"*.zt7", "*.ztz"});
  FFiles->setNameFilterDisables(false);
  FFiles->setOption(QFileSystemModel::DontWatchForChanges, false);
  FilesSource = new QListView(this);
  FilesSource->setModel(FFiles);
  lDestPath = new QLineEdit(this);
  cbDossier = new QCheckBox(this);
  cbZip = new QCheckBox(this);
  cbZip->setChecked(true);
  cbSelectAll = new QCheckBox(this);
  cbSelectAll->setObjectName(QStringLiteral("cbSelectAll"));
  Label1 = new QLabel(this);
  Label2 = new QLabel(this);
  Label4 = new QLabel(this);
  Label5 = new QLabel(this);
  Label5->setWordWrap(true);
  Label7 = new QLabel(this);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->hide();
  Label4->hide();
  // The line takes the width the form gives it, never asks for the width of a long path.
  Label4->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  btCopier = new QPushButton(this);
  btAnnuler = new QPushButton(this);

  Label1->setBuddy(DirSource);
  Label2->setBuddy(DirDest);
  Label7->setBuddy(lDestPath);
  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(DirSource, 1, 0);
  grid->addWidget(FilesSource, 1, 1);
  grid->addWidget(Label2, 2, 0, 1, 2);
  grid->addWidget(DirDest, 3, 0, 1, 2);
  grid->addWidget(Label7, 4, 0, 1, 2);
  grid->addWidget(lDestPath, 5, 0, 1, 2);
  grid->addWidget(cbDossier, 6, 0, 1, 2);
  grid->addWidget(cbSelectAll, 7, 0, 1, 2);
  grid->addWidget(cbZip, 8, 0, 1, 2);
  grid->addWidget(Label5, 9, 0, 1, 2);
  grid->addWidget(Label4, 10, 0, 1, 2);
  grid->addWidget(ProgressBar1, 11, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btCopier);
  buttons->addWidget(btAnnuler);
  buttons->addWidget(btAide());
  grid->addLayout(buttons, 12, 0, 1, 2);
  if (mode == TDossierCopy::Restore) {
    Label5->hide();
    cbZip->hide();
  }

  connect(DirSource->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& i) { DirSourceFolderSelected(FDirs->filePath(i)); });
  connect(DirDest->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& i) { DirDestFolderSelected(FDestDirs->filePath(i)); });
  connect(FilesSource->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
    Copy.SelectedFile = i.isValid() ? FFiles->fileName(i) : QString();
    ButtonEnable();
  });
  connect(lDestPath, &QLineEdit::textChanged, this, [this](const QString& text) {
    Copy.SetDestinationText(text);
    ButtonEnable();
  });
  connect(cbDossier, &QCheckBox::toggled, this, [this](bool on) {
    Copy.AddSourceFolder = on;
    lDestPath->setText(Copy.DestinationForCheckBox(FDestFolder));
  });
  connect(cbSelectAll, &QCheckBox::toggled, this, [this] { cbSelectAllClick(); });
  // The list fills after the folder is read: a ticked box takes the files as they come.
  connect(FFiles, &QFileSystemModel::directoryLoaded, this, [this] {
    if (cbSelectAll->isChecked()) cbSelectAllClick();
  });
  connect(cbZip, &QCheckBox::toggled, this, [this](bool on) {
    Copy.Compress = on;
    ButtonEnable();
  });
  connect(btCopier, &QPushButton::clicked, this, &TCopieForm::btCopierClick);
  connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  Copy.OnProgress = [this](const QString& text) { ShowProgress(text); };

  FormCreate();
  resize(640, 600);
  // Kept in view while the folders above it are listed and sorted.
  const auto select = [](QTreeView* tree, QFileSystemModel* model, const QString& folder) {
    (new ui::TFolderTreeFollow(*tree, *model))->Follow(model->index(folder).isValid() ? folder : ini::DossiersFolder());
  };
  select(DirSource, FDirs, TDossierCopy::StoredSourceFolder());
  select(DirDest, FDestDirs, TDossierCopy::StoredDestFolder());
  ButtonEnable();
}

void TCopieForm::Traduire() {
  const bool archive = Copy.Mode == TDossierCopy::Archive;
  setWindowTitle(shared::LoadLanguageString(archive ? 6052 : 5902));
  Label5->setText(shared::LoadLanguageString(6053));
  Label1->setText(shared::LoadLanguageString(archive ? 6054 : 5904));
  Label2->setText(shared::LoadLanguageString(archive ? 6055 : 5905));
  Label7->setText(shared::LoadLanguageString(6056));
  cbDossier->setText(shared::LoadLanguageString(6057));
  cbSelectAll->setText(shared::LoadLanguageString(6058));
  cbZip->setText(shared::LoadLanguageString(6059));
  btCopier->setText(shared::LoadLanguageString(6060));
  btAnnuler->setText(shared::LoadLanguageString(6061));
  btAide()->setText(shared::LoadLanguageString(6062));
}

void TCopieForm::DirSourceFolderSelected(const QString& folder) {
  lDestPath->setText(Copy.DestinationForSourceFolder(folder, FDestFolder));
  Copy.SourceFolder = folder;
  Copy.SelectedFile.clear();
  FilesSource->setRootIndex(FFiles->setRootPath(folder));
  if (cbSelectAll->isChecked()) cbSelectAllClick();
  ButtonEnable();
}

void TCopieForm::DirDestFolderSelected(const QString& folder) {
  FDestFolder = QFileInfo(folder).isDir() ? folder : QString();
  lDestPath->setText(Copy.DestinationForDestFolder(FDestFolder));
}

void TCopieForm::ShowProgress(const QString& text) {
  FProgressText = text;
  Label4->setToolTip(text);
  Label4->show();
  if (layout()) layout()->activate();
  ElideProgress();
}

void TCopieForm::ElideProgress() {
  if (FProgressText.isEmpty()) return;
  const int width = Label4->contentsRect().width();
  Label4->setText(QFontMetrics(Label4->font()).elidedText(FProgressText, Qt::ElideMiddle, qMax(40, width)));
}

void TCopieForm::resizeEvent(QResizeEvent* e) {
  TZelvaneForm::resizeEvent(e);
  ElideProgress();
}

void TCopieForm::ButtonEnable() { btCopier->setEnabled(Copy.CanCopy()); }

QStringList TCopieForm::ListedFiles() const {
  QStringList files;
  const QModelIndex root = FilesSource->rootIndex();
  for (int row = 0; row < FFiles->rowCount(root); ++row) {
    const QModelIndex i = FFiles->index(row, 0, root);
    if (!FFiles->isDir(i) && TDossierCopy::Accepts(Copy.Mode, FFiles->fileName(i))) files << FFiles->fileName(i);
  }
  files.sort(Qt::CaseInsensitive);
  return files;
}

void TCopieForm::cbSelectAllClick() {
  const bool all = cbSelectAll->isChecked();
  FilesSource->setSelectionMode(all ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
  if (all) {
    FilesSource->selectAll();
    Copy.AllFiles = ListedFiles();
  } else {
    FilesSource->clearSelection();
    Copy.AllFiles.clear();
  }
  ButtonEnable();
}

void TCopieForm::btCopierClick() {
  btCopier->setEnabled(false);
  ProgressBar1->setRange(0, 0);
  ProgressBar1->show();
  // Runs once the click has returned, as the form's timer did.
  QTimer::singleShot(0, this, [this] {
    setCursor(Qt::WaitCursor);
    Copy.Run();
    unsetCursor();
    accept();
  });
}

} // namespace zelvane::dossier
