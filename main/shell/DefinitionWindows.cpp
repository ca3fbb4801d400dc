#include "main/shell/DefinitionWindows.h"

#include "main/shell/Zelvane.h"
#include "platform/richtext/RichTextEditor.h"

#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace zelvane::app {

TDefinitionWindow::TDefinitionWindow(const QString& caption, QWidget* parent) : TSidePaneWindow(caption, parent) {
  RichText = new richtext::TRichTextEditor(this);
  RichText->setObjectName(QStringLiteral("RichText"));
  RichText->Document().SetReadOnly(true);
  RichText->Document().SetViewMode(0);
  Content()->addWidget(RichText);
  FormResize();
}

void TDefinitionWindow::FormResize() {
  try {
    richtext::TRichTextDocument& doc = RichText->Document();
    const int zoom = std::max(doc.ZoomFactor(), 1);
    const int dpi = std::max(RichText->logicalDpiX(), 1);
    const int client = std::max(RichText->viewport()->width(), 1);
    doc.SetPageWidth(std::max(client * 1440 / dpi * 100 / zoom, doc.PageMarginL() + doc.PageMarginR() + 1));
  } catch (const std::exception&) {
  }
}

void TDefinitionWindow::SetTextZoom(int percent) {
  richtext::TRichTextDocument& doc = RichText->Document();
  const int caret = doc.SelStart();
  doc.SetZoomFactor(std::max(percent, 1));
  doc.SetSelStart(caret);
  RichText->viewport()->update();
}

int TDefinitionWindow::TextZoom() const { return RichText->Document().ZoomFactor(); }

void TDefinitionWindow::resizeEvent(QResizeEvent* event) {
  TSidePaneWindow::resizeEvent(event);
  FormResize();
}

TEvalDefs::TEvalDefs(QWidget* parent) : TDefinitionWindow(QString::fromUtf8("Définitions des méthodes d'évaluation"), parent) {
  setObjectName(QStringLiteral("EvalDefs"));
}

void TEvalDefs::ApplyZoom(int mainZoom) { SetTextZoom(std::min(400, ScaleZoomToScreen(mainZoom))); }

TIFRSDefs::TIFRSDefs(QWidget* parent) : TDefinitionWindow(QStringLiteral("Définition des IAS/IFRS"), parent) {
  setObjectName(QStringLiteral("IFRSDefs"));
}

void TIFRSDefs::ApplyZoom(int percent) {
  SetTextZoom(ScaleZoomToScreen(percent));
  FormResize();
}

} // namespace zelvane::app
