// The main window's script evaluator, its language items and translation table, the definition
// editors the views select and the values editor run from the appreciation view.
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
  struct TRemet {
    QByteArray Valeur;
    ~TRemet() {
      Valeur.isEmpty() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", Valeur);
      ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
    }
  } remet{qgetenv("XDG_DATA_HOME")};
  qputenv("XDG_DATA_HOME", FUser.filePath(QStringLiteral("data")).toLocal8Bit());
  ASSERT_TRUE(QDir().mkpath(FUser.filePath(QStringLiteral("data/zelvane/expert"))));
  ASSERT_TRUE(QFile::copy(ShippedKnowledgeFolder() + QStringLiteral("/Qualifs.xml"), FUser.filePath(QStringLiteral("data/zelvane/expert/Qualifs.xml"))));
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

} // namespace
} // namespace zelvane::expert::testing
