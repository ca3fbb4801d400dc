#pragma once
// The graph tools: the value-axis zoom dialog (one at a time, following the current graph) and
// the sixteen-colour background dialog.
#include "main/output/graphs/GraphZoom.h"
#include "main/shell/ZelvaneForm.h"

#include <QColor>
#include <QPointer>

class QCheckBox;
class QLineEdit;

namespace zelvane::app {
class TZoomler;
class TGradButton;
} // namespace zelvane::app

namespace zelvane::graphs::forms {

class TGraphForm;

class TZoomGraph : public app::TZelvaneForm {
  Q_OBJECT
public:
  TZoomGraph(TGraphForm* graph, QWidget* parent = nullptr);
  ~TZoomGraph() override;
  void SetGraph(TGraphForm* graph);
  TGraphForm* Graph() const { return FGraph; }
  void ApplyZoom();
  void RefreshEdits();
  // Enter in an edit: the typed value becomes the new maximum (Edit2) or minimum (Edit1); false
  // with a message when it is no number.
  bool EditEntered(bool maximum);
  void Restaurer();
  app::TZoomler* Zoom() const { return FZoom; }
  QLineEdit* Edit1() const { return FEdit1; }
  QLineEdit* Edit2() const { return FEdit2; }
  double NewMin = 0, NewMax = 0;
  bool Ready = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  TZoomSlider Slider() const;
  QPointer<TGraphForm> FGraph;
  app::TZoomler* FZoom;
  QLineEdit *FEdit1, *FEdit2;
};

// The open zoom dialog, null when none.
TZoomGraph* ZoomGraph();
// Opens (creating it once) the zoom dialog for `graph`.
void ShowZoomDialog(TGraphForm* graph);
// Points an open zoom dialog at `graph` when its limits are known (both non-zero).
void RebindZoomDialog(TGraphForm* graph);

struct TColorChoice {
  QColor Selected;
  bool ApplyToAll = true;
};

class TColorDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TColorDlg(QWidget* parent = nullptr);
  QColor SelectedColor;
  QCheckBox* ckTous() const { return FckTous; }
  app::TGradButton* gbColor2() const { return FgbColor2; }
  // The basic colours in their order (maroon, green, olive, navy, purple, teal, gray, silver, red,
  // lime, yellow, blue, fuchsia, aqua, white, black).
  static const QList<QColor>& BasicColors();

protected:
  void showEvent(QShowEvent* event) override;

private:
  QList<app::TGradButton*> FButtons;
  app::TGradButton* FgbColor2;
  QCheckBox* FckTous;
};

// Shows the colour dialog modally for `choice.Selected`; false when cancelled.
bool ShowColorDlg(QWidget* parent, TColorChoice& choice);
// The check mark of the background menu: gradient when the colours differ, white, else plain.
void UpdateColorMenuChecks(TGraphForm& graph);

} // namespace zelvane::graphs::forms
