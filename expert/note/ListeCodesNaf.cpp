#include "expert/note/ListeCodesNaf.h"

#include "expert/note/CodesNaf.h"

#include <QFile>
#include <algorithm>
#include <array>

static void InitRessourcesNaf() { Q_INIT_RESOURCE(listes_naf); }

namespace zelvane::expert::note {

const QStringList& TListeCodesNaf::Lignes(TListe liste) {
  static const std::array<QStringList, 4> lignes = [] {
    InitRessourcesNaf();
    std::array<QStringList, 4> l;
    const char* noms[] = {":/naf/divisions2003.txt", ":/naf/classes2003.txt", ":/naf/divisions2008.txt", ":/naf/sousclasses2008.txt"};
    for (int i = 0; i < 4; ++i) {
      QFile f(QString::fromLatin1(noms[i]));
      if (f.open(QIODevice::ReadOnly)) l[std::size_t(i)] = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return l;
  }();
  return lignes[std::size_t(liste)];
}

QString TListeCodesNaf::LibelleDe(const QString& code, bool naf2008) {
  const QString cherche = CodeNafCompact(code);
  if (cherche.size() < 3) return {};
  for (const QString& l : Lignes(naf2008 ? lSousClasses2008 : lClasses2003))
    if (CodeNafCompact(l.section(QLatin1Char('\t'), 0, 0)) == cherche) return l.section(QLatin1Char('\t'), 1);
  return {};
}

void TListeCodesNaf::AjouteCodeNaf(const QString& ligne, const QStringList& divisions, std::vector<TCodeNaf>& items) {
  TCodeNaf item;
  item.Groupe = ligne.left(2);
  const QStringList mots = ligne.split(QLatin1Char('\t'));
  item.Code = mots.value(0);
  item.Libelle = mots.value(1);
  for (const QString& d : divisions)
    if (d.left(2) == item.Groupe) {
      item.Groupe = d;
      break;
    }
  items.push_back(item);
}

void TListeCodesNaf::Remplit(bool naf2008) {
  FNaf2008 = naf2008;
  FItems.clear();
  const QStringList& codes = Lignes(naf2008 ? lSousClasses2008 : lClasses2003);
  const QStringList& divisions = Lignes(naf2008 ? lDivisions2008 : lDivisions2003);
  FItems.reserve(std::size_t(codes.size()));
  for (const QString& l : codes) AjouteCodeNaf(l, divisions, FItems);
}

std::vector<int> TListeCodesNaf::Ordre(int colonne) const {
  std::vector<int> ordre(FItems.size());
  for (std::size_t i = 0; i < ordre.size(); ++i) ordre[i] = int(i);
  std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) {
    const TCodeNaf &x = FItems[std::size_t(a)], &y = FItems[std::size_t(b)];
    return colonne == 0 ? x.Code < y.Code : QString::localeAwareCompare(x.Libelle, y.Libelle) < 0;
  });
  return ordre;
}

int TListeCodesNaf::Cherche(const QString& texte, int colonne, const std::vector<int>& ordre, int depuis, bool enAvant) const {
  if (texte.isEmpty()) return -1;
  const int n = int(ordre.size());
  for (int k = depuis; k >= 0 && k < n; k += enAvant ? 1 : -1) {
    const TCodeNaf& item = FItems[std::size_t(ordre[std::size_t(k)])];
    const QString& t = colonne == 0 ? item.Code : item.Libelle;
    if (t.contains(texte, Qt::CaseInsensitive)) return ordre[std::size_t(k)];
  }
  return -1;
}

int TListeCodesNaf::IndexDe(const QString& code) const {
  const QString c = CodeNafCompact(code);
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (CodeNafCompact(FItems[i].Code) == c) return int(i);
  return -1;
}

QStringList TListeCodesNaf::CodesDivision(const QString& code) const {
  QStringList out;
  const QString division = CodeNafCompact(code).left(2);
  if (division.isEmpty()) return out;
  for (const TCodeNaf& item : FItems)
    if (item.Code.left(2) == division) out << item.Code;
  return out;
}

} // namespace zelvane::expert::note
