#pragma once
// The analysis of a house builder over six periods (a healthy year, a loss year with a negative
// self-financing capacity, a recovery and three forecasts) on a copy of the shipped knowledge base.
#include "KnowledgeBaseRun.h"

#include "expert/engine/analysis/AnalyseTrans.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/model/Facteur.h"

namespace zelvane::expert::testing {

class SixPeriodRunTest : public AnalysisRunTest {
protected:
  void SetUp() override {
    AnalysisRunTest::SetUp();
    QFile::remove(Path("expert.xml"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/data/constructeur-six-periodes.xml"), Path("expert.xml")));
  }
  // Every period analysed, the last forecast current.
  void ToutesLesPeriodes() {
    for (ListPer& p : FChoix.ListePeriodes) {
      p.Analysee = true;
      p.Visualisee = false;
    }
    FChoix.PeriodeSelection = int(FChoix.ListePeriodes.size()) - 1;
    FChoix.Valide(*FBuilder);
  }
  static QString Nombre(Extended v) { return QString::number(double(v), 'g', 17); }
  // What the analysis shows: the score, the criteria, and every factor's value, tranche, note,
  // qualifier, diagnostic and time profile, then export.log.
  QStringList Resultats() {
    TExpertBuilder& b = *FBuilder;
    const TAppreciation& g = *b.Appreciation;
    QStringList out{QStringLiteral("score;%1;%2;%3;%4;%5").arg(Nombre(g.Score), g.ScoreTexte).arg(g.iProfil).arg(g.QualificatifTexte, g.Metaphore)};
    for (TCriteres* c : {b.Critere1, b.Critere2, b.Critere3, b.Critere4})
      out << QStringLiteral("critere;%1;%2;%3;%4").arg(c->GetLibelle(), Nombre(c->Favorable)).arg(c->RangEtendu).arg(c->QualificatifTexte);
    for (TObjBase* o : b.Facteurs) {
      auto* f = static_cast<TFacteur*>(o);
      out << QStringLiteral("facteur;%1;%2;%3;%4;%5;%6;%7;%8")
                 .arg(f->Libelle, Nombre(f->GetValeurCourante()), f->GetValeurStr())
                 .arg(f->GetTranche())
                 .arg(Nombre(f->Note), f->GetQualificatif(), f->GetDiagnostic(), f->Profil ? f->Profil->TexteProfil() : QString());
    }
    out << ExportLog();
    return out;
  }
};

} // namespace zelvane::expert::testing
