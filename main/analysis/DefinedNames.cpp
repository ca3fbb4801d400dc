/*
 * Guards the deletion of defined names. A fixed set of exact names, prefixes and one suffix that
 * the program relies on is never deleted. Every other name is passed to the book, which may refuse
 * it. The caller gets back every name that was refused.
 */
#include "main/analysis/DefinedNames.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Workbook.h"

namespace zelvane::analysis {

bool IsProgramName(const QString& name) {
  static const QStringList exact = {
      QStringLiteral("calc_verif"),  QStringLiteral("go_bilan"),     QStringLiteral("go_sr"),        QStringLiteral("hist_raz"),
      QStringLiteral("histo_end"),   QStringLiteral("BilanDivers"),  QStringLiteral("HintFilter"),   QStringLiteral("HistoriqueAnticipe"),
      QStringLiteral("IFRSRaz"),     QStringLiteral("INDBIL"),       QStringLiteral("L_LANGUE"),     QStringLiteral("FLX_ENCAISSCODE"),
      QStringLiteral("FLX_DECAISSCODE")};
  static const QStringList prefixes = {QStringLiteral("CodesTitres"), QStringLiteral("CalcCheck"), QStringLiteral("Jours")};
  // All matching ignores case, so a name such as "Flux_codes" counts through its suffix.
  if (name.endsWith(QLatin1String("_CODES"), Qt::CaseInsensitive) || exact.contains(name, Qt::CaseInsensitive)) return true;
  for (const QString& p : prefixes)
    if (name.startsWith(p, Qt::CaseInsensitive)) return true;
  return false;
}

QString NameDefinition(const sheet::TBook& book, const QString& name) {
  // The current sheet is passed to FindName. When no name is found, the result is an empty string.
  const sheet::TDefinedName* n = book.Workbook().FindName(name, &book.CurrentSheet());
  return n ? n->Definition() : QString();
}

QStringList DeleteNames(sheet::TBook& book, const QStringList& names) {
  QStringList refused;
  // Walking backwards and prepending keeps the refused names in their input order: for [a, b, c]
  // with a and c refused, the result is [a, c].
  for (auto it = names.rbegin(); it != names.rend(); ++it)
    if (IsProgramName(*it) || !book.DeleteName(*it)) refused.prepend(*it);
  return refused;
}

} // namespace zelvane::analysis
