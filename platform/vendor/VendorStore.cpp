/*
 * Reads company accounts from Paradox tables with the .zhf suffix, kept under a store folder. Each
 * sub-folder of the store is a database, and each table named "<company>_<date>" is one year of
 * one company. GetDataAccess resolves a value in this order: database, company (by name or by
 * nine-digit number), year offset, year table, code. It then applies the scale and the currency
 * rates from devises.xml. Databases, year tables (including ones that could not be read) and rates
 * are cached, and SetDatabase clears every cache. Searches ask the FSearch callback to pick from
 * Companies(), and the GetCy… methods read the result.
 */
#include "platform/vendor/VendorStore.h"

#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/paradox/ParadoxTable.h"

#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace zelvane::vendor {

namespace {

// Codes are cut to this many characters before the look-up in a year table.
constexpr int kCodeLength = 15;
// Stored amounts are taken to be in this currency; other currencies are converted through the rate
// ratio.
const QString kReferenceCurrency = QStringLiteral("EUR");

// "<company>_<date>" with an optional " (n)" after either part.
const QRegularExpression& TableName() {
  // Example: "ACME SA_31122022 (2)" gives the company "ACME SA" and the digits "31122022". "A_B"
  // does not match, so the whole name becomes the company, with no date.
  static const QRegularExpression re(QStringLiteral("^(.*)_(\\d*)(?: \\(\\d+\\))?$"));
  return re;
}

QDate DateFromName(const QString& digits) {
  if (digits.size() == 8) return QDate::fromString(digits, QStringLiteral("ddMMyyyy"));
  if (digits.size() == 6) {
    const QDate d = QDate::fromString(digits, QStringLiteral("ddMMyy"));
    // "yy" is read as 1900–1999, and years before 1950 are moved forward a century: "311222" gives
    // 31/12/2022, while "311250" stays in 1950.
    return d.isValid() && d.year() < 1950 ? d.addYears(100) : d;
  }
  return QDate();
}

// Identity fields carry negative numeric codes; they are never scaled.
bool IdentityCode(const QString& code) {
  // "-10" and "-80" pass; "-", "CA" and "-1a" do not.
  return code.size() > 1 && code.front() == u'-' &&
         std::all_of(code.begin() + 1, code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "0Y", "-1Y", "-2" …: the offset of a year from the latest; nullopt for anything else.
std::optional<int> YearOffset(const QString& choice) {
  QString t = choice.trimmed();
  if (t.endsWith(QLatin1Char('Y'), Qt::CaseInsensitive)) t.chop(1);
  // " -2y " becomes "-2", which gives -2. "Y" leaves nothing and is rejected. The second trimmed
  // check rejects "0 Y", whose chopped form keeps the blank. Positive offsets pass here and are
  // refused by the caller.
  if (t.isEmpty() || t.size() > 5 || t.trimmed() != t) return std::nullopt;
  bool ok = false;
  const int n = t.toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

// Shortest fixed notation that reads back as the same number, "." as decimal separator.
QString FormatNumber(double v) {
  if (!std::isfinite(v)) return kNoData;
  // Comparing -0.0 with 0 is true, so the assignment clears the sign.
  if (v == 0) v = 0; // no "-0"
  // 400 characters hold the fixed form of any finite double, whose largest value has 309 integer
  // digits.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return kNoData;
  return QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
}

// The first nine digits of an identification number, empty when it has fewer.
QString NineDigits(const QString& number) {
  // Blanks are skipped and the first other non-digit stops the scan: "123 456 789 00012" gives
  // "123456789", and "12-345…" gives "12", which is too short and returns empty.
  QString digits;
  for (const QChar c : number) {
    if (c.isSpace()) continue;
    if (!c.isDigit()) break;
    digits += c;
  }
  return digits.size() >= 9 ? digits.left(9) : QString();
}

// The sub-folder `name` of `folder`, matched without regard to case; empty when none.
QString FindFolderNoCase(const QString& folder, const QString& name) {
  // Names with a path separator or a leading dot are refused, so only direct sub-folders are
  // matched. The exact name is tried first, then the first case-insensitive match in the listing.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
    return QString();
  const QDir dir(folder);
  if (QFileInfo(dir.filePath(name)).isDir()) return dir.filePath(name);
  for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return QString();
}

} // namespace

struct TVendorStore::TYearData {
  explicit TYearData(paradox::TParadoxTable table) : Table(std::move(table)) {}
  paradox::TParadoxTable Table;
  // Values by upper-case code, built at the first look-up of the table's values.
  QHash<QString, paradox::TValue> Records;
  bool Indexed = false;

  static bool IsYearTable(const paradox::TTableDef& def) {
    const auto& fields = def.Fields;
    // A year table has at least four fields: a text code, a short integer kind, and two value
    // fields.
    return fields.size() >= 4 && fields[0].Type == paradox::TFieldType::Alpha && fields[1].Type == paradox::TFieldType::Short;
  }
  static const paradox::TValue& ValueOf(const paradox::TRecord& r) {
    const auto* kind = std::get_if<qint16>(&r[1]);
    // A kind of 2 takes its value from the fourth field; any other kind, or a missing kind, takes
    // it from the third.
    return (kind && *kind == 2) ? r[3] : r[2];
  }
  const paradox::TValue* Find(const QString& code) {
    if (!Indexed) {
      Indexed = true;
      Records.reserve(Table.RecordCount());
      for (int i = 0; i < Table.RecordCount(); ++i) {
        const paradox::TRecord r = Table.Record(i);
        // Records without a text code are skipped, and when a code appears more than once the
        // first record wins.
        if (const auto* c = std::get_if<QString>(&r[0]); c && !Records.contains(c->toUpper()))
          Records.insert(c->toUpper(), ValueOf(r));
      }
    }
    const auto it = Records.constFind(code.left(kCodeLength).toUpper());
    return it == Records.constEnd() ? nullptr : &*it;
  }
  // One value without building the look-up table.
  paradox::TValue FindOne(const QString& code) const {
    // Uses the table's own key search, so no index is built; a missing code gives an empty value.
    const int at = Table.FindKey(code);
    return at < 0 ? paradox::TValue() : ValueOf(Table.Record(at));
  }
};

struct TVendorStore::TCompany {
  QString Name;
  QString Number; // nine digits, empty when unknown
  struct TYear {
    QString Path;
    QString Name;
    QDate Date;
  };
  std::vector<TYear> Years; // newest first
};

struct TVendorStore::TDatabase {
  // Indices in ByName and ByNumber point into this vector, so they are valid only after the sort.
  std::vector<TCompany> Companies; // by name
  QHash<QString, int> ByName;      // lower-case name
  QHash<QString, int> ByNumber;
  // Numbers are read lazily, the first time a look-up by number or the company list needs them.
  bool NumbersRead = false;
};

TVendorStore::TVendorStore() = default;
// A fixed folder overrides the folder set in the ini file.
TVendorStore::TVendorStore(QString storeFolder) : FFixedStore(std::move(storeFolder)) {}
TVendorStore::~TVendorStore() = default;

QString TVendorStore::ConfiguredStoreFolder() {
  const QString set = ini::TIniFile(QStringLiteral("korva32.ini")).ReadString(QStringLiteral("addin"),
                                                                               QStringLiteral("Tables"), QString());
  // A blank setting falls back to "korva" under the user data folder.
  return set.trimmed().isEmpty() ? ini::UserDataFolder() + QStringLiteral("/korva") : set.trimmed();
}

QString TVendorStore::StoreFolder() const { return FFixedStore.isEmpty() ? ConfiguredStoreFolder() : FFixedStore; }

// Checked on every call, so the store counts as loaded exactly while its folder exists.
bool TVendorStore::Loaded() const { return QFileInfo(StoreFolder()).isDir(); }

int TVendorStore::SetDatabase(const QString& name) {
  // Every cache is cleared even when the name is refused; FDatabase keeps its previous value in
  // that case.
  FDatabases.clear();
  FByName.clear();
  FYears.clear();
  FRates.clear();
  FRatesRead = false;
  if (!Loaded() || FindFolderNoCase(StoreFolder(), name.trimmed()).isEmpty()) return 0;
  FDatabase = name.trimmed();
  return 1;
}

TVendorStore::TDatabase* TVendorStore::Database(const QString& name) {
  // A blank name means the database chosen by SetDatabase.
  const QString wanted = name.trimmed().isEmpty() ? FDatabase : name.trimmed();
  if (const auto known = FByName.constFind(wanted); known != FByName.constEnd()) return *known;
  const QString folder = Loaded() ? FindFolderNoCase(StoreFolder(), wanted) : QString();
  if (folder.isEmpty()) return nullptr;
  // Two spellings of the same folder share one TDatabase, since FDatabases is keyed by the folder
  // found.
  if (const auto it = FDatabases.constFind(folder); it != FDatabases.constEnd()) {
    FByName.insert(wanted, it->get());
    return it->get();
  }

  auto db = std::make_shared<TDatabase>();
  QHash<QString, int> byName;
  // Tables are searched for in every sub-folder of the database, at any depth.
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    if (info.suffix().compare(QLatin1String("zhf"), Qt::CaseInsensitive) != 0) continue;
    const QString base = info.completeBaseName();
    const auto m = TableName().match(base);
    const QString company = m.hasMatch() ? m.captured(1) : base;
    const QDate date = m.hasMatch() ? DateFromName(m.captured(2)) : QDate();
    const QString key = company.toLower();
    // Years are grouped by company name regardless of case; the first spelling seen becomes the
    // company's Name. These indices refer to the unsorted vector and are used only while scanning.
    auto at = byName.constFind(key);
    if (at == byName.constEnd()) {
      at = byName.insert(key, static_cast<int>(db->Companies.size()));
      db->Companies.push_back(TCompany{company, QString(), {}});
    }
    db->Companies[static_cast<size_t>(*at)].Years.push_back({info.filePath(), base, date});
  }
  // Companies by name; years newest first, undated ones last.
  std::sort(db->Companies.begin(), db->Companies.end(),
            [](const TCompany& a, const TCompany& b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; });
  for (size_t i = 0; i < db->Companies.size(); ++i) {
    TCompany& c = db->Companies[i];
    std::sort(c.Years.begin(), c.Years.end(), [](const TCompany::TYear& a, const TCompany::TYear& b) {
      // Dated years come first, newest first; ties and undated years follow the file name. For
      // example X_311222, X_311221 and then X give offsets 0, -1 and -2.
      if (a.Date.isValid() != b.Date.isValid()) return a.Date.isValid();
      if (a.Date != b.Date) return a.Date > b.Date;
      return a.Name < b.Name;
    });
    // The lookup indices are built only now, after the sort, so they point at the final positions.
    db->ByName.insert(c.Name.toLower(), static_cast<int>(i));
  }
  // The pointer stays valid while FDatabases keeps the shared_ptr, that is, until SetDatabase
  // clears it.
  TDatabase* raw = db.get();
  FDatabases.insert(folder, std::move(db));
  FByName.insert(wanted, raw);
  return raw;
}

TVendorStore::TYearData* TVendorStore::Year(const QString& path) {
  if (const auto it = FYears.constFind(path); it != FYears.constEnd()) return it->get();
  std::shared_ptr<TYearData> data;
  try {
    paradox::TParadoxTable table = paradox::TParadoxTable::Open(path);
    if (!TYearData::IsYearTable(table.Def())) throw paradox::EParadoxError(QStringLiteral("not a year table"));
    data = std::make_shared<TYearData>(std::move(table));
  } catch (const std::exception& e) {
    qDebug() << "vendor store: table skipped" << path << e.what();
    data.reset();
  }
  // A table that could not be opened is cached as null, so it is not opened and reported again.
  FYears.insert(path, data);
  return data.get();
}

void TVendorStore::ReadNumbers(TDatabase& db) {
  if (db.NumbersRead) return;
  db.NumbersRead = true;
  for (size_t i = 0; i < db.Companies.size(); ++i) {
    TCompany& c = db.Companies[i];
    for (const auto& year : c.Years) {
      // NumberOfYear returns true for any readable table, so the newest readable year decides the
      // number, even when that year has none.
      if (!NumberOfYear(year.Path, c.Number)) continue;
      break;
    }
    // When two companies share a number, the first in name order keeps it.
    if (!c.Number.isEmpty() && !db.ByNumber.contains(c.Number)) db.ByNumber.insert(c.Number, static_cast<int>(i));
  }
}

// The company number of a year table (nine digits, empty when it has none): from the table when
// it is open, else its one record read from the file (opening every company's table to list their
// numbers cost a whole load each). False when the table cannot be read.
bool TVendorStore::NumberOfYear(const QString& path, QString& number) {
  const QString code = QStringLiteral("-10");
  paradox::TValue v;
  if (const auto it = FYears.constFind(path); it != FYears.constEnd()) {
    // A table cached as unreadable gives false without a retry.
    if (!*it) return false;
    v = (*it)->FindOne(code);
  } else {
    try {
      paradox::TTableDef def;
      const std::optional<paradox::TRecord> record = paradox::TParadoxTable::FindRecord(path, code, &def);
      if (!TYearData::IsYearTable(def)) return false;
      if (record) v = TYearData::ValueOf(*record);
    } catch (const std::exception& e) {
      qDebug() << "vendor store: table skipped" << path << e.what();
      return false;
    }
  }
  // A numeric value is truncated and written out in full: 12345678900012.0 gives "12345678900012",
  // and from that "123456789".
  if (const auto* d = std::get_if<double>(&v)) number = NineDigits(FormatNumber(std::trunc(*d)));
  else if (const auto* s = std::get_if<QString>(&v)) number = NineDigits(*s);
  return true;
}

const TVendorStore::TCompany* TVendorStore::FindCompany(TDatabase& db, const QString& id) {
  const QString key = id.trimmed();
  if (key.isEmpty()) return nullptr;
  // An id is matched as a name first, regardless of case; only when that fails is it matched as a
  // number, which needs at least nine leading digits.
  if (const auto it = db.ByName.constFind(key.toLower()); it != db.ByName.constEnd())
    return &db.Companies[static_cast<size_t>(*it)];
  const QString number = NineDigits(key);
  if (number.isEmpty()) return nullptr;
  ReadNumbers(db);
  const auto it = db.ByNumber.constFind(number);
  return it == db.ByNumber.constEnd() ? nullptr : &db.Companies[static_cast<size_t>(*it)];
}

double TVendorStore::Rate(const QString& currency) {
  // The file is read once. The first entry for each symbol is kept, and entries with an amount
  // that does not parse, is not positive or is not finite are skipped. A comma is accepted as the
  // decimal separator.
  if (!FRatesRead) {
    FRatesRead = true;
    QFile f(ini::ShippedFilePath(QStringLiteral("devises.xml")));
    if (f.open(QIODevice::ReadOnly)) {
      QXmlStreamReader xml(&f);
      while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Devise")) continue;
        const auto a = xml.attributes();
        bool ok = false;
        const double amount =
            a.value(QLatin1String("Montant")).toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        const QString symbol = a.value(QLatin1String("Symbole")).toString().trimmed().toUpper();
        if (ok && amount > 0 && std::isfinite(amount) && !symbol.isEmpty() && !FRates.contains(symbol))
          FRates.insert(symbol, amount);
      }
    }
  }
  // An unknown currency gives 0, which the caller treats as no rate.
  return FRates.value(currency.trimmed().toUpper(), 0.0);
}

QString TVendorStore::GetDataAccess(const QString& database, const QString& company, const QString& currency,
                                    int scale, const QString& yearChoice, const QString& item) {
  TDatabase* db = Database(database);
  if (!db) return kNoData;
  const TCompany* c = FindCompany(*db, company);
  if (!c) return kNoData;
  const std::optional<int> year = YearOffset(yearChoice);
  if (!year) return kNoData;
  const int offset = *year;
  // Only offsets from 0 down to minus one less than the number of years exist: with three years,
  // "0Y" is the newest, "-2Y" the oldest, and "-3Y" or "1Y" give kNoData.
  if (offset > 0 || -offset >= static_cast<int>(c->Years.size())) return kNoData;
  TYearData* data = Year(c->Years[static_cast<size_t>(-offset)].Path);
  if (!data) return kNoData;

  const QString code = item.trimmed().toUpper();
  // The name comes from the file names, but it is returned only when the chosen year's table can
  // be read.
  if (code == QLatin1String("-11")) return c->Name;
  QString stored = code;
  // These item names are read from other stored codes: the date items from DIV10 and the month
  // items from DIV20.
  if (code == QLatin1String("-80") || code == QLatin1String("STATDATE")) stored = QStringLiteral("DIV10");
  else if (code == QLatin1String("-71") || code == QLatin1String("MONTHS")) stored = QStringLiteral("DIV20");
  const paradox::TValue* v = data->Find(stored);
  if (!v) return kNoData;
  // Text values are returned as stored, with no scale or currency applied.
  if (const auto* s = std::get_if<QString>(v)) return *s;
  const auto* d = std::get_if<double>(v);
  if (!d) return kNoData;
  // Identity codes and renamed items are returned unscaled and unconverted.
  if (IdentityCode(code) || stored != code) return FormatNumber(*d);
  if (scale < -18 || scale > 18) return kNoData;
  double value = *d / std::pow(10.0, scale);
  if (!currency.trimmed().isEmpty() && currency.trimmed().compare(kReferenceCurrency, Qt::CaseInsensitive) != 0) {
    const double from = Rate(kReferenceCurrency), to = Rate(currency);
    if (from <= 0 || to <= 0) return kNoData;
    value = value * to / from;
  }
  return FormatNumber(value);
}

QList<TVendorCompany> TVendorStore::Companies() {
  QList<TVendorCompany> out;
  TDatabase* db = Database(QString());
  if (!db) return out;
  ReadNumbers(*db);
  // The id is the company's number when known and its name otherwise, and FindCompany resolves
  // either form.
  for (const TCompany& c : db->Companies) out.append({c.Number.isEmpty() ? c.Name : c.Number, c.Name});
  return out;
}

QList<int> TVendorStore::Filter(const QList<TVendorCompany>& companies, const QString& text) {
  QList<int> out;
  const QString t = text.trimmed();
  // Blank text keeps every index; otherwise the text must appear in the name or the id, regardless
  // of case.
  for (int i = 0; i < companies.size(); ++i)
    if (t.isEmpty() || companies[i].Name.contains(t, Qt::CaseInsensitive) || companies[i].Id.contains(t, Qt::CaseInsensitive))
      out << i;
  return out;
}

int TVendorStore::Search(bool single) {
  // Cleared first, so a search without a callback, or with no valid choice, leaves no companies
  // and gives 0.
  FChosen.clear();
  if (!FSearch) return 0;
  const QList<TVendorCompany> all = Companies();
  for (const int i : FSearch(all, single)) {
    // Indices outside the list are ignored; a single search keeps only the first valid one.
    if (i < 0 || i >= all.size()) continue;
    FChosen << all[i];
    if (single) break;
  }
  return FChosen.isEmpty() ? 0 : 1;
}

int TVendorStore::AddinSearchDialog() { return Search(false); }
// Both arguments are ignored.
int TVendorStore::AddinSingleSearch(int, int) { return Search(true); }

// These answer from the companies chosen by the last search.
QString TVendorStore::GetCyId(int index) const { return index >= 0 && index < FChosen.size() ? FChosen[index].Id : QString(); }

QString TVendorStore::GetCyLabel(int index) const {
  return index >= 0 && index < FChosen.size() ? FChosen[index].Name : QString();
}

QString TVendorStore::GetCyLabelById(const QString& id) const {
  for (const TVendorCompany& c : FChosen)
    if (c.Id == id) return c.Name;
  return QString();
}

} // namespace zelvane::vendor
