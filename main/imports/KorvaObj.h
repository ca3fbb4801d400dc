#pragma once
// The vendor database as a company data source, through the library's query access.
#include "main/imports/DataObj.h"
#include "platform/vendor/VendorLibrary.h"

namespace zelvane::imports {

struct TKorvaLogin {
  bool Remote = false;
  QString User, Password;
};

class TKorvaObj : public TDataObj {
public:
  // `histCodes`: the texts of the first column of the history's "hist_codes" range.
  TKorvaObj(vendor::IVendorLibrary& library, const QStringList& histCodes, TKorvaLogin login = {});
  ~TKorvaObj() override;

  // The fields of the query: the identity list, then the history's codes.
  static QStringList BuildFields(const QStringList& histCodes);
  static QString BuildQuery(const QStringList& fields);
  const QString& Requete() const { return FRequete; }
  const QString& Annee() const { return FAnnee; }

  QString GetValue(const QString& code) override;
  QString GetCodePostal() override { return GetValue(QStringLiteral("codepostal")); }
  QString GetTelecopie() override { return GetValue(QStringLiteral("telecopie")); }
  QString GetSigle() override { return GetValue(QStringLiteral("sigle")); }
  QString GetTelephone() override { return GetValue(QStringLiteral("telephone")); }
  QString GetVille() override { return GetValue(QStringLiteral("ville")); }
  QString GetObjet() override { return GetValue(QStringLiteral("objet")); }
  QString GetPosition() override { return GetValue(QStringLiteral("position")); }
  QString GetMarche() override { return GetValue(QStringLiteral("marche")); }
  void Open(const QString& siren) override;
  void LoadExercice(const QString& date) override;

private:
  // The fields of the last row of the answer; throws when there is none.
  QStringList Ask(const QString& query);
  vendor::IVendorLibrary& FLibrary;
  TKorvaLogin FLogin;
  QStringList FChamps;
  QString FRequete;
  QString FAnnee;
  TValueTable FValeurs;
  int FHandle = 0;
  bool FOpen = false;
};

} // namespace zelvane::imports
