#pragma once
// One company's year as the vendor database and the Nembra service give it, code by code.
#include "main/imports/DataObj.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zelvane::imports {

struct TComparisonRow {
  QString Code, Nembra, Korva;
  QString Difference; // empty: same text; "X": one side empty; else Nembra - vendor
};

struct TComparison {
  bool Skipped = false; // the closing dates differ
  QString Message;
  QString NembraDate, KorvaDate;
  QList<TComparisonRow> Rows;
};

// Opens both sources on `number` with the year `yearIndex` (0 the latest) at scale exponent
// `scale`, then compares the codes. EDataSource when either source cannot answer.
TComparison CompareSources(TDataObj& nembra, TDataObj& korva, const QString& number, int yearIndex, int scale,
                           const QStringList& codes);
// The difference of two value texts ("." as decimal separator whatever the locale); the vendor
// value counts by its integer part.
QString CompareValues(const QString& nembra, const QString& korva);
// The first row whose difference exceeds the threshold in absolute value ("X" never does); -1.
int FirstDifferenceAbove(const TComparison& comparison, double threshold);

} // namespace zelvane::imports
