// The views as a user drives them, offscreen, on the sample dossier.
#include "NoteTestSupport.h"

#include "expert/engine/model/Criteres.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/note/ApeForm.h"
#include "expert/note/EtatVues.h"
#include "expert/note/FrmAppreciationGlobale.h"
#include "expert/note/FrmChoixExercices.h"
#include "expert/note/FrmConsultationFacteur.h"
#include "expert/note/FrmModifComptes.h"
#include "expert/note/ModeleComptes.h"
#include "platform/chart/Chart.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/ui/AccentRoomDelegate.h"
#include "platform/ui/tests/AccentInk.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::note;
using namespace zelvane::expert::note::testing;

namespace {

class FormsTest : public NoteRunTest {
protected:
  void SetUp() override {
    NoteRunTest::SetUp();
    ResetEtatVues();
  }
  void TearDown() override {
    ResetEtatVues();
    NoteRunTest::TearDown();
  }
  // The program's period table after the default choice.
  TExpertBuilder& Lance() {
    TExpertBuilder& b = Demarre();
    EtatVues().Periodes = FChoix;
    return b;
  }
};

TEST_F(FormsTest, ConsultationShowsTheSelectedFactorAndFollowsItsFilters) {
  Lance();
  TfrmConsultationFacteur v;
  v.resize(1100, 750);
  v.show();
  QListWidget* l = v.ListBox1();
  ASSERT_GT(l->count(), 0);
  EXPECT_EQ(v.LibelleListe(), QString::number(l->count()) + " points faibles et/ou points forts caractérisent l'activité :");
  l->setCurrentRow(1);
  ASSERT_TRUE(v.FacteurCourant());
  EXPECT_EQ(v.FacteurCourant()->GetLibelleLangue(), l->item(1)->text());
  EXPECT_TRUE(v.TxDiagnostic()->Document().Text().startsWith(" 1. Diagnostic de la période active ("));
  EXPECT_FALSE(v.TexteComposant(0).isEmpty());
  EXPECT_EQ(v.Chart1()->DataGrid().RowCount(), 3);
  // The company's sector by default: NAF 2008, its code selected and named.
  EXPECT_TRUE(v.Rb2008->isChecked());
  EXPECT_EQ(v.ComboBox1->currentText(), "1071C");
  EXPECT_FALSE(v.Label3->text().isEmpty());
  EXPECT_TRUE(v.Graphique().LigneMoyenne().Active || v.Graphique().Comptes().isEmpty());

  // Unchecking "Favorables" then "Défavorables" leaves one of them checked.
  v.CkFavorables->setChecked(false);
  v.CkDefavorables->setChecked(false);
  EXPECT_TRUE(v.CkFavorables->isChecked());
  EXPECT_FALSE(v.CkDefavorables->isChecked());
  for (int i = 0; i < l->count(); ++i) {
    auto* f = static_cast<TFacteur*>(l->item(i)->data(Qt::UserRole).value<void*>());
    EXPECT_GE(double(f->CalcNote(0)), 0.0);
  }
  // "l'évolution", zones off, references off, 150 % zoom: no failure.
  v.RbEvolution->setChecked(true);
  EXPECT_FALSE(Defs().bTriParValeur);
  v.CkZones->setChecked(false);
  EXPECT_FALSE(v.Graphique().Bande(0).Active);
  v.CkQEV->setChecked(false);
  EXPECT_FALSE(v.Graphique().LigneMoyenne().Active);
  v.ZoomChange(150);
  EXPECT_EQ(v.TxDiagnostic()->Document().ZoomFactor(), 150);
}

// The component list's value column shows each value whole ("108,0 K EUR", not "108,0 K EU"),
// measured with the list's font and the style's text margins, for every factor, at two window
// widths and at a larger zoom; the label column takes the rest.
TEST_F(FormsTest, ComponentValuesShowWhole) {
  Lance();
  TfrmConsultationFacteur v;
  v.show();
  QTreeWidget* list = nullptr;
  for (QTreeWidget* t : v.findChildren<QTreeWidget*>())
    if (t->headerItem()->text(0) == QStringLiteral("Composantes")) list = t;
  ASSERT_NE(list, nullptr);
  const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
  int values = 0;
  for (const auto& [width, zoom] : {std::pair{1100, 100}, std::pair{760, 100}, std::pair{1100, 150}}) {
    v.resize(width, 750);
    v.ZoomChange(zoom);
    QListWidget* l = v.ListBox1();
    for (int i = 0; i < l->count(); ++i) {
      l->setCurrentRow(i);
      QCoreApplication::processEvents();
      const QFontMetrics fm(list->font());
      const int room = list->viewport()->width() - list->header()->sectionViewportPosition(1);
      for (int c = 0; c < list->topLevelItemCount(); ++c) {
        const QString value = list->topLevelItem(c)->text(1);
        if (value.isEmpty()) continue;
        ++values;
        EXPECT_LE(fm.horizontalAdvance(value) + margin, std::min(room, list->columnWidth(1)))
            << value.toStdString() << " at " << width << " pixels, zoom " << zoom;
        EXPECT_GT(list->columnWidth(0), 0);
        EXPECT_LE(list->header()->sectionViewportPosition(1) + list->columnWidth(1), list->viewport()->width()) << "the value column runs past the list";
      }
    }
  }
  EXPECT_GT(values, 20);
  v.ZoomChange(100);
}

TEST_F(FormsTest, ACodeChosenByNameInTheFullListBecomesTheSector) {
  Lance();
  TfrmConsultationFacteur v;
  v.show();
  TApeForm* ape = v.ApeForm();
  ape->RbNoms->setChecked(true);
  // The search column and the view are two separate choices.
  EXPECT_TRUE(ape->RbComplete->isChecked());
  EXPECT_FALSE(ape->EdRecherche->isHidden());
  ape->EdRecherche->setText(QStringLiteral("fabrication de pâtes alimentaires"));
  const QString code = ape->CodeCourant();
  ASSERT_FALSE(code.isEmpty());
  ape->ChoisitCourant();
  EXPECT_EQ(v.References().CodeSecteur, code);
  EXPECT_EQ(v.ComboBox1->currentText(), code);
  for (int i = 0; i < v.ComboBox1->count(); ++i) EXPECT_TRUE(v.ComboBox1->itemText(i).startsWith(code.left(2)));
  // A search that finds nothing keeps the current item.
  ape->EdRecherche->setText(QStringLiteral("zzzz introuvable"));
  EXPECT_EQ(ape->CodeCourant(), code);
  // By categories, then NAF 2003 and back: the list is filled again each time.
  ape->RbCategories->setChecked(true);
  EXPECT_GT(ape->Vue()->topLevelItemCount(), 50);
  ape->SetNomenclature(false);
  EXPECT_EQ(v.References().Liste.Items().size(), 712u);
  ape->SetNomenclature(true);
  EXPECT_EQ(v.References().Liste.Items().size(), 732u);
}

TEST_F(FormsTest, FactorWithoutDefinitionOrComponentsAndASinglePeriod) {
  TExpertBuilder& b = Lance();
  TFacteur* f = b.Facteur(QStringLiteral("Autonomie financière"));
  f->Composantes.reset();
  f->Libelle = QStringLiteral("Sans définition");
  Defs().PeriodesSelectionnees = {2};
  TfrmConsultationFacteur v;
  v.show();
  for (int i = 0; i < v.ListBox1()->count(); ++i) EXPECT_NO_THROW(v.ListBox1()->setCurrentRow(i));
  EXPECT_FALSE(v.RbEvolution->parentWidget()->isEnabled());
}

TEST_F(FormsTest, AppreciationWithAndWithoutNormality) {
  Lance();
  TfrmAppreciationGlobale a;
  a.show();
  for (bool normalite : {true, false}) {
    Defs().bNormalite = normalite;
    a.ModeleChange(1);
    EXPECT_EQ(a.LbCriteres()->count(), normalite ? 4 : 3);
    EXPECT_TRUE(a.LibelleFacteurs().startsWith(QStringLiteral("Les %1 facteurs suivants").arg(a.LbFacteurs()->topLevelItemCount())));
    EXPECT_FALSE(a.LibelleFacteurs().contains("\"\""));
    EXPECT_EQ(a.ImageProfil().size(), QSize(300, 300));
  }
  a.CkMetaphore->setChecked(false);
  EXPECT_FALSE(a.TxSynthese()->Document().Text().contains("Métaphore"));
}

// A criterion's row as drawn: its label from 20 pixels, its qualifier from 250, nothing between.
TEST_F(FormsTest, CriteriaRowsPutTheQualifierAt250Pixels) {
  Lance();
  TfrmAppreciationGlobale a;
  a.resize(1356, 620);
  a.show();
  a.ModeleChange(1);
  QCoreApplication::processEvents();
  QListWidget* liste = a.LbCriteres();
  ASSERT_GT(liste->count(), 1);
  ASSERT_GT(liste->viewport()->width(), 400);
  const QImage image = liste->viewport()->grab().toImage();
  const QFontMetrics fm(liste->font());
  for (int i = 1; i < liste->count(); ++i) { // row 0 is the selected one
    const QRect r = liste->visualItemRect(liste->item(i));
    const QString libelle = liste->item(i)->text().section(QLatin1Char('\t'), 0, 0);
    ASSERT_FALSE(liste->item(i)->text().section(QLatin1Char('\t'), 1).isEmpty());
    const QRgb fond = image.pixel(r.right() - 2, r.top() + 1);
    // The columns of the row where something other than the background is drawn.
    const auto encre = [&](int de, int a) {
      for (int x = r.left() + de; x < r.left() + a; ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
          if (image.pixel(x, y) != fond) return true;
      return false;
    };
    EXPECT_TRUE(encre(20, 20 + fm.horizontalAdvance(libelle))) << i;
    EXPECT_FALSE(encre(24 + fm.horizontalAdvance(libelle), 249)) << i << " " << liste->item(i)->text().toStdString();
    EXPECT_TRUE(encre(250, 262)) << i;
  }
}

TEST_F(FormsTest, PeriodDialogRefusesALaterPeriodAndAppliesTheChoice) {
  TExpertBuilder& b = Lance();
  int valides = 0;
  TfrmChoixExercices d(EtatVues().Periodes, b, [&] { ++valides; });
  ASSERT_EQ(d.Lignes(), 3);
  EXPECT_TRUE(d.Radio(2)->isChecked());
  EXPECT_TRUE(d.Lab(2)->font().bold());
  d.RadioClick(1);
  EXPECT_TRUE(d.Lab(1)->font().bold());
  EXPECT_FALSE(d.Check(2)->isChecked());
  EXPECT_TRUE(d.Visu(2)->isChecked());
  d.ChoixClick(2);
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_TRUE(FSink.Requests[0].text.startsWith("Vous ne pouvez inclure dans l'analyse une période postérieure"));
  EXPECT_FALSE(d.Check(2)->isChecked());
  d.Valide();
  EXPECT_EQ(valides, 1);
  EXPECT_EQ(Defs().PeriodeCourante, 1);
  EXPECT_EQ(Defs().PeriodesSelectionnees, (std::vector<int>{0, 1}));
  // What the main window's lists receive.
  const auto affichees = TfrmChoixExercices::PeriodesAffichees(EtatVues().Periodes, b);
  ASSERT_EQ(affichees.size(), 3u);
  EXPECT_EQ(affichees[2], std::make_pair(2, b.Scenarios.GetScenario(2)->GetTitre()));
  EXPECT_EQ(TfrmChoixExercices::Diviseurs(b), (QStringList{"EUR", "K EUR", "M EUR"}));
  // Label styles: selected bold blue; a later year of the same scenario could be analysed: green.
  const TStyleLibelle s1 = TfrmChoixExercices::StyleLibelle(EtatVues().Periodes, b, 1);
  EXPECT_TRUE(s1.Gras);
  EXPECT_EQ(s1.Couleur, QColor(0, 0, 255));
  EXPECT_EQ(TfrmChoixExercices::StyleLibelle(EtatVues().Periodes, b, 2), (TStyleLibelle{QColor(0, 128, 0), false, false}));
}

TEST_F(FormsTest, AccountEditorAppliesThroughTheBroadcast) {
  TExpertBuilder& b = Lance();
  int diffusions = 0;
  auto* w = new TfrmModifComptes(DataModuleRef(), b, [&] { ++diffusions; });
  w->EdChercher->setText(QStringLiteral("2202"));
  EXPECT_EQ(w->ComboBox1->currentIndex(), 0);
  EXPECT_TRUE(w->Localise());
  w->EdChercher->setText(QStringLiteral("Capitaux propres"));
  EXPECT_EQ(w->ComboBox1->currentIndex(), 1);
  EXPECT_TRUE(w->Localise());
  // The locate dialog searches any field; a value found nowhere is said.
  w->OuvreLocalisation();
  ASSERT_TRUE(w->Localisation);
  EXPECT_EQ(w->Localisation->windowTitle(), "Locate Field Value");
  w->Localisation->findChild<QComboBox*>("champ")->setCurrentIndex(2);
  w->Localisation->findChild<QLineEdit*>("valeur")->setText("zzz");
  const auto boutons = w->Localisation->findChildren<QPushButton*>();
  for (QPushButton* b : boutons)
    if (b->text() == "Find Next") b->click();
  EXPECT_EQ(FSink.Requests.size(), 1u);
  w->Appliquer();
  EXPECT_EQ(diffusions, 1);
  delete w;
}

} // namespace

// Every factor label shows whole in the list, a long one on more lines: the ink right of the row's
// images, read from the list's picture, is the ink of the label drawn whole. At the view's size in a
// 1366 x 768 window the longest label is wider than the list.
TEST_F(FormsTest, FactorListShowsEveryLabelWhole) {
  Lance();
  EtatVues().AfficherNotes = false;
  TfrmConsultationFacteur v;
  v.show();
  QListWidget* l = v.ListBox1();
  struct Cas { int largeur, hauteur, zoom; } const cas[] = {{1356, 620, 100}, {1014, 560, 100}, {1356, 620, 150}, {900, 560, 100}};
  for (const Cas& c : cas) {
    v.resize(c.largeur, c.hauteur);
    v.ZoomChange(c.zoom);
    QCoreApplication::processEvents();
    ASSERT_GT(l->count(), 0);
    const int images = 32; // trend and zone pictures, 16 pixels each
    int plusLong = 0;
    for (int i = 0; i < l->count(); ++i) {
      QListWidgetItem* item = l->item(i);
      plusLong = std::max(plusLong, QFontMetrics(l->font()).horizontalAdvance(item->text()));
      l->scrollToItem(item);
      QCoreApplication::processEvents();
      const QRect ligne = l->visualItemRect(item);
      const QImage vue = l->viewport()->grab().toImage();
      const bool choisi = item->isSelected();
      const QColor fond = l->palette().color(choisi ? QPalette::Highlight : QPalette::Base);
      const QColor encre = l->palette().color(choisi ? QPalette::HighlightedText : QPalette::Text);
      const int n = ui::test::Ink(vue, ligne.adjusted(images, 0, 0, 0), fond);
      const int attendu = ui::test::WholeInk(item->text(), l->font(), fond, encre);
      EXPECT_GE(n, attendu * 95 / 100) << item->text().toStdString() << " at " << c.largeur << " pixels, zoom " << c.zoom << ", row "
                                       << ligne.height() << " high";
      EXPECT_LE(n, attendu * 105 / 100) << item->text().toStdString() << " at " << c.largeur << " pixels, zoom " << c.zoom;
    }
    // The list takes 5/9 of the view: at the narrowest width some label wraps.
    if (c.largeur == 900) {
      EXPECT_GT(plusLong, l->viewport()->width() - 2 * images) << "no label to wrap";
    }
    EXPECT_EQ(l->horizontalScrollBar()->maximum(), 0);
  }
  v.ZoomChange(100);
}

// The consultation writes "7,49 %" with a no-break space, in its table as in its component values.
TEST_F(FormsTest, ConsultationWritesPercentagesWithANoBreakSpace) {
  Lance();
  TfrmConsultationFacteur v;
  v.resize(1356, 620);
  v.show();
  QListWidget* l = v.ListBox1();
  const QRegularExpression serre(QStringLiteral("\\d%"));
  int evolutions = 0;
  for (int i = 0; i < l->count(); ++i) {
    l->setCurrentRow(i);
    QCoreApplication::processEvents();
    TFacteur* f = v.FacteurCourant();
    ASSERT_TRUE(f);
    const QString texte = v.TxDiagnostic()->Document().Text();
    EXPECT_FALSE(texte.contains(serre)) << f->GetLibelleLangue().toStdString() << ": " << texte.toStdString();
    evolutions += texte.count(QStringLiteral("\u00A0%"));
    for (int c = 0; !v.TexteComposant(c).isEmpty(); ++c) EXPECT_FALSE(v.TexteComposant(c).contains(serre)) << v.TexteComposant(c).toStdString();
  }
  EXPECT_GT(evolutions, 0);
}

// The views' lists and trees leave room for the marks over capitals ("Édition de livres" in the
// activity codes): a row "ÉÜÔÂÄÖ" added to each shows the marks' whole ink, read from its picture.
TEST_F(FormsTest, ListsAndTreesShowTheMarksOverCapitalsWhole) {
  ui::InstallAccentRoom();
  const auto uninstall = qScopeGuard([] { ui::UninstallAccentRoom(); });
  Lance();
  TfrmConsultationFacteur consultation;
  consultation.resize(1356, 620);
  consultation.show();
  consultation.ApeForm()->show();
  consultation.ApeForm()->RbCategories->setChecked(true);
  TfrmAppreciationGlobale appreciation;
  appreciation.resize(1356, 620);
  appreciation.show();
  QCoreApplication::processEvents();
  int views = 0;
  for (QWidget* window : {static_cast<QWidget*>(&consultation), static_cast<QWidget*>(consultation.ApeForm()), static_cast<QWidget*>(&appreciation)})
    // The factor list draws factors only; its rows are read above.
    for (const ui::test::TMarksRead& read : ui::test::ReadMarksOfViews(*window, {consultation.ListBox1()})) {
      ++views;
      EXPECT_GE(read.Shown, read.Whole * 95 / 100) << read.View.toStdString() << ", rows " << read.RowHeight << " pixels high";
    }
  EXPECT_GE(views, 3);
}

