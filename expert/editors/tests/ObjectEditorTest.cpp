#include "expert/editors/tests/EditingFixture.h"

#include "expert/editors/CoeffEditor.h"
#include "expert/editors/ComponentsList.h"
#include "expert/editors/GridCells.h"
#include "expert/editors/ObjectEditor.h"
#include "expert/editors/ObjectReferences.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/model/Facteur.h"
#include "platform/text/NumberText.h"

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::editors;
using namespace zelvane::expert::editors::testing;

TEST(ObjectEditor, TreeListsExactlyElementaryItemsUnderTheirRoot) {
  TEditing e;
  TObjectEditor editor(e.Base, *e.Running.Builder);
  EXPECT_EQ(editor.Noeuds(TObjectEditor::kCriteres).size(), 4);
  EXPECT_EQ(editor.Noeuds(TObjectEditor::kFacteurs).size(), e.Running.Builder->Facteurs.Count());
  const QStringList elementaires = editor.Noeuds(TObjectEditor::kElementaires);
  EXPECT_TRUE(elementaires.contains(U("Total du bilan")));
  for (TObjBase* f : e.Running.Builder->Facteurs) EXPECT_FALSE(elementaires.contains(f->Libelle)) << f->Libelle.toStdString();
  QStringList sorted = elementaires;
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
  EXPECT_EQ(elementaires, sorted);
  TObjectEditor::TRacine r;
  EXPECT_TRUE(TObjectEditor::EstRacine(U("Elémentaires"), &r));
  EXPECT_EQ(r, TObjectEditor::kElementaires);
  EXPECT_FALSE(TObjectEditor::EstRacine(U("Total du bilan")));
}

TEST(ObjectEditor, AdditionChecksTheNameBeforeTouchingModelOrFile) {
  TEditing e;
  TObjectEditor editor(e.Base, *e.Running.Builder);
  const QString facteur = e.Running.Builder->Facteurs.Items(0)->Libelle;
  struct Case {
    TObjectEditor::TRacine racine;
    QString nom;
    const char* refused;
  };
  const Case cases[] = {
      {TObjectEditor::kFacteurs, QString(), "vide"},
      {TObjectEditor::kFacteurs, U("  "), "vide"},
      {TObjectEditor::kFacteurs, U("a;b"), ";"},
      {TObjectEditor::kFacteurs, facteur.toUpper(), "déjà employé"},
      {TObjectEditor::kElementaires, U("Total du bilan"), "déjà employé"},
      {TObjectEditor::kFacteurs, U("Total du bilan"), "déjà employé"},
      {TObjectEditor::kFacteurs, U("Structure du bilan"), "déjà employé"}, // a table's name
      {TObjectEditor::kCriteres, U("Cinquième"), "quatre critères"},
  };
  const int count = DictionnaireModele()->Count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nom.toStdString());
    QString error;
    EXPECT_FALSE(editor.Ajoute(c.racine, c.nom, error));
    EXPECT_TRUE(error.contains(U(c.refused))) << error.toStdString();
    EXPECT_EQ(DictionnaireModele()->Count(), count);
    EXPECT_FALSE(e.Base.File(TKnowledgeBase::kObjects).Modified());
    EXPECT_FALSE(QFile::exists(e.User.filePath(QStringLiteral("objects.xml"))));
  }
  // A section without any element to copy.
  pugi::xml_node section = e.Base.File(TKnowledgeBase::kObjects).Doc().document_element().child("elementaires");
  pugi::xml_document saved;
  saved.append_copy(section);
  while (section.first_child()) section.remove_child(section.first_child());
  QString error;
  EXPECT_FALSE(editor.Ajoute(TObjectEditor::kElementaires, U("Nouveau"), error));
  EXPECT_TRUE(error.contains(U("aucun élément"))) << error.toStdString();
  EXPECT_EQ(DictionnaireModele()->Count(), count);
}

TEST(ObjectEditor, AddedObjectsEnterModelAndFile) {
  TEditing e;
  TObjectEditor editor(e.Base, *e.Running.Builder);
  const int facteurs = e.Running.Builder->Facteurs.Count();
  QString error;
  ASSERT_TRUE(editor.Ajoute(TObjectEditor::kFacteurs, U("Nouveau facteur"), error)) << error.toStdString();
  ASSERT_TRUE(editor.Ajoute(TObjectEditor::kElementaires, U("Nouvel élémentaire"), error)) << error.toStdString();
  EXPECT_EQ(e.Running.Builder->Facteurs.Count(), facteurs + 1);
  EXPECT_TRUE(editor.Noeuds(TObjectEditor::kFacteurs).contains(U("Nouveau facteur")));
  EXPECT_TRUE(editor.Noeuds(TObjectEditor::kElementaires).contains(U("Nouvel élémentaire")));
  const QByteArray written = ReadAll(e.User.filePath(QStringLiteral("objects.xml")));
  EXPECT_TRUE(written.contains(U("<facteur nom=\"Nouveau facteur\">").toUtf8()));
  EXPECT_TRUE(written.contains(U("<elementaire nom=\"Nouvel élémentaire\">").toUtf8()));
  // The data module reads what was saved.
  EXPECT_TRUE(e.Running.Module->Objects().document_element().child("facteurs").find_child_by_attribute("nom", "Nouveau facteur"));
  // The file builds a model at the next start.
  EXPECT_EQ(CheckObjectsText(written, e.Running.Dir.path()), QString());
}

TEST(ObjectEditor, DeletionRefusesCriteriaAndObjectsInUse) {
  TEditing e;
  TObjectEditor editor(e.Base, *e.Running.Builder);
  const pugi::xml_document& doc = e.Base.File(TKnowledgeBase::kObjects).Doc();
  QString message;
  ASSERT_TRUE(e.Base.Open(TKnowledgeBase::kObjects, message));
  const int users = int(ObjetsQuiNomment(doc, U("Total du bilan")).size());
  ASSERT_GT(users, 1);
  struct Case {
    TObjectEditor::TRacine racine;
    QString nom;
    QString refused;
  };
  const Case cases[] = {
      {TObjectEditor::kCriteres, e.Running.Builder->Critere1->GetLibelle(), U("quatre critères")},
      {TObjectEditor::kElementaires, U("Total du bilan"), U("utilisé dans %1 facteurs").arg(users)},
      {TObjectEditor::kElementaires, U("Immobilisations nettes"), U("utilisé dans 1 facteurs")}, // a table's component
  };
  const int count = DictionnaireModele()->Count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nom.toStdString());
    EXPECT_FALSE(editor.Supprime(c.racine, c.nom, message));
    EXPECT_TRUE(message.contains(c.refused)) << message.toStdString();
    EXPECT_EQ(DictionnaireModele()->Count(), count);
    EXPECT_FALSE(QFile::exists(e.User.filePath(QStringLiteral("objects.xml"))));
  }
  ASSERT_TRUE(editor.Supprime(TObjectEditor::kElementaires, U("Impôts et taxes"), message)) << message.toStdString();
  EXPECT_EQ(DictionnaireModele()->Find(U("Impôts et taxes")), nullptr);
  EXPECT_FALSE(ReadAll(e.User.filePath(QStringLiteral("objects.xml"))).contains(U("nom=\"Impôts et taxes\"").toUtf8()));
  // An object the model does not hold: said, and its element still goes.
  ASSERT_TRUE(editor.Ajoute(TObjectEditor::kElementaires, U("Orphelin"), message));
  DictionnaireModele()->Remove(U("Orphelin"));
  ASSERT_TRUE(editor.Supprime(TObjectEditor::kElementaires, U("Orphelin"), message));
  EXPECT_EQ(message, U("Objet non trouvé"));
  EXPECT_FALSE(ReadAll(e.User.filePath(QStringLiteral("objects.xml"))).contains("Orphelin"));
}

TEST(ComponentsList, CutsEditsAndWritesBack) {
  struct Case {
    const char* value;
    QStringList items;
    const char* back;
  };
  const Case cases[] = {
      {"A;B;", {"A", "B"}, "A;B;"},
      {"A;B", {"A", "B"}, "A;B;"},
      {"A;;\r\n B ;\n", {"A", " B "}, "A; B ;"},
      {"'x;y';\"u;v\"", {"'x;y'", "\"u;v\""}, "'x;y';\"u;v\";"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    const TComponentsList l(U(c.value));
    EXPECT_EQ(l.Items(), c.items) << c.value;
    EXPECT_EQ(l.Valeur(), U(c.back)) << c.value;
  }
  TComponentsList l(U("A;B;C;"));
  l.Monter(0);
  l.Descendre(2);
  l.Ajouter(QString());
  l.Remplacer(1, QString());
  l.Remplacer(-1, U("X"));
  l.Supprimer(-1);
  l.Supprimer(3);
  EXPECT_EQ(l.Valeur(), U("A;B;C;")) << "no-ops at the ends, with nothing typed or selected";
  l.Monter(2);
  l.Descendre(0);
  l.Remplacer(0, U("Z"));
  l.Ajouter(U("D"));
  l.Supprimer(1);
  EXPECT_EQ(l.Valeur(), U("Z;B;D;"));
}

TEST(GridCells, BlockCopyPastesToTheSameShapeAndDropsOutside) {
  TGridCells g(4, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) g.SetCell(r, c, QStringLiteral("%1%2").arg(r).arg(c));
  const TGridCells::TBlock block = g.Copy(0, 0, 1, 2); // 2 x 3
  ASSERT_EQ(block.size(), 2u);
  ASSERT_EQ(block[0].size(), 3);
  g.Paste(block, 2, 1);
  EXPECT_EQ(g.Cell(2, 1), U("00"));
  EXPECT_EQ(g.Cell(3, 3), U("12"));
  EXPECT_EQ(g.Cell(2, 0), U("20"));
  g.Paste(block, 3, 2); // partly outside
  EXPECT_EQ(g.Cell(3, 2), U("00"));
  EXPECT_EQ(g.Cell(3, 3), U("01"));
  EXPECT_EQ(g.Cell(4, 4), QString());
}

TEST(CoeffEditor, StretchedNoteIndexRoundsHalfToEven) {
  const QString pos = U("5,5.1,5.2,5.3,5.4,5.5,5.6"), neg = U("5,4.9,4.8,4.7,4.6,4.5");
  struct Case {
    double moyenne;
    long long rang;
    const char* note;
  };
  const Case cases[] = {{1, 6, "5,5"}, {0.1, 2, "5,1"}, {-1, -5, "4,6"}, {-0.2, 0, ""}, {0.3, 2, "5,1"}, {10, 51, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(TCoeffEditor::Rang(c.moyenne), c.rang) << c.moyenne;
    EXPECT_EQ(TCoeffEditor::NoteEtiree(c.rang, pos, neg), U(c.note)) << c.moyenne;
  }
}

TEST(CoeffEditor, ARowIsCheckedWholeBeforeAnyCoefficientIsApplied) {
  TAnalysed e;
  TCoeffEditor editor(e.Base, *e.Running.Builder);
  editor.RemplitGrille();
  editor.CalculeTotaux();
  editor.AfficheCriteres();
  ASSERT_GT(editor.NbFacteurs(), 0);
  TFacteur* f = editor.Facteurs()[0];
  const int viabilite = f->ViabiliteCoeff;
  editor.Haut().SetCell(2, 2, QString::number(viabilite + 3));
  editor.Haut().SetCell(2, 11, U("2,5"));
  QString error;
  EXPECT_FALSE(editor.ChangeLigne(2, error));
  EXPECT_TRUE(error.contains(U("2,5")) && error.contains(f->GetLibelleLangue())) << error.toStdString();
  EXPECT_EQ(f->ViabiliteCoeff, viabilite) << "nothing applied";
  editor.Haut().SetCell(2, 11, U("1"));
  ASSERT_TRUE(editor.ChangeLigne(2, error)) << error.toStdString();
  EXPECT_EQ(f->ViabiliteCoeff, viabilite + 3);
  EXPECT_EQ(f->HRentabiliteCoeff, 1);
}

TEST(CoeffEditor, ACriterionWithoutWeightShowsNotSignificantMeans) {
  TAnalysed e;
  Defs().bScenarioHistorique = false;
  TCoeffEditor editor(e.Base, *e.Running.Builder);
  editor.RemplitGrille();
  const int n = editor.NbFacteurs();
  for (int r = 2; r < n + 2; ++r) editor.Haut().SetCell(r, 2, U("0")); // code 1, in force
  editor.CalculeTotaux();
  for (int row : {n + 4, n + 6, n + 7}) EXPECT_EQ(editor.Haut().Cell(row, 4), U("NS")) << row;
  EXPECT_NE(editor.Haut().Cell(n + 4, 8), U("NS"));
  EXPECT_EQ(editor.Haut().Cell(n + 2, 2), U("0"));
}

TEST(CoeffEditor, TotalsFollowTheCoefficientInForce) {
  TAnalysed e;
  for (bool historique : {false, true}) {
    Defs().bScenarioHistorique = historique;
    TCoeffEditor editor(e.Base, *e.Running.Builder);
    editor.RemplitGrille();
    const int n = editor.NbFacteurs();
    editor.Haut().SetCell(2, 2, U("4"));
    editor.Haut().SetCell(2, 3, U("7"));
    editor.CalculeTotaux();
    const double note = text::StrToFloat(editor.Haut().Cell(2, 1));
    EXPECT_NEAR(text::StrToFloat(editor.Haut().Cell(2, 4)), note * (historique ? 7 : 4), 0.001);
    EXPECT_EQ(TCoeffEditor::ColonneEnVigueur(1), historique ? 3 : 2);
    EXPECT_FALSE(editor.Haut().Cell(n + 2, TCoeffEditor::ColonneEnVigueur(1)).isEmpty());
  }
  Defs().bScenarioHistorique = false;
}

TEST(CoeffEditor, ValidateWritesEachCriterionUnderItsOwnCodeAsTheReaderTakesIt) {
  TAnalysed e;
  // The criteria items in another order than their codes.
  {
    pugi::xml_node criteres = e.Base.File(TKnowledgeBase::kObjects).Doc().document_element().child("criteres");
    QString error;
    ASSERT_TRUE(e.Base.Open(TKnowledgeBase::kObjects, error));
    criteres.append_move(criteres.first_child());
  }
  TCoeffEditor editor(e.Base, *e.Running.Builder);
  editor.RemplitGrille();
  editor.CalculeTotaux();
  editor.AfficheCriteres();
  TFacteur* f = editor.Facteurs()[0];
  editor.Haut().SetCell(2, 6, U("9")); // RealismeCoeff
  editor.Bas().SetCell(1, 3, U("4"));   // code 1, typed as tenths
  editor.Bas().SetCell(3, 3, U("0,3")); // code 3
  QString error;
  ASSERT_TRUE(editor.Valider(2, error)) << error.toStdString();
  EXPECT_EQ(f->RealismeCoeff, 9);
  EXPECT_NEAR(double(editor.Critere(1)->Coeff), 0.4, 1e-9);
  EXPECT_NEAR(double(editor.Critere(3)->Coeff), 0.3, 1e-9);
  // Read again from the file, the model weighs the same.
  TKnowledgeBase again(e.Running.Dir.path(), e.User.path(), e.User.path());
  ASSERT_TRUE(again.Open(TKnowledgeBase::kObjects, error));
  const pugi::xml_node root = again.File(TKnowledgeBase::kObjects).Doc().document_element();
  for (pugi::xml_node c = root.child("criteres").first_child(); c; c = c.next_sibling()) {
    const int code = QString::fromUtf8(c.child_value("Code")).toInt();
    const double stored = text::StrToFloat(QString::fromUtf8(c.child_value("Coeff")));
    const double read = stored >= 1 ? stored / 10 : stored;
    EXPECT_NEAR(read, double(editor.Critere(code)->Coeff), 1e-9) << code;
  }
  EXPECT_STREQ(root.child("facteurs").find_child_by_attribute("nom", f->Libelle.toUtf8().constData()).child_value("RealismeCoeff"), "9");
  // Weights left as they were keep their text ("2,5" reads 0.25).
  const QByteArray avant = ReadAll(e.Running.Dir.filePath(QStringLiteral("objects.xml")));
  const QByteArray apres = ReadAll(e.User.filePath(QStringLiteral("objects.xml")));
  EXPECT_EQ(avant.count("<Coeff>"), 4);
  for (const char* kept : {"<Coeff>2</Coeff>", "<Coeff>3</Coeff>", "<Coeff>2,5</Coeff>", "<Coeff>0,4</Coeff>"})
    EXPECT_TRUE(apres.contains(kept)) << kept;
}
