#include "main/dossier/forms/DefinitionRatios.h"
#include "shared/LanguageLibrary.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zelvane::dossier {

TDefinitionRatios::TDefinitionRatios(QWidget* parent) : QFrame(parent) {
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  MyPanel1 = new QFrame(this);
  MyPanel1->setObjectName(QStringLiteral("MyPanel1"));
  MyPanel1->setFixedHeight(kFolded);
  MyPanel1->installEventFilter(this);
  // The options keep their height; the folded strip shows their first line only.
  FOptions = new QWidget(MyPanel1);
  Label1 = new QLabel(shared::LanguageText(8475, "Affichage :"), FOptions);
  cbActive = new QCheckBox(shared::LanguageText(8476, "Activé"), FOptions);
  cbActive->setToolTip(shared::LanguageText(8477, "Affiche/masque cette fenêtre"));
  cbActive->setChecked(true);
  rbInfos = new QRadioButton(shared::LanguageText(8478, "Lorsque des informations sont disponibles"), FOptions);
  rbInfos->setToolTip(shared::LanguageText(8479, "Affiche cette fenêtre uniquement lorsque l'historique est affiché"));
  rbInfos->setEnabled(false);
  rbAnyTime = new QRadioButton(shared::LanguageText(8480, "Permanent"), FOptions);
  rbAnyTime->setToolTip(shared::LanguageText(8481, "Affiche cette fenêtre dès que des informations sont disponibles"));
  rbAnyTime->setChecked(true);
  auto* options = new QVBoxLayout(FOptions);
  options->setContentsMargins(2, 0, 2, 0);
  options->setSpacing(1);
  auto* head = new QHBoxLayout;
  head->addWidget(Label1, 1);
  head->addWidget(cbActive);
  options->addLayout(head);
  options->addWidget(rbInfos);
  options->addWidget(rbAnyTime);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Memo1, 1);
  layout->addWidget(MyPanel1);
  connect(cbActive, &QCheckBox::clicked, this, &TDefinitionRatios::cbActiveClick);
}

void TDefinitionRatios::MyPanel1MouseEnter() { MyPanel1->setFixedHeight(kUnfolded); }

void TDefinitionRatios::MyPanel1MouseLeave() { MyPanel1->setFixedHeight(kFolded); }

void TDefinitionRatios::cbActiveClick() {
  MyPanel1MouseLeave();
  const bool on = cbActive->isChecked();
  if (CheckMenuItem) {
    CheckMenuItem(QStringLiteral("mnInfosAucune"), !on);
    CheckMenuItem(QStringLiteral("mnInfosFenetre"), on);
  }
  if (!on && OnHide) OnHide();
}

bool TDefinitionRatios::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MyPanel1 && event->type() == QEvent::Resize)
    FOptions->setGeometry(0, 0, MyPanel1->width(), std::max(FOptions->sizeHint().height(), kUnfolded));
  if (watched == MyPanel1 && event->type() == QEvent::Enter) MyPanel1MouseEnter();
  else if (watched == MyPanel1 && event->type() == QEvent::Leave) MyPanel1MouseLeave();
  return QFrame::eventFilter(watched, event);
}

} // namespace zelvane::dossier
