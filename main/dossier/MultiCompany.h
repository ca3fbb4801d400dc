#pragma once
// The multi-company detection without its window: the names and SIRET of the three history
// columns, and what confirming the corrections does.
#include <QString>
#include <QVariant>
#include <array>

namespace zelvane::dossier {

class IMultiCompanyHost {
public:
  virtual ~IMultiCompanyHost() = default;
  // Column 3 of the parameter book, `offset` rows below the row of `code`.
  virtual QString ParamText(qint64 code, int offset) = 0;
  virtual void SetParamInt(qint64 code, int value) = 0;
  virtual bool HistoryModule() = 0;
  virtual int YearCount() = 0;
  // Whether row `row` of history sheet 1 is hidden.
  virtual bool HistoryRowHidden(int row) = 0;
  virtual void SetHistCode(const QString& name, int column, const QVariant& value) = 0;
  virtual void RecalculateHistory() = 0;
  // Valuation module off and "Colonnes dépendantes dans l'historique" unchecked.
  virtual void IndependentColumns() = 0;
  virtual void FullRecalculation() = 0;
};

class TMultiCompany {
public:
  struct TColumn {
    QString Name, Siret;
  };
  static constexpr qint64 kNames = 10010005980, kSirets = 10010006100, kDependentColumns = 10010006240;
  static std::array<TColumn, 3> Read(IMultiCompanyHost& host);
  // OK: the corrections into the identity rows (while row 5 shows), recalculation, and the
  // independent-columns state when row 5 still shows.
  static void Confirm(IMultiCompanyHost& host, const std::array<TColumn, 3>& columns);
  // The dialog's tag: 1 once confirmed, until the program ends.
  static int& Tag();
  // Two of the company numbers of the history columns differ in their first nine digits (spaces
  // and "-" left out); empty numbers and the placeholders "0" to "3" do not count.
  static bool SeveralCompanies(const std::array<QString, 3>& numbers);
  // The window is offered after a company load: history module, row 3 of history sheet 1 shown
  // and not yet confirmed.
  static bool ShouldOffer(IMultiCompanyHost& host);
};

// Rows 3 to 5 of history sheet 1 hidden unless the years' company numbers (parameters, else the
// history's own) name several companies; rows 2 to 4 of the annual tables hidden with them, and
// also without a history module or while the history is masked.
void UpdateCompanyNameRows();

} // namespace zelvane::dossier
