#pragma once
// The label language of the workbooks and the balance-sheet presentation (Anglo-Saxon or
// European), with a preview of the current row's label in the three languages.
#include "main/settings/forms/LabelLanguageHost.h"
#include "main/shell/ZelvaneForm.h"
#include "main/settings/LabelLanguage.h"

class QGroupBox;
class QListWidget;
class QRadioButton;
class QTreeWidget;

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::settings::forms {

// The three languages as the parameter book names them (the cells under "L_LANGUE").
QStringList LabelLanguageNames();

using TShellLabelLanguageHost = app::TLabelLanguageHost;

class TTraductionDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TTraductionDlg(ILabelLanguageHost& host, QWidget* parent = nullptr);
  void Traduire() override;
  void FormCreate() override;
  // The preview tree for the active cell of the current workbook window (empty without one).
  void BuildPreview();
  void ActiverDesactiverBoutonOk();
  void btOkClick();
  QTreeWidget* TreeView1() const { return FTree; }
  QListWidget* lbTraduireVers() const { return FList; }
  QRadioButton* rbAngloSaxon() const { return FAngloSaxon; }
  QRadioButton* rbEuropeen() const { return FEuropeen; }
  QPushButton* btOk() const { return FOk; }

private:
  ILabelLanguageHost& FHost;
  QTreeWidget* FTree;
  QListWidget* FList;
  QGroupBox* FFormat;
  QRadioButton *FAngloSaxon, *FEuropeen;
  QPushButton* FOk;
  int FIndbil = 1;
};

} // namespace zelvane::settings::forms
