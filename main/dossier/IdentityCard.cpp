#include "main/dossier/IdentityCard.h"
#include "shared/LanguageLibrary.h"

#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "shared/ZelvaneIni.h"

#include <QRegularExpression>
#include <QStringList>
#include <pwd.h>
#include <unistd.h>

namespace zelvane::dossier {

namespace {

const QString kUser = QStringLiteral("user");

QStringList Lines(const QString& memo) { return memo.split(QLatin1Char('\n')); }

QString Line(const QStringList& lines, int i) { return i < lines.size() ? lines.at(i) : QString(); }

// "code;label": the first and the second ";"-separated words.
std::pair<QString, QString> CodeAndLabel(const QString& value) {
  const QStringList parts = value.split(QLatin1Char(';'));
  return {parts.value(0), parts.value(1)};
}

bool ValidateCode(QString& code, int digits, const QString& format, QString& message) {
  code = code.trimmed();
  if (code.isEmpty()) return true;
  bool ok = code.size() == digits + 1 && code.at(digits).isLetter();
  for (int i = 0; ok && i < digits; ++i) ok = code.at(i) >= QLatin1Char('0') && code.at(i) <= QLatin1Char('9');
  if (!ok) message = format;
  return ok;
}

QString NoLineBreaks(QString text) {
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  return text;
}

} // namespace

QDate TIdentityCard::ParamDate(const QString& text) {
  double serial = 0;
  if (text::TryStrToFloat(text, serial)) return serial > 0 ? text::SerialToDate(serial) : QDate();
  QDate date;
  return text::TryStrToDate(text, date) ? date : QDate();
}

QString TIdentityCard::SystemOwnerName() {
  if (const passwd* pw = getpwuid(getuid())) {
    const QString gecos = QString::fromLocal8Bit(pw->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
    return gecos.isEmpty() ? QString::fromLocal8Bit(pw->pw_name) : gecos;
  }
  return {};
}

TIdentity TIdentityCard::Read(IIdentityHost& host, const QString& comments) {
  TIdentity id;
  id.DateDossier = ParamDate(host.Param(kDateDossier));
  if (!id.DateDossier.isValid()) id.DateDossier = QDate::currentDate();
  id.Organisme = host.Param(kOrganisme);
  // No registered company name on this system: the INI key is the last fallback.
  if (id.Organisme.isEmpty()) id.Organisme = shared::ReadIniString(kUser, QStringLiteral("societe"), QString());
  id.Consultant = host.Param(kConsultant);
  if (id.Consultant.isEmpty()) id.Consultant = shared::ReadIniString(kUser, QStringLiteral("consultant"), QString());
  if (id.Consultant.isEmpty()) id.Consultant = SystemOwnerName();
  id.RaisonSociale = host.Param(kRaisonSociale);
  id.NomDossier = host.Param(kNomDossier);
  id.ActivitePrincipale = host.Param(kActivite1) + QLatin1Char('\n') + host.Param(kActivite2);
  id.Nom = host.Param(kNom);
  id.Fonction = host.Param(kFonction);
  id.Adresse = host.Param(kAdresse1) + QLatin1Char('\n') + host.Param(kAdresse2);
  id.CodePostal = host.Param(kCodePostal);
  id.Ville = host.Param(kVille);
  id.Telephone = host.Param(kTelephone);
  id.Telecopie = host.Param(kTelecopie);
  id.SiteWeb = host.Param(kSiteWeb);
  if (id.SiteWeb == QLatin1String("0")) id.SiteWeb.clear();
  id.FormeJuridique = host.Param(kFormeJuridique);
  id.NumeroSiret = host.Param(kSiret);
  id.MontantCapital = host.Param(kCapital);
  id.DateCreation = ParamDate(host.Param(kDateCreation));
  std::tie(id.Codenaf2, id.LibelleNAF2) = CodeAndLabel(host.Param(kApe2008));
  std::tie(id.CodeAPE, id.LibelleAPE) = CodeAndLabel(host.Param(kApe2003));
  id.Pays = host.Param(kPays);
  id.Email = host.Param(kEmail);
  for (int i = 0; i < 10; ++i) {
    id.Capital[size_t(i)][0] = host.Param(kCapitalNom, i);
    id.Capital[size_t(i)][1] = host.Param(kCapitalFonction, i);
    id.Capital[size_t(i)][2] = host.Param(kCapitalPart, i);
  }
  QStringList description;
  for (int i = 0; i < kDescriptionRows; ++i)
    if (const QString line = host.Param(kDescription, i); !line.isEmpty()) description << line;
  id.ActiviteEntreprise = description.join(QLatin1Char('\n'));
  id.Commentaires = comments;
  return id;
}

std::pair<QString, QString> TIdentityCard::SplitActivity(const QString& text) {
  const QString all = NoLineBreaks(text);
  if (all.size() <= 80) return {all, QString()};
  int cut = 1; // position (1-based) of the last separator at or before 80
  for (int p = 80; p >= 2; --p)
    if (QStringLiteral(" ,-.;").contains(all.at(p - 1))) {
      cut = p;
      break;
    }
  return {all.left(cut), all.mid(cut)};
}

QString TIdentityCard::CodeWithLabel(const QString& code, const QString& label) {
  if (code.isEmpty()) return {};
  return label.isEmpty() ? code : code + QLatin1Char(';') + label;
}

void TIdentityCard::Write(IIdentityHost& host, const TIdentity& id) {
  host.SetParam(kDateDossier, text::DateToStr(id.DateDossier));
  host.SetParam(kOrganisme, id.Organisme);
  if (id.OrganismeTyped) shared::WriteIniString(kUser, QStringLiteral("societe"), id.Organisme);
  host.SetParam(kConsultant, id.Consultant);
  if (id.ConsultantTyped) shared::WriteIniString(kUser, QStringLiteral("consultant"), id.Consultant);
  host.SetParam(kVille, id.Ville);
  host.SetParam(kTelephone, id.Telephone);
  host.SetParam(kTelecopie, id.Telecopie);
  host.SetParam(kSiret, id.NumeroSiret);
  host.SetParam(kNom, id.Nom);
  host.SetParam(kFonction, id.Fonction);
  host.SetParam(kFormeJuridique, id.FormeJuridique);
  host.SetParam(kDateCreation, !id.DateCreation.isValid() || id.DateCreation < QDate(1900, 1, 1)
                                   ? QString()
                                   : text::DateToStr(id.DateCreation));
  host.SetParam(kRaisonSociale, id.RaisonSociale);
  host.SetParam(kCodePostal, QLatin1Char('\'') + id.CodePostal);
  host.SetParam(kNomDossier, id.NomDossier);
  host.SetParam(kApe2008, CodeWithLabel(id.Codenaf2.trimmed(), id.LibelleNAF2));
  host.SetParam(kCapital, id.MontantCapital);
  host.SetParam(kApe2003, CodeWithLabel(id.CodeAPE.trimmed(), id.LibelleAPE));
  host.SetParam(kPays, id.Pays);
  host.SetParam(kSiteWeb, id.SiteWeb);
  host.SetParam(kEmail, id.Email);
  const auto [first, second] = SplitActivity(id.ActivitePrincipale);
  host.SetParam(kActivite1, first);
  host.SetParam(kActivite2, second);
  const QStringList address = Lines(id.Adresse);
  host.SetParam(kAdresse1, Line(address, 0));
  host.SetParam(kAdresse2, Line(address, 1));
  const QStringList description = Lines(id.ActiviteEntreprise);
  for (int i = 0; i < kDescriptionRows; ++i) host.SetParamText(kDescription, i, Line(description, i));
  for (int i = 0; i < 10; ++i) {
    host.SetParamText(kCapitalNom, i, id.Capital[size_t(i)][0]);
    host.SetParamText(kCapitalFonction, i, id.Capital[size_t(i)][1]);
    host.SetParamText(kCapitalPart, i, id.Capital[size_t(i)][2]);
  }
}

void TIdentityCard::WriteColumn(IIdentityHost& host, const TIdentity& id, int column) {
  const QString consol = id.Consolidated ? QStringLiteral("Comptes consolidés") : QStringLiteral("Comptes sociaux");
  const std::pair<const char*, QVariant> rows[] = {
      {"SIRET", id.NumeroSiret},   {"DIV1000", id.NumeroSiret},   {"NOM", id.NomDossier},
      {"DIV1010", id.NomDossier},  {"CODEPOSTAL", id.CodePostal}, {"VILLE", id.Ville},
      {"NAF2", id.Codenaf2},       {"LIBNAF2", id.LibelleNAF2},   {"NAF", id.CodeAPE},
      {"LIBNAF", id.LibelleAPE},   {"Div1030", id.Consolidated ? 1 : 0}, {"CONSOL", consol},
      {"ENSEIGNE", id.RaisonSociale}, {"FORMJURID", id.FormeJuridique},
      {"OBJET", id.ActivitePrincipale.left(255)}, {"POSITION", id.ActiviteEntreprise.left(255)},
  };
  for (const auto& [name, value] : rows) host.SetHistCode(QString::fromLatin1(name), column, value);
}

TIdentity TIdentityCard::ReadColumn(IIdentityHost& host, int column) {
  TIdentity id;
  const auto read = [&](const char* name) { return host.HistCode(QString::fromLatin1(name), column); };
  // "SIRET" and "NOM" are read first and overwritten by "DIV1000" and "DIV1010".
  id.NumeroSiret = read("DIV1000");
  id.NomDossier = read("DIV1010");
  id.CodePostal = read("CODEPOSTAL");
  id.Ville = read("VILLE");
  id.Codenaf2 = read("NAF2");
  id.LibelleNAF2 = read("LIBNAF2");
  id.CodeAPE = read("NAF");
  id.LibelleAPE = read("LIBNAF");
  // The flag is what the imports write and the dossier file keeps; the text follows it.
  id.Consolidated = read("Div1030").toDouble() != 0;
  id.RaisonSociale = read("ENSEIGNE");
  id.FormeJuridique = read("FORMJURID");
  id.ActivitePrincipale = read("OBJET");
  id.ActiviteEntreprise = read("POSITION");
  return id;
}

bool TIdentityCard::ValidateNaf2008(QString& code, QString& message) {
  return ValidateCode(code, 4, shared::LanguageText(7324, "Le code NAF2008 doit être au format 9999X"), message);
}

bool TIdentityCard::ValidateNaf2003(QString& code, QString& message) {
  return ValidateCode(code, 3, shared::LanguageText(7325, "Le code NAF2003 doit être au format 999X"), message);
}

bool TIdentityCard::SiretValid(const QString& siret) {
  QString digits = siret;
  digits.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
  static const QRegularExpression fourteen(QStringLiteral("^[0-9]{14}$"));
  return fourteen.match(digits).hasMatch();
}

bool TIdentityCard::IsComplete(const TIdentity& id) {
  return !id.NomDossier.isEmpty() && SiretValid(id.NumeroSiret) &&
         (id.Codenaf2.isEmpty() || id.Codenaf2.size() == 5) && !id.CodePostal.isEmpty() && !id.Ville.isEmpty();
}

} // namespace zelvane::dossier
