#pragma once
// "Détection automatique de données multi-entreprises" over `TMultiCompany`.
#include "main/dossier/MultiCompany.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zelvane::dossier {

class TProgramMultiCompanyHost : public IMultiCompanyHost {
public:
  QString ParamText(qint64 code, int offset) override;
  void SetParamInt(qint64 code, int value) override;
  bool HistoryModule() override;
  int YearCount() override;
  bool HistoryRowHidden(int row) override;
  void SetHistCode(const QString& name, int column, const QVariant& value) override;
  void RecalculateHistory() override;
  void IndependentColumns() override;
  void FullRecalculation() override;
};

class TDetectMultiEntreprises : public QDialog {
  Q_OBJECT
public:
  explicit TDetectMultiEntreprises(QWidget* owner = nullptr, IMultiCompanyHost* host = nullptr);
  void FormShow();
  void Button1Click();
  QLabel *Label1, *Label2, *Label3;
  QTableWidget* tsGrid1;
  QPushButton *Button1, *Button2;

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  TProgramMultiCompanyHost FProgramHost;
  IMultiCompanyHost& FHost;
};

// After a company load: the window, when the history shows several companies and the user has not
// confirmed it yet.
void OfferMultiCompanyDetection();

} // namespace zelvane::dossier
