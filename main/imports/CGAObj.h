#pragma once
// A management centre's database (Firebird, through Qt's QIBASE driver, embedded) as a company
// data source: table "tabledata", one row per company and closing date.
#include "main/imports/DataObj.h"

namespace zelvane::imports {

class TCGAObj : public TDataObj {
public:
  struct TSettings {
    QString Base, User, Password;
  };
  // Section "CGA": "Base" (else "cga simplifié.db" of the user data folder, then of the program
  // folder), "User" ("sysdba"), "Password" (in the secret store).
  static TSettings ReadSettings();
  // Opens the connection; EDataSource naming the file when it cannot.
  explicit TCGAObj(const TSettings& settings);
  ~TCGAObj() override;

  QString GetValue(const QString& code) override;
  QString GetCodePostal() override { return Column(QStringLiteral("codepostal")); }
  QString GetTelecopie() override { return Column(QStringLiteral("telecopie")); }
  QString GetSigle() override { return Column(QStringLiteral("sigle")); }
  QString GetTelephone() override { return Column(QStringLiteral("telephone")); }
  QString GetVille() override { return Column(QStringLiteral("ville")); }
  QString GetObjet() override { return QString(); }
  QString GetPosition() override { return QString(); }
  QString GetMarche() override { return QString(); }
  void Open(const QString& siren) override;
  void LoadExercice(const QString& date) override;

private:
  QString Column(const QString& name) const { return FRecord.Value(name); }
  QString FConnection;
  QString FFile;
  TValueTable FRecord;
};

} // namespace zelvane::imports
