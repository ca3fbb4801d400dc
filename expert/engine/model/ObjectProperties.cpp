#include "expert/engine/model/ObjectProperties.h"

#include "expert/engine/model/Criteres.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/model/ObjBase.h"

#include <QLocale>
#include <algorithm>
#include <limits>
#include <optional>

namespace zelvane::expert {

QString NomCategorie(TCategorie c) {
  switch (c) {
  case TCategorie::Exploitation: return QStringLiteral("Exploitation");
  case TCategorie::Bilan: return QStringLiteral("Bilan");
  case TCategorie::Divers: break;
  }
  return QStringLiteral("Divers");
}

QStringList TPropriete::Choix() const {
  if (Genre == TGenrePropriete::Booleen) return {QStringLiteral("True"), QStringLiteral("False")};
  if (Genre == TGenrePropriete::Categorie) return {QStringLiteral("Exploitation"), QStringLiteral("Bilan"), QStringLiteral("Divers")};
  return {};
}

namespace {

QString Refus(const QString& nom, const QString& text, const QString& attendu) {
  return QStringLiteral("Propriété \"%1\" : \"%2\" n'est pas %3").arg(nom, text, attendu);
}

// A number read by `lire` (nothing when the text does not read) and shown by `texte`.
template <class O, class V>
TPropriete Nombre(const char* nom, V O::*champ, TGenrePropriete genre, std::function<std::optional<V>(const QString&)> lire,
                  std::function<QString(V)> texte, const QString& attendu) {
  TPropriete p;
  p.Nom = QString::fromLatin1(nom);
  p.Genre = genre;
  p.Lit = [champ, texte](const TObjBase& o) { return texte(static_cast<const O&>(o).*champ); };
  const QString n = p.Nom;
  p.Verifie = [n, lire, attendu](const QString& text) { return lire(text) ? QString() : Refus(n, text, attendu); };
  p.Ecrit = [champ, lire, n, attendu](TObjBase& o, const QString& text) {
    const std::optional<V> v = lire(text);
    if (!v) throw EKnowledgeError(Refus(n, text, attendu));
    static_cast<O&>(o).*champ = *v;
  };
  return p;
}

template <class O, class V>
TPropriete Entier(const char* nom, V O::*champ) {
  using L = std::numeric_limits<V>;
  const auto min = static_cast<long long>(L::min()), max = static_cast<long long>(L::max());
  return Nombre<O, V>(
      nom, champ, TGenrePropriete::Entier,
      [min, max](const QString& text) -> std::optional<V> {
        bool ok = false;
        const long long v = text.trimmed().toLongLong(&ok);
        if (!ok || v < min || v > max) return std::nullopt;
        return V(v);
      },
      [](V v) { return QString::number(v); }, QStringLiteral("un entier de %1 à %2").arg(min).arg(max));
}

template <class O>
TPropriete Booleen(const char* nom, bool O::*champ) {
  TPropriete p;
  p.Nom = QString::fromLatin1(nom);
  p.Genre = TGenrePropriete::Booleen;
  p.Lit = [champ](const TObjBase& o) { return static_cast<const O&>(o).*champ ? QStringLiteral("True") : QStringLiteral("False"); };
  p.Verifie = [](const QString&) { return QString(); };
  // Any text but "True" or "False" leaves the value as it is.
  p.Ecrit = [champ](TObjBase& o, const QString& text) {
    if (text == QLatin1String("True")) static_cast<O&>(o).*champ = true;
    else if (text == QLatin1String("False")) static_cast<O&>(o).*champ = false;
  };
  return p;
}

template <class O, class V>
TPropriete Reel(const char* nom, V O::*champ) {
  return Nombre<O, V>(
      nom, champ, TGenrePropriete::Reel,
      [](const QString& text) -> std::optional<V> {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok) return std::nullopt;
        return V(v);
      },
      [](V v) { return QString::number(double(v), 'g', QLocale::FloatingPointShortest); }, QStringLiteral("un nombre"));
}

template <class O>
TPropriete Texte(const char* nom, QString O::*champ) {
  TPropriete p;
  p.Nom = QString::fromLatin1(nom);
  p.Lit = [champ](const TObjBase& o) { return static_cast<const O&>(o).*champ; };
  p.Verifie = [](const QString&) { return QString(); };
  p.Ecrit = [champ](TObjBase& o, const QString& text) { static_cast<O&>(o).*champ = text; };
  return p;
}

QString Noms(const TComposantes* liste) {
  QStringList n;
  if (liste)
    for (TObjBase* o : *liste) n << o->Libelle;
  return n.join(QLatin1Char(';'));
}

} // namespace

std::vector<TPropriete> ProprietesDe(const TObjBase& objet) {
  std::vector<TPropriete> v;
  v.push_back(Texte("Code", &TObjBase::Code));
  v.push_back(Texte("Libelle", &TObjBase::Libelle));
  v.push_back(Entier("Decalage", &TObjBase::Decalage));
  v.push_back(Entier("MultiplyBy", &TObjBase::MultiplyBy));
  v.push_back(Texte("Mask", &TObjBase::Mask));
  if (dynamic_cast<const TElementaire*>(&objet)) {
    v.push_back(Entier("TransversFavo", &TElementaire::TransversFavo));
    v.push_back(Booleen("IsMonetaire", &TElementaire::IsMonetaire));
    v.push_back(Entier("TypeTransvers", &TElementaire::TypeTransvers));
  }
  if (dynamic_cast<const TControle*>(&objet)) {
    v.push_back(Entier("PreoccupantDiag", &TControle::PreoccupantDiag));
    v.push_back(Entier("PreoccupantHint", &TControle::PreoccupantHint));
    v.push_back(Entier("PreoccupantId", &TControle::PreoccupantId));
    v.push_back(Entier("BloquantId", &TControle::BloquantId));
    v.push_back(Entier("BloquantDiag", &TControle::BloquantDiag));
    v.push_back(Entier("BloquantHint", &TControle::BloquantHint));
    v.push_back(Booleen("Ajustement", &TControle::Ajustement));
  }
  if (dynamic_cast<const TFacteur*>(&objet)) {
    for (auto [nom, champ] : {std::pair{"AcceptabiliteOn", &TFacteur::AcceptabiliteOn}, {"MasquerSiZero", &TFacteur::MasquerSiZero},
                              {"MasquerSiNS", &TFacteur::MasquerSiNS}, {"NoDiagnostic", &TFacteur::NoDiagnostic},
                              {"Historique", &TFacteur::Historique}, {"ConsultFact", &TFacteur::ConsultFact}})
      v.push_back(Booleen(nom, champ));
    for (auto [nom, champ] : {std::pair{"Qualificatif", &TFacteur::Qualificatif}, {"QualificatifId", &TFacteur::QualificatifId},
                              {"FiltresId", &TFacteur::FiltresId}})
      v.push_back(Entier(nom, champ));
    v.push_back(Entier("ElementNeutre", &TFacteur::ElementNeutre));
    v.push_back(Entier("FormuleId", &TFacteur::FormuleId));
    for (auto [nom, champ] : {std::pair{"HViabiliteCoeff", &TFacteur::HViabiliteCoeff}, {"ViabiliteCoeff", &TFacteur::ViabiliteCoeff},
                              {"HRealismeCoeff", &TFacteur::HRealismeCoeff}, {"RealismeCoeff", &TFacteur::RealismeCoeff},
                              {"HSecuriteCoeff", &TFacteur::HSecuriteCoeff}, {"SecuriteCoeff", &TFacteur::SecuriteCoeff},
                              {"HRentabiliteCoeff", &TFacteur::HRentabiliteCoeff}, {"RentabiliteCoeff", &TFacteur::RentabiliteCoeff}})
      v.push_back(Entier(nom, champ));
    v.push_back(Texte("Formule", &TFacteur::Formule));
    v.push_back(Texte("NomAbrege", &TFacteur::NomAbrege));

    TPropriete categorie;
    categorie.Nom = QStringLiteral("Categorie");
    categorie.Genre = TGenrePropriete::Categorie;
    categorie.Lit = [](const TObjBase& o) { return NomCategorie(static_cast<const TFacteur&>(o).Categorie); };
    categorie.Verifie = [](const QString&) { return QString(); };
    categorie.Ecrit = [](TObjBase& o, const QString& text) { static_cast<TFacteur&>(o).Categorie = CategorieDe(text); };
    v.push_back(categorie);

    TPropriete globale;
    globale.Nom = QStringLiteral("AppreciationGlobale");
    globale.Genre = TGenrePropriete::Booleen;
    globale.Lit = [](const TObjBase& o) {
      return static_cast<const TFacteur&>(o).GetAppreciationGlobale() ? QStringLiteral("True") : QStringLiteral("False");
    };
    globale.Verifie = [](const QString&) { return QString(); };
    globale.Ecrit = [](TObjBase& o, const QString& text) {
      if (text == QLatin1String("True") || text == QLatin1String("False"))
        static_cast<TFacteur&>(o).SetAppreciationGlobale(text == QLatin1String("True"));
    };
    v.push_back(globale);

    // Object references: the names of the listed objects; written by rebuilding the list.
    TPropriete composantes;
    composantes.Nom = QStringLiteral("Composantes");
    composantes.Genre = TGenrePropriete::Reference;
    composantes.Lit = [](const TObjBase& o) { return Noms(static_cast<const TFacteur&>(o).Composantes.get()); };
    composantes.Verifie = [](const QString&) { return QString(); };
    composantes.Ecrit = [](TObjBase& o, const QString& text) { static_cast<TFacteur&>(o).SetComposantesStr(text, true); };
    v.push_back(composantes);
    TPropriete filtres = composantes;
    filtres.Nom = QStringLiteral("Filtres");
    filtres.Lit = [](const TObjBase& o) { return Noms(static_cast<const TFacteur&>(o).Filtres.get()); };
    filtres.Ecrit = [](TObjBase& o, const QString& text) { static_cast<TFacteur&>(o).SetFiltresStr(text); };
    v.push_back(filtres);
  }
  if (dynamic_cast<const TCriteres*>(&objet)) {
    v.push_back(Entier("ID", &TCriteres::ID));
    v.push_back(Entier("Indice", &TCriteres::Indice));
    v.push_back(Reel("Coeff", &TCriteres::Coeff));
    TPropriete favorable = Reel("Favorable", &TCriteres::Favorable);
    favorable.LectureSeule = true;
    favorable.Ecrit = nullptr;
    v.push_back(favorable);
  }
  std::sort(v.begin(), v.end(), [](const TPropriete& a, const TPropriete& b) { return QString::compare(a.Nom, b.Nom, Qt::CaseInsensitive) < 0; });
  return v;
}

} // namespace zelvane::expert
