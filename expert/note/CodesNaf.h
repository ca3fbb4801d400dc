#pragma once
// Activity codes compared as the nomenclature lists write them: without dots, in any case
// ("10.71C" and "1071c" are the same code).
#include "expert/engine/knowledge/SectorStats.h"

#include <QString>

namespace zelvane::expert::note {

QString CodeNafCompact(const QString& code);
bool MemeCodeNaf(const QString& a, const QString& b);
// The sector class of `code` in the statistics, whatever the dots and case; null when none.
secteurs::TXMLClasseType ClasseSecteur(const secteurs::TXMLAccesseur& accesseur, const QString& code);

} // namespace zelvane::expert::note
