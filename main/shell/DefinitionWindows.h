#pragma once
// The read-only reference texts beside the workbooks: the valuation definitions beside the
// valuation window and the IAS/IFRS definitions beside the history in its IAS/IFRS view. Each is
// one rich-text control whose page is as wide as the window at its zoom.
#include "main/shell/SidePaneWindow.h"

namespace zelvane::richtext {
class TRichTextEditor;
}

namespace zelvane::app {

class TDefinitionWindow : public TSidePaneWindow {
  Q_OBJECT
public:
  TDefinitionWindow(const QString& caption, QWidget* parent);
  // Fits the text's page width to the client width at the current zoom; errors are ignored.
  void FormResize();
  // The text control's zoom, the caret kept.
  void SetTextZoom(int percent);
  int TextZoom() const;
  richtext::TRichTextEditor* RichText;

protected:
  void resizeEvent(QResizeEvent* event) override;
};

// "Définitions des méthodes d'évaluation".
class TEvalDefs : public TDefinitionWindow {
  Q_OBJECT
public:
  explicit TEvalDefs(QWidget* parent = nullptr);
  // The main window's stored zoom adapted to the screen, at most 400.
  void ApplyZoom(int mainZoom);
};

// "Définition des IAS/IFRS".
class TIFRSDefs : public TDefinitionWindow {
  Q_OBJECT
public:
  explicit TIFRSDefs(QWidget* parent = nullptr);
  // The percent adapted to the screen, no upper limit; then the page is fitted again.
  void ApplyZoom(int percent);
};

} // namespace zelvane::app
