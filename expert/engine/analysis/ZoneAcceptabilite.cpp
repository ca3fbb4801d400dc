#include "expert/engine/analysis/ZoneAcceptabilite.h"

#include "expert/engine/EngineSupport.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "platform/text/NumberText.h"

namespace zelvane::expert {

bool TZoneAcceptabilite::ZoneDe(Extended v, int& zone) const {
  const auto* f = dynamic_cast<const TFacteur*>(Objet);
  if (!f) return false;
  const Extended std_ = f->GetStd(NiveauCourant()), pire = f->GetPire(NiveauCourant());
  switch (f->TransversFavo) {
    case 0:
    case 2: zone = v > std_ ? 1 : v < pire ? -1 : 0; return true;
    case 1: zone = v < std_ ? 1 : v > pire ? -1 : 0; return true;
    default: return false;
  }
}

void TZoneAcceptabilite::CalcPoints() {
  NbSouhaitable = NbIntermediaire = NbProblematique = 0;
  try {
    for (int i = 0; i < NbPeriodes; ++i) {
      const Extended v = Objet->GetValeurSel(i);
      int z;
      if (IsNS(v) || !ZoneDe(v, z)) continue;
      (z > 0 ? NbSouhaitable : z < 0 ? NbProblematique : NbIntermediaire)++;
    }
  } catch (const std::exception&) {
    MessageErreur(QStringLiteral("Erreur intervenue pendant CalcPoints"));
  }
}

void TZoneAcceptabilite::CalcSegments() {
  SegSouhaitable = SegIntermediaire = SegProblematique = Traversees = 0;
  try {
    bool reference = false;
    int precedente = 0;
    for (int i = 0; i < NbPeriodes; ++i) {
      const Extended v = Objet->GetValeurSel(i);
      int z;
      if (IsNS(v) || !ZoneDe(v, z)) continue;
      if (i >= 2 && reference) {
        if (z == precedente) (z > 0 ? SegSouhaitable : z < 0 ? SegProblematique : SegIntermediaire)++;
        else if (z * precedente == -1) ++Traversees;
      }
      precedente = z;
      reference = true;
    }
  } catch (const std::exception&) {
    MessageErreur(QStringLiteral("Erreur intervenue pendant CalcSegments"));
  }
}

void TZoneAcceptabilite::Analyse() {
  NbPeriodes = std::uint16_t(Defs().NbPeriodesSelectionnees());
  CalcPoints();
  CalcSegments();
  const Extended n = NbPeriodes ? NbPeriodes : 1;
  const Extended ps = NbSouhaitable / n, pi = NbIntermediaire / n, pp = NbProblematique / n;
  if (ps > pi && ps > pp) ZoneDominante = 2;
  else if (pi > ps && pi > pp) ZoneDominante = 3;
  else if (pp > ps && pp > pi) ZoneDominante = 4;
  else if ((ps == pi && pp == 0) || (ps == pp && pi == 0) || (pi == pp && ps == 0)) ZoneDominante = 1;
  else ZoneDominante = 0;

  const int cs = NbSouhaitable, ci = NbIntermediaire, cp = NbProblematique;
  const int ss = SegSouhaitable, si = SegIntermediaire, sp = SegProblematique;
  if (cs == 0 && ci == 0 && cp == 0) TypeCommentaire = 0;
  else if (cs == 0 && ci == 0) TypeCommentaire = 3;
  else if (cs == 0 && cp == 0) TypeCommentaire = 2;
  else if (ci == 0 && cp == 0) TypeCommentaire = 1;
  else
    switch (ZoneDominante) {
      case 0: TypeCommentaire = ss == si && si == sp && Traversees == 0 ? 10 : 9; break;
      case 1: TypeCommentaire = ci == 0 ? 11 : cp != 0 ? 8 : 7; break;
      case 2: TypeCommentaire = si < ss && sp < ss ? 4 : ci != 0 ? 9 : 11; break;
      case 3: TypeCommentaire = ss < si && sp < si ? 5 : 9; break;
      default:
        if (si < sp && ss < sp) TypeCommentaire = cp / 2.0 <= sp ? 6 : 9;
        else TypeCommentaire = ci == 0 ? 11 : 9;
        break;
    }
}

Extended TZoneAcceptabilite::PremiereValeurSignificative() {
  for (int i = 0; i < Defs().NbPeriodesSelectionnees(); ++i) {
    const Extended v = Objet->GetValeurSel(i);
    if (!IsNS(v)) return v;
  }
  return 0;
}

Extended TZoneAcceptabilite::DerniereValeurSignificative() {
  for (int i = Defs().NbPeriodesSelectionnees() - 1; i >= 0; --i) {
    const Extended v = Objet->GetValeurSel(i);
    if (!IsNS(v)) return v;
  }
  return 0;
}

QString TZoneAcceptabilite::Position(Extended derniere) const {
  const auto* f = dynamic_cast<const TFacteur*>(Objet);
  const Extended std_ = f->GetStd(NiveauCourant()), pire = f->GetPire(NiveauCourant());
  auto ecrit = [this](Extended v) { return text::FormatFloat(Objet->GetMask(), double(v * Objet->MultiplyBy)).trimmed(); };
  QString s = GetTexte(62078) + ecrit(derniere) + GetTexte(62079);
  if (f->TransversFavo == 1) {
    if (derniere < std_) s += GetTexte(61002) + GetTexte(62080) + ecrit(std_);
    else if (derniere <= pire) s += GetTexte(61001) + GetTexte(62082) + ecrit(std_) + GetTexte(62083) + ecrit(pire);
    else s += GetTexte(61000) + GetTexte(62081) + ecrit(pire);
  } else {
    if (derniere > std_) s += GetTexte(61002) + GetTexte(62081) + ecrit(std_);
    else if (derniere < pire) s += GetTexte(61000) + GetTexte(62080) + ecrit(pire);
    else s += GetTexte(61001) + GetTexte(62082) + ecrit(pire) + GetTexte(62083) + ecrit(std_);
  }
  return s + QStringLiteral(").");
}

QString TZoneAcceptabilite::GetCommentaire() {
  Analyse();
  static const int kNoms[] = {61002, 61001, 61000};
  QString c;
  try {
    switch (TypeCommentaire) {
      case 0: c = GetTexte(61013); break;
      case 1: case 2: case 3: c = FormatTexte(GetTexte(61003), {GetTexte(kNoms[TypeCommentaire - 1])}); break;
      case 4: case 5: case 6: c = FormatTexte(GetTexte(61004), {GetTexte(kNoms[TypeCommentaire - 4])}); break;
      case 7: c = GetTexte(61005); break;
      case 8: c = GetTexte(61006); break;
      case 9: {
        const int cs = NbSouhaitable, ci = NbIntermediaire, cp = NbProblematique;
        int nom = 0;
        if (cs > ci && cs > cp) nom = 61002;
        else if (cp > cs && cp > ci) nom = 61000;
        else if (ci > cs && ci > cp) nom = 61001;
        c = nom ? FormatTexte(GetTexte(61007) + GetTexte(61015), {GetTexte(nom)}) : GetTexte(61007);
        c += Traversees != 0 ? GetTexte(61014) : QStringLiteral(".");
        break;
      }
      case 10: {
        // 61016 words a move towards the problematic zone, 61008 one towards the desirable zone.
        const bool baisse = PremiereValeurSignificative() >= DerniereValeurSignificative();
        const bool degrade = Objet->TransversFavo == 1 ? !baisse : baisse;
        c = GetTexte(degrade ? 61016 : 61008);
        break;
      }
      default: c = GetTexte(61009); break;
    }
    const int n = NbPeriodes;
    if (n > 2 && TypeCommentaire > 3) {
      const Extended derniere = Objet->GetValeurSel(n - 1);
      if (!IsNS(derniere) && dynamic_cast<const TFacteur*>(Objet)) c += Position(derniere);
    }
  } catch (const std::exception& e) {
    TraceDebug(Objet->Libelle + QStringLiteral(" zones : ") + QString::fromUtf8(e.what()));
  }
  return c;
}

} // namespace zelvane::expert
