#include "expert/engine/analysis/Scenario.h"

#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/ExpertDefs.h"

#include <QRegularExpression>

namespace zelvane::expert {

namespace {

enum : long long {
  kDevise = 299999963, kMois = 299999928, kTitre = 299999964, kScenario = 299999959, kLibelleHisto = 299999956,
  kFlag = 299999957, kNaf2003 = 299999946, kNaf2008 = 299999944, kActivitePeriode = 299999926, kActivite = 299999919,
  kConsolide = 299999930,
};

} // namespace

TScenario::TScenario(int n) : Numero(n) {
  TDataModule1& dm = DataModuleRef();
  auto value = [&dm, n](long long code, bool& found) {
    found = dm.FindCode(code);
    return found ? dm.GetChamp(2 * n) : QString();
  };
  bool found = false;
  Historique = Defs().bHistoriquePresent && n < 4;
  Devise = value(kDevise, found).trimmed();
  // An empty cell counts as no month count.
  const QString mois = value(kMois, found);
  if (found && !mois.trimmed().isEmpty()) {
    bool ok = false;
    NbMois = mois.trimmed().toInt(&ok);
    if (!ok)
      throw EKnowledgeError(QStringLiteral("expert.xml, ligne CODE %1, attribut V%2 : '%3' n'est pas une valeur entière correcte")
                                .arg(kMois)
                                .arg(n)
                                .arg(mois));
  }
  if (NbMois == 0) NbMois = 12;
  Titre = value(kTitre, found).trimmed();
  if (Historique) {
    const int colon = Titre.indexOf(QLatin1Char(':'));
    DateCloture = colon >= 0 ? Titre.mid(colon + 1).trimmed() : QString();
    // Only the date of what follows, were a word of the dossier's language left before it.
    static const QRegularExpression date(QStringLiteral("\\d{1,4}/\\d{1,2}/\\d{1,4}"));
    if (const QRegularExpressionMatch m = date.match(DateCloture); m.hasMatch()) DateCloture = m.captured();
    if (DateCloture.size() >= 5 && DateCloture[4] == u'/') {
      const QStringList p = DateCloture.split(QLatin1Char('/'));
      if (p.size() == 3) DateCloture = p[2] + QLatin1Char('/') + p[1] + QLatin1Char('/') + p[0];
    }
    Titre = QStringLiteral("Clôture le ") + DateCloture;
  }
  Annee = AnneeDe(Titre);
  NomScenario = value(kScenario, found).trimmed();
  Charge = Historique ? Defs().bHistoriquePresent : Defs().bPrevisionnelPresent;
  if (Historique) Flag299999957 = value(kFlag, found) == QLatin1String("1");
  Libelle = QString::number(n);
  if (Historique) {
    const QString label = value(kLibelleHisto, found);
    if (found) Libelle = label;
    // A word and the closing date, in the dossier's label language: said in the program's own words.
    if (!DateCloture.isEmpty() && Libelle.size() > DateCloture.size() && Libelle.trimmed().endsWith(DateCloture))
      Libelle = QStringLiteral("Exercice ") + DateCloture;
  }
  CodeNaf2003 = value(kNaf2003, found);
  if (CodeNaf2003 == QLatin1String("0")) CodeNaf2003.clear();
  CodeNaf2008 = value(kNaf2008, found);
  if (CodeNaf2008 == QLatin1String("0")) CodeNaf2008.clear();
  Activite = value(kActivitePeriode, found).trimmed();
  Consolide = value(kConsolide, found).trimmed() == QLatin1String("1");
}

QString TScenario::NomAbrege(const QString& nom) {
  static const QRegularExpression separators(QStringLiteral("[ -]"));
  const QStringList words = nom.split(separators, Qt::SkipEmptyParts);
  if (words.size() <= 1) return nom;
  QStringList initials;
  for (const QString& w : words) initials << w.left(1);
  return initials.join(QLatin1Char('.')).toUpper();
}

QString TScenario::AnneeDe(const QString& text) {
  const auto chiffre = [&text](int i) { return text.at(i) >= u'0' && text.at(i) <= u'9'; };
  const int n = int(text.size());
  QString annee;
  for (int i = 0; i < n;) {
    if (!chiffre(i)) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && chiffre(j)) ++j;
    if (j - i == 4) {
      const int year = text.mid(i, 4).toInt();
      if (year >= 1900 && year <= 2099) annee = text.mid(i, 4);
    }
    i = j;
  }
  return annee;
}

QString TScenario::GetTitre() const {
  if (Historique && !Defs().NomScenarioUnique) return NomScenario + QStringLiteral(" : ") + DateCloture;
  return Titre;
}

QString TScenario::GetTitreAbrege() const {
  if (Historique && !Defs().NomScenarioUnique) return NomAbrege(NomScenario) + QStringLiteral(" : ") + DateCloture;
  return Titre;
}

QString TScenario::GetUniteMonetaire() const {
  double& div = Defs().DiviseurMonetaire;
  const QString& l = Devise;
  // Shown in thousands or millions: a currency in the other scale is converted, one in the
  // wanted scale kept, a plain one divided.
  auto scaled = [&](QChar wanted, QChar other, double fromOther, double fromPlain) {
    if (l.startsWith(other)) {
      div = fromOther;
      return QString(wanted) + u' ' + l.mid(2, 3);
    }
    if (l.startsWith(wanted)) {
      div = 1.0;
      return l;
    }
    div = fromPlain;
    return QString(wanted) + u' ' + l;
  };
  switch (Defs().UniteAffichage) {
    case 1: return scaled(u'K', u'M', 0.001, 1000.0);
    case 2: return scaled(u'M', u'K', 1000.0, 1000000.0);
    default:
      div = 1.0;
      return l;
  }
}

QString TScenario::GetActivite() {
  if (Activite.isEmpty() || Activite == QLatin1String("0")) Activite = DataModuleRef().GetLibelle(kActivite).trimmed();
  if (Activite == QLatin1String("0")) Activite.clear();
  if (Activite.endsWith(u',')) Activite.chop(1);
  return Activite;
}

void TScenarios::AppliqueUnite() const {
  Defs().DiviseurMonetaire = 1.0;
  for (const auto& s : FItems) s->GetUniteMonetaire();
}

void TScenarios::Load(int count) {
  Clear();
  for (int n = 1; n <= count; ++n) Add(std::make_unique<TScenario>(n));
}

} // namespace zelvane::expert
