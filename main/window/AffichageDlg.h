#pragma once
// The display parameters: the zoom of every workbook and the "Equerre" option.
#include "main/shell/ZelvaneForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace zelvane::app {

class TAffichageDlg : public TZelvaneForm {
  Q_OBJECT
public:
  explicit TAffichageDlg(QWidget* parent = nullptr);
  void Traduire() override;
  void FormCreate() override;
  // Applies the zoom to every document window and stores the settings; a zoom that is not a whole
  // number is reported and nothing is stored.
  void btOkClick();

  QLineEdit* ebZoom() const { return FebZoom; }
  QSpinBox* udZoom() const { return FudZoom; }
  QCheckBox* ckEquerre() const { return FckEquerre; }

private:
  QLabel* FstZoom;
  QLineEdit* FebZoom;
  QSpinBox* FudZoom;
  QCheckBox* FckEquerre;
  QPushButton* FbtOk;
  QPushButton* FbtAnnuler;
};

} // namespace zelvane::app
