#pragma once
// A member of a management centre's Access database of simplified accounts as a company data
// source, answered by the centre's store (the management-centre dialog's database).
#include "main/imports/CgaStore.h"
#include "main/imports/DataObj.h"

namespace zelvane::imports {

class TCGASimplifieObj : public TDataObj {
public:
  explicit TCGASimplifieObj(const TCgaStore& store = CgaStore());

  QString GetValue(const QString& code) override;
  QString GetCodePostal() override { return Field(QStringLiteral("codepostal")); }
  QString GetTelecopie() override { return QString(); }
  QString GetSigle() override { return QString(); }
  QString GetTelephone() override { return Field(QStringLiteral("telephone")); }
  QString GetVille() override { return Field(QStringLiteral("ville")); }
  QString GetObjet() override { return QString(); }
  QString GetPosition() override { return QString(); }
  QString GetMarche() override { return QString(); }
  void Open(const QString& member) override;
  void LoadExercice(const QString& date) override;

private:
  // A field of the member's "dbo_societe" row of the current date; empty when absent.
  QString Field(const QString& name) const;
  const TCgaStore& FStore;
};

} // namespace zelvane::imports
