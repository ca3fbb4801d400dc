#pragma once
// The print dialog: the elements to print, the page layout and the header and footer parts, and the
// three print buttons that start the run. Thin over TPrintOptions, TElementList and TPrintRun.
#include "main/output/print/ElementList.h"
#include "main/output/print/PrintOptions.h"
#include "main/shell/ZelvaneForm.h"

#include <QPrinter>

#include <array>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace zelvane::print {
class TPdfOutput;
}

namespace zelvane::print::forms {

class TImprimerDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TImprimerDlg(QWidget* parent = nullptr);
  ~TImprimerDlg() override;
  void Traduire() override;

  // The dialog's state as options, and back.
  TPrintOptions ReadOptions() const;
  void WriteOptions(const TPrintOptions& options);
  TElementList& Elements() { return FElements; }
  int WhatIsThisTag(unsigned tag) const { return FElements.WhatIsThisTag(tag); }
  void CheckThem(const std::set<int>& codes, bool ticked);

  // Apply ("&Appliquer").
  void Apply();
  // The run, started by one of the three print buttons.
  void btImprimerClick(QAbstractButton* sender);
  // Where the PDF of a run goes (the save dialog; tests set it).
  std::function<QString(const QString& proposed)> AskPdfFile;
  // Opens the written PDF, then its folder after a failure: 0 or the system's result (tests set it).
  std::function<int(const QString& path)> OpenPdf;
  // The printer "Im&primer" prints on.
  QPrinter& Printer() { return *FPrinter; }

  QPushButton* btImprimer = nullptr;
  QPushButton* btApercu = nullptr;
  QPushButton* btPdf = nullptr;
  QPushButton* btFermer = nullptr;
  QPushButton* btAppliquer = nullptr;
  QPushButton* btChangerImprimante = nullptr;
  QPushButton* btTous = nullptr;
  QPushButton* btAucun = nullptr;
  QTabWidget* PageControl = nullptr;
  std::array<QLineEdit*, ptCount> Parts{};
  std::array<QSpinBox*, mgCount> Margins{};
  QLineEdit* ebLigne1 = nullptr;
  QLineEdit* ebLigne2 = nullptr;
  QSpinBox* ebDebut = nullptr;
  QCheckBox* ckPagesGarde = nullptr;
  QCheckBox* ckNumeroterChapitre = nullptr;
  QCheckBox* ckImprimerTres2ou3Pages = nullptr;
  QCheckBox* cbPagesgardes = nullptr;
  QCheckBox* cb6ColPaysage = nullptr;
  QCheckBox* ckCentrerH = nullptr;
  QCheckBox* ckCentrerV = nullptr;
  QCheckBox* ckParDefaut = nullptr;
  QCheckBox* ckTotauxAnnuels = nullptr;
  QRadioButton* rbContinu = nullptr;
  QRadioButton* rbDossierComplet = nullptr;
  QRadioButton* rbPaysage = nullptr;
  QRadioButton* rbPortrait = nullptr;
  QRadioButton* rbCouleur = nullptr;
  QRadioButton* rbNoirEtBlanc = nullptr;
  QToolButton* tbPage = nullptr;
  QToolButton* tbTitre = nullptr;
  QToolButton* tbChamp = nullptr;
  QToolButton* tbDate = nullptr;
  std::array<QToolButton*, 4> tbStyles{};
  QSpinBox* udTaille = nullptr;
  // The element check boxes, in the order of the list's items (null for group buttons).
  std::vector<QCheckBox*> ElementBoxes;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

private:
  QWidget* BuildElementsTab();
  QWidget* BuildLayoutTab();
  void FillElementList();
  void ElementChanged();
  void ShowPart(int part);
  int FocusedPart() const;
  void PartTool(int bit, bool down);
  void DateTool();
  void StyleTool(int bit, bool down);
  void SizeTool(int size);
  void PartEntered(int part);
  void MarginChanged(int margin);
  void OrientationChanged();
  void CoversClicked();
  void ChangePrinter();
  void FinishPdf(const QString& file, TPdfOutput& pdf);

  TElementList FElements;
  std::array<int, ptCount> FStyles{};
  QWidget* FListHost = nullptr;
  QVBoxLayout* FListLayout = nullptr;
  bool FAskPrinter = false;
  bool FUpdating = false;
  int FLastPart = -1;
  std::unique_ptr<QPrinter> FPrinter; // "&Changer d'imprimante..." or the default one
  bool FClosed = false;
};

// The caption: id 5600 and the default printer in id 6115, or id 6114 without one.
QString PrintDialogCaption();

} // namespace zelvane::print::forms
