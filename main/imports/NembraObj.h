#pragma once
// The Nembra web service as a company data source.
#include "main/imports/DataObj.h"
#include "main/imports/NembraXml.h"

namespace zelvane::imports {

class TNembraObj : public TDataObj {
public:
  explicit TNembraObj(const TNembraSettings& settings = TNembraSettings::Read());

  TNembraXml Xml;

  void SetDevise(const QString& currency) override;
  void SetUnite(int exponent) override;
  void SetDateCloture(const QString& date) override;
  QString GetValue(const QString& code) override { return Xml.GetValue(code); }
  QString GetCodePostal() override { return Xml.GetIdentityElement(QStringLiteral("130110406")); }
  QString GetTelecopie() override { return Xml.GetIdentityElement(QStringLiteral("130110904")); }
  QString GetSigle() override;
  QString GetTelephone() override { return Xml.GetIdentityElement(QStringLiteral("130110804")); }
  QString GetVille() override { return Xml.GetIdentityElement(QStringLiteral("130160404")); }
  QString GetObjet() override { return QString(); }
  QString GetPosition() override { return QString(); }
  QString GetMarche() override { return QString(); }
  // The showcase exchange: availability, accounts key and closing dates.
  void Open(const QString& siren) override;
  // The service exchange for that closing date; EDataSource when the answer lacks the year.
  void LoadExercice(const QString& date) override;
};

} // namespace zelvane::imports
