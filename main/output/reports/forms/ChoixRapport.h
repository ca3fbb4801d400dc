#pragma once
// "Génération": the parts of the report to write and the page set-up (margins, first page number,
// header and footer), thin over `TReportChoices` and `richtext::TMiseEnPage`.
#include "platform/richtext/MiseEnPage.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace zelvane::reports {
class TReportChoices;
}

namespace zelvane::reports::forms {

class TChoixRapport : public QDialog {
  Q_OBJECT
public:
  static inline const QString kSection = QStringLiteral("TChoixRapport");
  // `choices` outlives the dialog; the check boxes are made for the existing tags.
  explicit TChoixRapport(TReportChoices& choices, QWidget* parent = nullptr);

  // The check boxes again, after the dossier changed.
  void Arrange();
  // 1 checked, 2 not checked, 0 no such box.
  int WhatIsThisTag(int tag) const;
  // The page set-up of the dialog's edits.
  richtext::TMiseEnPage Values() const;
  // The margins, header and footer kept in the settings (those of the dialog's last use).
  static richtext::TMiseEnPage StoredValues();
  // The margins' message when the top or bottom one lies outside 1,7 .. 5 cm; empty otherwise.
  static QString CheckMargins(const richtext::TMiseEnPage& page);
  // "Rédiger": keeps the edits in the settings file; closes with OK unless a margin is refused.
  void Rediger();

  QCheckBox* CheckBox(int tag) const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void Refresh();
  void InsertField(const QString& code);

  TReportChoices& FChoices;
  QWidget* FList = nullptr;
  QVBoxLayout* FListLayout = nullptr;
  std::map<int, QCheckBox*> FBoxes;
  QPushButton *FTous = nullptr, *FAucun = nullptr;
  QLineEdit *FLeft, *FRight, *FBottom, *FTop;
  QSpinBox* FStart;
  QLineEdit* FParts[6];
  QLineEdit* FLastPart = nullptr;
};

} // namespace zelvane::reports::forms
