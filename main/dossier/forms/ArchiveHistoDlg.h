#pragma once
// "Archiver/restaurer les exercices historiques" over `THistoryArchive` and the dossier file object.
#include "main/dossier/HistoryArchive.h"
#include "main/shell/ZelvaneForm.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace zelvane::dossier {

// Help context 161: F1 opens its page; the form has no help button.
class TArchiveHistoDlg : public app::TZelvaneForm {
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
