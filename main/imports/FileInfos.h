#pragma once
// What the import dialogs show of a file read into the dictionary, and the years they preselect.
#include "main/imports/ImportDictionary.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace zelvane::imports {

// A closing date offered in the year lists, with the number of its word in the value texts.
struct TOfferedDate {
  QString Date;
  int Word = 0;
};

struct TFileInfos {
  QString Nom, NomCourt, Enseigne, Adresse, Consol;
  QList<TOfferedDate> Dates; // in the order of the year lists' items from 2 on: last word first
};

// Year list items: 0 "<Aucun exercice>" (column left), 1 "<Effacer>" (column cleared), k >= 2
// the date Dates[k - 2]. -1: no selection.
inline constexpr int kNoYear = 0;
inline constexpr int kClearYear = 1;

// The short name of a company: one word stays, more give their initials each with a full stop.
QString ShortName(const QString& name);
// Reads the dictionary; stores the short name as "Div1020" when it differs from the name and the
// file gave none.
TFileInfos ReadFileInfos(TImportDictionary& dictionary);
// The closing dates of the dossier's history columns 1 to 3; invalid where a column has none.
using TColumnDates = std::array<QDate, 3>;
// Items of the five year lists (4 and 5 without selection). Each date goes to the column its year
// fits among the dossier's dated columns (most recent into column 3 when none is dated); every
// other column keeps "<Aucun exercice>".
std::array<int, 5> PreselectYears(const TFileInfos& infos, const TColumnDates& dossier = {});
// The columns a file's closing dates take by themselves: the most recent year in column 3, the
// year before in column 2, the one before that in column 1 (a year missing leaves its column).
TColumnDates ColumnDatesOfClosings(const QList<QDate>& closings);
// Item Changed chosen in list Column: any other of the first three lists showing the same date
// goes back to "<Aucun exercice>", so a date goes into one column only.
void KeepDateInOneColumn(std::array<int, 5>& items, int column);
// A "dd/mm/yyyy" date (or a bare year); invalid when it is neither.
QDate ClosingDate(const QString& text);

} // namespace zelvane::imports
