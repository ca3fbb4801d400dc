// The graph window's mouse, keys and painting, its tool bar folding and its window events.
#include "main/output/graphs/forms/GraphForm.h"

#include "main/output/graphs/forms/GraphTools.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/OwnControls.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/DossierSettings.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/HintWindows.h"
#include "platform/chart/Chart.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidgetItem>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <algorithm>

namespace zelvane::graphs::forms {

using app::DebugTrace;

// ------------------------------------------------------------------------------------------------
// Mouse, keys, painting

chart::THitResult TGraphForm::PointAt(const QPointF& position) const {
  // The points as last painted answer at once; before any painting the chart lays itself out.
  if (!FPainted || FPaintedSize != FChart->size()) return FChart->HitTest(position);
  // A hit on a painted point reports its series and point. Outside the points, series and point
  // are 0, and the part is the plot when the position lies in the painted plot rectangle,
  // otherwise the chart.
  const chart::TPointShape* best = FPainted->PointAt(position);
  if (best) return {chart::cpPoint, best->Series, best->Point, 0};
  return {FPainted->PlotRect.contains(position) ? chart::cpPlot : chart::cpChart, 0, 0, 0};
}

void TGraphForm::ChartMouseMove(const QPointF& position) {
  const chart::THitResult hit = PointAt(position);
  DebugTrace(QStringLiteral("ChartPart = %1:%2").arg(hit.Part).arg(hit.Series));
  if (hit.Part != chart::cpPoint) {
    FChart->SetHint(QString());
    // Leaving the points resets the last hinted point to -1, so coming back to the same point
    // builds its hint again.
    FModel->LastHintSeries = FModel->LastHintPoint = -1;
    app::WorkingCapitalHover() = false;
    return;
  }
  // The hint is built only when the hovered point changes.
  if (hit.Series == FModel->LastHintSeries && hit.Point == FModel->LastHintPoint) return;
  const bool detailOpen = GraphHooks().WorkingCapitalDetailOpen && GraphHooks().WorkingCapitalDetailOpen();
  // The detail cursor is offered only for series 3 and 9 of kind 4 and series 8 and 21 of kind 5,
  // and only while no detail window is open. PointSelected makes the same test, so both must
  // change together.
  const bool detail = !detailOpen && ((Kind() == 4 && (hit.Series == 3 || hit.Series == 9)) || (Kind() == 5 && (hit.Series == 8 || hit.Series == 21)));
  app::WorkingCapitalHover() = detail;
  FChart->SetMousePointer(detail ? chart::mpArrowQuestion : chart::mpDefault);
  const QString hint = FModel->ComposeHint(hit.Series, hit.Point);
  FModel->LastHintSeries = hit.Series;
  FModel->LastHintPoint = hit.Point;
  if (FChart->Hint() != hint) FChart->SetHint(hint);
}

void TGraphForm::PointSelected(int series, int, bool& cancel) {
  // Cancel is always set, so the chart never keeps a selection from a click. Only the point's
  // series decides whether the detail window opens.
  cancel = true;
  const bool detailOpen = GraphHooks().WorkingCapitalDetailOpen && GraphHooks().WorkingCapitalDetailOpen();
  if (detailOpen) return;
  if ((Kind() == 4 && (series == 3 || series == 9)) || (Kind() == 5 && (series == 8 || series == 21))) {
    if (GraphHooks().ShowWorkingCapitalDetail) GraphHooks().ShowWorkingCapitalDetail(*this);
    // The mosaic is refitted only when the hook reports it active and a refit hook exists.
    if (GraphHooks().MosaicActive && GraphHooks().MosaicActive() && GraphHooks().RefitMosaic) GraphHooks().RefitMosaic();
  }
}

void TGraphForm::ChartKey(QKeyEvent* e) {
  // Only Shift, Ctrl and Alt are kept, so other modifier flags on the event, such as the keypad
  // flag, do not stop a shortcut from matching.
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (e->key() == Qt::Key_F11 && mods == Qt::NoModifier) DisplayCycle();
  else if (e->key() == Qt::Key_C && mods == Qt::ControlModifier) FChart->EditCopy();
  else if (e->key() == Qt::Key_P && mods == Qt::ControlModifier) FbtPrint->click();
  else if (e->key() == Qt::Key_Escape && FSeriesPanel->isVisible()) FSeriesPanel->hide();
  // Shift+Ctrl+F4 does nothing.
}

void TGraphForm::ChartRightClick(const QPoint& position) {
  // A mosaic window may take its menu from the hook. With no hook, another place, or a null
  // answer, the form's own PopupMenu1 is used.
  QMenu* menu = FPlace == TGraphPlace::Mosaic && GraphHooks().MosaicGraphMenu ? GraphHooks().MosaicGraphMenu(*this) : nullptr;
  if (!menu) menu = FPopupMenu1;
  menu->popup(FChart->mapToGlobal(position));
}

void TGraphForm::PaintOverlays(QPainter& p, const chart::TChartGeometry& g) {
  // The chart's permissions are set again on every painting of the overlays.
  FChart->SetAllowUserChanges(false);
  FChart->SetAllowSelections(true);
  FChart->SetAllowSeriesSelection(false);
  p.save();
  // Sizes in the chart's own pixels (96 per inch), which the painter scales to any device: a
  // point size would be taken at a printer's resolution and drawn scaled once more.
  QFont bold(QStringLiteral("Arial"));
  // Pixels at 96 per inch: 12 pixels is 12 x 72 / 96 = 9 points.
  bold.setPixelSize(12); // 9 points
  bold.setBold(true);
  p.setFont(bold);
  const QFontMetrics m(bold);
  // The captions' baseline sits 1.5 line heights above the bottom edge. With a height of 400 and a
  // line height of 15, y = 378.
  const int y = int(g.Size.height()) - int(1.5 * m.height());
  // A value axis that is not automatic is what the zoom dialog leaves behind, so the caption shows
  // while the graph is zoomed.
  if (!FChart->ValueAxis().Auto) {
    p.setPen(Qt::red);
    p.drawText(10, y, shared::LanguageText(8397, "Graphique zoomé"));
  }
  // The percentage caption applies only to kinds 3 to 5. It is drawn right-aligned, 10 pixels in
  // from the right edge.
  const bool percentKind = Kind() >= 3 && Kind() <= 5;
  if (app::GraphPercentageMode() && percentKind) {
    p.setPen(Qt::red);
    const QString text = shared::LanguageText(8363, "Graphique en pourcentages");
    p.drawText(int(g.Size.width()) - 10 - m.horizontalAdvance(text), y, text);
  }
  // The periods are the category axis's own labels, under their groups of bars: no captions above.
  if (FModel->Kind() > 0 && !FModel->HasValues()) {
    QFont sentence(QStringLiteral("Arial"));
    sentence.setPixelSize(15); // 11 points
    sentence.setItalic(true);
    p.setFont(sentence);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawText(g.PlotRect, Qt::AlignCenter | Qt::TextWordWrap, shared::LanguageText(8398, "Aucune valeur à représenter"));
  }
  p.restore();
}

void TGraphForm::Idle() {
  if (!isVisible()) return;
  // The close button is hidden while the series panel is open.
  FtbClose->setVisible(!FSeriesPanel->isVisible() && FModel->Toolbar().CloseVisible);
  // The buttons follow the chart, so changes made to it elsewhere, a template read for instance,
  // show on them.
  FsbTitre->setChecked(FChart->Title().Visible);
  FsbLegend->setChecked(FChart->Legend().Visible);
  FsbNote->setChecked(FChart->Footnote().Visible);
  FSpeedButton2->setChecked(app::GraphPercentageMode());
}

void TGraphForm::ResizeHandling() {
  // closeEvent clears FResizeAttached, so resizes that come while the window closes do nothing.
  if (!FResizeAttached) return;
  FModel->SetCategoryAxisDisplay(true);
  if (FModel->Loaded()) {
    // Above 600 x 470 the buttons apply as they are. Smaller windows drop the legend and note from
    // the chart without touching the buttons, so growing the window brings them back.
    if (width() > 600 && height() > 470) {
      ApplyButtons();
    } else {
      FChart->Title().Visible = FsbTitre->isChecked();
      FChart->Legend().Visible = false;
      FChart->Footnote().Visible = false;
      FChart->Changed();
    }
  }
  FpnZoom->move(0, 0);
  // Panel1 sits in the chart panel's top right corner, 4 pixels in from each edge.
  FPanel1->move(FpnChart->width() - FPanel1->width() - 4, 4);
  // A tool bar on one row counts as entered (it unfolds), a wrapped one as left (it folds).
  if (FDisplaySize != 2) ToolbarEntered(ToolbarRows() < 2);
  // An open series panel is placed again to suit the new size.
  if (FSeriesPanel->isVisible()) PlaceSeriesPanel(false);
}

int TGraphForm::ToolbarRows() const {
  if (!FToolsLayout || !FTools) return 1;
  // The room the window's width leaves the tools beside the close button: the tools of a tab not
  // yet shown, or folded, have no width of their own.
  const QMargins margins = FToolbar->layout() ? FToolbar->layout()->contentsMargins() : QMargins();
  // The close button's width plus 2 is taken from the room, but only while it is visible.
  const int close = FModel && FModel->Toolbar().CloseVisible ? FtbClose->sizeHint().width() + 2 : 0;
  const int width = this->width() - margins.left() - margins.right() - close;
  // A width of 100000 never wraps, so it gives the height of one row.
  const int one = FToolsLayout->heightForWidth(100000);
  const int used = FToolsLayout->heightForWidth(std::max(1, width));
  // The extra height is rounded to whole rows. With one row of 30: a used height of 62 gives 1 +
  // 47 / 30 = 2 rows, and 90 gives 3. The result is at least 1.
  return one > 0 && used > one ? 1 + (used - one + one / 2) / std::max(1, one) : 1;
}

bool TGraphForm::ToolbarFolded() const { return FTools && FTools->isHidden(); }

void TGraphForm::ToolbarEntered(bool entered) {
  // Tag 2 unfolds after 1 second and tag 1 folds after half a second. Entering a bar that is not
  // folded cancels any pending timer.
  if (entered) {
    if (!ToolbarFolded()) {
      FTimer3->stop();
      FTimer3Tag = 0;
      return;
    }
    FTimer3Tag = 2;
    FTimer3->start(1000);
  } else {
    // The mouse still over the bar keeps it open whatever asked for the fold.
    if (ToolbarFolded() || ToolbarRows() < 2 || FSeriesPanel->isVisible() || MouseOverToolbar()) {
      // Only a pending fold is cancelled here; a pending unfold keeps running.
      if (FTimer3Tag == 1) FTimer3->stop(), FTimer3Tag = 0;
      return;
    }
    FTimer3Tag = 1;
    FTimer3->start(500);
  }
}

void TGraphForm::Timer3Timer() {
  FTimer3->stop();
  // The tag is read and cleared before anything is done. A tag of 0 only lays the window out
  // again.
  const int tag = FTimer3Tag;
  FTimer3Tag = 0;
  // The fold checks the series panel and the mouse again, since either may have changed during the
  // half second.
  if (tag == 1 && !FSeriesPanel->isVisible() && !MouseOverToolbar()) {
    FTools->hide(); // the close button stays, outside the folded tools
    FToolbar->setToolTip(shared::LanguageText(8399, "Outils du graphique"));
  } else if (tag == 2) {
    FTools->show();
    // Unfolding shows the close button again, but only when the model wants it and the series
    // panel is closed.
    FtbClose->setVisible(FModel->Toolbar().CloseVisible && !FSeriesPanel->isVisible());
    FToolbar->setToolTip(QString());
  }
  FToolbar->updateGeometry();
  if (layout()) layout()->activate();
}

bool TGraphForm::MouseOverToolbar() const {
  return FToolbar && FToolbar->isVisible() && FToolbar->underMouse();
}

bool TGraphForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FToolbar && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    ToolbarEntered(event->type() == QEvent::Enter);
  } else if (watched == FToolbar && event->type() == QEvent::MouseButtonPress && ToolbarFolded()) {
    // A click on the folded strip opens the tools at once.
    FTimer3Tag = 2;
    Timer3Timer();
    return true;
  } else if (watched == FChart) {
    switch (event->type()) {
    // A press with the right button alone opens the menu and is consumed; every other chart event
    // goes on to the base filter.
    case QEvent::MouseMove: ChartMouseMove(static_cast<QMouseEvent*>(event)->position()); break;
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->buttons() == Qt::RightButton) {
        ChartRightClick(e->position().toPoint());
        return true;
      }
      break;
    }
    case QEvent::KeyPress: ChartKey(static_cast<QKeyEvent*>(event)); break;
    // Focus on the chart does what focusInEvent does: this becomes the current graph and the zoom
    // dialog is rebound to it.
    case QEvent::FocusIn: CurrentGraph() = this; RebindZoomDialog(this); break;
    default: break;
    }
  } else if (watched == FlbCheck && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    FSeriesPanel->hide();
    return true;
  } else if (watched == FlbCheck && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (QListWidgetItem* it = FlbCheck->itemAt(FlbCheck->viewport()->mapFrom(FlbCheck, help->pos())))
      FlbCheck->setToolTip(FlbCheck->fontMetrics().horizontalAdvance(it->text()) + 24 > FlbCheck->viewport()->width() ? it->text() : QString());
  }
  return app::TZelvaneForm::eventFilter(watched, event);
}

bool TGraphForm::WindowMessage(app::TWindowMessageEvent& message) {
  if (message.Message == shared::WM_DISPLAY_MODE_CHANGED) {
    QWidget* main = app::MainWindow() ? app::MainWindow()->Widget() : nullptr;
    // The window counts as visible when it is available and the main window is showing, or when
    // there is no main window.
    const bool visible = IsAvailable() && (!main || main->isVisible());
    // A docked window hides its tab and itself together. A mosaic window hides itself and its
    // parent. A window in any other place is left as it is, yet the message still counts as
    // handled.
    if (FPlace == TGraphPlace::Docked && FTabSheet) {
      if (QTabWidget* pages = GraphPageControl(); pages && pages->indexOf(FTabSheet) >= 0) pages->setTabVisible(pages->indexOf(FTabSheet), visible);
      setVisible(visible);
    } else if (FPlace == TGraphPlace::Mosaic) {
      setVisible(visible);
      if (parentWidget()) parentWidget()->setVisible(visible);
    }
    return true;
  }
  // Only one other message value is reported handled, and nothing is done for it.
  return message.Message == 0x65C1;
}

void TGraphForm::resizeEvent(QResizeEvent* event) {
  app::TZelvaneForm::resizeEvent(event);
  ResizeHandling();
}

void TGraphForm::showEvent(QShowEvent* event) {
  app::TZelvaneForm::showEvent(event);
  ToolbarEntered(false); // shown: as if the mouse had left the tool bar
  CatchUp();
}

void TGraphForm::hideEvent(QHideEvent* event) {
  app::TZelvaneForm::hideEvent(event);
  // A window out of sight stops following the recalculations; it reloads when shown again.
  if (FPlace != TGraphPlace::Unseen && FModel && FModel->Loaded() && FChart->LinkMode() == chart::lmAutomatic) {
    // Only a loaded, automatically linked window in a seen place switches to manual, and FStale
    // marks that it has missed updates.
    FChart->SetLinkMode(chart::lmManual);
    FStale = true;
  }
}

void TGraphForm::focusInEvent(QFocusEvent* event) {
  app::TZelvaneForm::focusInEvent(event);
  CurrentGraph() = this;
  RebindZoomDialog(this);
}

void TGraphForm::closeEvent(QCloseEvent* event) {
  // Cleared before the base close, so that ResizeHandling does nothing from here on.
  FResizeAttached = false;
  app::TZelvaneForm::closeEvent(event);
}

void TGraphForm::ShowGraphForm(TGraphForm* graph) {
  // A null graph is ignored.
  if (!graph) return;
  CurrentGraph() = graph;
  graph->show();
  // The zoom dialog is rebound only after the graph has been made current and shown.
  RebindZoomDialog(graph);
}

} // namespace zelvane::graphs::forms
