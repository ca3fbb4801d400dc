#pragma once
// What a cover page of the printed dossier says: the title its model gives, the company's
// identity (name, address, SIREN, closing date of the last history year), the firm that prints it
// and the print date; and its drawing on the printable part of a page.
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::print {

struct TCoverText {
  QString Title;
  QStringList Lines;    // the title page's own lines, under its title
  QStringList Identity; // the company's name first
  QString Firm, Printed;
  bool Empty() const { return Title.isEmpty() && Lines.isEmpty() && Identity.isEmpty(); }
};

// The cover of the print area just set on the book's current sheet, with the open dossier's
// identity and the firm of the settings.
TCoverText CoverOfDossier(const sheet::TBook& book);
// The company as the pages name it: its legal name, else its name in the history (the latest year
// first), else the name typed on the identity card; never the dossier's file name.
QString CompanyOfDossier();
// The printed dossier's document title: the company, then what the document is.
QString PrintedDossierTitle();
// The closing date of the last history column holding one.
QString LastClosingOfDossier();
// "518 274 390" from a SIRET or SIREN (its first nine digits); empty when it has fewer.
QString SirenText(const QString& siret);

// The non-empty lines among the two typed for the title page.
QStringList TitleLines(const QString& line1, const QString& line2);

// The cover on the printable rectangle (device pixels at `dpi`).
void PaintCover(QPainter& p, const QRect& printable, double dpi, const TCoverText& cover);

} // namespace zelvane::print
