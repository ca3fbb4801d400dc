#pragma once
// Fixtures of the view tests: one application for the program, a factor with values set by hand,
// and the shipped knowledge base run on its sample dossier.
#include "KnowledgeBaseRun.h"

#include "expert/engine/model/Facteur.h"

#include <QApplication>

namespace zelvane::expert::note::testing {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "note_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// A factor without components whose values per period are given.
inline std::unique_ptr<TFacteur> FacteurManuel(const std::vector<double>& valeurs, bool plusEstPire, double pire, double std,
                                               const QString& mask = QStringLiteral("#,##0.00")) {
  auto f = std::make_unique<TFacteur>();
  f->Libelle = f->LibelleLangue = QStringLiteral("Facteur d'essai");
  f->Code = QStringLiteral("123");
  f->MultiplyBy = 1;
  f->Mask = mask;
  f->TransversFavo = plusEstPire ? 1 : 0;
  f->AcceptabiliteOn = true;
  f->Valeurs = TabChampRec(valeurs.size());
  for (std::size_t i = 0; i < valeurs.size(); ++i) f->SetValeur(int(i), valeurs[i]);
  for (int n = 0; n < 3; ++n) {
    f->SetPire(n, pire);
    f->SetStd(n, std);
  }
  return f;
}

// The shipped knowledge base and its sample dossier, with the application the views need.
class NoteRunTest : public zelvane::expert::testing::AnalysisRunTest {
protected:
  void SetUp() override {
    EnsureApplication();
    AnalysisRunTest::SetUp();
  }
};

} // namespace zelvane::expert::note::testing
