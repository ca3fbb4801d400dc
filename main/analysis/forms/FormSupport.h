#pragma once
// What the analysis dialogs share: texts of the language library, the current document window.
#include "main/settings/forms/FormText.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"

#include <QPushButton>

namespace zelvane::analysis::forms {

using settings::forms::Tr;

// A push button of `parent` with its text and object name.
inline QPushButton* NamedButton(QWidget* parent, const QString& text, const char* name) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// The current document window when it shows a book, else null.
inline app::TMDIChildForm* CurrentDocumentWindow() {
  app::IMainWindow* main = app::MainWindow();
  app::TMDIChildForm* window = main ? main->CurrentDocument() : nullptr;
  return window && window->Book() && window->F1Book() ? window : nullptr;
}

} // namespace zelvane::analysis::forms
