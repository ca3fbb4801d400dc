#include "main/dossier/forms/RemplacerNom.h"

#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelvane::dossier {

TRemplacerNom::TRemplacerNom(QWidget* parent) : TZelvaneForm(parent) {
  setWindowTitle(shared::LanguageText(8200, "Nouveau nom de dossier"));
  btAide()->hide(); // a question without a help page
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(6);
  const auto text = [this](const QString& words) {
    auto* label = new QLabel(words, this);
    label->setWordWrap(true);
    return label;
  };
  // A choice with its note under it, the note set in by the width of the round button.
  const auto choice = [&](QRadioButton* button, const QString& note) {
    layout->addWidget(button);
    auto* indented = new QHBoxLayout;
    indented->setContentsMargins(24, 0, 0, 6);
    indented->addWidget(text(note));
    layout->addLayout(indented);
  };
  layout->addWidget(text(shared::LanguageText(8201, "Le nom de votre dossier a changé.\n\nChoisissez ci-dessous, soit de conserver l'ancien dossier et de "
                                                    "créer un autre dossier, soit de remplacer l'ancien dossier par un nouveau avec le nom que vous "
                                                    "avez choisi :")));
  layout->addSpacing(6);
  ckConserver = new QRadioButton(shared::LanguageText(8202, "Conserver le dossier précédent et créer un nouveau dossier"), this);
  ckConserver->setChecked(true);
  choice(ckConserver, shared::LanguageText(8203, "De nouveaux fichiers seront créés avec le nouveau nom de dossier que vous avez choisi.\n"
                                                 "Les anciens fichiers restent intacts sur le disque dur et conservent l'ancien nom."));
  ckRemplacer = new QRadioButton(shared::LanguageText(8204, "Remplacer le dossier précédent par le nouveau"), this);
  choice(ckRemplacer, shared::LanguageText(8205, "Les fichiers précédents seront remplacés par ceux avec le nouveau nom de dossier."));
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
  auto* cancel = new QPushButton(shared::LanguageText(1, "Annuler"), this);
  ok->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { done(ckConserver->isChecked() ? ui::mrYes : ui::mrOk); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
  setMinimumWidth(600);
  FormCreate();
}

int AskRenameChoice() {
  TRemplacerNom dialog(QApplication::activeWindow());
  const int result = dialog.exec();
  return result == ui::mrYes || result == ui::mrOk ? result : int(ui::mrCancel);
}

} // namespace zelvane::dossier
