#include "expert/editors/tests/EditingFixture.h"

#include "expert/editors/ValuesEditor.h"
#include "expert/engine/analysis/AnalyseTrans.h"
#include "expert/engine/model/Facteur.h"

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::editors;
using namespace zelvane::expert::editors::testing;

namespace {
// The first factor with a monetary component.
TFacteur* FacteurMonetaire(TExpertBuilder& b) {
  for (TObjBase* o : b.Facteurs) {
    auto* f = static_cast<TFacteur*>(o);
    if (f->Composantes && f->Composantes->Count() > 0)
      if (auto* e = dynamic_cast<TElementaire*>(f->Composantes->Items(0)); e && e->IsMonetaire) return f;
  }
  return nullptr;
}
} // namespace

TEST(ValuesEditor, GridsOverTheAnalysedPeriods) {
  TAnalysed e;
  const int n = Defs().NbPeriodesSelectionnees();
  ASSERT_GE(n, 2);
  TValuesEditor v(e.Base);
  auto* elementaire = static_cast<TElementaire*>(DictionnaireModele()->Find(U("Total du bilan")));
  v.Affiche(elementaire, n);
  EXPECT_EQ(v.Valeurs().Rows(), 4);
  EXPECT_EQ(v.Valeurs().Columns(), n + 1);
  EXPECT_EQ(v.Valeurs().Cell(1, 0), U("Valeur du facteur"));
  EXPECT_EQ(v.Valeurs().Cell(3, 0), U("Qualificatif croissance"));

  TFacteur* f = FacteurMonetaire(*e.Running.Builder);
  ASSERT_NE(f, nullptr);
  v.Affiche(f, 2);
  const int k = f->Composantes->Count();
  EXPECT_EQ(v.NbComposantes(), k);
  EXPECT_EQ(v.Valeurs().Rows(), k + 4);
  EXPECT_EQ(v.Valeurs().Cell(1, 0), f->Composantes->Items(0)->GetLibelle());
  EXPECT_EQ(v.Valeurs().Cell(k + 2, 1), v.Valeurs().Cell(k + 2, 2)) << "with two periods both columns span them";
  EXPECT_EQ(v.Tendances().Cell(0, 0), U("Favorable"));
  EXPECT_EQ(v.Tendances().Cell(1, 7), U("Elevé"));
  EXPECT_EQ(v.Tendances().Cell(2, 4), v.LitQualificatif(0, true, true));
  EXPECT_FALSE(v.Tendances().Cell(2, 4).isEmpty());
}

TEST(ValuesEditor, OnlyChangedComponentValuesAreApplied) {
  TAnalysed e;
  Defs().DiviseurMonetaire = 1000;
  TFacteur* f = FacteurMonetaire(*e.Running.Builder);
  ASSERT_NE(f, nullptr);
  const int n = Defs().NbPeriodesSelectionnees();
  TValuesEditor v(e.Base);
  v.Affiche(f, n);
  auto* c0 = static_cast<TElementaire*>(f->Composantes->Items(0));
  const int p0 = Defs().PeriodesSelectionnees[0], p1 = Defs().PeriodesSelectionnees[1];
  std::vector<Extended> avant;
  for (int p : Defs().PeriodesSelectionnees) avant.push_back(c0->Valeurs->at(std::size_t(p)).V);
  QString error;
  ASSERT_TRUE(v.Appliquer(error)) << error.toStdString();
  for (std::size_t i = 0; i < avant.size(); ++i)
    EXPECT_EQ(c0->Valeurs->at(std::size_t(Defs().PeriodesSelectionnees[i])).V, avant[i]) << "untouched values keep every decimal";
  v.Valeurs().SetCell(1, 1, U("12,5"));
  v.Valeurs().SetCell(1, 2, QString()); // emptied: unchanged
  ASSERT_TRUE(v.Appliquer(error)) << error.toStdString();
  EXPECT_EQ(c0->Valeurs->at(std::size_t(p0)).V, Extended(12500)) << "a monetary value typed in thousands";
  EXPECT_EQ(c0->Valeurs->at(std::size_t(p1)).V, avant[1]);
  v.Valeurs().SetCell(1, 1, U("NS"));
  ASSERT_TRUE(v.Appliquer(error));
  EXPECT_TRUE(IsNS(c0->Valeurs->at(std::size_t(p0)).V));
  Defs().DiviseurMonetaire = 1;
}

TEST(ValuesEditor, TrendScaleIsWrittenBackAndReadAgain) {
  TAnalysed e;
  TFacteur* f = FacteurMonetaire(*e.Running.Builder);
  ASSERT_NE(f, nullptr);
  TValuesEditor v(e.Base);
  v.Affiche(f, Defs().NbPeriodesSelectionnees());
  const int rows = v.Tendances().Rows();
  ASSERT_GT(rows, 2);
  v.Tendances().SetCell(2, 2, U("4")); // Favorable/Valeurs2
  v.Tendances().SetCell(3, 5, U("légère, vraiment"));
  v.Tendances().SetCell(1, 8, U("Moyennement")); // a header changed: that list is kept
  v.Tendances().SetCell(2, 8, U("77"));
  QString error;
  EXPECT_FALSE(v.EnregistreQualifs(error));
  EXPECT_TRUE(error.contains(U("Defavorable/Valeurs2"))) << error.toStdString();
  const QByteArray written = ReadAll(e.User.filePath(QStringLiteral("Qualifs.xml")));
  EXPECT_TRUE(written.contains("<Valeurs2>4 5 10 15 30</Valeurs2>")) << written.toStdString();
  EXPECT_TRUE(written.contains("<Valeurs2>2 5 10 15 30</Valeurs2>")) << "the unfavourable list as stored";
  EXPECT_TRUE(written.contains(U("<Qualif>légère, vraiment</Qualif>").toUtf8()));
  EXPECT_EQ(ReadAll(e.User.filePath(QStringLiteral("Qualifs.xml"))).count('\n'), ReadAll(e.Running.Dir.filePath(QStringLiteral("Qualifs.xml"))).count('\n'));
  TAnalyseTrans again(f);
  ASSERT_FALSE(Echelle().Seuils.SeuilsFavorables.empty());
  EXPECT_EQ(Echelle().Seuils.SeuilsFavorables[0], Extended(4)) << "the scale is read again";
}
