/*
 * Puts the mosaic form on the main window's "tsMosaique" tab and wires the shell's output hooks
 * and the dossier's mosaic link to it. Each hook finds the form again through MosaiqueForm() when
 * it is called, so once the form is gone the hooks do nothing or answer NotActive.
 */
#include "main/output/reports/forms/MosaiqueForm.h"

#include "main/shell/DossierServices.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Outputs.h"
#include "main/shell/ShellFlags.h"

#include <QComboBox>
#include <QLayout>
#include <QTabWidget>

namespace zelvane::reports::forms {

namespace {
// Looked up by object name on each call; null when there is no main window or no "PageControl1".
QTabWidget* PageControl() {
  QWidget* main = app::MainWindow() ? app::MainWindow()->Widget() : nullptr;
  return main ? main->findChild<QTabWidget*>(QStringLiteral("PageControl1")) : nullptr;
}
} // namespace

void InstallMosaic() {
  QTabWidget* pages = PageControl();
  QWidget* page = pages ? pages->findChild<QWidget*>(QStringLiteral("tsMosaique")) : nullptr;
  // A second call finds the form already made and returns, leaving the hooks set by the first
  // call.
  if (!page || MosaiqueForm()) return;
  auto* form = new TMosaiqueForm(page);
  if (page->layout()) page->layout()->addWidget(form);
  // The tab is shown only once the form has been put in it.
  pages->setTabVisible(pages->indexOf(page), true);

  app::IOutputs& outputs = app::Outputs();
  outputs.ShowMosaic = [] {
    QTabWidget* tabs = PageControl();
    QWidget* mosaic = tabs ? tabs->findChild<QWidget*>(QStringLiteral("tsMosaique")) : nullptr;
    if (mosaic) tabs->setCurrentWidget(mosaic);
  };
  outputs.MosaicPageShown = [] {
    if (TMosaiqueForm* f = MosaiqueForm()) f->PageShown();
  };
  outputs.MosaicGoTo = [](int kind, const QString& caption) {
    TMosaiqueForm* f = MosaiqueForm();
    // GoTo's int is cast back to the jump result; with no form the answer is NotActive.
    return f ? app::TMosaicJump(f->GoTo(kind, caption)) : app::TMosaicJump::NotActive;
  };
  outputs.MosaicZoom = [](int percent) {
    TMosaiqueForm* f = MosaiqueForm();
    // False with no form or while the mosaic is not the active page; the panes' zoom is then left
    // unchanged.
    if (!f || !app::ShellFlags().MosaicActive) return false;
    f->SetZoom(percent);
    return true;
  };

  dossier::TMosaicLink& link = dossier::MosaicLink();
  link.Reset = [] {
    if (TMosaiqueForm* f = MosaiqueForm()) {
      f->ReinitMosaique();
      f->SetLoaded(false); // the next showing loads the new dossier's layout
    }
  };
  link.Exists = [] { return MosaiqueForm() != nullptr; };
  link.LoadLayout = [](const QString& name) {
    if (TMosaiqueForm* f = MosaiqueForm()) {
      // The name goes into the box's edit text first, because UpdateSaveDelete judges the buttons
      // by that text.
      f->hcbNames()->setEditText(name);
      f->Profile().LoadDossierLayout();
      f->UpdateSaveDelete();
    }
  };
}

} // namespace zelvane::reports::forms
