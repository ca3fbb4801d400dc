// The main window as a user meets it: the views' panes at their share of the width, the note
// bar's alignment buttons in their order, the period dialog's "Annuler", the script's input box
// in front of the wait window, and the batch request that leaves the window on the note.
#include "MainFormFixture.h"

#include "expert/app/FrmEnregistrerSous.h"
#include "expert/app/FrmWait.h"
#include "expert/app/NoteProgressDisplay.h"
#include "expert/note/FrmAppreciationGlobale.h"
#include "expert/note/FrmChoixExercices.h"
#include "expert/note/FrmConsultationFacteur.h"
#include "platform/ui/HintController.h"
#include "platform/ui/HintWindow.h"
#include "expert/note/OptionsRedaction.h"
#include "platform/richtext/RichTextEditor.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

namespace zelvane::expert::testing {
namespace {

using MainWindowLayoutTest = MainFormTest;

// The left pane's share of a view's two panes.
double PartGauche(QWidget* vue) {
  auto* volets = vue->findChild<QSplitter*>(QStringLiteral("Principal"));
  if (!volets) return -1;
  const QList<int> tailles = volets->sizes();
  return tailles.size() == 2 && tailles[0] + tailles[1] > 0 ? double(tailles[0]) / (tailles[0] + tailles[1]) : -1;
}

// The consultation's left pane takes 5/9 of the width, the appreciation's right pane a third,
// at the window's usual sizes.
TEST_F(MainWindowLayoutTest, EachViewsPanesTakeTheirShareOfTheWidth) {
  for (const QSize taille : {QSize(1366, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(taille.width());
    auto& form = Start(true);
    form.resize(taille);
    QCoreApplication::processEvents();
    ASSERT_NE(form.PeriodDialog(), nullptr);
    form.PeriodDialog()->Valide();
    QCoreApplication::processEvents();
    Notebook()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_NEAR(PartGauche(form.Consultation()), 5.0 / 9.0, 0.01);
    Notebook()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_NEAR(1.0 - PartGauche(form.Appreciation()), 1.0 / 3.0, 0.01);
    const QByteArray photos = qgetenv("ZELVANE_SHOTS");
    if (!photos.isEmpty()) form.grab().save(QString::fromLocal8Bit(photos) + QStringLiteral("/volets-%1.png").arg(taille.width()));
    FForm.reset();
  }
}

// Left, centre, right, justify, from left to right on the note's bar.
TEST_F(MainWindowLayoutTest, TheAlignmentButtonsReadLeftCentreRightJustify) {
  auto& form = Start<ScriptedNoteWindow>(false);
  Notebook()->setCurrentIndex(2);
  QCoreApplication::processEvents();
  int avant = -1;
  for (const char* nom : {"BtnLeftJustify", "BtnCenterJustify", "BtnRightJustify", "BtnJustify"}) {
    auto* bouton = form.findChild<QToolButton*>(QString::fromLatin1(nom));
    ASSERT_NE(bouton, nullptr) << nom;
    ASSERT_TRUE(bouton->isVisible()) << nom;
    const int x = bouton->mapTo(&form, QPoint(0, 0)).x();
    EXPECT_GT(x, avant) << nom;
    avant = x;
  }
}

// Every row of the views' lists has its hint, cut or not: the consultation's factor text and
// component "label : value", the appreciation's factor.
TEST_F(MainWindowLayoutTest, EveryRowOfTheViewsListsHasItsHint) {
  auto& form = Start(true);
  form.resize(1920, 1080);
  form.PeriodDialog()->Valide();
  QCoreApplication::processEvents();
  auto survole = [](QAbstractItemView* vue, int ligne) -> QString {
    const QRect r = vue->visualRect(vue->model()->index(ligne, vue->model()->columnCount() > 1 ? 1 : 0));
    QMouseEvent move(QEvent::MouseMove, QPointF(r.center()), QPointF(vue->viewport()->mapToGlobal(r.center())), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vue->viewport(), &move);
    QCoreApplication::processEvents();
    for (auto* c : vue->viewport()->findChildren<ui::THintController*>())
      if (c->Visible()) return c->Fenetre()->Texte();
    return QString();
  };
  QListWidget* facteurs = form.Consultation()->ListBox1();
  ASSERT_GT(facteurs->count(), 0);
  // A short row, which fits its place.
  int courte = 0;
  for (int i = 0; i < facteurs->count(); ++i)
    if (facteurs->item(i)->text().size() < facteurs->item(courte)->text().size()) courte = i;
  EXPECT_EQ(survole(facteurs, courte), facteurs->item(courte)->text());
  auto* composantes = form.Consultation()->findChildren<QTreeWidget*>().value(0);
  ASSERT_NE(composantes, nullptr);
  if (composantes->topLevelItemCount() > 0) {
    const QTreeWidgetItem* c = composantes->topLevelItem(0);
    EXPECT_EQ(survole(composantes, 0), c->text(0) + QStringLiteral(" : ") + c->text(1));
  }
  Notebook()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  QTreeWidget* liste = form.Appreciation()->LbFacteurs();
  ASSERT_GT(liste->topLevelItemCount(), 0);
  EXPECT_EQ(survole(liste, 0), liste->topLevelItem(0)->toolTip(1));
  EXPECT_FALSE(liste->topLevelItem(0)->toolTip(1).isEmpty());
}

// "Annuler" on the period dialog of the start closes the dialog only: the program goes on with
// the dossier's default periods, and what was clicked in the dialog is not kept.
TEST_F(MainWindowLayoutTest, CancellingThePeriodDialogKeepsTheProgramAndItsPeriods) {
  auto& form = Start(true);
  ASSERT_NE(form.PeriodDialog(), nullptr);
  note::TfrmChoixExercices* d = form.PeriodDialog();
  const int selection = note::EtatVues().Periodes.PeriodeSelection;
  const std::vector<int> analysees = Defs().PeriodesSelectionnees;
  ASSERT_GT(selection, 0);
  d->RadioClick(0);
  bool quitte = false;
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, &form, [&] { quitte = true; });
  d->reject();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(quitte);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(Notebook()->isVisible());
  EXPECT_GT(form.Consultation()->ListBox1()->count(), 0);
  EXPECT_EQ(note::EtatVues().Periodes.PeriodeSelection, selection);
  EXPECT_EQ(Defs().PeriodesSelectionnees, analysees);
}

// A note script that names a factor the model lacks asks in its input box; the wait window,
// which stays on top, does not cover the box's buttons.
class TSaisieReelle : public TScriptedNoteAnswers<TfrmExpertMainform> {
public:
  using TScriptedNoteAnswers<TfrmExpertMainform>::TScriptedNoteAnswers;
  int Boites = 0, Couverts = 0;

protected:
  bool SaisiePossible() const override { return true; }
  void Saisie(const QString& caption, const QString& prompt, const QString& value) override {
    QTimer::singleShot(0, this, [this] {
      auto* boite = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!boite) return;
      ++Boites;
      const TfrmWait* attente = ProgressDisplay()->Wait();
      for (QPushButton* b : boite->findChildren<QPushButton*>()) {
        const QRect bouton(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (attente->isVisible() && attente->frameGeometry().intersects(bouton)) ++Couverts;
      }
      boite->reject();
    });
    TfrmExpertMainform::Saisie(caption, prompt, value);
  }
};

TEST_F(MainWindowLayoutTest, TheWaitWindowLeavesTheScriptsInputBoxButtonsVisible) {
  auto& form = Start<TSaisieReelle>(false);
  pugi::xml_document morceau;
  ASSERT_TRUE(morceau.load_string("<concept><Analyse><Francais>Absent{!Print(Qualificatif('Inconnu d''ici','N'));}</Francais></Analyse></concept>"));
  FSession->Module().Concepts().document_element().append_copy(morceau.first_child());
  Notebook()->setCurrentIndex(2);
  ASSERT_EQ(Notebook()->currentIndex(), 2);
  EXPECT_EQ(form.Boites, 1);
  EXPECT_EQ(form.Couverts, 0);
  EXPECT_FALSE(form.ProgressDisplay()->Wait()->isVisible()) << "the note written, the wait window is gone";
}

// The main program's batch request writes the report and leaves the window on the note's page.
TEST_F(MainWindowLayoutTest, ABatchRequestLeavesTheWindowOnTheNote) {
  auto& form = Start<ScriptedNoteWindow>(false);
  Notebook()->setCurrentIndex(1);
  QFile k(FUser.filePath("kestrane.txt"));
  ASSERT_TRUE(k.open(QIODevice::WriteOnly));
  k.write(QStringLiteral("0\n%1\n1\n1\n").arg(FUser.filePath("k")).toUtf8());
  k.close();
  EXPECT_EQ(form.Protocol().Handle(3, 0), 1);
  QCoreApplication::processEvents();
  EXPECT_TRUE(QFile::exists(FUser.filePath("k.pdf")));
  EXPECT_TRUE(Notebook()->isVisible());
  EXPECT_EQ(Notebook()->currentIndex(), 2);
}

// The note written in the window and saved as PDF through "Enregistrer sous...": the header and
// footer of the print options on every page, read back by pdftotext.
TEST_F(MainWindowLayoutTest, TheSavedNoteCarriesThePrintOptionsHeaderOnEveryPage) {
  for (const char* outil : {"pdftotext", "pdfinfo"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(outil)).isEmpty()) GTEST_SKIP() << outil << " absent";
  auto& form = Start<ScriptedNoteWindow>(false);
  TMiseEnPage m;
  m.EnteteGauche = QStringLiteral("{dossier}");
  m.EnteteDroite = QStringLiteral("Note de l'expert");
  m.PiedDroite = QStringLiteral("Feuillet {page}");
  ASSERT_TRUE(m.Ecrit(Defs().RepertoireDonnees + QStringLiteral("expert7.ini"), kMiseEnPageSection));
  Notebook()->setCurrentIndex(2);
  ASSERT_EQ(Notebook()->currentIndex(), 2);
  richtext::TRichTextDocument& note = form.NoteEditor()->Document();
  QTemporaryDir out;
  TfrmEnregistrerSous d(note, FSession->Builder()->NomDossier, FUser.filePath("expert7.ini"));
  d.EditChemin->setText(out.path());
  d.EditName->setText(QStringLiteral("note"));
  d.Formats[1]->setChecked(true);
  d.CheckBoxComp->setChecked(false);
  ASSERT_TRUE(d.Ok());
  const QString pdf = out.filePath(QStringLiteral("note.pdf"));
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  ASSERT_TRUE(info.waitForFinished(30000));
  static const QRegularExpression ligne(QStringLiteral("Pages:\\s+(\\d+)"));
  const int pages = ligne.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1).toInt();
  ASSERT_GE(pages, 2);
  EXPECT_EQ(pages, note.CurrentPages());
  for (int page = 1; page <= pages; ++page) {
    QProcess t;
    t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                                         QStringLiteral("-")});
    ASSERT_TRUE(t.waitForFinished(30000));
    const QStringList lignes = QString::fromUtf8(t.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    EXPECT_TRUE(lignes.first().contains(FSession->Builder()->NomDossier) && lignes.first().contains(QStringLiteral("Note de l'expert")))
        << "page " << page << ": " << lignes.first().toStdString();
    EXPECT_TRUE(lignes.last().contains(QStringLiteral("Feuillet %1").arg(page))) << "page " << page << ": " << lignes.last().toStdString();
  }
}

} // namespace
} // namespace zelvane::expert::testing
