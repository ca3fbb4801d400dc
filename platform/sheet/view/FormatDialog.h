#pragma once
// The designer's cell format dialog: number, font, alignment, border, fill and protection pages.
// It starts from a format and gives back the parts the user changed.
#include "platform/sheet/api/BookDesigner.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zelvane::sheet::view {

class TFormatDialog : public QDialog {
  Q_OBJECT
public:
  explicit TFormatDialog(const TCellFormat& current, QWidget* parent = nullptr);
  // The widgets read back; Parts names the pages whose widgets changed.
  TFormatChange Change() const;

  // The widgets, for the tests.
  QLineEdit* NumberCode() const { return FCode; }
  QCheckBox* Bold() const { return FBold; }
  QComboBox* HAlign() const { return FHAlign; }
  QComboBox* BorderStyle(TBorderEdge edge) const { return FBorder[edge]; }
  QComboBox* Pattern() const { return FPattern; }
  QCheckBox* Locked() const { return FLocked; }

private:
  QPushButton* ColorButton(std::uint32_t* color, int part);
  void Touch(int part) { FParts |= part; }

  TCellFormat FFormat; // colours chosen so far
  int FParts = 0;
  QLineEdit* FCode = nullptr;
  QFontComboBox* FFont = nullptr;
  QSpinBox* FSize = nullptr;
  QCheckBox *FBold = nullptr, *FItalic = nullptr, *FUnderline = nullptr, *FStrikeout = nullptr;
  QComboBox *FHAlign = nullptr, *FVAlign = nullptr;
  QCheckBox* FWrap = nullptr;
  QComboBox* FBorder[4] = {};
  QComboBox* FPattern = nullptr;
  QCheckBox *FLocked = nullptr, *FHidden = nullptr;
};

} // namespace zelvane::sheet::view
