#include "main/analysis/forms/AnalysisToolsInstall.h"

#include "main/analysis/DocumentFitting.h"
#include "main/shell/AnalysisTools.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace zelvane::analysis::forms {

namespace {

// The menu and bar items the tools answer, each with what it runs.
using TRoute = std::pair<QString, std::function<void()>>;

std::vector<TRoute> Routes() { return {}; }

} // namespace

void InstallAnalysisTools() {
  app::AnalysisTools().FitColumns = [](app::TMDIChildForm& window) { FitDocumentColumns(window); };
  app::AnalysisTools().FitAnnualView = [](sheet::view::TBookView& view) { FitAnnualView(view); };
  app::AnalysisTools().RunCommand = [routes = Routes()](const QString& name) {
    for (const auto& [item, run] : routes)
      if (item == name) {
        run();
        return true;
      }
    return false;
  };
}

} // namespace zelvane::analysis::forms
