#include "main/dossier/HistoryArchive.h"

#include "main/dossier/DossierFileError.h"
#include "main/dossier/XmlZelvane.h"
#include "main/params/DossierParams.h"
#include "main/shell/DossierState.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/DateText.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <pugixml.hpp>

namespace zelvane::dossier {

namespace {

const QStringList kColumnCodes{QStringLiteral("3000"), QStringLiteral("4000"), QStringLiteral("5000")};

QString Utf8(const char* text) { return QString::fromUtf8(text); }

pugi::xml_node ArchivesNode(const TXmlZelvane& file) {
  return file.Root().child("Historique").child("Archives");
}

// Writes the held document and reads the file back; a failure is listed.
void WriteAndReadBack(TXmlZelvane& file, THistoryArchive::TResult& result) {
  QString error;
  if (!file.WriteDocument(error)) result.Failures << error;
  try {
    file.OpenDocument();
  } catch (const std::exception& e) {
    result.Failures << Utf8(e.what());
  }
}

} // namespace

void THistoryArchive::CompanyAndLastClosing(QString& company, QString& closing) {
  company = params::GetParamValue(QStringLiteral("10010000050")).trimmed();
  if (company.isEmpty()) company = DossierState().Name;
  closing.clear();
  if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory); history && history->NumSheets() >= 1)
    for (const TColumn& column : Columns(*history, company))
      if (!column.Closing.trimmed().isEmpty()) closing = column.Closing.trimmed();
}

std::array<THistoryArchive::TColumn, 3> THistoryArchive::Columns(sheet::TBook& history, const QString& dossierName) {
  std::array<TColumn, 3> columns;
  const int keep = history.Sheet();
  history.SetSheet(1);
  // The closing date: the row coded 17000 ("Date de clôture"); 11000 is the year's heading.
  const int closing = shared::FindCodeRow(&history, QStringLiteral("17000"));
  const QChar separator = text::FormatSettings().DateSeparator;
  for (int r = 0; r < 3; ++r) {
    // Row 1 reads the company row coded 5000, row 3 the one coded 3000.
    const int nameRow = shared::FindCodeRow(&history, kColumnCodes[2 - r]);
    const int col = 3 + r;
    QString name = nameRow <= 0 || history.RowHidden(nameRow) ? QString() : history.Text(1, nameRow, col).trimmed();
    columns[size_t(r)].Name = name.isEmpty() ? dossierName : name;
    if (closing <= 0) continue;
    const QString text = history.Text(1, closing, col);
    const double serial = history.Number(1, closing, col);
    columns[size_t(r)].Closing = text.contains(separator) || serial <= 0 ? text : text::DateToStr(text::SerialToDate(serial));
  }
  history.SetSheet(keep);
  return columns;
}

std::vector<THistoryArchive::TArchived> THistoryArchive::Archived(const TXmlZelvane& file) {
  std::vector<TArchived> rows;
  for (pugi::xml_node a = ArchivesNode(file).first_child(); a; a = a.next_sibling()) {
    if (a.type() != pugi::node_element) continue;
    TArchived row;
    row.Comment = Utf8(a.child("Commentaire").text().get());
    row.TimeStamp = Utf8(a.child("TimeStamp").text().get());
    row.Closing = Utf8(a.child("Cloture").text().get());
    row.Name = Utf8(a.child("Nom").text().get());
    rows.push_back(row);
  }
  return rows;
}

THistoryArchive::TResult THistoryArchive::Archive(TXmlZelvane& file, const std::array<TColumn, 3>& columns) {
  TResult result;
  for (size_t r = 0; r < columns.size(); ++r) {
    if (!columns[r].Checked) continue;
    if (file.ArchiveHistoColumn(kColumnCodes[int(r)], columns[r].Name, columns[r].Closing, columns[r].Comment)) ++result.Done;
    else result.Failures << shared::LanguageText(9894, "Colonne %1 : non archivée (dossier non enregistré)").arg(r + 1);
  }
  if (result.Done > 0 && file.Root()) WriteAndReadBack(file, result);
  if (!result.Failures.isEmpty()) result.Done = 0;
  return result;
}

QString THistoryArchive::ArchiveMessage(const TResult& result) {
  if (result.Failures.isEmpty()) return shared::LanguageText(9892, "Archivage terminé.");
  return shared::LanguageText(9893, "L'archivage ne s'est pas terminé normalement :\n") + result.Failures.join(QLatin1Char('\n'));
}

bool THistoryArchive::ChooseTarget(std::vector<TArchived>& rows, size_t row, int target) {
  if (row >= rows.size()) return false;
  for (size_t i = 0; i < rows.size(); ++i)
    if (i != row && target != 0 && rows[i].Target == target) {
      ui::MessageDlg(shared::LanguageText(9895, "Cette colonne a déjà été choisi pour restaurer un autre exercice, veuillez modifier vos choix."),
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
      rows[row].Target = 0;
      rows[row].Checked = false;
      return false;
    }
  rows[row].Target = target;
  rows[row].Checked = target != 0;
  return true;
}

int THistoryArchive::Restore(TXmlZelvane& file, const std::vector<TArchived>& rows) {
  int done = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    if (!rows[k].Checked || rows[k].Target < 1 || rows[k].Target > 3) continue;
    file.LoadArchivedHisto(int(k), kColumnCodes[rows[k].Target - 1]);
    ++done;
  }
  return done;
}

QString THistoryArchive::DeleteQuestion(const TArchived& row) {
  return shared::LanguageText(9896, "Etes-vous sûr de vouloir supprimer définitivement cet historique ? :%1\rClôture : %2\r%3\rArchivé le : %4")
      .arg(row.Name, row.Closing, row.Comment, row.TimeStamp);
}

THistoryArchive::TResult THistoryArchive::Delete(TXmlZelvane& file, const std::vector<TArchived>& rows) {
  TResult result;
  pugi::xml_node archives = ArchivesNode(file);
  if (!archives) return result;
  for (size_t k = rows.size(); k-- > 0;) {
    if (!rows[k].Checked) continue;
    const int answer = ui::MessageDlg(DeleteQuestion(rows[k]), ui::TMsgDlgType::mtConfirmation, ui::mbYesNoCancel);
    if (answer == ui::mrCancel) break;
    if (answer != ui::mrYes) continue;
    pugi::xml_node child;
    size_t i = 0;
    for (pugi::xml_node a = archives.first_child(); a; a = a.next_sibling())
      if (a.type() == pugi::node_element && i++ == k) {
        child = a;
        break;
      }
    if (child && archives.remove_child(child)) ++result.Done;
  }
  WriteAndReadBack(file, result);
  return result;
}

} // namespace zelvane::dossier
