#include "expert/editors/tests/EditingFixture.h"

#include "expert/editors/ValuesEditor.h"
#include "expert/engine/analysis/AnalyseTrans.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "expert/engine/model/Facteur.h"
#include "platform/text/NumberText.h"

#include <cmath>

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
  e.Running.Builder->AppliqueUnite(1, 2); // amounts shown in thousands
  ASSERT_EQ(Defs().DiviseurMonetaire, 1000);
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
  e.Running.Builder->AppliqueUnite(0, 0);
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

// A factor the dossier hands over with figures of its own, tried with another value of one component in its last period:
// that period takes the factor's formula over the new components; the other periods keep the
// factor's value, also once the model runs again; the grid and its memo show those values.
TEST(ValuesEditor, TypingOnePeriodKeepsTheOthersAndTheMemoReadsTheGrid) {
  TEditing e;
  e.Running.Analyse();
  const int n = Defs().NbPeriodesSelectionnees();
  ASSERT_GE(n, 2);
  const std::vector<int> periodes = Defs().PeriodesSelectionnees;
  auto formule = [](TFacteur* f, int p) {
    f->SetPeriode(p);
    Extended v = f->GetValeur(p);
    if (f->FormuleId != 0) v = f->CalcFormule();
    if (!f->Formule.isEmpty() && f->Composantes) v = f->CalcFormuleTexte();
    return v;
  };
  // A ratio of components, which the dossier then hands over with figures of its own.
  QString nom, code;
  for (TObjBase* o : e.Running.Builder->Facteurs) {
    auto* c = static_cast<TFacteur*>(o);
    if (c->Code.isEmpty() || !c->Composantes || c->Composantes->Count() < 2 || (c->FormuleId == 0 && c->Formule.isEmpty())) continue;
    bool significatif = true;
    for (int p : periodes) significatif = significatif && !IsNS(formule(c, p)) && formule(c, p) != 0;
    c->SetPeriode(Defs().PeriodeCourante);
    if (!significatif) continue;
    nom = c->Libelle;
    code = c->Code;
    break;
  }
  ASSERT_FALSE(nom.isEmpty());
  {
    const QString chemin = e.Running.Dir.filePath(QStringLiteral("expert.xml"));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    f.close();
    const QByteArray ligne = "<ROW CODE=\"" + QString(code).remove(QLatin1Char('-')).toLatin1() + "\" LIBELLE=\"ratio du dossier\" V1=\"60\" R1=\"\" V2=\"61\" R2=\"\" V3=\"62\" R3=\"\"/>";
    ASSERT_TRUE(xml.contains("</ROWDATA>"));
    xml.replace("</ROWDATA>", ligne + "\n  </ROWDATA>");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml);
  }
  e.Running.Analyse();
  auto* f = dynamic_cast<TFacteur*>(DictionnaireModele()->Find(nom));
  ASSERT_NE(f, nullptr);
  TValuesEditor v(e.Base);
  v.Affiche(f, n);
  std::vector<Extended> avant;
  for (int p : periodes) avant.push_back(f->GetValeur(p));
  std::vector<QString> affiches;
  const int k = v.NbComposantes();
  for (int c = 1; c <= n; ++c) affiches.push_back(v.Valeurs().Cell(k + 1, c));
  // The first component of the last period, doubled.
  int j = 1;
  Extended x = 0;
  while (j <= k && (v.Valeurs().Cell(j, n) == U("NS") || !TryStrToFloatLenient(v.Valeurs().Cell(j, n), x) || x == 0)) ++j;
  ASSERT_LE(j, k);
  v.Valeurs().SetCell(j, n, text::FormatFloat(QStringLiteral("###0.00"), double(x * 2 + 1)));
  QString error;
  ASSERT_TRUE(v.Appliquer(error)) << error.toStdString();
  e.Running.Builder->Run();
  for (int i = 0; i + 1 < n; ++i) EXPECT_EQ(f->GetValeur(periodes[std::size_t(i)]), avant[std::size_t(i)]) << "untyped period " << i;
  const Extended nouvelle = f->GetValeur(periodes.back());
  EXPECT_NE(nouvelle, avant.back());
  EXPECT_NEAR(double(nouvelle), double(formule(f, periodes.back())), 1e-9) << "the typed period follows the formula";
  f->SetPeriode(Defs().PeriodeCourante);
  v.Affiche(f, n);
  for (int c = 1; c < n; ++c) EXPECT_EQ(v.Valeurs().Cell(k + 1, c), affiches[std::size_t(c - 1)]) << c;
  EXPECT_EQ(v.Valeurs().Cell(k + 1, n), text::FormatFloat(QStringLiteral("#,##0.00"), double(nouvelle * f->MultiplyBy)));
  const QString memo = v.Memo();
  EXPECT_TRUE(memo.contains(U("passant de ") + f->FormatValeur(true, avant.front()) + U(" à ") + f->FormatValeur(true, nouvelle))) << memo.toStdString();
}
