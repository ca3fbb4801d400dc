#include "expert/note/ConsultationFacteur.h"

#include "expert/engine/knowledge/LanguageTable.h"

#include "expert/engine/analysis/AnalyseTrans.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/model/ModelDictionary.h"
#include "expert/note/EtatVues.h"
#include "expert/note/ImagesFacteur.h"

namespace zelvane::expert::note {

TEtatVues& EtatVues() {
  static TEtatVues etat;
  return etat;
}

void ResetEtatVues() { EtatVues() = TEtatVues(); }

namespace {

int ClasseTendance(TFacteur& f) {
  const int n = Defs().NbPeriodesSelectionnees();
  if (n < 1) return 13;
  try {
    if (!f.Profil) AnalyseProfil(f);
    return f.Profil ? f.Profil->GetClasseTendance(0, n - 1) : 13;
  } catch (const std::exception&) {
    return 13;
  }
}

bool SousDix(const QString& code) { return code == QLatin1String("950400060") || code == QLatin1String("950400080"); }

} // namespace

TConsultationFacteur::TConsultationFacteur() = default;

int TConsultationFacteur::ModeTri(int tri) {
  switch (tri) {
    case tFavorableDabord: return 0;
    case tAlphabetique: return 3;
    default: return 1;
  }
}

bool TConsultationFacteur::AngleEvolutionPossible() { return Defs().NbPeriodesSelectionnees() > 1 && Defs().bLigneTendance; }

void TConsultationFacteur::SetFavorables(bool coche) {
  Favorables = coche;
  if (!coche) Defavorables = true;
}

void TConsultationFacteur::SetDefavorables(bool coche) {
  Defavorables = coche;
  if (!coche) Favorables = true;
}

bool TConsultationFacteur::FiltreFacteur(TObjBase* objet) {
  auto* f = dynamic_cast<TFacteur*>(objet);
  if (!f) return false;
  Extended note = 0;
  try {
    note = f->CalcNote(0);
  } catch (const std::exception&) {
  }
  if (Defs().bTriParValeur) {
    if (!Defavorables && note < 0) return false;
    if (!Favorables && note >= 0) return false;
  } else {
    const int c = ClasseTendance(*f);
    if (!Defavorables && c < 17) return false;
    if (!Favorables && c >= 17) return false;
  }
  if (!Exploitation && f->Categorie == TCategorie::Exploitation) return false;
  if (!Bilan && f->Categorie == TCategorie::Bilan) return false;
  if (!Divers && f->Categorie == TCategorie::Divers) return false;
  if (f->Historique && Defs().bScenarioHistorique) return false;
  return f->ConsultFact;
}

bool TConsultationFacteur::Masque(TFacteur& f) {
  const TExpertDefs& d = Defs();
  try {
    if (d.bAnalyseTendance) {
      const int n = d.NbPeriodesSelectionnees();
      bool tousZero = true, tousSousDix = true, tousNS = true;
      for (int j = 0; j < n; ++j) {
        const Extended v = f.GetValeurSel(j);
        tousZero = tousZero && v == 0;
        tousSousDix = tousSousDix && v < 10;
        tousNS = tousNS && IsNS(v);
      }
      if (f.MasquerSiZero && (SousDix(f.Code) ? tousSousDix : tousZero)) return true;
      return f.MasquerSiNS && tousNS;
    }
    const Extended v = f.GetValeurCourante();
    if (f.MasquerSiZero && v == 0) return true;
    if (f.MasquerSiNS && IsNS(v)) return true;
    return SousDix(f.Code) && v < 10;
  } catch (const std::exception&) {
    return false;
  }
}

void TConsultationFacteur::RemplitListeFacteurs() {
  FFactColl.Clear();
  FLignes.clear();
  if (const TDictionnaireModele* d = DictionnaireModele())
    d->Iterate([this](const QString&, TObjBase* o) {
      if (FiltreFacteur(o)) FFactColl.Add(o);
      return true;
    });
  FFactColl.Trier(ModeTri(Tri));
  for (TObjBase* o : FFactColl) {
    auto* f = static_cast<TFacteur*>(o);
    if (!Masque(*f)) FLignes.push_back(f);
  }
}

QString TConsultationFacteur::LibelleListe() const {
  return TLanguageTable::Texte(QStringLiteral("%1 points faibles et/ou points forts caractérisent l'activité :")).arg(FLignes.size());
}

int TConsultationFacteur::IndexDe(const QString& libelle) const {
  for (std::size_t i = 0; i < FLignes.size(); ++i)
    if (FLignes[i]->GetLibelleLangue() == libelle) return int(i);
  return -1;
}

TConsultationFacteur::TImages TConsultationFacteur::ImagesLigne(TFacteur& f) {
  TImages images;
  try {
    f.CalcNote(0);
    images.Zone = f.GetZone();
  } catch (const std::exception&) {
  }
  const TExpertDefs& d = Defs();
  if (d.bAnalyseTendance && d.NbPeriodesSelectionnees() > 1 && d.bLigneTendance)
    images.Tendance = TImagesFacteur::ImageTendance(ClasseTendance(f));
  return images;
}

} // namespace zelvane::expert::note
