/*
 * Declares a dialog that edits a copy of a sheet's print settings: the constructor seeds the
 * controls, and Settings() returns the starting settings with the controls' values laid over them.
 */
#pragma once
// The designer's page set-up dialog of a sheet.
#include "platform/sheet/core/PrintSettings.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace zelvane::sheet::view {

class TPageSetupDialog : public QDialog {
  Q_OBJECT
public:
  explicit TPageSetupDialog(const TPrintSettings& settings, QWidget* parent = nullptr);
  TPrintSettings Settings() const;

  // Two of the controls are reachable from outside; all others are read only through Settings().
  QCheckBox* Landscape() const { return FLandscape; }
  QLineEdit* PrintArea() const { return FArea; }

private:
  TPrintSettings FStart;
  QCheckBox* FLandscape = nullptr;
  // In the order left, right, top, bottom, header, footer.
  QDoubleSpinBox* FMargins[6] = {};
  QRadioButton *FScaleTo = nullptr, *FFit = nullptr;
  QSpinBox *FScale = nullptr, *FWide = nullptr, *FTall = nullptr;
  QCheckBox *FCenterH = nullptr, *FCenterV = nullptr, *FGrid = nullptr, *FBlack = nullptr;
  QLineEdit *FHeader = nullptr, *FFooter = nullptr, *FArea = nullptr, *FTitles = nullptr;
};

} // namespace zelvane::sheet::view
