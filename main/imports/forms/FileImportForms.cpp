/*
 * Fills the import dictionary from accounting files of several formats, on top of the
 * folder-and-file window TKorva16Dlg. Each form sets its title, folder step and file filter. Each
 * also overrides ReadInfosFromCurrentFile to empty the dictionary and refill it from the selected
 * path, tracing any reader warnings; an empty path leaves the dictionary empty. The WINNER form
 * reads a whole folder from its first .plq file. The TDFC form also chooses among several returns
 * in one file, maps each to a history column by closing date, and imports through
 * TImportIntoDossier, reporting its own warnings.
 */
#include "main/imports/forms/FileImportForms.h"

#include "main/imports/AccountFileReaders.h"
#include "main/imports/ImportError.h"
#include "main/imports/forms/CompanyLoadHost.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelvane::imports::forms {

namespace {

void TraceWarnings(const QString& path, const QStringList& warnings) {
  // Each warning goes to the debug trace, prefixed with the bare file name, e.g. "a.tdfc : "
  // followed by the warning.
  for (const QString& w : warnings) app::DebugTrace(QFileInfo(path).fileName() + QStringLiteral(" : ") + w);
}

bool HasSuffix(const QString& fileName, std::initializer_list<const char*> suffixes) {
  // The suffix is compared in lower case, so "LIASSE.EDI" matches "edi"; a file without a suffix
  // never matches.
  const QString ext = QFileInfo(fileName).suffix().toLower();
  for (const char* s : suffixes)
    if (ext == QLatin1String(s)) return true;
  return false;
}

} // namespace

// ------------------------------------------------------------------------------------------------

TEtafiForm::TEtafiForm(QWidget* parent) : TKorva16Dlg(parent) {
  setObjectName(QStringLiteral("TEtafiForm"));
  setWindowTitle(shared::LanguageText(8300, "Charger une entreprise %1").arg(QStringLiteral("ETAFI/MCC")));
  FLabel1->setText(FolderStep(QStringLiteral("ETAFI/MCC")));
  SelectFolder(StartFolder(IniSection())); // the folder this window remembers
}

void TEtafiForm::ReadInfosFromCurrentFile(const QString& path) {
  ImportDictionary().Clear();
  if (path.isEmpty()) return;
  TraceWarnings(path, ReadEtafiFile(path, ImportDictionary()));
}

// ------------------------------------------------------------------------------------------------

TWinnersForm::TWinnersForm(QWidget* parent) : TKorva16Dlg(parent) {
  setObjectName(QStringLiteral("TWinnersForm"));
  setWindowTitle(shared::LanguageText(8300, "Charger une entreprise %1").arg(QStringLiteral("WINNER")));
  FLabel1->setText(FolderStep(QStringLiteral("WINNER")));
  // Blocks the combo's signals while its items are replaced, so the list is filtered once by the
  // explicit Refilter call.
  const QSignalBlocker block(ComboBox1);
  ComboBox1->clear();
  ComboBox1->addItems({FilesFilter(QStringLiteral("WINNER"), QStringLiteral("*.plq")), AllFilesFilter()});
  ComboBox1->setCurrentIndex(0);
  Refilter();  SelectFolder(StartFolder(IniSection())); // the folder this window remembers
}

bool TWinnersForm::FilterItem(const QString& fileName) const {
  // Index 0 is the format's own filter; any other index, the all-files one, lets every file
  // through.
  return ComboBox1->currentIndex() != 0 || HasSuffix(fileName, {"plq"});
}

void TWinnersForm::ListFilled() {
  TKorva16Dlg::ListFilled();
  // The whole folder is read; its first file gives the names' prefix.
  const QModelIndex root = lwFichiers->rootIndex();
  // Walks the list's rows under its root; names without .plq are skipped, and only the first .plq
  // file is passed on, so the folder is read once.
  for (int r = 0; r < lwFichiers->model()->rowCount(root); ++r) {
    const QString name = lwFichiers->model()->index(r, 0, root).data().toString();
    if (!HasSuffix(name, {"plq"})) continue;
    TKorva16Dlg::ItemSelected(QDir(CurrentFolder()).filePath(name));
    return;
  }
}

void TWinnersForm::ReadInfosFromCurrentFile(const QString& path) {
  ImportDictionary().Clear();
  if (path.isEmpty()) return;
  const QFileInfo file(path);
  // Only the first character of the file name is passed to the folder reader, together with the
  // file's folder.
  TraceWarnings(path, ReadWinnersFolder(file.absolutePath(), file.fileName().at(0), ImportDictionary()));
}

// ------------------------------------------------------------------------------------------------

TBeicForm::TBeicForm(QWidget* parent) : TKorva16Dlg(parent) {
  setObjectName(QStringLiteral("TBeicForm"));
  setWindowTitle(shared::LanguageText(8300, "Charger une entreprise %1").arg(QStringLiteral("BEIC")));
  FLabel1->setText(FolderStep(QStringLiteral("BEIC")));
  const QSignalBlocker block(ComboBox1);
  ComboBox1->clear();
  ComboBox1->addItems({FilesFilter(QStringLiteral("BEIC"), QStringLiteral("*.xls")), AllFilesFilter()});
  ComboBox1->setCurrentIndex(0);
  // Called explicitly because the blocker held back the combo's change signals.
  Refilter();
}

bool TBeicForm::FilterItem(const QString& fileName) const {
  return ComboBox1->currentIndex() != 0 || HasSuffix(fileName, {"xls", "xlsx"});
}

void TBeicForm::ReadInfosFromCurrentFile(const QString& path) {
  ImportDictionary().Clear();
  if (path.isEmpty()) return;
  TraceWarnings(path, ReadBeicFile(path, ImportDictionary()));
}

// ------------------------------------------------------------------------------------------------

TTDFCForm::TTDFCForm(QWidget* parent) : TKorva16Dlg(parent) {
  setObjectName(QStringLiteral("TTDFCForm"));
  setWindowTitle(shared::LanguageText(8300, "Charger une entreprise %1").arg(QStringLiteral("TDFC")));
  FLabel1->setText(FolderStep(QStringLiteral("TDFC")));
  const QSignalBlocker block(ComboBox1);
  ComboBox1->clear();
  ComboBox1->addItems({shared::LanguageText(8312, "Fichiers TDFC (*.TDFC) ou EDI (*.EDI)"), AllFilesFilter()});
  ComboBox1->setCurrentIndex(0); // the returns first
  // Stays hidden until a file holds more than one return.
  cbLiasse = new QComboBox(this);
  cbLiasse->setObjectName(QStringLiteral("cbLiasse"));
  cbLiasse->hide();
  // The returns of the file, above the years they offer.
  static_cast<QVBoxLayout*>(layout())->insertWidget(4, cbLiasse);
  connect(cbLiasse, &QComboBox::activated, this, [this](int index) {
    // Choosing another return rereads the current file at that index; with no file selected
    // nothing happens.
    if (!FCurrentFile.isEmpty()) ReadShown([&] { ReadReturn(FCurrentFile, index); });
  });
  Refilter();
}

bool TTDFCForm::FilterItem(const QString& fileName) const {
  return ComboBox1->currentIndex() != 0 || HasSuffix(fileName, {"tdfc", "edi"});
}

void TTDFCForm::ListFilled() {
  TKorva16Dlg::ListFilled();
  // A folder without return files shows all its files, and the filter says so (read from the
  // folder itself: the list fills later).
  const QDir folder(CurrentFolder());
  // Switches to all files only when the returns filter is active, the folder has files and none of
  // them ends in .tdfc or .edi; an empty folder keeps the returns filter.
  if (ComboBox1->currentIndex() == 0 && !folder.entryList(QDir::Files).isEmpty() &&
      folder.entryList({QStringLiteral("*.tdfc"), QStringLiteral("*.edi")}, QDir::Files).isEmpty())
    ComboBox1->setCurrentIndex(1);
}

void TTDFCForm::ItemSelected(const QString& path) {
  // The return list belongs to the previous file, so it is emptied and hidden before the new file
  // is read.
  cbLiasse->clear();
  cbLiasse->hide();
  TKorva16Dlg::ItemSelected(path);
}

void TTDFCForm::ReadInfosFromCurrentFile(const QString& path) {
  ImportDictionary().Clear();
  // Reset first, so a failed or empty read keeps no simplified flag or columns from the previous
  // file.
  FSimplified = false;
  FCompanyColumns = {};
  if (path.isEmpty()) return;
  // With the return list empty, currentIndex is -1, so the first return (0) is read.
  ReadReturn(path, std::max(0, cbLiasse->currentIndex()));
}

void TTDFCForm::ReadReturn(const QString& path, int index) {
  TEdiInterchange interchange;
  interchange.LoadFile(path);
  // The list is rebuilt only for a file with several returns whose count differs from the list's,
  // with signals blocked so the rebuild does not trigger a reread.
  if (interchange.Count() > 1 && cbLiasse->count() != interchange.Count()) {
    const QSignalBlocker block(cbLiasse);
    cbLiasse->clear();
    for (int i = 0; i < interchange.Count(); ++i) cbLiasse->addItem(interchange.Label(i));
    cbLiasse->setCurrentIndex(index);
    cbLiasse->show();
  }
  // The shown company's returns in the file, each in the column of its year.
  const auto company = [&](int i) { return interchange.Items().value(i).section(u'\t', 0, 0).section(QStringLiteral(" : "), 1); };
  // A return belongs to the shown company when the text after " : " in the first tab-separated
  // field of its label matches; e.g. "Nom : ACME" followed by a tab gives "ACME". Its closing date
  // is read from the text after the first tab.
  QList<QDate> closings;
  for (int i = 0; i < interchange.Count(); ++i)
    if (company(i) == company(index)) closings << ClosingDate(interchange.Items().value(i).section(u'\t', 1));
  // These closing dates decide which history column each of the company's returns goes to.
  FCompanyColumns = ColumnDatesOfClosings(closings);
  TTDFC_Parseur parser(path, true);
  interchange.ParseMessage(index, parser);
  // A message with neither closing date nor amount is refused with an EImportError naming the
  // file.
  if (!parser.HasReturn())
    throw EImportError(shared::LanguageText(8315, "Le fichier %1 ne contient aucune liasse (ni date de clôture, ni montant).").arg(path));
  FSimplified = parser.IsSimplified();
  // The history's mapping columns: the row's key and the return key that feeds it.
  QList<std::pair<QString, QString>> mapping;
  // Without a history book the mapping stays empty.
  if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory)) mapping = ReturnMapping(*history, FSimplified);
  // The store's warnings are kept for ImportIntoDossier as well as traced.
  FReturnWarnings = StoreReturn(parser, mapping, ImportDictionary(), FStore);
  TraceWarnings(path, FReturnWarnings);
}

void TTDFCForm::ShowFileInfos() {
  TKorva16Dlg::ShowFileInfos();
  // Replaces the base label's text only for simplified returns.
  if (FSimplified) StaticText1->setText(shared::LanguageText(8313, "Historique simplifié"));
}

bool TTDFCForm::ImportIntoDossier(bool confirmed) {
  // The window is hidden before the questions and the load.
  hide();
  TShellImportExtras extras;
  TShellCompanyLoadHost host(extras.VendorMode() ? 7 : 1); // the vendor-database window's "Comptes", else the history
  TImportIntoDossier import(host, extras, ImportDictionary());
  // Asked before the model changes: Cancel leaves the dossier's history as it was.
  const TImportChoice choice = Choice();
  // When already confirmed, the question is skipped and the choice is used as it is.
  if (!confirmed && !import.Ask(choice)) return false;
  // Simplified returns ask for the simplified history and others for the normal one; if the mode
  // afterwards still disagrees with the return, the import stops.
  dossier::DossierServices().SwitchHistoryMode(!FSimplified);
  if (shared::Modules().NormalHistory == FSimplified) return false; // the switch was refused
  // The mapping columns belong to the model now loaded.
  try {
    // Rereading builds the mapping against the model just switched to; a failure is shown and
    // nothing is imported.
    ReadReturn(FCurrentFile, std::max(0, cbLiasse->currentIndex()));
  } catch (const EImportError& e) {
    host.ShowError(e.Message());
    return false;
  }
  if (!import.Run(choice, true)) return false;
  // What the user should know: boxes left out, totals that differ from the file's.
  QStringList warnings = FReturnWarnings;
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  // Only on the history, not the vendor view: each of the first three choice columns whose word is
  // 1 is finished as column c+1, adding its warnings.
  for (int c = 0; c < 3 && history && !extras.VendorMode(); ++c)
    if (choice.Word(c) == 1) warnings << FinishReturnColumn(*history, c + 1, choice.DateText(c), FStore);
  // A line that sums them up over their list: the list may run to a hundred lines.
  if (!warnings.isEmpty())
    extras.WarnWithList(shared::LanguageText(8314, "Liasse de l'édition %1 des formulaires (%2) :").arg(FStore.Edition).arg(FStore.EditionFrom) +
                            u'\n' + shared::LanguageText(9565, "%1 remarque(s) sur les cases de la liasse, détaillée(s) ci-dessous.").arg(warnings.size()),
                        warnings.join(u'\n'));
  // True after a completed import, whether or not there were warnings.
  return true;
}

} // namespace zelvane::imports::forms
