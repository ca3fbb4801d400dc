/*
 * Gathers everything a column fit depends on into a TFitContext and hands it to the fitting
 * operation of the window's kind. The context draws on shell flags, loaded modules, screen
 * metrics, the scroll-bar size, the administrator's fitting settings, the window's zoom and the
 * treasury parameters. FitDocumentColumns is the path for a document window. FitAnnualView serves
 * a view that has no window, so every window-dependent field takes its null-window value.
 */
#include "main/analysis/DocumentFitting.h"

#include "main/params/DossierParams.h"
#include "main/settings/AdminSettings.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

namespace zelvane::analysis {

TFitContext FitContextOf(const app::TMDIChildForm* window, int clientWidth, int controlWidth) {
  const app::TShellFlags& flags = app::ShellFlags();
  const shared::TModules& modules = shared::Modules();
  TFitContext c;
  c.DeveloperMode = flags.DeveloperMode;
  const bool inMain = !window || !window->InMosaic();
  // The window counts as active when its place matches the workspace shown: a main window while
  // the mosaic is off, or a mosaic window while it is on. A null window always counts as active.
  c.InActiveWorkspace = !window || inMain != flags.MosaicActive;
  c.HistoryModule = modules.HistoryModule;
  c.ForecastModule = modules.ForecastModule;
  c.TrevixModule = modules.TrevixModule;
  c.DisplayMode = app::Zelvane().DisplayMode;
  c.DossierShown = !flags.StartingUp;
  c.PrintRun = flags.PrintRunInProgress;
  c.PrinterWidth = app::FittingWidth();
  // Without a primary screen, the screen fields keep the context's defaults.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    c.ScreenWidth = screen->geometry().width();
    c.ScreenClientWidth = screen->availableGeometry().width();
    // The dots-per-inch value is kept at least 1, even when the screen reports 0.
    c.PixelsPerInch = std::max(1, int(screen->logicalDotsPerInch()));
  }
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  c.ScrollBarWidth = bar;
  // The thumb width takes the same style metric as the bar.
  c.ScrollThumbWidth = bar;
  c.ClientWidth = clientWidth;
  c.ControlWidth = controlWidth;
  const settings::TAdminSettings admin = settings::TAdminSettings::ReadColumnFitting();
  c.AjustColManuel = admin.AjustColManuel;
  c.ValMinColLib = admin.ValMinColLib;
  c.KeepLabelColumn = window && window->RefittingAfterEntry();
  // A zoom of 0 means no window zoom, and FitDocumentColumns then passes the view's scale instead.
  c.Zoom = window ? window->Zoom() : 0;
  c.EveryPeriod = window != nullptr;
  // The treasury parameters are read only for a treasury window with the forecast module loaded;
  // otherwise they keep their defaults.
  if (c.ForecastModule && window && window->Kind() == shared::ckTreasury) {
    c.TreasuryAutomatic = params::GetParamValue(QStringLiteral("10010005260")) == QLatin1String("1");
    c.TreasuryMonths = params::GetParamInt(QStringLiteral("10010005250"));
  }
  return c;
}

void FitDocumentColumns(app::TMDIChildForm& window) {
  sheet::view::TBookView* view = window.F1Book();
  if (!view || !view->Book()) return;
  // A mosaic window is left untouched while the mosaic is not shown.
  if (window.InMosaic() && !app::ShellFlags().MosaicActive) return;
  const TFitContext context = FitContextOf(&window, window.width(), view->width());
  FitKindColumns(window.Kind(), *view, context);
  // The annual fit may zoom the view out so that every period shows: the zoom shown again with it.
  if (window.Kind() == shared::ckAnnual && view->Sheet() == 1 && !context.PrintRun && !context.KeepLabelColumn)
    window.KeepFittedZoom(context.Zoom > 0 ? context.Zoom : view->ViewScale(), view->ViewScale());
}

void FitAnnualView(sheet::view::TBookView& view) {
  // The view's width serves as both the client and the control width. With no window, the zoom is
  // 0, EveryPeriod is false and the label column is not kept.
  FitAnnualColumns(view, FitContextOf(nullptr, view.width(), view.width()));
}

} // namespace zelvane::analysis
