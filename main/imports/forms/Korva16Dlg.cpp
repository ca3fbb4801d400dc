/*
 * Implements the shell's side of an import and the base import dialog. Choosing a folder in the
 * tree calls SelectFolder, which lists that folder through TFolderFiles and resets the reading
 * through ListFilled. Choosing a file row calls ItemSelected, which runs the virtual
 * ReadInfosFromCurrentFile inside ReadShown; ShowFileInfos then turns the shared import dictionary
 * into FInfos, the name fields and the year combos. The Ok button saves the folder under
 * IniSection and hands Choice to TImportIntoDossier. FCurrentFile, FTypedFile, FInfos and the
 * import dictionary carry the state between these steps.
 */
#include "main/imports/forms/Korva16Dlg.h"

#include "main/imports/forms/FolderTree.h"
#include "main/shell/DossierServices.h"
#include "main/dossier/forms/DetectMultiEntreprises.h"
#include "main/imports/AccountFileReaders.h"
#include "main/imports/ImportError.h"
#include "main/imports/VendorExport.h"
#include "main/imports/forms/CompanyLoadHost.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/ImportCommandHook.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/messages/ExceptionLog.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace zelvane::imports::forms {

// ------------------------------------------------------------------------------------------------
// The shell's side

bool TShellImportExtras::VendorMode() { return app::ChildForms()[shared::ckVendorView] != nullptr; }
void TShellImportExtras::ResetDossierParams() { dossier::DossierServices().RazDossierParams(); }
void TShellImportExtras::SetBulkUpdate(bool on) { app::ShellFlags().BulkOperation = on; }
// Does nothing when no vendor view window is open.
void TShellImportExtras::ShowVendorWindow() {
  app::TMDIChildForm* child = app::ChildForms()[shared::ckVendorView];
  if (!child) return;
  // "Présentation" in front, in the window shown.
  if (sheet::TBook* book = child->Book())
    if (const int presentation = shared::FindSheetIndexNoCase(book, QStringLiteral("Présentation")); presentation >= 1) {
      book->SetSheet(presentation);
      child->F1Book()->SetSheet(presentation);
    }
  child->ShowDocument(false);
  child->repaint();
  // Its "&France": the rows without a figure masked again, the vendor styles, F3.
  if (QAction* france = child->findChild<QAction*>(QStringLiteral("Pays1"))) france->trigger();
}
void TShellImportExtras::CheckMultiCompany() {
  // Multi-company detection is offered only when the history module is present.
  if (shared::Modules().HistoryModule) dossier::OfferMultiCompanyDetection();
}
void TShellImportExtras::Trace(const QString& text) { app::DebugTrace(text); }
void TShellImportExtras::Warn(const QString& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK); }
void TShellImportExtras::WarnWithList(const QString& text, const QString& list) {
  ui::MessageDlgWithList(text, list, ui::TMsgDlgType::mtWarning, ui::mbOK);
}

// With RestrictPath set, the configured Path is used only when its cleaned form starts with the
// cleaned root; otherwise the root is used. For example, root C:/Data with path C:/Data/Clients
// gives the path, and path D:/X gives C:/Data. Without RestrictPath, the folder saved under
// Section is used. A folder that does not exist falls back to the home folder.
QString TKorva16Dlg::StartFolder(const QString& section) {
  QString folder;
  if (shared::ReadIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("RestrictPath"), false)) {
    const QString root = shared::ReadIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("RootPath"), ini::ProgramFolder());
    const QString path = shared::ReadIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("Path"), QString());
    folder = !path.isEmpty() && QDir::cleanPath(path).startsWith(QDir::cleanPath(root)) ? path : root;
  } else
    folder = shared::ReadIniString(section, QStringLiteral("twRepertoires.StartInFolder"), QDir::homePath());
  return QDir(folder).exists() ? folder : QDir::homePath();
}

// ------------------------------------------------------------------------------------------------
// The dialog

QString TKorva16Dlg::FolderStep(const QString& software) {
  return shared::LanguageText(8301, "1. Sélectionnez le répertoire où se trouve le fichier généré par %1 :").arg(software);
}

QString TKorva16Dlg::FilesFilter(const QString& kind, const QString& pattern) {
  return shared::LanguageText(8311, "Fichiers %1 (%2)").arg(kind, pattern);
}

QString TKorva16Dlg::AllFilesFilter() { return shared::LanguageText(8310, "Tous (*.*)"); }

TKorva16Dlg::TKorva16Dlg(QWidget* parent) : TZelvaneForm(parent) {
  setObjectName(QStringLiteral("TKorva16Dlg"));
  setWindowTitle(shared::LanguageText(8300, "Charger une entreprise %1").arg(QStringLiteral("Korva")));
  auto* layout = new QVBoxLayout(this);
  FLabel1 = new QLabel(FolderStep(QStringLiteral("Korva")), this);
  layout->addWidget(FLabel1);
  auto* pathRow = new QHBoxLayout;
  auto* pathLabel = new QLabel(shared::LanguageText(8750, "Chemin :"), this);
  edChemin = new QLineEdit(this);
  edChemin->setObjectName(QStringLiteral("edChemin"));
  edChemin->setToolTip(shared::LanguageText(8751, "Tapez ou collez le chemin d'un dossier ou d'un fichier, puis Entrée"));
  edChemin->setClearButtonEnabled(true);
  pathLabel->setBuddy(edChemin);
  pathRow->addWidget(pathLabel);
  pathRow->addWidget(edChemin, 1);
  layout->addLayout(pathRow);
  auto* browse = new QHBoxLayout;
  // NewFolderTree sets FFolders through its reference argument; the tree's model is separate from
  // the file list's model.
  twRepertoires = NewFolderTree(this, FFolders);
  twRepertoires->setObjectName(QStringLiteral("twRepertoires"));
  browse->addWidget(twRepertoires, 1);
  // The test calls the virtual FilterItem each time a row is filtered, so it applies the filter
  // item current at that moment.
  auto* filter = new TFolderFiles([this](const QString& name) { return FilterItem(name); }, this);
  // FFiles is the proxy's own source model. Its root path is the current folder, and its
  // directoryLoaded signal drives the reselection further down.
  FFiles = filter->Files();
  lwFichiers = NewFileList(this, filter);
  lwFichiers->setObjectName(QStringLiteral("lwFichiers"));
  browse->addWidget(lwFichiers, 2);
  layout->addLayout(browse, 1);
  auto* ext = new QHBoxLayout;
  ext->addWidget(new QLabel(shared::LanguageText(8302, "Extensions de fichiers :"), this));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems({FilesFilter(QStringLiteral("TXT"), QStringLiteral("*.TXT")), FilesFilter(QStringLiteral("ASC"), QStringLiteral("*.ASC")), AllFilesFilter()});
  // ASC is chosen at the start (FilterItem case 1).
  ComboBox1->setCurrentIndex(1);
  ext->addWidget(ComboBox1, 1);
  layout->addLayout(ext);
  FileError = new QLabel(this);
  FileError->setObjectName(QStringLiteral("FileError"));
  FileError->setWordWrap(true);
  FileError->setStyleSheet(QStringLiteral("color: #a00000"));
  FileError->hide();
  layout->addWidget(FileError);
  layout->addWidget(new QLabel(shared::LanguageText(8303, "2. Sélectionnez les années à charger :"), this));
  auto* frame = new QGridLayout;
  Nom = new QLineEdit(this);
  Nom->setObjectName(QStringLiteral("Nom"));
  Court = new QLineEdit(this);
  Court->setObjectName(QStringLiteral("Court"));
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setMaximumHeight(48);
  StaticText1 = new QLabel(shared::LanguageText(7312, "Comptes consolidés"), this);
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  frame->addWidget(new QLabel(shared::LanguageText(8304, "Nom :"), this), 0, 0);
  frame->addWidget(Nom, 0, 1);
  frame->addWidget(new QLabel(shared::LanguageText(8305, "Nom court :"), this), 1, 0);
  frame->addWidget(Court, 1, 1);
  frame->addWidget(Memo1, 2, 0, 1, 2);
  frame->addWidget(StaticText1, 3, 0, 1, 2);
  // Five year combos are built; the last two are hidden, but Choice still reads all five.
  for (int i = 0; i < 5; ++i) {
    auto* label = new QLabel(shared::LanguageText(7321, "Colonne %1").arg(i + 1), this);
    cb[i] = new QComboBox(this);
    cb[i]->setObjectName(QStringLiteral("cb%1").arg(i + 1));
    frame->addWidget(label, i, 2);
    frame->addWidget(cb[i], i, 3);
    // On a user change, all five indexes are gathered and KeepDateInOneColumn adjusts them,
    // knowing which column changed. Only the first three are written back, with FFillingYears set
    // so that their own signals return at once instead of recursing.
    connect(cb[i], &QComboBox::currentIndexChanged, this, [this, i] {
      if (FFillingYears) return;
      std::array<int, 5> items;
      for (int c = 0; c < 5; ++c) items[c] = cb[c]->currentIndex();
      KeepDateInOneColumn(items, i);
      const QScopedValueRollback filling(FFillingYears, true);
      for (int c = 0; c < 3; ++c) cb[c]->setCurrentIndex(items[c]);
    });
    if (i >= 3) {
      label->hide();
      cb[i]->hide();
    }
  }
  layout->addLayout(frame);
  CheckBox1 = new QCheckBox(shared::LanguageText(8306, "Nom du dossier"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);
  CheckBox1->setToolTip(shared::LanguageText(8307, "Permet d'utiliser le nom de cette entreprise comme nom du dossier"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CheckBox1);
  buttons->addStretch(1);
  Button1 = new QPushButton(shared::LanguageText(0, "&Ok"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(shared::LanguageText(1, "&Annuler"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  if (btAide()) buttons->addWidget(btAide());
  layout->addLayout(buttons);

  edChemin->installEventFilter(this);
  // The follower keeps the chosen folder in view of the tree while the folder rows load.
  FTreeFollow = new app::TFolderTreeFollow(*twRepertoires, *FFolders);
  connect(Button1, &QPushButton::clicked, this, &TKorva16Dlg::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { Refilter(); });
  connect(twRepertoires->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { SelectFolder(FFolders->filePath(index)); });
  // directoryLoaded fires, asynchronously, for any folder the model loads, so only the current
  // folder is handled. The typed file is copied before ListFilled resets the reading, and it is
  // chosen again only when it lies in this folder.
  connect(FFiles, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
    if (QDir(path) != QDir(CurrentFolder())) return;
    const QString typed = FTypedFile;
    ListFilled();
    if (typed.isEmpty() || QDir(QFileInfo(typed).absolutePath()) != QDir(CurrentFolder())) return;
    SelectFile(typed);
    if (FCurrentFile != typed) ItemSelected(typed); // the row was current already
  });
  // A folder row maps to an empty path and is ignored.
  connect(lwFichiers->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, filter](const QModelIndex& index) {
    const QString path = filter->FilePath(index);
    if (!path.isEmpty()) ItemSelected(path);
  });
  // A double-click acts as Ok only when a file is chosen and Ok is enabled.
  connect(lwFichiers, &QAbstractItemView::doubleClicked, this, [this] {
    if (!FCurrentFile.isEmpty() && Button1->isEnabled()) Button1->click();
  });
  // Ok stays disabled until UpdateOk finds a file with a name and dates.
  Button1->setEnabled(false);
  resize(860, 600); // within a 1366x768 screen
  // The section name is written out here: a virtual IniSection called from the base constructor
  // would reach the base version in any case.
  SelectFolder(StartFolder(QStringLiteral("Korva16")));
}

// The current folder is the file model's root path, which ShowFolder sets.
QString TKorva16Dlg::CurrentFolder() const { return FFiles->rootPath(); }

void TKorva16Dlg::SelectFolder(const QString& folder) {
  // An empty folder, or the folder already shown (QDir compares the paths), changes nothing, so
  // the chosen file is kept.
  if (folder.isEmpty() || QDir(folder) == QDir(CurrentFolder())) return;
  FCurrentFile.clear();
  FTypedFile.clear();
  edChemin->setText(QDir::toNativeSeparators(QDir::cleanPath(folder)));
  static_cast<TFolderFiles*>(lwFichiers->model())->ShowFolder(*lwFichiers, folder);
  // The tree is moved only when its current row is not already this folder. Its currentChanged
  // handler then calls SelectFolder, which returns early on the same folder.
  if (twRepertoires->currentIndex() != FFolders->index(QDir::cleanPath(folder))) FTreeFollow->Follow(folder);
  ListFilled();
}

bool TKorva16Dlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edChemin && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter is consumed here, so it does not also press the default Ok button.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      GoToTypedPath();
      return true;
    }
  }
  return TZelvaneForm::eventFilter(watched, event);
}

void TKorva16Dlg::GoToTypedPath() {
  const QString typed = edChemin->text().trimmed();
  if (typed.isEmpty()) return;
  // A leading tilde is replaced by the home folder, so "~/Exports" becomes the home path followed
  // by "/Exports"; native separators are converted before the path is tested.
  const QFileInfo info(QDir::fromNativeSeparators(typed.startsWith(u'~') ? QDir::homePath() + typed.mid(1) : typed));
  if (info.isDir()) {
    SelectFolder(info.absoluteFilePath());
  } else if (info.isFile()) {
    // SelectFolder resets the path field to the folder and clears FTypedFile. The file path and
    // FTypedFile are therefore set after it, and SelectFile reads the file directly when the
    // listing has no row for it yet.
    SelectFolder(info.absolutePath());
    edChemin->setText(QDir::toNativeSeparators(info.absoluteFilePath()));
    SelectFile(info.absoluteFilePath());
    FTypedFile = info.absoluteFilePath();
  } else {
    SetFileError(shared::LanguageText(8752, "Chemin introuvable : %1").arg(typed));
  }
}

void TKorva16Dlg::Refilter() {
  // After a change of filter item the rows are filtered again and the reading is reset, since the
  // chosen file may now be hidden.
  static_cast<TFolderFiles*>(lwFichiers->model())->Refresh();
  ListFilled();
}

bool TKorva16Dlg::FilterItem(const QString& fileName) const {
  // The extension is lowered before the comparison, so "DATA.ASC" passes the ASC item; index 2 or
  // any other index lets every file through.
  const QString ext = QFileInfo(fileName).suffix().toLower();
  switch (ComboBox1->currentIndex()) {
  case 0: return ext == QLatin1String("txt");
  case 1: return ext == QLatin1String("asc");
  default: return true;
  }
}

// Resets the reading: no chosen file, no red line, and the dictionary cleared by reading an empty
// path. Exceptions from that reading are swallowed; ShowFileInfos then shows the empty company and
// disables Ok.
void TKorva16Dlg::ListFilled() {
  FCurrentFile.clear();
  lwFichiers->clearSelection();
  SetFileError(QString());
  try {
    ReadInfosFromCurrentFile(QString());
  } catch (const std::exception&) {
  }
  ShowFileInfos();
}

// When the file has a row, making it current fires currentChanged, which calls ItemSelected.
// Without a row the file is read at once. If the row is already current, no signal fires.
void TKorva16Dlg::SelectFile(const QString& path) {
  const QModelIndex index = static_cast<TFolderFiles*>(lwFichiers->model())->IndexOf(path);
  if (index.isValid()) lwFichiers->setCurrentIndex(index);
  else ItemSelected(path);
}

void TKorva16Dlg::ItemSelected(const QString& path) {
  if (path != FTypedFile) FTypedFile.clear(); // another file chosen by hand
  FCurrentFile = path;
  ReadShown([&] { ReadInfosFromCurrentFile(path); });
}

// Only EImportError is caught: it clears the dictionary and fills the red line, and other
// exceptions propagate. ShowFileInfos runs even after an error, so the fields show the cleared
// dictionary.
void TKorva16Dlg::ReadShown(const std::function<void()>& read) {
  SetFileError(QString());
  {
    const app::TReportedExceptions reported; // the red line tells a file that is not one
    try {
      read();
    } catch (const EImportError& e) {
      ImportDictionary().Clear();
      SetFileError(e.Message());
    }
  }
  ShowFileInfos();
  // The "no company nor year" message is added only when no other error is shown and a file is
  // chosen.
  if (FileError->isHidden() && !FCurrentFile.isEmpty() && (FInfos.Nom.isEmpty() || FInfos.Dates.isEmpty()))
    SetFileError(shared::LanguageText(9805, "Le fichier %1 ne donne ni entreprise ni exercice.").arg(FCurrentFile));
}

void TKorva16Dlg::SetFileError(const QString& message) {
  FileError->setText(message);
  FileError->setVisible(!message.isEmpty());
}

// The base dialog reads the vendor's text export. The dictionary is cleared first, so a failed or
// empty read leaves nothing from the previous file.
void TKorva16Dlg::ReadInfosFromCurrentFile(const QString& path) {
  ImportDictionary().Clear();
  if (path.isEmpty()) return;
  ReadVendorExport(path, ImportDictionary());
}

void TKorva16Dlg::ShowFileInfos() {
  FInfos = ReadFileInfos(ImportDictionary());
  // The dictionary keeps the French words the import compares; the window shows them translated.
  if (FInfos.Consol == QStringLiteral("Données consolidées"))
    StaticText1->setText(shared::LanguageText(9656, "Données consolidées"));
  else if (FInfos.Consol == QStringLiteral("Données non consolidées"))
    StaticText1->setText(shared::LanguageText(9657, "Données non consolidées"));
  else
    StaticText1->setText(FInfos.Consol);
  Nom->setText(FInfos.Nom);
  Court->setText(FInfos.NomCourt);
  Memo1->setPlainText(FInfos.Nom.isEmpty() ? QString() : FInfos.Adresse);
  // The years are preselected against the history book's column dates, except in vendor mode. When
  // none of those dates is valid, FileColumnDates is used instead; the base returns none.
  TColumnDates dossier;
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (history && !TShellImportExtras().VendorMode()) dossier = HistoryColumnDates(*history);
  if (std::none_of(dossier.begin(), dossier.end(), [](const QDate& d) { return d.isValid(); })) dossier = FileColumnDates();
  const std::array<int, 5> items = PreselectYears(FInfos, dossier);
  const QScopedValueRollback filling(FFillingYears, true);
  for (int i = 0; i < 5; ++i) {
    cb[i]->clear();
    // Every combo starts with "no year" at index 0 and "clear" at index 1, and the file's dates
    // follow from index 2. For a file with dates d0 and d1, d0 is item 2 and d1 is item 3.
    cb[i]->addItems({shared::LanguageText(8308, "<Aucun exercice>"), shared::LanguageText(8309, "<Effacer>")});
    for (const TOfferedDate& d : FInfos.Dates) cb[i]->addItem(d.Date);
    cb[i]->setCurrentIndex(items[i]);
  }
  // UpdateOk runs after FInfos and the fields are filled, because it reads both.
  UpdateOk();
}

void TKorva16Dlg::UpdateOk() {
  // A name without any closing date offers nothing to import.
  Button1->setEnabled(!FCurrentFile.isEmpty() && !Nom->text().isEmpty() && !FInfos.Dates.isEmpty() && FileError->isHidden());
}

// The indexes follow the lists ShowFileInfos built: 0 for no year, 1 for clear, and 2 onwards for
// FInfos.Dates in order. Nom is taken from the edit field, so a name the user edited is used.
TImportChoice TKorva16Dlg::Choice() const {
  TImportChoice choice;
  for (int i = 0; i < 5; ++i) choice.Items[i] = cb[i]->currentIndex();
  choice.Dates = FInfos.Dates;
  choice.Nom = Nom->text();
  choice.NameAsDossier = CheckBox1->isChecked();
  return choice;
}

void TKorva16Dlg::Button1Click() {
  // The current folder is saved under this dialog's IniSection whether or not a file is chosen.
  // accept is reached whatever ImportIntoDossier returns.
  shared::WriteIniString(IniSection(), QStringLiteral("twRepertoires.StartInFolder"), CurrentFolder());
  if (!FCurrentFile.isEmpty()) ImportIntoDossier();
  accept();
}

bool TKorva16Dlg::ImportIntoDossier(bool confirmed) {
  // The dialog is hidden while the import runs; Button1Click then closes it with accept.
  hide();
  TShellImportExtras extras;
  TShellCompanyLoadHost host(extras.VendorMode() ? 7 : 1); // the vendor-database window's "Comptes", else the history
  // The import reads the dictionary that the last ReadInfosFromCurrentFile filled.
  TImportIntoDossier import(host, extras, ImportDictionary());
  return import.Run(Choice(), confirmed);
}

} // namespace zelvane::imports::forms
