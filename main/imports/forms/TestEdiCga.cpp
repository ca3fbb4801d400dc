/*
 * A test dialog for EDI interchange files. A folder tree picks the folder whose .edi files are
 * listed. Choosing a file splits it into returns shown in the list, and choosing a return shows
 * its parsed values in the memo. FInterchange holds the file last loaded; ShowReturn and Charger
 * read it by list row, so they depend on LoadFile having filled the list from it. Charger maps the
 * chosen return into an import dictionary and runs the dossier import. The batch button parses the
 * first returns of the folder's first two files into the debug trace, and FStop can stop it.
 */
#include "main/imports/forms/TestEdiCga.h"
#include "platform/ui/FolderModel.h"

#include "main/imports/forms/FolderTree.h"
#include "main/imports/AccountFileReaders.h"
#include "main/imports/FileInfos.h"
#include "main/imports/ImportError.h"
#include "main/imports/forms/CompanyLoadHost.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/shell/messages/DebugTrace.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelvane::imports::forms {

TfrmTestEdiCga::TfrmTestEdiCga(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmTestEdiCga"));
  setWindowTitle(shared::LanguageText(9024, "Test des échanges EDI"));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  // NewFolderTree receives FFolders, which the tree's handler below reads for folder paths.
  FTree = NewFolderTree(this, FFolders);
  FFileModel = ui::NewFolderModel(this);
  FFileModel->setFilter(QDir::Files);
  FFileModel->setNameFilters({QStringLiteral("*.edi"), QStringLiteral("*.EDI")});
  // Files that do not match the filters are hidden instead of shown disabled.
  FFileModel->setNameFilterDisables(false);
  FFiles = new QTreeView(this);
  FFiles->setModel(FFileModel);
  FFiles->setRootIsDecorated(false);
  left->addWidget(FTree, 1);
  left->addWidget(FFiles, 1);
  layout->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  ListBox1 = new QListWidget(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  right->addWidget(ListBox1, 1);
  right->addWidget(Memo1, 2);
  auto* buttons = new QHBoxLayout;
  btCharger = new QPushButton(shared::LanguageText(9025, "Charger"), this);
  auto* stop = new QPushButton(shared::LanguageText(9026, "Stop"), this);
  // Same caption as the Charger button; only the tooltip tells the batch run apart.
  auto* batch = new QPushButton(shared::LanguageText(9025, "Charger"), this);
  batch->setToolTip(shared::LanguageText(9027, "Lecture de toutes les liasses des deux premiers fichiers"));
  buttons->addWidget(btCharger);
  buttons->addWidget(stop);
  buttons->addWidget(batch);
  right->addLayout(buttons);
  layout->addLayout(right, 2);
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& i) { FFiles->setRootIndex(FFileModel->setRootPath(FFolders->filePath(i))); });
  connect(FFiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& i) { LoadFile(FFileModel->filePath(i)); });
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) { ShowReturn(row); });
  // A double-click on a return acts like pressing Charger.
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { btCharger->click(); });
  connect(btCharger, &QPushButton::clicked, this, [this] { Charger(); });
  connect(stop, &QPushButton::clicked, this, [this] { FStop = true; });
  connect(batch, &QPushButton::clicked, this, [this] {
    BatchRun();
    // The dialog closes after the batch, including when Stop ended it early.
    accept();
  });
  resize(900, 600);
}

// The list and memo are emptied first, so a file that fails leaves nothing from the previous one.
// FFile keeps the path even when loading fails.
bool TfrmTestEdiCga::LoadFile(const QString& path) {
  ListBox1->clear();
  Memo1->clear();
  FFile = path;
  try {
    FInterchange.LoadFile(path);
  } catch (const EImportError& e) {
    // Reset to empty, so a failed file leaves no interchange for later list rows to parse.
    FInterchange = {};
    Memo1->setPlainText(e.Message());
    return false;
  }
  ListBox1->addItems(FInterchange.Items());
  return true;
}

void TfrmTestEdiCga::ShowReturn(int index) {
  Memo1->clear();
  // currentRowChanged sends -1 when the list is cleared, which leaves the memo empty.
  if (index < 0) return;
  TTDFC_Parseur parser(QString(), false);
  QList<TDFC_Valeur> keys;
  try {
    keys = FInterchange.ParseMessage(index, parser);
  } catch (const EImportError& e) {
    Memo1->setPlainText(e.Message());
    return;
  }
  QStringList lines;
  for (int k = 0; k < keys.size(); ++k)
    lines << QStringLiteral("%1 : %2 = %3").arg(k + 1, 4, 10, QLatin1Char('0')).arg(keys[k].Key(), keys[k].Valeur);
  Memo1->setPlainText(lines.join(u'\n'));
}

bool TfrmTestEdiCga::Charger() {
  const int index = ListBox1->currentRow();
  if (index < 0) return false;
  TTDFC_Parseur parser(QString(), false);
  try {
    FInterchange.ParseMessage(index, parser);
  } catch (const EImportError& e) {
    Memo1->setPlainText(e.Message());
    return false;
  }
  // A message whose parse gave no return stops here with false.
  if (!parser.HasReturn()) return false;
  TImportDictionary dictionary;
  // Without the history book the dictionary stays empty and the import runs with no values.
  if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory))
    StoreReturn(parser, ReturnMapping(*history, parser.IsSimplified()), dictionary);
  const TFileInfos infos = ReadFileInfos(dictionary);
  TImportChoice choice;
  // Only the second entry changes anything. It carries 2 when the return has dates, or kClearYear
  // when it has none. The other entries stay kNoYear or -1.
  choice.Items = {kNoYear, infos.Dates.isEmpty() ? kClearYear : 2, kNoYear, -1, -1};
  choice.Dates = infos.Dates;
  choice.Nom = infos.Nom;
  TShellCompanyLoadHost host(1);
  TShellImportExtras extras;
  return TImportIntoDossier(host, extras, dictionary).Run(choice); // asks before column 2 changes
}

// FStop is reset at each start. Because processEvents runs once per return, the Stop button can
// set it between two returns.
void TfrmTestEdiCga::BatchRun() {
  FStop = false;
  const QModelIndex root = FFiles->rootIndex();
  // Only the first two rows of the file view's current folder are read, in the model's order.
  for (int f = 0; f < std::min(2, FFileModel->rowCount(root)) && !FStop; ++f) {
    const QString path = FFileModel->filePath(FFileModel->index(f, 0, root));
    TEdiInterchange interchange;
    try {
      interchange.LoadFile(path);
    } catch (const EImportError& e) {
      app::DebugTrace(e.Message());
      // A file that fails to load is traced and skipped, and the batch moves on to the next file.
      continue;
    }
    // At most 21 returns per file are parsed.
    for (int r = 0; r < std::min(21, interchange.Count()) && !FStop; ++r) {
      QApplication::processEvents();
      TTDFC_Parseur parser(QString(), false);
      try {
        interchange.ParseMessage(r, parser);
      } catch (const EImportError& e) {
        app::DebugTrace(e.Message());
        continue;
      }
      // The title names the file and the return being parsed, which shows progress while events
      // are processed.
      setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" : ") + parser.Liasse().Nom);
      app::DebugTrace(QStringLiteral("%1 : liasse %2, %3 valeurs, clôture %4")
                          .arg(QFileInfo(path).fileName()).arg(r + 1).arg(parser.GetKeys().size()).arg(parser.GetDateCloture()));
    }
  }
}

} // namespace zelvane::imports::forms
