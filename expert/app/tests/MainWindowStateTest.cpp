// What the main window keeps showing: the decimals list with a divisor, the dossier's name past
// the menus, no score while the views are hidden, the tabs' colours; F9 and the template editing.
#include "MainFormFixture.h"

#include "expert/app/ScoreGauge.h"
#include "expert/engine/knowledge/DataModule.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

namespace zelvane::expert::testing {
namespace {

// Receives the documents the program asks the desktop to open.
class TOuvertures : public QObject {
  Q_OBJECT
public:
  QList<QUrl> Urls;
public slots:
  void Ouvre(const QUrl& url) { Urls << url; }
};

class MainWindowStateTest : public MainFormTest {
protected:
  QToolBar* Outils() const {
    for (QToolBar* b : FForm->findChildren<QToolBar*>())
      if (b->windowTitle() == QLatin1String("Toolbar")) return b;
    return nullptr;
  }
};

TEST_F(MainWindowStateTest, DecimalsListStatusAndScoreFollowTheWindow) {
  TfrmExpertMainform& form = Start(false);
  ASSERT_NE(Outils(), nullptr);
  Outils()->show();
  auto* diviseur = form.findChild<QComboBox*>(QStringLiteral("rzCbDiviseur"));
  auto* decimales = form.findChild<QComboBox*>(QStringLiteral("rzCbDecimales"));
  ASSERT_NE(diviseur, nullptr);
  ASSERT_NE(decimales, nullptr);
  ASSERT_GT(diviseur->count(), 1);
  EXPECT_FALSE(decimales->isVisible());
  // Thousands: the decimals list appears, and a choice in it reaches the figures.
  diviseur->setCurrentIndex(1);
  emit diviseur->activated(1);
  QCoreApplication::processEvents();
  EXPECT_TRUE(decimales->isVisible());
  decimales->setCurrentIndex(2);
  emit decimales->activated(2);
  EXPECT_EQ(Defs().NbDecimales, 2);
  // Units again: hidden, no decimals.
  diviseur->setCurrentIndex(0);
  emit diviseur->activated(0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(decimales->isVisible());
  EXPECT_EQ(Defs().NbDecimales, 0);

  // The dossier's name stays in the status bar while the menus pass their hints through it.
  const QString nom = FSession->Builder()->NomDossier;
  ASSERT_FALSE(nom.isEmpty());
  auto montreLeNom = [&form, &nom] {
    for (QLabel* l : form.statusBar()->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == nom) return true;
    return form.statusBar()->currentMessage() == nom;
  };
  EXPECT_TRUE(montreLeNom());
  for (const QString& tip : {QStringLiteral("Une aide de menu"), QString()}) {
    QStatusTipEvent event(tip);
    QCoreApplication::sendEvent(&form, &event);
  }
  EXPECT_TRUE(montreLeNom());

  // Views hidden at the main program's request: the score goes with them, and comes back.
  auto* jauge = form.findChild<TScoreGauge*>();
  ASSERT_NE(jauge, nullptr);
  EXPECT_TRUE(jauge->isVisible());
  form.Protocol().Handle(1, 0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Notebook()->isVisible());
  EXPECT_FALSE(jauge->isVisible());
  form.ShowViews();
  QCoreApplication::processEvents();
  EXPECT_TRUE(jauge->isVisible());
}

// The tab of the page left turns sky blue; the page entered takes the system's colour.
TEST_F(MainWindowStateTest, TheTabLeftIsSkyBlue) {
  Start(false);
  QTabBar* onglets = Notebook()->tabBar();
  ASSERT_EQ(Notebook()->currentIndex(), 0);
  const QColor ciel(166, 202, 240);
  auto couleur = [onglets](int i) {
    const QImage image = onglets->grab().toImage();
    const QRect r = onglets->tabRect(i);
    return image.pixelColor(r.left() + 4, r.top() + r.height() / 2);
  };
  EXPECT_NE(couleur(0), ciel);
  Notebook()->setCurrentIndex(1);
  EXPECT_EQ(couleur(0), ciel);
  EXPECT_NE(couleur(1), ciel);
  Notebook()->setCurrentIndex(0);
  EXPECT_NE(couleur(0), ciel);
  EXPECT_EQ(couleur(1), ciel);
}

// F9 writes the note again from the template in memory; "Exécuter" reads the template first.
TEST_F(MainWindowStateTest, F9WritesTheNoteWithoutReadingTheTemplate) {
  auto& form = Start<ScriptedNoteWindow>(false);
  Notebook()->setCurrentIndex(2);
  ASSERT_EQ(Notebook()->currentIndex(), 2);
  richtext::TRichTextDocument& note = form.NoteEditor()->Document();
  ASSERT_FALSE(note.Text().isEmpty());
  // The template on disk now says something else.
  const QString modele = FSession->Module().ConceptsPath();
  QFile f(modele);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray texte = f.readAll();
  f.close();
  ASSERT_TRUE(texte.contains("Note de synthèse"));
  texte.replace("Note de synthèse", "Note relue du disque");
  WriteFile(modele, texte);
  note.RichTextClear();
  QTest::keyClick(&form, Qt::Key_F9);
  QTRY_VERIFY_WITH_TIMEOUT(!note.Text().isEmpty(), 30000);
  EXPECT_TRUE(note.Text().contains(QStringLiteral("Note de synthèse")));
  EXPECT_FALSE(note.Text().contains(QStringLiteral("Note relue du disque")));
  ActionShowing(QStringLiteral("Exécuter"))->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(note.Text().contains(QStringLiteral("Note relue du disque")), 30000);
}

// A template other than concepts.xml, chosen in the developer's list, is edited in a copy of its
// own: the user's concepts.xml is left alone, and the copy reads as XML elsewhere.
TEST_F(MainWindowStateTest, AnotherTemplateIsEditedWithoutTouchingConceptsXml) {
  TfrmExpertMainform& form = Start(false);
  const QString autre = Path(QStringLiteral("concepts-court.xml"));
  ASSERT_TRUE(QFile::copy(Path(QStringLiteral("concepts.xml")), autre));
  const QString utilisateur = FUser.filePath(QStringLiteral("concepts.xml"));
  WriteFile(utilisateur, "<?xml version=\"1.0\"?><Concepts><dummy>NE PAS DECRYPTER</dummy></Concepts>");
  QFile lu(utilisateur);
  ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
  const QByteArray avant = lu.readAll();
  lu.close();

  FSession->Module().SetConceptsPath(autre);
  FSession->Module().ChargeConcepts();
  TOuvertures ouvertures;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &ouvertures, "Ouvre");
  ActionShowing(QStringLiteral("XML"))->trigger();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(ouvertures.Urls.size(), 1);
  const QString copie = ouvertures.Urls.front().toLocalFile();
  EXPECT_EQ(QFileInfo(copie).fileName(), QStringLiteral("concepts-court.xml"));
  EXPECT_NE(QFileInfo(copie).absolutePath(), QFileInfo(autre).absolutePath()) << "the program folder is never written";
  if (!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])"), copie});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }

  // The edit saved: it becomes the template in use; concepts.xml keeps what it held.
  QFile c(copie);
  ASSERT_TRUE(c.open(QIODevice::ReadOnly));
  QByteArray edite = c.readAll();
  c.close();
  edite.replace("Note de synthèse", "Note du modèle court");
  WriteFile(copie, edite);
  QTRY_COMPARE_WITH_TIMEOUT(FSession->Module().ConceptsPath(), copie, 30000);
  ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
  EXPECT_EQ(lu.readAll(), avant);
  EXPECT_NE(FSession->Module().Concepts().document_element().first_child().child_value(), nullptr);
  (void)form;
}

} // namespace
} // namespace zelvane::expert::testing

#include "MainWindowStateTest.moc"
