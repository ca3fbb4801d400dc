#pragma once
// Scale items, unit labels, "Clôture" labels and the unit text of hints: plain text rules of the
// graph windows.
#include <QString>
#include <QStringList>

namespace zelvane::graphs {

// The scale list: "Unités", "Milliers", "Millions", "Milliards".
QStringList ScaleItems();
// "1", "1000", "1000000", "1000000000" for the items 0 to 3 ("1" otherwise).
QString ScaleText(int item);
// The item a "FacteurEchelle" number stands for: below 1e-7 3, below 1e-4 2, below 0.01 1, else 0.
int ScaleItemOfFactor(double factor);
// The automatic choice on a first load: the axis maximum in plain units (maximum × 1000^item)
// below 9 999 gives 0, below 9 999 999 1, below 9 999 999 999 2, else 3.
int AutoScaleItem(double axisMaximum, int currentItem);
// Item 0 of the scale list: the caption when all six currency captions are equal, else "Unités".
QString FirstScaleItem(const QStringList& currencyCaptions);

// The unit label of a period column: `power` is the column's unit-power parameter, `factor` the
// "FacteurEchelle" number; `caption` the column's own caption or currency caption.
// "x " (power ≥ 0) or "/ " (power < 0), round(10^|power| / factor) with thousands separators and a
// space, then the caption; only the caption when the power is "0" under "Unités".
QString UnitLabel(const QString& power, int scaleItem, double factor, const QString& caption);

// A row label as the margin and balance graphs show it: a space in front; a closing line
// ("Clôture : 31/12/2024", "Abschluss: 31/12/2024") becomes two spaces and its year (what follows
// the colon and the day and month), three spaces at level 3.
QString PeriodRowLabel(const QString& label, int level);

// A label without its closing word and colon ("Clôture : 31/12/2024" gives "31/12/2024").
QString WithoutClosingWord(QString label);

// The unit text of a hint: "x 1 000 000 000" → "Mds", "x 1 000 000" → "M", "x 1 000" → "K",
// "x 1" removed, every occurrence in this order.
QString ShortUnitText(QString text);

// The unit written once on the value axis: the scale's prefix ("", "k", "M", "Md") and the
// currency, or the columns' common unit label shortened ("x 1 000 EUR" gives "k EUR").
QString AxisUnitText(int scaleItem, const QString& currency, const QStringList& columnUnitLabels = {});
// Added to the value axis title of an axis that does not start at 0.
QString OffZeroAxisNote();
// A chart note as paper and pictures show it: its clauses meant for the screen (what shows
// "au survol", "unter der Maus") left out.
QString PaperText(const QString& text);

// The value axis title with its unit: "Montants (k EUR)"; the title alone without a unit.
QString TitleWithUnit(const QString& title, const QString& unit);

// A forecast or scenario title word as shown: a word the dossier holds as the program's French
// default ("Prévision", "Hypothèse", "optimiste" …) in the interface language; any other as it is.
QString ShownTitleWord(const QString& stored);
// The series list's first item, for every series ("TOUS").
QString AllSeriesText();
// A hint's line naming a value: "Chiffre d'affaires : 1 000 k EUR" ("Umsatz: 1 000 k EUR").
QString HintValueLine(const QString& name, const QString& value);

// The value axis's number format: negatives in red between parentheses.
QString ValueAxisFormat();

// Integer with the thousands separators of the unit labels: a no-break space where the regional
// separator is a space.
QString GroupedInteger(double value);

} // namespace zelvane::graphs
