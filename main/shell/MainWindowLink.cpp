#include "main/shell/MainWindowLink.h"

#include "main/shell/document/MDIChildForm.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/messages/ZelvaneError.h"
#include "shared/Books.h"

namespace zelvane::app {

namespace {
IMainWindow* GMainWindow = nullptr;
}

IMainWindow* MainWindow() { return GMainWindow; }

QWidget* MainWindowWidget() { return GMainWindow ? GMainWindow->Widget() : nullptr; }
void SetMainWindow(IMainWindow* window) { GMainWindow = window; }

std::array<QPointer<TMDIChildForm>, 9>& ChildForms() {
  static std::array<QPointer<TMDIChildForm>, 9> forms;
  return forms;
}

TMDIChildForm* GetChildForm(int kind) {
  if (kind < 0 || kind > 8) return nullptr;
  TMDIChildForm* form = ChildForms()[std::size_t(kind)];
  if (!form && ShellFlags().Strict)
    throw EFichierNonCharge(QStringLiteral("Le fichier ") +
                            shared::ModelFileName(shared::ChildKindToBookIndex(kind, shared::biPersonnel), shared::Modules().NormalHistory) +
                            QStringLiteral(" n'est pas chargé en mémoire"));
  return form;
}

TMDIChildForm* ChildFormOfBook(const sheet::TBook* book, TMDIChildForm* fallback) {
  if (!book) return fallback;
  // Valuation, annual, history, parameters, decision (the components window), treasury, vendor view, personnel.
  static constexpr std::pair<int, int> kOrder[] = {{shared::biValuation, 6}, {shared::biAnnual, 4}, {shared::biHistory, 1},
                                                   {shared::biParams, 0},    {shared::biDecision, 2}, {shared::biTreasury, 5},
                                                   {shared::biVendorView, 7}, {shared::biPersonnel, 8}};
  for (const auto& [index, kind] : kOrder)
    if (shared::Books()[std::size_t(index)].get() == book) return ChildForms()[std::size_t(kind)];
  return fallback;
}

} // namespace zelvane::app
