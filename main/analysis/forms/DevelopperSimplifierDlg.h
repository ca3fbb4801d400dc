#pragma once
// "Simplifier/Déployer les tableaux": the masking options of the dossier, tab by tab, with the
// display profiles. Modeless and on top; the state and its rules live in TSimplifierOptions.
#include "main/analysis/SimplifierOptions.h"
#include "main/shell/ZelvaneForm.h"

#include <QPointer>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace zelvane::analysis::forms {

class TDevelopperSimplifierDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TDevelopperSimplifierDlg(QWidget* owner);
  // The one dialog, made on demand and shown.
  static TDevelopperSimplifierDlg* ShowDialog(QWidget* owner);
  static TDevelopperSimplifierDlg* Instance();

  void OkMasquer();  // "&Appliquer"
  void btOkClick();  // apply, then close
  void btTousClick();
  void btAucunClick();
  void ToutClick(int tab, int column);
  void CheckBox1Click(bool checked);
  void cbProfilActifClick(); // loads the selected profile
  void btEnregistrerClick(const QString& typedName = QString()); // empty: asks the name
  void btSupprimerClick();
  void PageControl1Change(int tab);

  QCheckBox* Box(const QString& name) const;
  QComboBox* cbProfilActif() const { return FProfiles; }
  QComboBox* cbProduits() const { return FProducts; }
  QTabWidget* PageControl1() const { return FPages; }
  QLabel* GroupTitle() const { return FGroupTitle; }
  QPushButton* btSupprimer() const { return FDelete; }
  const TSimplifierOptions& Options() const { return FOptions; }

protected:
  void showEvent(QShowEvent* e) override;

private:
  void BuildTab(int tab, const QString& caption);
  void ClickBox(const QString& name, bool checked);
  void WriteBoxes();
  void FillProfiles(const QString& select);
  QString ProfileName() const;
  bool ReferenceSelected() const;
  void UpdateChangeState();
  void AfterLoad(std::optional<int> products);

  TSimplifierOptions FOptions;
  std::map<QString, QCheckBox*> FBoxes;
  QTabWidget* FPages;
  QComboBox* FProfiles;
  QComboBox* FProducts;
  QLabel* FGroupTitle;
  QPushButton* FDelete;
  QCheckBox* FForceAll;
  bool FLoading = true;
  bool FHiddenByDeactivation = false;
};

} // namespace zelvane::analysis::forms
