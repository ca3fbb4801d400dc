#pragma once
// The archive of historical years inside the dossier file, without its window: the three history
// columns as the dialog shows them, the archived years, archiving, restoring and deleting.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::dossier {

class TXmlZelvane;

class THistoryArchive {
public:
  struct TColumn { // a row of the first grid: history column 1..3
    bool Checked = false;
    QString Name, Closing, Comment;
  };
  struct TArchived { // a row of the second grid
    bool Checked = false;
    int Target = 0; // "Colonne 1".."Colonne 3"; 0: none
    QString Name, Closing, Comment, TimeStamp;
  };
  struct TResult {
    QStringList Failures;
    int Done = 0;
  };

  // The history columns from history sheet 1 (`dossierName` where the company rows are hidden).
  static std::array<TColumn, 3> Columns(sheet::TBook& history, const QString& dossierName);
  // What printed pages name the dossier by: the company (its parameter, else the dossier's name)
  // and the closing date of the last history column holding one (empty when none does).
  static void CompanyAndLastClosing(QString& company, QString& closing);
  // The archives of the document held by the dossier file object.
  static std::vector<TArchived> Archived(const TXmlZelvane& file);
  // Appends the checked columns, writes the file once through its atomic save and reads it back.
  static TResult Archive(TXmlZelvane& file, const std::array<TColumn, 3>& columns);
  // "Archivage terminé.", or what failed.
  static QString ArchiveMessage(const TResult& result);
  // Another row already restores into `target`: the message, and the row's choice is emptied.
  static bool ChooseTarget(std::vector<TArchived>& rows, size_t row, int target);
  // Restores the checked rows with a target; the file is not written.
  static int Restore(TXmlZelvane& file, const std::vector<TArchived>& rows);
  // Deletes the checked rows (last first) after the question of each; writes and reads back.
  static TResult Delete(TXmlZelvane& file, const std::vector<TArchived>& rows);
  static QString DeleteQuestion(const TArchived& row);
};

} // namespace zelvane::dossier
