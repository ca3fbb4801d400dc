#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/ModelReferences.h"
#include "platform/text/AtomicFile.h"

#include "expert/engine/analysis/AnalyseTrans.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/EngineSupport.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/model/ModelDictionary.h"
#include "expert/engine/knowledge/ObjectsXml.h"
#include "expert/engine/model/Tableau.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "platform/text/Encoding.h"
#include "platform/text/NumberText.h"


namespace zelvane::expert {

namespace {

TExpertBuilder*& Courant() {
  static TExpertBuilder* builder = nullptr;
  return builder;
}

// The sort keys that need the factors, the trends and the criteria.
void InstalleClesDeTri() {
  TSortKeys& k = SortKeys();
  k.ClasseTendance = [](TObjBase* o) -> int {
    auto* e = dynamic_cast<TElementaire*>(o);
    const int n = Defs().NbPeriodesSelectionnees();
    if (!e || !e->Profil || n < 1) return 13;
    return e->Profil->GetClasseTendance(0, n - 1);
  };
  k.Favorable = [](TObjBase* o) -> Extended {
    auto* c = dynamic_cast<TCriteres*>(o);
    return c ? c->Favorable : 0;
  };
  k.CalcNote = [](TObjBase* o, int axe) {
    if (auto* f = dynamic_cast<TFacteur*>(o)) f->CalcNote(axe);
  };
}

QString Nombre(Extended v) { return text::FormatFloat(QStringLiteral("#,##0.##"), double(v)); }

} // namespace

TExpertBuilder* BuilderCourant() { return Courant(); }
void SetBuilderCourant(TExpertBuilder* builder) { Courant() = builder; }

std::uint8_t NiveauCourant() { return Courant() ? Courant()->Niveau : 1; }

Extended SeuilZone(int row, int k) {
  if (!Courant() || row < 1 || row > 3 || k < 1 || k > 5) return 0;
  return Courant()->Zones[std::size_t(row - 1)][std::size_t(k - 1)];
}

int ZoneDeNote(Extended v, int row) {
  static const int kZones[5] = {0, 1, 2, 4, 5};
  for (int k = 1; k <= 5; ++k)
    if (v <= SeuilZone(row, k)) return kZones[k - 1];
  return 6;
}

int NbFacteursModele() { return Courant() ? Courant()->Facteurs.Count() : 1 << 30; }

TExpertBuilder::TExpertBuilder() {
  // The current builder while it is built (its objects read it); a build that fails gives back
  // the one before, so that no pointer to the unfinished one stays behind.
  struct TConstruction {
    TExpertBuilder* Avant = Courant();
    TExpertBuilder* Nouveau;
    bool Fini = false;
    ~TConstruction() {
      if (!Fini && Courant() == Nouveau) Courant() = Avant;
    }
  } construction{Courant(), this};
  Courant() = this;
  InstalleClesDeTri();
  SetDictionnaireModele(std::make_unique<TDictionnaireModele>());
  TDictionnaireModele& d = *DictionnaireModele();
  TraceDebug(QStringLiteral("bNormalite %1").arg(Defs().bNormalite ? QStringLiteral("True") : QStringLiteral("False")));
  TDataModule1& dm = DataModuleRef();
  LoadTextLibrary(dm.Folder(), Defs().bNormalite);

  const TXMLObjectsType root = GetObjects(dm.Objects());
  const auto elementaires = root.elementaires();
  for (int i = 0, n = elementaires.Count(); i < n; ++i) d.Add(std::make_unique<TElementaire>(elementaires.Items(i)));
  const auto controles = root.controles();
  for (int i = 0, n = controles.Count(); i < n; ++i) d.Add(std::make_unique<TControle>(controles.Items(i)));
  const auto facteurs = root.facteurs();
  for (int i = 0, n = facteurs.Count(); i < n; ++i) Facteurs.Add(d.Add(std::make_unique<TFacteur>(facteurs.Items(i))));
  const auto tableaux = root.tableaux();
  for (int i = 0, n = tableaux.Count(); i < n; ++i) d.Add(std::make_unique<TTableau>(tableaux.Items(i)));

  const auto criteres = root.criteres();
  for (int i = 0; i < 4; ++i) {
    FCriteres[std::size_t(i)] = std::make_unique<TCriteres>(criteres.Items(i));
    CollectionCriteres.Add(FCriteres[std::size_t(i)].get());
  }
  Critere1 = FCriteres[0].get();
  Critere2 = FCriteres[1].get();
  Critere3 = FCriteres[2].get();
  Critere4 = FCriteres[3].get();

  const auto smileys = root.Smileys();
  for (int row = 0; row < 3; ++row) {
    const TXMLSmileyType s = smileys.Items(row);
    for (int k = 0; k < 5; ++k) Zones[std::size_t(row)][std::size_t(k)] = s.note(k + 1);
  }
  auto appreciation = std::make_unique<TAppreciation>(root.Appreciation().Items(0));
  Appreciation = appreciation.get();
  d.Add(TAppreciation::kNom, std::move(appreciation));
  construction.Fini = true;
}

TExpertBuilder::~TExpertBuilder() {
  if (Courant() == this) Courant() = nullptr;
  // The appreciation outlives the builder in the dictionary; it keeps no pointer to the criteria.
  if (const TDictionnaireModele* d = DictionnaireModele(); d && Appreciation && d->Find(TAppreciation::kNom) == Appreciation)
    Appreciation->Criteres.clear();
  if (Defs().Scenarios == &Scenarios) Defs().Scenarios = nullptr;
}

TFacteur* TExpertBuilder::InsereFacteur(std::unique_ptr<TFacteur> facteur) {
  TDictionnaireModele& d = *DictionnaireModele();
  TObjBase* added = d.Add(std::move(facteur));
  Facteurs.Add(added);
  BroadcastDropReferences();
  return static_cast<TFacteur*>(added);
}

bool TExpertBuilder::SupprimeObjet(const QString& nom) {
  TDictionnaireModele* d = DictionnaireModele();
  TObjBase* o = d ? d->Find(nom) : nullptr;
  if (!o) return false;
  Facteurs.Remove(o);
  CollectionCriteres.Remove(o);
  std::unique_ptr<TObjBase> removed = d->Remove(nom);
  BroadcastDropReferences();
  return true; // freed here, once nobody holds it
}

void TExpertBuilder::RenommeObjet(const QString& ancien, const QString& nouveau) {
  TDictionnaireModele* d = DictionnaireModele();
  if (!d) throw EKnowledgeError(QStringLiteral("Objet \"%1\" absent du modèle").arg(ancien));
  d->Rename(ancien, nouveau);
  d->Find(nouveau)->Libelle = nouveau;
  BroadcastDropReferences();
}

TFacteur* TExpertBuilder::Facteur(const QString& nom) const {
  const TDictionnaireModele* d = DictionnaireModele();
  return d ? dynamic_cast<TFacteur*>(d->Find(nom)) : nullptr;
}

void TExpertBuilder::LoadScenarios() {
  TDataModule1& dm = DataModuleRef();
  TExpertDefs& defs = Defs();
  defs.bHistoriquePresent = dm.GetLibelle(299999979) == QLatin1String("1");
  defs.bPrevisionnelPresent = dm.GetLibelle(299999971) > QLatin1String("0");
  const QString chaine = dm.GetLibelle(299999983).trimmed();
  bool ok = false;
  const int m = chaine.toInt(&ok);
  if (!ok) throw EKnowledgeError(QStringLiteral("expert.xml, ligne 299999983 : '%1' n'est pas une valeur entière correcte").arg(chaine));
  defs.bLigneTendance = defs.bHistoriquePresent ? dm.GetLibelle(299999965) != QLatin1String("0") : m == 0;

  if (dm.NbPeriodes() > TDataModule1::kMaxPeriodes)
    throw EKnowledgeError(QStringLiteral("expert.xml : %1 périodes déclarées ; le dossier en compte six au plus").arg(dm.NbPeriodes()));
  Scenarios.Load(dm.NbPeriodes());
  defs.Scenarios = &Scenarios;

  // Items 1 to 3 keep the tags 0 to 2 they are made with; 4 to 6 follow the history below.
  for (std::size_t i = 0; i < MenuScenarios.size(); ++i) MenuScenarios[i] = TMenuScenario{QString(), int(i), false};
  const int count = Scenarios.Count();
  for (int i = 0; i < std::min(count, 3); ++i) {
    const TScenario* s = Scenarios.GetScenario(i);
    MenuScenarios[std::size_t(s->Historique ? i : i + 3)].Caption = s->GetTitre();
  }
  for (int i = 3; i < count; ++i) MenuScenarios[std::size_t(i)].Caption = Scenarios.GetScenario(i)->GetTitre();
  const bool premiersHistoriques = count > 0 && Scenarios.GetScenario(0)->Historique;
  for (int i = 3; i < 6; ++i) MenuScenarios[std::size_t(i)].Tag = premiersHistoriques ? i : i - 3;
  for (int i = 0; i < 6; ++i) MenuScenarios[std::size_t(i)].Visible = i < 3 ? defs.bHistoriquePresent : defs.bPrevisionnelPresent;

  NomScenarioUnique = true;
  ExercicesDouzeMois = true;
  QString premier;
  bool vu = false;
  for (int i = 0; i < count; ++i) {
    const TScenario* s = Scenarios.GetScenario(i);
    if (!s->Historique) continue;
    if (s->NbMois != 12) ExercicesDouzeMois = false;
    if (s->Libelle.size() <= 1) continue;
    if (!vu) {
      premier = s->NomScenario;
      vu = true;
    } else if (s->NomScenario != premier) {
      NomScenarioUnique = false;
    }
  }
  defs.NomScenarioUnique = NomScenarioUnique;
}

void TExpertBuilder::ChargeToutesValeurs() {
  DictionnaireModele()->Iterate([this](const QString&, TObjBase* o) {
    if (o != Appreciation) o->ChargeValeurs();
    return true;
  });
  Appreciation->ChargeValeurs();
}

void TExpertBuilder::Reload() {
  LoadScenarios();
  Defs().PeriodeCourante = Scenarios.Count() - 1;
  ChargeToutesValeurs();
  NomDossier = DataModuleRef().GetLibelle(299999999);
}

void TExpertBuilder::RechargeValeurs() {
  LoadScenarios();
  ChargeToutesValeurs();
}

void TExpertBuilder::SetNiveau(std::uint8_t niveau) {
  Niveau = niveau;
  Run();
}

void TExpertBuilder::Run() {
  const int periode = Defs().PeriodeCourante;
  const bool tendance = Defs().bAnalyseTendance;
  TDictionnaireModele& d = *DictionnaireModele();
  // A profile describes the values of every analysed period: those are computed first.
  if (tendance)
    for (int p : Defs().PeriodesSelectionnees)
      if (p != periode)
        d.Iterate([&](const QString&, TObjBase* o) {
          if (o != Appreciation && dynamic_cast<TElementaire*>(o)) o->SetPeriode(p);
          return true;
        });
  d.Iterate([&](const QString&, TObjBase* o) {
    if (o == Appreciation) return true;
    o->SetPeriode(periode);
    if (auto* f = dynamic_cast<TFacteur*>(o)) f->CalcNote(axeIntrinseque);
    if (tendance)
      if (auto* e = dynamic_cast<TElementaire*>(o); e && e->Valeurs) AnalyseProfil(*e);
    return true;
  });
  for (TCriteres* c : {Critere1, Critere2, Critere3, Critere4}) c->Calc(Facteurs);
  Facteurs.Trier(1);
  CollectionCriteres.Trier(1);
  Appreciation->Criteres = {Critere1, Critere2, Critere3, Critere4};
  Appreciation->SetPeriode(periode);
  EcritExportLog();
  ConseilleUnite();
}

QString TExpertBuilder::ExportLogPath() const { return Defs().RepertoireDonnees + kExportLog; }

QStringList TExpertBuilder::ExportLines() const {
  const int periode = Defs().PeriodeCourante;
  QStringList lines;
  DictionnaireModele()->Iterate([&](const QString&, TObjBase* o) {
    try {
      if (o == Appreciation)
        lines << QStringLiteral("TAppreciation;%1;%2;%3")
                     .arg(Nombre(o->GetValeur(periode)), Nombre(Appreciation->Score), Nombre(Appreciation->SommeFavorables));
      else if (auto* f = dynamic_cast<TFacteur*>(o))
        lines << QStringLiteral("%1;%2;%3").arg(f->Libelle, Nombre(f->GetValeur(periode)), Nombre(f->Note));
    } catch (const std::exception&) {
      // An object whose value cannot be read has no line.
    }
    return true;
  });
  for (TCriteres* c : {Critere3, Critere1, Critere4, Critere2}) {
    QString valeur;
    try {
      valeur = Nombre(c->GetValeur(periode));
    } catch (const std::exception&) {
      valeur = Nombre(0);
    }
    lines << QStringLiteral("%1;%2;%3").arg(c->GetLibelle(), valeur, Nombre(c->GetNote()));
  }
  return lines;
}

void TExpertBuilder::EcritExportLog() const {
  QByteArray content;
  for (const QString& line : ExportLines()) content += text::UnicodeToWindows1252(line) + "\r\n";
  QString why;
  if (!text::WriteFileAtomic(ExportLogPath(), content, &why))
    throw EExpertError(QStringLiteral("Impossible d'écrire %1 : %2").arg(ExportLogPath(), why));
}

void TExpertBuilder::ConseilleUnite() {
  UniteConseillee = -1;
  const TDictionnaireModele* d = DictionnaireModele();
  auto valeur = [d](const char* nom) -> Extended {
    TObjBase* o = d->Find(QString::fromUtf8(nom));
    try {
      return o && o->Valeurs ? o->GetValeurCourante() : 0;
    } catch (const std::exception&) {
      return 0;
    }
  };
  const Extended m = std::min(valeur("Total du bilan"), valeur("Produits d'exploitation"));
  if (m < 1000000) return;
  UniteConseillee = m >= 1000000000 ? 2 : 1;
  AppliqueUnite(UniteConseillee, 1);
}

void TExpertBuilder::AppliqueUnite(int unite, int decimales) {
  Defs().UniteAffichage = unite;
  Defs().NbDecimales = unite == 0 ? 0 : decimales;
  Scenarios.AppliqueUnite();
}

} // namespace zelvane::expert
