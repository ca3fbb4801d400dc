// The program's windows on a 1366 x 768 screen, the display and print options, the coefficient
// editor, the windowless report, the input box of scripts, the note's bars and zoom, and what the
// appreciation view and the developer boxes hand to the note.
#include "MainFormFixture.h"

#include "expert/app/DebugLogForm.h"
#include "expert/app/ExpertMainForm.h"
#include "expert/app/FrmAvertCancel.h"
#include "expert/app/FrmConditionsAffichage.h"
#include "expert/app/FrmEnregistrerSous.h"
#include "platform/ini/Folders.h"
#include "expert/app/FrmMiseEnPage.h"
#include "expert/app/FrmTraduire.h"
#include "expert/app/FormTexts.h"
#include "expert/app/FrmRefreshBar.h"
#include "expert/app/FrmWait.h"
#include "expert/app/NoteProgressDisplay.h"
#include "expert/app/PeriodMenu.h"
#include "expert/app/ScoreGauge.h"
#include "expert/editors/forms/Editeurs.h"
#include "expert/editors/forms/FrmCoeffEdition.h"
#include "expert/editors/forms/FrmModifElem.h"
#include "expert/editors/forms/FrmObjEdition.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/program/ExpertSession.h"
#include "expert/engine/knowledge/LanguageTable.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/model/Facteur.h"
#include "expert/note/EtatVues.h"
#include "expert/note/FrmAppreciationGlobale.h"
#include "expert/note/FrmChoixExercices.h"
#include "expert/note/ApeForm.h"
#include "expert/note/FrmModifComptes.h"
#include "expert/note/NoteReport.h"
#include "expert/note/OptionsRedaction.h"
#include "expert/note/OptionsRedaction.h"
#include "expert/note/ReferencesSectorielles.h"
#include "ScreenFit.h"
#include "expert/note/FrmConsultationFacteur.h"
#include "expert/note/FrmNoteSynthese.h"
#include "expert/note/CriteresNote.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "platform/ini/IniFile.h"
#include "platform/richtext/RichTextButtonBar.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/script/ui/ScriptEvalForm.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/WaitCursor.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QListWidget>
#include <QGroupBox>
#include <QLabel>
#include <QTableWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextTable>
#include <QProgressBar>
#include <QStatusBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QDate>
#include <QTest>
#include <QFileSystemModel>
#include <QTreeView>
#include <QToolButton>
#include <QFile>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>

namespace zelvane::expert::testing {
namespace {


// Every window and dialog of the program fits a 1366 x 768 screen with its buttons inside (the
// knowledge-base editors: in their own tests).
TEST_F(MainFormTest, EveryWindowFitsA1366By768Screen) {
  TfrmExpertMainform& form = Start(false);
  form.resize(1366, 768);
  ExpectFitsScreen(&form, QStringLiteral("main window"));
  TExpertBuilder& b = *FSession->Builder();
  const QString ini = FUser.filePath("expert7.ini");
  std::vector<std::unique_ptr<QWidget>> windows;
  const QByteArray photos = qgetenv("ZELVANE_SHOTS");
  auto keep = [&windows, &photos](QWidget* w, const char* name) {
    windows.emplace_back(w);
    ExpectFitsScreen(w, QString::fromUtf8(name));
    if (!photos.isEmpty()) w->grab().save(QString::fromLocal8Bit(photos) + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
  };
  keep(new TDebugLogForm, "TDebugLogForm");
  keep(new TfrmAvertCancel, "TfrmAvertCancel");
  keep(new TfrmAvertResolution(QStringLiteral("Mémoire insuffisante")), "TfrmAvertResolution");
  keep(new TfrmConditionsAffichage(TOptionsRedaction::Lit(ini), 3, true), "TfrmConditionsAffichage");
  keep(new TfrmEnregistrerSous(form.NoteEditor()->Document(), b.NomDossier, ini), "TfrmEnregistrerSous");
  keep(new TfrmMiseEnPage(ini, [](const TMiseEnPage&) { return QString(); }), "TfrmMiseEnPage");
  keep(new TfrmRefreshBar, "TfrmRefreshBar");
  keep(new TfrmTraduire(TLanguageTable(), TFormTexts::Sources(&form)), "TfrmTraduire");
  keep(new TfrmWait, "TfrmWait");
  keep(new note::TfrmChoixExercices(note::EtatVues().Periodes, b, [] {}), "TfrmChoixExercices");
  keep(new note::TfrmModifComptes(FSession->Module(), b, [] {}), "TfrmModifComptes");
  note::TReferencesSectorielles references;
  keep(new note::TApeForm(references, [] {}), "TApeForm");

}

// The picture sub-tabs: "Annexes" rules the five annex boxes, "Tous" and "Aucun" each sub-tab,
// the source label follows the dossier's parts, and the evolution colour is its own option.
TEST(ConditionsAffichage, AnnexesTousAucunAndTheSourceOfThePictures) {
  note::testing::EnsureApplication();
  const bool historique = Defs().bHistoriquePresent, prevision = Defs().bPrevisionnelPresent;
  const struct {
    bool historique, prevision;
    const char* source;
  } sources[] = {{false, true, "de ZELVANE-Prévision"},
                 {true, true, "de ZELVANE-Historique/ZELVANE-Prévision"},
                 {true, false, "de ZELVANE-Historique"}};
  for (const auto& c : sources) {
    Defs().bHistoriquePresent = c.historique;
    Defs().bPrevisionnelPresent = c.prevision;
    TfrmConditionsAffichage d(TOptionsRedaction(), 3, true);
    EXPECT_EQ(d.Source()->text(), QString::fromUtf8(c.source));
    EXPECT_EQ(d.SousOnglets()->isTabVisible(1), c.historique) << c.source;
    EXPECT_EQ(d.SousOnglets()->tabText(0), QStringLiteral("Comptes Annuels"));
  }
  Defs().bHistoriquePresent = true;
  TfrmConditionsAffichage d(TOptionsRedaction(), 3, true);
  d.show();
  if (auto* onglets = d.findChild<QTabWidget*>()) onglets->setCurrentIndex(1);
  d.SousOnglets()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  const QByteArray photos = qgetenv("ZELVANE_SHOTS");
  if (!photos.isEmpty()) d.grab().save(QString::fromLocal8Bit(photos) + QStringLiteral("/options-tableaux.png"));
  // Unchecked at start: the annex boxes are cleared and disabled.
  for (int i = 10; i <= 14; ++i) EXPECT_FALSE(d.Image(i)->isEnabled() || d.Image(i)->isChecked()) << i;
  QTest::mouseClick(d.Annexes(), Qt::LeftButton, {}, QPoint(5, d.Annexes()->height() / 2));
  for (int i = 10; i <= 14; ++i) EXPECT_TRUE(d.Image(i)->isEnabled() && d.Image(i)->isChecked()) << i;
  EXPECT_TRUE(d.Change());
  QTest::mouseClick(d.Image(12), Qt::LeftButton, {}, QPoint(5, d.Image(12)->height() / 2));
  EXPECT_FALSE(d.Options().Images[12]);
  EXPECT_TRUE(d.Options().Images[11]);
  // "Aucun" of the history sub-tab clears it all, annexes included; the annual boxes stay.
  auto bouton = [&d](const char* nom) { return d.findChild<QPushButton*>(QString::fromLatin1(nom)); };
  ASSERT_NE(bouton("HistoriqueAucun"), nullptr);
  QTest::mouseClick(bouton("HistoriqueAucun"), Qt::LeftButton);
  TOptionsRedaction o = d.Options();
  for (int i = 8; i <= 14; ++i) EXPECT_FALSE(o.Images[std::size_t(i)]) << i;
  EXPECT_FALSE(o.Annexes);
  EXPECT_TRUE(o.Images[1]);
  QTest::mouseClick(bouton("HistoriqueTous"), Qt::LeftButton);
  o = d.Options();
  for (int i = 8; i <= 14; ++i) EXPECT_TRUE(o.Images[std::size_t(i)]) << i;
  EXPECT_TRUE(o.Annexes);
  d.SousOnglets()->setCurrentIndex(0);
  QCoreApplication::processEvents();
  QTest::mouseClick(bouton("AnnuelsAucun"), Qt::LeftButton);
  o = d.Options();
  for (int i = 1; i <= 7; ++i) EXPECT_FALSE(o.Images[std::size_t(i)]) << i;
  EXPECT_TRUE(o.Images[8]);
  // "Couleurs" under "Evolution :" is the trend qualifiers' colour, apart from the intrinsic one.
  o.Couleurs = true;
  o.CouleursEvolution = false;
  EXPECT_FALSE(o.Note().CouleursEvolution);
  EXPECT_TRUE(o.Note().Couleurs);
  Defs().bHistoriquePresent = historique;
  Defs().bPrevisionnelPresent = prevision;
}

// "Options d'impression" on the shown note with its header: margins the printer cannot honour ask
// whether to keep them; "No" keeps the dialog open, "Yes" closes it.
TEST_F(MainFormTest, PrintOptionsAskBeforeKeepingMarginsThePrinterCannotHonour) {
  auto& form = Start<ScriptedNoteWindow>(false);
  Notebook()->setCurrentIndex(2);
  ASSERT_EQ(Notebook()->currentIndex(), 2);
  QAction* miseEnPage = ActionShowing(QStringLiteral("Mise en page..."));
  ASSERT_NE(miseEnPage, nullptr);
  // A printer that leaves 1 cm at the top and 1,5 cm at the bottom of the page unprinted; a footer
  // 0,5 cm from the bottom edge.
  form.Printer().setPageSize(QPageSize(QPageSize::A4));
  ASSERT_TRUE(form.Printer().setPageMargins(QMarginsF(10, 10, 10, 15), QPageLayout::Millimeter));
  const QString ini = Defs().RepertoireDonnees + QStringLiteral("expert7.ini");
  ini::TIniFile(ini).WriteString(kMiseEnPageSection, QStringLiteral("ebBottom"), QStringLiteral("1,7"));
  for (const int reponse : {int(ui::mrNo), int(ui::mrYes)}) {
    ui::TScriptedMessageSink sink;
    sink.Answer(ui::mrOk);
    sink.Answer(reponse);
    const ui::TMessageSinkScope scope(sink);
    bool resteOuvert = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<TfrmMiseEnPage*>(QApplication::activeModalWidget());
      if (!d) return;
      d->Ok();
      resteOuvert = d->isVisible();
      d->reject();
    });
    miseEnPage->trigger();
    QStringList textes;
    for (const ui::TMessageRequest& r : sink.Requests) textes << r.caption + QLatin1Char('|') + r.text;
    ASSERT_EQ(sink.Requests.size(), 2u) << textes.join('\n').toStdString();
    EXPECT_EQ(sink.Requests[0].caption, QStringLiteral("Taille de marge incorrecte"));
    EXPECT_TRUE(sink.Requests[0].text.contains(QStringLiteral("Marge du bas trop petite\r\nVous devriez spécifier une marge minimum de ")))
        << sink.Requests[0].text.toStdString();
    EXPECT_EQ(sink.Requests[1].text, QStringLiteral("Etes-vous sûr de vouloir conserver ces valeurs ?"));
    EXPECT_TRUE(sink.Requests[1].caption.isEmpty());
    EXPECT_EQ(resteOuvert, reponse == ui::mrNo);
  }
  // "Entêtes" cleared: no header to check, no question.
  QTest::mouseClick(form.NoteForm()->Entetes(), Qt::LeftButton, {}, QPoint(5, form.NoteForm()->Entetes()->height() / 2));
  ui::TScriptedMessageSink sink;
  const ui::TMessageSinkScope scope(sink);
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<TfrmMiseEnPage*>(QApplication::activeModalWidget())) d->Ok();
  });
  miseEnPage->trigger();
  EXPECT_TRUE(sink.Requests.empty());
}

// An open coefficient editor follows a change of the exigence level or of the period.
TEST_F(MainFormTest, AnOpenCoefficientEditorFollowsTheLevelAndThePeriod) {
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  TfrmExpertMainform& form = Start(false);
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
  ASSERT_NE(form.AdminMenu(), nullptr);
  editors::TEditeurs* e = editors::EditeursDuMenu(form.AdminMenu(), true);
  ASSERT_NE(e, nullptr);
  e->OuvreCoeffEdition();
  editors::TfrmCoeffEdition* c = e->CoeffEdition();
  ASSERT_NE(c, nullptr);
  auto* grille = c->findChild<QTableWidget*>();
  ASSERT_NE(grille, nullptr);
  ASSERT_GT(grille->rowCount(), 2);
  ASSERT_NE(grille->item(2, 4), nullptr);
  const QString total = grille->item(2, 4)->text();
  // A mark in a computed cell is written over by the refresh that follows the level's change.
  grille->item(2, 4)->setText(QStringLiteral("MARQUE"));
  QAction* eleve = ActionShowing(QStringLiteral("Exigence élevée"));
  ASSERT_NE(eleve, nullptr);
  eleve->trigger();
  EXPECT_NE(grille->item(2, 4)->text(), QStringLiteral("MARQUE"));
  grille->item(2, 4)->setText(QStringLiteral("MARQUE"));
  form.BroadcastMessage(1);
  EXPECT_NE(grille->item(2, 4)->text(), QStringLiteral("MARQUE"));
  EXPECT_FALSE(total.isEmpty());
  c->close();
}

// The report written without a window takes the appreciation view's "Métaphore" as it was left.
TEST_F(MainFormTest, TheWindowlessReportFollowsTheMetaphorBox) {
  Start(false);
  const QString metaphore = FSession->Builder()->Appreciation->Metaphore;
  ASSERT_FALSE(metaphore.isEmpty());
  const QString ini = Defs().RepertoireDonnees + QStringLiteral("expert7.ini");
  for (const bool coche : {true, false}) {
    ini::TIniFile(ini).WriteBool(QStringLiteral("frmAppreciationGlobale"), QStringLiteral("ckMetaphore"), coche);
    TLaunchSettings launch;
    launch.bGenereRapport = true;
    launch.NomFichierRapport = FUser.filePath(QStringLiteral("rapport"));
    launch.FormatRapport = QStringLiteral("1");
    QStringList ecrits;
    QString erreur;
    ASSERT_EQ(WriteReport(*FSession, launch, nullptr, ecrits, erreur), ecOk) << erreur.toStdString();
    ASSERT_EQ(ecrits.size(), 1);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {ecrits.first(), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString texte = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    ASSERT_TRUE(texte.contains(QStringLiteral("Appréciation globale")));
    EXPECT_EQ(texte.contains(metaphore.simplified()), coche) << coche;
  }
}

// A note script naming a factor the model does not have shows the input box, once per call.
class TSaisieWindow : public TScriptedNoteAnswers<TfrmExpertMainform> {
public:
  using TScriptedNoteAnswers<TfrmExpertMainform>::TScriptedNoteAnswers;
  QStringList Saisies;

protected:
  bool SaisiePossible() const override { return true; }
  void Saisie(const QString& caption, const QString& prompt, const QString& value) override {
    Saisies << caption + QLatin1Char('|') + prompt + QLatin1Char('|') + value;
  }
};

TEST_F(MainFormTest, AMissingFactorInAScriptShowsTheInputBox) {
  auto& form = Start<TSaisieWindow>(false);
  pugi::xml_document morceau;
  ASSERT_TRUE(morceau.load_string("<concept><Analyse><Francais>Absent{!Print(Qualificatif('Inconnu d''ici','N'));}</Francais></Analyse></concept>"));
  FSession->Module().Concepts().document_element().append_copy(morceau.first_child());
  Notebook()->setCurrentIndex(2);
  ASSERT_EQ(Notebook()->currentIndex(), 2);
  EXPECT_TRUE(form.NoteEditor()->Document().Text().contains(QStringLiteral("Absent")));
  EXPECT_EQ(form.Saisies, QStringList{QStringLiteral("Fonction DansIntervalle|Ce facteur n'existe pas|Inconnu d''ici")});
}

// The note page's bar acts on the note's selection; the zoom item is kept; "Tile" writes the note
// again; "Entêtes" takes the header and footer off and back.
TEST_F(MainFormTest, TheNoteBarActsOnTheNoteAndItsDeveloperBarOnTheDocument) {
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  auto& form = Start<ScriptedNoteWindow>(false);
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
  Notebook()->setCurrentIndex(2);
  ASSERT_EQ(Notebook()->currentIndex(), 2);
  note::TfrmNoteSynthese* page = form.NoteForm();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Notebook()->widget(2), page);
  richtext::TRichTextDocument& tx = form.NoteEditor()->Document();
  ASSERT_FALSE(tx.Text().trimmed().isEmpty());
  for (QWidget* w : {static_cast<QWidget*>(page->Bar()), static_cast<QWidget*>(page->Ruler()), static_cast<QWidget*>(page->StatusBar()),
                     page->DeveloperBar()})
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
  // On a 1366 x 768 screen the whole bar fits the page, above the ruler, the text and the status bar.
  form.resize(1366, 768);
  QCoreApplication::processEvents();
  EXPECT_LE(page->Bar()->minimumSizeHint().width(), page->width());
  EXPECT_LT(page->Bar()->geometry().bottom(), page->Ruler()->geometry().top());
  EXPECT_LT(page->Ruler()->geometry().bottom(), page->Tx()->geometry().top());
  EXPECT_LT(page->Tx()->geometry().bottom(), page->StatusBar()->geometry().top());
  EXPECT_GT(page->Tx()->height(), page->height() / 2);
  const QByteArray photos = qgetenv("ZELVANE_SHOTS");
  if (!photos.isEmpty()) form.grab().save(QString::fromLocal8Bit(photos) + QStringLiteral("/note-window.png"));
  auto bouton = [page](const char* name) { return page->findChild<QToolButton*>(QString::fromLatin1(name)); };
  ASSERT_NE(bouton("BtnBold"), nullptr);
  EXPECT_EQ(bouton("BtnBold")->toolTip(), QStringLiteral("Bold"));
  EXPECT_EQ(bouton("BtnTile")->toolTip(), QStringLiteral("Tile"));

  // Bold and centred on a plain word of the note, nothing else.
  const int debut = tx.RichTextFind(QStringLiteral("Note établie"));
  ASSERT_GE(debut, 0);
  tx.SetSelLength(4);
  EXPECT_FALSE(bouton("BtnBold")->isChecked());
  QTest::mouseClick(bouton("BtnBold"), Qt::LeftButton);
  QTest::mouseClick(bouton("BtnCenterJustify"), Qt::LeftButton);
  tx.SetSelStart(debut + 6);
  EXPECT_EQ(tx.FontBold(), 0);
  tx.SetSelStart(debut + 2);
  EXPECT_EQ(tx.FontBold(), 1);
  EXPECT_EQ(tx.Alignment(), richtext::alCenter);
  EXPECT_TRUE(bouton("BtnBold")->isChecked());
  EXPECT_TRUE(bouton("BtnCenterJustify")->isChecked());

  // The zoom list scales the page and its item is kept under "Marges".
  auto* zoom = page->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
  ASSERT_NE(zoom, nullptr);
  QTest::keyClick(zoom, Qt::Key_Down);
  EXPECT_EQ(tx.ZoomFactor(), 110);
  EXPECT_EQ(ini::TIniFile(Defs().RepertoireDonnees + QStringLiteral("expert7.ini")).ReadInteger(QStringLiteral("Marges"), QStringLiteral("OvcComponentState1.Tag"), -1),
            zoom->currentIndex());
  EXPECT_TRUE(page->StatusBar()->text().contains(QStringLiteral("110")));

  // "Entêtes" cleared: no header or footer; checked again: both back.
  ASSERT_NE(tx.HeaderFooter(), 0);
  QTest::mouseClick(page->Entetes(), Qt::LeftButton);
  EXPECT_EQ(tx.HeaderFooter(), 0);
  QTest::mouseClick(page->Entetes(), Qt::LeftButton);
  EXPECT_NE(tx.HeaderFooter(), 0);
  // "¶" and the grid button switch the marks and the table lines.
  QTest::mouseClick(page->ControlCharsButton(), Qt::LeftButton);
  QTest::mouseClick(page->GridButton(), Qt::LeftButton);
  EXPECT_TRUE(tx.ControlChars());
  EXPECT_TRUE(tx.TableGridLines());
  QTest::mouseClick(page->ControlCharsButton(), Qt::LeftButton);
  EXPECT_FALSE(tx.ControlChars());
  // The internal save writes the document in the control's own format, in the user's folder.
  QTest::mouseClick(page->SaveTxwButton(), Qt::LeftButton);
  EXPECT_FALSE(QFileInfo::exists(Defs().RepertoireExe + QStringLiteral("test.txw")));
  richtext::TRichTextDocument relu;
  ASSERT_TRUE(relu.RichTextLoadFile(FSession->Folders().UserCopies + QStringLiteral("test.txw"), richtext::sfNative));
  EXPECT_EQ(relu.Text(), tx.Text());

  // "Tile" writes the note again: the user's mark goes.
  tx.SetSelStart(0);
  tx.SetSelText(QStringLiteral("MARQUE "));
  QTest::mouseClick(bouton("BtnTile"), Qt::LeftButton);
  EXPECT_FALSE(tx.Text().contains(QStringLiteral("MARQUE")));
  EXPECT_FALSE(tx.Text().trimmed().isEmpty());
}

// A zoom item chosen with "par défaut" checked is the zoom of the next window; unchecked, it is not.
TEST_F(MainFormTest, TheNoteZoomComesBackWithParDefaut) {
  Start<ScriptedNoteWindow>(false);
  const QString ini = Defs().RepertoireDonnees + QStringLiteral("expert7.ini");
  for (const bool parDefaut : {true, false}) {
    FForm.reset();
    ini::TIniFile(ini).WriteInteger(QStringLiteral("Marges"), QStringLiteral("OvcComponentState1.Tag"), 0);
    ini::TIniFile(ini).WriteBool(QStringLiteral("Marges"), QStringLiteral("CheckBox1.Checked"), parDefaut);
    auto& form = Start<ScriptedNoteWindow>(false);
    auto* zoom = form.NoteForm()->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    EXPECT_EQ(form.NoteForm()->ParDefaut()->isChecked(), parDefaut);
    EXPECT_EQ(zoom->currentText(), parDefaut ? QStringLiteral("50") : QStringLiteral("100"));
    EXPECT_EQ(form.NoteEditor()->Document().ZoomFactor(), parDefaut ? 50 : 100);
  }
}

// The factor lines ("<symbol> label<TAB>...") under criterion `c` in the note's criteria section,
// in the note's order.
QStringList LignesFacteurs(const QString& texte, TCriteres& c, const std::vector<TFacteur*>& facteurs) {
  const QString titre = QLatin1Char(' ') + c.GetLibelleLangue() + QStringLiteral(" est ");
  const int debut = texte.lastIndexOf(titre);
  if (debut < 0) return {};
  const int fin = texte.indexOf(QStringLiteral("/10) :"), debut);
  const int suivant = texte.indexOf(QStringLiteral("/10) :"), fin + 1);
  QStringList ordre;
  for (const QString& ligne : texte.mid(fin, suivant < 0 ? -1 : suivant - fin).split(QRegularExpression(QStringLiteral("[\r\n\u2029]+"))))
    for (TFacteur* f : facteurs)
      if (ligne.contains(QLatin1Char(' ') + f->GetLibelle() + QLatin1Char('\t'))) ordre << f->GetLibelle();
  return ordre;
}

TEST_F(MainFormTest, MetaphoreAndTheFactorOrderOfTheAppreciationReachTheNote) {
  auto& form = Start<ScriptedNoteWindow>(false);
  Notebook()->setCurrentIndex(2);
  ASSERT_EQ(Notebook()->currentIndex(), 2);
  richtext::TRichTextDocument& tx = form.NoteEditor()->Document();
  const QString metaphore = FSession->Builder()->Appreciation->Metaphore;
  ASSERT_FALSE(metaphore.isEmpty());
  ASSERT_TRUE(form.Appreciation()->CkMetaphore->isChecked());
  EXPECT_TRUE(tx.Text().contains(metaphore));

  // Unchecked on the appreciation page: the note written again has no metaphor.
  Notebook()->setCurrentIndex(1);
  QTest::mouseClick(form.Appreciation()->CkMetaphore, Qt::LeftButton, {}, QPoint(5, form.Appreciation()->CkMetaphore->height() / 2));
  ASSERT_FALSE(form.Appreciation()->CkMetaphore->isChecked());
  EXPECT_TRUE(form.NoteState().NotePending);
  Notebook()->setCurrentIndex(2);
  EXPECT_FALSE(tx.Text().contains(metaphore));

  // "Tri des facteurs" alphabetical: the factors under each criterion come by label.
  TExpertBuilder& b = *FSession->Builder();
  TCriteresOptions options;
  options.Tri = 3;
  const std::vector<TFacteur*> alpha = TCriteresNote(b, options).FacteursDuCritere(*b.Critere1);
  ASSERT_GT(alpha.size(), 2u);
  QStringList attendu;
  for (TFacteur* f : alpha) attendu << f->GetLibelle();
  // Most unfavourable first at start: not by label.
  const QStringList ecrit = LignesFacteurs(tx.Text(), *b.Critere1, alpha);
  EXPECT_EQ(ecrit.size(), attendu.size());
  EXPECT_NE(ecrit, attendu);
  Notebook()->setCurrentIndex(1);
  QComboBox* tri = form.Appreciation()->TriFacteurs;
  tri->setFocus();
  QTest::keyClick(tri, Qt::Key_End);
  ASSERT_EQ(tri->currentIndex(), 2);
  EXPECT_TRUE(form.NoteState().NotePending);
  Notebook()->setCurrentIndex(2);
  EXPECT_EQ(LignesFacteurs(tx.Text(), *b.Critere1, alpha), attendu);
}

TEST_F(MainFormTest, TheDeveloperBoxesMakeTheirConditionsTrue) {
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  auto& form = Start<ScriptedNoteWindow>(false);
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
  ASSERT_NE(form.Developpement(), nullptr);
  for (QCheckBox* c : {form.Developpement(), form.AfficherNotes(), form.NouveauRapport()}) EXPECT_TRUE(c->isVisible()) << c->text().toStdString();
  EXPECT_FALSE(form.Conditions().Host.Developpement());
  EXPECT_FALSE(form.Conditions().Host.Mirtolan());
  auto clic = [](QCheckBox* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, c->height() / 2)); };
  clic(form.Developpement());
  EXPECT_TRUE(form.Conditions().Host.Developpement());
  // "Afficher les notes": the appreciation's factor rows show each factor's note.
  Notebook()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  QTreeWidget* facteurs = form.Appreciation()->LbFacteurs();
  ASSERT_GT(facteurs->topLevelItemCount(), 0);
  const QImage sans = facteurs->viewport()->grab().toImage();
  clic(form.AfficherNotes());
  EXPECT_TRUE(note::EtatVues().AfficherNotes);
  QCoreApplication::processEvents();
  EXPECT_NE(facteurs->viewport()->grab().toImage(), sans);
  EXPECT_FALSE(facteurs->topLevelItem(0)->data(3, Qt::UserRole + 1).toString().isEmpty());
  // "Nouveau Rapport" away from the note shows the note page, written with the condition true.
  QCoreApplication::processEvents();
  Notebook()->setCurrentIndex(0);
  clic(form.NouveauRapport());
  EXPECT_TRUE(form.Conditions().Host.Mirtolan());
  EXPECT_EQ(Notebook()->currentIndex(), 2);
  EXPECT_FALSE(form.NoteState().NotePending);
  // The template list holds the template in use.
  EXPECT_EQ(form.Templates()->currentText(), FSession->Module().ConceptsPath());
  // The clock pane shows today.
  EXPECT_TRUE(form.Clock()->text().contains(QString::number(QDate::currentDate().year())));
}

// The clock pane reads French whatever locale the machine gives (C, English, German).
TEST_F(MainFormTest, TheClockPaneIsFrenchWhateverTheMachinesLocale) {
  struct TRetour {
    QLocale Avant;
    ~TRetour() { QLocale::setDefault(Avant); }
  } retour;
  const QLocale francais(QLocale::French, QLocale::France);
  for (const QLocale& machine : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
    QLocale::setDefault(machine);
    auto& form = Start(false);
    const QString heure = form.Clock()->text();
    const QDate jour = QDate::currentDate();
    // The day and month in French words; tolerate a clock that passed midnight meanwhile.
    const QDate hier = jour.addDays(-1);
    const bool aujourdhui = heure.contains(francais.monthName(jour.month())) && heure.contains(francais.dayName(jour.dayOfWeek()));
    const bool veille = heure.contains(francais.monthName(hier.month())) && heure.contains(francais.dayName(hier.dayOfWeek()));
    EXPECT_TRUE(aujourdhui || veille) << machine.name().toStdString() << ": " << heure.toStdString();
    EXPECT_FALSE(heure.contains(machine.monthName(jour.month())) && machine.language() != QLocale::French &&
                 machine.monthName(jour.month()) != francais.monthName(jour.month()))
        << heure.toStdString();
    FForm.reset();
    FSession.reset();
  }
}

TEST_F(MainFormTest, ALangFileEditedOutsideIsReadAgain) {
  auto& form = Start(false);
  TFacteur* autonomie = FSession->Builder()->Facteur(QStringLiteral("Autonomie financière"));
  ASSERT_NE(autonomie, nullptr);
  const QString qualificatif = autonomie->GetQualificatif();
  ASSERT_FALSE(qualificatif.isEmpty());
  // The qualifier changed on disk, as an editor would, with a later time.
  const QString lang = FSession->Module().FilePath(QStringLiteral("lang.xml"));
  QFile f(lang);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray texte = f.readAll();
  f.close();
  texte.replace("<elem>" + qualificatif.toUtf8() + "</elem>", "<elem>relu</elem>");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(texte);
  f.flush();
  ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
  f.close();
  form.LangEdited();
  EXPECT_EQ(autonomie->GetQualificatif(), QStringLiteral("relu"));
}

} // namespace
} // namespace zelvane::expert::testing
