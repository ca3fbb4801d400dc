#pragma once
// The support-mail dialog: the user picks one of two contacts.
#include "launcher/core/LauncherLanguage.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zelvane::launcher {

class TEmissionMailDlg : public QDialog {
  Q_OBJECT
public:
  explicit TEmissionMailDlg(QWidget* parent = nullptr);
  void Translate(const TLauncherTexts& texts);
  // Which contacts have an address; one without cannot be chosen.
  void SetAvailable(bool contact1, bool contact2);
  // 1 or 2.
  int Contact() const;

private:
  QGroupBox* gbEmissionMail;
  QRadioButton* rbContact1;
  QRadioButton* rbContact2;
  QLabel* stFonctionContact1;
  QLabel* stFonctionContact2;
  QPushButton* btOk;
  QPushButton* btAide;
  QPushButton* btAnnuler;
};

} // namespace zelvane::launcher
