/*
 * Serves one member of the loaded management-centre store as a company data source. Open checks
 * the member code and picks the newest closing date, LoadExercice moves to another date found in
 * "dbo_societe", and every getter reads through the store using the current Siren and DateCloture.
 * The store is held by reference, so it must outlive this object and be loaded before Open.
 */
#include "main/imports/CGASimplifieObj.h"
#include "shared/LanguageLibrary.h"

#include <QDir>

namespace zelvane::imports {

TCGASimplifieObj::TCGASimplifieObj(const TCgaStore& store) : FStore(store) { Simplifie = true; }

QString TCGASimplifieObj::Field(const QString& name) const {
  const QStringList* row = FStore.SocieteRow(Siren, DateCloture);
  const int i = FStore.Societe().Column(name);
  return row && i >= 0 ? row->value(i).trimmed() : QString();
}

void TCGASimplifieObj::Open(const QString& member) {
  Siren = member.trimmed();
  bool number = false;
  Siren.toLongLong(&number);
  // The trimmed code must parse as an integer: " 01234 " passes as "01234", while "A12" throws.
  if (!number) throw EDataSource(shared::LanguageText(9230, "Code adhérent invalide : %1").arg(member));
  if (!FStore.Loaded()) throw EDataSource(shared::LanguageText(9231, "Aucune base CGA n'est ouverte"));
  Exercices = FStore.ClosingDates(Siren);
  if (Exercices.isEmpty())
    throw EDataSource(UnknownCompany(Siren) + QStringLiteral(" (") + QDir::toNativeSeparators(FStore.Path()) + QLatin1Char(')'));
  // ClosingDates lists newest first, so the latest year is chosen.
  SetDateCloture(Exercices.first());
  const QString name = Field(QStringLiteral("nom"));
  // An empty "nom" falls back to the member code, so the name is never blank.
  Nom = name.isEmpty() ? Siren : name;
  Adresse = Field(QStringLiteral("adresse"));
}

void TCGASimplifieObj::LoadExercice(const QString& date) {
  if (!FStore.SocieteRow(Siren, date))
    throw EDataSource(shared::LanguageText(9232, "Exercice %1 introuvable pour l'adhérent %2").arg(date, Siren));
  SetDateCloture(date);
}

QString TCGASimplifieObj::GetValue(const QString& code) {
  QString c = code.trimmed().toUpper();
  if (c == QLatin1String("NMOIS")) {
    const QString months = FStore.GetCgaValue(Siren, DateCloture, c);
    // The store answers "n.d." when the field is absent, and the year length then counts as twelve
    // months.
    return months == QLatin1String("n.d.") ? QStringLiteral("12") : months;
  }
  if (c == QLatin1String("CONSOL")) return QStringLiteral("0");
  // These codes are renamed to store fields before lookup; "FL" and "DA" become three-character
  // codes, so they are read from "dbo_filiars" as "L232" and "L120".
  if (c == QLatin1String("FL")) c = QStringLiteral("232");
  else if (c == QLatin1String("DA")) c = QStringLiteral("120");
  else if (c == QLatin1String("APE")) c = QStringLiteral("NAF");
  else if (c == QLatin1String("LIBNAF")) c = QStringLiteral("Profession");
  return FStore.GetCgaValue(Siren, DateCloture, c);
}

} // namespace zelvane::imports
