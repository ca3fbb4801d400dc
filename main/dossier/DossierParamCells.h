#pragma once
// Dossier parameters by code, read and written in the parameter book's sheet "Param sav".
#include <QString>

namespace zelvane::dossier {

// The parameter's text; empty without the parameter book or the code.
QString DossierParamText(qint64 code);
// Write a number or an entry; nothing without the parameter book or the code.
void SetDossierParamNumber(qint64 code, double value);
void SetDossierParamText(qint64 code, const QString& text);
// The cell `offset` rows below the parameter's row (blocks such as the capital holders).
QString DossierParamTextAt(qint64 code, int offset);
void SetDossierParamTextAt(qint64 code, int offset, const QString& text);

} // namespace zelvane::dossier
