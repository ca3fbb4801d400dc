/*
 * Builds the information box shown when an entry currency is chosen, and shows it unless the user
 * has turned it off. The check box writes the [Preferences] DeviseInfo flag as soon as it is
 * clicked. ShowDeviseInfo reads that flag before each showing, so once the flag is true the box is
 * no longer shown.
 */
#include "main/analysis/forms/DeviseInfo.h"
#include "shared/LanguageLibrary.h"

#include "shared/ZelvaneIni.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

TDeviseInfo::TDeviseInfo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DeviseInfo"));
  setWindowTitle(shared::LanguageText(8400, "Choix d'une devise en entrée"));
  auto* heading = new QLabel(shared::LanguageText(8401, "Information :"), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  auto* text = new QLabel(shared::LanguageText(8520, "Le changement de devise des valeurs entrées ne convertit pas ces valeurs dans la devise choisie. "
                                         "Elle informe seulement sur la devise dans laquelle les valeurs ont été entrées ou récupérées."),
                          this);
  text->setWordWrap(true);
  text->setMinimumWidth(360);
  CheckBox1 = new QCheckBox(shared::LanguageText(8402, "Ne plus afficher"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // The flag is written on every click, ticked or not, so unticking before closing brings the box
  // back next time; closing the box saves nothing itself.
  connect(CheckBox1, &QCheckBox::clicked, this,
          [](bool on) { shared::WriteIniBool(QStringLiteral("Preferences"), QStringLiteral("DeviseInfo"), on); });
  auto* close = new QPushButton(shared::LanguageText(8403, "&Fermer"), this);
  close->setObjectName(QStringLiteral("Button1"));
  // Default button, so Enter closes the box through accept.
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addWidget(CheckBox1);
  row->addStretch();
  row->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(text);
  layout->addLayout(row);
}

void ShowDeviseInfo(QWidget* parent) {
  // With no entry in the ini file the default is false and the box is shown.
  if (shared::ReadIniBool(QStringLiteral("Preferences"), QStringLiteral("DeviseInfo"), false)) return;
  TDeviseInfo box(parent);
  box.exec();
}

} // namespace zelvane::analysis::forms
