// The pages of the start window built: the new dossier's wizard, the dossiers to open and the
// examples.
#include "main/dossier/forms/Demarr2.h"
#include "main/dossier/forms/Demarr2Internal.h"
#include "platform/ini/Folders.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FolderModel.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelvane::dossier {

namespace {

// "Etape n/3" in bold.
QString StepTitle(int step) { return QStringLiteral("<b>") + Tx(7100, "Etape %1/3").arg(step) + QStringLiteral("</b>"); }

} // namespace

// Fills `page` with a stack of three wizard steps and a navigation row under it. FSteps index 0
// holds the modules and profile, index 1 the folder and dossier fields, and index 2 the summary,
// in the order ShowWizardStep counts them. Several lambdas are connected before the widgets they
// use exist (btSuivant, ebDirectory, FSummary). This works only because no signal or folder
// callback fires before this method has created those widgets.
void TDemarr2::BuildWizard(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  FSteps = new QStackedWidget(page);
  layout->addWidget(FSteps, 1);

  auto* s1 = new QWidget(FSteps);
  auto* l1 = new QVBoxLayout(s1);
  // The step title and the wizard's purpose share one label, joined by a dash.
  l1->addWidget(new QLabel(StepTitle(1) + QStringLiteral(" — ") + Tx(7101, "Cet assistant vous aide à créer votre nouveau projet."), s1));
  auto* g1 = new QGroupBox(Tx(7102, "1. Choisissez les modules qui composeront votre dossier."), s1);
  auto* gl1 = new QGridLayout(g1);
  ckHisto = new QCheckBox(Tx(7103, "&Historique :"), g1);
  rbNormal = new QRadioButton(Tx(7104, "normal"), g1);
  rbSimplifie = new QRadioButton(Tx(7105, "simplifié"), g1);
  ckPrevis = new QCheckBox(Tx(7106, "Prévision (Composantes, Facteurs Généraux, Trésorerie)"), g1);
  ckEvaluation = new QCheckBox(Tx(7107, "Evaluation"), g1);
  ckTrevix = new QCheckBox(Tx(7108, "&Trevix"), g1);
  ckPerso = new QCheckBox(Tx(7109, "&Personnel"), g1);
  gl1->addWidget(ckHisto, 0, 0);
  gl1->addWidget(rbNormal, 0, 1);
  gl1->addWidget(rbSimplifie, 0, 2);
  gl1->addWidget(ckPrevis, 1, 0, 1, 3);
  gl1->addWidget(ckEvaluation, 2, 0, 1, 3);
  gl1->addWidget(ckTrevix, 3, 0);
  gl1->addWidget(ckPerso, 3, 1);
  auto* note = new QLabel(Tx(7110, "(Après création de votre projet, vous pourrez ajouter ou supprimer si nécessaire les modules que "
                                  "vous souhaitez par la commande Fichier/Propriétés du projet)"),
                          g1);
  note->setWordWrap(true);
  gl1->addWidget(note, 4, 0, 1, 3);
  l1->addWidget(g1);
  auto* g2 = new QGroupBox(Tx(7111, "2. Choix d'un profil (Simplifier/Développer) :"), s1);
  auto* gl2 = new QVBoxLayout(g2);
  auto* t2 = new QLabel(Tx(7112, "Choisissez le profil (facultatif) de simplification qui sera appliqué à votre dossier (vous pourrez "
                                "modifier ce choix ultérieurement par la commande F5 ou menu Options - Simplifier/Développer)"),
                        g2);
  t2->setWordWrap(true);
  gl2->addWidget(t2);
  cbProfilFIR = new QComboBox(g2);
  gl2->addWidget(new QLabel(Tx(7113, "Profil :"), g2));
  gl2->addWidget(cbProfilFIR);
  l1->addWidget(g2);
  l1->addWidget(new QLabel(Tx(7114, "3. Cliquez sur les boutons ci-dessous pour passer d'une étape à l'autre"), s1));
  btDirect = new QPushButton(Tx(7115, "&Charger"), s1);
  l1->addWidget(btDirect);
  l1->addStretch();
  FSteps->addWidget(s1);
  // The two history variants can be chosen only while the history box is ticked. Only a change of
  // the box reaches this slot, so their state before the first toggle is whatever they were built
  // with.
  connect(ckHisto, &QCheckBox::toggled, this, [this](bool on) {
    rbNormal->setEnabled(on);
    rbSimplifie->setEnabled(on);
  });
  // "Charger" ends the wizard from step 0. It writes only the history, Trevix and personnel
  // choices into the shared module settings, then closes the dialog with mrYes.
  connect(btDirect, &QPushButton::clicked, this, [this] {
    shared::TModules& m = shared::Modules();
    m.HistoryModule = ckHisto->isChecked();
    m.TrevixModule = ckTrevix->isChecked();
    m.PersonnelModule = ckPerso->isChecked();
    done(ui::mrYes);
  });

  auto* s2 = new QWidget(FSteps);
  auto* l2 = new QVBoxLayout(s2);
  l2->addWidget(new QLabel(StepTitle(2), s2));
  auto* g3 = new QGroupBox(Tx(7116, "1. Répertoire de sauvegarde :"), s2);
  auto* gl3 = new QVBoxLayout(g3);
  auto* folderLabel = new QLabel(Tx(7117, "&Choisissez le répertoire dans lequel vous voulez enregistrer votre projet :"), g3);
  gl3->addWidget(folderLabel);
  StShellTreeView3 = new QTreeView(g3);
  folderLabel->setBuddy(StShellTreeView3);
  // ShowFolderTree returns the folder it put on show. With an empty `current` that folder (the
  // start folder) is also copied into ebDirectory; otherwise the tree is positioned on `current`
  // and the field is left untouched.
  FWizardFolders = new ui::TFolderViewModel(*StShellTreeView3, [this](QFileSystemModel& model, const QString& current) {
    // The user's folder is typed in only once: a later showing keeps what the field holds.
    if (current.isEmpty()) ebDirectory->setText(ShowFolderTree(*StShellTreeView3, model, QString()));
    else ShowFolderTree(*StShellTreeView3, model, current);
  });
  gl3->addWidget(StShellTreeView3);
  auto* pathLabel = new QLabel(Tx(7118, "&Vous pouvez compléter le chemin d'accès au répertoire de sauvegarde :"), g3);
  gl3->addWidget(pathLabel);
  ebDirectory = new QLineEdit(g3);
  pathLabel->setBuddy(ebDirectory);
  gl3->addWidget(ebDirectory);
  l2->addWidget(g3);
  auto* g4 = new QGroupBox(Tx(7119, "2. Dossier ZELVANE :"), s2);
  auto* gl4 = new QGridLayout(g4);
  ebdossier = new QLineEdit(g4);
  ebConsultant = new QLineEdit(g4);
  ebOrganisme = new QLineEdit(g4);
  // A label's "&" marks the key that moves to its field (shown underlined, never as is).
  const std::pair<QString, QLineEdit*> fields[] = {{Tx(7120, "&Nom du dossier :"), ebdossier},
                                                   {Tx(7121, "&Nom du consultant :"), ebConsultant},
                                                   {Tx(7122, "&Organisme de conseil :"), ebOrganisme}};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(fields[i].first, g4);
    label->setBuddy(fields[i].second);
    gl4->addWidget(label, i, 0);
    gl4->addWidget(fields[i].second, i, 1);
  }
  l2->addWidget(g4);
  FSteps->addWidget(s2);
  // Next is enabled on step index 1 only when both the dossier name and the directory are
  // non-empty. On any other step these edits leave the button as it is. For example, clearing
  // ebdossier while on step 1 disables Next until a name is typed again.
  auto step2Rule = [this] {
    if (FSteps->currentIndex() == 1) btSuivant->setEnabled(!ebdossier->text().isEmpty() && !ebDirectory->text().isEmpty());
  };
  connect(ebdossier, &QLineEdit::textChanged, this, step2Rule);
  connect(ebDirectory, &QLineEdit::textChanged, this, step2Rule);
  // A click on a folder writes its path with a trailing '/'. A click on anything else empties the
  // field, which in turn disables Next through step2Rule while on step 1.
  connect(StShellTreeView3, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    const QString path = FWizardFolders->Prepare().filePath(index);
    ebDirectory->setText(QFileInfo(path).isDir() ? path + u'/' : QString());
  });
  ebDirectory->installEventFilter(this);

  auto* s3 = new QWidget(FSteps);
  auto* l3 = new QVBoxLayout(s3);
  l3->addWidget(new QLabel(StepTitle(3), s3));
  // The summary label takes all the spare height of step 3 and is painted with the button colour,
  // so it stands out from the page.
  FSummary = new QLabel(s3);
  FSummary->setWordWrap(true);
  FSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FSummary->setAutoFillBackground(true);
  FSummary->setBackgroundRole(QPalette::Button);
  l3->addWidget(FSummary, 1);
  FSteps->addWidget(s3);

  // The navigation row sits outside FSteps, so the same two buttons serve every step.
  auto* nav = new QHBoxLayout;
  btPrecedent = new QPushButton(Tx(7123, "Etape &précédente"), page);
  btSuivant = new QPushButton(Tx(7124, "Etape &suivante"), page);
  nav->addStretch();
  nav->addWidget(btPrecedent);
  nav->addWidget(btSuivant);
  layout->addLayout(nav);
  connect(btPrecedent, &QPushButton::clicked, this, &TDemarr2::btPrecedentClick);
  connect(btSuivant, &QPushButton::clicked, this, &TDemarr2::btSuivantClick);
}

// Builds two tabs and a bottom row on `page`. Tab 0 is the recent-dossier list and tab 1 a folder
// tree with a file list and header labels. The bottom row holds the "formules"/"valeurs" choice
// plus Button3 and CheckBox2, whose visibility depends on the tab and on FDeleteMode.
void TDemarr2::BuildOpenPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  pgDossiers = new QTabWidget(page);
  layout->addWidget(pgDossiers, 1);
  rvLastFiles = new QTreeWidget(pgDossiers);
  rvLastFiles->setObjectName(QStringLiteral("rvLastFiles"));
  // Column 3 ("Emplacements récents") holds the dossier path. The click handlers and the tab
  // switch pass that column to ReadHeaderOf.
  rvLastFiles->setHeaderLabels({Tx(7005, "Dossier"), Tx(7006, "Consultant"), Tx(7007, "Date ouverture"),
                                Tx(7008, "Emplacements récents"), Tx(7009, "Type")});
  rvLastFiles->setRootIsDecorated(false);
  rvLastFiles->setContextMenuPolicy(Qt::CustomContextMenu);
  // A right click offers the two recent-list views; the menu is built anew each time and is modal.
  connect(rvLastFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu;
    menu.addAction(Tx(7010, "Complète"), this, [this] { SetRecentView(true); });
    menu.addAction(Tx(7011, "Simplifié"), this, [this] { SetRecentView(false); });
    menu.exec(rvLastFiles->viewport()->mapToGlobal(at));
  });
  pgDossiers->addTab(rvLastFiles, Tx(7003, "Derniers dossiers ouverts"));
  rvLastFiles->viewport()->installEventFilter(this);
  // A single click shows the header of the dossier whose path is in column 3.
  connect(rvLastFiles, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ReadHeaderOf(item->text(3)); });
  // The window is hidden before the dossier opens. The dialog returns Accepted only after
  // OpenSelectedDossier has returned.
  connect(rvLastFiles, &QTreeWidget::itemDoubleClicked, this, [this] {
    hide();
    OpenSelectedDossier();
    done(QDialog::Accepted);
  });

  auto* browse = new QWidget(pgDossiers);
  auto* bl = new QGridLayout(browse);
  tvFiles = new QTreeView(browse);
  FBrowseFolders = new ui::TFolderViewModel(
      *tvFiles, [this](QFileSystemModel& model, const QString& current) { ShowFolderTree(*tvFiles, model, current); });
  tvFiles->setContextMenuPolicy(Qt::CustomContextMenu);
  // The "Tout développer" state is kept as a dynamic property on the tree itself, so the tick
  // survives between menu showings. Repainting is suspended so that expanding or collapsing a
  // large tree redraws once.
  connect(tvFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu;
    QAction* all = menu.addAction(Tx(7012, "&Tout développer"));
    all->setCheckable(true);
    all->setChecked(tvFiles->property("expandAll").toBool());
    if (menu.exec(tvFiles->viewport()->mapToGlobal(at)) == all) {
      tvFiles->setProperty("expandAll", all->isChecked());
      tvFiles->setUpdatesEnabled(false);
      if (all->isChecked()) tvFiles->expandAll();
      else tvFiles->collapseAll();
      tvFiles->setUpdatesEnabled(true);
    }
  });
  tvListView = new QListWidget(browse);
  bl->addWidget(tvFiles, 0, 0);
  bl->addWidget(tvListView, 0, 1);
  lbDossier = new QLabel(browse);
  lbConsultant = new QLabel(browse);
  lbModifie = new QLabel(browse);
  bl->addWidget(lbDossier, 1, 0, 1, 2);
  bl->addWidget(lbConsultant, 2, 0, 1, 2);
  bl->addWidget(lbModifie, 3, 0, 1, 2);
  pgDossiers->addTab(browse, Tx(7004, "Parcourir..."));
  // Selecting a folder empties the file list and the header labels, then lists only the files that
  // IsBrowsedDossierFile accepts. The newest modification time comes first, and stable_sort keeps
  // the directory order among equal times. Only the name is shown; the absolute path is kept in
  // Qt::UserRole for ReadHeaderOf.
  connect(tvFiles, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    tvListView->clear();
    ReadHeaderOf(QString());
    const QDir folder(FBrowseFolders->Prepare().filePath(index));
    QFileInfoList files = folder.entryInfoList(QDir::Files);
    files.erase(std::remove_if(files.begin(), files.end(), [](const QFileInfo& f) { return !IsBrowsedDossierFile(f.fileName()); }), files.end());
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    for (const QFileInfo& f : files) {
      auto* item = new QListWidgetItem(f.fileName(), tvListView);
      item->setData(Qt::UserRole, f.absoluteFilePath());
    }
  });
  // `item` is null when the list is cleared or loses its current row; the header is then emptied.
  connect(tvListView, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    ReadHeaderOf(item ? item->data(Qt::UserRole).toString() : QString());
  });
  connect(tvListView, &QListWidget::itemDoubleClicked, this, [this] { OkClick(); });
  // Every tab change prepares the browse tree. Button3 shows only on the browse tab outside delete
  // mode, and CheckBox2 only on the browse tab in delete mode. Going back to tab 0 re-reads the
  // header of the current recent row, so the header matches that row again.
  connect(pgDossiers, &QTabWidget::currentChanged, this, [this](int tab) {
    PrepareBrowseTree();
    Button3->setVisible(tab == 1 && !FDeleteMode);
    CheckBox2->setVisible(tab == 1 && FDeleteMode);
    if (tab == 0 && rvLastFiles->currentItem()) ReadHeaderOf(rvLastFiles->currentItem()->text(3));
  });

  auto* bottom = new QHBoxLayout;
  auto* load = new QLabel(Tx(7016, "Charger les :"), page);
  load->setObjectName(QStringLiteral("lbCharger"));
  rbFormules = new QRadioButton(Tx(7017, "formules"), page);
  rbValeurs = new QRadioButton(Tx(7018, "valeurs"), page);
  // Formulas are the default loading choice.
  rbFormules->setChecked(true);
  Button3 = new QPushButton(Tx(7019, "Enregistrez le dossier courant comme dossier par défaut"), page);
  Button3->hide();
  CheckBox2 = new QCheckBox(Tx(7020, "Détruire le répertoire actif et tout ce qu'il contient"), page);
  CheckBox2->hide();
  bottom->addWidget(load);
  bottom->addWidget(rbFormules);
  bottom->addWidget(rbValeurs);
  bottom->addStretch();
  bottom->addWidget(CheckBox2);
  bottom->addWidget(Button3);
  layout->addLayout(bottom);
  // Stores the selected browse folder under ConfigVostrel/OpenPath; with no folder selected
  // nothing is written.
  connect(Button3, &QPushButton::clicked, this, [this] {
    if (tvFiles->currentIndex().isValid())
      shared::WriteIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("OpenPath"), FBrowseFolders->Prepare().filePath(tvFiles->currentIndex()));
  });
}

void TDemarr2::BuildExamplePage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  StShellTreeView2 = new QTreeView(page);
  FExamples = new ui::TFolderViewModel(*StShellTreeView2, [this](QFileSystemModel& model, const QString& current) {
    model.setNameFilters({QStringLiteral("*.zt7"), QStringLiteral("*.ZT7")});
    model.setNameFilterDisables(false);
    for (int c = 1; c < 4; ++c) StShellTreeView2->hideColumn(c);
    StShellTreeView2->setRootIndex(model.setRootPath(QDir(ini::ProgramFolder()).filePath(QStringLiteral("Dossiers exemples"))));
    // The text follows the current row, whether the mouse or the keyboard moved it.
    QItemSelectionModel* rows = StShellTreeView2->selectionModel();
    // The connection's context is the selection model itself, so it ends with that model. When the
    // callback runs again with a new model, a new connection is made.
    connect(rows, &QItemSelectionModel::currentChanged, rows, [this](const QModelIndex& index) {
      const QFileSystemModel* examples = FExamples->Model();
      mmExemple->setPlainText(index.isValid() && examples ? ExampleInformation(examples->filePath(index)) : QString());
    });
    // An empty `current` leaves no row selected, and the text stays as it is.
    if (!current.isEmpty()) StShellTreeView2->setCurrentIndex(model.index(current));
  });
  layout->addWidget(StShellTreeView2, 2);
  layout->addWidget(new QLabel(Tx(7021, "Informations sur ce dossier exemple :"), page));
  mmExemple = new QTextEdit(page);
  mmExemple->setReadOnly(true);
  layout->addWidget(mmExemple, 1);
  // A double click confirms only when SelectedExample returns a non-empty path; otherwise it does
  // nothing here.
  connect(StShellTreeView2, &QTreeView::doubleClicked, this, [this] {
    if (!SelectedExample().isEmpty()) OkClick();
  });
}

} // namespace zelvane::dossier
