#include "expert/note/AppreciationGlobale.h"

#include "expert/engine/knowledge/LanguageTable.h"

#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/note/ConsultationFacteur.h"
#include "expert/note/ImagesFacteur.h"
#include "platform/richtext/RichTextDocument.h"

namespace zelvane::expert::note {

std::vector<TCriteres*> TAppreciationGlobale::RemplitCriteres(TExpertBuilder& builder) const {
  std::vector<TCriteres*> out;
  for (TObjBase* o : builder.CollectionCriteres) {
    auto* c = dynamic_cast<TCriteres*>(o);
    if (!c || (c->Genre == 2 && !Defs().bNormalite)) continue;
    out.push_back(c);
  }
  return out;
}

void TAppreciationGlobale::ChargeFacteurs(TExpertBuilder& builder) {
  FFactColl.Clear();
  for (TObjBase* o : builder.Facteurs) FFactColl.Add(o);
  FFactColl.Trier(1);
}

void TAppreciationGlobale::ListeFacteurs(TCriteres* critere) {
  FFacteurs.clear();
  FCritere = critere;
  if (!critere) return;
  FFactColl.SetAxe(critere->Genre);
  FFactColl.Trier(TConsultationFacteur::ModeTri(Tri));
  for (TObjBase* o : FFactColl) {
    auto* f = dynamic_cast<TFacteur*>(o);
    if (!f) continue;
    if (f->Historique && Defs().bScenarioHistorique) continue;
    if (f->GetCoeff(critere->Genre, 0) == 0) continue;
    Extended v = 0, note = 0;
    try {
      v = f->GetValeurCourante();
      note = f->CalcNote(critere->Genre);
    } catch (const std::exception&) {
    }
    if (f->MasquerSiZero && v == 0) continue;
    if (f->MasquerSiNS && IsNS(v)) continue;
    if (!PlutotDefavorables && note < 0) continue;
    if (!PlutotFavorables && note >= 0) continue;
    FFacteurs.push_back(f);
  }
}

QString TAppreciationGlobale::MotCritere(const QString& libelle) {
  const QStringList mots = libelle.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // A one-word label is taken whole.
  return mots.size() >= 2 ? mots[1] : libelle.trimmed();
}

QString TAppreciationGlobale::LibelleFacteurs() const {
  const QString mot = FCritere ? MotCritere(FCritere->GetLibelleLangue()) : QString();
  return TLanguageTable::Texte(QStringLiteral("Les %1 facteurs suivants ont permis d'apprécier le critère \"%2\" :"))
      .arg(FFacteurs.size())
      .arg(mot);
}

void TAppreciationGlobale::SetPlutotFavorables(bool coche) {
  PlutotFavorables = coche;
  if (!coche) PlutotDefavorables = true;
}

void TAppreciationGlobale::SetPlutotDefavorables(bool coche) {
  PlutotDefavorables = coche;
  if (!coche) PlutotFavorables = true;
}

QString TAppreciationGlobale::Conclusion(const QString& qualificatif) {
  const QString mot = qualificatif.simplified();
  return mot.isEmpty() ? QString() : QStringLiteral("une trajectoire ") + mot;
}

void TAppreciationGlobale::EcritSynthese(richtext::TRichTextDocument& doc, TExpertBuilder& builder) const {
  TAppreciation* a = builder.Appreciation;
  doc.RichTextClear();
  doc.SetSelStart(0);
  doc.SetIndentL(80);
  doc.SetForeColor(0);
  if (!a) return;
  const QString conclusion = Conclusion(a->QualificatifTexte);
  if (!conclusion.isEmpty()) {
    doc.SetSelText(QStringLiteral("L'analyse de cette situation permet d'envisager "));
    doc.SetForeColor(int(TObjBase::GetCouleur(a->GetSmiley(), false)));
    doc.SetSelText(conclusion + QStringLiteral(".\r\n"));
    doc.SetIndentT(20);
  }
  doc.SetForeColor(0);
  QString t = QStringLiteral("Le score ZELVANE s'établit à ") + a->ScoreTexte + QStringLiteral("/10.\r\n") +
              QStringLiteral("Critères plutôt favorables : ") + a->Commentaire1 + QStringLiteral("\r\n") +
              QStringLiteral("Critères plutôt défavorables : ") + a->Commentaire2 + QStringLiteral("\r\n");
  if (Metaphore) t += QStringLiteral("Métaphore : ") + a->Metaphore;
  doc.SetSelText(t);
  doc.SetSelStart(0);
}

} // namespace zelvane::expert::note
