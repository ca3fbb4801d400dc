// The print dialog: its buttons and texts, the options read from and written to it, and the run
// started by the print buttons.
#include "main/output/print/forms/ImprimerDlg.h"

#include "main/dossier/XmlZelvane.h"
#include "main/output/print/PdfOutput.h"
#include "main/output/print/PrintRun.h"
#include "main/output/print/forms/PdfOpening.h"
#include "main/output/print/forms/ShellPrintHost.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::print::forms {

namespace {

// Shorthand for a text of the language library by its id, used for most captions below.
QString Tr(int id) { return shared::LoadLanguageString(id); }


} // namespace

// Builds the window title from text 5600 followed by where the print goes; a null default printer
// or one with an empty name takes the "no default printer" text instead.
QString PrintDialogCaption() {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  // The German library has no 6114 and 6115: their twins 7507 and 7508 stand in.
  // The libraries' text holds a double space after the colon: one is shown.
  if (printer.isNull() || printer.printerName().isEmpty())
    return Tr(5600) + shared::LanguageText(6114, shared::LanguageText(7507, " sur : aucune imprimante par défaut sélectionnée"))
                          .replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
  QString place = shared::LanguageText(6115, shared::LanguageText(7508, " sur : %s sur %s :"));
  // The first %s takes the printer name and the second takes its location, or the name again when
  // the location is empty: " sur : %s sur %s :" with printer "Laser" and no location gives " sur :
  // Laser sur Laser :".
  place.replace(place.indexOf(QLatin1String("%s")), 2, printer.printerName());
  const int second = place.indexOf(QLatin1String("%s"));
  if (second >= 0) place.replace(second, 2, printer.location().isEmpty() ? printer.printerName() : printer.location());
  return Tr(5600) + place;
}

// The button row and the tabs are laid out before the options are written, and the element list is
// filled only after the options are in place.
TImprimerDlg::TImprimerDlg(QWidget* parent) : TZelvaneForm(parent, 118) {
  setObjectName(QStringLiteral("ImprimerDlg"));
  setMinimumSize(781, 643);
  auto* root = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->addTab(BuildElementsTab(), QString());
  PageControl->addTab(BuildLayoutTab(), QString());
  root->addWidget(PageControl);
  auto* buttons = new QHBoxLayout;
  // Each call appends a named button to the row. The row therefore reads: change printer, a
  // stretch, print, preview, PDF, apply, close, then help.
  auto button = [&](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(b);
    return b;
  };
  btChangerImprimante = button("btChangerImprimante");
  buttons->addStretch();
  btImprimer = button("btImprimer");
  // Enter on the dialog triggers printing to the printer.
  btImprimer->setDefault(true);
  btApercu = button("btApercu");
  // Preview is offered only when the shell's MakerSite flag is set.
  btApercu->setVisible(app::ShellFlags().MakerSite);
  btPdf = button("btPdf");
  btAppliquer = button("btAppliquer");
  btFermer = button("btFermer");
  buttons->addWidget(btAide());
  root->addLayout(buttons);
  // Filtering the print button's own events lets F10 on it print after asking for the printer (see
  // eventFilter).
  btImprimer->installEventFilter(this);
  // The three print buttons share one handler, which tells them apart by the button it is given.
  connect(btImprimer, &QPushButton::clicked, this, [this] { btImprimerClick(btImprimer); });
  connect(btApercu, &QPushButton::clicked, this, [this] { btImprimerClick(btApercu); });
  connect(btPdf, &QPushButton::clicked, this, [this] { btImprimerClick(btPdf); });
  connect(btAppliquer, &QPushButton::clicked, this, [this] { Apply(); });
  // Close rejects the dialog, but done() still saves the options and the element choice.
  connect(btFermer, &QPushButton::clicked, this, &QDialog::reject);
  connect(btChangerImprimante, &QPushButton::clicked, this, [this] { ChangePrinter(); });
  // One printer object lives as long as the dialog, so a printer chosen through ChangePrinter
  // holds for every later run.
  FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);

  // Opening: the options and the styles, then the list.
  WriteOptions(LoadPrintOptions());
  // Not for a dossier without treasury or with history only.
  ckImprimerTres2ou3Pages->setEnabled(shared::Modules().TreasuryModule && shared::Modules().ForecastModule);
  FillElementList();
  PageControl->setCurrentIndex(0);
  FormCreate();
}

TImprimerDlg::~TImprimerDlg() = default;

// Sets every caption from the language library. Labels and group boxes are found by object name,
// so those names must match the ones given when the tabs were built.
void TImprimerDlg::Traduire() {
  setWindowTitle(PrintDialogCaption());
  PageControl->setTabText(0, Tr(5601));
  PageControl->setTabText(1, Tr(5602));
  findChild<QLabel*>(QStringLiteral("lbDebut"))->setText(Tr(5603));
  ckImprimerTres2ou3Pages->setText(Tr(5604));
  ckPagesGarde->setText(Tr(5605));
  ckNumeroterChapitre->setText(Tr(5606));
  findChild<QLabel*>(QStringLiteral("lbLigne1"))->setText(Tr(5615));
  findChild<QLabel*>(QStringLiteral("lbLigne2"))->setText(Tr(5616));
  // Part p gets label lbPartie<p> and text 5617 + p: part 2 gets 5619.
  for (int p = 0; p < ptCount; ++p) findChild<QLabel*>(QStringLiteral("lbPartie%1").arg(p))->setText(Tr(5617 + p));
  btChangerImprimante->setText(Tr(5623));
  rbContinu->setText(Tr(5625));
  rbDossierComplet->setText(Tr(5626));
  findChild<QGroupBox*>(QStringLiteral("gbTitre"))->setTitle(Tr(5627));
  findChild<QGroupBox*>(QStringLiteral("gbEntete"))->setTitle(Tr(5628));
  findChild<QGroupBox*>(QStringLiteral("gbBas"))->setTitle(Tr(5629));
  findChild<QGroupBox*>(QStringLiteral("gbMarges"))->setTitle(Tr(5631));
  findChild<QGroupBox*>(QStringLiteral("gbOrientation"))->setTitle(Tr(5638));
  findChild<QGroupBox*>(QStringLiteral("gbPagination"))->setTitle(Tr(5845));
  findChild<QGroupBox*>(QStringLiteral("gbMiseEnForme"))->setTitle(Tr(5846));
  findChild<QGroupBox*>(QStringLiteral("gbCouleur"))->setTitle(Tr(5847));
  // The ids are not in margin order: margin 2 takes 5635 and margin 3 takes 5634.
  const int marginIds[mgCount] = {5632, 5633, 5635, 5634, 5636, 5637};
  for (int m = 0; m < mgCount; ++m) findChild<QLabel*>(QStringLiteral("lbMarge%1").arg(m))->setText(Tr(marginIds[m]));
  rbPortrait->setText(Tr(5639));
  rbPaysage->setText(Tr(5640));
  ckCentrerV->setText(Tr(5644));
  ckCentrerH->setText(Tr(5645));
  rbCouleur->setText(Tr(5848));
  rbNoirEtBlanc->setText(Tr(5849));
  ckTotauxAnnuels->setText(Tr(6043));
  // A tooltip keeps only the text before the first '|' of its library string.
  auto hint = [](QWidget* w, int id) { w->setToolTip(Tr(id).section(QLatin1Char('|'), 0, 0)); };
  hint(tbDate, 5641);
  hint(tbPage, 5642);
  hint(tbStyles[0], 5647);
  hint(tbStyles[1], 5649);
  hint(tbStyles[2], 5648);
  hint(tbStyles[3], 5650);
  hint(udTaille, 5670);
  hint(tbTitre, 5672);
  hint(tbChamp, 5668);
  btImprimer->setText(Tr(22));
  btApercu->setText(Tr(21));
  // A literal text stands in when the library lacks the id.
  btPdf->setText(shared::LanguageText(7503, "Imprimer un PDF"));
  btFermer->setText(Tr(3));
  btAide()->setText(Tr(2));
  btAppliquer->setText(shared::LanguageText(7504, "&Appliquer"));
  btTous->setText(Tr(7));
  btAucun->setText(Tr(6));
}

TPrintOptions TImprimerDlg::ReadOptions() const {
  TPrintOptions o;
  for (int p = 0; p < ptCount; ++p) {
    o.Parts[size_t(p)].Style = FStyles[size_t(p)];
    // A part whose style holds the Fields flag stores an empty text, whatever its edit shows.
    o.Parts[size_t(p)].Text = (FStyles[size_t(p)] & PartStyle::Fields) ? QString() : Parts[size_t(p)]->text();
  }
  o.Line1 = ebLigne1->text();
  o.Line2 = ebLigne2->text();
  // Each margin is passed through ClampMargin for its own kind before it is stored.
  for (int m = 0; m < mgCount; ++m) o.Margins[size_t(m)] = ClampMargin(TMargin(m), Margins[size_t(m)]->value());
  o.Covers = ckPagesGarde->isChecked();
  // A disabled box counts as unchecked, so a tick left from an earlier orientation is not read.
  o.CoversLandscape = cbPagesgardes->isEnabled() && cbPagesgardes->isChecked();
  o.NumberChapters = ckNumeroterChapitre->isChecked();
  o.Treasury3Pages = ckImprimerTres2ou3Pages->isChecked();
  o.Continuous = rbContinu->isChecked();
  o.Landscape = rbPaysage->isChecked();
  // The six-column landscape choice is only kept in portrait.
  o.SixColumnsLandscape = !o.Landscape && cb6ColPaysage->isEnabled() && cb6ColPaysage->isChecked();
  o.Colour = rbCouleur->isChecked();
  o.CentreHorizontally = ckCentrerH->isChecked();
  o.CentreVertically = ckCentrerV->isChecked();
  o.AnnualTotals = ckTotauxAnnuels->isChecked();
  o.SaveAsDefault = ckParDefaut->isChecked();
  o.FirstPage = ebDebut->value();
  return o;
}

// FUpdating stays set while margins and part texts are written, and it is cleared before ShowPart
// runs for each part. Every part is made editable before its text is set.
void TImprimerDlg::WriteOptions(const TPrintOptions& o) {
  FUpdating = true;
  for (int m = 0; m < mgCount; ++m) Margins[size_t(m)]->setValue(o.Margins[size_t(m)]);
  for (int p = 0; p < ptCount; ++p) {
    FStyles[size_t(p)] = o.Parts[size_t(p)].Style;
    Parts[size_t(p)]->setReadOnly(false);
    Parts[size_t(p)]->setText(o.Parts[size_t(p)].Text);
  }
  FUpdating = false;
  for (int p = 0; p < ptCount; ++p) ShowPart(p);
  ebLigne1->setText(o.Line1);
  ebLigne2->setText(o.Line2);
  ckPagesGarde->setChecked(o.Covers);
  ckNumeroterChapitre->setChecked(o.NumberChapters);
  ckImprimerTres2ou3Pages->setChecked(o.Treasury3Pages);
  (o.Continuous ? rbContinu : rbDossierComplet)->setChecked(true);
  (o.Colour ? rbCouleur : rbNoirEtBlanc)->setChecked(true);
  (o.Landscape ? rbPaysage : rbPortrait)->setChecked(true);
  ckCentrerH->setChecked(o.CentreHorizontally);
  ckCentrerV->setChecked(o.CentreVertically);
  ckTotauxAnnuels->setChecked(o.AnnualTotals);
  ckParDefaut->setChecked(o.SaveAsDefault);
  ebDebut->setValue(o.FirstPage);
  // OrientationChanged runs after the orientation radio is set and before the two landscape boxes
  // are written. The six-column choice is written only when its box is enabled at that point;
  // otherwise it keeps its earlier state.
  OrientationChanged();
  cbPagesgardes->setChecked(o.CoversLandscape);
  if (cb6ColPaysage->isEnabled()) cb6ColPaysage->setChecked(o.SixColumnsLandscape);
}

// The return value of the system print dialog is not read.
void TImprimerDlg::ChangePrinter() {
  QPrintDialog dialog(FPrinter.get(), this);
  dialog.exec();
}

bool TImprimerDlg::eventFilter(QObject* watched, QEvent* event) {
  // F10 on the print button marks the run to ask for the printer and prints at once. Returning
  // true keeps the key from going further.
  if (watched == btImprimer && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10) {
    FAskPrinter = true;
    btImprimerClick(btImprimer);
    return true;
  }
  if (event->type() == QEvent::FocusIn) {
    for (int p = 0; p < ptCount; ++p)
      if (watched == Parts[size_t(p)]) PartEntered(p);
    // Focus on either free line clears the current part and disables the page, title, size and
    // style tools.
    if (watched == ebLigne1 || watched == ebLigne2) {
      FLastPart = -1;
      for (QWidget* w : {static_cast<QWidget*>(tbPage), static_cast<QWidget*>(tbTitre), static_cast<QWidget*>(udTaille)}) w->setEnabled(false);
      for (QToolButton* b : tbStyles) b->setEnabled(false);
    }
  }
  return TZelvaneForm::eventFilter(watched, event);
}

// Saves the options without printing.
void TImprimerDlg::Apply() { ApplyPrintOptions(ReadOptions()); }

void TImprimerDlg::FinishPdf(const QString& file, TPdfOutput& pdf) {
  QString error;
  // On failure the error is shown and the file is not opened.
  if (!pdf.Finish(error)) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  QApplication::processEvents();
  OpenWrittenPdf(file, OpenPdf);
}

// FAskPrinter is read and cleared first, so the F10 request covers this run only. The PDF button
// stays disabled during the run and is enabled again on every path that returns.
void TImprimerDlg::btImprimerClick(QAbstractButton* sender) {
  const bool pdf = sender == btPdf;
  const bool ask = FAskPrinter;
  FAskPrinter = false;
  TPrintOptions options = ReadOptions();
  btPdf->setEnabled(false);
  QString file;
  if (pdf) {
    // The default folder is Documents/Zelvane. It goes to ProposedPdfFolder with the current
    // dossier's file.
    const QString dossiers = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Zelvane"));
    const QString folder = ProposedPdfFolder(dossier::DossierState().CurrentDossierFile, dossiers);
    const QString name = dossier::DossierState().Name.isEmpty() ? QStringLiteral("TALVORIN") : dossier::DossierState().Name;
    const QString proposed = QDir(folder).filePath(ProposedPdfName(name));
    // AskPdfFile, when set, replaces the save-file dialog. An empty answer cancels the run.
    file = AskPdfFile ? AskPdfFile(proposed)
                      : QFileDialog::getSaveFileName(this, QString(), proposed, shared::LanguageText(8433, "Document PDF (*.pdf)"));
    if (file.isEmpty()) {
      btPdf->setEnabled(true);
      return;
    }
  }
  TShellPrintHost host(this, pdf);
  std::unique_ptr<IPageOutput> output;
  // The typed pointers keep access to Finish after ownership moves into output.
  TPdfOutput* pdfOutput = nullptr;
  TPrinterOutput* printerOutput = nullptr;
  if (pdf) {
    auto p = std::make_unique<TPdfOutput>(file);
    // host is declared before output, so it is destroyed after it and outlives this callback.
    p->OnPage = [&host] { host.PageDone(); };
    pdfOutput = p.get();
    output = std::move(p);
  } else if (sender == btApercu) output = std::make_unique<TPreviewOutput>(this);
  else {
    auto p = std::make_unique<TPrinterOutput>(*FPrinter, ask, this);
    printerOutput = p.get();
    output = std::move(p);
  }
  // An exception from the run shows its message and leaves the dialog open. In that case the PDF
  // is not finished and the printer's Finish is not called.
  try {
    TPrintRun run(host, options, FElements, *output);
    run.Run();
  } catch (const std::exception& e) {
    btPdf->setEnabled(true);
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // The PDF is finished and opened only after a run that threw nothing.
  if (pdfOutput) FinishPdf(file, *pdfOutput);
  btPdf->setEnabled(true);
  // A printer that failed printed nothing: the dialog stays, to try again or change printer.
  if (printerOutput)
    if (const QString error = printerOutput->Finish(); !error.isEmpty()) {
      ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
      return;
    }
  // The dialog closes only when nothing failed.
  accept();
}

void TImprimerDlg::done(int result) {
  // FClosed makes the element choice and the options be saved only once, whether the dialog is
  // accepted or rejected.
  if (!FClosed) {
    FClosed = true;
    FElements.Remember();
    SavePrintParams(ReadOptions());
  }
  TZelvaneForm::done(result);
}

// Only forwards to the base form.
void TImprimerDlg::closeEvent(QCloseEvent* event) { TZelvaneForm::closeEvent(event); }

} // namespace zelvane::print::forms
