#pragma once
// Small helpers of the analysis: "%s" formatting of library texts, debug traces, message boxes
// that never block a batch run, rounding, the comma-separated note lists, and the French
// typography of the figures the views and the note write.
#include "expert/engine/ExpertDefs.h"

#include <QByteArray>
#include <QStringList>

namespace zelvane::expert {

// `format` with each "%s" replaced by the next argument and "%%" by "%". Throws EExpertError when
// the format asks for more arguments than given.
QString FormatTexte(const QString& format, const QStringList& args);

// A line for the debug output of the category "zelvane.expert", off in a normal run.
void TraceDebug(const QString& text);
// A plain message box with an OK button, through the program's message sink.
void MessageErreur(const QString& text);

// Nearest integer, halves to the even neighbour.
long long ArrondiPair(Extended v);

// The entries of a comma-separated list, empty ones kept ("5,,6" has three entries).
QStringList EntreesVirgule(const QString& text);
// Entry k (1-based) of a comma-separated list read leniently ("." as decimal point); an empty
// entry reads 0. Throws text::EConvertError when the entry cannot be read.
Extended EntreeEtendue(const QStringList& entries, int k);
// The rank of an extended note list for a score: round(x) + 1, capped by the entry count, at least 1.
int RangEtendu(Extended x, int count);

// A no-break space between a number and its "%", and thousands after a number written "k" before a
// currency code ("1 200 K EUR" gives "1 200 k EUR").
QString Typographie(QString texte);

} // namespace zelvane::expert
