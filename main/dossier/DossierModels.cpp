#include "main/dossier/DossierModels.h"

#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/CarriedInputs.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ModelHiddenRows.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QFileInfo>

namespace zelvane::dossier {

TDossierModels::TDossierModels(const QString& folder, bool normalHistory, const std::function<bool(int slot)>& wanted,
                               bool aside) {
  shared::ReleaseBooks();
  auto space = std::make_shared<sheet::TWorkspace>();
  std::vector<sheet::TBook*> reading;
  QStringList paths;
  for (int index = shared::biParams; index <= shared::biPersonnel; ++index) {
    const QString name = shared::ModelFileName(index, normalHistory);
    const QString path = folder + u'/' + name;
    if ((wanted && !wanted(index)) || name.isEmpty() || !QFileInfo(path).isFile()) continue;
    FSlots.push_back(index);
    FBooks.push_back(std::make_shared<sheet::TBook>(space, shared::ModelFileName(index, true)));
    reading.push_back(FBooks.back().get());
    FNames << name;
    paths << path;
  }
  FRead = std::make_unique<sheet::TBook::TFilesRead>(reading, paths, aside);
}

TDossierModels::~TDossierModels() = default;

QStringList TDossierModels::Finish() {
  // Each book takes its slot in turn, as if read one after the other.
  QStringList opened;
  FRead->Finish([&](std::size_t i) {
    sheet::TBook& book = *FBooks[i];
    app::NoteModelHiddenRows(book);
    if (FSlots[i] == shared::biDecision) app::LinkCarriedInputs(book);
    // The circles iterate as in the program's books: its "IterMax" and its iteration switch.
    book.SetIterationMax(app::IterMaxSetting());
    book.SetIterationEnabled(app::ShellFlags().IterationOn);
    book.SetAutoRecalc(false);
    shared::Books()[size_t(FSlots[i])] = FBooks[i];
    opened << FNames[i];
  });
  return opened;
}

QStringList OpenDossierModels(const QString& folder, bool normalHistory, const std::function<bool(int slot)>& wanted) {
  return TDossierModels(folder, normalHistory, wanted, false).Finish();
}

} // namespace zelvane::dossier
