#pragma once
// What the analysis dialogs share: texts of the language library, the current document window.
#include "main/settings/forms/FormText.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"

namespace zelvane::analysis::forms {

using settings::forms::Tr;

// The current document window when it shows a book, else null.
inline app::TMDIChildForm* CurrentDocumentWindow() {
  app::IMainWindow* main = app::MainWindow();
  app::TMDIChildForm* window = main ? main->CurrentDocument() : nullptr;
  return window && window->Book() && window->F1Book() ? window : nullptr;
}

} // namespace zelvane::analysis::forms
