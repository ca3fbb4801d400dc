#pragma once
// "Historique des envois": the lines of the mail log; a click on one fills the mail dialog again.
#include "main/output/reports/MailLog.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTreeWidget;

namespace zelvane::reports::forms {

class TFormLog : public QDialog {
  Q_OBJECT
public:
  TFormLog(const QList<TMailLogLine>& lines, QWidget* parent = nullptr);
  QTreeWidget* OvcReportView1;
  QPushButton* Button1;
  std::function<void(const TMailLogLine&)> RowClicked;

private:
  QList<TMailLogLine> FLines;
};

} // namespace zelvane::reports::forms
