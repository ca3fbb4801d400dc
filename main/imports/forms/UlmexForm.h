#pragma once
// "UlmexForm": the companies of an international database export, filtered by country; a
// double-click or "Charger" loads the selected one into the history.
#include "main/imports/UlmexExport.h"

#include <QDialog>

class QComboBox;
class QListWidget;

namespace zelvane::imports::forms {

class TUlmexForm : public QDialog {
  Q_OBJECT
public:
  TUlmexForm(TUlmexExport exportFile, QWidget* parent = nullptr);
  void ComboBox1Click();
  // Loads the selected company (after the confirmation); false when none or refused.
  bool LoadSelected();
  QListWidget* ListBox1() const { return FList; }
  QComboBox* ComboBox1() const { return FFilter; }

private:
  TUlmexExport FExport;
  QListWidget* FList;
  QComboBox* FFilter;
};

// "FormatULMEX1": asks for the export (last folder kept), reads it and shows the form. A file that
// cannot be read is named in a message; nothing of the dossier changes.
void OpenUlmexExport(QWidget* parent);

} // namespace zelvane::imports::forms
