/*
 * Shows the companies of an already-read international export in a non-modal dialog and loads the
 * chosen one into the history. OpenUlmexExport asks for the file, reads it and hands the export by
 * value to TUlmexForm, which owns it from then on. The country combo box drives ComboBox1Click,
 * which rebuilds the list from FExport.Filter. Each list item carries its record index, so
 * LoadSelected can find the record again after any filtering.
 */
#include "main/imports/forms/UlmexForm.h"

#include "main/imports/UlmexLoad.h"
#include "main/imports/forms/CompanyLoadHost.h"
#include "main/shell/messages/ExceptionLog.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/LanguageLibrary.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace zelvane::imports::forms {

TUlmexForm::TUlmexForm(TUlmexExport exportFile, QWidget* parent) : QDialog(parent), FExport(std::move(exportFile)) {
  setObjectName(QStringLiteral("TUlmexForm"));
  setWindowTitle(QStringLiteral("UlmexForm"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(shared::LanguageText(9470, "Filtrer sur"), this));
  FFilter = new QComboBox(this);
  FFilter->setObjectName(QStringLiteral("ComboBox1"));
  // The empty entry goes last and is the one selected below, so the form opens on it rather than
  // on a country.
  FFilter->addItems({"FR", "BE", "DE", "GB", "IT", "NL", "IE", "US", "CH", "JP", "CN", "KR", "AU", ""});
  FFilter->setCurrentIndex(FFilter->count() - 1);
  top->addWidget(FFilter);
  top->addStretch();
  layout->addLayout(top);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("ListBox1"));
  layout->addWidget(FList);
  auto* buttons = new QHBoxLayout;
  auto* load = new QPushButton(shared::LanguageText(9471, "Charger"), this);
  load->setObjectName(QStringLiteral("Charger"));
  auto* close = new QPushButton(shared::LanguageText(9472, "Fermer"), this);
  close->setObjectName(QStringLiteral("Button1"));
  buttons->addStretch();
  buttons->addWidget(load);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // The signal is connected after setCurrentIndex, so that first selection fires nothing; the
  // explicit ComboBox1Click at the end of the constructor fills the list the first time.
  connect(FFilter, &QComboBox::currentIndexChanged, this, &TUlmexForm::ComboBox1Click);
  connect(FList, &QListWidget::itemDoubleClicked, this, [this] { LoadSelected(); });
  connect(load, &QPushButton::clicked, this, [this] { LoadSelected(); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  resize(520, 560);
  ComboBox1Click();
}

void TUlmexForm::ComboBox1Click() {
  FList->clear();
  for (const int i : FExport.Filter(FFilter->currentText())) {
    const TUlmexRecord& r = FExport.Records()[i];
    auto* item = new QListWidgetItem(r.Name + QLatin1Char('\t') + r.Consolidation, FList);
    // The list shows a filtered subset, so a row number is not a record number; the index into
    // Records() is kept on the item and read back by LoadSelected.
    item->setData(Qt::UserRole, i);
  }
}

bool TUlmexForm::LoadSelected() {
  const QListWidgetItem* item = FList->currentItem();
  if (!item) return false;
  const int i = item->data(Qt::UserRole).toInt();
  // Checks the stored index against the current record count before Record(i) is used; a missing
  // or out-of-range index gives false without loading.
  if (i < 0 || i >= FExport.Records().size()) return false;
  return TUlmexLoad(HistoryCompanyLoadHost()).LoadRecord(FExport.Record(i));
}

void OpenUlmexExport(QWidget* parent) {
  ini::TIniFile settings(QStringLiteral("zelvane7.ini"));
  const QString folder = settings.ReadString(QStringLiteral("Ulmex"), QStringLiteral("Dossier"), QString());
  const QString path = QFileDialog::getOpenFileName(parent, shared::LanguageText(9473, "Export de la base internationale"), folder,
                                                    shared::LanguageText(9474, "Export XML (*.xml)"));
  if (path.isEmpty()) return;
  // The folder is saved as soon as a file is chosen, so it is kept even when the read below fails.
  settings.WriteString(QStringLiteral("Ulmex"), QStringLiteral("Dossier"), QFileInfo(path).absolutePath());
  std::optional<TUlmexExport> file;
  QString fault;
  {
    const app::TReportedExceptions reported; // the message below says what the file lacks
    const ui::TWaitCursor wait;
    // Only EUlmexError is caught; its message is shown after the wait cursor's scope has closed,
    // and any other exception leaves this function.
    try {
      file = TUlmexExport::Read(path);
    } catch (const EUlmexError& e) {
      fault = e.Message;
    }
  }
  if (!file) {
    ui::MessageDlg(fault, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // A notice is only a warning: the form still opens with the records that were read.
  if (!file->Notice().isEmpty()) ui::MessageDlg(file->Notice(), ui::TMsgDlgType::mtWarning, ui::mbOK);
  auto* form = new TUlmexForm(std::move(*file), parent);
  // The form is shown without a modal loop and deletes itself, with the export it owns, when
  // closed.
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
}

} // namespace zelvane::imports::forms
