/*
 * Reads one company from the vendor database through vendor::IVendorLibrary. The constructor
 * builds the field list and a query template once. Open opens the library on first use, checks the
 * SIREN and reads the name, address and up to ten closing dates. LoadExercice fills the template
 * for one year, scale and currency and stores the answers by field name for GetValue. Every query
 * goes through Ask, which reads only the last row of the answer.
 */
#include "main/imports/KorvaObj.h"
#include "shared/LanguageLibrary.h"

#include "platform/vendor/CorvaneQuery.h"
#include "platform/vendor/VendorText.h"

#include <QDebug>
#include <QSet>

namespace zelvane::imports {

namespace {

// Fields ending in "()" are the ones LoadExercice gives a year, scale and currency; the others are
// asked as written.
const char* const kIdentityFields =
    "nom, consol, enseigne, sigle, adresse, codepostal, ville, website, formjurid, siret, telephone, telecopie, "
    "datecreat,  dateclot(), NMOIS(), objet, position, marche, naf, libnaf, titdi1, nomdi1, fctdi1, titdi1(1), "
    "nomdi1(1), fctdi1(1), SHARNAME, SHARTEXT, SHARTPERC, SHARNAME(1), SHARTEXT(1), SHARTPERC(1), SHARNAME(2), "
    "SHARTEXT(2), SHARTPERC(2)";

QString ScaleWord(int unite) {
  // Maps exponents 3, 6 and 9 to the query's scale word; any other exponent adds no word.
  switch (unite) {
  case 3: return QStringLiteral("TH");
  case 6: return QStringLiteral("MIL");
  case 9: return QStringLiteral("BIL");
  default: return QString();
  }
}

bool IsNineDigits(const QString& s) {
  return s.size() == 9 && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QStringList TKorvaObj::BuildFields(const QStringList& histCodes) {
  QStringList fields;
  for (const QString& f : QString::fromLatin1(kIdentityFields).split(QLatin1Char(','), Qt::SkipEmptyParts))
    fields << f.trimmed();
  // A field asked twice would answer twice the same value: once is enough.
  QSet<QString> asked;
  // Duplicates are compared in upper case and without "()", so "NMOIS()" already in the list
  // blocks a history code "nmois".
  for (const QString& f : fields) asked.insert(QString(f).remove(QStringLiteral("()")).toUpper());
  auto add = [&](const QString& word) {
    if (asked.contains(word.toUpper())) return;
    asked.insert(word.toUpper());
    fields << (word.contains(QLatin1Char('(')) ? word : word + QStringLiteral("()"));
  };
  for (const QString& raw : histCodes) {
    const QString text = raw.trimmed();
    bool isNumber = false;
    text.toDouble(&isNumber);
    // History codes are skipped when they are numeric, shorter than two characters, or hold '-' or
    // '.'. The rest are split on '/', so "DA/DB" asks both, each gaining "()" unless it already
    // has a parenthesis.
    if (isNumber || text.size() < 2 || text.contains(QLatin1Char('-')) || text.contains(QLatin1Char('.'))) continue;
    for (const QString& word : text.split(QLatin1Char('/'), Qt::SkipEmptyParts))
      if (!word.trimmed().isEmpty()) add(word.trimmed());
  }
  return fields;
}

QString TKorvaObj::BuildQuery(const QStringList& fields) {
  // "(siren)" stays a placeholder until LoadExercice puts the number in.
  return QStringLiteral("select  ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" where siret=(siren)");
}

TKorvaObj::TKorvaObj(vendor::IVendorLibrary& library, const QStringList& histCodes, TKorvaLogin login)
    : FLibrary(library), FLogin(std::move(login)), FChamps(BuildFields(histCodes)), FRequete(BuildQuery(FChamps)) {}

TKorvaObj::~TKorvaObj() {
  if (FOpen) FLibrary.Corvane_Close(FHandle);
}

QStringList TKorvaObj::Ask(const QString& query) {
  int rows = 0, columns = 0;
  // Any non-zero status counts as a refusal, and an answer with no rows means the company is
  // unknown.
  if (FLibrary.Corvane_Evaluate(FHandle, query, rows, columns) != 0)
    throw EDataSource(QStringLiteral("La base Korva refuse la demande pour le numéro ") + Siren);
  if (rows <= 0) throw EDataSource(UnknownCompany(Siren));
  const std::optional<QStringList> fields = vendor::TCorvaneQuery::SplitRow(FLibrary.Corvane_GetRow(FHandle, rows - 1));
  if (!fields) throw EDataSource(QStringLiteral("Réponse illisible de la base Korva pour le numéro ") + Siren);
  return *fields;
}

void TKorvaObj::Open(const QString& siren) {
  Siren = siren.trimmed();
  Exercices.clear();
  // The number is checked before the library is opened, and Exercices is already empty if this
  // throws.
  if (!IsNineDigits(Siren)) throw EDataSource(QStringLiteral("Numéro SIREN invalide : ") + siren);
  // The library is opened once and reused by later Open calls; the remote login is sent only when
  // FLogin.Remote is set.
  if (!FOpen) {
    const QString login = FLogin.Remote ? QStringLiteral("internetpassword:") + FLogin.User + QLatin1Char(':') + FLogin.Password
                                        : QString();
    if (FLibrary.Corvane_Open(FHandle, login, QStringLiteral("KORVADVD")) != 0)
      throw EDataSource(QStringLiteral("La fonction Corvane_Open a échoué"));
    FOpen = true;
  }
  // The name and address come with the dates, for the selection dialog.
  QStringList fields = {QStringLiteral("nom"), QStringLiteral("adresse"), QStringLiteral("codepostal"), QStringLiteral("ville")};
  for (int i = 0; i < 10; ++i) fields << QStringLiteral("dateclot(%1)").arg(i);
  const QStringList answer =
      Ask(QStringLiteral("select ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" where siret=") + Siren);
  Nom = answer.value(0);
  Adresse = QStringList{answer.value(1), answer.value(2), answer.value(3)}.join(QLatin1Char(' '));
  // Answers from index 4 on are the ten dateclot values; empty ones are skipped, so Exercices[0]
  // is the first non-empty date and not necessarily dateclot(0).
  for (int i = 4; i < answer.size(); ++i)
    if (!answer[i].trimmed().isEmpty()) Exercices << answer[i].trimmed();
}

void TKorvaObj::LoadExercice(const QString& date) {
  if (!FOpen) throw EDataSource(UnknownCompany(Siren));
  // A text shorter than two characters, such as "0", is used unchanged as the year word; a longer
  // one must parse as a vendor date and gives its year.
  if (date.trimmed().size() < 2) {
    FAnnee = date.trimmed();
  } else {
    const QDate d = vendor::ParseVendorDate(date.trimmed());
    if (!d.isValid()) throw EDataSource(shared::LanguageText(9228, "Date de clôture invalide : %1").arg(date));
    FAnnee = QString::number(d.year());
  }
  const QString scale = ScaleWord(Unite);
  QString query = FRequete;
  const QString words = QLatin1Char('(') + FAnnee + QStringLiteral(") ") + scale + QLatin1Char(' ') + Devise;
  // Example with year 2023, Unite 3 and Devise "EUR": "DA()" becomes "DA(2023) TH EUR", and NMOIS
  // is then cut back to only the year, "NMOIS(2023)". With an exponent that has no scale word, two
  // spaces separate the year and the currency.
  query.replace(QStringLiteral("()"), words);
  query.replace(QStringLiteral("NMOIS") + words, QStringLiteral("NMOIS(") + FAnnee + QLatin1Char(')'));
  query.replace(QStringLiteral("(siren)"), Siren);
  const QStringList values = Ask(query);

  FValeurs.Clear();
  // Answers pair with fields by position. Keys drop "()", so "DA()" is stored as "DA" while
  // "titdi1(1)" keeps its suffix, and answers containing "Unknown" are not stored.
  for (int i = 0; i < values.size() && i < FChamps.size(); ++i) {
    QString key = FChamps[i];
    key.remove(QStringLiteral("()"));
    if (values[i].contains(QLatin1String("Unknown"))) continue;
    FValeurs.Add(key, values[i]);
  }
  Simplifie = false;
  Nom = FValeurs.Value(QStringLiteral("nom"));
  Adresse = FValeurs.Value(QStringLiteral("adresse")) + QLatin1Char(' ') + FValeurs.Value(QStringLiteral("codepostal")) +
            QLatin1Char(' ') + FValeurs.Value(QStringLiteral("ville"));
}

QString TKorvaObj::GetValue(const QString& code) { return FValeurs.Value(code, QStringLiteral("0")); }

} // namespace zelvane::imports
