#pragma once
// The BEIC database window: open an Access file, pick a company, load it into the history.
#include "main/imports/BeicDatabase.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zelvane::imports::forms {

class TAccessForm : public QDialog {
  Q_OBJECT
public:
  explicit TAccessForm(QWidget* parent = nullptr);
  // Opens Path; false with the message shown in the window.
  bool OpenDatabase(const QString& path);
  // "Charger l'entreprise selectionnee".
  bool Button2Click();

  QTableWidget* Companies = nullptr;
  QTableWidget* Amounts = nullptr;
  QLabel* Status = nullptr;
  QPushButton* Button2 = nullptr;

private:
  void Button1Click();
  void ShowAmounts();
  TBeicDatabase FDatabase;
};

// Created on first use, kept, shown without being modal.
TAccessForm& AccessForm();

} // namespace zelvane::imports::forms
