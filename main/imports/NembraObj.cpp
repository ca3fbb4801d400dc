/*
 * Adapts the Nembra exchanges to the company data source. Open runs the showcase exchange for a
 * SIREN and keeps its closing dates; LoadExercice then runs the service exchange for one of those
 * dates and fills the name, the address and the simplified flag. The setters pass currency, unit
 * and closing date to both the base object and Xml, so the next request and the value look-ups use
 * the same values.
 */
#include "main/imports/NembraObj.h"
#include "shared/LanguageLibrary.h"

#include <QDate>
#include <QRegularExpression>

namespace zelvane::imports {

TNembraObj::TNembraObj(const TNembraSettings& settings) : Xml(settings) {}

void TNembraObj::SetDevise(const QString& currency) {
  TDataObj::SetDevise(currency);
  Xml.SetDevise(currency);
}

void TNembraObj::SetUnite(int exponent) {
  TDataObj::SetUnite(exponent);
  Xml.SetUnite(exponent);
}

void TNembraObj::SetDateCloture(const QString& date) {
  TDataObj::SetDateCloture(date);
  Xml.SetDateCloture(date);
}

QString TNembraObj::GetSigle() {
  const QString sigle = Xml.GetIdentityElement(QStringLiteral("130110015"));
  return sigle.isEmpty() ? Xml.GetIdentityElement(QStringLiteral("130120015")) : sigle;
}

void TNembraObj::Open(const QString& siren) {
  const QString number = siren.trimmed();
  // Cleared before the check, so a refused number leaves no years, name or address of the company
  // opened before.
  Exercices.clear();
  Nom.clear();
  Adresse.clear();
  static const QRegularExpression nineDigits(QStringLiteral("^[0-9]{9}$"));
  if (!nineDigits.match(number).hasMatch())
    throw EDataSource(shared::LanguageText(9256, "Numéro SIREN invalide (9 chiffres attendus) : %1").arg(number));
  Siren = number;
  Xml.SetSiren(number);
  Xml.BuildShowcaseRequest();
  Xml.Send();
  Xml.StoreShowcaseAnswer();
  Xml.CheckAvailability();
  for (const QString& date : Xml.GetClosingDates(Xml.GetExercicesKey()))
    if (!date.trimmed().isEmpty()) Exercices << date.trimmed();
  // Key "2001" is also the one that makes Xml.GetValue read the consolidated code map.
  Consolide = Xml.GetExercicesKey() == QLatin1String("2001");
}

void TNembraObj::LoadExercice(const QString& date) {
  const QDate closing = QDate::fromString(date.trimmed(), QStringLiteral("dd/MM/yyyy"));
  if (!closing.isValid()) throw EDataSource(shared::LanguageText(9257, "Date de clôture invalide pour le service Nembra : %1").arg(date));
  // "31/12/2023" becomes "122023"; six characters make Xml.SetDateCloture keep it as the request
  // period rather than a look-up date.
  Xml.SetDateCloture(closing.toString(QStringLiteral("MMyyyy")));
  Xml.BuildServiceRequest();
  Xml.Send();
  Xml.StoreServiceAnswer();
  Simplifie = Xml.Simplified();
  Nom = Xml.GetCompanyName();
  Adresse = Xml.GetIdentityElement(QStringLiteral("130110432"));
  // Ten characters again, through the override, so Xml indexes that year in the answer stored just
  // above; HasYear is only meaningful after this call.
  SetDateCloture(closing.toString(QStringLiteral("dd/MM/yyyy")));
  if (!Xml.HasYear() && !Simplifie)
    throw EDataSource(shared::LanguageText(9258, "L'exercice clos le %1 de l'entreprise %2 est absent de la réponse du service Nembra").arg(DateCloture, Siren));
}

} // namespace zelvane::imports
