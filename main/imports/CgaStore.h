#pragma once
// A management centre's Access database of simplified accounts: "dbo_societe" (one row per
// member and closing date) and "dbo_filiars" (the values of one member and closing date, the
// value of a three-character code in the field "L" + code). Both tables are read whole; rows are
// found with typed comparisons (member codes as numbers, dates as dates).
#include "platform/mdb/MdbReader.h"

namespace zelvane::imports {

class TCgaStore {
public:
  // Reads both tables of `path`; EMdbError naming the file when it cannot.
  void Load(const QString& path, const mdb::TMdbLimits& limits = {});
  void SetTables(mdb::TMdbTable societe, mdb::TMdbTable filiars, const QString& path = QString());
  bool Loaded() const { return !FPath.isEmpty() || !FSociete.Columns.empty(); }
  const QString& Path() const { return FPath; }
  const mdb::TMdbTable& Societe() const { return FSociete; }
  const mdb::TMdbTable& Filiars() const { return FFiliars; }

  // Closing dates of a member, newest first ("dd/MM/yyyy").
  QStringList ClosingDates(const QString& member) const;
  // Rows of a member and closing date; nullptr when none.
  const QStringList* SocieteRow(const QString& member, const QString& date) const;
  const QStringList* FiliarsRow(const QString& member, const QString& date) const;
  // "n.d." unless the member's row of that date holds the code: a three-character code other
  // than "NAF" from "dbo_filiars" (field "L" + code), any other from "dbo_societe".
  QString GetCgaValue(const QString& member, const QString& date, const QString& code) const;
  // Index of the first "dbo_societe" row whose "siret" begins with `prefix`; -1 when none.
  int FindSiret(const QString& prefix) const;

private:
  const QStringList* Find(const mdb::TMdbTable& table, const QString& member, const QString& date) const;
  QString FPath;
  mdb::TMdbTable FSociete, FFiliars;
};

// The process-wide store of the management-centre dialog and its sources.
TCgaStore& CgaStore();

} // namespace zelvane::imports
