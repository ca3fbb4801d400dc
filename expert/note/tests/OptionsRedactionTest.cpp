// The report-writing options: what is stored and what starts again from its default, the rule of
// the second evolution, the factor filters, the memory warning.
#include "expert/note/OptionsRedaction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvane::expert {
namespace {

TEST(OptionsRedaction, StoredOptionsComeBackButCriteriaAndPicturesStartAgain) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("expert7.ini");
  TOptionsRedaction o;
  o.Affichage.Criteres = false;
  o.Inclure = true;
  o.Affichage.Definitions = false;
  o.Affichage.Favorables = 1;
  o.Affichage.Defavorables = 2;
  o.Complet = false;
  o.TailleGraphique = 70;
  o.Images[9] = true;
  ASSERT_TRUE(o.Ecrit(ini));
  const TOptionsRedaction back = TOptionsRedaction::Lit(ini);
  EXPECT_TRUE(back.Affichage.Criteres);
  EXPECT_FALSE(back.Inclure);
  EXPECT_FALSE(back.Affichage.Definitions);
  EXPECT_FALSE(back.Complet);
  EXPECT_EQ(back.TailleGraphique, 70);
  EXPECT_TRUE(back.Images[9]);
  EXPECT_EQ(back.Criteres().Favorables, TFiltreFacteurs::SeulsTres);
  EXPECT_EQ(back.Criteres().Defavorables, TFiltreFacteurs::Aucun);
  EXPECT_FALSE(back.Note().Definitions);
}

TEST(OptionsRedaction, RulesAndWarning) {
  for (const auto& [periodes, unN] : {std::pair{1, false}, {2, false}, {3, true}}) {
    TOptionsRedaction o;
    o.AppliqueRegles(periodes);
    EXPECT_EQ(o.Affichage.Un_N, unN) << periodes;
  }
  const struct {
    unsigned long long octets;
    const char* texte; // empty: no warning
  } cases[] = {{134217728ULL, "La mémoire de 128 Mo"}, {201326592ULL, ""}, {135217728ULL, "La mémoire de 128 Mo"}, {0, ""}};
  for (const auto& c : cases) {
    const QString w = TOptionsRedaction::AvertissementMemoire(c.octets);
    EXPECT_EQ(w.isEmpty(), *c.texte == 0) << c.octets;
    EXPECT_TRUE(w.contains(QString::fromUtf8(c.texte))) << w.toStdString();
  }
}

} // namespace
} // namespace zelvane::expert
