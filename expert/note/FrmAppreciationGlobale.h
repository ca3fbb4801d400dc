#pragma once
// "Appréciation globale": the synthesis, the criteria ordered by concern, the factors of the
// selected criterion, the profile and the definition; thin over TAppreciationGlobale.
#include "expert/note/AppreciationGlobale.h"
#include "expert/note/VueExpert.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QTreeWidget;

namespace zelvane::richtext {
class TRichTextEditor;
}

namespace zelvane::expert::note {

class TfrmAppreciationGlobale : public QWidget, public IVueExpert {
  Q_OBJECT
public:
  explicit TfrmAppreciationGlobale(QWidget* parent = nullptr);

  void ModeleChange(int raison) override;
  void ZoomChange(int zoom) override;
  // The profile painted into the 300 x 300 picture the note takes.
  QImage ImageProfil() const;

  void LbCriteresClick();
  TAppreciationGlobale& Vue() { return FVue; }
  QListWidget* LbCriteres() const { return FCriteres; }
  QTreeWidget* LbFacteurs() const { return FFacteurs; }
  QString LibelleFacteurs() const;
  // Label of the selected factor (empty when none).
  QString FacteurSelectionne() const;
  // The administrator's entries "Editer les critères / l'appréciation..." and "Editer les
  // coefficients..." on the criteria list and the synthesis; "Modifiez les propriétés de l'objet..."
  // and "Modifier les valeurs de l'objet.." (given the selected factor's label) on the factor list.
  void MenusAdministrateur(const std::function<void()>& criteres, const std::function<void()>& coefficients,
                           const std::function<void()>& proprietes, const std::function<void(const QString&)>& valeurs);
  richtext::TRichTextEditor* TxSynthese() const { return FTxSynthese; }

  QCheckBox *CkMetaphore = nullptr, *CkFavo = nullptr, *CkDefa = nullptr, *CkDefinition = nullptr, *CkNormalite = nullptr;
  QComboBox* TriFacteurs = nullptr;

  // What to call when "Métaphore" changes: the main window's broadcast; this view alone without it.
  std::function<void()> Diffuse;
  // What to call when "Tri des facteurs :" changes: the note is to be written again.
  std::function<void()> NoteAEcrire;

private:
  void LbFacteursClick();
  TAppreciationGlobale FVue;
  QListWidget* FCriteres = nullptr;
  QTreeWidget* FFacteurs = nullptr;
  QLabel* FLabelFacteurs = nullptr;
  QWidget* FProfil = nullptr;
  richtext::TRichTextEditor *FTxSynthese = nullptr, *FTxDefinition = nullptr;
};

} // namespace zelvane::expert::note
