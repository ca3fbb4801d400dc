#include "main/dossier/MultiCompany.h"

#include "main/params/DossierParams.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <algorithm>

namespace zelvane::dossier {

int& TMultiCompany::Tag() {
  static int tag = 0;
  return tag;
}

bool TMultiCompany::SeveralCompanies(const std::array<QString, 3>& numbers) {
  QString first;
  for (QString n : numbers) {
    n.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    n = n.left(9);
    if (n.isEmpty() || (n.size() == 1 && n[0] >= QLatin1Char('0') && n[0] <= QLatin1Char('3'))) continue;
    if (first.isEmpty()) first = n;
    else if (n != first) return true;
  }
  return false;
}

bool TMultiCompany::ShouldOffer(IMultiCompanyHost& host) {
  return host.HistoryModule() && Tag() == 0 && !host.HistoryRowHidden(3);
}

std::array<TMultiCompany::TColumn, 3> TMultiCompany::Read(IMultiCompanyHost& host) {
  std::array<TColumn, 3> columns;
  for (int k = 0; k < 3; ++k)
    columns[size_t(k)] = {host.ParamText(kNames, k).trimmed(), host.ParamText(kSirets, k).trimmed()};
  return columns;
}

void TMultiCompany::Confirm(IMultiCompanyHost& host, const std::array<TColumn, 3>& columns) {
  Tag() = 1;
  if (host.HistoryModule()) {
    // The identity rows exist for three columns whatever "NbAnnee" says.
    const int years = std::clamp(host.YearCount(), 0, 3);
    for (int i = 1; i <= years; ++i) {
      if (host.HistoryRowHidden(5)) continue;
      host.SetHistCode(QStringLiteral("Div1010"), i, columns[size_t(i - 1)].Name);
      host.SetHistCode(QStringLiteral("SIRET"), i, columns[size_t(i - 1)].Siret);
    }
  }
  host.RecalculateHistory();
  if (!host.HistoryRowHidden(5)) {
    host.IndependentColumns();
    host.SetParamInt(kDependentColumns, 0);
  }
  host.FullRecalculation();
}

void UpdateCompanyNameRows() {
  sheet::TBook* history = shared::Modules().HistoryModule ? shared::Books()[shared::biHistory].get() : nullptr;
  bool historyHides = false;
  if (history && history->NumSheets() >= 1) {
    const int shown = history->Sheet();
    history->SetSheet(1);
    history->Recalc();
    if (sheet::TBook* params = shared::Books()[shared::biParams].get()) params->Recalc();
    // The company number of each year, from the parameters; a column the imports numbered
    // without them keeps its own.
    std::array<QString, 3> numbers;
    for (int f = 1; f <= 3; ++f) {
      QString number = params::GetParamTextAt(QString::number(TMultiCompany::kSirets), f - 1).trimmed();
      if (number.isEmpty()) number = app::GetHistCodeValue(QStringLiteral("SIRET"), f).toString().trimmed();
      if (number.isEmpty()) number = app::GetHistCodeValue(QStringLiteral("Div1000"), f).toString().trimmed();
      numbers[size_t(f - 1)] = number;
    }
    historyHides = !TMultiCompany::SeveralCompanies(numbers);
    history->SetSheet(1);
    history->SetRowHidden(3, 5, historyHides);
    history->SetSheet(shown);
  }
  // The annual accounts show the names only beside a history that shows them.
  sheet::TBook* annual = shared::Books()[shared::biAnnual].get();
  if (!annual || annual->NumSheets() < 1) return;
  const bool hide = !shared::Modules().HistoryModule || app::ShellFlags().DisplayMode == 1 || historyHides;
  const int keep = annual->Sheet();
  annual->SetSheet(1);
  annual->SetRowHidden(2, 4, hide);
  annual->SetSheet(keep);
}

} // namespace zelvane::dossier
