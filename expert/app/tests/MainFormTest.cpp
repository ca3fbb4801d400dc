// The main window on the shipped knowledge base: the views on their pages once the periods are
// confirmed, the period items and list after OK, a period change, the zoom and a reload.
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

TEST_F(MainFormTest, ViewsWaitForThePeriodChoiceThenFillTheirPages) {
  TfrmExpertMainform& form = Start(true);
  ASSERT_NE(form.PeriodDialog(), nullptr);
  EXPECT_TRUE(form.PeriodDialog()->isVisible());
  EXPECT_FALSE(Notebook()->isVisible());
  EXPECT_EQ(Notebook()->widget(0), form.Consultation());
  EXPECT_EQ(Notebook()->widget(1), form.Appreciation());

  form.PeriodDialog()->Valide();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Notebook()->isVisible());
  EXPECT_GT(form.Consultation()->ListBox1()->count(), 0);
  // The period items: enabled for the analysed periods, the analysed one checked.
  const std::vector<int>& analysees = Defs().PeriodesSelectionnees;
  ASSERT_FALSE(analysees.empty());
  int coches = 0;
  for (int n = 1; n <= 6; ++n) {
    QAction* a = Item(n);
    ASSERT_NE(a, nullptr) << n;
    if (!a->isVisible()) continue;
    const int periode = a->data().toInt();
    EXPECT_EQ(a->isEnabled(), std::find(analysees.begin(), analysees.end(), periode) != analysees.end()) << n;
    if (a->isChecked()) {
      ++coches;
      EXPECT_EQ(periode, Defs().PeriodeCourante);
    }
  }
  EXPECT_EQ(coches, 1);
}

TEST_F(MainFormTest, APeriodItemChangesTheAnalysedPeriodOnlyWhenAnalysed) {
  TfrmExpertMainform& form = Start(false);
  // Without "ZELVANE7" the choice is confirmed unseen: the views are there at once.
  EXPECT_EQ(form.PeriodDialog(), nullptr);
  EXPECT_TRUE(Notebook()->isVisible());
  TExpertBuilder& b = *FSession->Builder();
  const int avant = Defs().PeriodeCourante;
  const std::vector<int> analysees = Defs().PeriodesSelectionnees;
  ASSERT_GE(analysees.size(), 2u);
  // A period outside the analysis is refused, nothing runs.
  int dehors = -1;
  for (int i = 0; i < b.Scenarios.Count() && dehors < 0; ++i)
    if (std::find(analysees.begin(), analysees.end(), i) == analysees.end()) dehors = i;
  if (dehors >= 0) {
    EXPECT_FALSE(TPeriodMenu::Choisit(b, dehors));
    form.ChoosePeriod(dehors);
    EXPECT_EQ(Defs().PeriodeCourante, avant);
  }
  const int autre = analysees.front() != avant ? analysees.front() : analysees.back();
  form.ChoosePeriod(autre);
  EXPECT_EQ(Defs().PeriodeCourante, autre);
  for (int n = 1; n <= 6; ++n)
    if (Item(n)->isVisible()) EXPECT_EQ(Item(n)->isChecked(), Item(n)->data().toInt() == autre) << n;
}

// A level chosen in the open exigence list is applied and the list opens again, except on the
// note's page; a list closed without a choice stays closed.
TEST_F(MainFormTest, TheExigenceListOpensAgainAfterAChoiceInIt) {
  TfrmExpertMainform& form = Start(false);
  auto* exigence = form.findChild<ui::TDropDownList*>(QStringLiteral("RzComboBox2"));
  ASSERT_NE(exigence, nullptr);
  const struct {
    int page, choix;
    bool ouverte;
  } cases[] = {{0, 2, true}, {1, 0, true}, {2, 1, false}};
  for (const auto& c : cases) {
    Notebook()->setCurrentIndex(c.page);
    QCoreApplication::processEvents();
    ASSERT_EQ(Notebook()->currentIndex(), c.page);
    exigence->showPopup();
    exigence->view()->setCurrentIndex(exigence->model()->index(c.choix, 0));
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(exigence->view(), &entree);
    EXPECT_EQ(FSession->Builder()->Niveau, c.choix) << c.page;
    EXPECT_EQ(exigence->view()->isVisible(), c.ouverte) << c.page;
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    if (exigence->view()->isVisible()) QApplication::sendEvent(exigence->view(), &echap);
    QCoreApplication::processEvents();
    EXPECT_FALSE(exigence->view()->isVisible()) << c.page;
  }
}

TEST_F(MainFormTest, ZoomReachesTheViewsAndAReloadAsksThePeriodsAgain) {
  TfrmExpertMainform& form = Start(true);
  form.PeriodDialog()->Valide();
  QCoreApplication::processEvents();
  form.BroadcastZoom(150);
  EXPECT_EQ(note::EtatVues().Zoom, 150);
  QString error;
  ASSERT_TRUE(form.Reinitdossier(error)) << error.toStdString();
  QCoreApplication::processEvents();
  ASSERT_NE(form.PeriodDialog(), nullptr);
  EXPECT_TRUE(form.PeriodDialog()->isVisible());
  // The views stay usable while the dialog is open.
  EXPECT_GT(form.Consultation()->ListBox1()->count(), 0);
}

TEST_F(MainFormTest, AdministratorMenuOnlyForTheSiteAdministrator) {
  for (const bool admin : {false, true}) {
    FForm.reset();
    ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), admin);
    TfrmExpertMainform& form = Start(false);
    ASSERT_EQ(form.AdminMenu() != nullptr, admin);
    if (!admin) continue;
    // A growth sensitivity runs the model again and the views follow.
    QAction* faible = nullptr;
    for (QAction* a : form.AdminMenu()->findChildren<QAction*>())
      if (a->text() == QStringLiteral("Faible")) faible = a;
    ASSERT_NE(faible, nullptr);
    faible->trigger();
    EXPECT_GT(form.Consultation()->ListBox1()->count(), 0);
  }
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
}

TEST_F(MainFormTest, MemoryWarningComesBackUntilItsBoxIsTicked) {
  bool& nePlus = TfrmAvertResolution::NePlusAfficher();
  nePlus = false;
  // Each step answers the dialog when it shows: tick the box or not, then "&Ok".
  struct TPas {
    unsigned long long Octets;
    bool Cocher, Montre;
    QString Texte;
  };
  const TPas pas[] = {
      {201326592ULL, false, false, {}},                                  // enough memory: never shown
      {134217728ULL, false, true, QStringLiteral("La mémoire de 128 Mo")}, // shown, box left alone
      {134217728ULL, true, true, QStringLiteral("La mémoire de 128 Mo")},  // shown again, box ticked
      {134217728ULL, false, false, {}},                                   // not shown for the rest of the run
  };
  for (const TPas& p : pas) {
    QString vu;
    QTimer::singleShot(0, [&p, &vu] {
      auto* d = qobject_cast<TfrmAvertResolution*>(QApplication::activeModalWidget());
      if (!d) return;
      EXPECT_EQ(d->windowTitle(), QStringLiteral("Avertissement"));
      for (QLabel* l : d->findChildren<QLabel*>()) vu += l->text();
      QCheckBox* box = d->findChild<QCheckBox*>();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), QStringLiteral("Ne plus afficher cette fenêtre"));
      box->setChecked(p.Cocher);
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Ok")) b->click();
    });
    EXPECT_EQ(TfrmAvertResolution::Avertir(p.Octets), p.Montre) << p.Octets << p.Cocher;
    if (!p.Montre) QApplication::processEvents(); // lets the unused timer run
    if (!p.Texte.isEmpty()) EXPECT_TRUE(vu.contains(p.Texte)) << vu.toStdString();
  }
  nePlus = false;
}

// A main window whose note options and cancel warning are answered by the test.
// Opened on the report while the periods are still to be chosen: the period choice comes first,
// then the report's options once, not the options, the periods and the options again.
TEST_F(MainFormTest, TheReportViewWaitsForThePeriodChoiceAndAsksItsOptionsOnce) {
  auto& form = Start<ScriptedNoteWindow>(true, 3);
  QCoreApplication::processEvents();
  ASSERT_NE(form.PeriodDialog(), nullptr);
  EXPECT_TRUE(form.PeriodDialog()->isVisible());
  EXPECT_EQ(form.Calls, QStringList{});
  form.PeriodDialog()->Valide();
  QCoreApplication::processEvents();
  EXPECT_EQ(form.Calls, QStringList{"options"});
  EXPECT_EQ(Notebook()->currentIndex(), 2);
  EXPECT_FALSE(form.NoteState().NotePending);
  if (const char* dir = std::getenv("ZV_GRAB_DIR")) form.grab().save(QString::fromLocal8Bit(dir) + "/expert-report.png");
  // A view asked again once the periods are chosen opens at once.
  form.Calls.clear();
  form.ShowView(2);
  EXPECT_EQ(Notebook()->currentIndex(), 0);
  EXPECT_EQ(form.Calls, QStringList{});
}

// The note page asks the options before a note; a cancel before any note refuses the page, a
// cancel after a change keeps the note shown unless the user launches it again.
TEST_F(MainFormTest, CancelledOptionsKeepTheNoteShownOrRefuseThePage) {
  auto& form = Start<ScriptedNoteWindow>(false);
  richtext::TRichTextDocument& note = form.NoteEditor()->Document();
  form.OptionsOk = false;
  Notebook()->setCurrentIndex(2);
  EXPECT_EQ(Notebook()->currentIndex(), 0);
  EXPECT_TRUE(note.Text().trimmed().isEmpty());
  EXPECT_EQ(form.Calls, QStringList{"options"});
  form.OptionsOk = true;
  Notebook()->setCurrentIndex(2);
  ASSERT_EQ(Notebook()->currentIndex(), 2);
  ASSERT_FALSE(note.Text().trimmed().isEmpty());
  EXPECT_TRUE(form.NoteState().Shown);

  const struct {
    const char* name;
    bool optionsOk, changed, launch;
    QStringList calls;
    bool kept;
  } cases[] = {
      {"changed, left as it is", false, true, false, {"options", "warning"}, true},
      {"unchanged, cancelled", false, false, true, {"options"}, true},
      {"changed, written again", false, true, true, {"options", "warning"}, false},
      {"options confirmed", true, false, true, {"options"}, false},
  };
  for (const auto& c : cases) {
    // The user's own mark in the note tells whether it was written again.
    note.SetSelStart(0);
    note.SetSelText(QStringLiteral("MARQUE "));
    form.OptionsOk = c.optionsOk;
    form.Changed = c.changed;
    form.Launch = c.launch;
    form.Calls.clear();
    form.BroadcastMessage(1);
    EXPECT_EQ(form.Calls, c.calls) << c.name;
    EXPECT_EQ(note.Text().contains(QStringLiteral("MARQUE")), c.kept) << c.name;
    EXPECT_EQ(form.NoteState().NotePending, c.kept) << c.name;
  }
}

TEST(AvertCancel, FirstChoiceAtEachShowingAndTheChoiceMade) {
  note::testing::EnsureApplication();
  TfrmAvertCancel d;
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Avertissement"));
  QString textes;
  for (QLabel* l : d.findChildren<QLabel*>()) textes += l->text();
  EXPECT_TRUE(textes.contains(QStringLiteral("ATTENTION ! Vous avez décidé d'annuler la rédaction du rapport")));
  EXPECT_TRUE(textes.contains(QStringLiteral("Le rapport est donc actuellement en décalage avec ces paramètres.")));
  // Each showing starts on "Lancer..."; the answer is the choice made, then OK.
  for (const bool laisser : {true, false, true}) {
    bool premierCoche = false;
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<TfrmAvertCancel*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      const QList<QRadioButton*> choix = w->findChildren<QRadioButton*>();
      ASSERT_EQ(choix.size(), 2);
      EXPECT_EQ(choix[0]->text(), QStringLiteral("Lancer la rédaction du rapport d'analyse"));
      EXPECT_EQ(choix[1]->text(), QStringLiteral("Laisser le rapport d'analyse en l'état"));
      EXPECT_FALSE(choix[0]->font().bold());
      premierCoche = choix[0]->isChecked();
      if (laisser) choix[1]->setChecked(true);
      for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("OK")) b->click();
    });
    EXPECT_EQ(d.Demande(), laisser ? 1 : 0);
    EXPECT_TRUE(premierCoche) << laisser;
  }
}

TEST(NoteProgress, PanelAndWaitWindowFollowTheWalk) {
  note::testing::EnsureApplication();
  QWidget window;
  window.resize(800, 600);
  window.show();
  QLabel pane;
  struct {
    bool admin;
    qint64 ms;
    const char* pane;
  } cases[] = {{true, 1499, "1 secondes"}, {true, 2500, "3 secondes"}, {false, 2500, ""}};
  for (const auto& c : cases) {
    pane.clear();
    TNoteProgressDisplay display(&window, &pane, c.admin);
    EXPECT_FALSE(display.Panel()->isVisible());
    display.Start(50);
    EXPECT_TRUE(display.Panel()->isVisible());
    EXPECT_EQ(display.Panel()->geometry().center(), window.rect().center());
    EXPECT_TRUE(display.Wait()->isVisible());
    EXPECT_TRUE(display.Wait()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(display.Wait()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(display.Bar()->maximum(), 50);
    display.Step(20);
    EXPECT_EQ(display.Bar()->value(), 20);
    EXPECT_EQ(display.Wait()->Progress()->value(), 20);
    display.Step(40); // the total is an estimate: the bar stops full
    EXPECT_EQ(display.Bar()->value(), 50);
    display.Finish(c.ms);
    EXPECT_FALSE(display.Panel()->isVisible());
    EXPECT_FALSE(display.Wait()->isVisible());
    EXPECT_EQ(pane.text(), QString::fromUtf8(c.pane)) << c.ms;
  }
}

// A note written on the page: the panel counted the template's paragraphs, then went; the
// administrator sees the time it took.
TEST_F(MainFormTest, NoteProgressEndsHiddenWithTheTimeForTheAdministrator) {
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  TfrmExpertMainform& form = Start(false);
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
  auto* panel = form.findChild<QFrame*>(QStringLiteral("Panel2"));
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->isVisible());
  Notebook()->setCurrentIndex(2);
  ASSERT_EQ(Notebook()->currentIndex(), 2);
  auto* bar = panel->findChild<QProgressBar*>(QStringLiteral("RzProgressBar2"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum(), TNoteGenerator::AnalyseCount(FSession->Module().Concepts().document_element()));
  EXPECT_GT(bar->value(), 20);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(form.ProgressDisplay()->Wait()->isVisible());
  auto* pane = form.statusBar()->findChild<QLabel*>(QStringLiteral("RzStatusPane3"));
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->text().endsWith(QStringLiteral(" secondes"))) << pane->text().toStdString();
}

// The walk paints its progress with the queue open: a note asked meanwhile does not start a
// second walk on the same document, it is written once the first has ended.
TEST_F(MainFormTest, ANoteAskedDuringAWalkWaitsForItsEnd) {
  TfrmExpertMainform& form = Start(false);
  Notebook()->setCurrentIndex(2);
  ASSERT_EQ(Notebook()->currentIndex(), 2);
  auto* panel = form.findChild<QFrame*>(QStringLiteral("Panel2"));
  ASSERT_NE(panel, nullptr);
  bool demandee = false, walkStillRunning = false;
  QTimer::singleShot(0, &form, [&] {
    demandee = true;
    form.GenerateNote();
    walkStillRunning = panel->isVisible();
  });
  form.GenerateNote();
  ASSERT_TRUE(demandee);
  EXPECT_TRUE(walkStillRunning);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(form.NoteState().NotePending);
  EXPECT_FALSE(form.NoteEditor()->Document().Text().trimmed().isEmpty());
}

// Escape pressed while the note is written ends the walk between concepts in a program started
// with "ZELVANE7": what was written stays and the walk ends as usual. Without the switch, or
// pressed before the walk, it changes nothing.
TEST_F(MainFormTest, EscapeDuringTheWalkEndsItOnlyWithZelvane7) {
  enum TQuand { Jamais, Avant, Pendant };
  const struct {
    bool zelvane7;
    TQuand quand;
    bool arretee;
  } cases[] = {{true, Jamais, false}, {true, Pendant, true}, {false, Pendant, false}, {true, Avant, false}};
  QString complete;
  for (const auto& c : cases) {
    FForm.reset();
    FSession.reset();
    note::ResetEtatVues();
    TfrmExpertMainform& form = Start(c.zelvane7);
    if (c.zelvane7) {
      ASSERT_NE(form.PeriodDialog(), nullptr);
      form.PeriodDialog()->Valide();
      QCoreApplication::processEvents();
    }
    auto* panel = form.findChild<QFrame*>(QStringLiteral("Panel2"));
    ASSERT_NE(panel, nullptr);
    richtext::TRichTextDocument& doc = form.NoteEditor()->Document();
    if (c.quand == Avant) QCoreApplication::postEvent(&form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // Pressed once the first concept is in the note.
    bool pressee = false;
    QTimer presse;
    presse.setInterval(0);
    QObject::connect(&presse, &QTimer::timeout, &form, [&] {
      if (pressee || !panel->isVisible() || doc.Text().trimmed().isEmpty()) return;
      pressee = true;
      QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&form, &echap);
    });
    if (c.quand == Pendant) presse.start();
    form.GenerateNote();
    presse.stop();
    EXPECT_EQ(pressee, c.quand == Pendant) << c.zelvane7 << c.quand;
    EXPECT_FALSE(panel->isVisible()) << c.zelvane7 << c.quand;
    EXPECT_FALSE(form.NoteState().NotePending) << c.zelvane7 << c.quand;
    EXPECT_EQ(doc.SelStart(), 0) << c.zelvane7 << c.quand;
    const QString texte = doc.Text().trimmed();
    if (c.quand == Jamais) complete = texte;
    ASSERT_FALSE(complete.isEmpty());
    EXPECT_FALSE(texte.isEmpty()) << c.zelvane7 << c.quand;
    if (c.arretee) {
      EXPECT_LT(texte.size(), complete.size()) << c.quand;
      EXPECT_TRUE(complete.startsWith(texte)) << texte.toStdString();
    } else {
      EXPECT_TRUE(texte == complete) << c.zelvane7 << c.quand;
    }
  }
}

// "Récupération des données" during a reload, closed and the views back even when it fails.
TEST_F(MainFormTest, RefreshWindowClosedAfterAFailingReload) {
  TfrmExpertMainform& form = Start(false);
  TfrmRefreshBar* bar = form.RefreshBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->windowTitle(), QStringLiteral("Récupération des données"));
  EXPECT_TRUE(bar->windowFlags() & Qt::WindowStaysOnTopHint);
  ASSERT_NE(bar->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(bar->findChild<QLabel*>()->text(), QStringLiteral("Merci de patienter pendant l'actualisation des données...."));
  const int curseur = ui::WaitCursorDepth();
  for (const bool casse : {false, true}) {
    if (casse) {
      QFile f(FUser.filePath("expert.xml"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("<ExpertXml><pas fermé");
    }
    const qint64 journal = QFileInfo(FUser.filePath("batch.log")).size();
    EXPECT_EQ(form.Protocol().Handle(0, 0), 1);
    EXPECT_EQ(QFileInfo(FUser.filePath("batch.log")).size() > journal, casse); // the failure is reported
    EXPECT_FALSE(bar->isVisible()) << casse;
    EXPECT_TRUE(Notebook()->isVisible()) << casse;
    EXPECT_EQ(ui::WaitCursorDepth(), curseur) << casse;
  }
}

TEST_F(MainFormTest, PrinterSetUpSitsInTheFileMenuBetweenPrintAndQuit) {
  TfrmExpertMainform& form = Start(false);
  QMenu* fichier = nullptr;
  for (QAction* a : form.menuBar()->actions())
    if (a->text() == QStringLiteral("&Fichier")) fichier = a->menu();
  ASSERT_NE(fichier, nullptr);
  QStringList textes;
  for (QAction* a : fichier->actions())
    if (!a->isSeparator()) textes << a->text();
  const QStringList attendus{QStringLiteral("&Enregistrer"), QStringLiteral("En&registrer sous..."), QStringLiteral("Mise en page..."),
                             QStringLiteral("&Imprimer..."), QStringLiteral("&Configuration de l'impression..."), QStringLiteral("&Quitter")};
  EXPECT_EQ(textes, attendus);
  auto* item = fichier->findChild<QAction*>(QStringLiteral("Configurationdelimpression1"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->shortcut().isEmpty());

  // The item opens the printer set-up modally; closing it leaves the window as it was.
  bool ouvert = false;
  QTimer::singleShot(0, &form, [&ouvert] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ouvert = true;
      d->reject();
    }
  });
  item->trigger();
  EXPECT_TRUE(ouvert);
}

TEST_F(MainFormTest, TheScriptEvaluatorRunsScriptsWithTheNoteFunctions) {
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  TfrmExpertMainform& form = Start(false);
  ASSERT_NE(form.AdminMenu(), nullptr);
  auto* item = form.AdminMenu()->findChild<QAction*>(QStringLiteral("Evaluateurdescripts1"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("Evaluateur de scripts..."));

  // Inside the modal loop: "Sign" comes from the note's functions; a bad script lists its error
  // under "OK" and leaves no result.
  struct TRun {
    QString Script, Output;
    bool Ok;
  };
  const TRun runs[] = {{QStringLiteral("Print(Sign(-2.5))"), QStringLiteral("-1"), true},
                       {QStringLiteral("Print(Sign(-2.5)"), QString(), false}};
  bool seen = false;
  QTimer::singleShot(0, &form, [&] {
    auto* d = qobject_cast<script::TfrmScriptEval*>(QApplication::activeModalWidget());
    if (!d) return;
    seen = true;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Evaluateur de script"));
    for (const TRun& r : runs) {
      d->Memo1->setPlainText(r.Script);
      d->Button1Click();
      EXPECT_EQ(d->Label2->text(), r.Output) << r.Script.toStdString();
      const QStringList status = d->Memo2->toPlainText().split(QLatin1Char('\n'));
      EXPECT_EQ(status.first(), QStringLiteral("OK"));
      EXPECT_EQ(status.size() == 1, r.Ok) << d->Memo2->toPlainText().toStdString();
    }
    d->Button2->click();
  });
  item->trigger();
  EXPECT_TRUE(seen);
  // The text and the history are kept in the main window's settings.
  const ini::TIniFile reglages(Defs().RepertoireDonnees + QStringLiteral("expert7.ini"));
  EXPECT_EQ(reglages.ReadString(QStringLiteral("TfrmScriptEval"), QStringLiteral("MRU.Items.Count"), QString()), QStringLiteral("3"));
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
}

TEST_F(MainFormTest, LanguageItemsRelabelTheMenusFromTheCaptionTable) {
  WriteFile(FDir.filePath("expert.sil"), "Francais|Anglais|Allemand\n&Fichier|&File|&Datei\nTraduire|Translate|\n");
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  Start(false);
  const auto find = [this](const QString& text) { return ActionShowing(text); };
  QAction* langues = find(QStringLiteral("Langues"));
  ASSERT_NE(langues, nullptr);
  EXPECT_FALSE(langues->isVisible());
  ASSERT_NE(langues->menu(), nullptr);
  EXPECT_TRUE(langues->menu()->isEnabled());
  ASSERT_NE(find(QStringLiteral("Traduire")), nullptr);
  ASSERT_NE(find(QStringLiteral("Anglais")), nullptr);
  find(QStringLiteral("Anglais"))->trigger();
  EXPECT_EQ(Defs().LangueCourante, QStringLiteral("Eng"));
  EXPECT_NE(find(QStringLiteral("&File")), nullptr);
  EXPECT_NE(find(QStringLiteral("Translate")), nullptr);
  EXPECT_GT(FForm->Consultation()->ListBox1()->count(), 0);
  // German has no text for "Traduire": the French caption stays.
  find(QStringLiteral("Allemand"))->trigger();
  EXPECT_NE(find(QStringLiteral("&Datei")), nullptr);
  EXPECT_NE(find(QStringLiteral("Traduire")), nullptr);
  find(QStringLiteral("Français"))->trigger();
  EXPECT_EQ(Defs().LangueCourante, QStringLiteral("Fra"));
  EXPECT_NE(find(QStringLiteral("&Fichier")), nullptr);

  // A broken table in the user's copy: the shipped captions stay in force; both broken: French.
  for (const bool shippedBroken : {false, true}) {
    FForm.reset();
    ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
    WriteFile(FUser.filePath("expert.sil"), "Francais|Anglais|Allemand\nseul\n");
    if (shippedBroken) WriteFile(FDir.filePath("expert.sil"), "Francais|Anglais\n");
    TfrmExpertMainform& plain = Start(false);
    for (QAction* a : plain.findChildren<QAction*>())
      if (a->text() == QStringLiteral("Langues") && a->menu()) {
        EXPECT_FALSE(a->menu()->isEnabled());
      }
    for (QAction* a : plain.findChildren<QAction*>())
      if (a->text() == QStringLiteral("Anglais")) a->trigger();
    EXPECT_EQ(Defs().LangueCourante, QStringLiteral("Eng"));
    const QString expected = shippedBroken ? QStringLiteral("&Fichier") : QStringLiteral("&File");
    bool fichier = false;
    for (QAction* a : plain.findChildren<QAction*>()) fichier = fichier || a->text() == expected;
    EXPECT_TRUE(fichier) << shippedBroken;
    for (QAction* a : plain.findChildren<QAction*>())
      if (a->text() == QStringLiteral("Français") || a->text() == QStringLiteral("French")) a->trigger();
    EXPECT_EQ(Defs().LangueCourante, QStringLiteral("Fra"));
  }
}

// Texts the views build with numbers and names while they are shown follow a switch of
// language, and come back in French.
TEST_F(MainFormTest, TextsBuiltByTheViewsFollowALanguageSwitch) {
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  TfrmExpertMainform& form = Start(false);
  const auto labelWith = [&form](const char* words) {
    for (QLabel* l : form.findChildren<QLabel*>())
      if (l->text().contains(QString::fromUtf8(words))) return l;
    return static_cast<QLabel*>(nullptr);
  };
  ASSERT_NE(labelWith("facteurs suivants ont permis"), nullptr);
  ASSERT_NE(labelWith("points faibles et/ou points forts"), nullptr);
  ASSERT_NE(ActionShowing(QStringLiteral("Anglais")), nullptr);
  ActionShowing(QStringLiteral("Anglais"))->trigger();
  QLabel* facteurs = labelWith("factors were used to appraise the criterion \"");
  ASSERT_NE(facteurs, nullptr);
  EXPECT_TRUE(facteurs->text().startsWith(QStringLiteral("The following "))) << facteurs->text().toStdString();
  EXPECT_NE(labelWith("weaknesses and/or strengths"), nullptr);
  EXPECT_EQ(labelWith("facteurs suivants ont permis"), nullptr);
  ActionShowing(QStringLiteral("French"))->trigger();
  EXPECT_NE(labelWith("facteurs suivants ont permis"), nullptr);
  EXPECT_NE(labelWith("points faibles et/ou points forts"), nullptr);
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
}

TEST_F(MainFormTest, TheShippedTableTranslatesTheWindowsAndTraduireWritesTheUserCopy) {
  // The user's copy is read over the shipped table: its line wins, the other shipped lines stay.
  WriteFile(FUser.filePath("expert.sil"), "Francais|Anglais|Allemand\nPar défaut|By default|Voreinstellung\n");
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  TfrmExpertMainform& form = Start(false);
  const auto action = [this](const QString& text) { return ActionShowing(text); };
  QCheckBox* parDefaut = nullptr;
  for (QCheckBox* c : form.findChildren<QCheckBox*>())
    if (c->text() == QStringLiteral("Par défaut")) parDefaut = c;
  ASSERT_NE(parDefaut, nullptr);
  QTabWidget* pages = Notebook();
  ASSERT_NE(action(QStringLiteral("Allemand")), nullptr);
  action(QStringLiteral("Allemand"))->trigger();
  EXPECT_EQ(pages->tabText(0), QStringLiteral("Faktorenübersicht"));
  EXPECT_EQ(pages->tabText(2), QStringLiteral("Analysebericht"));
  EXPECT_EQ(parDefaut->text(), QStringLiteral("Voreinstellung"));
  EXPECT_NE(action(QStringLiteral("&Datei")), nullptr);
  EXPECT_NE(action(QStringLiteral("Entwicklermodus")), nullptr);
  // The views' own controls: a sort list of fixed choices and a column title.
  auto* tri = form.Appreciation()->findChild<QComboBox*>();
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->itemText(0), QStringLiteral("Ungünstigste zuerst"));
  auto* arbre = form.Appreciation()->findChild<QTreeWidget*>();
  ASSERT_NE(arbre, nullptr);
  EXPECT_EQ(arbre->headerItem()->text(1), QStringLiteral("Faktoren"));

  // A dialog made after the switch comes up in German.
  QString titre, groupe;
  QTimer::singleShot(0, &form, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    titre = d->windowTitle();
    if (auto* g = d->findChild<QGroupBox*>()) groupe = g->title();
    d->reject();
  });
  ASSERT_NE(action(QStringLiteral("Seite einrichten...")), nullptr);
  action(QStringLiteral("Seite einrichten..."))->trigger();
  EXPECT_EQ(titre, QStringLiteral("Druckoptionen"));
  EXPECT_EQ(groupe, QStringLiteral("Ränder"));

  // "Traduire": a German text edited into the user's copy shows at once.
  QTimer::singleShot(0, &form, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    auto* grille = d ? d->findChild<QTableWidget*>() : nullptr;
    if (!grille) return;
    for (int r = 0; r < grille->rowCount(); ++r)
      if (grille->item(r, 0)->text() == QStringLiteral("Critère de normalité/lucidité : ")) grille->item(r, 2)->setText(QStringLiteral("Normalität: "));
    d->accept();
  });
  ASSERT_NE(action(QStringLiteral("Übersetzen")), nullptr);
  action(QStringLiteral("Übersetzen"))->trigger();
  bool vu = false;
  for (QLabel* l : form.findChildren<QLabel*>()) vu = vu || l->text() == QStringLiteral("Normalität: ");
  EXPECT_TRUE(vu);
  TLanguageTable copie;
  QString error;
  ASSERT_TRUE(copie.Load(FUser.filePath("expert.sil"), error)) << error.toStdString();
  EXPECT_EQ(copie.Translation(QStringLiteral("Critère de normalité/lucidité : "), 3), QStringLiteral("Normalität: "));
  EXPECT_EQ(copie.Translation(QStringLiteral("Par défaut"), 3), QStringLiteral("Voreinstellung"));
  EXPECT_EQ(copie.Translation(QStringLiteral("&Fichier"), 2), QStringLiteral("&File"));

  // Back to French: every text the window was made with.
  action(QStringLiteral("Französisch"))->trigger();
  EXPECT_EQ(pages->tabText(0), QStringLiteral("Consultation des facteurs"));
  EXPECT_EQ(parDefaut->text(), QStringLiteral("Par défaut"));
  EXPECT_EQ(tri->itemText(0), QStringLiteral("Du plus défavorable au plus favorable"));
  EXPECT_NE(action(QStringLiteral("&Fichier")), nullptr);
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
}

TEST_F(MainFormTest, TheViewsSelectionDrivesTheDefinitionEditors) {
  FForm.reset();
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  TfrmExpertMainform& form = Start(false);
  ASSERT_NE(form.AdminMenu(), nullptr);
  auto action = [&form](const QString& texte) -> QAction* {
    for (QAction* a : form.AdminMenu()->actions())
      if (a->text() == texte) return a;
    return nullptr;
  };
  QListWidget* liste = form.Consultation()->ListBox1();
  ASSERT_GT(liste->count(), 2);
  Notebook()->setCurrentIndex(0);
  liste->setCurrentRow(2);
  // The factors by the names the model knows them by (a row shows the label of the language).
  auto nom = [liste](int row) { return static_cast<TFacteur*>(liste->item(row)->data(Qt::UserRole).value<void*>())->Libelle; };
  const QString troisieme = nom(2);
  EXPECT_EQ(form.FacteurSelectionne(), troisieme);

  // "Qualif" opens the object editor on the factor picked, not on the first one.
  action(QStringLiteral("Qualif"))->trigger();
  editors::TEditeurs* e = editors::EditeursDuMenu(form.AdminMenu(), false);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->ObjEdition(), nullptr);
  auto noeud = [e] { return NoeudObjEdition(*e); };
  EXPECT_EQ(e->ObjEdition()->windowTitle(), troisieme);
  EXPECT_EQ(noeud(), troisieme);
  // Picking another factor in the list moves the open editor; a model refresh does not.
  liste->setCurrentRow(1);
  EXPECT_EQ(noeud(), nom(1));
  form.BroadcastMessage(1);
  EXPECT_EQ(noeud(), nom(1));

  // On the appreciation page the selection is its factor list's; the definitions editor still
  // opens on the consultation list's factor.
  Notebook()->setCurrentIndex(1);
  QTreeWidget* facteurs = form.Appreciation()->LbFacteurs();
  ASSERT_GT(facteurs->topLevelItemCount(), 0);
  facteurs->setCurrentItem(facteurs->topLevelItem(0));
  EXPECT_EQ(form.FacteurSelectionne(), facteurs->topLevelItem(0)->text(1));
  ASSERT_TRUE(e->SelectionDefinitions);
  EXPECT_EQ(e->SelectionDefinitions(), nom(1));
  EXPECT_EQ(e->Selection(), facteurs->topLevelItem(0)->text(1));

  // The appreciation view's own entries open the coefficient and tables editors.
  EXPECT_EQ(e->CoeffEdition(), nullptr);
  for (QAction* a : form.Appreciation()->LbCriteres()->actions())
    if (a->text() == QStringLiteral("Editer les coefficients...")) a->trigger();
  ASSERT_NE(e->CoeffEdition(), nullptr);
  EXPECT_TRUE(e->CoeffEdition()->isVisible());
  EXPECT_EQ(form.Appreciation()->TxSynthese()->actions().size(), 2);

  // The list's "Modifier les valeurs de l'objet..." shows the selected factor's values.
  for (QAction* a : liste->actions())
    if (a->text() == QStringLiteral("Modifier les valeurs de l'objet...")) a->trigger();
  auto* valeurs = form.findChild<editors::TfrmModifElem*>();
  ASSERT_NE(valeurs, nullptr);
  EXPECT_TRUE(valeurs->isVisible());
  EXPECT_EQ(valeurs->Objet(), form.Consultation()->FacteurCourant());
  // While it is open it follows the factor shown.
  liste->setCurrentRow(2);
  EXPECT_EQ(valeurs->Objet(), form.Consultation()->FacteurCourant());
  EXPECT_EQ(valeurs->Objet()->GetLibelle(), troisieme);
  // A double click on a factor opens the definitions editor.
  EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("TfrmDefEditeur")), nullptr);
  emit liste->itemDoubleClicked(liste->item(1));
  EXPECT_NE(form.findChild<QWidget*>(QStringLiteral("TfrmDefEditeur")), nullptr);
  // A factor chosen in the definitions editor is selected and shown in the consultation list (by
  // its label, not the row text); a label the list lacks changes nothing.
  ASSERT_TRUE(e->DefinitionChoisie);
  Notebook()->setCurrentIndex(0);
  auto* premier = static_cast<TFacteur*>(liste->item(0)->data(Qt::UserRole).value<void*>());
  e->DefinitionChoisie(premier->Libelle);
  EXPECT_EQ(liste->currentRow(), 0);
  EXPECT_EQ(form.Consultation()->FacteurCourant(), premier);
  EXPECT_EQ(noeud(), nom(0)) << "the object editor follows as after a click";
  e->DefinitionChoisie(QStringLiteral("pas un facteur"));
  EXPECT_EQ(liste->currentRow(), 0);
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
}

// Values tried from the appreciation view: once applied, the view shows the score and the
// criteria of the model run again on them, as the model itself gives them.
TEST_F(MainFormTest, ValuesAppliedFromTheAppreciationViewShowTheModelRunAgain) {
  FForm.reset();
  // The user's copy of the trend scale, which "Appliquer" writes, in a folder of the test's own.
  const QByteArray donnees = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", FUser.filePath(QStringLiteral("data")).toLocal8Bit());
  ASSERT_TRUE(QDir().mkpath(FUser.filePath(QStringLiteral("data/zelvane/expert"))));
  ASSERT_TRUE(QFile::copy(ShippedKnowledgeFolder() + QStringLiteral("/Qualifs.xml"), FUser.filePath(QStringLiteral("data/zelvane/expert/Qualifs.xml"))));
  struct TRemet {
    QByteArray Valeur;
    ~TRemet() { Valeur.isEmpty() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", Valeur); }
  } remet{donnees};
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  TfrmExpertMainform& form = Start(false);
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
  Notebook()->setCurrentIndex(1);
  note::TfrmAppreciationGlobale* vue = form.Appreciation();
  TExpertBuilder& b = *FSession->Builder();
  const QString avant = b.Appreciation->ScoreTexte;
  ASSERT_TRUE(vue->TxSynthese()->Document().Text().contains(QStringLiteral("s'établit à ") + avant + QStringLiteral("/10")));

  QTreeWidget* facteurs = vue->LbFacteurs();
  ASSERT_GT(facteurs->topLevelItemCount(), 0);
  facteurs->setCurrentItem(facteurs->topLevelItem(0));
  for (QAction* a : facteurs->actions())
    if (a->text() == QStringLiteral("Modifier les valeurs de l'objet..")) a->trigger();
  auto* valeurs = form.findChild<editors::TfrmModifElem*>();
  ASSERT_NE(valeurs, nullptr);
  ASSERT_TRUE(valeurs->isVisible());
  QTableWidget* grille = nullptr; // the values grid, not the trend scale's
  for (auto* g : valeurs->findChildren<QTableWidget*>())
    if (!g->findItems(QStringLiteral("Valeur du facteur"), Qt::MatchExactly).isEmpty()) grille = g;
  ASSERT_NE(grille, nullptr);
  ASSERT_GT(grille->rowCount(), 4) << "a factor with components";
  // The second component of the analysed period, typed over.
  const auto& periodes = Defs().PeriodesSelectionnees;
  const int colonne = int(std::find(periodes.begin(), periodes.end(), Defs().PeriodeCourante) - periodes.begin()) + 1;
  ASSERT_LT(colonne, grille->columnCount());
  grille->setFocus();
  grille->setCurrentCell(2, colonne);
  QTest::keyClick(grille, Qt::Key_F2);
  auto* editeur = grille->findChild<QLineEdit*>();
  ASSERT_NE(editeur, nullptr);
  QTest::keyClick(editeur, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editeur, QStringLiteral("1"));
  QTest::keyClick(editeur, Qt::Key_Return);
  QCoreApplication::processEvents();
  QPushButton* appliquer = nullptr;
  for (QPushButton* p : valeurs->findChildren<QPushButton*>())
    if (p->text() == QStringLiteral("Appliquer les modifications")) appliquer = p;
  ASSERT_NE(appliquer, nullptr);
  QTest::mouseClick(appliquer, Qt::LeftButton);
  QCoreApplication::processEvents();

  // What the model gives for the values applied.
  b.Run();
  const QString apres = b.Appreciation->ScoreTexte;
  ASSERT_NE(apres, avant) << "the value typed moves the score";
  const QString synthese = vue->TxSynthese()->Document().Text();
  EXPECT_TRUE(synthese.contains(QStringLiteral("s'établit à ") + apres + QStringLiteral("/10"))) << synthese.toStdString();
  QListWidget* criteres = vue->LbCriteres();
  ASSERT_GT(criteres->count(), 0);
  for (int i = 0; i < criteres->count(); ++i) {
    const int genre = criteres->item(i)->data(Qt::UserRole).toInt();
    for (TCriteres* c : {b.Critere1, b.Critere2, b.Critere3, b.Critere4})
      if (c->Genre == genre)
        EXPECT_EQ(criteres->item(i)->text().toStdString(), (c->GetLibelleLangue() + QLatin1Char('\t') + c->GetQualificatif()).toStdString());
  }
}

TEST(DebugLog, LinesOfTheLogWindow) {
  note::testing::EnsureApplication();
  TDebugLogForm log;
  const QDateTime when(QDate(2026, 12, 13), QTime(22, 5, 7));
  EXPECT_EQ(TDebugLogForm::Line(QStringLiteral("EExpertError"), QStringLiteral("champ 3 non défini"), when),
            QStringLiteral("Exception EExpertError 13/12/2026 22:05:07: champ 3 non défini"));
  log.AddError(QStringLiteral("EExpertError"), QStringLiteral("a"), when);
  log.AddError(QStringLiteral("EExpertError"), QStringLiteral("b"), when);
  EXPECT_EQ(log.Text().count(QStringLiteral("Exception EExpertError")), 2);
  EXPECT_TRUE(log.isVisible());
  EXPECT_EQ(log.windowTitle(), QStringLiteral("Erreur de l'application"));
}

TEST(ScoreGauge, BarWidthFollowsTheScore) {
  const struct {
    double score;
    int width;
  } cases[] = {{0, 0}, {6.7, 67}, {10, 100}, {12, 100}, {-1, 0}, {6.75, 68}};
  for (const auto& c : cases) EXPECT_EQ(TScoreGauge::LargeurBarre(c.score, 100), c.width) << c.score;
}

TEST_F(MainFormTest, SaveAsPackedLeavesOnlyThePackage) {
  richtext::TRichTextDocument note;
  note.SetSelText(QStringLiteral("Rapport\r\n"));
  QTemporaryDir out;
  const struct {
    int format;
    bool zip, exe;
    QStringList left;
  } cases[] = {{1, true, true, {"note.run"}}, {0, true, false, {"note.zip"}}, {2, false, false, {"note.rtf"}}};
  for (const auto& c : cases) {
    QDir(out.path()).removeRecursively();
    QDir().mkpath(out.path());
    TfrmEnregistrerSous d(note, QStringLiteral("Maison"), FUser.filePath("expert7.ini"));
    EXPECT_EQ(d.EditName->text(), QStringLiteral("Rapport d'analyse Maison"));
    d.EditChemin->setText(out.path());
    d.EditName->setText(QStringLiteral("note.txt"));
    d.Formats[c.format]->setChecked(true);
    d.CheckBoxComp->setChecked(c.zip);
    d.CheckBoxAutoDecomp->setChecked(c.exe);
    ASSERT_TRUE(d.Ok()) << c.format;
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), c.left) << c.format;
  }
}


// "Enregistrer sous..." opens its folder tree on the dossier's folder (as the main program left
// it), shown and selected once the rows have come, and afterwards on the folder a note was last
// saved to; a folder that is gone, or one inside the program folder, gives the dossiers folder.
TEST_F(MainFormTest, SaveAsOpensAtTheDossiersFolderThenAtTheLastOneUsed) {
  TEnregistrement::RetientDossier(QString());
  richtext::TRichTextDocument note;
  note.SetSelText(QStringLiteral("Rapport\r\n"));
  QTemporaryDir racine;
  const QString dossier = QDir::cleanPath(racine.filePath(QStringLiteral("Clients/Ateliers Vellorin")));
  const QString autre = QDir::cleanPath(racine.filePath(QStringLiteral("Notes envoyées")));
  for (const QString& d : {dossier, autre, racine.filePath(QStringLiteral("Clients/Autre"))}) ASSERT_TRUE(QDir().mkpath(d));
  const auto chemin = [&](const QString& path) {
    QFile ini(FConfig.filePath(QStringLiteral("zelvane7.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QStringLiteral("[configVostrel]\npath=%1/\n").arg(path).toUtf8()); // as the main program writes it
  };
  // The tree shows its selected row, the folder of the path field.
  const auto ouvreSur = [&](const QString& attendu) {
    TfrmEnregistrerSous d(note, QStringLiteral("Maison"), FUser.filePath("expert7.ini"));
    EXPECT_EQ(d.EditChemin->text(), attendu);
    d.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto* arbre = d.findChild<QTreeView*>(QStringLiteral("TreeViewDirectory"));
    EXPECT_NE(arbre, nullptr);
    if (!arbre) return;
    auto* modele = static_cast<QFileSystemModel*>(arbre->model());
    QTRY_COMPARE(QDir::cleanPath(modele->filePath(arbre->currentIndex())), attendu);
    QTRY_VERIFY(arbre->viewport()->rect().contains(arbre->visualRect(arbre->currentIndex()).center()));
    EXPECT_EQ(QDir::cleanPath(modele->filePath(arbre->rootIndex())), QStringLiteral("/"));
  };
  chemin(dossier);
  ouvreSur(dossier);

  // A click on another folder of the tree is the target.
  {
    TfrmEnregistrerSous d(note, QStringLiteral("Maison"), FUser.filePath("expert7.ini"));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto* arbre = d.findChild<QTreeView*>(QStringLiteral("TreeViewDirectory"));
    auto* modele = static_cast<QFileSystemModel*>(arbre->model());
    QTRY_VERIFY(modele->index(racine.filePath(QStringLiteral("Clients/Autre"))).isValid() &&
                arbre->visualRect(modele->index(racine.filePath(QStringLiteral("Clients/Autre")))).isValid());
    const QModelIndex voisin = modele->index(racine.filePath(QStringLiteral("Clients/Autre")));
    arbre->scrollTo(voisin);
    QTest::mouseClick(arbre->viewport(), Qt::LeftButton, {}, arbre->visualRect(voisin).center());
    EXPECT_EQ(QDir::cleanPath(d.EditChemin->text()), QDir::cleanPath(racine.filePath(QStringLiteral("Clients/Autre"))));
    // Saved elsewhere: the next opening is there.
    d.EditChemin->setText(autre);
    d.Formats[2]->setChecked(true);
    ASSERT_TRUE(d.Ok());
  }
  ouvreSur(autre);

  // The last folder gone: the dossier's folder again; that one gone or in the program folder:
  // the dossiers folder.
  ASSERT_TRUE(QDir(autre).removeRecursively());
  ouvreSur(dossier);
  TEnregistrement::RetientDossier(QString());
  for (const QString& inutilisable : {racine.filePath(QStringLiteral("absent")), ini::ProgramFolder()}) {
    chemin(inutilisable);
    EXPECT_EQ(TEnregistrement::DossierDepart(), ini::DossiersFolder()) << inutilisable.toStdString();
  }
}

// The normal example's packet as the main program hands it over.
bool WriteExamplePacket(const QString& to) {
  QTemporaryDir home;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZELVANE_CONFIG_DIR"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/zvdossier"),
          {QStringLiteral("expert-xml"), QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7"), to});
  return p.waitForFinished(120000) && p.exitCode() == 0 && QFile::exists(to);
}

// The text of each page of a PDF, as pdftotext lays it out.
QStringList PdfPages(const QString& pdf) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  info.waitForFinished(30000);
  static const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
  const int pages = pagesLine.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1).toInt();
  QStringList out;
  for (int i = 1; i <= pages; ++i) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(i), QStringLiteral("-l"), QString::number(i), pdf,
                                          QStringLiteral("-")});
    p.waitForFinished(30000);
    out << QString::fromUtf8(p.readAllStandardOutput()).simplified();
  }
  return out;
}

// The main window on the normal example at 1366 x 768, started by the main program: each page's
// tab, the tool bar's texts and the status bar's panes shown whole.
TEST_F(MainFormTest, TheMainWindowShowsItsTextsWholeAt1366By768) {
  if (QFile::exists(QStringLiteral(ZELVANE_PROGRAM_DIR "/zvdossier"))) ASSERT_TRUE(WriteExamplePacket(FUser.filePath("expert.xml")));
  auto& form = Start<ScriptedNoteWindow>(true);
  QCoreApplication::processEvents();
  ASSERT_NE(form.PeriodDialog(), nullptr);
  form.PeriodDialog()->Valide();
  QCoreApplication::processEvents();
  form.resize(1366, 768);
  // The maker's notice as the main program words it.
  EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" © Mirtolan 2001-%1").arg(std::max(2002, QDate::currentDate().year()))))
      << form.windowTitle().toStdString();
  const QByteArray photos = qgetenv("ZELVANE_SHOTS");
  for (int page = 0; page < 3; ++page) {
    Notebook()->setCurrentIndex(page);
    QCoreApplication::processEvents();
    ASSERT_EQ(Notebook()->currentIndex(), page);
    QTabBar* onglets = Notebook()->tabBar();
    for (int i = 0; i < onglets->count(); ++i)
      EXPECT_GE(onglets->tabRect(i).width(), onglets->fontMetrics().horizontalAdvance(onglets->tabText(i))) << onglets->tabText(i).toStdString();
    for (QLabel* l : form.findChildren<QLabel*>()) {
      if (!l->isVisible() || l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText) continue;
      EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text().split(QLatin1Char('\n')).first()))
          << l->objectName().toStdString() << ": " << l->text().toStdString();
    }
    for (QComboBox* c : form.findChildren<QComboBox*>()) {
      if (!c->isVisible() || c->currentText().isEmpty()) continue;
      QStyleOptionComboBox o;
      o.initFrom(c);
      const QRect champ = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
      EXPECT_GE(champ.width() + 2, c->fontMetrics().horizontalAdvance(c->currentText())) << c->objectName().toStdString() << ": " << c->currentText().toStdString();
    }
    if (!photos.isEmpty()) form.grab().save(QString::fromLocal8Bit(photos) + QStringLiteral("/expert-page%1.png").arg(page));
  }
}

// The long report of the normal example saved as PDF through "Enregistrer sous...": its pages
// are the window's, each list line, table row and definition found in the note's order.
TEST_F(MainFormTest, TheSavedPdfKeepsTheWindowsPageBreaks) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  ASSERT_TRUE(WriteExamplePacket(FUser.filePath("expert.xml")));
  auto& form = Start<ScriptedNoteWindow>(false);
  Notebook()->setCurrentIndex(2);
  ASSERT_EQ(Notebook()->currentIndex(), 2);
  richtext::TRichTextDocument& note = form.NoteEditor()->Document();
  ASSERT_TRUE(note.Text().contains(QStringLiteral("Ateliers Vellorin")));

  QTemporaryDir out;
  TfrmEnregistrerSous d(note, QStringLiteral("Ateliers Vellorin"), FUser.filePath("expert7.ini"));
  d.EditChemin->setText(out.path());
  d.EditName->setText(QStringLiteral("Rapport d'analyse"));
  d.Formats[1]->setChecked(true);
  d.CheckBoxComp->setChecked(false);
  ASSERT_TRUE(d.Ok());
  const QStringList pages = PdfPages(out.filePath("Rapport d'analyse.pdf"));
  // The window's pages, however many the fonts make.
  ASSERT_GT(pages.size(), 1);
  EXPECT_EQ(pages.size(), note.CurrentPages());

  // What the checks follow, in the note's order: the factor lines of each criterion's list (the
  // ones with two tabs after a criterion's heading), the rows of the tables of several rows, and
  // each factor's definition (in italics) with the paragraph it defines, found in the PDF's pages
  // in that order.
  struct TItem {
    QString Text;
    int List = -1, Table = -1;
    int Defined = -1; // the item of the definition above this paragraph
  };
  std::vector<TItem> items;
  QTextDocument* doc = note.Main();
  int list = -1, definition = -1, definitions = 0;
  QList<QTextTable*> tables;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    const QString text = QString(b.text()).remove(QChar::ObjectReplacementCharacter).simplified();
    if (b.text().contains(QStringLiteral("/10) :"))) {
      ++list;
      continue;
    }
    if (text.size() < 4) continue;
    // A definition is in italics and smaller than the body (10 pt in the shipped base); an italic
    // remark of the body's size is text of its own.
    const QTextCharFormat first = b.begin() != b.end() ? b.begin().fragment().charFormat() : QTextCharFormat();
    const bool italic = first.fontItalic() && first.fontPointSize() > 0 && first.fontPointSize() < 10;
    if (italic && !QTextCursor(b).currentTable()) {
      if (definition < 0) {
        items.push_back({text.left(24), -1, -1, -1});
        definition = int(items.size()) - 1;
        ++definitions;
      }
      continue;
    }
    if (definition >= 0) {
      items.push_back({text.left(24), -1, -1, std::exchange(definition, -1)});
      continue;
    }
    if (QTextTable* table = QTextCursor(b).currentTable()) {
      const QTextTableCell cell = table->cellAt(b.position());
      if (table->rows() < 2 || cell.column() != 0 || b.position() != cell.firstPosition()) continue;
      if (!tables.contains(table)) tables << table;
      items.push_back({text.left(24), -1, int(tables.indexOf(table)), -1});
    } else if (list >= 0 && b.text().count(QLatin1Char('\t')) == 2) {
      items.push_back({text.left(24), list, -1, -1});
    }
  }
  ASSERT_GT(items.size(), 20u);

  // Each item found in the pages from the last one found onward.
  int page = 0;
  qsizetype at = 0;
  std::vector<int> pageOf(items.size(), -1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (int p = page; p < pages.size(); ++p) {
      const qsizetype found = pages[p].indexOf(items[i].Text, p == page ? at : 0);
      if (found < 0) continue;
      page = p;
      at = found + 1;
      pageOf[i] = p;
      break;
    }
    EXPECT_GE(pageOf[i], 0) << items[i].Text.toStdString();
  }
  EXPECT_GE(list, 3);
  EXPECT_GE(definitions, 10);
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const TItem& i) { return i.Table >= 0; }));
}
} // namespace
} // namespace zelvane::expert::testing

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
