#include "expert/engine/model/Appreciation.h"

#include "expert/engine/model/Criteres.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/EngineSupport.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "expert/engine/model/ModelDictionary.h"
#include "expert/engine/knowledge/ObjectsXml.h"
#include "expert/engine/analysis/Scenario.h"
#include "expert/engine/knowledge/TextLibrary.h"

#include "platform/text/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace zelvane::expert {

TAppreciation::TAppreciation() { Code = kCode; }

TAppreciation::TAppreciation(const TXMLAppreciationType& node) : TAppreciation() {
  Libelle = kNom;
  NoteEtenduePos = node.NoteEtenduePos();
  NoteEtendueNeg = node.NoteEtendueNeg();
  ValeursExig = node.ValeursExig();
  ValeursMoy = node.ValeursMoy();
  ValeursInd = node.ValeursInd();
}

QString TAppreciation::ReduitCommentaire(const QString& text, bool historique) {
  if (text.contains(QLatin1Char('#'))) {
    const QStringList parts = text.split(QLatin1Char('#'));
    const QString second = parts.value(1).isEmpty() ? parts.value(0) : parts.value(1);
    return parts.value(0) + ReduitCommentaire(second, historique);
  }
  if (text.contains(QLatin1Char('-'))) {
    const QStringList parts = text.split(QLatin1Char('-'));
    return historique ? parts.value(0) : parts.value(1);
  }
  return text;
}

void TAppreciation::Calcule() {
  iProfil = 1;
  const int niveau = NiveauCourant();
  const QString seuils = niveau == 0 ? ValeursInd : niveau == 1 ? ValeursMoy : ValeursExig;
  Extended somme = 0;
  SommeFavorables = 0;
  if (Criteres.size() != 4 || std::find(Criteres.begin(), Criteres.end(), nullptr) != Criteres.end())
    MessageErreur(QStringLiteral("Erreur pendant APPRECIATION phase 3"));
  for (TCriteres* c : Criteres) {
    if (!c) continue;
    somme += c->Favorable * c->Coeff;
    SommeFavorables += c->Favorable;
  }
  Score = somme;
  const QStringList l = EntreesVirgule(Score >= 0 ? NoteEtenduePos : NoteEtendueNeg);
  Score = EntreeEtendue(l, RangEtendu(std::fabs(Score * 100 / 2) / 10, int(l.size())));

  // A rating the dossier imposes for the analysed period.
  TDataModule1& dm = DataModuleRef();
  const int periode = Defs().PeriodeCourante;
  Extended impose = 0;
  if (dm.FindCode(kCodeNoteImposee) && LitNoteImposee(dm.GetChamp(2 * periode + 2), impose) &&
      std::trunc(impose * 100) != std::trunc(Score * 100))
    Score = impose;

  const std::vector<Extended> s = ReadCommaOnlyList(seuils);
  // An empty threshold list gives the first position.
  int q = s.empty() ? 1 : int(s.size()) + 1;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] > Score * 2 - 10) {
      q = int(i) + 1;
      break;
    }
  QualificatifTexte = QualificatifDuRang(kPremierQualificatif, q);

  for (TCriteres* c : Criteres)
    if (c && c->Favorable >= 0) iProfil = std::uint16_t(iProfil + c->Indice);
  const int b = TexteProfil(iProfil);
  Metaphore = iProfil <= 16 ? GetTexte(b) : QString();
  TraceDebug(QStringLiteral("iProfil = %1, texte %2, metaphore = %3").arg(iProfil).arg(b).arg(Metaphore));
  // The profile's own texts: the criteria it counts favourable, then those it does not.
  const bool historique = Defs().bScenarioHistorique;
  Commentaire1 = iProfil <= 16 ? ReduitCommentaire(GetTexte(b + 1), historique) : QString();
  Commentaire2 = iProfil <= 16 ? ReduitCommentaire(GetTexte(b + 2), historique) : QString();
  // Two decimals under the program's decimal separator.
  ScoreTexte = QString::number(double(Score), 'f', 2).replace(QLatin1Char('.'), text::FormatSettings().DecimalSeparator);

  const TDictionnaireModele* d = DictionnaireModele();
  bool nuls = true;
  for (const char* nom : {"Chiffre d'affaires HT", "Produits d'exploitation", "Excédent brut d'exploitation",
                          "Résultat de l'exercice", "Total du bilan"}) {
    TObjBase* o = d ? d->Find(QString::fromUtf8(nom)) : nullptr;
    if (o && o->Valeurs && o->GetValeurCourante() != 0) nuls = false;
  }
  if (nuls) {
    QString titre;
    if (Defs().Scenarios && periode < Defs().Scenarios->Count()) titre = Defs().Scenarios->GetScenario(periode)->GetTitre();
    MessageErreur(GetTexte(9371) + QStringLiteral(" : ") + titre);
  }
}

bool TAppreciation::LitNoteImposee(const QString& texte, Extended& note) {
  // Computed: an empty cell, -1 or below in any decimal form, a text without digits; a rating
  // outside 0 to 10 is no rating.
  if (!std::any_of(texte.begin(), texte.end(), [](QChar c) { return c.isDigit(); })) return false;
  Extended v = 0;
  if (!TryStrToFloatLenient(DotToDecimal(texte.trimmed()), v) || v <= -1) return false;
  if (v < 0 || v > 10) {
    TraceDebug(QStringLiteral("Note globale imposée hors de 0 à 10 ignorée : %1").arg(texte));
    return false;
  }
  note = v;
  return true;
}

int TAppreciation::GetZone() {
  const long long s = ArrondiPair(Score * 100);
  if (s < SeuilZone(1, 1)) return 0;
  if (s < SeuilZone(1, 2)) return 1;
  if (s < SeuilZone(1, 3)) return 2;
  if (s < SeuilZone(1, 4)) return 4;
  if (s < SeuilZone(1, 5)) return 5;
  return 6;
}

} // namespace zelvane::expert
