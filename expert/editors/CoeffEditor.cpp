#include "expert/editors/CoeffEditor.h"

#include "expert/editors/ObjectReferences.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "platform/text/NumberText.h"
#include "shared/XmlFile.h"

#include <cmath>
#include <cstring>

namespace zelvane::expert::editors {

namespace {
const QString kCoeffNS = QStringLiteral("NS");
QString F3(Extended v) { return text::FormatFloat(QStringLiteral("#0.000"), double(v)); }
Extended Lit(const QString& text) {
  Extended v = 0;
  return TryStrToFloatLenient(text, v) ? v : 0;
}
// The coefficient fields of a code: plain, historical.
std::pair<int TFacteur::*, int TFacteur::*> Champs(int code) {
  switch (code) {
  case 1: return {&TFacteur::ViabiliteCoeff, &TFacteur::HViabiliteCoeff};
  case 2: return {&TFacteur::RealismeCoeff, &TFacteur::HRealismeCoeff};
  case 3: return {&TFacteur::RentabiliteCoeff, &TFacteur::HRentabiliteCoeff};
  default: break;
  }
  return {&TFacteur::SecuriteCoeff, &TFacteur::HSecuriteCoeff};
}
const char* const kNomsCoeff[4][2] = {{"ViabiliteCoeff", "HViabiliteCoeff"}, {"RealismeCoeff", "HRealismeCoeff"},
                                      {"RentabiliteCoeff", "HRentabiliteCoeff"}, {"SecuriteCoeff", "HSecuriteCoeff"}};
} // namespace

int TCoeffEditor::Axe(int code) { return code == 3 ? 4 : code == 4 ? 3 : code; }

long long TCoeffEditor::Rang(Extended moyenne) {
  long long rang = std::llround(std::nearbyint(double(moyenne / 2 * 10 + 1))); // half to even
  if (rang < 0) --rang;
  return rang;
}

QString TCoeffEditor::NoteEtiree(long long rang, const QString& pos, const QString& neg) {
  const QStringList mots = (rang >= 0 ? pos : neg).split(QLatin1Char(','));
  const long long mot = rang >= 0 ? rang : -rang;
  if (mot < 1 || mot > mots.size()) return {};
  return mots[int(mot - 1)].trimmed().replace(QLatin1Char('.'), QLatin1Char(','));
}

bool TCoeffEditor::Historique() { return Defs().bScenarioHistorique; }

TCriteres* TCoeffEditor::Critere(int code) const {
  for (TObjBase* o : FBuilder.CollectionCriteres)
    if (o->Code.trimmed() == QString::number(code)) return static_cast<TCriteres*>(o);
  return nullptr;
}

void TCoeffEditor::RemplitGrille() {
  TSortedFacteursCollection tri(50, false);
  for (TObjBase* o : FBuilder.Facteurs)
    if (auto* f = dynamic_cast<TFacteur*>(o); f && f->GetAppreciationGlobale()) tri.Add(f);
  tri.Trier(3);
  FFacteurs.clear();
  for (TObjBase* o : tri) FFacteurs.push_back(static_cast<TFacteur*>(o));
  const int n = NbFacteurs();
  FHaut = TGridCells(n + 9, 17);
  static const char* const kEntetes[4] = {"Note", "Coeff", "HCoeff", "Total"};
  for (int c = 1; c <= 4; ++c) {
    if (TCriteres* k = Critere(c)) FHaut.SetCell(0, 4 * c - 3, k->GetLibelle());
    for (int j = 0; j < 4; ++j) FHaut.SetCell(1, 4 * c - 3 + j, QString::fromLatin1(kEntetes[j]));
  }
  for (int i = 0; i < n; ++i) {
    TFacteur* f = FFacteurs[std::size_t(i)];
    const int r = 2 + i;
    FHaut.SetCell(r, 0, f->GetLibelleLangue());
    for (int c = 1; c <= 4; ++c) {
      const auto [plain, hist] = Champs(c);
      FHaut.SetCell(r, 4 * c - 3, F3(f->CalcNote(Axe(c))));
      FHaut.SetCell(r, 4 * c - 2, QString::number(f->*plain));
      FHaut.SetCell(r, 4 * c - 1, QString::number(f->*hist));
    }
  }
  const QString libelles[7] = {QStringLiteral("TOTAUX (%1 Facteurs)").arg(n),
                               QStringLiteral("Moyenne non pondérée [-10..+10]"),
                               QStringLiteral("Moyenne pondérée [-10..+10]"),
                               QStringLiteral("Indice du tableau Round((abs(Moyenne pondérée/2)*10)+1"),
                               QStringLiteral("Note avant étirement [0..10]"),
                               QStringLiteral("Note étirée [0..10]"),
                               QStringLiteral("Note étirée [-10..+10]")};
  for (int j = 0; j < 7; ++j) FHaut.SetCell(n + 2 + j, 0, libelles[j]);
}

void TCoeffEditor::CalculeTotaux() {
  const int n = NbFacteurs();
  for (int b = 1; b <= 4; ++b) {
    Extended coeffs = 0, notes = 0, totaux = 0;
    for (int i = 0; i < n; ++i) {
      const int r = 2 + i;
      TFacteur* f = FFacteurs[std::size_t(i)];
      for (int c = 1; c <= 4; ++c) FHaut.SetCell(r, 4 * c, F3(f->CalcNote(Axe(c)) * Lit(FHaut.Cell(r, ColonneEnVigueur(c)))));
      coeffs += Lit(FHaut.Cell(r, ColonneEnVigueur(b)));
      notes += Lit(FHaut.Cell(r, 4 * b - 3));
      totaux += Lit(FHaut.Cell(r, 4 * b));
    }
    FHaut.SetCell(n + 2, ColonneEnVigueur(b), text::FloatToStr(double(coeffs)));
    FHaut.SetCell(n + 2, 4 * b - 3, F3(notes));
    FHaut.SetCell(n + 2, 4 * b, F3(totaux));
    FHaut.SetCell(n + 3, 4 * b, n != 0 ? F3(notes / n) : kCoeffNS);
    TCriteres* k = Critere(b);
    FHaut.SetCell(n + 5, 4 * b, k ? text::FormatFloat(QStringLiteral("#0"), k->RangEtendu) : QString());
    FHaut.SetCell(n + 8, 4 * b, k ? F3(k->Favorable) : QString());
    if (coeffs == 0) {
      // No weighted factor: no mean.
      for (int row : {n + 4, n + 6, n + 7}) FHaut.SetCell(row, 4 * b, kCoeffNS);
      continue;
    }
    const Extended moyenne = totaux / coeffs;
    const long long rang = Rang(moyenne);
    FHaut.SetCell(n + 4, 4 * b, F3(moyenne));
    FHaut.SetCell(n + 6, 4 * b, F3((moyenne + 10) / 2));
    FHaut.SetCell(n + 7, 4 * b, k ? NoteEtiree(rang, k->NoteEtenduePos, k->NoteEtendueNeg) : QString());
  }
}

void TCoeffEditor::AfficheCriteres() {
  const int n = NbFacteurs();
  FBas.Clear();
  FBas.SetCell(0, 0, QStringLiteral("APPRECIATION GLOBALE"));
  FBas.SetCell(0, 2, QStringLiteral("Note"));
  FBas.SetCell(0, 3, QStringLiteral("Coeff"));
  FBas.SetCell(0, 4, QStringLiteral("Pond"));
  Extended notes = 0, coeffs = 0, ponds = 0;
  for (int c = 1; c <= 4; ++c) {
    TCriteres* k = Critere(c);
    if (!k) continue;
    const Extended note = Lit(FHaut.Cell(n + 8, 4 * c));
    FBas.SetCell(c, 0, k->GetLibelle());
    FBas.SetCell(c, 1, k->QualificatifTexte);
    FBas.SetCell(c, 2, F3(note));
    FBas.SetCell(c, 3, F3(k->Coeff));
    FBas.SetCell(c, 4, F3(note * k->Coeff));
    notes += note, coeffs += k->Coeff, ponds += note * k->Coeff;
  }
  const TAppreciation* a = FBuilder.Appreciation;
  FBas.SetCell(5, 0, QStringLiteral("Moyennes"));
  FBas.SetCell(5, 1, QStringLiteral("Profil Type n°%1").arg(a ? a->iProfil : 0));
  FBas.SetCell(5, 2, F3(notes));
  FBas.SetCell(5, 3, F3(coeffs));
  FBas.SetCell(5, 4, F3(ponds));
  FBas.SetCell(6, 0, QStringLiteral("Appréciation Globale/Score [0..10]/[-10..+10]"));
  if (a) {
    FBas.SetCell(6, 1, a->QualificatifTexte);
    FBas.SetCell(6, 2, a->ScoreTexte);
    FBas.SetCell(6, 4, text::FloatToStr(double(Lit(a->ScoreTexte) * 2 - 10)));
  }
}

bool TCoeffEditor::AppliqueLigne(int row, QString& error) {
  error.clear();
  const int i = row - 2;
  TFacteur* f = nullptr;
  if (i >= 0 && i < NbFacteurs() && FHaut.Cell(row, 0) == FFacteurs[std::size_t(i)]->GetLibelleLangue()) f = FFacteurs[std::size_t(i)];
  int valeurs[5][2] = {};
  if (f)
    for (int c = 1; c <= 4; ++c)
      for (int h = 0; h < 2; ++h) {
        const int col = 4 * c - 2 + h;
        bool ok = false;
        valeurs[c][h] = FHaut.Cell(row, col).trimmed().toInt(&ok);
        if (!ok) {
          error = QStringLiteral("\"%1\" (%2, colonne \"%3\" de \"%4\") n'est pas un nombre entier")
                      .arg(FHaut.Cell(row, col), FHaut.Cell(row, 0), FHaut.Cell(1, col), FHaut.Cell(0, 4 * c - 3));
          return false;
        }
      }
  if (f)
    for (int c = 1; c <= 4; ++c) {
      const auto [plain, hist] = Champs(c);
      f->*plain = valeurs[c][0];
      f->*hist = valeurs[c][1];
    }
  for (int c = 1; c <= 4; ++c)
    if (TCriteres* k = Critere(c); k && !FBas.Cell(c, 3).isEmpty()) {
      const Extended v = Lit(FBas.Cell(c, 3));
      k->Coeff = v >= 1 ? v / 10 : v;
    }
  return true;
}

bool TCoeffEditor::ChangeLigne(int row, QString& error) {
  if (!AppliqueLigne(row, error)) return false;
  CalculeTotaux();
  try {
    FBuilder.Run();
  } catch (const EExpertError& e) {
    error = e.Message();
  }
  AfficheCriteres();
  return error.isEmpty();
}

bool TCoeffEditor::Valider(int row, QString& error) {
  if (!AppliqueLigne(row, error)) return false;
  if (!FBase.Open(TKnowledgeBase::kObjects, error)) return false;
  pugi::xml_node root = FBase.File(TKnowledgeBase::kObjects).Doc().document_element();
  for (TFacteur* f : FFacteurs) {
    const QByteArray nom = f->Libelle.toUtf8();
    pugi::xml_node e = root.child("facteurs").find_child_by_attribute("facteur", "nom", nom.constData());
    if (!e) continue;
    for (int c = 1; c <= 4; ++c) {
      const auto [plain, hist] = Champs(c);
      EcritEnfant(e, kNomsCoeff[c - 1][1], QString::number(f->*hist));
      EcritEnfant(e, kNomsCoeff[c - 1][0], QString::number(f->*plain));
    }
  }
  // Each criterion into the item of its own code.
  for (int c = 1; c <= 4; ++c) {
    TCriteres* k = Critere(c);
    if (!k) continue;
    for (pugi::xml_node e = root.child("criteres").first_child(); e; e = e.next_sibling())
      if (e.type() == pugi::node_element && QString::fromUtf8(e.child_value("Code")).trimmed() == QString::number(c)) {
        // Left as typed when it reads as the weight in force (a file's "2,5" is 0.25).
        double stocke = 0;
        const bool lu = text::TryStrToFloat(QString::fromUtf8(e.child_value("Coeff")).trimmed(), stocke);
        if (!lu || std::fabs((stocke >= 1 ? stocke / 10 : stocke) - double(k->Coeff)) > 1e-9)
          EcritEnfant(e, "Coeff", text::FloatToStr(double(k->Coeff)));
        break;
      }
  }
  return FBase.Save(TKnowledgeBase::kObjects, error);
}

} // namespace zelvane::expert::editors
