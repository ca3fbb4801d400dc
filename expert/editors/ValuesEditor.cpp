#include "expert/editors/ValuesEditor.h"

#include "expert/engine/analysis/AnalyseTrans.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "expert/engine/knowledge/QualifsXml.h"
#include "platform/text/NumberText.h"
#include "shared/XmlFile.h"

#include <algorithm>
#include <cmath>

namespace zelvane::expert::editors {

namespace {
const QString kValeurNS = QStringLiteral("NS");
// The lists of the trend grid's list columns: column, direction, list, header words.
struct TListe {
  int Colonne;
  const char* Sens;
  const char* Liste;
  const char* Entete0;
  const char* Entete1;
};
const TListe kListes[] = {{0, "Favorable", "Notes", "Favorable", "Note"},   {1, "Favorable", "Valeurs1", "-", "Elevé"},
                          {2, "Favorable", "Valeurs2", "-", "Moyen"},       {3, "Favorable", "Valeurs3", "-", "Faible"},
                          {6, "Defavorable", "Notes", "Défavorable", "Note"}, {7, "Defavorable", "Valeurs1", "-", "Elevé"},
                          {8, "Defavorable", "Valeurs2", "-", "Moyen"},     {9, "Defavorable", "Valeurs3", "-", "Faible"}};
// The word columns: column, favourable, masculine.
struct TMots {
  int Colonne;
  bool Favorable, Masculin;
};
const TMots kMots[] = {{4, true, true}, {5, true, false}, {10, false, true}, {11, false, false}};
int Periode(int entree) { return Defs().PeriodesSelectionnees.at(std::size_t(entree)); }
} // namespace

pugi::xml_node TValuesEditor::NoeudTendances() const {
  return const_cast<TKnowledgeBase&>(FBase).File(TKnowledgeBase::kQualifs).Doc().document_element().child("Tendances");
}

QString TValuesEditor::LitQualificatif(int index, bool favorable, bool masculin) const {
  pugi::xml_node l = NoeudTendances().child("Francais").child(favorable ? "Favorable" : "Defavorable").child(masculin ? "Masculin" : "Feminin");
  int i = 0;
  for (pugi::xml_node q = l.child("Qualif"); q; q = q.next_sibling("Qualif"), ++i)
    if (i == index) return shared::XmlText(q.child_value());
  return {};
}

void TValuesEditor::EcritQualificatif(const QString& text, int index, bool masculin, bool favorable) {
  pugi::xml_node l = NoeudTendances().child("Francais").child(favorable ? "Favorable" : "Defavorable").child(masculin ? "Masculin" : "Feminin");
  if (!l || index < 0) return;
  int count = 0;
  for (pugi::xml_node q = l.child("Qualif"); q; q = q.next_sibling("Qualif")) ++count;
  for (; count <= index; ++count) l.append_child("Qualif"); // a short list gets the entries up to `index`
  pugi::xml_node q = l.child("Qualif");
  for (int i = 0; i < index; ++i) q = q.next_sibling("Qualif");
  q.text().set(text.toUtf8().constData());
}

void TValuesEditor::Affiche(TElementaire* objet, int nbPeriodes) {
  FObjet = objet;
  FN = std::clamp(nbPeriodes, 0, Defs().NbPeriodesSelectionnees());
  FMemo.clear();
  QString error;
  FBase.Open(TKnowledgeBase::kQualifs, error);
  auto* facteur = dynamic_cast<TFacteur*>(objet);
  FComposantes = facteur && facteur->Composantes ? facteur->Composantes->Count() : 0;
  const int k = FComposantes;
  FValeurs = TGridCells(k + 4, FN + 1);
  if (!objet) return;
  TExpertBuilder* b = BuilderCourant();
  for (int c = 1; c <= FN; ++c)
    if (b && Periode(c - 1) < b->Scenarios.Count()) FValeurs.SetCell(0, c, b->Scenarios.GetScenario(Periode(c - 1))->GetTitre());
  for (int j = 1; j <= k; ++j) {
    TObjBase* comp = facteur->Composantes->Items(j - 1);
    FValeurs.SetCell(j, 0, comp->GetLibelle());
    for (int c = 1; c <= FN; ++c) {
      Extended v = NS;
      try {
        v = comp->GetValeur(Periode(c - 1));
      } catch (const EExpertError&) {
      }
      FValeurs.SetCell(j, c, comp->NonSignificatif || IsNS(v) ? kValeurNS : text::FormatFloat(QStringLiteral("###0.00"), double(v)));
    }
  }
  FValeurs.SetCell(k + 1, 0, QStringLiteral("Valeur du facteur"));
  FValeurs.SetCell(k + 2, 0, QStringLiteral("Taux croissance en %"));
  FValeurs.SetCell(k + 3, 0, QStringLiteral("Qualificatif croissance"));
  TAnalyseTrans trend(objet);
  auto taux = [&](int de, int a) {
    const Extended r = trend.GetTauxCroissance(de, a);
    if (std::fabs(double(r)) != std::fabs(NS)) return text::FormatFloat(QStringLiteral("#,##0.00"), double(r)) + QLatin1Char('%');
    return QStringLiteral("NS (") + text::FormatFloat(QStringLiteral("#,##0.00"), double(trend.Taux)) + QStringLiteral("%)");
  };
  auto mots = [&](int de, int a) { return trend.GetMotEvolution(de, a) + QLatin1Char(' ') + trend.GetQualifTendance(de, a); };
  for (int i = 0; i < FN; ++i) {
    try {
      objet->SetPeriode(Periode(i));
      const Extended v = objet->GetValeur(Periode(i));
      FValeurs.SetCell(k + 1, i + 1, objet->NonSignificatif || IsNS(v) ? kValeurNS
                                                                       : text::FormatFloat(QStringLiteral("#,##0.00"), double(v * objet->MultiplyBy)));
      FValeurs.SetCell(k + 2, i + 1, i == 0 ? QStringLiteral("-") : taux(i - 1, i));
      FValeurs.SetCell(k + 3, i + 1, i == 0 ? QStringLiteral("-") : mots(i - 1, i));
    } catch (const EExpertError& e) {
      FValeurs.SetCell(k + 1, i + 1, kValeurNS);
    }
  }
  try {
    objet->SetPeriode(Defs().PeriodeCourante);
    if (FN >= 2) {
      FValeurs.SetCell(k + 2, 1, taux(0, FN - 1));
      FValeurs.SetCell(k + 3, 1, mots(0, FN - 1));
    }
  } catch (const EExpertError&) {
  }
  // Worded after the loop above computed each period: before it, the memo told other figures
  // than the grid's.
  try {
    FMemo = AnalyseProfil(*objet);
  } catch (const EExpertError& e) {
    FMemo = e.Message();
  }
  FAffiches = FValeurs;

  // The trend scale of the sensitivity in force.
  const qualifs::TEchelleTendances& s = Echelle().Seuils;
  FT = int(objet->TransversFavo == 1 ? s.SeuilsDefavorables.size() : s.SeuilsFavorables.size());
  FTendances = TGridCells(FT + 2, 12);
  const pugi::xml_node t = NoeudTendances();
  for (const TListe& l : kListes) {
    FTendances.SetCell(0, l.Colonne, QString::fromUtf8(l.Entete0));
    FTendances.SetCell(1, l.Colonne, QString::fromUtf8(l.Entete1));
    const QStringList items = SplitList(shared::XmlText(t.child(l.Sens).child_value(l.Liste)), QLatin1Char(' '));
    for (int r = 2; r < FT + 2; ++r) FTendances.SetCell(r, l.Colonne, items.value(r - 2));
  }
  for (const TMots& m : kMots) {
    FTendances.SetCell(1, m.Colonne, m.Masculin ? QStringLiteral("Masculin") : QStringLiteral("Feminin"));
    for (int i = 0; i < FT; ++i) FTendances.SetCell(i + 2, m.Colonne, LitQualificatif(i, m.Favorable, m.Masculin));
  }
}

bool TValuesEditor::EnregistreQualifs(QString& error) {
  error.clear();
  if (!FObjet) return true;
  if (!FBase.Open(TKnowledgeBase::kQualifs, error)) return false;
  pugi::xml_node t = NoeudTendances();
  QStringList gardees;
  for (const TListe& l : kListes) {
    if (FTendances.Cell(0, l.Colonne) != QString::fromUtf8(l.Entete0) || FTendances.Cell(1, l.Colonne) != QString::fromUtf8(l.Entete1)) {
      gardees << QStringLiteral("%1/%2 (colonne %3)").arg(QString::fromLatin1(l.Sens), QString::fromLatin1(l.Liste)).arg(l.Colonne + 1);
      continue;
    }
    pugi::xml_node liste = t.child(l.Sens).child(l.Liste);
    QStringList items = SplitList(shared::XmlText(liste.child_value()), QLatin1Char(' '));
    for (int r = 2; r < FT + 2; ++r) {
      const QString cell = FTendances.Cell(r, l.Colonne).trimmed();
      if (r - 2 < items.size()) items[r - 2] = cell;
      else if (!cell.isEmpty()) items << cell;
    }
    items.removeAll(QString());
    if (liste) liste.text().set(items.join(QLatin1Char(' ')).toUtf8().constData());
  }
  for (const TMots& m : kMots)
    for (int i = 0; i < FT; ++i)
      if (FTendances.Cell(i + 2, m.Colonne) != LitQualificatif(i, m.Favorable, m.Masculin))
        EcritQualificatif(FTendances.Cell(i + 2, m.Colonne), i, m.Masculin, m.Favorable);
  if (!FBase.Save(TKnowledgeBase::kQualifs, error)) return false;
  Echelle().Chargee = false; // read again at the next analysis
  if (!gardees.isEmpty()) {
    error = QStringLiteral("En-têtes modifiés : listes conservées telles qu'enregistrées : %1").arg(gardees.join(QStringLiteral(", ")));
    return false;
  }
  return true;
}

bool TValuesEditor::Appliquer(QString& error) {
  if (!EnregistreQualifs(error)) return false;
  auto* facteur = dynamic_cast<TFacteur*>(FObjet);
  if (facteur) AppliqueValeurs(*facteur);
  // Every view shows the values applied, whichever called: the criteria and the appreciation
  // are computed on them before any view is refreshed.
  if (TExpertBuilder* b = BuilderCourant()) b->Run();
  return true;
}

void TValuesEditor::AppliqueValeurs(TFacteur& facteur) {
  // Every typed value goes in first, whatever its period; only then is each period computed, so
  // that no period is computed over a mix of old and new components.
  std::vector<bool> tapee(std::size_t(FN + 1), false);
  for (int c = 1; c <= FN; ++c)
    for (int j = 1; j <= FComposantes; ++j) {
      const QString cell = FValeurs.Cell(j, c).trimmed();
      // Only what the user changed: a value put back as shown would lose its decimals past two.
      if (cell.isEmpty() || cell == FAffiches.Cell(j, c).trimmed()) continue;
      TObjBase* comp = facteur.Composantes->Items(j - 1);
      Extended v = NS;
      if (cell != kValeurNS) {
        if (!TryStrToFloatLenient(cell, v)) v = 0;
        if (auto* e = dynamic_cast<TElementaire*>(comp); e && e->IsMonetaire) v *= Extended(Defs().DiviseurMonetaire);
      }
      comp->SetValeur(Periode(c - 1), v);
      FAffiches.SetCell(j, c, FValeurs.Cell(j, c));
      tapee[std::size_t(c)] = true;
    }
  // A period where something was typed takes its factor's formula over the new components; the
  // others keep the factor's value, so that trying one year leaves the other years as they were.
  for (int c = 1; c <= FN; ++c) {
    const int p = Periode(c - 1);
    FObjet->SetPeriode(p);
    if (!tapee[std::size_t(c)]) continue;
    Extended v = facteur.GetValeur(p);
    if (facteur.FormuleId != 0) v = facteur.CalcFormule();
    if (!facteur.Formule.isEmpty() && facteur.Composantes) v = facteur.CalcFormuleTexte();
    facteur.SetValeur(p, v);
    FObjet->SetPeriode(p);
  }
  FObjet->SetPeriode(Defs().PeriodeCourante);
}

} // namespace zelvane::expert::editors
