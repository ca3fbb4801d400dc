/*
 * Answers the vendor library's query calls using only its single-value call GetDataAccess. Parse
 * turns "select … where siret=…" into fields with store codes, optional years, scales and
 * currencies. Evaluate looks up each field through Value and stores the result as one row. Open
 * creates the session that Evaluate fills, GetRow and GetCell read it back, and Close drops it, so
 * a handle is valid only between Open and Close. QuoteRow and SplitRow turn a list of values into
 * the quoted ';'-separated row format and back.
 */
#include "platform/vendor/CorvaneQuery.h"

#include "platform/vendor/VendorLibrary.h"
#include "platform/vendor/VendorText.h"

#include <QRegularExpression>

namespace zelvane::vendor {

namespace {

// Upper limit on the number of comma-separated fields in one query.
constexpr int kMaxFields = 5000;
// How many years back, from offset 0 to offset -59, are searched for a calendar year.
constexpr int kMaxYearsBack = 60;

// The power of ten a scale word divides by; -1 marks a word that is not a scale, which the caller
// treats as a currency.
int ScaleOfWord(const QString& word) {
  if (word.compare(QLatin1String("TH"), Qt::CaseInsensitive) == 0) return 3;
  if (word.compare(QLatin1String("MIL"), Qt::CaseInsensitive) == 0) return 6;
  if (word.compare(QLatin1String("BIL"), Qt::CaseInsensitive) == 0) return 9;
  return -1;
}

// An empty answer, or one starting with "n.d" (which includes kNoData), means there is no value.
bool NoValue(const QString& v) { return v.isEmpty() || v.startsWith(QLatin1String("n.d")); }

} // namespace

QString TCorvaneQuery::StoreCode(const QString& name) {
  static const QHash<QString, QString> names = {
      {QStringLiteral("NOM"), QStringLiteral("-11")},        {QStringLiteral("SIRET"), QStringLiteral("-10")},
      {QStringLiteral("ADRESSE"), QStringLiteral("-12")},    {QStringLiteral("CODEPOSTAL"), QStringLiteral("-32")},
      {QStringLiteral("VILLE"), QStringLiteral("-30")},      {QStringLiteral("CONSOL"), QStringLiteral("-51")},
      {QStringLiteral("DATECLOT"), QStringLiteral("-80")},   {QStringLiteral("NMOIS"), QStringLiteral("-71")},
  };
  // Trimmed and upper-cased before the look-up, so " dateclot " gives "-80", while an unknown name
  // such as "ca" comes back as "CA".
  const QString key = name.trimmed().toUpper();
  return names.value(key, key);
}

std::optional<TCorvaneStatement> TCorvaneQuery::Parse(const QString& query, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  // Example: "select nom, ca(2022) TH EUR where siret=123456789" captures "nom, ca(2022) TH EUR"
  // as the fields and "123456789" as the number. The greedy field capture runs up to the last "
  // where siret=".
  static const QRegularExpression statement(QStringLiteral("^\\s*select\\s+(.*)\\s+where\\s+siret\\s*=\\s*(\\S*)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
  // For "ca(2022) TH EUR" this captures the name "ca", the year "2022" and the words " TH EUR".
  // The parentheses may hold up to four digits or none.
  static const QRegularExpression field(QStringLiteral("^([A-Za-z0-9_\\-]+)\\s*(?:\\(\\s*(\\d{0,4})\\s*\\))?((?:\\s+[A-Za-z]+)*)$"));
  const auto m = statement.match(query);
  if (!m.hasMatch()) return fail(QStringLiteral("requête sans « select … where siret= »"));
  TCorvaneStatement st;
  st.Siren = m.captured(2);
  static const QRegularExpression nine(QStringLiteral("^\\d{9}$"));
  // The captured number must be exactly nine digits; this check also rejects an empty capture.
  if (!nine.match(st.Siren).hasMatch()) return fail(QStringLiteral("numéro SIREN invalide : ") + st.Siren);
  // A trailing or doubled comma produces an empty part, which the loop rejects as an empty field.
  const QStringList parts = m.captured(1).split(QLatin1Char(','));
  if (parts.size() > kMaxFields) return fail(QStringLiteral("trop de champs"));
  for (const QString& raw : parts) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return fail(QStringLiteral("champ vide"));
    const auto f = field.match(text);
    if (!f.hasMatch()) return fail(QStringLiteral("champ invalide : ") + text);
    TCorvaneField out;
    out.Name = f.captured(1);
    out.Code = StoreCode(out.Name);
    // "()" captures nothing, so Year stays nullopt just as if no parentheses had been written.
    if (f.capturedLength(2) > 0) out.Year = f.captured(2).toInt();
    for (const QString& word : f.captured(3).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const int scale = ScaleOfWord(word);
      // Later words override earlier ones: "TH MIL" gives scale 6. Any word that is not a scale
      // becomes the currency in upper case, and the last such word wins.
      if (scale >= 0) out.Scale = scale;
      else out.Currency = word.toUpper();
    }
    st.Fields.push_back(out);
  }
  return st;
}

// Example: {a, say "hi"} becomes "a";"say ""hi""". An empty list gives an empty string.
QString TCorvaneQuery::QuoteRow(const QStringList& values) {
  QString row;
  for (int i = 0; i < values.size(); ++i) {
    if (i) row += QLatin1Char(';');
    QString v = values[i];
    row += QLatin1Char('"') + v.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
  }
  return row;
}

std::optional<QStringList> TCorvaneQuery::SplitRow(const QString& row) {
  QStringList out;
  qsizetype i = 0;
  const qsizetype n = row.size();
  // An empty row is an empty list. This differs from "", which SplitRow reads as one empty value.
  if (n == 0) return out;
  while (true) {
    // Each value must open with a quote. This also rejects a row ending in ';', because after the
    // ';' there is no further character.
    if (i >= n || row[i] != QLatin1Char('"')) return std::nullopt;
    ++i;
    QString value;
    while (true) {
      if (i >= n) return std::nullopt;
      if (row[i] == QLatin1Char('"')) {
        // A doubled quote inside a value stands for one literal quote; a single quote closes the
        // value.
        if (i + 1 < n && row[i + 1] == QLatin1Char('"')) {
          value += QLatin1Char('"');
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      value += row[i++];
    }
    out << value;
    if (i == n) return out;
    // After a closing quote, only the end of the row or a ';' may follow.
    if (row[i] != QLatin1Char(';')) return std::nullopt;
    ++i;
  }
}

int TCorvaneQuery::Open(int& handle, const QString& database) {
  if (!FLibrary.Loaded()) {
    // When the library is not loaded the handle is 0 and the result -1; otherwise handles count up
    // from 1 and are not reused.
    handle = 0;
    return -1;
  }
  handle = FNext++;
  FSessions.insert(handle, TSession{database, {}, {}});
  return 0;
}

// Turns a field's year into a GetDataAccess year choice. No year gives "0Y", and "(2)" gives
// "-2Y". A calendar year such as 2022 is found by reading the closing date (-80) at offsets 0, -1,
// … until its year is 2022 or a date is missing. The choice is cached in `years`, including an
// empty one when the year is not found, so repeated fields in one Evaluate search only once.
QString TCorvaneQuery::Value(const QString& database, const TCorvaneField& f, const QString& siren,
                             QHash<int, QString>& years) {
  QString choice = QStringLiteral("0Y");
  if (f.Year && *f.Year < 1000) {
    choice = QStringLiteral("%1Y").arg(-*f.Year);
  } else if (f.Year) {
    const auto known = years.constFind(*f.Year);
    if (known != years.constEnd()) {
      choice = *known;
    } else {
      choice.clear();
      for (int k = 0; k < kMaxYearsBack; ++k) {
        const QString c = QStringLiteral("%1Y").arg(-k);
        const QString date = FLibrary.GetDataAccess(database, siren, QString(), 0, c, QStringLiteral("-80"));
        if (NoValue(date)) break;
        if (ParseVendorDate(date).year() == *f.Year) {
          choice = c;
          break;
        }
      }
      years.insert(*f.Year, choice);
    }
    // A calendar year that has no table gives an empty cell, and no value is read.
    if (choice.isEmpty()) return QString();
  }
  // The closing date and month count are asked for without currency or scale.
  const bool identity = f.Code == QLatin1String("-80") || f.Code == QLatin1String("-71");
  const QString v = FLibrary.GetDataAccess(database, siren, identity ? QString() : f.Currency, identity ? 0 : f.Scale,
                                           choice, f.Code);
  if (NoValue(v)) return QString();
  if (f.Code == QLatin1String("-80")) {
    const QDate d = ParseVendorDate(v);
    // The closing date is rewritten as dd/MM/yyyy; a date that cannot be read gives an empty cell.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
  }
  return v;
}

int TCorvaneQuery::Evaluate(int handle, const QString& query, int& rows, int& columns) {
  // Outputs are zeroed, and earlier results cleared, before any check, so a failed or empty
  // evaluation leaves no rows behind from a previous query.
  rows = columns = 0;
  const auto it = FSessions.find(handle);
  if (it == FSessions.end()) return -1;
  it->Rows.clear();
  it->Cells.clear();
  const std::optional<TCorvaneStatement> st = Parse(query);
  if (!st) return -1;
  // Columns are set before the company check, so an unknown company gives 0 rows but the query's
  // column count.
  columns = static_cast<int>(st->Fields.size());
  // A company the store does not know has no closing date.
  if (NoValue(FLibrary.GetDataAccess(it->Database, st->Siren, QString(), 0, QStringLiteral("0Y"), QStringLiteral("-80"))))
    return 0;
  QHash<int, QString> years;
  QStringList values;
  values.reserve(columns);
  for (const TCorvaneField& f : st->Fields) values << Value(it->Database, f, st->Siren, years);
  // A query yields at most one row: Rows keeps it quoted for GetRow, and Cells keeps the raw
  // values for GetCell.
  it->Rows << QuoteRow(values);
  it->Cells.push_back(values);
  rows = 1;
  return 0;
}

QString TCorvaneQuery::GetRow(int handle, int row) const {
  const auto it = FSessions.constFind(handle);
  // An unknown handle or an out-of-range row gives an empty string.
  return it == FSessions.constEnd() || row < 0 || row >= it->Rows.size() ? QString() : it->Rows[row];
}

QString TCorvaneQuery::GetCell(int handle, int row, int column) const {
  const auto it = FSessions.constFind(handle);
  if (it == FSessions.constEnd() || row < 0 || row >= static_cast<int>(it->Cells.size())) return QString();
  const QStringList& cells = it->Cells[static_cast<size_t>(row)];
  return column >= 0 && column < cells.size() ? cells[column] : QString();
}

// 0 when the handle was open, -1 otherwise, so closing twice gives -1 the second time.
int TCorvaneQuery::Close(int handle) { return FSessions.remove(handle) ? 0 : -1; }

} // namespace zelvane::vendor
