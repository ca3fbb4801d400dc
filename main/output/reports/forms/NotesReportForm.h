#pragma once
// The preview of the notes report: the document read only, printed through the printer dialog or
// saved as PDF.
#include <QDialog>

namespace zelvane::richtext {
class TRichTextEditor;
}

namespace zelvane::reports::forms {

class TNotesReportForm : public QDialog {
  Q_OBJECT
public:
  explicit TNotesReportForm(QWidget* parent = nullptr);
  // The notes of the open dossier.
  void Fill();
  richtext::TRichTextEditor& Editor() { return *FTX; }
  bool SavePdf(const QString& file);
  void PrintReport();

private:
  richtext::TRichTextEditor* FTX;
};

} // namespace zelvane::reports::forms
