#include "main/window/AffichageDlg.h"

#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace zelvane::app {

TAffichageDlg::TAffichageDlg(QWidget* parent) : TZelvaneForm(parent, 158) {
  setObjectName(QStringLiteral("AffichageDlg"));
  FstZoom = new QLabel(this);
  FstZoom->setObjectName(QStringLiteral("stZoom"));
  FebZoom = new QLineEdit(this);
  FebZoom->setObjectName(QStringLiteral("ebZoom"));
  FudZoom = new QSpinBox(this);
  FudZoom->setObjectName(QStringLiteral("udZoom"));
  FudZoom->setRange(10, 400);
  FudZoom->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  FudZoom->setMaximumWidth(20);
  connect(FudZoom, &QSpinBox::valueChanged, this, [this](int v) { FebZoom->setText(QString::number(v)); });
  FckEquerre = new QCheckBox(this);
  FckEquerre->setObjectName(QStringLiteral("ckEquerre"));
  FbtOk = new QPushButton(this);
  FbtOk->setObjectName(QStringLiteral("btOk"));
  FbtOk->setDefault(true);
  FbtAnnuler = new QPushButton(this);
  FbtAnnuler->setObjectName(QStringLiteral("btAnnuler"));
  connect(FbtOk, &QPushButton::clicked, this, &TAffichageDlg::btOkClick);
  connect(FbtAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  auto* grid = new QGridLayout(this);
  grid->addWidget(FstZoom, 0, 0);
  grid->addWidget(FebZoom, 0, 1);
  grid->addWidget(FudZoom, 0, 2);
  grid->addWidget(FckEquerre, 1, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FbtOk);
  buttons->addWidget(FbtAnnuler);
  buttons->addWidget(btAide());
  grid->addLayout(buttons, 2, 0, 1, 3);
  FormCreate();
}

void TAffichageDlg::Traduire() {
  auto text = [](int id, const char* fallback) { return shared::LanguageText(id, fallback); };
  setWindowTitle(text(3300, "Paramètres d'affichage"));
  FstZoom->setText(text(3306, "Zoom :"));
  FckEquerre->setText(text(3305, "Equerre"));
  FbtOk->setText(text(0, "O&k"));
  FbtAnnuler->setText(text(1, "Annuler"));
  btAide()->setText(text(2, "A&ide"));
}

void TAffichageDlg::FormCreate() {
  TZelvaneForm::FormCreate();
  bool ok = false;
  int zoom = shared::ReadIniString(QStringLiteral("Params"), QStringLiteral("ebZoom.text"), QStringLiteral("100")).toInt(&ok);
  if (!ok) zoom = 100;
  FudZoom->setValue(zoom);
  FebZoom->setText(QString::number(FudZoom->value()));
  FckEquerre->setChecked(shared::ReadIniBool(QStringLiteral("Affichage"), QStringLiteral("Equerre"), true));
}

void TAffichageDlg::btOkClick() {
  ui::BeginWaitCursor();
  hide();
  bool ok = false;
  const int zoom = FebZoom->text().trimmed().toInt(&ok);
  if (!ok) {
    ui::MessageDlg(shared::LanguageText(7903, "'%1' n'est pas une valeur entière correcte").arg(FebZoom->text()), ui::TMsgDlgType::mtError, ui::mbOK);
  } else {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* child = qobject_cast<TMDIChildForm*>(w)) child->F1Book()->SetViewScale(std::clamp(zoom, 10, 400));
    shared::WriteIniString(QStringLiteral("Params"), QStringLiteral("ebZoom.text"), FebZoom->text());
    shared::WriteIniBool(QStringLiteral("Affichage"), QStringLiteral("Equerre"), FckEquerre->isChecked());
  }
  ui::EndWaitCursor();
  if (auto* main = dynamic_cast<TZelvaneHistPrev*>(MainWindow())) main->StopStatusGauge();
  done(ok ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace zelvane::app
