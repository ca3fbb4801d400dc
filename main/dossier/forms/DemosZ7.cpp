/*
 * Reloads, recalculates and saves in place a list of dossiers, by handing a settings::TDemosBatch
 * a host object built on the shell. TShellDemosHost does loading and saving through the shared
 * dossier file object, recalculation through the main window, and progress through the form's bar.
 * Load and save failures reach the batch as std::runtime_error carrying a message. Each click on
 * "Lancer" makes a fresh host and runs the memo's lines through the batch. InstallDemosZ7
 * registers the dialog under its class name with the tool dialogs.
 */
#include "main/dossier/forms/DemosZ7.h"

#include "main/dossier/DossierFileError.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/forms/DossierFileServices.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Zelvane.h"
#include "main/settings/forms/ToolDialogs.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace zelvane::dossier {

void TShellDemosHost::SetMaximum(int count) {
  FBar->setRange(0, count);
  FBar->setValue(0);
}

// FileName must be set before LoadDossier, which reads it. The dossier error is turned into a
// standard exception carrying the same message, so the batch needs no dossier types.
void TShellDemosHost::Load(const QString& path) {
  dossier::TXmlZelvane& file = dossier::DossierFile();
  file.FileName = path;
  try {
    file.LoadDossier();
  } catch (const dossier::EDossierFileError& e) {
    throw std::runtime_error(e.Message().toStdString());
  }
}

// Without a main window nothing is recalculated.
void TShellDemosHost::Recalculate() {
  if (app::IMainWindow* main = app::MainWindow()) main->Recalculate();
}

void TShellDemosHost::SetModified() { app::Zelvane().SetModified(true); }

// A false return from SaveDossier is reported to the batch as an exception with a French message.
void TShellDemosHost::Save(const QString& path) {
  dossier::TXmlZelvane& file = dossier::DossierFile();
  file.FileName = path;
  if (!file.SaveDossier()) throw std::runtime_error("le dossier n'a pas pu être enregistré");
}

void TShellDemosHost::FinishProgress() {
  if (app::TInfoDlg* dlg = app::InfoDlg()) dlg->Finished();
}

// processEvents lets the bar repaint during the run; any other pending events, clicks included,
// are handled at this point too.
void TShellDemosHost::Step() {
  FBar->setValue(FBar->value() + 1);
  QApplication::processEvents();
}

void TShellDemosHost::ShowError(const QString& message) { ui::MessageDlg(message, ui::TMsgDlgType::mtError, ui::mbOK); }

TDemosZ7::TDemosZ7(QWidget* parent) : TZelvaneForm(parent) {
  setObjectName(QStringLiteral("DemosZ7"));
  setWindowTitle(QStringLiteral("DemosZ7"));
  FMemo = new QPlainTextEdit(this); // the list starts empty
  FMemo->setObjectName(QStringLiteral("Memo1"));
  FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* run = new QPushButton(shared::LanguageText(9023, "Lancer"), this);
  run->setObjectName(QStringLiteral("Button1"));
  connect(run, &QPushButton::clicked, this, &TDemosZ7::Button1Click);
  FBar = new QProgressBar(this);
  FBar->setObjectName(QStringLiteral("ProgressBar1"));
  btAide()->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FMemo);
  layout->addWidget(run);
  layout->addWidget(FBar);
  resize(520, 360);
  FormCreate();
}

// Splitting on '\n' keeps empty lines, so a trailing newline gives the batch an empty last entry.
void TDemosZ7::Button1Click() {
  TShellDemosHost host(FBar);
  settings::TDemosBatch::Run(FMemo->toPlainText().split(QLatin1Char('\n')), host);
}

// With no owner given, the main window's widget becomes the parent when one exists.
int ShowDemosZ7(QWidget* owner) {
  if (!owner)
    if (app::IMainWindow* main = app::MainWindow()) owner = main->Widget();
  TDemosZ7 dialog(owner);
  return dialog.exec() == QDialog::Accepted ? ui::mrOk : ui::mrCancel;
}

void InstallDemosZ7() {
  settings::forms::AddToolDialog(QStringLiteral("TDemosZ7"), [] { return ShowDemosZ7(); });
}

} // namespace zelvane::dossier
