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
  QStringList opened;
  for (int index = shared::biParams; index <= shared::biPersonnel; ++index) {
    const QString name = shared::ModelFileName(index, normalHistory);
    const QString path = folder + u'/' + name;
    if ((wanted && !wanted(index)) || name.isEmpty() || !QFileInfo(path).isFile()) continue;
    auto book = std::make_shared<sheet::TBook>(space, shared::ModelFileName(index, true));
    book->Read(path);
    app::NoteModelHiddenRows(*book);
    if (index == shared::biDecision) app::LinkCarriedInputs(*book);
    book->SetAutoRecalc(false);
    shared::Books()[size_t(index)] = std::move(book);
    opened << name;
  }
  return opened;
}

} // namespace zelvane::dossier
