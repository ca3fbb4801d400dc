/*
 * Reads three tables of a BEIC Access database through the mdb reader and writes one chosen
 * company into the open dossier's history through the load host. Open or SetTables must come
 * first, because every other method reads FSociete, FProduits and FElements. Companies builds one
 * entry per T_SOCIETE row in row order, so Import can use the same index into FSociete.Rows.
 * Amounts and Years filter T_PRODUIT_FIN by the company key. Import then walks the history rows,
 * matching each amount's box code to its gross, depreciation and net cells.
 */
#include "main/imports/BeicDatabase.h"
#include "shared/LanguageLibrary.h"

#include "main/imports/FileInfos.h"
#include "main/imports/HistoryValues.h"
#include "main/imports/ImportError.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>

namespace zelvane::imports {

namespace {

// Left-pads an integer text with zeros to the given width, so "12345678.0" with width 9 becomes
// "012345678". Text that does not parse as an integer, or that already has width characters or
// more, comes back unchanged apart from the chopped ".0".
QString Digits(QString value, int width) {
  // Integers may come as "12345678.0".
  if (value.endsWith(QLatin1String(".0"))) value.chop(2);
  bool ok = false;
  value.toLongLong(&ok);
  return ok && value.size() < width ? value.rightJustified(width, u'0') : value;
}

// Drops the dashes and keeps six characters, so "2022-12-31" gives the year key "202212"; an empty
// date gives an empty key.
QString YearKey(const QString& text) { return QString(text).remove(u'-').left(6); }

// A column missing from the table is compared as text.
mdb::TMdbKind KindOf(const mdb::TMdbTable& table, const char* name) {
  const int c = table.Column(QLatin1String(name));
  return c < 0 ? mdb::TMdbKind::Text : table.Columns[size_t(c)].Kind;
}

} // namespace

QString BeicClosingDate(const QString& entry) {
  // The first of the month is built only to validate the year and month. "202302" gives
  // "28/02/2023", while an entry whose first six characters are no valid month gives an empty
  // string.
  const QDate first(entry.left(4).toInt(), entry.mid(4, 2).toInt(), 1);
  return first.isValid() ? QDate(first.year(), first.month(), first.daysInMonth()).toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void TBeicDatabase::Open(const QString& path) {
  try {
    // SetTables runs only after all three tables are read, so a read failure leaves the previous
    // tables in place. The reader's error becomes an EImportError carrying its message.
    SetTables(mdb::ReadMdbTable(path, QStringLiteral("T_SOCIETE")), mdb::ReadMdbTable(path, QStringLiteral("T_PRODUIT_FIN")),
              mdb::ReadMdbTable(path, QStringLiteral("T_ELEMENT_FIN")), path);
  } catch (const mdb::EMdbError& e) {
    throw EImportError(e.Message());
  }
}

void TBeicDatabase::SetTables(mdb::TMdbTable societe, mdb::TMdbTable produits, mdb::TMdbTable elements, const QString& path) {
  FSociete = std::move(societe);
  FProduits = std::move(produits);
  FElements = std::move(elements);
  FPath = path;
}

QString TBeicDatabase::Field(const QStringList& row, const char* column) const {
  return FSociete.Value(row, QLatin1String(column)).trimmed();
}

QList<TBeicCompany> TBeicDatabase::Companies() const {
  QList<TBeicCompany> list;
  for (const QStringList& row : FSociete.Rows) {
    TBeicCompany c;
    c.Key = Field(row, "SO_CLE");
    c.Nom = (Field(row, "SO_L_RAI_SOC1") + u' ' + Field(row, "SO_L_RAI_SOC2")).trimmed();
    c.Siren = Digits(Field(row, "SO_N_SIREN"), 9);
    c.Adresse = QStringList{Field(row, "SO_L_ADR1"), Digits(Field(row, "SO_C_POSTAL"), 5), Field(row, "SO_L_VILLE"), Field(row, "SO_L_PAYS")}
                    .join(u' ')
                    .simplified();
    list << c;
  }
  return list;
}

QList<QStringList> TBeicDatabase::Amounts(const QString& key) const {
  QList<QStringList> rows;
  for (const QStringList& row : FProduits.Rows) {
    // MdbCompare gives no value when the key cannot be compared under the column's kind; such rows
    // are skipped like unequal ones.
    const std::optional<int> same = mdb::MdbCompare(KindOf(FProduits, "PF_SO_CLE"), FProduits.Value(row, QStringLiteral("PF_SO_CLE")), key);
    if (same != 0) continue;
    // The box code is trimmed so that Import can compare it directly with the history's trimmed
    // code cells.
    rows << QStringList{YearKey(FProduits.Value(row, QStringLiteral("PF_D_A4M2"))), FProduits.Value(row, QStringLiteral("PF_C_MONTANT")).trimmed(),
                        FProduits.Value(row, QStringLiteral("PF_MT_COL1")), FProduits.Value(row, QStringLiteral("PF_MT_COL2")),
                        FProduits.Value(row, QStringLiteral("PF_MT_COL3"))};
  }
  return rows;
}

TBeicYears TBeicDatabase::Years(const QString& key) const {
  QStringList years;
  for (const QStringList& a : Amounts(key))
    if (!a[0].isEmpty() && !years.contains(a[0])) years << a[0];
  std::sort(years.begin(), years.end()); // yyyymm: by date
  // Years are kept once each and sorted. With more than three, the oldest go to Older; with fewer,
  // the front is padded so the latest year is always the third column. For 201912, 202012, 202112,
  // 202212, Older is 201912 and Columns is 202012, 202112, 202212; for 202212 alone, Columns is
  // "", "", 202212.
  TBeicYears result;
  while (years.size() > 3) result.Older << years.takeFirst();
  while (years.size() < 3) years.prepend(QString());
  result.Columns = years;
  return result;
}

bool TBeicDatabase::Import(ICompanyLoadHost& host, IImportExtras& extras, int index) const {
  const QList<TBeicCompany> companies = Companies();
  if (index < 0 || index >= companies.size()) return false;
  const TBeicCompany& company = companies[index];
  // The index counts FSociete rows, since Companies keeps one entry per row in the same order.
  const QStringList& row = FSociete.Rows[size_t(index)];
  const bool another = IsAnotherCompany(host, company.Siren, company.Nom);
  // Cancelling here returns false before any flag is set. The company name goes into the
  // confirmation only when IsAnotherCompany reports a different company.
  if (!host.AskOkCancel(TImportIntoDossier::Confirmation(host.ParamValue(10010000060), {}, another ? company.Nom : QString()))) return false;
  // Clears the hourglass, bulk update and import flag on every exit past this point, including an
  // escaping exception.
  struct TRelease {
    ICompanyLoadHost& Host;
    IImportExtras& Extras;
    ~TRelease() {
      Host.SetImportInProgress(false);
      Extras.SetBulkUpdate(false);
      Host.SetHourglass(false);
    }
  } release{host, extras};
  host.SetHourglass(true);
  extras.SetBulkUpdate(true);
  host.SetImportInProgress(true);
  const TBeicYears years = Years(company.Key);
  try {
    // 1.
    for (int c = 1; c <= 3; ++c) host.ResetHistoryColumn(c);
    ResetIdentityForImport(host, extras, another);
    // 3. Months of each year.
    for (int n = 0; n < 3; ++n) {
      const QString& entry = years.Columns[n];
      if (entry.isEmpty()) continue;
      // Only the first element row of this company whose balance-sheet date falls in the column's
      // month is read. Its month count is rounded into Div20 of that column, so 11.6 gives 12.
      for (const QStringList& e : FElements.Rows)
        if (mdb::MdbCompare(KindOf(FElements, "EF_SO_CLE"), FElements.Value(e, QStringLiteral("EF_SO_CLE")), company.Key) == 0 &&
            YearKey(FElements.Value(e, QStringLiteral("EF_D_ARR_BIL"))).startsWith(entry)) {
          double months = 0;
          if (THistoryValues::ReadNumber(FElements.Value(e, QStringLiteral("EF_NB_MOI_BIL")), months))
            host.SetHistCodeValue(QStringLiteral("Div20"), n + 1, QString::number(qRound(months)));
          break;
        }
    }
    // 4. - 7.
    QString initials = ShortName(QString(company.Nom).replace(u',', u' ')).remove(u'.');
    if (initials.size() < 2) initials = company.Nom;
    for (int c = 1; c <= 3; ++c) {
      host.SetHistCodeValue(QStringLiteral("-11"), c, company.Nom);
      host.SetHistCodeValue(QStringLiteral("Div1010"), c, company.Nom);
      host.SetHistCodeValue(QStringLiteral("Div1000"), c, company.Siren);
      host.SetHistCodeValue(QStringLiteral("Div1020"), c, initials);
      host.SetHistCodeValue(QStringLiteral("-41"), c, Field(row, "SO_C_APE"));
      host.SetHistCodeValue(QStringLiteral("-68"), c, Field(row, "SO_L_OBJ_SOC1"));
      if (!Field(row, "SO_C_DEV").isEmpty()) host.StoreColumnCurrency(c, Field(row, "SO_C_DEV"), 3);
    }
    host.SetDossierName(company.Nom);
    // What the base leaves empty keeps the card's value.
    auto fill = [&host](qint64 code, const QString& value) {
      if (!value.isEmpty()) host.SetParamValue(code, value);
    };
    fill(10010000130, Field(row, "SO_L_ADR1"));
    const QString country = Field(row, "SO_L_PAYS").toUpper();
    // An empty country counts as French, so its postal code is zero-padded to five digits ("7500"
    // gives "07500"); other countries' codes are written as read.
    const bool french = country.isEmpty() || country.startsWith(QLatin1String("FRANCE"));
    if (!Field(row, "SO_C_POSTAL").isEmpty()) fill(10010000140, french ? Digits(Field(row, "SO_C_POSTAL"), 5) : Field(row, "SO_C_POSTAL"));
    fill(10010000141, Field(row, "SO_L_VILLE"));
    fill(10010000170, Field(row, "SO_L_OBJ_SOC1"));
    // 8. Amounts.
    const QList<QStringList> amounts = Amounts(company.Key);
    const int codeColumn = host.FindCodeColumn(QStringLiteral("71000"));
    const int levelColumn = host.FindCodeColumn(QStringLiteral("60000"));
    const int last = host.LastRow();
    // Without the 71000 code column every row reads as codeless, so the amount loop below writes
    // nothing.
    auto code = [&](int r) { return codeColumn > 0 ? host.CellText(r, codeColumn).trimmed() : QString(); };
    auto write = [&](int r, const QStringList& a, int field) {
      // Year index 0 to 2 maps to sheet columns 3 to 5. An amount whose year is none of the three
      // columns, or whose field is not a number, is skipped.
      const int y = int(years.Columns.indexOf(a[0]));
      double v = 0;
      if (y >= 0 && THistoryValues::ReadNumber(a[field], v)) host.SetCellNumber(r, 3 + y, v);
    };
    // The next row below r that holds a box code, or is locked and shown, or is the last.
    auto next = [&](int r) {
      // The scan stops before last, so last is returned even when it holds no code and is not
      // locked.
      for (int k = r + 1; k < last; ++k)
        if (!code(k).isEmpty() || (host.CellLocked(k, 3) && !host.CellHidden(k, 3))) return k;
      return last;
    };
    bool netOnly = false;
    for (int r = 1; r <= last; ++r) {
      const QString box = code(r);
      if (box.isEmpty() || host.CellLocked(r, 3)) continue;
      // The FO row sets the flag before its own amounts are read, so from FO up to the next HA
      // code only the net field is written, onto the code row itself.
      if (box == QLatin1String("FO")) netOnly = true;
      if (box == QLatin1String("HA")) netOnly = false;
      for (const QStringList& a : amounts) {
        if (a[1] != box) continue;
        if (netOnly) {
          write(r, a, 4);
          continue;
        }
        write(r, a, 2);
        // Depreciation only into the next row when it is this line's (level 5); the net only into
        // an unlocked row without a box code (never into the next line's gross cell).
        const int dep = next(r);
        if (levelColumn > 0 && host.CellText(dep, levelColumn).trimmed() == QLatin1String("5") && !host.CellLocked(dep, 3))
          write(dep, a, 3);
        const int net = next(dep);
        if (code(net).isEmpty() && !host.CellLocked(net, 3)) write(net, a, 4);
      }
    }
    // 9.
    for (int n = 0; n < 3; ++n)
      if (!years.Columns[n].isEmpty()) host.SetHistCodeValue(QStringLiteral("Div10"), n + 1, BeicClosingDate(years.Columns[n]));
  } catch (const std::exception& e) {
    host.ShowError(QString::fromUtf8(e.what()));
  }
  // Cleared before Recalc so the recalculation runs with the flag off; the release guard clears it
  // again on return.
  host.SetImportInProgress(false);
  // 10. - 11.
  host.Recalc();
  host.FinalFormatting(1);
  host.SetModified();
  // Years that Years left out of the three columns are reported after the load, joined with
  // commas.
  if (!years.Older.isEmpty())
    host.ShowError(shared::LanguageText(9212, "Exercices plus anciens non chargés (trois colonnes d'historique) : %1").arg(years.Older.join(QStringLiteral(", "))));
  return true;
}

} // namespace zelvane::imports
