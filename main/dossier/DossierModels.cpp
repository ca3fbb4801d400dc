#include "main/dossier/DossierModels.h"

#include "main/shell/workbook/CarriedInputs.h"
#include "main/shell/workbook/ModelHiddenRows.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QFileInfo>

#include <memory>
#include <utility>
#include <vector>

namespace zelvane::dossier {

QStringList OpenDossierModels(const QString& folder, bool normalHistory) {
  shared::ReleaseBooks();
  auto space = std::make_shared<sheet::TWorkspace>();
  QStringList opened;
  std::vector<std::pair<int, std::shared_ptr<sheet::TBook>>> models;
  std::vector<std::pair<sheet::TBook*, QString>> reads;
  QStringList names;
  for (int index = shared::biParams; index <= shared::biPersonnel; ++index) {
    const QString name = shared::ModelFileName(index, normalHistory);
    const QString path = folder + u'/' + name;
    if (name.isEmpty() || !QFileInfo(path).isFile()) continue;
    models.emplace_back(index, std::make_shared<sheet::TBook>(space, shared::ModelFileName(index, true)));
    reads.emplace_back(models.back().second.get(), path);
    names << name;
  }
  // Read side by side, each taken in turn as if read alone.
  sheet::TBook::ReadBooks(reads, [&](std::size_t i) {
    const auto& [index, book] = models[i];
    app::NoteModelHiddenRows(*book);
    if (index == shared::biDecision) app::LinkCarriedInputs(*book);
    book->SetAutoRecalc(false);
    shared::Books()[size_t(index)] = book;
    opened << names[qsizetype(i)];
  });
  return opened;
}

} // namespace zelvane::dossier
