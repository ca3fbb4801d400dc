#pragma once
// "Exporter les tableaux vers Excel": the tables to export, the file and where its sheets go.
#include "main/output/reports/ExcelExport.h"
#include "main/shell/ZelvaneForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zelvane::reports::forms {

class TExportExcel : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TExportExcel(QWidget* parent = nullptr);

  QCheckBox *ckHist, *ckCompos, *ckfact, *ckAnnuels, *ckTres, *ckEval;
  QPushButton *Button4, *Button5, *Button1, *Button2, *Button3;
  QLineEdit* Edit1;
  QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
  QComboBox* ComboBox1;
  QProgressBar* ProgressBar1;
  int Tag = 0;

  // The dossier's books and windows (the shell's by default; tests give their own).
  std::function<TExportSources()> Sources;
  // Opens the written file (the desktop's program by default; a failure is told, then its folder
  // opened).
  std::function<bool(const QString&)> OpenFile;
  // Asks for a file name ("..."); the save dialog by default.
  std::function<QString(const QString& current)> AskFileName;

  TExportChoices Choices() const;
  // Reads the chosen file's sheets into the list; `afterBrowse` selects the first.
  void AnalyseFile(bool afterBrowse);
  void Button2Click();
  // The word once the file is written.
  static QString ExportDoneText(const QString& target);
  // The word when the chosen file's sheets cannot be read.
  static QString UnreadableFileText(const QString& file);
  // The three lines when the desktop opened no program for the written file, with the system's number.
  static QString OpenFailureText(int code);
  // The file proposed: the one last written when it was for this dossier; for another dossier, a
  // file named after this one in that folder.
  static QString ProposedFile(const QString& remembered, const QString& rememberedDossier, const QString& dossierFile,
                              const QString& dossierName);

private:
  void UpdateExportButton();
  void SaveState() const;
  QList<QCheckBox*> Boxes() const;
};

// Shown modally from the menu.
void ShowExportExcel(QWidget* parent);

} // namespace zelvane::reports::forms
