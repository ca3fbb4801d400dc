#pragma once
// Dossier parameters by code, read and written in the parameter book's sheet "Param sav".
#include <QString>

namespace zelvane::dossier {

// The parameter's text; empty without the parameter book or the code.
QString DossierParamText(qint64 code);
// The parameter as a whole number (0 when empty or not a number).
int DossierParamInt(qint64 code);
// Write a number or an entry; nothing without the parameter book or the code.
void SetDossierParamNumber(qint64 code, double value);
void SetDossierParamText(qint64 code, const QString& text);

} // namespace zelvane::dossier
