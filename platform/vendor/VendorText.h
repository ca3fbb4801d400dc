#pragma once
// Readings of the vendor's texts shared by the company selection and the company load.
#include <QDate>
#include <QString>

namespace zelvane::vendor {

// The vendor's accented letters as the program shows them; ";" (a list separator) becomes ",".
QString FixVendorAccents(const QString& text);
// True for "comptes consolidés" and "données consolidées", without regard to case.
bool IsConsolidated(const QString& text);
// A closing date as the vendor writes it (day/month/year, ISO, or eight digits); invalid otherwise.
QDate ParseVendorDate(const QString& text);
// The date in the short date format the sheets show.
QString ShortDate(const QDate& date);

} // namespace zelvane::vendor
