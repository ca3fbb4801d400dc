/*
 * Builds the Excel export dialog: six check boxes whose bits accumulate in Tag, a target file, and
 * a placement (replace, insert before or copy from a sheet of the existing file). AnalyseFile
 * reads the target's sheet names whenever the file name changes, and enables insert and copy only
 * for a readable existing file. Button2Click saves the dialog state, plans and runs the export
 * through PlanExport and RunExport, then opens the written file. Sources, OpenFile and AskFileName
 * are replaceable functions given the shell's defaults in the constructor.
 */
#include "main/output/reports/forms/ExportExcel.h"
#include "shared/LanguageLibrary.h"

#include "main/shell/DossierState.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Zelvane.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/messages/ExceptionLog.h"
#include "main/shell/document/TitleBlock.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <optional>

namespace zelvane::reports::forms {

namespace {

// Settings section holding the boxes' states and the remembered file.
const QString kSection = QStringLiteral("ExportExcel");
const QString kDossierKey = QStringLiteral("Dossier"); // the dossier the remembered file was written for
// Section whose RestrictPath and RootPath settings fix the file edit.
const QString kConfig = QStringLiteral("ConfigVostrel");

// The loaded books, plus whether the history, components, treasury and valuation windows are open
// (a null entry in ChildForms means closed), and the MakerSite flag.
TExportSources ShellSources() {
  TExportSources s = LoadedSources();
  const auto& windows = app::ChildForms();
  s.HistoryWindow = !windows[shared::ckHistory].isNull();
  s.ForecastWindow = !windows[shared::ckComponents].isNull();
  s.TreasuryWindow = !windows[shared::ckTreasury].isNull();
  s.ValuationWindow = !windows[shared::ckValuation].isNull();
  s.MakerSite = app::ShellFlags().MakerSite;
  return s;
}

} // namespace

TExportExcel::TExportExcel(QWidget* parent) : TZelvaneForm(parent ? parent : QApplication::activeWindow(), 369) {
  setObjectName(QStringLiteral("ExportExcel"));
  setWindowTitle(shared::LanguageText(8409, "Exporter les tableaux vers Excel"));
  Sources = ShellSources;
  // Opens the file through the desktop; on failure the code is reported through OpenFailureText
  // and the file's folder is opened instead. It returns true whatever the open's outcome.
  OpenFile = [](const QString& file) {
    ui::OpenWithDesktop(QUrl::fromLocalFile(file), qApp, [file](int code) {
      ui::MessageDlg(OpenFailureText(code), ui::TMsgDlgType::mtWarning, ui::mbOK);
      ui::OpenWithDesktop(QUrl::fromLocalFile(QFileInfo(file).absolutePath()), qApp, {});
    });
    return true;
  };
  // DontConfirmOverwrite: an existing file is a valid target, since the sheets can be inserted or
  // copied into it.
  AskFileName = [this](const QString& current) {
    return QFileDialog::getSaveFileName(this, windowTitle(), current, shared::LanguageText(8410, "Fichier Excel (*.xlsx)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
  };
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(shared::LanguageText(8411, "1. Choisissez les tableaux que vous voulez exporter vers Excel :"), this), 0, 0, 1, 3);
  // Each box carries its part bit in its "Tag" property; a click sets or clears that bit in Tag,
  // e.g. Tag 0b0101 with bit 0b0100 unticked becomes 0b0001, then the export button is
  // re-evaluated.
  auto box = [this](const char* name, const QString& caption, int bit) {
    auto* b = new QCheckBox(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("Tag", bit);
    connect(b, &QCheckBox::clicked, this, [this, b, bit] {
      Tag = b->isChecked() ? (Tag | bit) : (Tag & ~bit);
      UpdateExportButton();
    });
    return b;
  };
  ckHist = box("ckHist", shared::LanguageText(10, "Historique"), epHistory);
  ckCompos = box("ckCompos", shared::LanguageText(8516, "Composantes"), epComponents);
  ckfact = box("ckfact", shared::LanguageText(9, "Facteurs généraux"), epFactors);
  ckAnnuels = box("ckAnnuels", shared::LanguageText(8517, "Comptes annuels"), epAnnual);
  ckTres = box("ckTres", shared::LanguageText(8518, "Trésorerie"), epTreasury);
  ckEval = box("ckEval", shared::LanguageText(7506, "Evaluation"), epValuation);
  const QList<QCheckBox*> boxes = Boxes();
  // Three boxes per column: i % 3 picks grid row 1 to 3 and i / 3 the column, so the fourth box,
  // ckAnnuels, starts column 1.
  for (int i = 0; i < boxes.size(); ++i) grid->addWidget(boxes[i], 1 + i % 3, i / 3);
  Button4 = new QPushButton(shared::LanguageText(8412, "Tous"), this);
  Button5 = new QPushButton(shared::LanguageText(8413, "Aucun"), this);
  grid->addWidget(Button4, 1, 2);
  grid->addWidget(Button5, 2, 2);
  // All and None touch only enabled boxes; Tag is then rebuilt from every box rather than
  // adjusted, so it matches what is shown.
  auto setAll = [this](bool on) {
    for (QCheckBox* b : Boxes())
      if (b->isEnabled()) b->setChecked(on);
    Tag = 0;
    for (QCheckBox* b : Boxes())
      if (b->isChecked()) Tag |= b->property("Tag").toInt();
    UpdateExportButton();
  };
  connect(Button4, &QPushButton::clicked, this, [setAll] { setAll(true); });
  connect(Button5, &QPushButton::clicked, this, [setAll] { setAll(false); });

  auto* fileLabel = new QLabel(shared::LanguageText(8519, "2. Indiquez un chemin et un nom de fichier (Excel) complet dans lequel les tableaux "
                                                        "sélectionnés seront exportés :"),
                               this);
  fileLabel->setWordWrap(true);
  grid->addWidget(fileLabel, 4, 0, 1, 3);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Button1 = new QPushButton(QStringLiteral("..."), this);
  Button1->setToolTip(shared::LanguageText(8414, "Cliquez ici pour spécifier un nom et un chemin complet pour le fichier d'exportation"));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(Edit1, 1);
  fileRow->addWidget(Button1);
  grid->addLayout(fileRow, 5, 0, 1, 3);
  grid->addWidget(new QLabel(shared::LanguageText(8415, "Si ce fichier est déjà ouvert sous Excel, fermez le fichier sous Excel ou renommez-le."), this), 6, 0, 1, 3);
  grid->addWidget(new QLabel(shared::LanguageText(8416, "(si le fichier n'existe pas, il sera créé)"), this), 7, 0, 1, 3);
  RadioButton1 = new QRadioButton(shared::LanguageText(8417, "Remplacer tout le contenu du fichier par les seules feuilles exportées"), this);
  RadioButton2 = new QRadioButton(shared::LanguageText(8418, "Insérer les feuilles exportées dans le fichier existant devant la feuille :"), this);
  RadioButton3 = new QRadioButton(shared::LanguageText(8419, "Copier les feuilles exportées dans le fichier à partir de la feuille : "), this);
  RadioButton1->setChecked(true);
  ComboBox1 = new QComboBox(this);
  grid->addWidget(RadioButton1, 8, 0, 1, 3);
  grid->addWidget(RadioButton2, 9, 0, 1, 2);
  grid->addWidget(RadioButton3, 10, 0, 1, 2);
  grid->addWidget(ComboBox1, 9, 2, 2, 1);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->hide();
  grid->addWidget(ProgressBar1, 11, 0, 1, 3);
  Button2 = new QPushButton(shared::LanguageText(8420, "&Exporter"), this);
  Button2->setEnabled(false);
  Button3 = new QPushButton(shared::LanguageText(8421, "Fermer"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  buttons->addWidget(btAide());
  grid->addLayout(buttons, 12, 0, 1, 3);
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button2, &QPushButton::clicked, this, &TExportExcel::Button2Click);
  // A browsed name is analysed as just browsed, which selects the file's first sheet.
  connect(Button1, &QPushButton::clicked, this, [this] {
    const QString name = AskFileName(Edit1->text());
    if (name.isEmpty()) return;
    Edit1->setText(name);
    AnalyseFile(true);
  });
  // textEdited fires only for typing, not for setText, which is why the browse path calls
  // AnalyseFile itself.
  connect(Edit1, &QLineEdit::textEdited, this, [this] { AnalyseFile(false); });

  // Set-up: the folder lock, the modules, the remembered state.
  const shared::TModules& m = shared::Modules();
  // A box whose module is off stays disabled and unchecked; ckAnnuels is always enabled.
  ckHist->setEnabled(m.HistoryModule);
  ckCompos->setEnabled(m.ForecastModule);
  ckfact->setEnabled(m.ForecastModule);
  ckTres->setEnabled(m.TreasuryModule);
  ckEval->setEnabled(m.ValuationModule);
  for (QCheckBox* b : Boxes()) {
    // Each enabled box starts from the setting under its object name, and Tag collects the bits of
    // those checked.
    b->setChecked(b->isEnabled() && shared::ReadIniBool(kSection, b->objectName(), false));
    if (b->isChecked()) Tag |= b->property("Tag").toInt();
  }
  // The workbook remembered belongs to the dossier it was written for: proposed for another
  // dossier, one click would write over that client's file.
  Edit1->setText(ProposedFile(shared::ReadIniString(kSection, QStringLiteral("Edit1"), QString()), shared::ReadIniString(kSection, kDossierKey, QString()),
                              dossier::DossierState().CurrentDossierFile, dossier::DossierState().Name));
  // With RestrictPath set, the edit holds RootPath (the dossiers folder by default), is read-only
  // and loses its browse button; SaveState then stores no file name.
  if (shared::ReadIniBool(kConfig, QStringLiteral("RestrictPath"), false)) {
    Edit1->setText(shared::ReadIniString(kConfig, QStringLiteral("RootPath"), ini::DossiersFolder()));
    Edit1->setReadOnly(true);
    Button1->hide();
  }
  // Sets the placement choices and the export button for the starting file.
  AnalyseFile(false);
  FormCreate();
}

QList<QCheckBox*> TExportExcel::Boxes() const { return {ckHist, ckCompos, ckfact, ckAnnuels, ckTres, ckEval}; }

// Export needs at least one part and a non-blank file name.
void TExportExcel::UpdateExportButton() { Button2->setEnabled(Tag != 0 && !Edit1->text().trimmed().isEmpty()); }

TExportChoices TExportExcel::Choices() const {
  TExportChoices c;
  c.Parts = Tag;
  c.FileName = Edit1->text().trimmed();
  // Replace is chosen whenever neither of the other two radios is checked.
  c.Placement = RadioButton2->isChecked()   ? TExportPlacement::Insert
                : RadioButton3->isChecked() ? TExportPlacement::CopyFrom
                                            : TExportPlacement::Replace;
  // An empty combo gives index -1, raised to 0.
  c.SheetIndex = std::max(0, ComboBox1->currentIndex());
  return c;
}

// The combo is rebuilt each time; previous keeps the earlier sheet choice while a name is typed,
// e.g. previous 3 with a two-sheet file becomes 1, and a browse picks the first sheet instead.
void TExportExcel::AnalyseFile(bool afterBrowse) {
  const int previous = ComboBox1->currentIndex();
  ComboBox1->clear();
  const QString name = Edit1->text().trimmed();
  // Only an existing regular file enables insert and copy; a folder or a missing file falls back
  // to Replace.
  const bool exists = !name.isEmpty() && QFileInfo(name).isFile();
  RadioButton2->setEnabled(exists);
  RadioButton3->setEnabled(exists);
  ComboBox1->setEnabled(exists);
  if (exists) {
    // Whatever stops the reading, the user is told which file, never the support.
    std::optional<QString> problem;
    QStringList sheets;
    {
      // Its scope ends at the closing brace, before any message is shown.
      const app::TReportedExceptions reported; // told below
      try {
        sheets = SheetNamesOfFile(name);
      } catch (const sheet::ESheetError& e) {
        problem = e.Message();
      } catch (const std::exception& e) {
        problem = QString::fromUtf8(e.what());
      }
    }
    if (!problem) {
      ComboBox1->addItems(sheets);
      ComboBox1->setCurrentIndex(afterBrowse ? 0 : std::clamp(previous, 0, ComboBox1->count() - 1));
    } else {
      app::DebugTrace(QStringLiteral("ExportExcel: %1: %2").arg(name, *problem));
      // An unreadable file forces Replace and disables the other placements; the reason goes only
      // to the debug trace, while the user sees the file's name.
      RadioButton1->setChecked(true);
      RadioButton2->setEnabled(false);
      RadioButton3->setEnabled(false);
      ComboBox1->setEnabled(false);
      ui::MessageDlg(UnreadableFileText(name), ui::TMsgDlgType::mtError, ui::mbOK);
    }
  } else {
    RadioButton1->setChecked(true);
  }
  UpdateExportButton();
}

// Box states are always saved; the file name and the dossier it belongs to only when the edit is
// writable, so a restricted root path is never remembered as the user's file.
void TExportExcel::SaveState() const {
  for (QCheckBox* b : Boxes()) shared::WriteIniBool(kSection, b->objectName(), b->isChecked());
  if (Edit1->isReadOnly()) return;
  shared::WriteIniString(kSection, QStringLiteral("Edit1"), Edit1->text());
  shared::WriteIniString(kSection, kDossierKey, dossier::DossierState().CurrentDossierFile);
}

// A file remembered for another dossier gives way to one named after the current dossier in the
// same folder: "/exports/old.xlsx" remembered for another dossier, with the current dossier named
// "Alpha/Beta", gives "/exports/Alpha-Beta.xlsx". Slashes become dashes so the name stays a single
// file name. A blank remembered name, or one from the same dossier, is returned as is; with
// neither a dossier name nor a file base name the result is empty.
QString TExportExcel::ProposedFile(const QString& remembered, const QString& rememberedDossier, const QString& dossierFile,
                                   const QString& dossierName) {
  if (remembered.trimmed().isEmpty() || rememberedDossier == dossierFile) return remembered;
  QString name = dossierName.trimmed();
  if (name.isEmpty()) name = QFileInfo(dossierFile).completeBaseName();
  if (name.isEmpty()) return QString();
  for (QChar& c : name)
    if (c == u'/' || c == u'\\') c = u'-';
  return QDir(QFileInfo(remembered.trimmed()).path()).filePath(name + QStringLiteral(".xlsx"));
}

QString TExportExcel::OpenFailureText(int code) {
  // The print's words for a PDF the desktop did not open, said of the workbook (the export's own
  // steps name none): 3 and 4, no program or a failed one for the file, stand for the wrong association.
  const bool association = code == 3 || code == 4;
  return shared::LanguageText(9991, "Le fichier Excel n'a pas pu être ouvert automatiquement,") + QStringLiteral("\r\n") +
         (association ? shared::LanguageText(9992, "sans doute du fait d'une association de fichier incorrecte avec Excel (erreur ")
                      : shared::LanguageText(9993, "sans doute du fait d'un problème système (erreur ")) +
         QString::number(code) + QStringLiteral(").\r\n") + shared::LanguageText(9994, "Vous pourrez cependant l'ouvrir dans la fenêtre suivante...");
}

// The path, in the platform's separators, fills the message's %1.
QString TExportExcel::UnreadableFileText(const QString& file) {
  return shared::LanguageText(9972, "Les feuilles du fichier %1 ne peuvent pas être lues : ce n'est pas un classeur Excel lisible. "
                                    "Choisissez un autre fichier, ou remplacez tout son contenu.")
      .arg(QDir::toNativeSeparators(file));
}

QString TExportExcel::ExportDoneText(const QString& target) {
  return shared::LanguageText(8423, "Exportation terminée : ") + QDir::toNativeSeparators(target);
}

// Choices are read and saved before any writing, so a failed export still remembers them.
void TExportExcel::Button2Click() {
  const TExportChoices choices = Choices();
  SaveState();
  ui::TWaitCursor wait;
  QString target;
  try {
    // Held in an optional so it can end right after RunExport, before the notice and the opening;
    // an exception ends it through its destructor.
    std::optional<app::TTitleRowsShown> wholeTables(std::in_place); // the tables as the tool exports them
    // PlanExport may throw before target is set; the error message then shows the edit's text
    // instead.
    const TExportPlan plan = PlanExport(choices, Sources());
    target = plan.Target;
    ProgressBar1->setRange(0, std::max<int>(1, static_cast<int>(plan.Sheets.size())));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const TExportSources sources = Sources();
    // Each progress step also processes pending events other than user input, so the bar repaints
    // while clicks and keys wait.
    RunExport(plan, choices, sources.Annual.get(), [this](int done) {
      ProgressBar1->setValue(done);
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    wholeTables.reset();
    if (!plan.Notice.isEmpty()) ui::MessageDlg(plan.Notice, ui::TMsgDlgType::mtInformation, ui::mbOK);
    ProgressBar1->hide();
    // The written file is opened only when OpenFile is set.
    if (OpenFile) OpenFile(plan.Target);
  } catch (const sheet::ESheetError& e) {
    const QString shown = target.isEmpty() ? Edit1->text().trimmed() : target;
    ui::MessageDlg(shared::LanguageText(8424, "Impossible d'écrire le fichier ") + shown +
                       shared::LanguageText(8425, "\rVérifiez qu'il n'est pas déjà ouvert dans Excel ou une autre application...\r\n") + e.Message(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
  } catch (const std::exception& e) {
    // The existing workbook the sheets go into could not be read.
    app::DebugTrace(QStringLiteral("ExportExcel: %1").arg(QString::fromUtf8(e.what())));
    ui::MessageDlg(UnreadableFileText(Edit1->text().trimmed()), ui::TMsgDlgType::mtError, ui::mbOK);
  }
  // Success or failure, the bar is reset and hidden and the dialog closes.
  ProgressBar1->reset();
  ProgressBar1->hide();
  reject();
}

// Runs modally; the dialog's state is saved only when an export is started.
void ShowExportExcel(QWidget* parent) {
  TExportExcel dialog(parent);
  dialog.exec();
}

} // namespace zelvane::reports::forms
