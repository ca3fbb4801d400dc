// The graph window's buttons and commands: series shown, scale, lines, background, zoom and templates.
#include "main/output/graphs/forms/GraphForm.h"

#include "main/output/graphs/forms/GraphTools.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/OwnControls.h"
#include "main/shell/messages/DebugTrace.h"
#include "platform/chart/Chart.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

namespace zelvane::graphs::forms {

using app::DebugTrace;

// ------------------------------------------------------------------------------------------------
// Buttons and commands

void TGraphForm::ApplyButtons() {
  // Copies the three toggle buttons onto the chart's legend, title and footnote. The chart is told
  // only once, at the end, that all three have changed.
  FChart->Legend().Visible = FsbLegend->isChecked();
  FChart->Title().Visible = FsbTitre->isChecked();
  // The footnote's location is set only when it is being shown; a hidden footnote keeps whatever
  // location it had.
  if (FsbNote->isChecked()) FChart->Footnote().LocationType = 5;
  FChart->Footnote().Visible = FsbNote->isChecked();
  FChart->Changed();
}

void TGraphForm::sbAllClick() {
  // The buttons are set in code, so ApplyButtons has to follow to carry their new states onto the
  // chart.
  for (QToolButton* b : {FsbTitre, FsbLegend, FsbNote}) b->setChecked(true);
  ApplyButtons();
}

void TGraphForm::sbNoneClick() {
  for (QToolButton* b : {FsbTitre, FsbLegend, FsbNote}) b->setChecked(false);
  ApplyButtons();
}

void TGraphForm::sbTitreClick() { ApplyButtons(); }

void TGraphForm::cbSdrChange() {
  // The model switches scenario first; the tool bar and then the buttons are reapplied after it,
  // in that order.
  FModel->SelectScenario(FcbSDR->currentIndex());
  ApplyToolbar();
  ApplyButtons();
}

// The scale is stored once in the model and then spread to every graph window. Each window's combo
// box is set under a signal blocker, so setting it does not call this handler back. Each graph
// then reloads its own kind and lays itself out again.
void TGraphForm::cbEchelleChange(int index) {
  FModel->SetScale(index);
  ForEachGraph([index](TGraphForm& g) {
    const QSignalBlocker block(g.FcbEchelle);
    g.FcbEchelle->setCurrentIndex(index);
    g.LoadGraph(g.Kind());
    g.ResizeHandling();
  });
  // Focus returns to the chart only when this window is showing.
  if (isVisible()) FChart->setFocus();
}

void TGraphForm::cbTraitsChange(int index) {
  // The combo index counts from 0 and the width from 1: index 0 gives width 1 and index 2 gives
  // width 3. The width is set once on the model class, and each window then applies it.
  TGraphModel::SetLineWidth(index + 1);
  ForEachGraph([](TGraphForm& g) { g.ApplyLineWidth(); });
}

void TGraphForm::SpeedButton2Click() {
  FModel->SetPercentMode(FSpeedButton2->isChecked(), [] {
    if (app::MainWindow()) app::MainWindow()->Recalculate();
  });
  // With no main window to recalculate, the graphs are refreshed directly.
  if (!app::MainWindow()) RefreshGraphs();
}

void TGraphForm::CloseAllGraphs() {
  // Nothing is closed unless the user answers Yes.
  if (ui::MessageDlg(shared::LanguageText(8393, "Voulez-vous vraiment fermer tous les graphiques affichés ?"), ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  ForEachGraph(
      [](TGraphForm& g) {
        // The tab sheet is read before the form is deleted, since the form cannot be used
        // afterward.
        TGraphTabSheet* sheet = g.TabSheet();
        delete &g;
        delete sheet;
      },
      true);
}

void TGraphForm::sbCheckClick() {
  setFocus();
  PlaceSeriesPanel(true);
}

void TGraphForm::PlaceSeriesPanel(bool toggle) {
  // The panel is sized to its rows: the first row's height hint, or 16 when the list is empty,
  // plus 32. For example, 5 series of 18 pixels give a height of 122.
  const int itemHeight = FlbCheck->count() ? FlbCheck->sizeHintForRow(0) : 16;
  int left = FsbCheck->mapTo(FpnChart, QPoint(0, 0)).x();
  int top = 0;
  int w = std::max(FSeriesListWidth, 120);
  int h = FlbCheck->count() * itemHeight + 24 + 8;
  // The panel starts under the series button and is pushed back inside the chart panel. With a
  // chart panel 500 wide, w 120 and the button at x 450, left becomes 380.
  left = std::max(0, std::min(left, FpnChart->width() - w));
  top = std::max(0, std::min(top, FpnChart->height() - h));
  // After clamping, the height is cut to the room below top and the width to the form's room right
  // of left. Neither goes below 40.
  h = std::min(h, FpnChart->height() - top);
  w = std::min(w, width() - left);
  FSeriesPanel->setGeometry(left, top, std::max(w, 40), std::max(h, 40));
  // Without toggle the panel is only placed again, as on a resize. With toggle its visibility
  // flips and it is raised above the chart.
  if (toggle) {
    FSeriesPanel->setVisible(!FSeriesPanel->isVisible());
    FSeriesPanel->raise();
  }
}

void TGraphForm::lbCheckClickCheck(int row) {
  std::vector<TSeriesItem>& items = FModel->SeriesItems();
  // Rows outside either the list or the model's items are ignored.
  if (row < 0 || row >= int(items.size()) || row >= FlbCheck->count()) return;
  // Every row's check state is copied into the model before ApplySeriesCheck, which works on the
  // whole list and the clicked row.
  for (int i = 0; i < FlbCheck->count() && i < int(items.size()); ++i) items[i].Checked = FlbCheck->item(i)->checkState() == Qt::Checked;
  ApplySeriesCheck(items, row, *FChart);
  // The list is rewritten from the items so that whatever ApplySeriesCheck set is shown. Its
  // signals are blocked so the rewrite does not call this handler again.
  const QSignalBlocker block(FlbCheck);
  for (int i = 0; i < FlbCheck->count() && i < int(items.size()); ++i)
    FlbCheck->item(i)->setCheckState(items[i].Checked ? Qt::Checked : Qt::Unchecked);
}

void TGraphForm::DisplayCycle() {
  // The display sizes cycle 0, 1, 2, then 0 again. Size 0 shows title, legend and note; size 1
  // hides them; size 2 is the maximal display, without tool bar and with the zoom panel.
  FDisplaySize = FDisplaySize == 2 ? 0 : FDisplaySize + 1;
  auto* main = dynamic_cast<QWidget*>(app::MainWindow());
  const auto showMain = [main](bool on) {
    if (!main) return;
    for (const char* name : {"PageControl1", "PageControl2"})
      if (auto* w = main->findChild<QWidget*>(QString::fromLatin1(name))) {
        // PageControl2 comes back only if the graph page control has at least one page; it is
        // hidden whenever on is false. PageControl1 simply follows on.
        if (QString::fromLatin1(name) == QLatin1String("PageControl2")) {
          if (on && GraphPageControl() && GraphPageControl()->count() > 0) w->show();
          else if (!on) w->hide();
        } else {
          w->setVisible(on);
        }
      }
    if (auto* w = main->findChild<QWidget*>(QStringLiteral("Speedpanel"))) w->setVisible(on);
  };
  // The main window's tool bar steps aside while the graph is maximal and comes back after.
  const auto mainToolbar = [this, main](bool on) {
    if (!main) return;
    if (auto* w = main->findChild<QWidget*>(QStringLiteral("Toolbar"))) {
      if (!on && w->isVisible()) {
        w->hide();
        // The flag records that this window hid the tool bar, so it shows the bar again only in
        // that case; a bar that was already hidden stays hidden.
        FMainToolbarHidden = true;
      } else if (on && FMainToolbarHidden) {
        w->show();
        FMainToolbarHidden = false;
      }
    }
  };
  // Only size 2 hides the main tool bar.
  mainToolbar(FDisplaySize != 2);
  switch (FDisplaySize) {
  case 0:
    showMain(true);
    FToolbar->show();
    sbAllClick();
    FpnZoom->hide();
    break;
  case 1:
    showMain(true);
    FToolbar->show();
    sbNoneClick();
    FpnZoom->hide();
    break;
  default:
    // The maximal display keeps the window where it is: it fills its page, the rest of the main
    // window's pages and bars step aside.
    if (FPlace == TGraphPlace::Docked && main) {
      if (auto* w = main->findChild<QWidget*>(QStringLiteral("PageControl1"))) w->hide();
      if (auto* w = main->findChild<QWidget*>(QStringLiteral("Speedpanel"))) w->hide();

      if (QTabWidget* pages = GraphPageControl())
        if (auto* bar = pages->findChild<QTabBar*>()) bar->hide();
    }
    FToolbar->hide();
    sbNoneClick();
    // The zoom panel goes to the top left corner, sized to its contents.
    FpnZoom->move(0, 0);
    FpnZoom->adjustSize();
    FpnZoom->show();
    FpnZoom->raise();
    break;
  }
  // Leaving the maximal size shows the graph tab strip again.
  if (FDisplaySize != 2)
    if (QTabWidget* pages = GraphPageControl())
      if (auto* bar = pages->findChild<QTabBar*>()) bar->show();
}

void TGraphForm::SetBackgroundColor(const QColor& color, int style) {
  chart::TFill& fill = FChart->Backdrop();
  // Style 0 is a gradient from the colour to white, style 1 is the plain colour, and any other
  // style is plain white. The colour button mirrors the fill, because UpdateColorMenuChecks reads
  // the menu state back from it.
  switch (style) {
  case 0:
    FgbColor->SetBeginColor(color);
    FgbColor->SetEndColor(Qt::white);
    fill.Style = chart::fsGradient;
    fill.GradientStart = color;
    break;
  case 1:
    FgbColor->SetBeginColor(color);
    FgbColor->SetEndColor(color);
    fill.Style = chart::fsBrush;
    fill.BrushColor = color;
    break;
  default:
    FgbColor->SetBeginColor(Qt::white);
    FgbColor->SetEndColor(Qt::white);
    fill.Style = chart::fsBrush;
    fill.BrushColor = Qt::white;
    break;
  }
  FChart->Changed();
}

void TGraphForm::ColorMenu(int style) {
  // Style 2 resets the backdrop to white without opening the colour dialog. Cancel still resets
  // this window; only OK spreads the reset to all windows.
  if (style == 2) {
    const int answer = ui::MessageDlg(shared::LanguageText(8394, "Appliquer à tous les graphiques ? "), ui::TMsgDlgType::mtConfirmation,
                                      ui::TMsgDlgButtons(ui::mbOK) | ui::mbCancel);
    if (answer == ui::mrOk) {
      try {
        // Any std::exception thrown while applying to the windows is caught and dropped here.
        ForEachGraph([](TGraphForm& g) { g.SetBackgroundColor(Qt::white, 2); });
      } catch (const std::exception&) {
      }
    } else {
      SetBackgroundColor(Qt::white, 2);
    }
    return;
  }
  TColorChoice choice;
  // The dialog opens on the button's current begin colour.
  choice.Selected = FgbColor->BeginColor();
  if (!ShowColorDlg(this, choice)) return;
  if (choice.ApplyToAll) {
    try {
      ForEachGraph([&](TGraphForm& g) { g.SetBackgroundColor(choice.Selected, style); });
    } catch (const std::exception&) {
    }
  } else {
    SetBackgroundColor(choice.Selected, style);
  }
}

void TGraphForm::OpenZoomDialog() { ShowZoomDialog(this); }

void TGraphForm::OpenTemplate(const QString& fileName) {
  // The title and file name are set before reading, so they stay set even when the file cannot be
  // read.
  setWindowTitle(fileName);
  FChart->SetFileName(fileName);
  if (!FChart->ReadFromFile()) ui::ShowMessage(shared::LanguageText(8395, "Modèle de graphique illisible : ") + fileName);
}

void TGraphForm::SaveTemplate(const QString& fileName) {
  // "Enregistrer sous" writes the chosen file, which becomes the chart's; a shipped template is
  // written as the user's copy.
  if (!fileName.isEmpty()) {
    setWindowTitle(fileName);
    FChart->SetFileName(fileName);
  } else {
    // With no name given, the chart's current file name goes through GraphTemplateSavePath to find
    // where to write.
    FChart->SetFileName(GraphTemplateSavePath(FChart->FileName()));
  }
  if (!FChart->WriteToFile()) ui::ShowMessage(shared::LanguageText(8396, "Le modèle ne peut pas être écrit : ") + FChart->FileName());
}

} // namespace zelvane::graphs::forms
