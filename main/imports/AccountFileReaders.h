#pragma once
// Readers of accounts written by other software, each filling the import dictionary with one year:
// ETAFI/MCC tax-form exports, the Winners ".plq" files of a folder, BEIC workbooks.
#include "main/imports/FileInfos.h"
#include "main/imports/ImportDictionary.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::imports {

// Each reader clears Dictionary first, throws EImportError naming the file when it cannot read
// it, and gives the warnings of values it left out.
QStringList ReadEtafiText(const QByteArray& data, TImportDictionary& dictionary);
QStringList ReadEtafiFile(const QString& path, TImportDictionary& dictionary);

// Winners: Prefix is the first character of the folder's first ".plq" file.
QStringList WinnersFiles(QChar prefix);
// The files of the set that Folder lacks (empty when the folder is complete).
QStringList WinnersMissingFiles(const QString& folder, QChar prefix);
QStringList ReadWinnersFolder(const QString& folder, QChar prefix, TImportDictionary& dictionary);

// BEIC workbook (.xls, .xlsx): name in B1, closing dates in row 5, months in row 6, codes in
// column 2 from row 7, the three years in columns 3, 5 and 7.
QStringList ReadBeicFile(const QString& path, TImportDictionary& dictionary);

// The legal form a company name begins or ends with ("SARL" of "SARL DU PORT"), empty when none.
QString LegalFormInName(const QString& name);

// EDI-TDFC: a parsed return into the dictionary (cleared first). Mapping: for each history row,
// its dictionary key and the return key ("2051-DA") that feeds it.
class TTDFC_Parseur;
// The mapping of history sheet 1: key column "55000", return column "70000" (normal) or
// "66000-4000" (simplified).
QList<std::pair<QString, QString>> ReturnMapping(sheet::TBook& history, bool simplified);
// The closing dates of history sheet 1's columns 1 to 3 (row 17, columns C to E).
TColumnDates HistoryColumnDates(sheet::TBook& history);
// Gives a warning for each box of the return that no history row takes.
QStringList StoreReturn(const TTDFC_Parseur& parser, const QList<std::pair<QString, QString>>& mapping, TImportDictionary& dictionary);

// What the store of a return tells besides its warnings.
struct TReturnStore {
  int Edition = 0;
  QString EditionFrom;
  // Boxes of a total the history computes: checked against the column once it is written.
  QHash<QString, QString> Totals;          // "2052-FL" -> the file's amount
  // Boxes refused for their unknown meaning in the return's edition, by form: "2055-AB (1200)".
  QMap<QString, QStringList> Refused;
};
// The same, placing each box by the return's edition (TReturnEditions::Shipped()).
QStringList StoreReturn(const TTDFC_Parseur& parser, const QList<std::pair<QString, QString>>& mapping, TImportDictionary& dictionary,
                        TReturnStore& store);
// The dictionaries of several returns, one per year, as one whose word n is return n's (values
// without words, such as the name, from the first return; the closing dates as words).
void MergeReturnWords(const QList<TImportDictionary>& returns, TImportDictionary& merged);
// Once history column Column (1 to 3) holds the return: the totals the history computes that
// differ from the file's, one warning each (an equal total says nothing); the total rows of a form
// with refused boxes get a note naming them (and lose such a note of an earlier import).
QStringList FinishReturnColumn(sheet::TBook& history, int column, const QString& closing, const TReturnStore& store);

// A value read from a file as the import writes it: blanks removed, "," as ".", finite.
bool AmountOfText(const QString& text, QString& amount);

} // namespace zelvane::imports
