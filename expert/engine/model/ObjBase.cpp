#include "expert/engine/model/ObjBase.h"

#include "expert/engine/analysis/AnalyseTrans.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/model/LanguageSwitch.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "expert/engine/knowledge/ObjectsXml.h"
#include "expert/engine/analysis/Scenario.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "expert/engine/analysis/ZoneAcceptabilite.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"

namespace zelvane::expert {

namespace {
const QChar kNbsp(0x00A0);
}

TObjBase::TObjBase(const QString& code) : Code(code) {}
TObjBase::~TObjBase() = default;

QString TObjBase::GetMask() const { return Mask; }
QString TObjBase::GetLibelle() const { return Libelle; }
QString TObjBase::GetLibelleLangue() const { return LibelleLangue; }

QString TObjBase::CodeNormal(const QString& code) {
  QString out;
  out.reserve(code.size());
  for (QChar c : code)
    if (c != u'-' && !c.isSpace()) out += c;
  return out;
}

long long TObjBase::CodeEntier() const {
  bool ok = false;
  const long long v = CodeNormal(Code).toLongLong(&ok);
  if (!ok)
    throw EKnowledgeError(QStringLiteral("objects.xml, objet \"%1\", élément \"Code\" : '%2' n'est pas une valeur entière correcte")
                              .arg(Libelle, Code));
  return v;
}

void TObjBase::SetLongueur(int n) { Valeurs = TabChampRec(std::size_t(std::max(n, 0))); }

const ChampRec& TObjBase::Record(int index) {
  if (!Valeurs) ChargeValeurs();
  if (!Valeurs || Valeurs->empty())
    throw EExpertError(Libelle + QStringLiteral(" FIValeur n'est pas assigné (aucune période dans expert.xml)"));
  if (index < 0 || index >= int(Valeurs->size()))
    throw EExpertError(QStringLiteral("%1 : la période %2 n'existe pas (%3 périodes)").arg(Libelle).arg(index + 1).arg(Valeurs->size()));
  return (*Valeurs)[std::size_t(index)];
}

Extended TObjBase::GetValeur(int index) {
  const ChampRec& r = Record(index);
  return Decalage ? r.R : r.V;
}

void TObjBase::SetValeur(int index, Extended value) {
  if (!Valeurs || index < 0 || index >= int(Valeurs->size()))
    throw EExpertError(QStringLiteral("%1 : la période %2 n'existe pas").arg(Libelle).arg(index + 1));
  ChampRec& r = (*Valeurs)[std::size_t(index)];
  (Decalage ? r.R : r.V) = value;
}

bool TObjBase::ChargeValeurs() {
  TDataModule1& dm = DataModuleRef();
  const int n = dm.NbPeriodes();
  if (n <= 0) {
    Valeurs.reset();
    return false;
  }
  SetLongueur(n);
  const long long code = CodeEntier();
  LuDuPaquet = dm.FindCode(code);
  if (!LuDuPaquet) return false;
  auto read = [&dm, vide = VideNonSignificatif()](int index) {
    QString t = dm.GetChamp(index);
    if (t.isEmpty() && vide) return Extended(NS);
    if (t.isEmpty()) t = QStringLiteral("0");
    Extended v = 0;
    if (!TryStrToFloatLenient(DotToDecimal(t), v)) return Extended(NS);
    // A rate as the sheet shows it ("48,0%") is the fraction.
    return t.trimmed().endsWith(QLatin1Char('%')) ? v / 100 : v;
  };
  for (int p = 0; p < n; ++p) {
    (*Valeurs)[std::size_t(p)].V = read(2 * p + 2);
    (*Valeurs)[std::size_t(p)].R = read(2 * p + 3);
  }
  return true;
}

void TObjBase::SetPeriode(int index) {
  PeriodeObjet = std::uint8_t(index);
  if (Valeurs) Calcule();
}

Extended TObjBase::GetValeurCourante() { return GetValeur(PeriodeObjet); }

QString TObjBase::GetValeurStr() {
  if (NonSignificatif) return GetTexte(60002);
  const Extended v = GetValeurCourante();
  if (IsNS(v)) return GetTexte(60002);
  return text::FormatFloat(GetMask(), double(v * MultiplyBy));
}

unsigned TObjBase::GetCouleur(int classe, bool noirEtBlanc) {
  const auto& c = Defs().CouleursZones;
  switch (classe) {
    case 0: case 7: case 8: return c[0];
    case 1: case 9: case 10: return c[1];
    case 2: case 11: case 12: return c[2];
    case 3: return noirEtBlanc ? 0u : 0xFFFFFFu;
    case 4: case 17: case 18: case 19: return c[3];
    case 5: case 20: case 21: return c[4];
    case 6: case 22: case 23: return c[5];
    case 14: case 15: case 16: return noirEtBlanc ? 0u : 0xC0C0C0u;
    default: return 0u;
  }
}

int TObjBase::GetSmiley() {
  const int z = GetZone();
  return z >= 1 && z <= 6 ? z : 0;
}

TElementaire::TElementaire() : Zone(std::make_unique<TZoneAcceptabilite>(this)) {}

TElementaire::TElementaire(const TXMLElementaireType& node) : TElementaire() { LoadElementaire(node); }

TElementaire::~TElementaire() = default;

void TElementaire::LoadElementaire(const TXMLElementaireType& node) {
  Libelle = node.nom();
  LibelleLangue = expert::GetLibelleLangue(Libelle);
  Code = node.Code();
  Mask = node.Mask();
  TypeTransvers = node.TypeTransvers();
  TransversFavo = node.TransversFavo();
  IsMonetaire = node.IsMonetaire();
  MultiplyBy = node.MultiplyBy();
  Decalage = node.Decalage();
}

std::unique_ptr<TElementaire> TElementaire::CreateFromName(const QString& nom) {
  const TXMLElementaireType item = GetObjects(DataModuleRef().Objects()).elementaires().FindByNom(nom);
  return item.IsNull() ? std::make_unique<TElementaire>() : std::make_unique<TElementaire>(item);
}

QString TElementaire::GetMask() const { return AdjustMask(this, Mask, CarDecimales); }

QString AdjustMask(const TObjBase* e, const QString& mask, QChar pad) {
  QString out = mask.isEmpty() && e ? e->Mask : mask;
  const auto* el = dynamic_cast<const TElementaire*>(e);
  if (el && el->IsMonetaire && Defs().UniteAffichage != 0 && Defs().NbDecimales != 0) {
    const qsizetype point = out.indexOf(QLatin1Char('.'));
    if (point >= 0) out.truncate(point);
    out += QLatin1Char('.') + QString(Defs().NbDecimales, pad);
  }
  return out;
}

QString ChiffresPourcentage(double pourcent) {
  return text::FormatFloat(QStringLiteral("#,##0.0"), pourcent).replace(QLatin1Char(' '), kNbsp);
}

QString TextePourcentage(double pourcent) { return ChiffresPourcentage(pourcent) + kNbsp + QLatin1Char('%'); }

Extended TElementaire::GetValeur(int index) {
  const Extended v = TObjBase::GetValeur(index);
  return IsMonetaire && !IsNS(v) ? v / Extended(Defs().DiviseurMonetaire) : v;
}

QString TElementaire::UniteMonetaire() const {
  TScenarios* s = Defs().Scenarios;
  if (!s || PeriodeObjet >= s->Count()) return QString();
  return s->GetScenario(PeriodeObjet)->GetUniteMonetaire();
}

QString TElementaire::GetValeurStr() {
  QString text = TObjBase::GetValeurStr();
  if (IsMonetaire && !NonSignificatif && !IsNS(GetValeurCourante())) text += kNbsp + UniteMonetaire();
  return text;
}

Extended TElementaire::GetValeurSel(int rang) {
  const auto& p = Defs().PeriodesSelectionnees;
  if (rang < 0 || rang >= int(p.size()))
    throw EExpertError(QStringLiteral("%1 : la position %2 ne désigne aucune période analysée").arg(Libelle).arg(rang));
  return GetValeur(p[std::size_t(rang)]);
}

QString TElementaire::FormatAvec(QChar carDecimales, bool avecUnite, Extended x) {
  CarDecimales = carDecimales;
  if (IsNS(x)) return GetTexte(60002);
  QString text = text::FormatFloat(GetMask(), double(x * MultiplyBy));
  text.replace(QLatin1Char(' '), kNbsp);
  if (avecUnite && IsMonetaire) text += kNbsp + UniteMonetaire();
  return text;
}

QString TElementaire::FormatValeur(bool avecUnite, Extended x) { return FormatAvec(QLatin1Char('0'), avecUnite, x); }

QString TElementaire::FormatValeurCompacte(bool avecUnite, Extended x) {
  return FormatAvec(QLatin1Char('#'), avecUnite, x);
}

bool TElementaire::CalcMinMax() {
  ValeurMin = 0;
  ValeurMax = 0;
  bool ok = true;
  for (int rang = 0; rang < Defs().NbPeriodesSelectionnees(); ++rang) {
    const Extended v = GetValeurSel(rang);
    if (IsNS(v)) {
      ok = false;
      continue;
    }
    if (v < ValeurMin) ValeurMin = v;
    if (v > ValeurMax) ValeurMax = v;
  }
  return ok;
}

TControle::TControle(const TXMLControleType& node) {
  LoadElementaire(node);
  PreoccupantId = node.PreoccupantId();
  PreoccupantDiag = node.PreoccupantDiag();
  PreoccupantHint = node.PreoccupantHint();
  BloquantId = node.BloquantId();
  BloquantDiag = node.BloquantDiag();
  BloquantHint = node.BloquantHint();
  isNS = node.isNS();
  Ajustement = node.Ajustement();
}

} // namespace zelvane::expert
