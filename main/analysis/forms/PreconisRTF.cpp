/*
 * Shows a dialog holding a read-only rich-text document loaded from the program folder, with the
 * file name chosen for the current language index. When that file does not load, a one-line RTF
 * message naming the missing path is shown in its place. An Ok button accepts the dialog.
 */
#include "main/analysis/forms/PreconisRTF.h"
#include "main/shell/panes/DefinitionWindows.h"
#include "shared/LanguageLibrary.h"

#include "platform/ini/Folders.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextEditor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

TPreconisRTF::TPreconisRTF(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PreconisRTF"));
  setWindowTitle(shared::LanguageText(8515, "Explications sur les évolutions des préconisations"));
  RichText = new richtext::TRichTextEditor(this);
  RichText->setObjectName(QStringLiteral("RichText"));
  RichText->Document().SetReadOnly(true);
  const QString path = ini::ProgramFolder() + u'/' + app::DefinitionDocumentName(QStringLiteral("preconisations.rtf"), shared::LanguageIndex());
  // The fallback text is wrapped in a minimal RTF group so that the same rich-text loader can read
  // it from memory.
  if (!RichText->Document().RichTextLoadFile(path, richtext::sfRtf))
    RichText->Document().RichTextLoadFromMemory(
        (QStringLiteral("{\\rtf1 ") + shared::LanguageText(9482, "Le fichier %1 est introuvable.").arg(path) + u'}').toUtf8());
  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(RichText);
  layout->addLayout(buttons);
  ok->setFocus(); // Return closes the window as opened: the read-only text would keep the key
  resize(880, 560); // the text's page is wider than 640 pixels
}

} // namespace zelvane::analysis::forms
