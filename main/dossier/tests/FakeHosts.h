#pragma once
// Hosts of the identity card and the reset dialog that record what they are asked.
#include "main/dossier/IdentityCard.h"
#include "main/dossier/ResetChoices.h"

#include <QMap>
#include <QStringList>

namespace zelvane::dossier::test {

class TFakeIdentityHost : public IIdentityHost {
public:
  QString Param(qint64 code, int offset) override { return Params.value({code, offset}); }
  void SetParam(qint64 code, const QString& entry) override { Params[{code, 0}] = entry; }
  void SetParamText(qint64 code, int offset, const QString& text) override { Params[{code, offset}] = text; }
  QString HistCode(const QString& name, int column) override { return Hist.value({name, column}).toString(); }
  void SetHistCode(const QString& name, int column, const QVariant& value) override { Hist[{name, column}] = value; }
  QMap<QPair<qint64, int>, QString> Params;
  QMap<QPair<QString, int>, QVariant> Hist;
};

class TFakeResetHost : public IResetHost {
public:
  bool History = true, Forecast = true, Treasury = true, Valuation = true, Maker = false;
  bool HistWindow = true, ValWindow = true;
  int Years = 3;
  QStringList Names{"Comptes 2023.xls", "", "Liasse 2021"};
  std::vector<TMethod> Methods{{3, "ANC", "Actif net corrigé", "1"}, {4, "DCF", "Flux actualisés", "0"},
                               {5, "SynthèseValorisations", "Synthèse", "1"}, {6, "Vide", "Sans objet", ""}};
  QStringList Calls;

  bool HistoryModule() override { return History; }
  bool ForecastModule() override { return Forecast; }
  bool TreasuryModule() override { return Treasury; }
  bool ValuationModule() override { return Valuation; }
  bool MakerSite() override { return Maker; }
  bool HistoryWindow() override { return HistWindow; }
  bool ComponentsWindow() override { return true; }
  bool ForecastBook() override { return true; }
  bool ValuationWindow() override { return ValWindow; }
  int YearCount() override { return Years; }
  QString HistoryColumnName(int c) override { return Names.value(c - 1); }
  QString ScenarioCaption(int i) override { return QStringLiteral("Scénario %1").arg(i); }
  std::vector<TMethod> ValuationMethods() override { return Methods; }
  void RazComponentsColumn(int c) override { Calls << QStringLiteral("comp%1").arg(c); }
  void RazFactorsColumn(int c) override { Calls << QStringLiteral("fact%1").arg(c); }
  void RazDisbursements() override { Calls << "dec"; }
  void RazReceipts() override { Calls << "enc"; }
  void RazTreasuryParams() override { Calls << "trparams"; }
  void RazSeasonality() override { Calls << "saison"; }
  void RazHistoColumn(int c) override { Calls << QStringLiteral("histo%1").arg(c); }
  void RazDossierParams() override { Calls << "params"; }
  void RazValuationSheet(const QString& s) override { Calls << "eval:" + s; }
  void Step() override { ++Steps; }
  int Steps = 0;
};

} // namespace zelvane::dossier::test
