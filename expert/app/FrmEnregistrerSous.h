#pragma once
// "Enregistrer sous...": the note to a document, PDF or rich text, packed on request into a zip
// or a self-extracting package, mailed on request; thin over TEnregistrement, TNoteSaver and
// TNoteMailer.
#include "expert/note/NoteEnregistrement.h"

#include <QDialog>

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeView;
class QWidget;

namespace zelvane::richtext {
class TRichTextDocument;
}
namespace zelvane::ui {
class TFolderTreeFollow;
}

namespace zelvane::expert {

class TfrmEnregistrerSous : public QDialog {
  Q_OBJECT
public:
  TfrmEnregistrerSous(richtext::TRichTextDocument& note, const QString& nomDossier, const QString& iniPath, QWidget* parent = nullptr);

  TEnregistrement Choix() const;
  // Saves, packs and mails as chosen; false (the dialog stays) when nothing was saved.
  bool Ok();

  QLineEdit *EditChemin = nullptr, *EditName = nullptr;
  QRadioButton* Formats[3] = {};
  QCheckBox *CheckBoxComp = nullptr, *CheckBoxAutoDecomp = nullptr, *CheckBoxMail = nullptr;

private:
  void Etape(const QString& texte);
  void Actualise();
  richtext::TRichTextDocument& FNote;
  QString FIni;
  int FEtape = 0;
  QFileSystemModel *FDossiers = nullptr, *FFichiers = nullptr;
  QTreeView *FArbre = nullptr, *FListe = nullptr;
  ui::TFolderTreeFollow* FSuivi = nullptr;
  QWidget* FMail = nullptr;
  QLineEdit *FExpediteur = nullptr, *FDestinataires = nullptr, *FSujet = nullptr, *FServeur = nullptr, *FPort = nullptr;
  QPlainTextEdit* FMessage = nullptr;
  QLabel* FProgression = nullptr;
  QPushButton* FOk = nullptr;
};

} // namespace zelvane::expert
