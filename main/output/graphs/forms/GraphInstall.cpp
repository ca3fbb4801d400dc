/*
 * Hooks the graph windows into the shell's table of outputs. The existing command handler is
 * wrapped: "acGraphiques" opens the graph choice dialog. While a graph window is current,
 * "acImprimer" and "acCopy" act on that graph's print button and chart. Every other command goes
 * on to the handler that was there before. The remaining entries forward to the graph window
 * functions, and the main window's two tab controls are connected so that changes of page keep the
 * graph workspace state up to date.
 */
#include "main/output/graphs/forms/GraphInstall.h"

#include "main/output/graphs/forms/AfficherGraphiquesDlg.h"
#include "main/output/graphs/forms/GraphForm.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Outputs.h"
#include "platform/chart/Chart.h"

#include <QTabWidget>
#include <QToolButton>

namespace zelvane::graphs::forms {

namespace {

void ConnectTabs() {
  // Without a main window widget there are no tab controls to connect, so nothing is wired.
  QWidget* main = app::MainWindow() ? app::MainWindow()->Widget() : nullptr;
  if (!main) return;
  if (auto* graphs = GraphPageControl()) {
    // Both signals are connected because clicking the tab that is already current emits
    // tabBarClicked but not currentChanged, and PageControl2Change must run in either case.
    QObject::connect(graphs, &QTabWidget::currentChanged, graphs, [] { PageControl2Change(); });
    QObject::connect(graphs, &QTabWidget::tabBarClicked, graphs, [] { PageControl2Change(); });
  }
  if (auto* pages = main->findChild<QTabWidget*>(QStringLiteral("PageControl1")))
    QObject::connect(pages, &QTabWidget::tabBarClicked, pages, [] { SetGraphWorkspaceActive(false); });
}

} // namespace

void InstallGraphs() {
  app::IOutputs& outputs = app::Outputs();
  // The handler in place before this one is captured by value and called last; when there was
  // none, unknown commands report false.
  auto previous = outputs.RunCommand;
  outputs.RunCommand = [previous](const QString& name) {
    if (name == QLatin1String("acGraphiques")) {
      QWidget* main = app::MainWindow() ? app::MainWindow()->Widget() : nullptr;
      QWidget* anchor = main ? main->findChild<QWidget*>(QStringLiteral("tbGraphiques")) : nullptr;
      // The choice dialog is modal and anchored to the main window's "tbGraphiques" widget when
      // that widget exists.
      TAfficherGraphiquesDlg dialog(anchor, main);
      dialog.exec();
      return true;
    }
    // With a graph window current, printing and copying act on its chart.
    if (GraphWorkspaceActive() && CurrentGraph()) {
      if (name == QLatin1String("acImprimer")) {
        CurrentGraph()->btPrint()->click();
        return true;
      }
      if (name == QLatin1String("acCopy")) {
        CurrentGraph()->Chart()->EditCopy();
        return true;
      }
    }
    return previous && previous(name);
  };
  outputs.UpdateGraphTitles = [] { UpdateAllTitles(); };
  outputs.GraphRedraw = [](bool on) { SetGraphsRedraw(on); };
  outputs.RefreshGraphs = [] { RefreshGraphs(); };
  // The shell asks this to know whether its print and copy commands will be taken by a graph.
  outputs.GraphWindowCurrent = [] { return GraphWorkspaceActive() && CurrentGraph(); };
  ConnectTabs();
}

} // namespace zelvane::graphs::forms
