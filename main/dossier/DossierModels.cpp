#include "main/dossier/DossierModels.h"

#include "main/shell/workbook/CarriedInputs.h"
#include "main/shell/workbook/ModelHiddenRows.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QFileInfo>

namespace zelvane::dossier {

QStringList OpenDossierModels(const QString& folder, bool normalHistory, const std::function<bool(int slot)>& wanted) {
  shared::ReleaseBooks();
  auto space = std::make_shared<sheet::TWorkspace>();
  std::vector<int> bookSlots;
  std::vector<std::shared_ptr<sheet::TBook>> books;
  std::vector<sheet::TBook*> reading;
  QStringList names, paths;
  for (int index = shared::biParams; index <= shared::biPersonnel; ++index) {
    const QString name = shared::ModelFileName(index, normalHistory);
    const QString path = folder + u'/' + name;
    if ((wanted && !wanted(index)) || name.isEmpty() || !QFileInfo(path).isFile()) continue;
    bookSlots.push_back(index);
    books.push_back(std::make_shared<sheet::TBook>(space, shared::ModelFileName(index, true)));
    reading.push_back(books.back().get());
    names << name;
    paths << path;
  }
  // Read side by side; each book takes its slot in turn, as if read one after the other.
  QStringList opened;
  sheet::TBook::ReadFiles(reading, paths, [&](std::size_t i) {
    sheet::TBook& book = *books[i];
    app::NoteModelHiddenRows(book);
    if (bookSlots[i] == shared::biDecision) app::LinkCarriedInputs(book);
    book.SetAutoRecalc(false);
    shared::Books()[size_t(bookSlots[i])] = books[i];
    opened << names[i];
  });
  return opened;
}

} // namespace zelvane::dossier
