#pragma once
// The graph choice dialog dropped under the main window's graph button: three groups of graphs
// (operating, balance sheet, treasury), each with a picture button that opens one graph at once
// and a check box for the batch of "&Ok". A kind already docked is brought forward, not doubled.
#include "main/shell/ZelvaneForm.h"

#include <QList>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QFrame;

namespace zelvane::graphs::forms {

class TGraphForm;

class TAfficherGraphiquesDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  // `anchor`: the button it drops under (the main window's tbGraphiques), may be null.
  explicit TAfficherGraphiquesDlg(QWidget* anchor = nullptr, QWidget* parent = nullptr);
  ~TAfficherGraphiquesDlg() override;

  void btTousClick();
  void BtAucunClick();
  void btOkClick();
  // A click on the picture of `tag`.
  void PictureClick(int tag);
  // Opens the graph of `tag` (picture click or a checked box during "&Ok").
  TGraphForm* OpenOneGraph(int tag, bool picture);

  QCheckBox* GraphBox(int tag) const;
  QToolButton* Picture(int tag) const;
  QCheckBox* cbAffTout() const { return FcbAffTout; }
  QPushButton* btOk() const { return FbtOk; }
  QFrame* Panel5() const { return FPanel5; }
  QRadioButton* Radio(int group) const { return FRadios[group]; }
  QGroupBox* GroupBox(int group) const { return FGroups[group]; }
  QLineEdit* Edit1() const { return FEdit1; }
  void Traduire() override;

protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

private:
  struct TGraphItem {
    int Tag;
    int Group;
    QToolButton* Picture;
    QCheckBox* Box;
  };
  void ArrangeForModules();
  void ChooseGroup(int group);
  void AffToutChange();
  void GroupToggle(int group);
  void BoxChanged(int tag);
  void UpdateOk();
  void FitHeight();
  void FitWidth();
  void DropUnderButton();

  QWidget* FAnchor;
  QList<TGraphItem> FItems;
  QRadioButton* FRadios[3] = {};
  QCheckBox* FGroupChecks[3] = {};
  QGroupBox* FGroups[3] = {};
  QFrame* FPanels[3] = {};
  QFrame* FPanel5 = nullptr;
  QScrollArea* FScroll = nullptr;
  QCheckBox* FcbAffTout = nullptr;
  QPushButton *FbtTous = nullptr, *FBtAucun = nullptr, *FbtOk = nullptr, *FbtFermer = nullptr;
  QLineEdit* FEdit1 = nullptr;
  bool FClicksActive = true, FDirectMode = true, FGroupTogglesActive = false, FLoaded = false;
};

} // namespace zelvane::graphs::forms
