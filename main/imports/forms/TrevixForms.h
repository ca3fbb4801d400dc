#pragma once
// Trevix mode's windows: the vendor-database view's menu, "Paramètres Trevix" and "Accès Korva
// Internet".
#include "main/imports/TrevixMode.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelvane::imports::forms {

class TTrevixParamDlg : public QDialog {
  Q_OBJECT
public:
  explicit TTrevixParamDlg(sheet::TBook& book, QWidget* parent = nullptr);
  // Every text of the dialog from the language library.
  void Traduire();
  // Writes the choices into the book; recalculates and masks the rows when something changed.
  void ApercuClick();
  void OkClick();
  QComboBox* cbTraduire() const { return FLanguage; }
  QComboBox* cbPays() const { return FCountry; }
  QCheckBox* cbLignesNulles() const { return FZeroRows; }
  QRadioButton* rbPassif() const { return FPassif; }

private:
  TTrevixParams Read() const;
  sheet::TBook& FBook;
  QComboBox* FLanguage;
  QComboBox* FCountry;
  QCheckBox* FZeroRows;
  QRadioButton* FActif;
  QRadioButton* FPassif;
  QLabel *FLanguageLabel, *FCountryLabel, *FCapitalLabel;
  QPushButton *FOk, *FCancel, *FPreview, *FHelp;
};

class TKorvaInternetDlg : public QDialog {
  Q_OBJECT
public:
  TKorvaInternetDlg(const QString& user, const QString& password, QWidget* parent = nullptr);
  QLineEdit* User() const { return FUser; }
  QLineEdit* Password() const { return FPassword; }

private:
  QLineEdit* FUser;
  QLineEdit* FPassword;
};

// The login of the vendor database, asking with "Accès Korva Internet" when a part is missing.
TKorvaLogin KorvaInternetLogin();
// Gives the vendor-database view its "&Trevix" menu (with the hidden language and country-format
// sub-menus), its texts from the language library.
void InstallVendorViewMenu(QWidget& window);
// "&Charger une entreprise à partir de Korva©...": companies of the vendor database into the view,
// then its language and country format from the country chosen, and F3. False when nothing loaded.
bool LoadVendorCompanies(QWidget& window);
// "menuOuvrirTrevix": the vendor's selection and export programs.
void OpenTrevix(QWidget* parent);

} // namespace zelvane::imports::forms
