#include "expert/engine/model/Facteur.h"

#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/EngineSupport.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/knowledge/LangXml.h"
#include "expert/engine/model/LanguageSwitch.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "expert/engine/model/ModelDictionary.h"
#include "expert/engine/knowledge/ObjectsXml.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "platform/text/NumberText.h"

#include <cmath>

namespace zelvane::expert {

namespace {

const QChar kNbsp(0x00A0);

bool AnyNS(std::initializer_list<Extended> values) {
  for (Extended v : values)
    if (IsNS(v)) return true;
  return false;
}

// a / b; NS when an operand is not significant or b is 0.
Extended Quotient(Extended a, Extended b) {
  if (IsNS(a) || IsNS(b) || b == 0) return NS;
  return a / b;
}

QString Dot(QString text) { return DotToDecimal(text); }

// Value of an elementary item built from objects.xml by name, at `periode`; NS when it cannot be read.
Extended ValeurParNom(const QString& nom, int periode, bool* trouve = nullptr) {
  std::unique_ptr<TElementaire> e = TElementaire::CreateFromName(nom);
  const bool ok = !e->Libelle.isEmpty() && e->ChargeValeurs();
  if (trouve) *trouve = ok;
  if (!ok) return NS;
  return e->GetValeur(periode);
}

} // namespace

TFacteur::TFacteur() = default;
TFacteur::~TFacteur() = default;

TFacteur::TFacteur(const TXMLFacteurType& node) : TControle(node) {
  Note = 0;
  NoDiagnostic = ACode(QStringLiteral("210100000"));
  Qualificatif = node.Qualificatif();
  MasquerSiZero = node.MasquerSiZero();
  MasquerSiNS = node.MasquerSiNS();
  Categorie = CategorieDe(node.Categorie());
  AcceptabiliteOn = node.AcceptabiliteOn();
  Std = {node.StdInd(), node.StdMoy(), node.StdExig()};
  Pire = {node.PireInd(), node.PireMoy(), node.PireExig()};
  // A multiplier of 0 leaves the thresholds as stored.
  if (MultiplyBy != 0)
    for (std::size_t n = 0; n < 3; ++n) {
      Std[n] /= MultiplyBy;
      Pire[n] /= MultiplyBy;
    }
  SetComposantesStr(node.Composantes(), false);
  Formule = node.Formule();
  NomAbrege = node.NomAbrege();
  ElementNeutre = node.ElementNeutre();
  FormuleId = node.FormuleId();
  QualificatifId = node.QualificatifID();
  FiltresId = node.FiltresId();
  SetFiltresStr(node.Filtres());
  Historique = node.Historique();
  SetTranchesStr(node.TranchesStr());
  SetValeurExigStr(node.ValeurExigStr());
  SetValeurMoyStr(node.ValeurMoyStr());
  SetValeurIndStr(node.ValeurIndStr());
  SetValeurMaxStr(node.ValeurMaxStr());
  SetValeurMinStr(node.ValeurMinStr());
  ViabiliteCoeff = node.ViabiliteCoeff();
  RealismeCoeff = node.RealismeCoeff();
  SecuriteCoeff = node.SecuriteCoeff();
  RentabiliteCoeff = node.RentabiliteCoeff();
  HViabiliteCoeff = node.HViabiliteCoeff();
  HRealismeCoeff = node.HRealismeCoeff();
  HSecuriteCoeff = node.HSecuriteCoeff();
  HRentabiliteCoeff = node.HRentabiliteCoeff();
  for (int i = 0; i < 15; ++i) SetNotesStr(i, node.NoteList(i));
  ConsultFact = node.ConsultFact();
  FAppreciationGlobale = node.AppreciationGlobale();
}

std::unique_ptr<TFacteur> TFacteur::CreateFromName(const QString& nom) {
  const TXMLFacteurType item = GetObjects(DataModuleRef().Objects()).facteurs().FindByNom(nom);
  return item.IsNull() ? std::make_unique<TFacteur>() : std::make_unique<TFacteur>(item);
}

void TFacteur::SetNotesStr(int index, const QString& text) { NotesStr.at(std::size_t(index)) = Dot(text); }
void TFacteur::SetTranchesStr(const QString& text) { TranchesStr = Dot(text); }
void TFacteur::SetValeurIndStr(const QString& text) { ValeurIndStr = Dot(text); }
void TFacteur::SetValeurMoyStr(const QString& text) { ValeurMoyStr = Dot(text); }
void TFacteur::SetValeurExigStr(const QString& text) { ValeurExigStr = Dot(text); }
void TFacteur::SetValeurMaxStr(const QString& text) { ValeurMaxStr = Dot(text); }
void TFacteur::SetValeurMinStr(const QString& text) { ValeurMinStr = Dot(text); }

namespace {
// Appends the objects named in `text` to `list`; a name missing from the dictionary is made from
// objects.xml, appended, and ends the list.
void ResoudNoms(const QString& text, TComposantes& list) {
  const QStringList names = SplitNames(text);
  list.Reserve(int(names.size()));
  TDictionnaireModele* dictionary = DictionnaireModele();
  for (const QString& name : names) {
    if (TObjBase* o = dictionary ? dictionary->Find(name) : nullptr) {
      list.Add(o);
      continue;
    }
    list.AddOwned(TElementaire::CreateFromName(name));
    break;
  }
}

void CompteUtilisations(const TComposantes* list, int delta) {
  if (list)
    for (TObjBase* o : *list)
      if (auto* e = dynamic_cast<TElementaire*>(o)) e->NbUtilisations += delta;
}

// The objects a factor computes before itself: its components and its filters but itself.
std::vector<TObjBase*> Precedents(const TComposantes* composantes, const TComposantes* filtres, const TObjBase* soi) {
  std::vector<TObjBase*> out;
  for (const TComposantes* list : {composantes, filtres})
    if (list)
      for (TObjBase* o : *list)
        if (o != soi) out.push_back(o);
  return out;
}

// A path from `depuis` back to `cible` through the factors' components and filters.
bool Chemin(TObjBase* depuis, const TFacteur* cible, std::vector<TObjBase*>& chemin, std::vector<TObjBase*>& vus) {
  if (depuis == cible) return true;
  auto* f = dynamic_cast<TFacteur*>(depuis);
  if (!f || std::find(vus.begin(), vus.end(), depuis) != vus.end()) return false;
  vus.push_back(depuis);
  chemin.push_back(depuis);
  for (TObjBase* o : Precedents(f->Composantes.get(), f->Filtres.get(), f))
    if (Chemin(o, cible, chemin, vus)) return true;
  chemin.pop_back();
  return false;
}
} // namespace

void TFacteur::RefuseCycle(const TComposantes* composantes, const TComposantes* filtres) const {
  std::vector<TObjBase*> vus;
  for (TObjBase* o : Precedents(composantes, filtres, composantes ? nullptr : this)) {
    std::vector<TObjBase*> chemin;
    if (!Chemin(o, this, chemin, vus)) continue;
    QStringList noms{Libelle};
    for (TObjBase* c : chemin) noms << c->Libelle;
    noms << Libelle;
    throw EExpertError(QStringLiteral("Les composantes de \"%1\" sont refusées : le facteur dépendrait de lui-même (%2).")
                           .arg(Libelle, noms.join(QStringLiteral(" -> "))));
  }
}

void TFacteur::SetComposantesStr(const QString& text, bool reuse) {
  auto nouvelles = std::make_unique<TSortedComposantes>();
  ResoudNoms(text, *nouvelles);
  RefuseCycle(nouvelles.get(), nullptr);
  CompteUtilisations(Composantes.get(), -1);
  CompteUtilisations(nouvelles.get(), +1);
  if (reuse && Composantes)
    Composantes->Remplace(*nouvelles);
  else
    Composantes = std::move(nouvelles);
}

void TFacteur::SetFiltresStr(const QString& text) {
  if (SplitNames(text).isEmpty()) {
    Filtres.reset();
    return;
  }
  auto nouveaux = std::make_unique<TComposantes>();
  ResoudNoms(text, *nouveaux);
  RefuseCycle(nullptr, nouveaux.get());
  Filtres = std::move(nouveaux);
}

void TFacteur::SetPeriode(int index) {
  if (Composantes)
    for (TObjBase* o : *Composantes) o->SetPeriode(index);
  // Filter objects are brought to the period too, so that the test reads this period's values.
  if (Filtres)
    for (TObjBase* o : *Filtres)
      if (o != this) o->SetPeriode(index);
  TControle::SetPeriode(index);
}

Extended TFacteur::Composante(int index) const {
  if (!Composantes || index >= Composantes->Count()) return NS;
  return Composantes->Items(index)->GetValeurCourante();
}

Extended TFacteur::Filtre(int index) const {
  if (!Filtres || index >= Filtres->Count()) return NS;
  return Filtres->Items(index)->GetValeurCourante();
}

void TFacteur::AppliqueFiltres() {
  const Extended f0 = Filtre(0), f1 = Filtre(1), f2 = Filtre(2), f3 = Filtre(3);
  bool significatif;
  switch (FiltresId) {
    case 1: significatif = !AnyNS({f0}) && f0 > 0; break;
    case 2: significatif = !AnyNS({f0, f1}) && f0 + f1 > 0; break;
    case 3:
    case 33: significatif = !AnyNS({f0, f1}) && f0 > 0 && f1 >= 0; break;
    case 4: significatif = !AnyNS({f0, f1, f2}) && f0 >= 0 && f1 >= 0 && f2 > 0; break;
    case 5: significatif = !AnyNS({f0, f1, f2}) && f0 >= 0 && f0 + f1 + f2 > 0; break;
    case 6: significatif = !AnyNS({f0, f1}) && f0 > 0 && f1 != 0; break;
    case 7: significatif = !AnyNS({f0, f1}) && f0 > 0 && f1 > 0; break;
    case 8: significatif = !AnyNS({f0}) && f0 != 0; break;
    case 9: significatif = !AnyNS({f0, f1, f2}) && f0 > 0 && f1 + f2 >= 0; break;
    case 10: significatif = !AnyNS({f0, f1}) && f1 > 0; break;
    case 11: significatif = !AnyNS({f0, f1, f2}) && f0 >= 0 && f1 + f2 > 0; break;
    case 12: significatif = !AnyNS({f0, f1, f2, f3}) && f3 > 0 && f0 + f1 + f2 >= 0; break;
    default: significatif = true; break;
  }
  NonSignificatif = !significatif;
  if (NonSignificatif) SetValeur(PeriodeObjet, NS);
}

Extended TFacteur::CalcFormule() {
  if (!Composantes) return NS;
  const Extended c0 = Composante(0), c1 = Composante(1), c2 = Composante(2), c3 = Composante(3);
  switch (FormuleId) {
    case 1: return AnyNS({c1, c2}) ? NS : Quotient(c0, c1 + c2);
    case 2: {
      if (AnyNS({c0}) && AnyNS({c1}) && AnyNS({c2})) return 0;
      if (AnyNS({c0, c1, c2})) return NS;
      const Extended s = c1 + c2;
      if (c0 == 0 || s == 0 || std::fabs(c0) == std::fabs(s)) return NS;
      const int base = c0 > 0 ? 0 : 4;
      if (s > 0) return base + (std::fabs(c0) > std::fabs(s) ? 1 : 2);
      return base + (std::fabs(c0) > std::fabs(s) ? 3 : 4);
    }
    case 3: {
      if (AnyNS({c0, c1, c2}) || c2 == 0) return NS;
      return std::max(c1 / c2, c0 / c2);
    }
    case 4: {
      if (AnyNS({c0, c1, c2}) || c2 == 0) return NS;
      return std::fabs(c0 / c2) > std::fabs(c1 / c2) ? c0 / c2 : c1 / c2;
    }
    case 5:
      return Quotient(ValeurParNom(QStringLiteral("Valeur ajoutée"), PeriodeObjet),
                      ValeurParNom(QStringLiteral("Produits d'exploitation"), PeriodeObjet));
    case 6: {
      const Extended q = Quotient(c0, c1);
      return IsNS(q) ? NS : q * 360;
    }
    case 7: {
      if (AnyNS({c0, c1})) return NS;
      const Extended q = Quotient(c0 + c1, c2);
      return IsNS(q) ? NS : q * 360;
    }
    case 8: return AnyNS({c0, c1, c2}) ? NS : Quotient(c0, c0 + c1 + c2);
    case 9:
      if (AnyNS({c0, c1, c2, c3}) || c3 == 0) return NS;
      return (c0 + c1 + c2) / c3 * 360;
    case 10:
      if (AnyNS({c0, c1, c2}) || c2 == 0) return NS;
      return std::max<Extended>(1 - (c0 + c1) / c2, 0);
    case 11:
      if (AnyNS({c0, c1}) || c1 == 0) return NS;
      return std::max<Extended>(c0 / c1, 0);
    default: return NS;
  }
}

Extended TFacteur::CalcFormuleTexte() {
  static const QString kCuts = QStringLiteral("()+/-*");
  const QString text = Formule.left(kMaxListLength);
  TDictionnaireModele* dictionary = DictionnaireModele();
  Extended value = NS;
  int start = 0;
  while (start <= text.size()) {
    int end = start;
    while (end < text.size() && !kCuts.contains(text.at(end))) ++end;
    const QString word = text.mid(start, end - start).trimmed();
    TObjBase* o = word.isEmpty() || !dictionary ? nullptr : dictionary->Find(word);
    if (o) {
      const Extended x = o->GetValeurCourante();
      const QChar before = start == 0 ? QChar() : text.at(start - 1);
      if (start == 0 || before == QLatin1Char('(') || before == QLatin1Char(')')) {
        value = x;
      } else if (IsNS(x) || IsNS(value)) {
        // A figure that is not significant makes the whole formula not significant.
        value = NS;
      } else if (before == QLatin1Char('+')) {
        value += x;
      } else if (before == QLatin1Char('-')) {
        value -= x;
      } else if (before == QLatin1Char('*')) {
        value *= x;
      } else if (before == QLatin1Char('/')) {
        value = x == 0 ? Extended(NS) : value / x;
      }
    }
    start = end + 1;
  }
  return value;
}

void TFacteur::Calcule() {
  NonSignificatif = false;
  try {
    if (FiltresId != 0) AppliqueFiltres();
    if (!NonSignificatif && FormuleId != 0) SetValeur(PeriodeObjet, CalcFormule());
    if (!NonSignificatif && !Formule.isEmpty() && Composantes) SetValeur(PeriodeObjet, CalcFormuleTexte());
  } catch (const std::exception& e) {
    TraceDebug(Libelle + QStringLiteral(" update erreur : ") + QString::fromUtf8(e.what()));
    try {
      SetValeur(PeriodeObjet, NS);
    } catch (const std::exception&) {
    }
  }
  if (NonSignificatif) return;
  // A computed value that is not significant marks the factor so.
  try {
    if (IsNS(GetValeurCourante())) NonSignificatif = true;
  } catch (const std::exception&) {
  }
  if (!NonSignificatif) GetDiagnostic();
}

int TFacteur::GetTranche() {
  if (NonSignificatif) return 1;
  Extended v = GetValeurCourante();
  if (IsNS(v)) return 1;
  if (ACode(QStringLiteral("940000030"))) v = std::fabs(v);
  std::vector<Extended> limits;
  for (const QString& item : SplitList(TranchesStr, QLatin1Char(' '))) limits.push_back(StrToFloatLenient(item));
  const int n = int(limits.size());
  if (FormuleId == 2) {
    const long long r = ArrondiPair(v) + 1;
    return r >= 1 && r < n ? int(r) : 1;
  }
  const Extended neutre = ElementNeutre < n ? limits[ElementNeutre] : 0;
  if (v == neutre) return ElementNeutre + 1;
  for (int i = 0; i < n; ++i)
    if (limits[std::size_t(i)] >= v) return i + 2;
  return n + 2;
}

int TFacteur::IndexNotes(int axe, int niveau) {
  static const int kBase[5] = {0, 3, 6, 12, 9};
  const int base = axe >= 0 && axe < 5 ? kBase[axe] : 0;
  return base + (niveau == 0 ? 2 : niveau == 1 ? 1 : 0);
}

Extended TFacteur::CalcNote(int axe) {
  const int t = GetTranche();
  const QString list = NotesStr.at(std::size_t(IndexNotes(axe, NiveauCourant())));
  Note = -11;
  if (!list.trimmed().isEmpty()) {
    const QStringList items = SplitList(list, QLatin1Char(' '));
    if (t < 1 || t > items.size()) {
      Note = 0;
    } else {
      Extended v = 0;
      if (TryStrToFloatLenient(items.at(t - 1), v))
        Note = v;
      else
        MessageErreur(Libelle);
    }
  }
  if (!AcceptabiliteOn) Note = SeuilZone(3, 3) + Extended(0.000001);
  return Note;
}

int TFacteur::GetZone() {
  return AcceptabiliteOn ? ZoneDeNote(Note, 3) : 3;
}

int TFacteur::GetCoeff(int axe, int defaut) const {
  const bool h = Defs().bScenarioHistorique;
  switch (axe) {
    case 1: return h ? HViabiliteCoeff : ViabiliteCoeff;
    case 2: return h ? HRealismeCoeff : RealismeCoeff;
    case 3: return h ? HSecuriteCoeff : SecuriteCoeff;
    case 4: return h ? HRentabiliteCoeff : RentabiliteCoeff;
    default: return defaut;
  }
}

QString TFacteur::ValeursNiveau() const {
  switch (NiveauCourant()) {
    case 0: return ValeurIndStr;
    case 1: return ValeurMoyStr;
    case 2: return ValeurExigStr;
    default: return QString();
  }
}

void TFacteur::Pondere(TTabPonderation& tab) {
  const QStringList items = SplitList(ValeursNiveau(), QLatin1Char(' '));
  Extended x = 0;
  if (!items.isEmpty()) TryStrToFloatLenient(items.last(), x);
  for (TPonderation& p : tab) p.Valeur = p.Valeur * x * Extended(0.4) / 100;
}

QString TFacteur::GetQualificatifTexte(int index) const {
  // Without knowledge base there is no label file to read.
  if (!DataModule()) return QString();
  const int nb = NbFacteursModele();
  return lang::GetLang(DataModuleRef().Lang()).QualificatifFacteur(NomDeBase(*this), index - 1, nb, Defs().LangueCourante);
}

QString TFacteur::GetDefinition() const {
  if (!DataModule()) return QString();
  return lang::GetLang(DataModuleRef().Lang()).DefinitionFacteur(NomDeBase(*this), NbFacteursModele(), Defs().LangueCourante);
}

QString TFacteur::GetQualificatif() {
  if (NonSignificatif) IndiceQualificatif = 0;
  return GetQualificatifTexte(IndiceQualificatif + 1);
}

QString TFacteur::QualificatifDe(const QString& nom) const {
  TObjBase* o = DictionnaireModele() ? DictionnaireModele()->Find(nom) : nullptr;
  return o ? o->GetQualificatif() : QString();
}

QString TFacteur::ValeurStrDe(const QString& nom) const {
  TObjBase* o = DictionnaireModele() ? DictionnaireModele()->Find(nom) : nullptr;
  return o ? o->GetValeurStr() : QString();
}

QString TFacteur::GetDiagnostic() {
  const int q = Qualificatif;
  try {
    const QStringList seuils = SplitList(ValeursNiveau(), QLatin1Char(' '));
    const auto seuil = [&seuils](int i) { return StrToFloatLenient(DotToDecimal(seuils.at(i))); };
    if (FormuleId == 2) {
      const Extended v = GetValeurCourante();
      IndiceQualificatif = IsNS(v) ? 0 : std::uint8_t(std::clamp<long long>(ArrondiPair(v), 0, 8));
      const QString f = GetTexte(q + 9) + GetTexte(q + IndiceQualificatif);
      QStringList args{GetQualificatif()};
      auto add = [&args](const QString& code, bool valeurAvant) {
        TObjBase* o = TrouveParCode(code);
        const QString qual = o ? o->GetQualificatif() : QString();
        const QString val = o ? o->GetValeurStr() : QString();
        args << (valeurAvant ? val : qual) << (valeurAvant ? qual : val);
      };
      add(QStringLiteral("240100150"), true);
      add(QStringLiteral("940200140"), false);
      add(QStringLiteral("240400010"), false);
      return FormatTexte(f, args);
    }
    Extended v;
    try {
      v = GetValeur(PeriodeObjet) * MultiplyBy;
    } catch (const std::exception&) {
      MessageErreur(QStringLiteral("erreur 0. FormulID: %1 code:%2").arg(FormuleId).arg(Code));
      v = 1;
    }
    if (NonSignificatif) {
      IndiceQualificatif = 0;
      return GetTexte(30000);
    }
    if (FormuleId == 4) v = std::fabs(v);
    Extended neutre = 0;
    if (ElementNeutre != 0 && ElementNeutre <= seuils.size() &&
        !TryStrToFloatLenient(DotToDecimal(seuils.at(ElementNeutre - 1)), neutre)) {
      MessageErreur(QStringLiteral("erreur1 code: %1").arg(FormuleId));
      neutre = 0;
    }
    int a;
    if (v == neutre) {
      a = ElementNeutre;
    } else {
      a = int(seuils.size()) + 1;
      for (int i = 0; i < seuils.size(); ++i)
        if (seuil(i) > v) {
          a = i + 1;
          break;
        }
    }
    IndiceQualificatif = std::uint8_t(std::min(a, 19));
    switch (FormuleId) {
      case 3: {
        const auto label = [this](int i) {
          return Composantes && i < Composantes->Count() ? Composantes->Items(i)->Libelle : QString();
        };
        const Extended c0 = Composante(0), c1 = Composante(1), c2 = Composante(2);
        const QString n = Quotient(c1, c2) >= Quotient(c0, c2) ? label(1) : label(0);
        return FormatTexte(GetTexte(q), {GetQualificatif(), n, GetValeurStr()});
      }
      case 4: {
        const Extended c0 = Composante(0), c1 = Composante(1), c2 = Composante(2);
        const Extended r0 = std::fabs(Quotient(c0, c2)), r1 = std::fabs(Quotient(c1, c2));
        const QString fr = QStringLiteral("Fonds de roulement/Total du bilan");
        const QString bfr = QStringLiteral("BFRE/Total du bilan");
        const QString premier = r0 > r1 ? fr : bfr, second = r0 > r1 ? bfr : fr;
        QStringList args{GetQualificatif()};
        for (const QString& nom : {premier, second}) {
          TObjBase* o = DictionnaireModele() ? DictionnaireModele()->Find(nom) : nullptr;
          if (!o) MessageErreur(nom + QStringLiteral(" n'a pas été créé"));
          args << (o ? o->Libelle : QString()) << (o ? o->GetValeurStr() : QString()) << (o ? o->GetQualificatif() : QString());
        }
        const Extended ecart = std::max(r0, r1) - std::min(r0, r1);
        args << (ecart < Extended(0.2) ? GetTexte(q + 3) : r0 > r1 ? GetTexte(q + 1) : GetTexte(q + 2));
        return FormatTexte(GetTexte(q), args);
      }
      case 5: {
        bool va = false, pe = false;
        const Extended r =
            Quotient(ValeurParNom(QStringLiteral("Valeur ajoutée"), PeriodeObjet, &va),
                     ValeurParNom(QStringLiteral("Produits d'exploitation"), PeriodeObjet, &pe));
        if (!va || !pe) MessageErreur(QStringLiteral("Une des composantes n'a pas été trouvée par Evaluate."));
        const Extended pct = IsNS(r) ? Extended(NS) : r * 100;
        IndiceQualificatif = 5;
        for (int i = 0; i < 4 && i < seuils.size(); ++i)
          if (seuil(i) > pct) {
            IndiceQualificatif = std::uint8_t(i + 1);
            break;
          }
        if (IndiceQualificatif < 3) return QString();
        const QString f = GetTexte(q + IndiceQualificatif - 1);
        const TDictionnaireModele* d = DictionnaireModele();
        const auto existe = [d](const QString& nom) { return d && d->Find(nom); };
        if (IndiceQualificatif == 3) {
          if (!existe(QStringLiteral("Services externes")))
            MessageErreur(QStringLiteral("La composante Services externes n'a pas été trouvée par evaluate"));
          if (!existe(QStringLiteral("Achats et variations de stocks")))
            MessageErreur(QStringLiteral("La composante Achat et variations de stocks n'a pas été trouvée par Evaluate "));
        } else if (!existe(QStringLiteral("Valeur ajoutée/Produits d'exploitation"))) {
          MessageErreur(QStringLiteral("Valeur ajoutée/Produits d'exploitation n'a âs été trouvé par evaluate."));
        }
        const QString qual = FormatTexte(GetQualificatif(), {QualificatifDe(QStringLiteral("Valeur ajoutée/Produits d'exploitation"))});
        if (IndiceQualificatif == 3) return FormatTexte(f, {qual, GetValeurStr()});
        // Labels of the components after the entry of the qualifier position and the operating
        // income entry, read without changing the component list.
        QStringList labels;
        if (Composantes)
          for (int i = 0; i < Composantes->Count(); ++i) {
            const QString l = Composantes->Items(i)->Libelle;
            if (i == a - 1 || l == QLatin1String("produits d'exploitation")) continue;
            labels << l;
          }
        const int first = IndiceQualificatif == 4 ? 2 : 4;
        QStringList args{qual, GetValeurStr()};
        for (int i = first; i < first + 3; ++i)
          args << (IndiceQualificatif == 4 ? labels.value(i) : (Composantes && i < Composantes->Count() ? Composantes->Items(i)->Libelle : QString()));
        return FormatTexte(f, args);
      }
      default: {
        QString valeur = text::FormatFloat(GetMask(), double(v));
        if (IsMonetaire) valeur += kNbsp + UniteMonetaire();
        try {
          return FormatTexte(GetTexte(q), {valeur, GetQualificatif()});
        } catch (const std::exception&) {
          MessageErreur(QStringLiteral("Erreur 2. FormuleID :%1\rNom: %2\rCode:%3").arg(FormuleId).arg(Libelle, Code));
          return QStringLiteral("ERREUR FORMULID: %1").arg(FormuleId);
        }
      }
    }
  } catch (const std::exception& e) {
    TraceDebug(Libelle + QStringLiteral(" evaluate erreur : ") + QString::fromUtf8(e.what()));
    return QString();
  }
}

} // namespace zelvane::expert
