#include "main/output/reports/forms/FrmReport.h"

#include "main/output/print/CoverPage.h"
#include "main/shell/document/TitleBlock.h"
#include "main/output/reports/forms/ExportExcel.h"

#include "main/dossier/XmlZelvane.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "main/output/reports/forms/ChoixRapport.h"
#include "platform/richtext/RichTextButtonBar.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"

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
  FWriter = std::make_unique<TReportWriter>(tx, dossier::DossierComments());
  FWriter->EscapePressed = [this] { return FEscape; };
  FWriter->Progress = [] { QCoreApplication::processEvents(); };
  FWriter->SheetCaption = [this](const QString& caption) { setWindowTitle(caption); };

  // The toolbar.
  FBar = new richtext::TRichTextButtonBar(this);
  FBar->SetEditor(FTX);
  auto tool = [this](const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  FBullets = tool("BtnBullets", QStringLiteral("•"), QStringLiteral("Puces"));
  FBullets->setCheckable(true);
  connect(FBullets, &QToolButton::clicked, this, [this](bool on) {
    Document().SetListType(on ? richtext::ltBullets : richtext::ltNone);
    FTX->setFocus();
  });
  auto* colour = tool("JvColorButton1", QStringLiteral("&Autre..."), QStringLiteral("Couleur du texte"));
  connect(colour, &QToolButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(richtext::ColorFromWin(Document().ForeColor()), this);
    if (c.isValid()) Document().SetForeColor(richtext::ColorToWin(c));
    FTX->setFocus();
  });
  FZoom = new QComboBox(this);
  FZoom->setObjectName(QStringLiteral("ComboBox1"));
  for (int z : {50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 200}) FZoom->addItem(QString::number(z));
  FZoom->setCurrentText(QStringLiteral("100"));
  connect(FZoom, &QComboBox::textActivated, this, [this](const QString& t) {
    Document().SetZoomFactor(t.toInt());
    FTX->setFocus();
  });
  auto* generer = new QPushButton(QStringLiteral("Générer"), this);
  generer->setObjectName(QStringLiteral("RzButton1"));
  connect(generer, &QPushButton::clicked, this, &TFrmReport::Generer);
  auto* inserer = new QPushButton(QStringLiteral("Insérer un commentaire"), this);
  inserer->setObjectName(QStringLiteral("BtnInsererCommentaire"));
  inserer->setFocusPolicy(Qt::NoFocus);
  connect(inserer, &QPushButton::clicked, this, &TFrmReport::BtnInsererCommentaireClick);
  FModelBox = new QComboBox(this);
  FModelBox->setObjectName(QStringLiteral("OvcComboBox1"));
  FModelBox->setEditable(true);
  FModelBox->setMinimumWidth(140);
  connect(FModelBox, &QComboBox::currentTextChanged, this, &TFrmReport::OnModelText);
  FDefault = new QCheckBox(QStringLiteral("Défault"), this);
  FDefault->setObjectName(QStringLiteral("RzCheckBox1"));
  FDefault->setChecked(true);
  connect(FDefault, &QCheckBox::toggled, this, &TFrmReport::OnDefaultToggled);
  auto* charger = tool("BtnChargerModele", QStringLiteral("Charger"), QStringLiteral("Charger le modèle de commentaires"));
  connect(charger, &QToolButton::clicked, this, &TFrmReport::LoadModel);
  auto* enregistrerModele = tool("BtnEnregistrerModele", QStringLiteral("Enregistrer"), QStringLiteral("Enregistrer le modèle de commentaires"));
  connect(enregistrerModele, &QToolButton::clicked, this, &TFrmReport::SaveModel);
  auto* save = tool("BtnSave", QStringLiteral("💾"), QStringLiteral("Enregistrer le rapport (RTF ou PDF)"));
  connect(save, &QToolButton::clicked, this, &TFrmReport::SaveAs);
  auto* print = tool("BtnPrint", QStringLiteral("⎙"), QStringLiteral("Imprimer le rapport"));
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

  FTimer.setInterval(100);
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, &TFrmReport::OnTimer);
  connect(&tx, &richtext::TRichTextDocument::PosChange, this, &TFrmReport::OnPosChange);
  connect(&tx, &richtext::TRichTextDocument::Changed, this, &TFrmReport::OnChanged);

  // The comments folder and the model.
  FModels = TCommentModels::Prepare();
  if (!FModels.Message.isEmpty()) ui::ShowMessage(FModels.Message);
  if (!FModels.Error.isEmpty()) ui::ShowMessage(FModels.Error);
  FillModelBox();
}

TFrmReport::~TFrmReport() = default;

richtext::TRichTextDocument& TFrmReport::Document() { return FTX->Document(); }

TChoixRapport& TFrmReport::Choix() {
  if (!FChoix) {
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
  m.HistoryMasked = dossier::DossierState().DisplayMode == 1;
  m.ForecastMasked = dossier::DossierState().DisplayMode == 2;
  ReportChoices().Arrange(m);
  if (FChoix) FChoix->Arrange();
}

void TFrmReport::Generer() {
  ArrangeChoices();
  if (Choix().exec() == QDialog::Accepted) GenerateAll();
}

bool TFrmReport::GenerateAll() {
  if (ReportChoices().ExistingTags().empty()) ArrangeChoices();
  TReportSources sources;
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  const shared::TBookRef forecast = shared::GetBookByIndex(shared::biDecision);
  const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation);
  sources.History = history.get();
  sources.Forecast = forecast.get();
  sources.Valuation = valuation.get();
  sources.Dossier = print::CompanyOfDossier();
  sources.Firm = shared::SharedTexts().UserCompany;
  const richtext::TMiseEnPage page = Choix().Values();
  FTimer.stop();
  FEscape = false;
  FGenerating = true;
  qApp->installEventFilter(this);
  bool complete = true;
  try {
    const ui::TWaitCursor wait;
    const app::TTitleRowsShown wholeTables; // the tables as the tool reads them
    complete = FWriter->GenerateAll(sources, ReportChoices(), page);
  } catch (const std::exception& e) {
    qApp->removeEventFilter(this);
    FGenerating = false;
    ui::ShowMessage(QString::fromUtf8(e.what()));
    return false;
  }
  qApp->removeEventFilter(this);
  FGenerating = false;
  FTX->viewport()->update();
  return complete;
}

bool TFrmReport::eventFilter(QObject* watched, QEvent* event) {
  // During a generation Escape stops it; other input waits.
  if (FGenerating) {
    if (event->type() == QEvent::KeyPress) {
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) FEscape = true;
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TFrmReport::BtnInsererCommentaireClick() {
  if (FWriter->InsertCommentBox()) {
    FWriter->Highlight();
    FTX->viewport()->update();
  }
  FTX->setFocus();
}

void TFrmReport::OnPosChange() {
  FBar->Refresh();
  const richtext::TRichTextDocument& tx = Document();
  FBullets->setChecked(tx.ListType() == richtext::ltBullets);
  FWriter->Highlight();
  FTX->viewport()->update();
}

void TFrmReport::OnChanged() {
  if (!FGenerating) FTimer.start();
}

void TFrmReport::OnTimer() {
  if (FWriter->StoreCommentAtCaret()) dossier::DossierState().Modified = true;
}

void TFrmReport::UpdateComment(const QString& code, const QString& sheet, const QString& book, const QString& rtf) {
  FWriter->UpdateComment(code, sheet, book, rtf);
  FTX->viewport()->update();
}

void TFrmReport::FillModelBox() {
  const QSignalBlocker blocker(FModelBox);
  FModelBox->clear();
  FModelBox->addItems(FModels.Names);
  FModelBox->setCurrentText(FModels.Current);
  FDefault->setChecked(FModels.Current == FModels.Default);
}

void TFrmReport::OnModelText(const QString& text) {
  const QSignalBlocker blocker(FDefault);
  FDefault->setChecked(text == FModels.Default);
}

void TFrmReport::OnDefaultToggled(bool on) {
  if (!on) return;
  if (TCommentModels::MakeDefault(FModels.Folder, FModelBox->currentText(), FModels.Default)) FModels.Default = FModelBox->currentText();
}

void TFrmReport::SaveModel() {
  const ui::TWaitCursor wait;
  const QString name = FModelBox->currentText().trimmed();
  QString error;
  if (!TCommentModels::Save(FModels.Folder, name, FWriter->Rows(), dossier::DossierComments(), error)) {
    ui::ShowMessage(error);
    return;
  }
  FModels.Current = name;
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
  dossier::DossierState().Modified = true;
  GenerateAll();
}

bool TFrmReport::SaveDocument(const QString& file) {
  const bool pdf = file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
  if (!Document().RichTextSaveFile(file, pdf ? richtext::sfPdf : richtext::sfRtf)) {
    ui::ShowMessage(QStringLiteral("Le rapport n'a pas pu être enregistré dans ") + file + QStringLiteral(" : ") + Document().LastError());
    return false;
  }
  ui::MessageDlg(TExportExcel::ExportDoneText(file), ui::TMsgDlgType::mtInformation, ui::mbOK);
  return true;
}

void TFrmReport::SaveAs() {
  QString selected;
  QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer le rapport"), QString(),
                                              QStringLiteral("Document RTF (*.rtf);;Document PDF (*.pdf)"), &selected);
  if (file.isEmpty()) return;
  if (QFileInfo(file).suffix().isEmpty()) file += selected.contains(QLatin1String("pdf")) ? QStringLiteral(".pdf") : QStringLiteral(".rtf");
  SaveDocument(file);
}

void TFrmReport::PrintDocument() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setMinMax(1, std::max(1, Document().CurrentPages()));
  if (dialog.exec() != QDialog::Accepted) return;
  const int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
  const int to = printer.toPage() > 0 ? printer.toPage() : Document().CurrentPages();
  if (!Document().Print(printer, from, to)) ui::ShowMessage(QStringLiteral("L'impression du rapport a échoué : ") + Document().LastError());
}

} // namespace zelvane::reports::forms
