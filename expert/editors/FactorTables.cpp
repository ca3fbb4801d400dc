#include "expert/editors/FactorTables.h"

#include "expert/editors/ObjectReferences.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/model/LanguageSwitch.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "platform/text/NumberText.h"

#include <cstring>

namespace zelvane::expert::editors {

namespace {
bool LitNombre(const QString& text, double* value = nullptr) { return TGridCells::LitNombre(text, value); }
QString Joint(const TGridCells& g, int column, int first, int last) {
  QString out;
  for (int r = first; r <= last; ++r) out += g.Cell(r, column) + QLatin1Char(' ');
  return out.trimmed();
}
QString Mot(const QString& list, int index) { // words counted from 1
  const QStringList w = SplitList(list, QLatin1Char(' '));
  return index >= 1 && index <= w.size() ? w[index - 1] : QString();
}
} // namespace

const char* const TCriteriaTable::kNotes[15] = {
    "IntrinsequeExig", "IntrinsequeMoy", "IntrinsequeInd", "ViabiliteExig",   "ViabiliteMoy",
    "ViabiliteInd",    "RealismeExig",   "RealismeMoy",    "RealismeInd",     "RentabiliteExig",
    "RentabiliteMoy",  "RentabiliteInd", "SecuriteExig",   "SecuriteMoy",     "SecuriteInd"};

QString TFactorTable::TexteNiveau(int niveau) {
  switch (niveau) {
  case 0: return QStringLiteral("EXIGENCE FAIBLE");
  case 2: return QStringLiteral("EXIGENCE ELEVEE");
  default: break;
  }
  return QStringLiteral("EXIGENCE MOYENNE");
}

void TFactorTable::Commence(TFacteur* f) {
  FFacteur = f;
  FLabel = f ? f->Libelle : QString();
  FMemo.clear();
  if (!f) return;
  const int niveau = NiveauCourant();
  QString scenario;
  if (TExpertBuilder* b = BuilderCourant(); b && Defs().PeriodeCourante >= 0 && Defs().PeriodeCourante < b->Scenarios.Count())
    scenario = b->Scenarios.GetScenario(Defs().PeriodeCourante)->Libelle;
  FMemo << scenario + QStringLiteral(" / ") + TexteNiveau(niveau);
  try {
    FMemo << f->GetDiagnostic();
  } catch (const EExpertError&) {
    FMemo << QString();
  }
}

pugi::xml_node TFactorTable::Element() {
  QString error;
  if (!FFacteur || !FBase.Open(TKnowledgeBase::kObjects, error)) return {};
  const QByteArray nom = FLabel.toUtf8();
  return FBase.File(TKnowledgeBase::kObjects).Doc().document_element().child("facteurs").find_child_by_attribute("facteur", "nom", nom.constData());
}

bool TFactorTable::QuitteCellule(int row, int column, const QString& avant, QString& message) {
  message.clear();
  if (!EstNombre(row, column) || LitNombre(FGrille.Cell(row, column))) return true;
  message = QStringLiteral("\"%1\" n'est pas un nombre").arg(FGrille.Cell(row, column));
  FGrille.SetCell(row, column, avant);
  return false;
}

void TCriteriaTable::Affiche(TFacteur* f, int n) {
  Commence(f);
  const int niveau = NiveauCourant();
  FColonneNiveau = niveau == 0 ? 4 : niveau == 1 ? 3 : 2;
  FGrille = TGridCells(n + 7, 17);
  static const char* const kAxes[5] = {"Intrinsèque", "Robustesse", "Lucidité/Normalité", "Rentabilité", "Solvabilité"};
  static const char* const kNiveaux[3] = {"Exig", "Moy", "Ind"};
  for (int a = 0; a < 5; ++a) {
    FGrille.SetCell(0, 2 + 3 * a, QString::fromUtf8(kAxes[a]));
    for (int j = 0; j < 3; ++j) FGrille.SetCell(1, 2 + 3 * a + j, QString::fromLatin1(kNiveaux[j]));
  }
  FLigneTranche = -1;
  if (!f) return;
  const int last = FGrille.Rows() - 1;
  for (int r = 2; r <= last; ++r) {
    FGrille.SetCell(r, 0, QString::number(r - 1));
    FGrille.SetCell(r, 1, r == 2 ? QStringLiteral("Non significatif") : r == last ? QStringLiteral("Au delà") : Mot(f->TranchesStr, r - 2));
    for (int k = 0; k < 15; ++k) FGrille.SetCell(r, k + 2, Mot(f->GetNotesStr(k), r - 1));
  }
  try {
    FLigneTranche = f->GetTranche() + 1;
  } catch (const EExpertError&) {
  }
}

bool TCriteriaTable::Enregistre(QString& error) {
  error.clear();
  if (!FFacteur) return true;
  const int last = FGrille.Rows() - 1;
  for (int r = 2; r <= last; ++r)
    for (int c = 2; c < 17; ++c)
      if (!LitNombre(FGrille.Cell(r, c))) {
        error = QStringLiteral("Tranche %1, colonne %2 : \"%3\" n'est pas un nombre").arg(r - 1).arg(c).arg(FGrille.Cell(r, c));
        return false;
      }
  FFacteur->SetTranchesStr(Joint(FGrille, 1, 3, last - 1));
  for (int k = 0; k < 15; ++k) FFacteur->SetNotesStr(k, Joint(FGrille, k + 2, 2, last));
  if (pugi::xml_node e = Element()) {
    EcritEnfant(e, "TranchesStr", FFacteur->TranchesStr);
    for (int k = 0; k < 15; ++k) EcritEnfant(e, kNotes[k], FFacteur->GetNotesStr(k));
  }
  return true;
}

void TQualifierTable::Affiche(TFacteur* f, int n) {
  Commence(f);
  const int niveau = NiveauCourant();
  FColonneNiveau = niveau == 0 ? 5 : niveau == 1 ? 4 : 3;
  FGrille = TGridCells(n + 3, 7);
  static const char* const kColonnes[5] = {"Max", "Elevée", "Moyenne", "Faible", "Min"};
  for (int c = 0; c < 5; ++c) FGrille.SetCell(0, 2 + c, QString::fromUtf8(kColonnes[c]));
  FLigneQualificatif = -1;
  if (!f) return;
  const QString niveaux[5] = {f->ValeurMaxStr, f->ValeurExigStr, f->ValeurMoyStr, f->ValeurIndStr, f->ValeurMinStr};
  const int last = FGrille.Rows() - 1;
  for (int r = 4; r <= last; ++r) {
    QString texte;
    GetQualificatifLangue(*f, r - 3, texte);
    FGrille.SetCell(r, 0, texte);
    FGrille.SetCell(r, 1, QStringLiteral("<"));
    for (int c = 0; c < 5; ++c) FGrille.SetCell(r, 2 + c, Mot(niveaux[c], r - 4));
  }
  FGrille.SetCell(4, 1, QString());
  FGrille.SetCell(f->ElementNeutre + 4, 1, QStringLiteral("="));
  FGrille.SetCell(last, 1, QStringLiteral(">="));
  FGrille.SetCell(1, 0, QStringLiteral("Pire Accepte"));
  FGrille.SetCell(2, 0, QStringLiteral("Meilleur Accepte"));
  for (int l = 0; l < 3; ++l) {
    FGrille.SetCell(1, 5 - l, text::FloatToStr(double(f->GetPire(l) * f->MultiplyBy)));
    FGrille.SetCell(2, 5 - l, text::FloatToStr(double(f->GetStd(l) * f->MultiplyBy)));
  }
  try {
    f->GetValeurCourante();
    FLigneQualificatif = f->IndiceQualificatif + 4;
  } catch (const EExpertError&) {
  }
}

bool TQualifierTable::QuitteCellule(int row, int column, const QString& avant, QString& message) {
  if (!TFactorTable::QuitteCellule(row, column, avant, message)) return false;
  if (column != FColonneNiveau || row < 4) return true;
  double v = 0, min = 0, max = 0;
  const QString t = FGrille.Cell(row, column);
  if (t.trimmed().isEmpty() || !LitNombre(t, &v)) return true;
  const bool aMin = !FGrille.Cell(row, 6).trimmed().isEmpty() && LitNombre(FGrille.Cell(row, 6), &min);
  const bool aMax = !FGrille.Cell(row, 2).trimmed().isEmpty() && LitNombre(FGrille.Cell(row, 2), &max);
  if ((aMin && v < min) || (aMax && v > max)) {
    FGrille.SetCell(row, column, avant);
    return false;
  }
  return true;
}

bool TQualifierTable::Enregistre(QString& error) {
  error.clear();
  if (!FFacteur) return true;
  const int last = FGrille.Rows() - 1;
  for (int r = 1; r <= last; ++r)
    for (int c = 2; c <= 6; ++c)
      if (r != 3 && !LitNombre(FGrille.Cell(r, c))) {
        error = QStringLiteral("%1, colonne \"%2\" : \"%3\" n'est pas un nombre").arg(FGrille.Cell(r, 0), FGrille.Cell(0, c), FGrille.Cell(r, c));
        return false;
      }
  QString error2;
  if (!FBase.Open(TKnowledgeBase::kLang, error)) return false;
  FFacteur->SetValeurMaxStr(Joint(FGrille, 2, 4, last));
  FFacteur->SetValeurExigStr(Joint(FGrille, 3, 4, last));
  FFacteur->SetValeurMoyStr(Joint(FGrille, 4, 4, last));
  FFacteur->SetValeurIndStr(Joint(FGrille, 5, 4, last));
  FFacteur->SetValeurMinStr(Joint(FGrille, 6, 4, last));
  // A factor without a scale (MultiplyBy 0) shows its thresholds as they are.
  const double echelle = FFacteur->MultiplyBy != 0 ? FFacteur->MultiplyBy : 1;
  for (int l = 0; l < 3; ++l) {
    double pire = 0, std = 0;
    LitNombre(FGrille.Cell(1, 5 - l), &pire);
    LitNombre(FGrille.Cell(2, 5 - l), &std);
    FFacteur->SetPire(l, pire / echelle);
    FFacteur->SetStd(l, std / echelle);
  }
  if (pugi::xml_node e = Element()) {
    EcritEnfant(e, "ValeurMinStr", FFacteur->ValeurMinStr);
    EcritEnfant(e, "ValeurIndStr", FFacteur->ValeurIndStr);
    EcritEnfant(e, "ValeurMoyStr", FFacteur->ValeurMoyStr);
    EcritEnfant(e, "ValeurExigStr", FFacteur->ValeurExigStr);
    EcritEnfant(e, "ValeurMaxStr", FFacteur->ValeurMaxStr);
    static const char* const kPire[3] = {"PireInd", "PireMoy", "PireExig"};
    static const char* const kStd[3] = {"StdInd", "StdMoy", "StdExig"};
    for (int l = 0; l < 3; ++l) {
      EcritEnfant(e, kPire[l], text::FloatToStr(double(FFacteur->GetPire(l) * echelle)));
      EcritEnfant(e, kStd[l], text::FloatToStr(double(FFacteur->GetStd(l) * echelle)));
    }
  }
  // The labels, in the factor's lang.xml entries among the first ones (the factors come first).
  const pugi::xml_node objects = FBase.File(TKnowledgeBase::kObjects).Doc().document_element();
  int nFacteurs = 0;
  for (pugi::xml_node x = objects.child("facteurs").child("facteur"); x; x = x.next_sibling("facteur")) ++nFacteurs;
  const QByteArray nom = FLabel.toUtf8(), langue = Defs().LangueCourante.toUtf8();
  int i = 0;
  for (pugi::xml_node x = FBase.File(TKnowledgeBase::kLang).Doc().document_element().first_child(); x && i < nFacteurs; x = x.next_sibling()) {
    if (x.type() != pugi::node_element) continue;
    ++i;
    if (std::strcmp(x.attribute("nom").value(), nom.constData()) != 0) continue;
    pugi::xml_node q = x.child("Qualificatifs");
    if (!q) q = x.append_child("Qualificatifs");
    pugi::xml_node l = q.child(langue.constData());
    if (!l) l = q.append_child(langue.constData());
    int count = 0;
    for (pugi::xml_node el = l.child("elem"); el; el = el.next_sibling("elem")) ++count;
    for (; count < 21; ++count) l.append_child("elem"); // a short list gets its missing entries
    int pos = 0;
    for (pugi::xml_node el = l.child("elem"); el && pos <= 20; el = el.next_sibling("elem"), ++pos)
      if (pos >= 1 && 3 + pos <= last) el.text().set(FGrille.Cell(3 + pos, 0).toUtf8().constData());
  }
  return FBase.Save(TKnowledgeBase::kLang, error);
}

} // namespace zelvane::expert::editors
