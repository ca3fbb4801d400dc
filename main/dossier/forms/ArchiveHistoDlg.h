#pragma once
// "Archiver/restaurer les exercices historiques" over `THistoryArchive` and the dossier file object.
#include "main/dossier/HistoryArchive.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zelvane::dossier {

class TArchiveHistoDlg : public QDialog {
  Q_OBJECT
public:
  TArchiveHistoDlg(QWidget* owner, TXmlZelvane& file);
  void FormShow();
  void GetArchived();
  void Button3Click(); // "Archiver"
  void Button4Click(); // "Restaurer"
  void Button5Click(); // "Supprimer"

  QLabel *Label1, *Label2;
  QTableWidget *tsGrid1, *tsGrid2;
  QPushButton *Button1, *Button2, *Button3, *Button4, *Button5;

private:
  std::vector<THistoryArchive::TArchived> FromGrid2() const;
  TXmlZelvane& FFile;
  std::vector<THistoryArchive::TArchived> FRows;
};

} // namespace zelvane::dossier
