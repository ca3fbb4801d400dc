#pragma once
// "Styles": edits the style models of zelvane7.ini with a preview, and applies the chosen one. Every
// edit is written at once; "Annuler" puts the INI file back as it was when the editor opened.
#include "main/shell/ZelvaneForm.h"
#include "main/settings/StyleIniBackup.h"
#include "main/settings/StyleModel.h"

#include <QColor>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFontComboBox;
class QListWidget;
class QPushButton;
class QToolButton;

namespace zelvane::sheet {
class TBook;
namespace view {
class TBookView;
}
} // namespace zelvane::sheet

namespace zelvane::settings::forms {

class TStylesForm : public app::TZelvaneForm {
  Q_OBJECT
public:
  // The input box (caption, prompt, initial text; nothing when cancelled) and the colour dialog
  // (nothing when cancelled); tests script them.
  using TInput = std::function<std::optional<QString>(const QString&, const QString&, const QString&)>;
  using TColourPick = std::function<std::optional<QColor>(const QColor&)>;

  explicit TStylesForm(QWidget* parent = nullptr);
  ~TStylesForm() override;
  void Traduire() override;
  void FormCreate() override;
  void SetInput(TInput input) { FInput = std::move(input); }
  void SetColourPick(TColourPick pick) { FPick = std::move(pick); }

  void btOkClick();
  void btAnnulerClick();
  void cbModelesChange();
  void btNouveauClick();
  void btSupprimerClick();
  void btRenommerClick();
  void btCopierClick();
  void btReinitialiserClick();
  void lbNiveauTitreClick();
  void lbFondsClick();
  void btCouleursClick();
  void btCouleurs2Click();
  void cbPolicesChange();
  void cbTailleChange();
  void StyleButtonClick(int index); // bold, italic, underline
  void MettreAJourApercu();
  void MiseAJourBoutons();
  void WriteModel(const QString& name);

  QListWidget* lbModeles() const { return FModels; }
  QListWidget* lbNiveauTitre() const { return FTexts; }
  QListWidget* lbFonds() const { return FBackgrounds; }
  QPushButton* Button(const char* name) const;
  QComboBox* cbTaille() const { return FSizes; }
  const TStyleModel& Model() const { return FModel; }
  sheet::TBook* Preview() const { return FPreviewBook.get(); }

private:
  QString Selected() const;
  int TextElement() const;
  void Select(int row);
  void EnableButtons();
  bool Warn(int id, const char* fallback);
  std::optional<QString> AskName(int captionId, const char* caption, const QString& initial, QString* name);

  TStyleIniBackup FBackup;
  TStyleModel FModel;
  TInput FInput;
  TColourPick FPick;
  QListWidget *FModels, *FTexts, *FBackgrounds;
  QFontComboBox* FFonts;
  QComboBox* FSizes;
  QToolButton* FStyleButtons[3];
  std::shared_ptr<sheet::TBook> FPreviewBook;
  sheet::view::TBookView* FPreview;
  bool FFilling = false;
};

} // namespace zelvane::settings::forms
