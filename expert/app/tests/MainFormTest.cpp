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

} // namespace
} // namespace zelvane::expert::testing
