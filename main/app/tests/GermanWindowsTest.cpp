// With German chosen, the windows on the way into a dossier show no French text: each window is
// built in French and in German and no visible German text may equal a French one of it.
#include "main/analysis/forms/ConseilSaisieDlg.h"
#include "main/analysis/forms/ChercherValue.h"
#include "main/analysis/forms/HistoDecal.h"
#include "main/analysis/forms/DevelopperSimplifierDlg.h"
#include "main/analysis/forms/SheetTools.h"
#include "main/analysis/forms/BlocsRetraitementDlg.h"
#include "main/analysis/forms/CopieScenarioDlg.h"
#include "main/analysis/forms/DeviseInfo.h"
#include "main/analysis/forms/DevisesForm.h"
#include "main/analysis/forms/DevisesXlForm.h"
#include "main/analysis/forms/ParametresTresorerieDlg.h"
#include "main/analysis/forms/PreconisRTF.h"
#include "main/analysis/forms/Proportionnaliser.h"
#include "main/analysis/forms/ReagencementScenariosDlg.h"
#include "main/analysis/forms/SaisonnaliteDlg.h"
#include "main/analysis/forms/SensibiliteForm.h"
#include "main/analysis/forms/TypologyPages.h"
#include "main/dossier/forms/DefinitionRatios.h"
#include "main/dossier/forms/DemosZ7.h"
#include "main/dossier/forms/DesequilibresHist.h"
#include "main/dossier/forms/DetectMultiEntreprises.h"
#include "main/dossier/forms/DetruireDlg.h"
#include "main/dossier/forms/ErreurFormules.h"
#include "main/dossier/forms/FrmInfo.h"
#include "main/dossier/forms/LoadErrorDlg.h"
#include "main/dossier/forms/LoadOptionsDlg.h"
#include "main/dossier/forms/RemiseAZeroDlg.h"
#include "main/dossier/forms/SaveAllDlg.h"
#include "main/dossier/forms/VerifFormules.h"
#include "main/imports/CompanyCommands.h"
#include "main/imports/forms/AccessForm.h"
#include "main/imports/forms/CGAForm.h"
#include "main/imports/forms/FileImportForms.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/imports/forms/KorvaNembraForms.h"
#include "main/imports/forms/NembraForm.h"
#include "main/imports/forms/ToolForms.h"
#include "main/imports/forms/UlmexForm.h"
#include "main/analysis/forms/FrmInsertionCommentaire.h"
#include "main/shell/panes/FrmCommentaires.h"
#include "platform/richtext/RichTextEditor.h"
#include "main/settings/forms/AProposDlg.h"
#include "main/settings/forms/ChangementStyleDlg.h"
#include "main/settings/forms/ControleAnomalieForm.h"
#include "main/settings/forms/LibelleEntierDlg.h"
#include "main/settings/forms/ParametresAdministrateurDlg.h"
#include "main/settings/forms/StylesForm.h"
#include "main/settings/SystemInfo.h"
#include "main/settings/forms/DebugCalcul.h"
#include "main/settings/forms/ParametresGenerauxDlg.h"
#include "main/settings/forms/TraductionDlg.h"
#include "main/imports/forms/TestEdiCga.h"
#include "main/output/reports/forms/ChoixRapport.h"
#include "platform/richtext/RichTextButtonBar.h"
#include "main/output/graphs/forms/GraphForm.h"
#include "main/output/graphs/forms/GraphTools.h"
#include "main/output/print/forms/PrintPreviewForm.h"
#include "main/output/print/forms/PrnDlg.h"
#include "main/output/reports/forms/ConfirmMosaiq.h"
#include "main/output/reports/forms/EnregistrerZTW.h"
#include "main/output/reports/forms/ExportExcel.h"
#include "main/output/reports/forms/FrmReport.h"
#include "main/output/reports/forms/GraphPrintDlg.h"
#include "main/output/reports/forms/MosaiqueForm.h"
#include "main/output/reports/forms/NotesReportForm.h"
#include "main/output/reports/forms/OxSplit.h"
#include "main/output/reports/forms/SendByEmail.h"
#include "main/output/reports/forms/SendMailInfosDlg.h"
#include "main/output/reports/forms/WorkingCapitalDetail.h"
#include "main/analysis/forms/FrmMethode.h"
#include "main/analysis/forms/MethUpdateFrm.h"
#include "main/dossier/DossierLock.h"
#include "main/dossier/DossierOpen.h"
#include "main/dossier/DossierSave.h"
#include "main/dossier/NewDossier.h"
#include "main/params/DossierParams.h"
#include "platform/text/FileRead.h"
#include "shared/XmlFile.h"
#include "main/dossier/IdentityCard.h"
#include "main/dossier/forms/ArchiverDlg.h"
#include "main/dossier/forms/ArchiveHistoDlg.h"
#include "main/dossier/HistoryArchive.h"
#include "main/dossier/XmlZelvane.h"
#include "main/settings/tests/FakeTitlesHost.h"
#include "main/dossier/forms/Demarr2.h"
#include "main/dossier/forms/FicheIdentiteDlg.h"
#include "main/dossier/forms/ProprietesDlg.h"
#include "main/dossier/forms/RemplacerNom.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "main/imports/ImportIntoDossier.h"
#include "main/imports/AccountFileReaders.h"
#include "main/imports/CGASimplifieObj.h"
#include "main/imports/EdiTokenizer.h"
#include "main/imports/ImportError.h"
#include "main/imports/NembraObj.h"
#include "main/imports/TdfcParser.h"
#include "main/imports/YearSelection.h"
#include "main/imports/forms/SelectTrevix.h"
#include "main/imports/tests/EdiWriter.h"
#include "main/imports/tests/FixedSource.h"
#include "main/analysis/IfrsChoices.h"
#include "main/output/print/forms/ImprimerDlg.h"
#include "main/settings/forms/PasswordDlg.h"
#include "main/settings/forms/PreferencesDlg.h"
#include "main/settings/forms/ProfilSaveDlg.h"
#include "main/shell/HelpCommands.h"
#include "main/shell/document/CellEntry.h"
#include "main/shell/workbook/CurrencyList.h"
#include "main/shell/HintWindows.h"
#include "main/shell/OwnControls.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainCommands.h"
#include "main/shell/messages/ExceptionForm.h"
#include "main/shell/messages/InstanceControl.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/app/tests/ProgramFolderTest.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Translations.h"
#include "platform/ui/tests/LaptopScreen.h"
#include "platform/vendor/FakeVendorLibrary.h"
#include "shared/LanguageLibrary.h"
#include "main/analysis/CommentLibrary.h"
#include "main/imports/UlmexExport.h"
#include "platform/net/NetClient.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/text/AtomicFile.h"

#include <cerrno>

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include "main/shell/panes/DefinitionWindows.h"
#include <functional>
#include <gtest/gtest.h>

using namespace zelvane;

namespace {

// Tear-down puts the language library and the platform language back to 1 before the base
// tear-down, so a test that stops in German does not leave the next test in German.
class GermanWindows : public app::test::TProgramFolderTest {
protected:
  void TearDown() override {
    shared::LoadLanguageLibrary(1);
    ui::SetPlatformLanguage(1);
    TProgramFolderTest::TearDown();
  }
};

// A text as a person reads it: no key marks, one line per line, no edge spaces.
QStringList Readable(QString text) {
  // Doubled ampersands are parked on \x01 while single key marks are removed, then put back as
  // one: "Save && &Close" becomes "Save & Close".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
  // Carriage returns become line breaks so both kinds of break split the text below.
  text.replace(u'\r', u'\n');
  QStringList lines;
  for (const QString& line : text.split(u'\n')) {
    // Each tag becomes a line break: "<b>Titre</b> suite" gives the parts "", "Titre" and "
    // suite", kept trimmed as "Titre" and "suite".
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    for (const QString& part : QString(line).replace(tags, QStringLiteral("\n")).split(u'\n'))
      if (!part.trimmed().isEmpty()) lines << part.trimmed();
  }
  return lines;
}

// Every text a person sees in the window as it stands: titles, labels, buttons, items, hints.
QSet<QString> VisibleTexts(QWidget& window) {
  // The set drops duplicates, so a text seen in several places counts once.
  QSet<QString> texts;
  const auto add = [&](const QString& t) {
    for (const QString& line : Readable(t)) texts.insert(line);
  };
  add(window.windowTitle());
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  // The window itself is added first so its own tooltip is read too.
  widgets.prepend(&window);
  for (QWidget* w : widgets) {
    // isVisibleTo works on a window never shown: it skips only children that would stay hidden
    // when the window is shown.
    if (w != &window && !w->isVisibleTo(&window)) continue;
    add(w->toolTip());
    // One branch per widget, in the order written; only headers are read from trees and tables,
    // not their rows.
    if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
    else if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
    else if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) add(c->itemText(i));
    else if (auto* list = qobject_cast<QListWidget*>(w))
      for (int i = 0; i < list->count(); ++i) add(list->item(i)->text()), add(list->item(i)->toolTip());
    else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
      // Only the headers of visible columns are read.
      for (int c = 0; c < tree->columnCount(); ++c)
        if (!tree->isColumnHidden(c)) add(tree->headerItem()->text(c));
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
      // A column without a header item is skipped.
      for (int c = 0; c < table->columnCount(); ++c)
        if (table->horizontalHeaderItem(c)) add(table->horizontalHeaderItem(c)->text());
    } else if (auto* browser = qobject_cast<QTextBrowser*>(w)) add(browser->toPlainText());
    // Outside the chain above, so a tab widget's visible tab texts are read in addition to its
    // tooltip.
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) add(tabs->tabText(i));
  }
  return texts;
}

// The texts of a window walked through its pages.
using TWalk = std::function<QSet<QString>()>;

// The welcome page first, then each wizard step after TaskClick(0), each tab of the dossier pages
// after TaskClick(1), and the page of TaskClick(2).
QSet<QString> StartWindowTexts() {
  dossier::TDemarr2 w;
  QSet<QString> texts = VisibleTexts(w); // the welcome page
  w.TaskClick(0);
  for (int step = 0; step < w.FSteps->count(); ++step) {
    w.ShowWizardStep(step);
    texts += VisibleTexts(w);
  }
  w.TaskClick(1);
  for (int tab = 0; tab < w.pgDossiers->count(); ++tab) {
    w.pgDossiers->setCurrentIndex(tab);
    texts += VisibleTexts(w);
  }
  w.TaskClick(2);
  texts += VisibleTexts(w);
  return texts;
}

QSet<QString> MainWindowTexts() {
  // The main window is built and left to finish its start-up, up to 20 s, then given 20 more event
  // passes of up to 20 ms each for the idle-time panels.
  app::TZelvaneHistPrev main;
  // The panels the start-up and the idle time fill (version, recalculation, screen).
  QElapsedTimer started;
  started.start();
  while (!main.StartUpComplete() && started.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  QSet<QString> texts;
  // Only the status bar's panels, their tooltips and labels, are read here.
  for (QWidget* panel : main.statusBar()->findChildren<QWidget*>()) {
    for (const QString& t : Readable(panel->toolTip())) texts.insert(t);
    if (auto* l = qobject_cast<QLabel*>(panel))
      for (const QString& t : Readable(l->text())) texts.insert(t);
  }
  // Visible tabs of every tab widget of the main window.
  for (QTabWidget* tabs : main.findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->isTabVisible(i)) texts.insert(tabs->tabText(i));
  // The File menu's action texts when the menu is found; its absence adds nothing.
  if (QMenu* file = main.findChild<QMenu*>(QStringLiteral("MenuFichier")))
    for (QAction* a : file->actions())
      for (const QString& t : Readable(a->text())) texts.insert(t);
  return texts;
}

QSet<QString> QuitQuestionTexts() {
  // The quit question as a message box, so its standard buttons are read in the platform language
  // along with the question.
  QMessageBox box;
  box.setText(app::ExitQuestionText(ui::ApplicationTitle()));
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  QSet<QString> texts = VisibleTexts(box);
  // The save question is read as lines, without a box.
  for (const QString& t : Readable(app::SaveQuestionText(QStringLiteral("Boulangerie Lefèvre")))) texts.insert(t);
  return texts;
}

QSet<QString> MessageTexts() {
  // The lock holder gets a user, host, process and time so the lock messages have every field to
  // format.
  dossier::TLockHolder holder;
  holder.User = QStringLiteral("claire");
  holder.Host = QStringLiteral("poste-3");
  holder.Process = 4242;
  holder.Since = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
  QSet<QString> texts;
  for (const QString& message : {app::NewInstanceQuestion(), dossier::LockedDossierText(QStringLiteral("/d/Client.zt7"), holder),
                                 dossier::ReadOnlyOpenQuestion(QStringLiteral("/d/Client.zt7"), holder), dossier::OpeningElsewhereText(QStringLiteral("/d/Client.zt7")), dossier::DossierExistsText(),
                                 dossier::OutsideRootText()})
    for (const QString& t : Readable(message)) texts.insert(t);
  // Each start-failure message is added whole, not split into lines.
  for (const int failure : {0, 2, 3, 5}) texts.insert(app::StartFailureMessage(failure));
  texts.insert(app::TBFRHHintWindow::ClickInvitation());
  for (const QString& t : Readable(imports::TImportIntoDossier::Confirmation(QStringLiteral("Client"), {QStringLiteral("31/12/2023")})))
    texts.insert(t);
  // Both activity-code checks run on the two-digit code "12" to get back the message they write
  // into their second argument.
  for (const auto validate : {&dossier::TIdentityCard::ValidateNaf2008, &dossier::TIdentityCard::ValidateNaf2003}) {
    QString code = QStringLiteral("12"), message;
    validate(code, message);
    texts.insert(message);
  }
  return texts;
}

// The manual-input question over a history book whose language sheet holds the model's French texts.
QSet<QString> InputQuestionTexts() {
  // A two-sheet history book is put together here and installed for the window to read.
  auto book = std::make_shared<sheet::TBook>();
  book->InsertSheets(2, 1);
  book->SetSheetName(1, QStringLiteral("historique"));
  book->SetSheetName(2, QStringLiteral("hist.langues"));
  book->SetText(2, 3, 10, QStringLiteral("1285000"));
  shared::TLanguageLibrary french;
  // A separate library loaded with language 1 supplies the texts, so the book holds French texts
  // in the German pass too.
  french.LoadIndex(ini::ProgramFolder(), 1);
  // Seven texts from the French library, ids 7932 to 7938, go into seven consecutive rows of the
  // second sheet.
  for (int i = 0; i < 7; ++i) book->SetText(2, 3 + i, 2, french.Text(7932 + i, QStringLiteral("?")));
  book->Recalc();
  // The book goes into the history slot only while the window is built, and the slot is reset
  // after the window's block ends.
  shared::Books()[shared::biHistory] = book;
  QSet<QString> texts;
  {
    analysis::forms::TConseilSaisieDlg w;
    texts = VisibleTexts(w);
  }
  shared::Books()[shared::biHistory].reset();
  return texts;
}

// The method-update window with one changed recommendation, and a forced method's frame.
QSet<QString> MethodUpdateTexts() {
  // One book serves both the update window, built with and without steps, and, below, the method
  // frame in its two states.
  auto book = std::make_shared<sheet::TBook>();
  book->SetSheetName(1, QStringLiteral("ChoixMéthodes"));
  book->SetText(1, 76, 12, QStringLiteral("62000-2000"));
  for (int c = 1; c <= 11; ++c) book->SetText(1, 90, c, QString::number(c * 1000));
  book->SetText(1, 77, 12, QStringLiteral("63000"));
  book->SetText(1, 77, 2, QStringLiteral("DCF"));
  book->SetText(1, 77, 10, QStringLiteral("FALSE"));
  book->SetText(1, 77, 11, QStringLiteral("TRUE"));
  book->Recalc();
  QSet<QString> texts;
  for (const bool steps : {true, false}) {
    analysis::forms::TMethUpdateFrm w(*book, steps);
    texts += VisibleTexts(w);
  }
  // PreviousState and Recommended are always opposite, so the frame is read once in each pairing.
  for (const bool previous : {true, false}) {
    analysis::TMethodEntry e;
    e.Title = QStringLiteral("DCF");
    e.PreviousState = previous;
    e.Recommended = !previous;
    analysis::forms::TfrmMethode frame(e);
    texts += VisibleTexts(frame);
  }
  return texts;
}

// With ZV_GRAB_DIR set, the window as a person sees it, named by its class and the language.
void Grab(QWidget& w) {
  // Without ZV_GRAB_DIR nothing is shown or saved.
  const char* dir = std::getenv("ZV_GRAB_DIR");
  if (!dir) return;
  w.show();
  QApplication::processEvents();
  // The last part of the class name, e.g. "zelvane::dossier::TDemarr2" gives "TDemarr2".
  const QString name = QString::fromLatin1(w.metaObject()->className()).section(QStringLiteral("::"), -1);
  // The suffix is "de" when library 3 is loaded and "fr" for any other language.
  w.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/%1-%2.png").arg(name).arg(shared::LibraryLanguageIndex() == 3 ? "de" : "fr"));
}

// A company of two closed years, as the Nembra and CGA imports describe one.
class TTwoYearsCompany : public imports::testing::TFixedSource {
public:
  // A fixed source with two closing years, newest first.
  TTwoYearsCompany() {
    Siren = QStringLiteral("552100554");
    Nom = QStringLiteral("BOULANGERIE LEFÈVRE");
    Adresse = QStringLiteral("3 rue Haute");
    Exercices = {QStringLiteral("31/12/2024"), QStringLiteral("31/12/2023")};
  }
  // Only the code "FL" has a value; every other code reads as empty.
  QString GetValue(const QString& code) override { return code == QLatin1String("FL") ? QStringLiteral("1250000") : QString(); }
};

// The year choice of the Nembra and CGA imports over one company, then over two (no identity chosen).
QSet<QString> YearChoiceTexts() {
  QSet<QString> texts;
  TTwoYearsCompany first, second;
  // One pass over one company, then one over two identical companies.
  for (const QList<imports::TDataObj*>& sources : {QList<imports::TDataObj*>{&first}, QList<imports::TDataObj*>{&first, &second}}) {
    imports::TYearSelection selection;
    selection.BuildForSources(sources, QStringLiteral("Client"));
    imports::forms::TSelectTrevix w(selection);
    // Only the two-company window is grabbed.
    if (sources.size() == 2) Grab(w);
    texts += VisibleTexts(w);
  }
  // The data shown: the companies' and the dossier's names, the currency list ("name TAB symbol"),
  // whose names the currency tests cover.
  texts.remove(first.Nom);
  texts.remove(QStringLiteral("Client"));
  texts.removeIf([](const QString& text) { return text.contains(u'\t'); });
  return texts;
}

// The texts of a walk in French, then in German.
std::pair<QSet<QString>, QSet<QString>> InBothLanguages(const TWalk& walk) {
  // French first, then German; both the library and the platform language are switched, and the
  // walk is called once per language, so each pass builds fresh windows.
  EXPECT_TRUE(shared::LoadLanguageLibrary(1));
  ui::SetPlatformLanguage(1);
  QSet<QString> french = walk();
  EXPECT_TRUE(shared::LoadLanguageLibrary(3));
  ui::SetPlatformLanguage(3);
  // The French set is already taken before the switch, so the pair is French, then German.
  return {french, walk()};
}

// The texts of a window, each tab of its tab widgets shown in turn.
QSet<QString> TabTexts(QWidget& w) {
  // Every tab of every tab widget, nested ones included, is made current in turn and the whole
  // window read each time.
  QSet<QString> texts = VisibleTexts(w);
  for (QTabWidget* tabs : w.findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      texts += VisibleTexts(w);
    }
  return texts;
}

// A window with tabs, each tab shown in turn.
template <class T>
TWalk TabbedWindow() {
  // Each call builds a new window, so the French and German passes share nothing.
  return [] {
    T w;
    Grab(w);
    return TabTexts(w);
  };
}

// The maker-site tools of the main window's bar, shown or not, and the Administration menu.
QSet<QString> MakerSitePanelTexts() {
  // Every child of the panel is read whether shown or not, unlike VisibleTexts.
  app::TZelvaneHistPrev main;
  QSet<QString> texts;
  QWidget* panel = main.findChild<QWidget*>(QStringLiteral("pnMirtolan"));
  // A missing panel is reported and the walk returns what it has, without the menu.
  EXPECT_NE(panel, nullptr);
  if (!panel) return texts;
  for (QWidget* w : panel->findChildren<QWidget*>()) {
    for (const QString& t : Readable(w->toolTip())) texts.insert(t);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
      for (const QString& t : Readable(b->text())) texts.insert(t);
    if (auto* e = qobject_cast<QLineEdit*>(w))
      for (const QString& t : Readable(e->placeholderText())) texts.insert(t);
  }
  if (QMenu* admin = main.findChild<QMenu*>(QStringLiteral("MenuAdministration"))) {
    for (const QString& t : Readable(admin->title())) texts.insert(t);
    for (QAction* a : admin->actions())
      for (const QString& t : Readable(a->text())) texts.insert(t);
  } else {
    // ADD_FAILURE records the failure and lets the walk return its texts.
    ADD_FAILURE() << "no Administration menu";
  }
  return texts;
}

template <class T>
TWalk Window() {
  // A default-built window read as it opens, without walking its tabs.
  return [] {
    T w;
    return VisibleTexts(w);
  };
}

} // namespace

// Each case is walked in both languages; a German text left over is one also found in French that
// is not exempted below.
TEST_F(GermanWindows, NoFrenchTextIsLeft) {
  // Names, numbers and words the two languages share.
  const QSet<QString> same = {QStringLiteral("ZELVANE"), QStringLiteral("ZELVANE 7"), QStringLiteral("Ok"),
                              QStringLiteral("Fax:"), QStringLiteral("Web:"), QStringLiteral("E-Mail:"),
                              QStringLiteral("Trevix"), QStringLiteral("Zelvane"),
                              QStringLiteral("normal"), QStringLiteral("CAPS"), QStringLiteral("NUM"), QStringLiteral("SCROLL"), QStringLiteral("OK"),
                              QStringLiteral("Administration"), QStringLiteral("QEV"),
                              QStringLiteral("Benchmark"), QStringLiteral("DCF")};
  // Each case pairs a trace name with its walk.
  struct TCase {
    const char* Name;
    TWalk Texts;
  } cases[] = {
      {"start window and wizard", StartWindowTexts},
      {"identity card",
       [] {
         dossier::TFicheIdentiteDlg w(nullptr, nullptr);
         return VisibleTexts(w);
       }},
      {"print dialog", Window<print::forms::TImprimerDlg>()},
      {"progress window", Window<app::TInfoDlg>()},
      {"error window", Window<app::TfrmException>()},
      {"status bar and File menu", MainWindowTexts},
      {"quit question", QuitQuestionTexts},
      {"messages: new instance, lock, folder, activity code, start failures, hint, import", MessageTexts},
      {"benchmark window", Window<app::TBenchForm>()},
      {"manual-input question", InputQuestionTexts},
      {"method-update window", MethodUpdateTexts},
      {"rename question", Window<dossier::TRemplacerNom>()},
      {"dossier properties", Window<dossier::TProprietesDlg>()},
      {"save as", Window<dossier::TSaveAsDlg>()},
      {"archive", Window<dossier::TArchiverDlg>()},
      {"password", Window<settings::forms::TPasswordDlg>()},
      {"preferences, every tab", TabbedWindow<settings::forms::TPreferencesDlg>()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto [french, german] = InBothLanguages(c.Texts);
    // An empty German set would pass the comparison with nothing checked.
    EXPECT_GT(german.size(), 0);
    QStringList left;
    for (const QString& t : german) {
      // Texts of figures and signs only, e.g. "31/12/2024" or "(12,5 %)", carry no language.
      static const QRegularExpression figures(QStringLiteral("^[-0-9 /:.,%()]*$"));
      // A text starting with "/" is taken as a path.
      const bool path = t.startsWith(u'/'); // a folder a person chose
      const bool currency = t.contains(u'\t'); // "name TAB symbol" of the currency list, which the user edits
      // Left over only if also in the French set and not a shared name, a figure, a path or a
      // currency line.
      if (french.contains(t) && !same.contains(t) && !figures.match(t).hasMatch() && !path && !currency) left << t;
    }
    // A text with the not-translated mark fails even if French never showed it.
    for (const QString& t : german)
      if (t.contains(shared::kNotTranslated)) left << t; // a text the German library lacks
    // Sorted so the failure message is stable from run to run.
    left.sort();
    EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(" | ")).toStdString();
  }
}

// The German save question ends with its own mark: the dossier's name goes below it, not after it.
TEST_F(GermanWindows, SaveQuestionNamesTheDossierBelowAGermanQuestion) {
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  // In German the question keeps its own "?" and the dossier's name follows on the next line,
  // after "\r".
  EXPECT_EQ(app::SaveQuestionText(QStringLiteral("Bäckerei")), QStringLiteral("Wollen Sie Änderungen der aktuellen Akte speichern?\rBäckerei"));
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
  // In French the name sits inside the question, before the closing " ?".
  EXPECT_EQ(app::SaveQuestionText(QStringLiteral("Bäckerei")),
            QStringLiteral("Souhaitez-vous enregistrer les modifications\rdu dossier courant : Bäckerei ?"));
}

// The numbered welcome paragraphs the other languages translate say what the French welcome file says.
TEST_F(GermanWindows, FrenchWelcomeParagraphsAreTheWelcomeFile) {
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
  dossier::TDemarr2 w;
  const QString shown = w.reAccueil->toPlainText().simplified();
  ASSERT_FALSE(shown.isEmpty());
  // Ids 7200 to 7209, ten paragraphs; each must exist and appear in the shown welcome text,
  // whitespace collapsed on both sides.
  for (int id = 7200; id <= 7209; ++id) {
    const QString paragraph = shared::LanguageText(id, QString());
    ASSERT_FALSE(paragraph.isEmpty()) << id;
    EXPECT_TRUE(shown.contains(paragraph.simplified())) << id << ": " << paragraph.toStdString();
  }
}

// Qt's own buttons on a message box follow the language.
TEST_F(GermanWindows, MessageBoxButtonsAreGerman) {
  // Only the platform language is switched; the buttons are Qt's own.
  ui::SetPlatformLanguage(3);
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
  // The key mark is removed before comparing.
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(u'&'), QStringLiteral("Abbrechen"));
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Ja"));
  EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("Nein"));
}

// The working-capital hint is wide enough for its German invitation to click.
TEST_F(GermanWindows, WorkingCapitalHintHoldsTheGermanInvitation) {
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  app::TBFRHHintWindow hint;
  QFont bold = hint.font();
  bold.setBold(true);
  ASSERT_TRUE(app::TBFRHHintWindow::ClickInvitation().startsWith(QStringLiteral("Klicken")));
  // The hint is sized for a one-letter text with a limit of 400, so its width must come from the
  // invitation itself, measured in bold.
  EXPECT_GE(hint.CalcHintRect(400, QStringLiteral("x")).width(), QFontMetrics(bold).horizontalAdvance(app::TBFRHHintWindow::ClickInvitation()));
}

// Every other window of the program a user opens, built in French and in German: no German text
// equals a French one but names, figures and words both languages write alike.
TEST_F(GermanWindows, EveryOtherWindowReadsGerman) {
  using namespace zelvane::analysis::forms;
  using namespace zelvane::imports::forms;
  using namespace zelvane::settings::forms;
  using namespace zelvane::reports::forms;
  using namespace zelvane::print::forms;
  using namespace zelvane::graphs::forms;
  // Shared names, units and codes that read the same in both languages.
  const QSet<QString> same = {QStringLiteral("Ok"), QStringLiteral("OK"), QStringLiteral("ZELVANE"), QStringLiteral("Euro"),
                              QStringLiteral("EUR"), QStringLiteral("1 EUR"), QStringLiteral("1 EUR ="), QStringLiteral("Excel"),
                              QStringLiteral("ZTW"), QStringLiteral("Typologie"), QStringLiteral("Liste"), QStringLiteral("Standard"),
                              QStringLiteral("Mai"), QStringLiteral("PDF..."), QStringLiteral("X"), QStringLiteral("Zoom"),
                              QStringLiteral("KorvaNembra"), QStringLiteral("N-1"), QStringLiteral("N-2"), QStringLiteral("N-3"),
                              QStringLiteral("N-4"), QStringLiteral("N-5"),
                              // Names: a window's, a standard's, a product's, the shipped comment model's.
                              QStringLiteral("ZELVANE 7"), QStringLiteral("DemosZ7"), QStringLiteral("IFRS"), QStringLiteral("SIRET KORVA"),
                              QStringLiteral("SSL/TLS"), QStringLiteral("STARTTLS"), QStringLiteral("Administration"), QStringLiteral("default"),
                              QStringLiteral("plus"), // "minus … plus …" of the value search
                              // The report's field buttons: page number, date ("Datum"), title ("Titel").
                              QStringLiteral("#"), QStringLiteral("D"), QStringLiteral("T"),
                              // The comment window's colour letter; the Ulmex window's name and country codes.
                              QStringLiteral("A"), QStringLiteral("UlmexForm"), QStringLiteral("AU"), QStringLiteral("BE"),
                              QStringLiteral("CH"), QStringLiteral("CN"), QStringLiteral("DE"), QStringLiteral("FR"), QStringLiteral("GB"),
                              QStringLiteral("IE"), QStringLiteral("IT"), QStringLiteral("JP"), QStringLiteral("KR"), QStringLiteral("NL"),
                              QStringLiteral("US")};
  // The machine's own names in the about box, and the fonts' names in the font lists.
  QSet<QString> names(same);
  // The about box shows the machine's processor and system names, added to the exempt names.
  const settings::TSystemInfo system = settings::ReadSystemInfo(QCoreApplication::applicationFilePath());
  names << system.Processor << system.System;
  // Every font family, because the font lists show them as they are.
  for (const QString& family : QFontDatabase::families()) names << family;
  struct TCase {
    const char* Name;
    TWalk Texts;
  } cases[] = {
#define W(T) {#T, TabbedWindow<T>()}
      W(TCopieScenarioDlg), W(THistoDecal), W(TDeviseInfo), W(TDevisesForm), W(TDevisesXlForm), W(TParametresTresorerieDlg), W(TPreconisRTF),
      W(TProportionnaliser), W(TReagencementScenariosDlg), W(TSaisonnaliteDlg), W(TSensibiliteForm), W(TTypologyPages),
      W(dossier::TDefinitionRatios), W(dossier::TDesequilibresHist), W(dossier::TDetruireDlg), W(dossier::TErreurFormules),
      W(dossier::TLoadErrorDlg), W(dossier::TSaveAllDlg), W(dossier::TVerifFormules), W(TEtafiForm), W(TWinnersForm),
      W(TBeicForm), W(TTDFCForm), W(TKorva16Dlg), W(TImporterDLG), W(TfConvertisseur), W(TChangementStyleDlg),
      W(TControleAnomalieForm), W(TLibelleEntierDlg), W(TColorDlg), W(TPrintPreviewForm), W(TPrnDlg),
      W(TfrmEnregistrerZTW), W(TExportExcel), W(TGraphPrint), W(TMosaiqueForm), W(TNotesReportForm), W(TSendMailInfosDlg), W(TfrmBFRH), W(TConfirmMosaiq),
      W(TAccessForm), W(TCGAForm), W(TfrmNembra), W(TBlocsRetraitementDlg),
      W(TParametresAdministrateurDlg), W(TDebugCalcul), W(dossier::TDemosZ7), W(TfrmTestEdiCga), W(TAProposDlg), W(TStylesForm),
      W(TSendByEmail), W(TFrmReport), W(dossier::TfrmChargement), W(dossier::TRAZSave),
#undef W
      {"valuation definitions pane", Window<app::TEvalDefs>()},
      {"definition and explanation texts",
       [] {
         // The valuation and history modules are on only while these panes are built, and switched
         // off before the walk returns.
         shared::Modules().ValuationModule = shared::Modules().HistoryModule = true;
         app::TEvalDefs eval;
         app::TIFRSDefs ifrs;
         // Sized before showing so the panes lay out their text.
         eval.resize(520, 600);
         eval.show();
         ifrs.show();
         QApplication::processEvents();
         Grab(eval);
         shared::Modules().ValuationModule = shared::Modules().HistoryModule = false;
         // More than 1000 characters shows each text was loaded and not left empty.
         EXPECT_GT(eval.RichText->Document().TextLength(), 1000);
         EXPECT_GT(ifrs.RichText->Document().TextLength(), 1000);
         QSet<QString> texts;
         // The method update's explanations too.
         analysis::forms::TPreconisRTF explanations;
         EXPECT_GT(explanations.RichText->Document().TextLength(), 1000);
         for (const QString& t : Readable(eval.RichText->Document().Text() + u'\n' + ifrs.RichText->Document().Text() + u'\n' +
                                          explanations.RichText->Document().Text()))
           texts.insert(t);
         return texts;
       }},
      {"comment-insertion window",
       [] {
         app::TFrmCommentaires window;
         // The insertion window is built with the comment window as parent, so its texts are read
         // through that window.
         TFrmInsertionCommentaire insertion(&window);
         Grab(window);
         return VisibleTexts(window);
       }},
      {"TUlmexForm",
       [] {
         // The window is built over the smallest export, an empty root element.
         TUlmexForm w(imports::TUlmexExport::Parse("<TRANSFERED_DATA/>", QStringLiteral("ulmex.xml")));
         Grab(w);
         return VisibleTexts(w);
       }},
      {"TSelectTrevix", YearChoiceTexts},
      {"TKorvaNembra and its list",
       [] {
         TKorvaNembra w;
         // The list window is built over the one above and read with it.
         TfrmListeKorvaNembra list(w);
         Grab(w);
         Grab(list);
         return VisibleTexts(w) + VisibleTexts(list);
       }},
      {"TChoixRapport",
       [] {
         TFrmReport report;
         // The report chooser is reached through the report window and its tabs walked.
         return TabTexts(report.Choix());
       }},
      {"TTraductionDlg",
       [] {
         TShellLabelLanguageHost host;
         TTraductionDlg w(host);
         return VisibleTexts(w);
       }},
      {"TParametresGenerauxDlg",
       [] {
         TShellColumnTitlesHost host;
         TParametresGenerauxDlg w(host);
         return TabTexts(w);
       }},
      {"TParametresGenerauxDlg with several companies, scenarios and years",
       [] {
         QSet<QString> texts;
         // Built with and without a scenario; only the scenario version is grabbed.
         for (const bool scenario : {true, false}) {
           settings::TFakeTitlesHost host;
           host.Several = true;
           host.Scenario = scenario;
           TParametresGenerauxDlg w(host);
           if (scenario) Grab(w);
           texts += TabTexts(w);
         }
         return texts;
       }},
      {"TDevelopperSimplifierDlg",
       [] {
         // The forecast and history modules are on only while the dialog exists; its inner block
         // ends before they are switched off.
         shared::Modules().ForecastModule = shared::Modules().HistoryModule = true;
         QSet<QString> texts;
         {
           TDevelopperSimplifierDlg w(nullptr);
           Grab(w);
           texts = TabTexts(w);
         }
         shared::Modules().ForecastModule = shared::Modules().HistoryModule = false;
         return texts;
       }},
      {"TArchiveHistoDlg and its messages",
       [] {
         dossier::TXmlZelvane file;
         dossier::TArchiveHistoDlg w(nullptr, file);
         Grab(w);
         QSet<QString> texts = VisibleTexts(w);
         // One failed column, numbered 2, and one archived row give the failure and delete
         // messages as well as the plain one.
         dossier::THistoryArchive::TResult failed;
         // Id 9894, falling back to the French text given here when the library lacks it.
         failed.Failures << shared::LanguageText(9894, "Colonne %1 : non archivée (dossier non enregistré)").arg(2);
         dossier::THistoryArchive::TArchived row{true, 1, QStringLiteral("Boulangerie"), QStringLiteral("31/12/2024"), QString(), QStringLiteral("01/12/2026")};
         for (const QString& message : {dossier::THistoryArchive::ArchiveMessage({}), dossier::THistoryArchive::ArchiveMessage(failed),
                                        dossier::THistoryArchive::DeleteQuestion(row)})
           for (const QString& t : Readable(message)) texts.insert(t);
         return texts;
       }},
      {"maker-site panel", MakerSitePanelTexts},
      {"TChercherValue",
       [] {
         TChercherValue w(nullptr);
         return VisibleTexts(w);
       }},
      {"TNamesForm",
       [] {
         sheet::TBook book;
         TNamesForm w(nullptr, &book);
         return VisibleTexts(w);
       }},
      {"TRemiseAZeroDlg",
       [] {
         dossier::TRemiseAZeroDlg w(nullptr);
         return TabTexts(w);
       }},
      {"TDetectMultiEntreprises",
       [] {
         dossier::TDetectMultiEntreprises w(nullptr, nullptr);
         return VisibleTexts(w);
       }},
  };
  // The model books' labels follow the label language, not the library: none is loaded here.
  shared::ReleaseBooks();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto [french, german] = InBothLanguages(c.Texts);
    QStringList left;
    for (const QString& t : german) {
      // Figures, scales ("/ 1 000", "x 100") and signs (arrows, bullets, printer, disk) carry no language.
      static const QRegularExpression figures(QStringLiteral("^[-0-9 /:.,%()x=<>»▾↻▦…•←→↔≡⎙💾▲▼]*$"));
      const bool copyright = t.contains(u'\u00a9'); // "ZELVANE 7.0 © Mirtolan 2001-…": names and years
      // A not-translated text counts even if French never showed it.
      if ((french.contains(t) && !names.contains(t) && !figures.match(t).hasMatch() && !copyright) || t.contains(shared::kNotTranslated)) left << t;
    }
    left.sort();
    EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(" | ")).toStdString();
  }
}

// The styles window's sample sheet reads in the labels' language, without a tab of its own.
TEST_F(GermanWindows, StylesPreviewFollowsTheLabelLanguage) {
  struct TCase {
    int Language;
    const char *Title, *Section;
  } cases[] = {
      {3, "KOMPONENTEN DER TÄTIGKEIT", "1 - VERKAUFEN: Mengen, Preise, Margen und Provisionen"},
      {1, "COMPOSANTES DE L'ACTIVITE", "1 - VENDRE: Volumes, prix, marges et commissions"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    // Only the label language is set here, not the library.
    shared::SetLanguageIndex(c.Language);
    settings::forms::TStylesForm styles;
    ASSERT_NE(styles.Preview(), nullptr);
    // The title and first section of the sample sheet, read from its first sheet.
    EXPECT_EQ(styles.Preview()->Text(1, 4, 1), QString::fromUtf8(c.Title));
    EXPECT_EQ(styles.Preview()->Text(1, 9, 1), QString::fromUtf8(c.Section));
    auto* view = styles.findChild<sheet::view::TBookView*>(QStringLiteral("Apercu"));
    ASSERT_NE(view, nullptr);
    // stNone: the sample shows no sheet tabs.
    EXPECT_EQ(view->ShowTabs(), sheet::view::stNone);
  }
}

// The checks of a typed value and the shipped currency names speak the interface language; the
// French texts stay as they were.
TEST_F(GermanWindows, InputChecksAndCurrencyNamesFollowTheLanguage) {
  using app::TValueKind;
  struct TCase {
    int Language;
    const char *NotANumber, *Negative, *TooLarge, *Unusual, *Dollar;
  } cases[] = {
      {3, "„Effectif moyen“ (Année N+1): „abc“ ist keine Zahl. Der bisherige Wert bleibt erhalten.",
       "„Effectif moyen“ (Année N+1): der Wert darf nicht negativ sein", "„Effectif moyen“ (Année N+1): 2\u202F000 % liegt außerhalb",
       "„Effectif moyen“ (Année N+1): 300 %: ein Prozentsatz über 200 % ist ungewöhnlich. Diesen Wert behalten?", "US-Dollar"},
      {1, "« Effectif moyen » (Année N+1) : « abc » n'est pas un nombre. L'ancienne valeur est gardée.",
       "« Effectif moyen » (Année N+1) : la valeur ne peut pas être négative", "« Effectif moyen » (Année N+1) : 2\u202F000 % est hors des limites",
       "« Effectif moyen » (Année N+1) : 300 % : un pourcentage de plus de 200 % est inhabituel. Garder cette valeur ?", "Dollar américain"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    // The field and column names joined, quoted „…“ in German and « … » in French.
    const QString name = app::InputName(QStringLiteral("Effectif moyen"), QStringLiteral("Année N+1"));
    // "abc" with a comma decimal separator is not a number; the full message is compared.
    EXPECT_EQ(app::CheckTypedInput(TValueKind::NonNegative, QStringLiteral("abc"), name, u',').Message.toStdString(), c.NotANumber);
    // -3 is refused for a non-negative value; only the start is compared, the message may go on.
    EXPECT_TRUE(app::CheckInputValue(TValueKind::NonNegative, -3, name).Message.startsWith(QString::fromUtf8(c.Negative)));
    // A percentage of 20 is shown as 2 000 %, with a narrow no-break space, and is out of range.
    EXPECT_TRUE(app::CheckInputValue(TValueKind::Percent, 20, name).Message.startsWith(QString::fromUtf8(c.TooLarge)))
        << app::CheckInputValue(TValueKind::Percent, 20, name).Message.toStdString();
    // 3 is 300 %, above 200 %: a question to keep it, not a refusal.
    EXPECT_EQ(app::CheckInputValue(TValueKind::Percent, 3, name).Question.toStdString(), c.Unusual);
    // A shipped currency name is shown in the language; one the user wrote stays as written.
    EXPECT_EQ(app::ShownName(app::TCurrency{17, QStringLiteral("Dollar américain"), QStringLiteral("USD"), 1, 1}).toStdString(), c.Dollar);
    // A name the user wrote stays as written.
    EXPECT_EQ(app::ShownName(app::TCurrency{17, QStringLiteral("Dollar US"), QStringLiteral("USD"), 1, 1}), QStringLiteral("Dollar US"));
  }
}

// What the imports say, in German and in French as it always read: a return's box-by-box warnings
// under the edition header, the year choice's checks, the sources' refusals, a restatement block.
TEST_F(GermanWindows, ImportMessagesFollowTheLanguage) {
  struct TCase {
    int Language;
    const char *Header, *UnknownBox, *Parts, *PartsTotal, *YearTaken, *YearCount, *Siren, *Member, *NotEdi, *Block;
  } cases[] = {
      {3, "Steuererklärung der Formularausgabe 2025 (Abschlussdatum):",
       "Feld 2055-CY (Betrag 777): seine Bedeutung in der Formularausgabe 2025 ist unbekannt; nicht übernommen",
       "Felder 2052-FJ (Betrag 700), 2052-FK (Betrag 200), Nettoumsatz Inland / Export: die Historie behält nur die Summe 2052-FL",
       "Summe 2052-FL: die Datei enthält 1000, ihre Teile 2052-FJ, 2052-FK ergeben 900 (Differenz 100)",
       "Dieses Jahr ist bereits in Spalte 3 gewählt", "Sie müssen 1 bis 3 Geschäftsjahre auswählen",
       "Ungültige SIREN-Nummer (9 Ziffern erwartet): 12", "Ungültige Mitgliedsnummer: abc",
       "Die Datei x.edi ist keine EDI-TDFC-Steuererklärung: sie beginnt nicht mit einem Austauschkopf (UNA oder UNB).", "Leasing"},
      {1, "Liasse de l'édition 2025 des formulaires (date de clôture) :",
       "Case 2055-CY (montant 777) : son sens dans l'édition 2025 des formulaires n'est pas connu ; non reprise",
       "Cases 2052-FJ (montant 700), 2052-FK (montant 200), chiffre d'affaires net France / export : l'historique n'en garde que le total 2052-FL",
       "Total 2052-FL : le fichier porte 1000, ses parties 2052-FJ, 2052-FK font 900 (écart 100)",
       "Cette année a déjà été sélectionnée dans la colonne : 3", "Vous devez sélectionner de 1 à 3 exercices",
       "Numéro SIREN invalide (9 chiffres attendus) : 12", "Code adhérent invalide : abc",
       "Le fichier x.edi n'est pas une liasse EDI-TDFC : il ne commence pas par un en-tête d'échange (UNA ou UNB).", "Crédit-bail"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    // A return of the 2025 edition: a box of unknown meaning, a total kept alone with its parts.
    imports::testing::TEdiReturn r;
    // A closing at the end of 2025 puts the return in the 2025 edition.
    r.Closing = QStringLiteral("20251231");
    // FL carries 1000 while its parts FJ 700 and FK 200 make 900, a difference of 100; CY is the
    // box of unknown meaning.
    r.Amounts = {{"2052", "FC", "600"}, {"2052", "FL", "1000"}, {"2052", "FJ", "700"}, {"2052", "FK", "200"}, {"2055", "CY", "777"}};
    imports::TEdiInterchange interchange;
    interchange.LoadData(imports::testing::TEdiWriter().Interchange({r}), QStringLiteral("t.edi"));
    imports::TTDFC_Parseur parser(QString(), false);
    interchange.ParseMessage(0, parser);
    imports::TImportDictionary d;
    imports::TReturnStore store;
    // FL maps to an empty code, so only the total is kept and its parts are warned about.
    const QStringList warnings = imports::StoreReturn(parser, {{"FC", "2052-FC"}, {"FL", ""}, {"CY", "2055-CY"}}, d, store);
    // The header built from id 8314 with the return's edition and its start.
    EXPECT_EQ(shared::LanguageText(8314, "Liasse de l'édition %1 des formulaires (%2) :").arg(store.Edition).arg(store.EditionFrom).toStdString(), c.Header);
    for (const char* line : {c.UnknownBox, c.Parts, c.PartsTotal})
      EXPECT_TRUE(warnings.contains(QString::fromUtf8(line))) << warnings.join(u'\n').toStdString();
    // The year choice over one company of two years: the latest in two columns, then none.
    TTwoYearsCompany company;
    imports::TYearSelection years;
    years.BuildForSources({&company}, QStringLiteral("Client"));
    // The latest year is chosen in column 1 while column 3 already holds it, so the message names
    // column 3.
    EXPECT_EQ(years.Choose(0, 1, 3).toStdString(), c.YearTaken);
    // Every column is emptied, so no year is chosen and the count check asks for 1 to 3.
    for (int column = 1; column <= 3; ++column) years.Choose(0, column, 0);
    EXPECT_EQ(years.CheckCount().toStdString(), c.YearCount);
    // Returns the refusal's message, or "opened" if Open does not throw.
    const auto refusal = [](imports::TDataObj& source, const QString& number) {
      try {
        source.Open(number);
      } catch (const imports::EDataSource& e) {
        return e.Message.toStdString();
      }
      return std::string("opened");
    };
    imports::TNembraObj nembra;
    // "12" is not nine digits.
    EXPECT_EQ(refusal(nembra, QStringLiteral("12")), c.Siren);
    imports::TCGASimplifieObj member;
    EXPECT_EQ(refusal(member, QStringLiteral("abc")), c.Member);
    try {
      // "Bonjour" begins with neither interchange header, so reading throws; no throw is a
      // failure.
      imports::ReadEdiInterchange(QByteArray("Bonjour"), QStringLiteral("x.edi"));
      ADD_FAILURE() << "read";
    } catch (const imports::EImportError& e) {
      EXPECT_EQ(e.Message().toStdString(), c.NotEdi);
    }
    // The third restatement block's shown name.
    EXPECT_EQ(analysis::RestatementBlocks()[2].Shown().toStdString(), c.Block);
  }
}

// The company-database commands speak the interface language: the missing access library, the
// access mode changed for the next start, a SIREN number that is not nine digits.
TEST_F(GermanWindows, CompanyCommandMessagesFollowTheLanguage) {
  // The host records each shown message in order; the other calls do nothing or return fixed
  // values.
  struct THost : imports::ICompanyCommandsHost {
    QStringList Shown;
    void ApplyHistoryLayout(bool) override {}
    void ShowMessage(const QString& text) override { Shown << text; }
    void OpenPage(const QUrl&) override {}
    bool Load(bool, bool, bool) override { return true; }
    int MainTag() override { return 0; }
    void ShowIdentityCard() override {}
    bool RemoteAccess() override { return false; }
    void SetRemoteAccess(bool) override {}
    void RequestSirenLoad(qint64) override {}
  };
  struct TCase { int Language; const char *Missing, *Restart, *Siren; } cases[] = {
      {3, "Installieren Sie zuerst Korva auf Ihrem Computer und wählen Sie dabei auch die Installation der „Add-in“-Funktion von Korva.",
       "Ihre Anfrage wurde berücksichtigt. Beenden Sie ZELVANE jetzt und starten Sie es neu, damit sie wirksam wird.",
       "Die SIREN-Nummer muss genau 9 Ziffern haben."},
      {1, "Vous devez auparavant installer Korva sur votre ordinateur, en cochant par ailleurs l'installation de la fonction \"addin\" de Korva.",
       "Votre demande est bien prise en compte. Vous devez à présent quitter ZELVANE et le relancer pour que votre demande soit opérationnelle.",
       "le SIREN doti fait exactement 9 chiffres"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    vendor::TFakeVendorLibrary library;
    // The vendor library reports itself not loaded, so the first command gives the missing-library
    // message.
    library.IsLoaded = false;
    THost host;
    imports::TCompanyCommands commands(host, library);
    commands.LoadKorvaByAllCriteria();
    commands.LoadKorva(c.Language); // another access mode than the stored one: asks for a restart
    commands.SirenEntered(QStringLiteral("12"));
    // Exactly these three messages, in order, one per command.
    EXPECT_EQ(host.Shown, (QStringList{QString::fromUtf8(c.Missing), QString::fromUtf8(c.Restart), QString::fromUtf8(c.Siren)}));
  }
}

// A dossier created in the running program with German chosen: the program's own reset of the
// parameters, then the German scenario and forecast-year titles, in the book and in the saved file.
TEST_F(GermanWindows, ANewDossierStoresGermanTitles) {
  // Both languages are set before the main window is built, as in a German run.
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  ui::SetPlatformLanguage(3);
  app::TZelvaneHistPrev main;
  QElapsedTimer started;
  started.start();
  while (!main.StartUpComplete() && started.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  QTemporaryDir folder;
  dossier::TNewDossierChoices c;
  c.History = true;
  c.Forecast = true;
  c.Directory = folder.path();
  c.Name = QStringLiteral("Bäckerei Brandt");
  // History and forecast on, so the scenario and forecast-year titles are written.
  ASSERT_TRUE(dossier::CreateNewDossier(c));
  // Reads the first text of a parameter by its code.
  const auto title = [](const char* code) { return params::GetParamTextAt(QString::fromLatin1(code), 0).toStdString(); };
  EXPECT_EQ(title("10010000700"), "Hypothese");
  EXPECT_EQ(title("10010000730"), "optimistisch");
  EXPECT_EQ(title("10010000760"), "Planung");
  EXPECT_EQ(title("10010000790"), "N+1");
  QFile saved(dossier::DossierFilePath(c.Directory, c.Name));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString file = QString::fromUtf8(saved.readAll());
  // The saved file holds a German title and not the French one.
  EXPECT_TRUE(file.contains(QStringLiteral("wahrscheinlich")));
  EXPECT_FALSE(file.contains(QStringLiteral("Hypothèse")));
}

// The bold, italic and underline buttons show the letters an office suite of the language shows,
// the about box its unit of memory; the mail window shows its "none" security in the language but
// keeps the stored value every older file and setting holds.
TEST_F(GermanWindows, FormatLettersUnitsAndStoredChoicesFollowTheLanguage) {
  using namespace zelvane::settings::forms;
  using namespace zelvane::reports::forms;
  struct TCase {
    int Language;
    const char *Bold, *Italic, *Underline, *BoldHint, *None, *Unit, *Dated, *Colours;
  } cases[] = {
      {1, "G", "I", "S", "Gras", "Aucune", " Mo", " du ", "couleurs vraies (24 bits)"},
      {3, "F", "K", "U", "Fett", "Keine", " MB", " vom ", "Echtfarben (24 Bit)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    ui::SetPlatformLanguage(c.Language);
    const QStringList letters = {QString::fromUtf8(c.Bold), QString::fromUtf8(c.Italic), QString::fromUtf8(c.Underline)};
    {
      TStylesForm styles;
      const char* names[] = {"btGras", "btItalique", "btSouligne"};
      // The bold, italic and underline buttons of the styles window show the language's letters.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(styles.findChild<QAbstractButton*>(QString::fromLatin1(names[i]))->text(), letters[i]) << names[i];
      EXPECT_EQ(styles.findChild<QAbstractButton*>(QStringLiteral("btGras"))->toolTip(), QString::fromUtf8(c.BoldHint));
    }
    {
      TFrmReport report;
      // The rich-text bar of the report window must show the same letters and hint.
      auto* bar = report.findChild<richtext::TRichTextButtonBar*>();
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(QStringList({bar->BoldButton()->text(), bar->ItalicButton()->text(), bar->UnderlineButton()->text()}), letters);
      EXPECT_EQ(bar->BoldButton()->toolTip(), QString::fromUtf8(c.BoldHint));
    }
    {
      TAProposDlg about;
      // Each memory and disk figure ends with the language's unit.
      for (const char* memory : {"stInfoMemoireLibre", "stInfoMemoireTotale", "stInfoTailleDisque", "stInfoEspaceLibre"}) {
        const QString shown = about.findChild<QLabel*>(QString::fromLatin1(memory))->text();
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.Unit))) << memory << ": " << shown.toStdString();
      }
      const QString version = about.findChild<QLabel*>(QStringLiteral("stZelvane"))->text();
      EXPECT_TRUE(version.contains(QString::fromUtf8(c.Dated))) << version.toStdString();
      // The colour-depth line for 24 bits.
      EXPECT_EQ(settings::ColourDepthLine(24), QString::fromUtf8(c.Colours));
    }
    {
      TSendByEmail mail;
      // The stored value is the item's data, found whatever text is shown.
      const int none = mail.cbSecurite->findData(QStringLiteral("Aucune"));
      ASSERT_GE(none, 0);
      EXPECT_EQ(mail.cbSecurite->itemText(none), QString::fromUtf8(c.None));
      mail.cbSecurite->setCurrentIndex(none);
      // Choosing the shown "none" still gives the stored "Aucune".
      EXPECT_EQ(mail.Request().Settings.Security, QStringLiteral("Aucune")); // what is written to the settings
      // The stored value still maps to no SMTP security.
      EXPECT_EQ(net::SmtpSecurityOf(mail.Request().Settings.Security), net::TSmtpSecurity::None);
    }
  }
}

// A stored "Aucune" opens on the shown "Keine" in German; the other choices are names.
TEST_F(GermanWindows, StoredMailSecurityOpensOnItsShownChoice) {
  using namespace zelvane::reports::forms;
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  // Each stored value is written to the settings before the window is built, so the window opens
  // on it.
  for (const char* stored : {"Aucune", "SSL/TLS", "STARTTLS"}) {
    SCOPED_TRACE(stored);
    reports::TMailSettings s = reports::ReadMailSettings();
    s.Security = QString::fromUtf8(stored);
    reports::WriteMailSettings(s);
    TSendByEmail mail;
    EXPECT_EQ(mail.cbSecurite->currentData().toString(), s.Security);
    // Only "Aucune" is shown differently; the other two are names shown as stored.
    EXPECT_EQ(mail.cbSecurite->currentText(), s.Security == QLatin1String("Aucune") ? QStringLiteral("Keine") : s.Security);
    EXPECT_EQ(mail.Request().Settings.Security, s.Security);
  }
}

// The platform libraries' messages (file writes, mail, rich text) and the Ulmex and comment
// library messages speak the interface language; the French ones stay byte for byte.
TEST_F(GermanWindows, PlatformMessagesFollowTheLanguage) {
  QTemporaryDir folder;
  // A file whose root is not a comment library.
  const QString damaged = folder.filePath(QStringLiteral("commentaires.xml"));
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<Autre/>");
  }
  // Each text is made inside the loop after the library is loaded, so every call speaks the
  // current language.
  const std::function<QString()> texts[] = {
      [] { return text::ErrnoText(ENOTDIR); },
      [] { return text::ErrnoText(EACCES); },
      [] { return text::NewFileErrnoText(ENOENT, QStringLiteral("/proc/Client.zt7")); },
      [] {
        QString why;
        // The folder under /proc is absent, so the write fails and leaves its reason.
        text::WriteFileAtomic(QStringLiteral("/proc/zelvane-absent/Client.zt7"), QByteArray("x"), &why);
        return why;
      },
      [] {
        net::TSmtpSettings settings;
        settings.Host = QStringLiteral("mail server");
        // A host with a space is invalid; the message shows it with port 25.
        return net::SendMail(settings, net::TMailMessage{}).Error;
      },
      [] { return net::ClearTextMailWarning(QStringLiteral("smtp.example.org")); },
      [] {
        richtext::TRichTextDocument doc;
        return doc.RichTextLoadFromMemory("ceci n'est pas un document") ? QString() : doc.LastError();
      },
      [] {
        try {
          imports::TUlmexExport::Parse("<AUTRE/>", QStringLiteral("ulmex.xml"));
        } catch (const imports::EUlmexError& e) {
          return e.Message;
        }
        return QString();
      },
      [&damaged] {
        analysis::TCommentLibrary library(damaged);
        QString error;
        library.Load(&error);
        return error;
      },
  };
  struct TCase {
    int Language;
    std::vector<const char*> Expected;
  } cases[] = {
      {1,
       {"un élément du chemin n'est pas un dossier", "accès refusé", "le dossier n'accepte pas de nouveau fichier",
        "/proc/zelvane-absent/Client.zt7 : dossier introuvable", "Serveur de messagerie invalide : mail server:25",
        "Attention : le serveur de messagerie smtp.example.org est choisi sans chiffrement dans les paramètres ; le message et sa pièce "
        "jointe partent en clair.",
        "Les données ne sont pas un document lisible.", "Le fichier ulmex.xml n'est pas un export de la base internationale",
        "commentaires.xml : ce n'est pas une bibliothèque de commentaires."}},
      {3,
       {"ein Teil des Pfades ist kein Ordner", "Zugriff verweigert", "der Ordner nimmt keine neue Datei an",
        "/proc/zelvane-absent/Client.zt7: Ordner nicht gefunden", "Ungültiger Mailserver: mail server:25",
        "Achtung: Der Mailserver smtp.example.org ist in den Einstellungen ohne Verschlüsselung gewählt; die Nachricht und ihr Anhang "
        "werden unverschlüsselt gesendet.",
        "Die Daten sind kein lesbares Dokument.", "Die Datei ulmex.xml ist kein Export der internationalen Datenbank",
        "commentaires.xml: Dies ist keine Kommentarbibliothek."}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    // One expected text per call, in the same order.
    ASSERT_EQ(std::size(texts), c.Expected.size());
    for (std::size_t i = 0; i < c.Expected.size(); ++i) EXPECT_EQ(texts[i]().toStdString(), c.Expected[i]) << i;
  }
}

// The reasons of a refused XML file and of a failed file operation, and the built-in mosaic
// layout's name, speak the interface language; the stored layout name stays.
TEST_F(GermanWindows, FileReasonsAndTheDefaultLayoutNameFollowTheLanguage) {
  QTemporaryDir folder;
  const QString bad = folder.filePath(QStringLiteral("profil.xml"));
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<profil>\n  <ligne></profil>\n");
  }
  const QString absent = folder.filePath(QStringLiteral("absent.xml"));
  // A folder named like an XML file, for the not-a-regular-file reason.
  QDir(folder.path()).mkdir(QStringLiteral("dossier.xml"));
  const QString directory = folder.filePath(QStringLiteral("dossier.xml"));
  // Each load must fail; the reason it leaves is returned.
  const auto load = [](const QString& path) {
    pugi::xml_document doc;
    QString error;
    EXPECT_FALSE(shared::LoadXmlFile(doc, path, error));
    return error;
  };
  // Files whose operation failed: an open, a write onto a full disk, a rename of what is not there.
  QFile unopened(folder.filePath(QStringLiteral("absent/fichier.txt")));
  ASSERT_FALSE(unopened.open(QIODevice::ReadOnly));
  QFile full(QStringLiteral("/dev/full"));
  // The full-disk case is checked only where /dev/full opens and refuses the write.
  const bool fullDevice = full.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && full.write("x", 1) < 0;
  QFile unnamed(folder.filePath(QStringLiteral("absent.txt")));
  // The rename fails with an error other than open and write, so the general reason is expected.
  ASSERT_FALSE(unnamed.rename(folder.filePath(QStringLiteral("autre.txt"))));
  ASSERT_NE(unnamed.error(), QFileDevice::NoError);
  ASSERT_NE(unnamed.error(), QFileDevice::OpenError);
  ASSERT_NE(unnamed.error(), QFileDevice::WriteError);
  struct TCase {
    int Language;
    QString Malformed, Absent, Directory, Open, Write, Other, Missing, Default;
  } cases[] = {
      {1, QStringLiteral("profil.xml : ligne 2, colonne 12 : une balise fermante ne correspond pas à la balise ouverte."),
       QStringLiteral("absent.xml : fichier introuvable (%1)").arg(absent),
       QStringLiteral("dossier.xml : lecture impossible (ce n'est pas un fichier ordinaire (tube, périphérique ou dossier))"),
       QStringLiteral("le fichier ne peut pas être ouvert"), QStringLiteral("disque plein"),
       QStringLiteral("erreur de fichier (%1)").arg(unnamed.errorString()), QStringLiteral("fichier introuvable"), QStringLiteral("<Défaut>")},
      {3, QStringLiteral("profil.xml: Zeile 2, Spalte 12: ein schließendes Tag passt nicht zum geöffneten Tag."),
       QStringLiteral("absent.xml: Datei nicht gefunden (%1)").arg(absent),
       QStringLiteral("dossier.xml: Lesen nicht möglich (das ist keine gewöhnliche Datei (Pipe, Gerät oder Ordner))"),
       QStringLiteral("die Datei kann nicht geöffnet werden"), QStringLiteral("Datenträger voll"),
       QStringLiteral("Dateifehler (%1)").arg(unnamed.errorString()), QStringLiteral("Datei nicht gefunden"), QStringLiteral("<Standard>")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    EXPECT_EQ(load(bad).toStdString(), c.Malformed.toStdString());
    EXPECT_EQ(load(absent).toStdString(), c.Absent.toStdString());
    EXPECT_EQ(load(directory).toStdString(), c.Directory.toStdString());
    EXPECT_EQ(text::FileErrorText(unopened).toStdString(), c.Open.toStdString());
    if (fullDevice) EXPECT_EQ(text::FileErrorText(full).toStdString(), c.Write.toStdString());
    EXPECT_EQ(text::FileErrorText(unnamed).toStdString(), c.Other.toStdString());
    // With ENOENT given, the reason is the file not being found.
    EXPECT_EQ(text::FileErrorText(unopened, ENOENT).toStdString(), c.Missing.toStdString());
    // The mosaic's name list: the built-in layout second, in the interface language; choosing it
    // keeps its stored name in the dossier.
    reports::forms::TMosaiqueForm mosaic;
    QComboBox& names = *mosaic.hcbNames();
    ASSERT_GE(names.count(), 2);
    // The built-in layout is the second name, shown in the language.
    EXPECT_EQ(names.itemText(1).toStdString(), c.Default.toStdString());
    // The stored name is found only in French, where it is also the shown name.
    EXPECT_EQ(names.findText(QStringLiteral("<Défaut>")) >= 0, c.Language == 1);
  }
}
