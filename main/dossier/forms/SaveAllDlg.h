#pragma once
// "Enregistrer tout": chosen workbooks of the open dossier written as model workbooks (into
// "models" of the user data folder), each as a workbook file or as an Excel file.
#include "main/shell/ZelvaneForm.h"

#include <array>

class QCheckBox;
class QRadioButton;
class QWidget;

namespace zelvane::dossier {

class TSaveAllDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TSaveAllDlg(QWidget* parent = nullptr);
  struct TRow {
    QCheckBox* Check;
    QRadioButton* Ztw;
    QRadioButton* Excel;
    QWidget* Panel;
    int Kind;
  };
  // parameters, history, forecast, annual tables, treasury, vendor database.
  std::array<TRow, 6> Rows;

  void Button1Click(); // "&Tous"
  void Button2Click(); // "&Aucun"
  void Button3Click(); // "&Enregistrer"
  void Button5Click(); // "ZTW"
  void Button6Click(); // "Excel"
};

} // namespace zelvane::dossier
