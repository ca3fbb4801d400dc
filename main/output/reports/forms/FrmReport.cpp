/*
 * Shows a rich-text editor into which a TReportWriter writes a report from the dossier's books,
 * with comments that can be edited in place and stored back into the dossier. Generer shows the
 * choice dialog; GenerateAll then writes the report while an application-wide event filter
 * swallows input and records Escape, which the writer polls through EscapePressed. Any edit made
 * outside a generation marks the report unsaved and restarts a 100 ms single-shot timer; when it
 * fires, the writer stores the comment under the caret and the dossier is marked modified. Comment
 * models are saved, loaded (loading regenerates the report) and made default through the model
 * combo and checkbox. The report can be saved as RTF or PDF or printed, and SettleUnsaved offers
 * to save before unsaved text is lost.
 */
#include "main/output/reports/forms/FrmReport.h"

#include "main/output/print/CoverPage.h"
#include "main/shell/document/TitleBlock.h"
#include "main/output/reports/forms/ExportExcel.h"

#include "main/dossier/XmlZelvane.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "main/shell/FormatBarTexts.h"
#include "main/output/reports/forms/ChoixRapport.h"
#include "platform/richtext/RichTextButtonBar.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::reports::forms {

TFrmReport::TFrmReport(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrmReport"));
  FTX = new richtext::TRichTextEditor(this);
  FTX->setObjectName(QStringLiteral("TX"));
  auto* ruler = new richtext::TRichTextRuler(this);
  ruler->setObjectName(QStringLiteral("TXRuler1"));
  auto* status = new richtext::TRichTextStatusBar(this);
  status->setObjectName(QStringLiteral("TXStatusBar1"));
  FTX->SetRulerHandle(ruler);
  FTX->SetStatusBarHandle(status);
  richtext::TRichTextDocument& tx = FTX->Document();
  tx.SetViewMode(2);
  tx.SetScrollBars(3);
  tx.SetZoomFactor(100);
  // The writer writes into the editor's own document and works on the dossier's comments.
  FWriter = std::make_unique<TReportWriter>(tx, dossier::DossierComments());
  // The writer polls this during a generation; FEscape is set only by eventFilter.
  FWriter->EscapePressed = [this] { return FEscape; };
  // Pumping events while the writer runs lets eventFilter see Escape and lets the window repaint.
  FWriter->Progress = [] { QCoreApplication::processEvents(); };
  FWriter->SheetCaption = [this](const QString& caption) { setWindowTitle(caption); };

  // The toolbar.
  FBar = new richtext::TRichTextButtonBar(this);
  FBar->SetEditor(FTX);
  // Tool buttons take no focus, so a click leaves the caret in the editor.
  auto tool = [this](const char* name, const QString& text) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  FBullets = tool("BtnBullets", QStringLiteral("•"));
  FBullets->setCheckable(true);
  connect(FBullets, &QToolButton::clicked, this, [this](bool on) {
    // The checked state only sets the list type; OnPosChange keeps the button in step with the
    // caret.
    Document().SetListType(on ? richtext::ltBullets : richtext::ltNone);
    FTX->setFocus();
  });
  auto* colour = tool("JvColorButton1", QString());
  connect(colour, &QToolButton::clicked, this, [this] {
    // Colours are converted between Qt and the document's own format; a cancelled dialog gives an
    // invalid colour and leaves the text colour unchanged.
    const QColor c = QColorDialog::getColor(richtext::ColorFromWin(Document().ForeColor()), this);
    if (c.isValid()) Document().SetForeColor(richtext::ColorToWin(c));
    FTX->setFocus();
  });
  FZoom = new QComboBox(this);
  FZoom->setObjectName(QStringLiteral("ComboBox1"));
  for (int z : {50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 200}) FZoom->addItem(QString::number(z));
  FZoom->setCurrentText(QStringLiteral("100"));
  // textActivated fires only on a user choice, so the setCurrentText call above does not apply a
  // zoom again.
  connect(FZoom, &QComboBox::textActivated, this, [this](const QString& t) {
    Document().SetZoomFactor(t.toInt());
    FTX->setFocus();
  });
  auto* generer = new QPushButton(this);
  generer->setObjectName(QStringLiteral("RzButton1"));
  connect(generer, &QPushButton::clicked, this, &TFrmReport::Generer);
  auto* inserer = new QPushButton(this);
  inserer->setObjectName(QStringLiteral("BtnInsererCommentaire"));
  inserer->setFocusPolicy(Qt::NoFocus);
  connect(inserer, &QPushButton::clicked, this, &TFrmReport::BtnInsererCommentaireClick);
  FModelBox = new QComboBox(this);
  FModelBox->setObjectName(QStringLiteral("OvcComboBox1"));
  FModelBox->setEditable(true);
  FModelBox->setMinimumWidth(140);
  // Every edit of the model name re-checks the default box against it.
  connect(FModelBox, &QComboBox::currentTextChanged, this, &TFrmReport::OnModelText);
  FDefault = new QCheckBox(this);
  FDefault->setObjectName(QStringLiteral("RzCheckBox1"));
  FDefault->setChecked(true);
  connect(FDefault, &QCheckBox::toggled, this, &TFrmReport::OnDefaultToggled);
  auto* charger = tool("BtnChargerModele", QString());
  connect(charger, &QToolButton::clicked, this, &TFrmReport::LoadModel);
  auto* enregistrerModele = tool("BtnEnregistrerModele", QString());
  connect(enregistrerModele, &QToolButton::clicked, this, &TFrmReport::SaveModel);
  auto* save = tool("BtnSave", QStringLiteral("💾"));
  connect(save, &QToolButton::clicked, this, &TFrmReport::SaveAs);
  auto* print = tool("BtnPrint", QStringLiteral("⎙"));
  connect(print, &QToolButton::clicked, this, &TFrmReport::PrintDocument);

  // Two rows, the text tools above the report and comment-model ones, so that the page fits a small screen.
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(2, 2, 2, 2);
  for (QWidget* w : std::initializer_list<QWidget*>{save, print, FBar, FBullets, colour, FZoom}) bar->addWidget(w);
  bar->addStretch();
  auto* models = new QHBoxLayout;
  models->setContentsMargins(2, 0, 2, 2);
  for (QWidget* w : std::initializer_list<QWidget*>{generer, inserer, FModelBox, charger, enregistrerModele, FDefault}) models->addWidget(w);
  models->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(bar);
  layout->addLayout(models);
  layout->addWidget(ruler);
  layout->addWidget(FTX, 1);
  layout->addWidget(status);

  // Must come after every tool and button is created, since Traduire finds them by object name and
  // uses the result directly.
  Traduire();

  // The single-shot timer groups a burst of edits into one store of the comment, 100 ms after the
  // last change.
  FTimer.setInterval(100);
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, &TFrmReport::OnTimer);
  connect(&tx, &richtext::TRichTextDocument::PosChange, this, &TFrmReport::OnPosChange);
  connect(&tx, &richtext::TRichTextDocument::Changed, this, &TFrmReport::OnChanged);

  // The comments folder and the model.
  FModels = TCommentModels::Prepare();
  // Preparing the models can give both a notice and an error; each is shown.
  if (!FModels.Message.isEmpty()) ui::ShowMessage(FModels.Message);
  if (!FModels.Error.isEmpty()) ui::ShowMessage(FModels.Error);
  FillModelBox();
  // The default file asker adds ".rtf" when the name has no suffix: "rapport" becomes
  // "rapport.rtf".
  AskRtfFile = [this] {
    QString file = QFileDialog::getSaveFileName(this, shared::LanguageText(9061, "Enregistrer le rapport"), QString(),
                                                shared::LanguageText(9065, "Document RTF (*.rtf)"));
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".rtf");
    return file;
  };
}

TFrmReport::~TFrmReport() = default;

void TFrmReport::Traduire() {
  app::TranslateFormatBar(*FBar);
  if (auto* status = findChild<richtext::TRichTextStatusBar*>(QStringLiteral("TXStatusBar1"))) app::TranslateStatusBar(*status);
  // Entries with a TextId of 0 and no text keep the glyph given at creation; only their tooltip is
  // translated.
  const struct {
    const char* Name;
    int TextId;
    const char* Text;
    int HintId;
    const char* Hint;
  } tools[] = {{"BtnBullets", 0, nullptr, 9042, "Puces"},
               {"JvColorButton1", 9041, "&Autre...", 9050, "Couleur du texte"},
               {"BtnChargerModele", 9054, "Charger", 9055, "Charger le modèle de commentaires"},
               {"BtnEnregistrerModele", 9056, "Enregistrer", 9057, "Enregistrer le modèle de commentaires"},
               {"BtnSave", 0, nullptr, 9058, "Enregistrer le rapport (RTF ou PDF)"},
               {"BtnPrint", 0, nullptr, 9059, "Imprimer le rapport"}};
  for (const auto& t : tools) {
    auto* b = findChild<QToolButton*>(QString::fromLatin1(t.Name));
    if (t.Text) b->setText(shared::LanguageText(t.TextId, t.Text));
    b->setToolTip(shared::LanguageText(t.HintId, t.Hint));
  }
  findChild<QPushButton*>(QStringLiteral("RzButton1"))->setText(shared::LanguageText(9051, "Générer"));
  findChild<QPushButton*>(QStringLiteral("BtnInsererCommentaire"))->setText(shared::LanguageText(9052, "Insérer un commentaire"));
  FDefault->setText(shared::LanguageText(9053, "Défault"));
}

void TFrmReport::changeEvent(QEvent* event) {
  // The interface language changed (a dossier of another language, the translation dialog).
  if (event->type() == QEvent::LanguageChange) {
    Traduire();
    // The dialog is made again in the new language at its next use.
    if (FChoix && !FChoix->isVisible()) {
      FChoix->deleteLater();
      FChoix = nullptr;
    }
  }
  QWidget::changeEvent(event);
}

richtext::TRichTextDocument& TFrmReport::Document() { return FTX->Document(); }

TChoixRapport& TFrmReport::Choix() {
  if (!FChoix) {
    // Made on first use as a child of this widget, shown as its own window.
    FChoix = new TChoixRapport(ReportChoices(), this);
    FChoix->setWindowFlag(Qt::Window);
  }
  return *FChoix;
}

void TFrmReport::ArrangeChoices() {
  TReportModules m;
  m.History = shared::Modules().HistoryModule;
  m.Forecast = shared::Modules().ForecastModule;
  m.Valuation = shared::Modules().ValuationModule;
  // Display mode 1 masks the history book and mode 2 the forecast one.
  m.HistoryMasked = dossier::DossierState().DisplayMode == 1;
  m.ForecastMasked = dossier::DossierState().DisplayMode == 2;
  ReportChoices().Arrange(m);
  // An existing dialog re-reads the new arrangement.
  if (FChoix) FChoix->Arrange();
}

namespace {

// The books and the dossier the report is written from.
TReportSources ShownDossier() {
  // The book pointers come from the shared book slots, which keep the books alive.
  TReportSources sources;
  sources.History = shared::GetBookByIndex(shared::biHistory).get();
  sources.Forecast = shared::GetBookByIndex(shared::biDecision).get();
  sources.Valuation = shared::GetBookByIndex(shared::biValuation).get();
  sources.Dossier = print::CompanyOfDossier();
  sources.Firm = shared::SharedTexts().UserCompany;
  return sources;
}

} // namespace

void TFrmReport::ClearReport() {
  FTimer.stop();
  // The header and footer follow the dossier shown, not the one last written.
  FWriter->Clear(ShownDossier(), FChoix ? FChoix->Values() : TChoixRapport::StoredValues());
  // An empty report has nothing to lose, so it counts as saved.
  FUnsaved = false;
  FTX->Refresh();
}

bool TFrmReport::SettleUnsaved() {
  if (!FUnsaved) return true;
  // Yes saves through AskRtfFile; an empty name or a failed save returns false so that the caller
  // keeps the text. No discards it; Cancel or closing the box returns false.
  switch (ui::MessageDlg(shared::LanguageText(9064, "Le rapport contient du texte qui n'est enregistré dans aucun fichier.\rSouhaitez-vous "
                                                    "l'enregistrer au format RTF ?"),
                         ui::TMsgDlgType::mtConfirmation, ui::mbYesNoCancel)) {
  case ui::mrYes: {
    const QString file = AskRtfFile ? AskRtfFile() : QString();
    return !file.isEmpty() && SaveDocument(file);
  }
  case ui::mrNo: return true;
  default: return false;
  }
}

void TFrmReport::Generer() {
  // Arranged before the dialog is shown, so that it reflects the current modules and display mode.
  ArrangeChoices();
  if (Choix().exec() == QDialog::Accepted) GenerateAll();
}

bool TFrmReport::GenerateAll() {
  // When no choice has been arranged yet (for example a load of a model with the dialog never
  // shown), it is arranged first.
  if (ReportChoices().ExistingTags().empty()) ArrangeChoices();
  // The books stay loaded while the report is written (the book slots hold them).
  const TReportSources sources = ShownDossier();
  // Choix() creates the dialog if needed, so the page settings always come from it.
  const richtext::TMiseEnPage page = Choix().Values();
  FTimer.stop();
  FEscape = false;
  FGenerating = true;
  // The filter is installed application-wide and is removed on both exits; in the failure path it
  // is removed before the message so that the message box can take input.
  qApp->installEventFilter(this);
  bool complete = true;
  try {
    const ui::TWaitCursor wait;
    const app::TTitleRowsShown wholeTables; // the tables as the tool reads them
    // The writer's result is passed back as it is.
    complete = FWriter->GenerateAll(sources, ReportChoices(), page);
  } catch (const std::exception& e) {
    qApp->removeEventFilter(this);
    FGenerating = false;
    ui::ShowMessage(QString::fromUtf8(e.what()));
    return false;
  }
  qApp->removeEventFilter(this);
  FGenerating = false;
  // A freshly written report counts as saved; OnChanged ignores the document's changes while
  // FGenerating is set.
  FUnsaved = false;
  FTX->Refresh(); // written with the document's signals blocked
  return complete;
}

bool TFrmReport::eventFilter(QObject* watched, QEvent* event) {
  // During a generation Escape stops it; other input waits.
  if (FGenerating) {
    if (event->type() == QEvent::KeyPress) {
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) FEscape = true;
      // Every key press is swallowed; Escape only raises the flag the writer polls.
      return true;
    }
    // Mouse clicks are swallowed too; other events, such as paints, go through.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TFrmReport::BtnInsererCommentaireClick() {
  // Highlighting and refreshing happen only when a box was inserted.
  if (FWriter->InsertCommentBox()) {
    FWriter->Highlight();
    FTX->Refresh();
  }
  FTX->setFocus();
}

void TFrmReport::OnPosChange() {
  // A caret move refreshes the format bar, the bullet button and the comment highlight.
  FBar->Refresh();
  const richtext::TRichTextDocument& tx = Document();
  FBullets->setChecked(tx.ListType() == richtext::ltBullets);
  FWriter->Highlight();
  FTX->viewport()->update();
}

void TFrmReport::OnChanged() {
  // Changes made by the writer itself are not edits.
  if (FGenerating) return;
  FUnsaved = true;
  FTimer.start();
}

void TFrmReport::OnTimer() {
  // Only a comment that was actually stored marks the dossier modified.
  if (FWriter->StoreCommentAtCaret()) dossier::DossierState().Modified = true;
}

void TFrmReport::UpdateComment(const QString& code, const QString& sheet, const QString& book, const QString& rtf) {
  FWriter->UpdateComment(code, sheet, book, rtf);
  FTX->Refresh();
}

void TFrmReport::FillModelBox() {
  // Blocked so that refilling the box does not run OnModelText on each intermediate text.
  const QSignalBlocker blocker(FModelBox);
  FModelBox->clear();
  FModelBox->addItems(FModels.Names);
  FModelBox->setCurrentText(FModels.Current);
  FDefault->setChecked(FModels.Current == FModels.Default);
}

void TFrmReport::OnModelText(const QString& text) {
  // Blocked so that typing a name only shows whether it is the default; making a model default is
  // left to a user toggle.
  const QSignalBlocker blocker(FDefault);
  FDefault->setChecked(text == FModels.Default);
}

void TFrmReport::OnDefaultToggled(bool on) {
  // Unchecking does nothing: the default stays until another model is checked.
  if (!on) return;
  // The remembered default changes only when MakeDefault succeeds.
  if (TCommentModels::MakeDefault(FModels.Folder, FModelBox->currentText(), FModels.Default)) FModels.Default = FModelBox->currentText();
}

void TFrmReport::SaveModel() {
  const ui::TWaitCursor wait;
  // Stored under the trimmed name, the one that becomes Current.
  const QString name = FModelBox->currentText().trimmed();
  QString error;
  if (!TCommentModels::Save(FModels.Folder, name, FWriter->Rows(), dossier::DossierComments(), error)) {
    ui::ShowMessage(error);
    return;
  }
  FModels.Current = name;
  // The names are read again from the folder so that a new model appears in the list.
  FModels.Names = TCommentModels::Names(FModels.Folder);
  FillModelBox();
}

void TFrmReport::LoadModel() {
  QString error;
  if (!TCommentModels::Load(FModels.Folder, FModelBox->currentText().trimmed(), dossier::DossierComments(), error)) {
    ui::ShowMessage(error);
    return;
  }
  FModels.Current = FModelBox->currentText().trimmed();
  // Loading a model changes the dossier's comments, so the dossier is marked modified and the
  // report is written again.
  dossier::DossierState().Modified = true;
  GenerateAll();
}

bool TFrmReport::SaveDocument(const QString& file) {
  // The format follows the extension without regard to case: "Rapport.PDF" is saved as PDF, any
  // other name as RTF.
  const bool pdf = file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
  if (!Document().RichTextSaveFile(file, pdf ? richtext::sfPdf : richtext::sfRtf)) {
    ui::ShowMessage(shared::LanguageText(9060, "Le rapport n'a pas pu être enregistré dans %1 : %2").arg(file, Document().LastError()));
    return false;
  }
  FUnsaved = false;
  // The confirmation reuses the export dialog's text for a written file.
  ui::MessageDlg(TExportExcel::ExportDoneText(file), ui::TMsgDlgType::mtInformation, ui::mbOK);
  return true;
}

void TFrmReport::SaveAs() {
  QString selected;
  QString file = QFileDialog::getSaveFileName(this, shared::LanguageText(9061, "Enregistrer le rapport"), QString(),
                                              shared::LanguageText(9062, "Document RTF (*.rtf);;Document PDF (*.pdf)"), &selected);
  if (file.isEmpty()) return;
  // A name without a suffix takes it from the chosen filter: "rapport" with the PDF filter becomes
  // "rapport.pdf".
  if (QFileInfo(file).suffix().isEmpty()) file += selected.contains(QLatin1String("pdf")) ? QStringLiteral(".pdf") : QStringLiteral(".rtf");
  SaveDocument(file);
}

void TFrmReport::PrintDocument() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  // The upper bound is at least 1, so the range stays valid for a document with no pages.
  dialog.setMinMax(1, std::max(1, Document().CurrentPages()));
  if (dialog.exec() != QDialog::Accepted) return;
  // A page of 0 means no range was chosen, so the whole document is printed, from page 1 to
  // CurrentPages.
  const int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
  const int to = printer.toPage() > 0 ? printer.toPage() : Document().CurrentPages();
  if (!Document().Print(printer, from, to)) ui::ShowMessage(shared::LanguageText(9063, "L'impression du rapport a échoué : %1").arg(Document().LastError()));
}

} // namespace zelvane::reports::forms
