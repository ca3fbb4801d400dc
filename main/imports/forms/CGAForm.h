#pragma once
// "Charger une entreprise CGA": a management centre's .mdb database, its members and their
// values, and the load of the selected member into the history.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zelvane::imports::forms {

class TCGAForm : public QDialog {
  Q_OBJECT
public:
  explicit TCGAForm(QWidget* parent = nullptr);
  // Reads the database; false (message shown) when it cannot be read, the previous one kept.
  bool OpenBase(const QString& path);
  void Button1Click();
  void Button2Click();
  void Button3Click();
  // The member code of the selected "dbo_societe" row; empty when none.
  QString SelectedMember() const;
  QTableWidget* Societe() const { return FSociete; }
  QTableWidget* Filiars() const { return FFiliars; }
  QLineEdit* Edit1() const { return FEdit; }

private:
  void ShowSociete();
  void ShowFiliars();
  QTableWidget* FSociete;
  QTableWidget* FFiliars;
  QLineEdit* FEdit;
};

// The one dialog of the process, made on first need.
TCGAForm& CGAForm();

} // namespace zelvane::imports::forms
