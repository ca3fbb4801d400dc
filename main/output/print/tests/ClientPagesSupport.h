// What the client-page tests share: the printed dossiers read back once, and the readings of their
// lines and words.
#pragma once

#include "PrintTestSupport.h"

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace zelvane::print::clientpages {

// Each printed dossier's PDF with its pages read back.
using TPrinted = std::vector<std::pair<QString, std::vector<test::TPdfPage>>>;

bool IsDate(const QString& word);
// A figure other than zero.
bool IsFigure(const QString& word);
// The period columns of a table page headed by a date, each with whether a figure stands under it.
void Periods(const test::TPdfPage& page, std::map<QString, bool>& periods);
// A history line of the tax forms: its label, its box code and what follows the code.
extern const QRegularExpression kBoxLine;
// A line with a figure other than zero right of its label (a date is no figure).
bool HoldsFigure(const QString& line);
// The heading of a tax form: a line without a figure naming the form's number ("(2058-A)").
bool FormHeading(const QString& line);
// Both examples and the imported dossiers printed once by `zvdossier pdf --covers`: each PDF.
const std::vector<QString>& PrintedDossiers();
// The printed dossiers read back, each with its PDF; none without the examples or pdftotext.
TPrinted ReadPrintedDossiers();
// Each page of the printed dossiers whose text holds Mark, traced by its file and number.
void EachPage(const TPrinted& printed, const QString& mark, const std::function<void(const test::TPdfPage& page)>& fn);

} // namespace zelvane::print::clientpages
