#pragma once
// The identity card of the open dossier without its window: the fields of a frame, read from and
// written to the dossier parameters (or the identity rows of a history column), the code
// validators, the mandatory fields and the split of the principal activity.
#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <utility>

namespace zelvane::dossier {

// What the card reads and writes; the program gives the parameter book and the history book.
class IIdentityHost {
public:
  virtual ~IIdentityHost() = default;
  // Column 3 of "Param Sav", `offset` rows below the row of parameter `code`.
  virtual QString Param(qint64 code, int offset = 0) = 0;
  // Written as typed (a leading "'" keeps the rest as text).
  virtual void SetParam(qint64 code, const QString& entry) = 0;
  // Written as text, `offset` rows below the row of `code`.
  virtual void SetParamText(qint64 code, int offset, const QString& text) = 0;
  virtual QString HistCode(const QString& name, int column) = 0;
  virtual void SetHistCode(const QString& name, int column, const QVariant& value) = 0;
};

// The fields of one `TIdentFrame`.
struct TIdentity {
  QDate DateDossier;
  QString Organisme, Consultant, RaisonSociale, NomDossier;
  QString ActivitePrincipale; // memo, up to 120 characters
  QString Nom, Fonction;
  QString Adresse;            // memo, two lines
  QString CodePostal, Ville, Telephone, Telecopie, SiteWeb, FormeJuridique, NumeroSiret, MontantCapital;
  QDate DateCreation;         // null: "Inconnue"
  QString CodeAPE, LibelleAPE, Codenaf2, LibelleNAF2, Pays, Email;
  QString ActiviteEntreprise; // memo, one line per row of the description
  QString Commentaires;       // the dossier comments text
  bool Consolidated = false;  // "Comptes consolidés" (history identity rows)
  bool OrganismeTyped = false, ConsultantTyped = false;
  std::array<std::array<QString, 3>, 10> Capital; // "Nom", "Fonction", "%" of rows 1..10
};

class TIdentityCard {
public:
  // Parameter codes.
  static constexpr qint64 kDateDossier = 10010000010, kOrganisme = 10010000030, kConsultant = 10010000040,
                          kRaisonSociale = 10010000050, kNomDossier = 10010000060, kActivite1 = 10010000070,
                          kActivite2 = 10010000080, kNom = 10010000100, kFonction = 10010000110,
                          kAdresse1 = 10010000120, kAdresse2 = 10010000130, kCodePostal = 10010000140,
                          kVille = 10010000141, kTelephone = 10010000150, kTelecopie = 10010000160,
                          kSiteWeb = 10010000170, kFormeJuridique = 10010000180, kSiret = 10010000190,
                          kCapital = 10010000200, kDateCreation = 10010000210, kApe2003 = 10010000220,
                          kCapitalNom = 10010000230, kCapitalFonction = 10010000330, kCapitalPart = 10010000430,
                          kDescription = 10010000530, kPays = 10010005380, kEmail = 10010006180,
                          kApe2008 = 10010006260;
  static constexpr int kDescriptionRows = 14;

  // The general frame from the parameters; organisation and consultant fall back to the INI
  // section "user" ("societe", "consultant"), then to the system's names.
  static TIdentity Read(IIdentityHost& host, const QString& comments);
  // Normal mode OK: the parameters; the INI keys only for the fields the user typed in.
  static void Write(IIdentityHost& host, const TIdentity& identity);
  // The history identity rows of a column (1..3).
  static void WriteColumn(IIdentityHost& host, const TIdentity& identity, int column);
  static TIdentity ReadColumn(IIdentityHost& host, int column);

  // The validators of the two code fields: the code is trimmed in place; false with the message.
  static bool ValidateNaf2008(QString& code, QString& message);
  static bool ValidateNaf2003(QString& code, QString& message);
  // Exactly 14 digits once spaces and "-" are removed.
  static bool SiretValid(const QString& siret);
  // Mandatory fields of company-base mode.
  static bool IsComplete(const TIdentity& identity);
  // The principal activity without line breaks, split for 10010000070 and 10010000080.
  static std::pair<QString, QString> SplitActivity(const QString& text);
  // "code;label" when both are set, the code alone without label, "" without code.
  static QString CodeWithLabel(const QString& code, const QString& label);
  // A date parameter: a serial day number or a date text; null when neither.
  static QDate ParamDate(const QString& text);
  // The system's name of the user, for the consultant field.
  static QString SystemOwnerName();
};

} // namespace zelvane::dossier
