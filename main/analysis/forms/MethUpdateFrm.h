#pragma once
// "Actualisation des préconisations et du choix des méthodes": the methods whose recommendation
// changed, to confirm; the earlier forced choices, to review.
#include "main/analysis/MethodUpdate.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QSplitter;
class QVBoxLayout;

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis::forms {

class TfrmMethode;

class TMethUpdateFrm : public QDialog {
  Q_OBJECT
public:
  // `steps`: the option "Etapes intermédiaires" (the button "Suivant >" shown).
  TMethUpdateFrm(sheet::TBook& valuation, bool steps, QWidget* parent = nullptr);
  ~TMethUpdateFrm() override;
  int ChangeCount() const { return FUpdate.ChangeCount(); }
  const TMethodUpdate& Update() const { return FUpdate; }
  void Button2Click();
  void Button1Click();

  QLabel *Intro, *JvLabel1;
  QPushButton *Button1, *Button2;
  // Per change entry its "Nouvel état" box; per forced entry its frame (null for the other kind).
  std::vector<QCheckBox*> NewStates;
  std::vector<TfrmMethode*> Frames;

protected:
  // Shown over the window the recalculation came from: it takes the keyboard, on its first choice.
  void showEvent(QShowEvent* event) override;
  // Escape or the window given up: the choices the steps wrote go back, the boxes with them.
  void reject() override;

private:
  void Build();
  void FitHeight(int base);

  sheet::TBook& FValuation;
  TMethodUpdate FUpdate;
  QSplitter* FSplitter;
  QLabel *FPreviousHead, *FNowHead; // the state columns' headings
  QWidget* FTitleSpace;               // above the titles' column
  QWidget *FChanges, *FForced;
  QVBoxLayout *FChangesLayout, *FForcedLayout;
  int FContentHeight = 0;
};

// After a user's recalculation on the valuation: the window when methods changed (modal, or
// always on top in the maker-site mode). "Ok" marks the dossier modified and recalculates.
void ShowMethodUpdate(QWidget* parent);
// The valuation window's request for the peripheral methods: nothing to show.
inline void ShowPeripheralMethods() {}

} // namespace zelvane::analysis::forms
