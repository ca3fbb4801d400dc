#pragma once
// "Chargement d'entreprise(s) Korva": the dossier name, the identity company, and the year each
// column takes from which company, with the columns' currency and scale; and "Choix du pays".
#include "main/shell/ZelvaneForm.h"
#include "main/imports/YearSelection.h"

#include <QList>

class QButtonGroup;
class QComboBox;
class QListWidget;

namespace zelvane::imports::forms {

class TSelectTrevix : public app::TZelvaneForm {
  Q_OBJECT
public:
  TSelectTrevix(TYearSelection& selection, QWidget* parent = nullptr);
  void Traduire() override;
  void Button1Click();
  // A year combo of a frame moved (column 1..5).
  void cb1Change(int frame, int column, int item);
  QComboBox* YearCombo(int frame, int column) const { return FYears.value(frame).value(column - 1); }
  QComboBox* cbNom() const { return FName; }
  QComboBox* cbMulti(int column) const { return FScales[column - 1]; }
  QComboBox* cbDevises(int column) const { return FCurrencies[column - 1]; }
  QButtonGroup* Identity() const { return FIdentity; }

private:
  // The combos show what the selection holds.
  void ShowChoices();
  TYearSelection& FSelection;
  QComboBox* FName;
  QButtonGroup* FIdentity;
  QList<QList<QComboBox*>> FYears;
  QComboBox* FScales[TYearSelection::kColumns];
  QComboBox* FCurrencies[TYearSelection::kColumns];
  bool FChanging = false;
};

class TSelectPays : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TSelectPays(QWidget* parent = nullptr);
  void Traduire() override;
  void OKClick();
  QListWidget* ListePays() const { return FList; }

private:
  QListWidget* FList;
};

// The company load's dialogs: true for OK; the country index, -1 for Cancel.
bool SelectYears(TYearSelection& selection);
int ChooseCountry();

} // namespace zelvane::imports::forms
