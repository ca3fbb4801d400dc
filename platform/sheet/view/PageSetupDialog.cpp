/*
 * Builds a page set-up form from a TPrintSettings and reads the edited values back. The
 * constructor makes one control per setting, seeds it from the given settings and keeps those
 * settings in FStart. Settings() copies FStart and overwrites each field that has a control, so
 * any field without a control passes through unchanged. Settings() only reads the controls, so it
 * reflects their current state whenever it is called; the OK and Cancel buttons just end the
 * dialog through accept and reject.
 */
#include "platform/sheet/view/PageSetupDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelvane::sheet::view {

// Every control and layout is given the dialog as parent, directly or through its layout, so Qt
// deletes them with the dialog.
TPageSetupDialog::TPageSetupDialog(const TPrintSettings& s, QWidget* parent) : QDialog(parent), FStart(s) {
  setWindowTitle(QStringLiteral("Page Setup"));
  auto* form = new QFormLayout;
  FLandscape = new QCheckBox(QStringLiteral("Landscape"), this);
  FLandscape->setChecked(s.Landscape);
  form->addRow(FLandscape);

  FScaleTo = new QRadioButton(QStringLiteral("Scale (%)"), this);
  FFit = new QRadioButton(QStringLiteral("Fit to pages wide x tall"), this);
  (s.FitToPage ? FFit : FScaleTo)->setChecked(true);
  FScale = new QSpinBox(this);
  FScale->setRange(10, 400);
  // A stored scale outside 10..400, such as 5, shows as 10, and Settings() then returns 10 even if
  // the user changes nothing.
  FScale->setValue(std::clamp(s.Scale, 10, 400));
  FWide = new QSpinBox(this);
  FTall = new QSpinBox(this);
  // Pages wide and tall accept 0..100; a stored value above 100 is clamped by the spin box and
  // comes back as 100.
  for (QSpinBox* b : {FWide, FTall}) b->setRange(0, 100);
  FWide->setValue(s.FitWide);
  FTall->setValue(s.FitTall);
  form->addRow(FScaleTo, FScale);
  auto* fit = new QHBoxLayout;
  fit->addWidget(FWide);
  fit->addWidget(FTall);
  form->addRow(FFit, fit);

  // The names here, the values below and the margin pointers in Settings() share one order (left,
  // right, top, bottom, header, footer); index i ties them together, so reordering one of them
  // alone mixes the margins up.
  const char* names[] = {"Left margin (in)", "Right margin (in)", "Top margin (in)", "Bottom margin (in)", "Header (in)", "Footer (in)"};
  const double values[] = {s.MarginLeft, s.MarginRight, s.MarginTop, s.MarginBottom, s.MarginHeader, s.MarginFooter};
  for (int i = 0; i < 6; ++i) {
    FMargins[i] = new QDoubleSpinBox(this);
    // The range is set before the value, so a stored margin above 10 inches shows as 10. With two
    // decimals, a margin of 0.7875 shows as 0.79 and Settings() returns 0.79.
    FMargins[i]->setRange(0, 10);
    FMargins[i]->setDecimals(2);
    FMargins[i]->setSingleStep(0.05);
    FMargins[i]->setValue(values[i]);
    form->addRow(QString::fromLatin1(names[i]), FMargins[i]);
  }
  FCenterH = new QCheckBox(QStringLiteral("Centre horizontally"), this);
  FCenterV = new QCheckBox(QStringLiteral("Centre vertically"), this);
  FGrid = new QCheckBox(QStringLiteral("Grid lines"), this);
  FBlack = new QCheckBox(QStringLiteral("Black and white"), this);
  FCenterH->setChecked(s.CenterHorizontally);
  FCenterV->setChecked(s.CenterVertically);
  FGrid->setChecked(s.GridLines);
  FBlack->setChecked(s.BlackAndWhite);
  for (QCheckBox* c : {FCenterH, FCenterV, FGrid, FBlack}) form->addRow(c);
  FHeader = new QLineEdit(s.Header, this);
  FFooter = new QLineEdit(s.Footer, this);
  FArea = new QLineEdit(s.PrintArea, this);
  FTitles = new QLineEdit(s.PrintTitles, this);
  form->addRow(QStringLiteral("Header"), FHeader);
  form->addRow(QStringLiteral("Footer"), FFooter);
  form->addRow(QStringLiteral("Print area"), FArea);
  form->addRow(QStringLiteral("Print titles"), FTitles);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Giving the layout the dialog as parent installs it as the dialog's layout, with the form above
  // the buttons.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

// Starts from the settings the dialog was opened with, so fields the dialog does not edit keep
// their values.
TPrintSettings TPageSetupDialog::Settings() const {
  TPrintSettings s = FStart;
  s.Landscape = FLandscape->isChecked();
  s.FitToPage = FFit->isChecked();
  s.Scale = FScale->value();
  s.FitWide = FWide->value();
  s.FitTall = FTall->value();
  // Same order as the names and values in the constructor, so FMargins[i] writes back into the
  // field it was read from.
  double* margins[] = {&s.MarginLeft, &s.MarginRight, &s.MarginTop, &s.MarginBottom, &s.MarginHeader, &s.MarginFooter};
  for (int i = 0; i < 6; ++i) *margins[i] = FMargins[i]->value();
  s.CenterHorizontally = FCenterH->isChecked();
  s.CenterVertically = FCenterV->isChecked();
  s.GridLines = FGrid->isChecked();
  s.BlackAndWhite = FBlack->isChecked();
  s.Header = FHeader->text();
  s.Footer = FFooter->text();
  // Print area and titles are trimmed; header and footer are kept as typed, with any leading or
  // trailing spaces.
  s.PrintArea = FArea->text().trimmed();
  s.PrintTitles = FTitles->text().trimmed();
  return s;
}

} // namespace zelvane::sheet::view
