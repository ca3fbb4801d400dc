/*
 * Keeps the two tables of a management-centre database in memory and answers lookups by member
 * code and closing date with linear scans. Load reads both tables and rejects a "dbo_societe"
 * without the key columns, and SetTables installs tables directly with their path. SocieteRow and
 * FiliarsRow return pointers into the stored tables, which remain valid only until the next Load
 * or SetTables.
 */
#include "main/imports/CgaStore.h"
#include "shared/LanguageLibrary.h"

#include <algorithm>

namespace zelvane::imports {

using mdb::MdbCompare;
using mdb::MdbDate;
using mdb::TMdbKind;
using mdb::TMdbTable;

namespace {

const QString kMember = QStringLiteral("Code_adh");
const QString kDate = QStringLiteral("dateclot");

// The comparison uses the column's own kind through MdbCompare, so typed values match their text
// form; an index outside the row never matches.
bool Matches(const TMdbTable& t, const QStringList& row, int column, const QString& wanted) {
  if (column < 0 || column >= row.size()) return false;
  return MdbCompare(t.Columns[size_t(column)].Kind, row[column], wanted) == 0;
}

} // namespace

void TCgaStore::Load(const QString& path, const mdb::TMdbLimits& limits) {
  TMdbTable societe = mdb::ReadMdbTable(path, QStringLiteral("dbo_societe"), limits);
  TMdbTable filiars = mdb::ReadMdbTable(path, QStringLiteral("dbo_filiars"), limits);
  // Only "dbo_societe" is checked for keys; a "dbo_filiars" without them just makes FiliarsRow
  // return nullptr.
  if (societe.Column(kMember) < 0 || societe.Column(kDate) < 0)
    throw mdb::EMdbError(path, shared::LanguageText(9233, "la table dbo_societe n'a pas les champs Code_adh et dateclot"));
  SetTables(std::move(societe), std::move(filiars), path);
}

void TCgaStore::SetTables(TMdbTable societe, TMdbTable filiars, const QString& path) {
  FSociete = std::move(societe);
  FFiliars = std::move(filiars);
  FPath = path;
}

const QStringList* TCgaStore::Find(const TMdbTable& t, const QString& member, const QString& date) const {
  const int m = t.Column(kMember), d = t.Column(kDate);
  if (m < 0 || d < 0) return nullptr;
  for (const QStringList& row : t.Rows)
    if (Matches(t, row, m, member) && Matches(t, row, d, date)) return &row;
  return nullptr;
}

QStringList TCgaStore::ClosingDates(const QString& member) const {
  const int m = FSociete.Column(kMember), d = FSociete.Column(kDate);
  std::vector<QDateTime> dates;
  if (m >= 0 && d >= 0)
    for (const QStringList& row : FSociete.Rows)
      if (Matches(FSociete, row, m, member))
        if (const auto date = MdbDate(row.value(d)); date && std::find(dates.begin(), dates.end(), *date) == dates.end())
          dates.push_back(*date);
  std::sort(dates.begin(), dates.end(), std::greater<>());
  QStringList out;
  // The time part is dropped, so a date of 31 December 2023 gives "31/12/2023".
  for (const QDateTime& date : dates) out << date.date().toString(QStringLiteral("dd/MM/yyyy"));
  return out;
}

const QStringList* TCgaStore::SocieteRow(const QString& member, const QString& date) const { return Find(FSociete, member, date); }
const QStringList* TCgaStore::FiliarsRow(const QString& member, const QString& date) const { return Find(FFiliars, member, date); }

QString TCgaStore::GetCgaValue(const QString& member, const QString& date, const QString& code) const {
  const QString nd = QStringLiteral("n.d.");
  const QStringList* societe = SocieteRow(member, date);
  if (!societe) return nd;
  const QString c = code.trimmed();
  // For example, "232" reads field "L232" of "dbo_filiars", while "NAF" and codes of any other
  // length read the "dbo_societe" column of that name. A missing member row has already given
  // "n.d.".
  if (c.size() == 3 && c.compare(QLatin1String("NAF"), Qt::CaseInsensitive) != 0) {
    const QStringList* detail = FiliarsRow(member, date);
    const int field = FFiliars.Column(QLatin1Char('L') + c);
    // A null string, including one returned by value() past the row's end, counts as absent; an
    // empty non-null value is returned as it is.
    return detail && field >= 0 && !detail->value(field).isNull() ? detail->value(field) : nd;
  }
  const int field = FSociete.Column(c);
  return field >= 0 && !societe->value(field).isNull() ? societe->value(field) : nd;
}

int TCgaStore::FindSiret(const QString& prefix) const {
  const int s = FSociete.Column(QStringLiteral("siret"));
  const QString p = prefix.trimmed();
  if (s < 0 || p.isEmpty()) return -1;
  for (size_t i = 0; i < FSociete.Rows.size(); ++i)
    if (FSociete.Rows[i].value(s).trimmed().startsWith(p, Qt::CaseInsensitive)) return int(i);
  return -1;
}

TCgaStore& CgaStore() {
  // A function-local static, built on the first call and shared by every caller for the life of
  // the process.
  static TCgaStore store;
  return store;
}

} // namespace zelvane::imports
