#pragma once
// Opening the model workbooks of a dossier without the main window: every model file of the
// program folder into its book slot, in one shared workspace.
#include "platform/sheet/api/Book.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zelvane::dossier {

// Opens the models found in `folder` (the history model of the variant asked) into the book slots
// `wanted` takes (unset: every slot), replacing their books; the other slots, and those whose model
// file does not exist, are emptied. Returns the files opened. A model that does not read raises
// its error.
QStringList OpenDossierModels(const QString& folder, bool normalHistory, const std::function<bool(int slot)>& wanted = {});

// OpenDossierModels begun when made (the slots emptied) and ended by Finish, which fills them.
// Aside, the models are read on the worker threads in between, while the caller does what
// touches no book.
class TDossierModels {
public:
  TDossierModels(const QString& folder, bool normalHistory, const std::function<bool(int slot)>& wanted = {},
                 bool aside = true);
  ~TDossierModels();
  TDossierModels(const TDossierModels&) = delete;
  TDossierModels& operator=(const TDossierModels&) = delete;
  QStringList Finish();

private:
  std::vector<int> FSlots;
  std::vector<std::shared_ptr<sheet::TBook>> FBooks;
  QStringList FNames;
  std::unique_ptr<sheet::TBook::TFilesRead> FRead;
};

} // namespace zelvane::dossier
