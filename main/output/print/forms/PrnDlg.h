#pragma once
// The progress box of a print run: "Information", one line, always on top, no buttons.
#include <QDialog>

namespace zelvane::print::forms {

class TPrnDlg : public QDialog {
public:
  explicit TPrnDlg(QWidget* parent = nullptr);
};

} // namespace zelvane::print::forms
