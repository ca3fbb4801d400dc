#pragma once
// "Editeur de définitions v2.75": the definitions of the factors and elementary values of
// lang.xml, shown in one language and edited in another.
#include "expert/editors/DefinitionsEditor.h"

#include <QDialog>
#include <QMainWindow>

class QComboBox;
class QLineEdit;

namespace zelvane::richtext {
class TRichTextEditor;
}
namespace zelvane::ui {
class TDropDownList;
}

namespace zelvane::expert::editors {

class TEditeurs;

// "Ajouter une Langue": the code of a new language.
class TfrmLanguage : public QDialog {
  Q_OBJECT
public:
  explicit TfrmLanguage(QWidget* parent = nullptr);
  QString Code() const;

private:
  QLineEdit* EditLanguage_String;
};

class TfrmDefEditeur : public QMainWindow {
  Q_OBJECT
public:
  TfrmDefEditeur(TEditeurs& editeurs, QWidget* parent = nullptr);
  // Shows the definition of a factor (as the consultation view does).
  void ChoisitFacteur(const QString& nom);

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void Init();
  void RemplitLangues();
  void Refresh_Read();
  void Refresh_Write();
  void ChangeObjet(const QString& nom, bool facteur, const QString& question);
  // A choice in the factor or the elementary list; a list the choice closed opens again.
  void ComboBoxFacteurChange();
  void ComboBoxElementaireChange();
  bool Sauvegarder1Click();
  void Ajoutdunelangue1Click();
  void ButtonDeleteLanguage2Click();
  QString RtfEdition() const;

  TEditeurs& FEditeurs;
  TDefinitionsEditor FEditeur;
  richtext::TRichTextEditor *FRead, *FWrite;
  QComboBox *FLangue, *FLangue2, *FCouleur, *FFond;
  ui::TDropDownList *FFacteurs, *FElementaires;
  bool FRemplit = false;
};

} // namespace zelvane::expert::editors
