// The editors' windows over a running model: each opens on the shipped knowledge base and its
// controls follow the logic. With ZELVANE_SHOTS set to a folder, each window is saved there as a
// picture.
#include "expert/editors/tests/EditingFixture.h"
#include "expert/engine/tests/ScreenFit.h"

#include "expert/editors/forms/Editeurs.h"
#include "expert/editors/forms/FrmAppEdition.h"
#include "expert/editors/forms/FrmCoeffEdition.h"
#include "expert/editors/forms/FrmComposantesEdition.h"
#include "expert/editors/forms/FrmObjEdition.h"
#include "expert/editors/forms/FrmProperties.h"
#include "expert/editors/ObjectReferences.h"
#include "expert/editors/DefinitionsEditor.h"
#include "expert/engine/model/Facteur.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/ui/DropDownList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::editors;
using namespace zelvane::expert::editors::testing;

namespace {

void Photo(QWidget* w, const char* name) {
  const QByteArray folder = qgetenv("ZELVANE_SHOTS");
  if (folder.isEmpty() || !w) return;
  w->show();
  QApplication::processEvents();
  w->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

struct TFenetres : TAnalysed {
  TEditeurs Editeurs{Running.Dir.path(), *Running.Builder, nullptr, Running.Dir.path(), User.path()};
  TFacteur* PremierFacteur() const { return static_cast<TFacteur*>(Running.Builder->Facteurs.Items(0)); }
  // The object editor opened on the base's first factor.
  TfrmObjEdition* OuvrePremierFacteur() {
    Editeurs.OuvreObjEdition(PremierFacteur()->Libelle);
    return Editeurs.ObjEdition();
  }
};

} // namespace

namespace {
// One application for the whole program, made before any window.
class TApplication : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "expert_editors_forms_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv); // lives until the process ends
  }
};
[[maybe_unused]] ::testing::Environment* const kApplication = ::testing::AddGlobalTestEnvironment(new TApplication);
} // namespace

TEST(Forms, ObjectEditorOpensOnTheFactorAndItsTabs) {
  TFenetres t;
  const TFacteur* f = t.PremierFacteur();
  TfrmObjEdition* w = t.OuvrePremierFacteur();
  ASSERT_NE(w, nullptr);
  auto* arbre = w->findChild<QTreeWidget*>();
  ASSERT_NE(arbre, nullptr);
  ASSERT_EQ(arbre->topLevelItemCount(), 3);
  EXPECT_EQ(arbre->topLevelItem(0)->text(0), U("Critères"));
  ASSERT_NE(arbre->currentItem(), nullptr);
  EXPECT_EQ(arbre->currentItem()->text(0), f->Libelle);
  EXPECT_EQ(arbre->currentItem()->parent()->text(0), U("Facteurs"));
  auto* onglets = w->findChild<QTabWidget*>();
  ASSERT_NE(onglets, nullptr);
  EXPECT_EQ(onglets->tabText(1), U("Qualificatifs"));
  Photo(w, "objedition-qualificatifs");
  onglets->setCurrentIndex(0);
  Photo(w, "objedition-proprietes");
  onglets->setCurrentIndex(2);
  Photo(w, "objedition-criteres");
  // Opening again brings the same window to the front.
  t.Editeurs.OuvreObjEdition(QString());
  EXPECT_EQ(t.Editeurs.ObjEdition(), w);
  // A root node shows nothing.
  arbre->setCurrentItem(arbre->topLevelItem(2));
  EXPECT_EQ(w->windowTitle(), f->Libelle);
  w->close();
  QApplication::processEvents();
}

TEST(Forms, CoefficientAndTablesEditorsOpenOnce) {
  TFenetres t;
  t.Editeurs.OuvreCoeffEdition();
  ASSERT_NE(t.Editeurs.CoeffEdition(), nullptr);
  Photo(t.Editeurs.CoeffEdition(), "coeffedition");
  t.Editeurs.OuvreAppEdition();
  ASSERT_NE(t.Editeurs.AppEdition(), nullptr);
  EXPECT_EQ(t.Editeurs.AppEdition()->findChild<QTabWidget*>()->count(), 5);
  Photo(t.Editeurs.AppEdition(), "appedition");
  // From the first showing, before any change: the numbers with two decimals and the column of
  // the level of exigence ("Moy" at the average level) highlighted.
  auto* gauche = t.Editeurs.AppEdition()->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
  ASSERT_NE(gauche, nullptr);
  ASSERT_GT(gauche->rowCount(), 1);
  EXPECT_TRUE(gauche->item(1, 2)->text().contains(QLatin1Char(','))) << gauche->item(1, 2)->text().toStdString();
  EXPECT_EQ(gauche->item(1, 2)->background().color(), QColor(0xA6, 0xCA, 0xF0));
  EXPECT_TRUE(gauche->item(1, 2)->font().bold());
  EXPECT_NE(gauche->item(1, 1)->background().color(), QColor(0xA6, 0xCA, 0xF0));
  TfrmAppEdition* tables = t.Editeurs.AppEdition();
  t.Editeurs.OuvreAppEdition();
  EXPECT_EQ(t.Editeurs.AppEdition(), tables);
  tables->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(t.Editeurs.AppEdition(), nullptr) << "freed when closed";
}

TEST(Forms, DefinitionValuesAndComponentsWindows) {
  TFenetres t;
  TFacteur* f = t.PremierFacteur();
  t.Editeurs.OuvreDefEditeur(f->Libelle);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == U("TfrmDefEditeur")) Photo(w, "defediteur");
  t.Editeurs.OuvreModifElem(f);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == U("TfrmModifElem")) Photo(w, "modifelem");
  TfrmComposantesEdition c({U("A"), U("B")}, f->Composantes ? U("Total du bilan;Capitaux propres;") : QString());
  EXPECT_EQ(c.findChild<QListWidget*>()->count(), f->Composantes ? 2 : 0);
  Photo(&c, "composantes");
}

// Every editor window fits a 1366 x 768 screen with its buttons inside.
// The factor's note table centres its columns 0 and 1; the qualifier table centres its
// qualifier's row label; the appreciation tables centre the qualifier they highlight. No cell text
// is shortened with an ellipsis: the last row's ">=" stands whole in its narrow column.
TEST(Forms, TableCellsCentredAsDrawnAndNoSignElided) {
  TFenetres t;
  TfrmObjEdition* w = t.OuvrePremierFacteur();
  ASSERT_NE(w, nullptr);
  auto grille = [&](const char* cadre) {
    QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(cadre));
    return c ? c->findChild<QTableWidget*>() : nullptr;
  };
  QTableWidget* notes = grille("TfrmCriteres");
  ASSERT_NE(notes, nullptr);
  ASSERT_GT(notes->rowCount(), 3);
  for (int r = 2; r < notes->rowCount(); ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(notes->item(r, c)->textAlignment(), int(Qt::AlignCenter)) << r << "," << c;
  EXPECT_NE(notes->item(2, 2)->textAlignment(), int(Qt::AlignCenter));
  QTableWidget* qualifs = grille("TfrmQualificatif");
  ASSERT_NE(qualifs, nullptr);
  int centrees = 0, signes = 0;
  for (int r = 1; r < qualifs->rowCount(); ++r) {
    const bool surligne = qualifs->item(r, 0)->background().color() == QColor(0xA6, 0xCA, 0xF0);
    EXPECT_EQ(qualifs->item(r, 0)->textAlignment() == int(Qt::AlignCenter), surligne) << r;
    centrees += surligne;
    if (qualifs->item(r, 1)->text() == U(">=")) ++signes;
  }
  EXPECT_EQ(centrees, 1);
  EXPECT_EQ(signes, 1);
  for (QTableWidget* g : {notes, qualifs}) EXPECT_EQ(g->textElideMode(), Qt::ElideNone);
  auto* onglets = w->findChild<QTabWidget*>();
  onglets->setCurrentIndex(1);
  Photo(w, "objedition-qualificatifs-signes");

  t.Editeurs.OuvreAppEdition();
  auto* gauche = t.Editeurs.AppEdition()->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
  ASSERT_NE(gauche, nullptr);
  int qualifie = 0;
  for (int r = 1; r < gauche->rowCount(); ++r) {
    const bool surligne = gauche->item(r, 0)->background().color() == QColor(0xA6, 0xCA, 0xF0);
    EXPECT_EQ(gauche->item(r, 0)->textAlignment() == int(Qt::AlignCenter), surligne) << r;
    qualifie += surligne;
  }
  EXPECT_GE(qualifie, 1);
  for (QWidget* top : QApplication::topLevelWidgets()) top->close();
  QApplication::processEvents();
}

TEST(Forms, EveryEditorFitsA1366By768Screen) {
  TFenetres t;
  TFacteur* f = t.PremierFacteur();
  t.Editeurs.OuvreObjEdition(f->Libelle);
  t.Editeurs.OuvreCoeffEdition();
  t.Editeurs.OuvreAppEdition();
  t.Editeurs.OuvreDefEditeur(f->Libelle);
  t.Editeurs.OuvreModifElem(f);
  // The colours dialog is modal: checked while it runs.
  QTimer::singleShot(0, [] {
    if (QWidget* d = QApplication::activeModalWidget()) {
      zelvane::expert::testing::ExpectFitsScreen(d, d->objectName());
      d->close();
    }
  });
  t.Editeurs.OuvreCouleurs();
  QApplication::processEvents();
  int windows = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName().startsWith(U("Tfrm"))) {
      ++windows;
      zelvane::expert::testing::ExpectFitsScreen(w, w->objectName());
    }
  EXPECT_GE(windows, 5);
  TfrmComposantesEdition c({U("A"), U("B")}, U("A;"));
  zelvane::expert::testing::ExpectFitsScreen(&c, U("TfrmComposantesEdition"));
  for (QWidget* w : QApplication::topLevelWidgets()) w->close();
  QApplication::processEvents();
}

namespace {
void Touche(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}
int PremierVisible(const ui::TDropDownList* l) { return l->view()->indexAt(QPoint(1, 1)).row(); }
} // namespace

// A choice made in the open factor list tells the views once and opens the list again where it
// was (posted); the elementary list opens again at once; a choice on a closed list, or a list
// closed without a choice, stays closed.
TEST(Forms, TheDefinitionsListsOpenAgainAfterAChoice) {
  TFenetres t;
  QStringList choisis;
  t.Editeurs.DefinitionChoisie = [&choisis](const QString& nom) { choisis << nom; };
  t.Editeurs.OuvreDefEditeur(QString());
  QWidget* fenetre = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == U("TfrmDefEditeur")) fenetre = w;
  ASSERT_NE(fenetre, nullptr);
  auto* facteurs = fenetre->findChild<ui::TDropDownList*>(U("ComboBoxFacteur"));
  auto* elementaires = fenetre->findChild<ui::TDropDownList*>(U("ComboBoxElementaire"));
  ASSERT_TRUE(facteurs && elementaires);
  ASSERT_GT(facteurs->count(), 20);
  ASSERT_GT(elementaires->count(), 3);

  facteurs->showPopup();
  QAbstractItemView* vue = facteurs->view();
  ASSERT_TRUE(vue->isVisible());
  vue->scrollTo(vue->model()->index(5, 0), QAbstractItemView::PositionAtTop);
  const int premier = PremierVisible(facteurs);
  ASSERT_GT(premier, 0);
  vue->setCurrentIndex(vue->model()->index(premier + 2, 0));
  Touche(vue, Qt::Key_Return);
  EXPECT_EQ(facteurs->currentIndex(), premier + 2);
  EXPECT_EQ(choisis, QStringList{facteurs->currentText()});
  EXPECT_FALSE(vue->isVisible()) << "opened again only once the choice is over";
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(vue->isVisible());
  EXPECT_EQ(PremierVisible(facteurs), premier);
  EXPECT_EQ(choisis.size(), 1) << "opening again chooses nothing";

  Touche(vue, Qt::Key_Escape); // closed without a choice
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(vue->isVisible());
  EXPECT_EQ(choisis.size(), 1);
  Touche(facteurs, Qt::Key_Down); // a choice on the closed list
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(facteurs->currentIndex(), premier + 3);
  EXPECT_EQ(choisis.size(), 2);
  EXPECT_FALSE(vue->isVisible());

  elementaires->showPopup();
  QAbstractItemView* vueE = elementaires->view();
  vueE->setCurrentIndex(vueE->model()->index(2, 0));
  Touche(vueE, Qt::Key_Return);
  EXPECT_EQ(elementaires->currentIndex(), 2);
  EXPECT_TRUE(vueE->isVisible()) << "opened again at once";
  EXPECT_EQ(choisis.size(), 2) << "the views follow factors only";
  elementaires->hidePopup();
}

TEST(Forms, AStoredDefinitionKeepsTheShapeTheNoteSizes) {
  TEditing t;
  TDefinitionsEditor d(t.Base);
  QString error;
  ASSERT_TRUE(d.Init(error));
  d.ChoisitObjet(d.Facteurs().first(), true);
  const QString stored = d.Definition(U("Fra"));
  ASSERT_TRUE(stored.startsWith(U("{\\rtf")));
  // What the edit pane gives back after an edit is what Save_Write stores.
  richtext::TRichTextDocument doc;
  doc.SetSelStart(0);
  doc.SetRTFSelText(stored.toLatin1());
  doc.SetSelStart(0);
  doc.SetSelText(U("Nouveau : "));
  doc.SetSelStart(0);
  doc.SetSelLength(65535);
  const QByteArray rtf = doc.RTFSelText();
  EXPECT_TRUE(rtf.contains("\\plain\\f0\\fs")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("\\cf1")) << rtf.toStdString();
}

TEST(Forms, ARenameSavedFromTheObjectEditorFollowsInTreeAndFiles) {
  TFenetres t;
  QString error;
  ASSERT_TRUE(t.Editeurs.Base().Open(TKnowledgeBase::kObjects, error));
  // A factor that nobody names.
  TFacteur* f = nullptr;
  for (TObjBase* o : t.Running.Builder->Facteurs)
    if (ObjetsQuiNomment(t.Editeurs.Base().File(TKnowledgeBase::kObjects).Doc(), o->Libelle).isEmpty()) f = static_cast<TFacteur*>(o);
  ASSERT_NE(f, nullptr);
  t.Editeurs.OuvreObjEdition(f->Libelle);
  TfrmObjEdition* w = t.Editeurs.ObjEdition();
  auto* grille = w->findChild<TfrmProperties*>()->Grille();
  int row = -1;
  for (int r = 0; r < grille->rowCount(); ++r)
    if (grille->item(r, 0)->text() == U("Libelle")) row = r;
  ASSERT_GE(row, 0);
  grille->item(row, 1)->setText(U("Facteur renommé"));
  QPushButton* enregistrer = nullptr;
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == U("Enregistrer les modifications")) enregistrer = b;
  ASSERT_TRUE(enregistrer && enregistrer->isEnabled());
  enregistrer->click();
  EXPECT_EQ(f->Libelle, U("Facteur renommé"));
  EXPECT_EQ(w->windowTitle(), U("Facteur renommé"));
  EXPECT_EQ(w->findChild<QTreeWidget*>()->currentItem()->text(0), U("Facteur renommé"));
  EXPECT_TRUE(ReadAll(t.User.filePath(QStringLiteral("objects.xml"))).contains(U("<facteur nom=\"Facteur renommé\">").toUtf8()));
  w->close();
  QApplication::processEvents();
}
