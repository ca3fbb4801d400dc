#pragma once
// A company source for the tests: no outside store, empty identity fields, every year loads.
#include "main/imports/DataObj.h"

namespace zelvane::imports::testing {

class TFixedSource : public TDataObj {
public:
  QString GetValue(const QString&) override { return {}; }
  QString GetCodePostal() override { return {}; }
  QString GetTelecopie() override { return {}; }
  QString GetSigle() override { return {}; }
  QString GetTelephone() override { return {}; }
  QString GetVille() override { return {}; }
  QString GetObjet() override { return {}; }
  QString GetPosition() override { return {}; }
  QString GetMarche() override { return {}; }
  void Open(const QString&) override {}
  void LoadExercice(const QString&) override {}
};

} // namespace zelvane::imports::testing
