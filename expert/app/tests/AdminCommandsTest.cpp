// The administrator's commands on the factor of the consultation list: the factor the row holds,
// whatever label the row shows.
#include "MainFormFixture.h"

#include "expert/editors/forms/Editeurs.h"
#include "expert/editors/forms/FrmModifElem.h"
#include "expert/editors/forms/FrmObjEdition.h"
#include "expert/engine/model/Facteur.h"
#include "expert/note/FrmConsultationFacteur.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace zelvane::expert::testing {
namespace {

class AdminCommandsTest : public MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
    // The editors read the knowledge files the program ships, beside it.
    QDir().mkpath(FProgramme.filePath(QStringLiteral("expert")));
    for (const char* nom : {"lang.xml", "objects.xml", "Qualifs.xml"})
      QFile::copy(Path(QString::fromLatin1(nom)), FProgramme.filePath(QStringLiteral("expert/") + QString::fromLatin1(nom)));
    ini::SetProgramFolder(FProgramme.path());
  }
  void TearDown() override {
    ini::SetProgramFolder(QString());
    ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
    MainFormTest::TearDown();
  }
  QTemporaryDir FProgramme;
  // The row of the consultation list holding the factor of that name.
  static int Ligne(QListWidget* liste, const QString& nom) {
    for (int i = 0; i < liste->count(); ++i) {
      const auto* f = static_cast<const TFacteur*>(liste->item(i)->data(Qt::UserRole).value<void*>());
      if (f && f->Libelle == nom) return i;
    }
    return -1;
  }
  static void Declenche(const QList<QAction*>& actions, const QString& texte) {
    for (QAction* a : actions)
      if (a->text() == texte) a->trigger();
  }
};

TEST_F(AdminCommandsTest, TheCommandsUseTheFactorTheRowHolds) {
  TfrmExpertMainform& form = Start(false);
  QListWidget* liste = form.Consultation()->ListBox1();
  Notebook()->setCurrentIndex(0);
  const QString fournisseurs = QStringLiteral("Crédit fournisseurs"), clients = QStringLiteral("Crédit clients");
  const int ligne = Ligne(liste, fournisseurs);
  ASSERT_GE(ligne, 0);
  ASSERT_EQ(liste->item(ligne)->text(), QStringLiteral("Crédit fournisseurs (jours d'achats TTC)"));
  liste->setCurrentRow(ligne);
  EXPECT_EQ(form.FacteurSelectionne(), fournisseurs);

  // "Modifiez les propriétés de l'objet...": the object editor on that factor.
  Declenche(liste->actions(), QStringLiteral("Modifiez les propriétés de l'objet..."));
  editors::TEditeurs* e = editors::EditeursDuMenu(form.AdminMenu(), false);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->ObjEdition(), nullptr);
  auto noeud = [e] { return NoeudObjEdition(*e); };
  EXPECT_EQ(noeud(), fournisseurs);
  EXPECT_EQ(e->ObjEdition()->windowTitle(), fournisseurs);

  // The open editor follows another row, caption and factor together.
  const int autre = Ligne(liste, clients);
  ASSERT_GE(autre, 0);
  liste->setCurrentRow(autre);
  EXPECT_EQ(noeud(), clients);
  liste->setCurrentRow(ligne);
  EXPECT_EQ(noeud(), fournisseurs);
  EXPECT_EQ(e->ObjEdition()->windowTitle(), fournisseurs);

  // "Editer les définitions" (Ctrl+F3): the definitions editor on that factor.
  ui::TScriptedMessageSink sink;
  const ui::TMessageSinkScope scope(sink);
  Declenche(form.AdminMenu()->actions(), QStringLiteral("Editer les définitions"));
  for (const auto& r : sink.Requests) ADD_FAILURE() << r.text.toStdString();
  auto* definitions = form.findChild<QWidget*>(QStringLiteral("TfrmDefEditeur"));
  ASSERT_NE(definitions, nullptr);
  auto* choix = definitions->findChild<QComboBox*>(QStringLiteral("ComboBoxFacteur"));
  ASSERT_NE(choix, nullptr);
  EXPECT_EQ(choix->currentText(), fournisseurs);

  // "Modifier les valeurs de l'objet...": the values of that factor.
  Declenche(liste->actions(), QStringLiteral("Modifier les valeurs de l'objet..."));
  auto* valeurs = form.findChild<editors::TfrmModifElem*>();
  ASSERT_NE(valeurs, nullptr);
  ASSERT_NE(valeurs->Objet(), nullptr);
  EXPECT_EQ(valeurs->Objet()->Libelle, fournisseurs);
}

// "Appliquer les modifications" in the values window: the consultation view shows the new figures
// at once, its row left as it was, and its diagnostic follows the factor's new value.
TEST_F(AdminCommandsTest, AppliedValuesReachTheConsultationAtOnce) {
  TfrmExpertMainform& form = Start(false);
  QListWidget* liste = form.Consultation()->ListBox1();
  Notebook()->setCurrentIndex(0);
  const int ligne = Ligne(liste, QStringLiteral("Crédit fournisseurs"));
  ASSERT_GE(ligne, 0);
  liste->setCurrentRow(ligne);
  Declenche(liste->actions(), QStringLiteral("Modifier les valeurs de l'objet..."));
  auto* valeurs = form.findChild<editors::TfrmModifElem*>();
  ASSERT_NE(valeurs, nullptr);
  auto* facteur = static_cast<TFacteur*>(valeurs->Objet());
  ASSERT_NE(facteur, nullptr);
  QTableWidget* grille = nullptr; // the values grid, above the trend grid
  for (QTableWidget* g : valeurs->findChildren<QTableWidget*>())
    if (!g->findItems(QStringLiteral("Valeur du facteur"), Qt::MatchExactly).isEmpty()) grille = g;
  ASSERT_NE(grille, nullptr);
  // The column of the analysed period, the first component.
  int colonne = -1;
  const int periode = std::find(Defs().PeriodesSelectionnees.begin(), Defs().PeriodesSelectionnees.end(), Defs().PeriodeCourante) -
                      Defs().PeriodesSelectionnees.begin();
  colonne = periode + 1;
  ASSERT_LT(colonne, grille->columnCount());
  auto* composantes = form.Consultation()->findChildren<QTreeWidget*>().value(0);
  ASSERT_NE(composantes, nullptr);
  ASSERT_GT(composantes->topLevelItemCount(), 0);
  const QString avant = composantes->topLevelItem(0)->text(1);
  const Extended valeurAvant = facteur->GetValeur(Defs().PeriodeCourante);
  grille->item(1, colonne)->setText(QStringLiteral("1234,00"));
  QPushButton* appliquer = nullptr;
  for (QPushButton* b : valeurs->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Appliquer les modifications")) appliquer = b;
  ASSERT_NE(appliquer, nullptr);
  ui::TScriptedMessageSink sink;
  const ui::TMessageSinkScope scope(sink);
  appliquer->click();
  for (const auto& r : sink.Requests) ADD_FAILURE() << r.text.toStdString();
  QCoreApplication::processEvents();
  EXPECT_EQ(liste->currentRow(), Ligne(liste, QStringLiteral("Crédit fournisseurs")));
  EXPECT_NE(composantes->topLevelItem(0)->text(1), avant);
  EXPECT_TRUE(composantes->topLevelItem(0)->text(1).contains(QStringLiteral("1")) && composantes->topLevelItem(0)->text(1).contains(QStringLiteral("234")))
      << composantes->topLevelItem(0)->text(1).toStdString();
  EXPECT_NE(facteur->GetValeur(Defs().PeriodeCourante), valeurAvant);
}

} // namespace
} // namespace zelvane::expert::testing
