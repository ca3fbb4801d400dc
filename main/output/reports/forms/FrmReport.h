#pragma once
// The report page of the main window: the rich-text control with its toolbar, the "Génération"
// dialog, the comment boxes and the comment models. Thin over `TReportWriter` and `TCommentModels`.
#include "main/output/reports/CommentModels.h"
#include "main/output/reports/ReportWriter.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QToolButton;

namespace zelvane::richtext {
class TRichTextEditor;
class TRichTextButtonBar;
}

namespace zelvane::reports::forms {

class TChoixRapport;

class TFrmReport : public QWidget {
  Q_OBJECT
public:
  explicit TFrmReport(QWidget* parent = nullptr);
  ~TFrmReport() override;

  richtext::TRichTextEditor& Editor() { return *FTX; }
  richtext::TRichTextDocument& Document();
  TReportWriter& Writer() { return *FWriter; }
  // The dialog, made on first use and kept.
  TChoixRapport& Choix();

  // "Générer": the dialog, then the generation when it closes with "Rédiger".
  void Generer();
  // Writes the chosen parts with the dialog's page set-up; false when Escape stopped it.
  bool GenerateAll();
  void BtnInsererCommentaireClick();
  void SaveModel();
  void LoadModel();
  // The document as RTF or PDF by the file's extension; false with the message shown.
  bool SaveDocument(const QString& file);
  void PrintDocument();
  // From the comments window: the box of the row filled (made when missing).
  void UpdateComment(const QString& code, const QString& sheet, const QString& book, const QString& rtf);
  // The dossier changed: the choices' check boxes again.
  void ArrangeChoices();
  // Another dossier was opened: the report written for the previous one goes, its undo with it.
  void ClearReport();
  // The analyst changed the report since it was generated or last written to a file.
  // The report's text is about to go (the dossier or the program closes): when it is written
  // nowhere, asks whether to write it as RTF (Yes), to drop it (No) or to keep it (Cancel).
  // False on Cancel, or when the file was not chosen or not written.
  bool SettleUnsaved();
  // The RTF file the report is written to when the question is answered Yes; empty: none chosen.
  std::function<QString()> AskRtfFile;
  // Captions and hints in the interface language; again when it changes.
  void Traduire();

  QComboBox* ModelBox() const { return FModelBox; }
  QCheckBox* DefaultBox() const { return FDefault; }
  const TModelFolder& Models() const { return FModels; }
  QTimer& StoreTimer() { return FTimer; }
  bool Generating() const { return FGenerating; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void OnPosChange();
  void OnChanged();
  void OnTimer();
  void OnModelText(const QString& text);
  void OnDefaultToggled(bool on);
  void FillModelBox();
  void SaveAs();

  richtext::TRichTextEditor* FTX;
  richtext::TRichTextButtonBar* FBar;
  std::unique_ptr<TReportWriter> FWriter;
  TChoixRapport* FChoix = nullptr;
  TModelFolder FModels;
  QComboBox* FModelBox;
  QCheckBox* FDefault;
  QToolButton* FBullets;
  QComboBox* FZoom;
  QTimer FTimer;
  bool FGenerating = false;
  bool FEscape = false;
  bool FUnsaved = false;
};

} // namespace zelvane::reports::forms
