#pragma once
// The report of a conversion run: counts, the log on demand, and the table viewer.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace zelvane::converter {
class TConversionRun;
}

namespace zelvane::korvaconverter {

class TCompteRenduConversionDlg : public QDialog {
  Q_OBJECT
public:
  TCompteRenduConversionDlg(const converter::TConversionRun& run, QWidget* parent = nullptr);
  void btDetailsClick();
  void btVoirContenuTablesClick();

  QLabel* stValeurNbfichiersConvertis;
  QLabel* stValeurNbErreurs;
  QLabel* stLogNonEnregistre;
  QPushButton* btDetails;
  QLabel* stDetails;
  QListWidget* lbCompteRendu;
  QPushButton* btVoirContenuTables;
  QPushButton* btFermer;

private:
  const converter::TConversionRun& FRun;
};

} // namespace zelvane::korvaconverter
