#include "expert/note/CodesNaf.h"

namespace zelvane::expert::note {

QString CodeNafCompact(const QString& code) {
  QString c = code.trimmed().toUpper();
  c.remove(QLatin1Char('.'));
  return c;
}

bool MemeCodeNaf(const QString& a, const QString& b) { return CodeNafCompact(a) == CodeNafCompact(b); }

secteurs::TXMLClasseType ClasseSecteur(const secteurs::TXMLAccesseur& accesseur, const QString& code) {
  if (CodeNafCompact(code).isEmpty()) return {};
  secteurs::TXMLClasseType direct = accesseur.GetClasse(code);
  if (!direct.IsNull()) return direct;
  const auto classes = accesseur.Racine().classe();
  const QString cherche = CodeNafCompact(code);
  for (int i = 0; i < classes.Count(); ++i) {
    secteurs::TXMLClasseType c = classes.Items(i);
    if (CodeNafCompact(c.code()) == cherche) return c;
  }
  return {};
}

} // namespace zelvane::expert::note
