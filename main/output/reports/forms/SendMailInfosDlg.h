#pragma once
// "Information": what to type in the server and port fields.
#include <QDialog>

class QLabel;
class QPushButton;

namespace zelvane::reports::forms {

class TSendMailInfosDlg : public QDialog {
  Q_OBJECT
public:
  explicit TSendMailInfosDlg(QWidget* parent = nullptr);
  QLabel* Label1;
  QPushButton* Button1;
  static QString Text();
};

} // namespace zelvane::reports::forms
