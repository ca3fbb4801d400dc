/*
 * Opens a Firebird CGA base through Qt's QIBASE driver and reads one company's closing dates, and
 * one year's record, from its tabledata table. ReadSettings supplies the base path and the
 * credentials. The constructor opens a connection under a unique name, which the destructor
 * removes. Open must come before LoadExercice and GetValue: it sets Siren and Exercices (newest
 * first) and loads the newest year, whose fields are stored in FRecord by column name. GetValue
 * then answers a small set of codes from that record.
 */
#include "main/imports/CGAObj.h"
#include "shared/LanguageLibrary.h"

#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/Secrets.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <langinfo.h>

namespace zelvane::imports {

namespace {

const QString kSection = QStringLiteral("CGA");
const QString kDefaultBase = QStringLiteral("cga simplifié.db");
const QString kDefaultPassword = QStringLiteral("plumbgate");

// The embedded engine keeps its lock files in a folder of this user's own.
void PrivateLockFolder() {
  // An existing FIREBIRD_LOCK is kept. Otherwise a folder is created under the runtime location,
  // or under the temp folder when there is none, given owner-only permissions and exported.
  if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) return;
  QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (base.isEmpty()) base = QDir::tempPath();
  const QString folder = base + QStringLiteral("/zelvane-firebird");
  QDir().mkpath(folder);
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

// The engine turns file names through the process's character set: a name with accents needs UTF-8.
void Utf8FileNames() {
  const char* codeset = nl_langinfo(CODESET);
  // Only LC_CTYPE is switched, and only when the current codeset is not UTF-8.
  if (!codeset || qstrcmp(codeset, "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
}

// Null becomes empty, and dates and timestamps become dd/MM/yyyy. Doubles use the C locale with 15
// significant digits, so 1234.5 reads "1234.5", while infinities and NaN become empty. Other
// values become trimmed text.
QString Text(const QVariant& v) {
  if (v.isNull()) return QString();
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
    const double d = v.toDouble();
    return std::isfinite(d) ? QLocale::c().toString(d, 'g', 15) : QString();
  }
  return v.toString().trimmed();
}

QDate ParseDate(const QString& text) {
  // Formats are tried in order, so "2023-12-31" fails the first and matches the second.
  for (const char* f : {"dd/MM/yyyy", "yyyy-MM-dd", "d/M/yyyy"}) {
    const QDate d = QDate::fromString(text.trimmed(), QLatin1String(f));
    if (d.isValid()) return d;
  }
  return QDate();
}

} // namespace

TCGAObj::TSettings TCGAObj::ReadSettings() {
  const ini::TIniFile ini(QStringLiteral("zelvane7.ini"));
  TSettings s;
  s.Base = ini.ReadString(kSection, QStringLiteral("Base"), QString()).trimmed();
  if (s.Base.isEmpty()) {
    const QString user = QDir(ini::UserDataFolder()).filePath(kDefaultBase);
    // Without a configured base, the file in the user data folder is preferred; otherwise the
    // program folder's path is used even if that file is absent, and the constructor then rejects
    // it.
    s.Base = QFileInfo::exists(user) ? user : QDir(ini::ProgramFolder()).filePath(kDefaultBase);
  }
  s.User = ini.ReadString(kSection, QStringLiteral("User"), QStringLiteral("sysdba"));
  // The password is read through the secret store, with a built-in default.
  s.Password = ini::ReadSecret(kSection, QStringLiteral("Password"), kDefaultPassword);
  return s;
}

TCGAObj::TCGAObj(const TSettings& settings) : FFile(settings.Base) {
  Simplifie = true;
  if (!QFileInfo(FFile).isFile()) throw EDataSource(QStringLiteral("Base CGA introuvable : ") + QDir::toNativeSeparators(FFile));
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
    throw EDataSource(shared::LanguageText(9226, "Le pilote Firebird (QIBASE) n'est pas installé : base CGA %1").arg(QDir::toNativeSeparators(FFile)));
  PrivateLockFolder();
  Utf8FileNames();
  // A fresh name for each object lets several open bases coexist in Qt's connection registry.
  FConnection = QStringLiteral("cga-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FConnection);
  db.setDatabaseName(QFileInfo(FFile).absoluteFilePath());
  db.setUserName(settings.User);
  db.setPassword(settings.Password);
  db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
  // On failure the handle is dropped before removeDatabase and FConnection is cleared, so the
  // destructor skips the removal.
  if (!db.open()) {
    const QString why = db.lastError().databaseText();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(FConnection);
    FConnection.clear();
    throw EDataSource(shared::LanguageText(9227, "La base CGA %1 ne peut être ouverte : %2").arg(QDir::toNativeSeparators(FFile), why));
  }
}

TCGAObj::~TCGAObj() {
  if (FConnection.isEmpty()) return;
  {
    QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(FConnection);
}

void TCGAObj::Open(const QString& siren) {
  Siren = siren.trimmed();
  Exercices.clear();
  // The number must be 1 to 14 ASCII digits, which admits a 9-digit SIREN or a 14-digit SIRET.
  const bool digits = !Siren.isEmpty() && Siren.size() <= 14 &&
                      std::all_of(Siren.begin(), Siren.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  if (!digits) throw EDataSource(QStringLiteral("Numéro SIREN invalide : ") + siren);
  QSqlQuery q(QSqlDatabase::database(FConnection, false));
  q.setForwardOnly(true);
  if (!q.prepare(QStringLiteral("select dateclot from tabledata where siret = ? order by dateclot desc")))
    throw EDataSource(QStringLiteral("Base CGA %1 illisible : %2").arg(QDir::toNativeSeparators(FFile), q.lastError().databaseText()));
  q.addBindValue(Siren);
  if (!q.exec())
    throw EDataSource(QStringLiteral("Base CGA %1 illisible : %2").arg(QDir::toNativeSeparators(FFile), q.lastError().databaseText()));
  while (q.next())
    if (const QString d = Text(q.value(0)); !d.isEmpty()) Exercices << d;
  // Dates are read newest first, so first() is the latest year; empty dates are dropped, and a
  // company without any raises the UnknownCompany message.
  if (Exercices.isEmpty()) throw EDataSource(UnknownCompany(Siren));
  SetDateCloture(Exercices.first());
  LoadExercice(Exercices.first());
}

void TCGAObj::LoadExercice(const QString& date) {
  // The text is parsed back into a date so that it binds as a date and not as a string.
  const QDate d = ParseDate(date);
  if (!d.isValid()) throw EDataSource(shared::LanguageText(9228, "Date de clôture invalide : %1").arg(date));
  QSqlQuery q(QSqlDatabase::database(FConnection, false));
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("select * from tabledata where siret = ? and dateclot = ?"));
  q.addBindValue(Siren);
  q.addBindValue(d);
  if (!q.exec())
    throw EDataSource(QStringLiteral("Base CGA %1 illisible : %2").arg(QDir::toNativeSeparators(FFile), q.lastError().databaseText()));
  if (!q.next()) throw EDataSource(shared::LanguageText(9229, "Exercice %1 introuvable pour %2").arg(date, Siren));
  FRecord.Clear();
  const QSqlRecord r = q.record();
  // Each column of the first matching row is stored as text under its field name; any further rows
  // are not read.
  for (int i = 0; i < r.count(); ++i) FRecord.Add(r.fieldName(i), Text(q.value(i)));
  Nom = Column(QStringLiteral("nom"));
  Adresse = QStringList{Column(QStringLiteral("adresse")), Column(QStringLiteral("codepostal")), Column(QStringLiteral("ville"))}
                .join(QLatin1Char(' '))
                .trimmed();
}

QString TCGAObj::GetValue(const QString& code) {
  const QString c = code.trimmed().toUpper();
  // The code is trimmed and upper-cased. NMOIS gives "12" when the record lacks it, and CONSOL is
  // always "0". NAF, LIBNAF and every two-character code read the record; anything else gives an
  // empty string.
  if (c == QLatin1String("NMOIS")) return FRecord.Contains(c) ? FRecord.Value(c) : QStringLiteral("12");
  if (c == QLatin1String("CONSOL")) return QStringLiteral("0");
  if (c == QLatin1String("NAF") || c == QLatin1String("LIBNAF") || c.size() == 2) return FRecord.Value(c);
  return QString();
}

} // namespace zelvane::imports
