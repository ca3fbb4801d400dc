#include "expert/engine/analysis/AnalyseTrans.h"

#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/EngineSupport.h"
#include "expert/engine/model/ObjBase.h"
#include "expert/engine/analysis/Scenario.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "platform/text/NumberText.h"

#include <cmath>

namespace zelvane::expert {

namespace {

QStringList Mots(const qualifs::TXMLQualifListType& list) {
  QStringList out;
  for (int i = 0, n = list.IsNull() ? 0 : list.Count(); i < n; ++i) out << list.Items(i);
  return out;
}

Extended Deuxieme(const std::vector<Extended>& seuils) { return seuils.size() >= 2 ? seuils[1] : seuils.empty() ? 0 : seuils[0]; }

} // namespace

TEchelle& Echelle() {
  static TEchelle echelle;
  return echelle;
}

void ChargeSeuilsTendance(int sensibilite) {
  const qualifs::TXMLQualificatifsType root = qualifs::GetQualificatifs(DataModuleRef().Qualifs());
  TEchelle e;
  e.Seuils = qualifs::ChargeSeuilsTendance(root, sensibilite);
  const auto francais = root.Tendances().Francais();
  e.FavorableMasculin = Mots(francais.Favorable().Masculin());
  e.FavorableFeminin = Mots(francais.Favorable().Feminin());
  e.DefavorableMasculin = Mots(francais.Defavorable().Masculin());
  e.DefavorableFeminin = Mots(francais.Defavorable().Feminin());
  e.Chargee = true;
  Echelle() = e;
}

void GetSeuilsTendance(bool defavorable, QString& text) {
  const auto& s = defavorable ? Echelle().Seuils.SeuilsDefavorables : Echelle().Seuils.SeuilsFavorables;
  for (Extended v : s) text += QLatin1Char('\t') + text::FloatToStr(double(v));
}

int TAnalyseTrans::ClasseDeNote(int note, bool positif) {
  switch (note) {
    case -6: return positif ? 7 : 8;
    case -3: return positif ? 9 : 10;
    case -1: return positif ? 11 : 12;
    case 0: return 18;
    case 1: return positif ? 17 : 19;
    case 5: return positif ? 20 : 21;
    case 7: return positif ? 22 : 23;
    default: return 13;
  }
}

int TAnalyseTrans::TexteAmplitude(Extended v) {
  static const std::pair<double, int> kBornes[] = {{0.75, 62097}, {0.5, 62096}, {0.3, 62095}, {0.25, 62094}, {0.2, 62093},
                                                   {0.18, 62092}, {0.15, 62091}, {0.12, 62090}, {0.1, 62089}, {0.08, 62088},
                                                   {0.06, 62087}, {0.04, 62086}, {0.02, 62085}, {0, 62084}};
  for (const auto& [borne, texte] : kBornes)
    if (v > borne) return texte;
  return 0;
}

TAnalyseTrans::TAnalyseTrans(TElementaire* objet) : Objet(objet) {
  if (!Echelle().Chargee) ChargeSeuilsTendance();
  Feminin = true;
  TransversFavo = objet->TransversFavo;
  IsMonetaire = objet->IsMonetaire;
  TypeTransvers = objet->TypeTransvers;
  Mask = objet->GetMask();
  MultiplyBy = objet->MultiplyBy;
  FN = Defs().NbPeriodesSelectionnees();
  std::vector<Extended> v(static_cast<std::size_t>(FN));
  for (int i = 0; i < FN; ++i) {
    v[std::size_t(i)] = objet->GetValeurSel(i);
    ValeurMax = std::max(ValeurMax, v[std::size_t(i)] * MultiplyBy);
    if (IsNS(v[std::size_t(i)])) ValeursNS = true;
  }
  Mot(0);
  if (FN == 0) {
    // No analysed period: nothing to describe.
    NonNul = false;
    return;
  }
  const Extended b = v[0] != 0 ? v[0] * MultiplyBy : ValeurMax;
  Tolerance = b * SeuilSignif / 100;
  auto dansBande = [this](Extended x) { return -Tolerance < x * MultiplyBy && x * MultiplyBy < Tolerance; };
  for (int i = 0; i < FN - 1 && dansBande(v[std::size_t(i)]); ++i) ++NbZerosDebut;
  if (NbZerosDebut + 1 == FN) NonNul = false;
  for (int n = FN - 1; n >= 1 && dansBande(v[std::size_t(n)]); --n) ++NbZerosFin;
  if (NonNul) {
    NbPoints = FN - NbZerosDebut - NbZerosFin;
  } else {
    NbZerosDebut = 0;
    NbZerosFin = 0;
    NbPoints = FN;
  }
  for (int e = NbZerosDebut; e <= FN - NbZerosFin - 1; ++e) Points.push_back({v[std::size_t(e)] * MultiplyBy, QChar(), false});
  if (ValeursNS) return;
  TauxStocke = GetTauxCroissance(0, FN - 1);
  Classifie();
}

void TAnalyseTrans::Classifie() {
  const int n = int(Points.size());
  for (int a = 0; a + 1 < n; ++a) {
    TPoint& p = Points[std::size_t(a)];
    const Extended x = p.Valeur, y = Points[std::size_t(a + 1)].Valeur;
    p.Classe = x > y ? QLatin1Char('d') : x == y ? QLatin1Char('s') : QLatin1Char('m');
    Extended b = std::fabs(x), c = std::fabs(y);
    if (b > c) Tolerance = b * SeuilSignif / 100;
    else if (b < c) Tolerance = c * SeuilSignif / 100;
    if (c >= b - Tolerance && c <= b + Tolerance && c != b) {
      p.QuasiStable = true;
    } else {
      p.QuasiStable = false;
      if (b < c) std::swap(b, c);
    }
    if (b != 0) VariationMax = std::max(VariationMax, (b - c) / b);
  }
  QChar precedente;
  auto compte = [this](QChar classe) {
    if (classe == QLatin1Char('m')) ++NbMontees;
    else if (classe == QLatin1Char('d')) ++NbDescentes;
    else if (classe == QLatin1Char('s')) ++NbStables;
  };
  for (int i = 0; i < n; ++i) {
    TPoint& p = Points[std::size_t(i)];
    if (p.QuasiStable) {
      if (i != 0) continue;
      int j = 0;
      while (j < n - 1 && Points[std::size_t(j)].QuasiStable) ++j;
      compte(Points[std::size_t(j)].Classe);
      p.Classe = Points[std::size_t(j)].Classe;
      precedente = p.Classe;
      continue;
    }
    if (p.Classe != precedente) {
      compte(p.Classe);
      precedente = p.Classe;
    }
  }
  const int m = NbMontees, d = NbDescentes, s = NbStables;
  const QChar premiere = n > 0 ? Points[0].Classe : QChar();
  const QChar derniere = n >= 2 ? Points[std::size_t(n - 2)].Classe : QChar();
  const bool uneStable = premiere == QLatin1Char('s') || derniere == QLatin1Char('s');
  TypeProfil = 0;
  if (m == 0 && d == 0) TypeProfil = 2;
  else if (m == 0 && d == 1 && s == 0) TypeProfil = 0;
  else if (m == 0 && d == 1 && s == 1) { if (uneStable) TypeProfil = 6; }
  else if (m == 0 && d == 1) TypeProfil = 6;
  else if (m == 0 && s >= 1) TypeProfil = 6;
  else if (m == 0) TypeProfil = 0;
  else if (m == 1 && d == 0 && s == 0) TypeProfil = 1;
  else if (m == 1 && d == 0 && s == 1) { if (uneStable) TypeProfil = 5; }
  else if (m == 1 && d == 0) TypeProfil = 5;
  else if (m == 1 && d == 1 && s == 0) {
    if (premiere == QLatin1Char('m')) TypeProfil = 8;
    else if (premiere == QLatin1Char('d')) TypeProfil = 9;
  } else if (m == 1 && d == 1 && s == 1) {
    if (premiere == QLatin1Char('s')) TypeProfil = 7;
    else if (premiere == QLatin1Char('m') && derniere == QLatin1Char('d')) TypeProfil = 3;
    else if (premiere == QLatin1Char('m') && derniere == QLatin1Char('s')) TypeProfil = 8;
    else if (premiere == QLatin1Char('d') && derniere == QLatin1Char('m')) TypeProfil = 4;
    else if (premiere == QLatin1Char('d') && derniere == QLatin1Char('s')) TypeProfil = 9;
  } else if (m == 1) TypeProfil = 7;
  else if (d == 0) TypeProfil = 5;
  else TypeProfil = 7;
  if (n > 0) {
    const Extended first = Points.front().Valeur, last = Points.back().Valeur;
    Dominance = first > last ? 1 : first < last ? 2 : 0;
  }
}

Extended TAnalyseTrans::GetTauxCroissance(int de, int a) {
  Ecart = NS;
  Taux = NS;
  if (de < 0 || a < 0 || de >= FN || a >= FN) return 0;
  Extended x = Objet->GetValeurSel(de);
  const Extended y = Objet->GetValeurSel(a);
  if (IsNS(x) || IsNS(y)) return 0;
  Ecart = y - x;
  if (x == 0) x = Extended(0.001);
  const Extended pct = std::fabs(Ecart) / std::fabs(x) * 100;
  Taux = y > x ? pct : -pct;
  if (pct < Echelle().Seuils.SeuilNS) return Taux;
  return Ecart > 0 ? Extended(-NS) : Extended(NS);
}

QString TAnalyseTrans::Mot(Extended x) {
  const auto& e = Echelle();
  const bool listeFavorable = (TransversFavo != 1 && x >= 0) || (TransversFavo == 1 && x < 0);
  const auto& seuils = listeFavorable ? e.Seuils.SeuilsFavorables : e.Seuils.SeuilsDefavorables;
  SeuilSignif = Deuxieme(seuils);
  const bool motsFavorables = (TransversFavo != 1 && TauxStocke >= 0) || (TransversFavo == 1 && TauxStocke <= 0);
  const QStringList& mots = motsFavorables ? (Feminin ? e.FavorableFeminin : e.FavorableMasculin)
                                           : (Feminin ? e.DefavorableFeminin : e.DefavorableMasculin);
  Feminin = true;
  for (int d = int(seuils.size()) - 1; d >= 0; --d)
    if (std::fabs(x) >= seuils[std::size_t(d)]) return mots.value(d);
  return QString();
}

QString TAnalyseTrans::GetQualifTendance(int de, int a) {
  TauxStocke = GetTauxCroissance(de, a);
  return Mot(TauxStocke).trimmed();
}

QString TAnalyseTrans::GetMotEvolution(int de, int a) {
  TauxStocke = GetTauxCroissance(de, a);
  if (SeuilSignif >= std::fabs(TauxStocke)) return QStringLiteral("évolution");
  const bool hausse = TauxStocke > 0;
  switch (TransversFavo) {
    case 0: return hausse ? QStringLiteral("amélioration") : QStringLiteral("dégradation");
    case 1: return hausse ? QStringLiteral("dégradation") : QStringLiteral("amélioration");
    case 2: return hausse ? QStringLiteral("augmentation") : QStringLiteral("diminution");
    default: return QStringLiteral("évolution");
  }
}

int TAnalyseTrans::GetClasseTendance(int de, int a) {
  GetTauxCroissance(de, a);
  if (IsNS(Taux)) return 13;
  if (TransversFavo == 2) return Taux > 0 ? 15 : Taux < 0 ? 16 : 14;
  const auto& e = Echelle().Seuils;
  const bool favorable = (TransversFavo == 1 && Taux < 0) || (TransversFavo != 1 && Taux >= 0);
  const auto& seuils = favorable ? e.SeuilsFavorables : e.SeuilsDefavorables;
  const auto& notes = favorable ? e.NotesFavorables : e.NotesDefavorables;
  for (int d = int(seuils.size()) - 1; d >= 0; --d)
    if (seuils[std::size_t(d)] <= std::fabs(Taux) && std::size_t(d) < notes.size())
      return ClasseDeNote(notes[std::size_t(d)], TauxStocke >= 0);
  return 13;
}

QString TAnalyseTrans::TitrePosition(int position) const {
  const auto& p = Defs().PeriodesSelectionnees;
  const TScenarios* s = Defs().Scenarios;
  if (position < 0 || position >= int(p.size()) || !s || p[std::size_t(position)] >= s->Count()) return QString();
  return s->GetScenario(p[std::size_t(position)])->GetTitre();
}

QString TAnalyseTrans::TauxTexte() const {
  QString t = text::FormatFloat(Mask, double(Taux));
  if (Taux > 0 && Taux < 1) t = QLatin1Char('0') + t;
  else if (Taux < 0 && Taux > -1) t.replace(QLatin1Char('-'), QStringLiteral("-0"));
  return t;
}

QString TAnalyseTrans::TexteProfil() {
  if (ValeursNS) return QStringLiteral("Du fait de valeurs non significatives l'analyse ne peut être éffectuée");
  QString s = QStringLiteral("On observe un profil ");
  if (!NonNul) return s + QStringLiteral("nul.");
  if (NbZerosDebut > 0) s += QStringLiteral("en plateau nul jusqu'à l'exercice ") + TitrePosition(NbZerosDebut) + QStringLiteral(", puis ");
  const QString phraseA = Dominance == 1 ? QStringLiteral(" dominé par la 2ème période")
                        : Dominance == 2 ? QStringLiteral(" dominé par la 1ère période")
                                         : QStringLiteral(" avec aucune période dominante");
  const QString phraseB = Dominance == 1 ? QStringLiteral(" dominé par la 1ère période")
                        : Dominance == 2 ? QStringLiteral(" dominé par la 2ème période")
                                         : QStringLiteral(" avec aucune période dominante");
  switch (TypeProfil) {
    case 0: case 6: s += QStringLiteral("en diminution continue"); break;
    case 1: case 5: s += QStringLiteral("en augmentation continue"); break;
    case 2: s += QStringLiteral("stable"); break;
    case 3: s += QStringLiteral("avec un plateau supérieur") + phraseA; break;
    case 4: s += QStringLiteral("avec un plateau inférieur") + phraseB; break;
    case 7: {
      const int t = TexteAmplitude(VariationMax);
      s += QStringLiteral("à fluctuations") + (t ? GetTexte(t) : QString());
      break;
    }
    case 8: s += QStringLiteral("en pic") + phraseA; break;
    case 9: s += QStringLiteral("en creux") + phraseB; break;
    default: break;
  }
  if (NbZerosFin > 0) s += QStringLiteral(", puis nul à partir de l'exercice ") + TitrePosition(FN - NbZerosFin);
  // Nil only when the first and last values agree; a change below the scale is named as such.
  const bool nulle = TypeProfil == 2 && TauxStocke == 0;
  if (nulle) {
    s += QStringLiteral(". L'évolution sur la période est caractérisée par une évolution nulle");
  } else {
    QString w;
    const bool hausse = TauxStocke > 0;
    switch (TransversFavo) {
      case 0: w = hausse ? QStringLiteral("amélioration ") : QStringLiteral("dégradation "); break;
      case 1: w = hausse ? QStringLiteral("dégradation ") : QStringLiteral("amélioration "); break;
      case 2: w = hausse ? QStringLiteral("augmentation ") : QStringLiteral("diminution "); break;
      default: w = QStringLiteral("évolution "); break;
    }
    const QString mot = Mot(TauxStocke).trimmed();
    w = mot.isEmpty() ? QStringLiteral("évolution non significative") : w + mot;
    // Only the added clause is formatted, so that a "%" of a period title stays as it is.
    s += FormatTexte(QStringLiteral(". L'évolution sur la période est caractérisée par une %s, le facteur passant de %s à %s"),
                     {w, Objet->FormatValeur(true, Objet->GetValeurSel(0)), Objet->FormatValeur(true, Objet->GetValeurSel(FN - 1))});
  }
  if (TypeTransvers == 1 && TauxStocke != 0 && !nulle) s += QStringLiteral(" soit un taux de ") + TauxTexte() + QLatin1Char('%');
  return s + QLatin1Char('.');
}

QString AnalyseProfil(TElementaire& objet) {
  objet.Profil.reset();
  objet.Profil = std::make_unique<TAnalyseTrans>(&objet);
  return objet.Profil->TexteProfil();
}

} // namespace zelvane::expert
