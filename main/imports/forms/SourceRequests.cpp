/*
 * Turns a load request from another program into opened TDataObj sources and passes them to the
 * shared year selection and load. RunSourceRequest chooses the source type from its number.
 * Sources 12, 13 and 14 each open one object on the identifier through LoadOneSource. Source 0
 * opens one TKorvaObj per listed company, built with the codes from HistoryCodes and a login read
 * once. Any sources that open reach LoadFromSources, where the history load host chooses the years
 * before TSourceLoad loads them.
 */
#include "main/imports/forms/SourceRequests.h"
#include "shared/LanguageLibrary.h"

#include "main/imports/CGAObj.h"
#include "main/imports/CGASimplifieObj.h"
#include "main/imports/KorvaObj.h"
#include "main/imports/NembraObj.h"
#include "main/imports/SourceLoad.h"
#include "main/imports/forms/CompanyLoadHost.h"
#include "main/imports/forms/TrevixForms.h"
#include "main/shell/workbook/DossierParams.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <functional>

namespace zelvane::imports::forms {

// Gathers codes in two passes over the history book. First the selection is moved onto the named
// range and that range's first column is read from top to bottom. Then the first sheet is scanned
// from row 20 to its last row. Without the history book or the range, the result is an empty list
// and the second pass never runs.
QStringList HistoryCodes() {
  QStringList codes;
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history || !history->NameExists(QStringLiteral("hist_codes"))) return codes;
  // The current sheet is saved so it can be put back after the scan switches to sheet 1.
  const int sheet = history->Sheet();
  history->SetSelection(QStringLiteral("hist_codes"));
  const int col = history->SelStartCol();
  for (int r = history->SelStartRow(); r <= history->SelEndRow(); ++r) codes << history->Text(r, col);
  // Our history keeps its vendor codes in the column coded "71000" of its first sheet.
  history->SetSheet(1);
  int vendor = shared::FindCodeColumn(history.get(), QStringLiteral("71000"));
  // When no column carries the code, column 55 is read instead.
  if (vendor <= 0) vendor = 55;
  for (int r = 20; r <= history->LastRow(); ++r)
    if (const QString code = history->Text(r, vendor); !code.startsWith(QLatin1String("Div"))) codes << code;
  history->SetSheet(sheet);
  return codes;
}

// Returns false for an empty list or when the host's year selection is refused; otherwise it
// returns the load's result. The pointers in opened only borrow from sources, which keeps
// ownership until the function returns.
bool LoadFromSources(std::vector<std::unique_ptr<TDataObj>> sources) {
  if (sources.empty()) return false;
  QList<TDataObj*> opened;
  for (const auto& s : sources) opened << s.get();
  TShellCompanyLoadHost& host = HistoryCompanyLoadHost();
  TYearSelection selection;
  // The selection is built over all sources at once, together with the parameter value read here.
  selection.BuildForSources(opened, app::GetParamValue(QStringLiteral("10010000060")));
  if (!host.SelectYears(selection)) return false;
  return TSourceLoad(host).LoadSelectedCompanies(selection);
}

namespace {

// One source opened on the requested company, then its years chosen and loaded; a source that
// cannot be opened is named in a message and nothing is loaded.
bool LoadOneSource(const std::function<std::unique_ptr<TDataObj>()>& open) {
  std::vector<std::unique_ptr<TDataObj>> sources;
  try {
    // The factory may throw EDataSource, for example when no year is available; other exceptions
    // pass on to the caller.
    sources.push_back(open());
  } catch (const EDataSource& e) {
    HistoryCompanyLoadHost().ShowError(e.Message);
    // The request still counts as handled, and the shown message is its only outcome.
    return true;
  }
  // The load's result is not passed on; the request is reported as handled either way.
  LoadFromSources(std::move(sources));
  return true;
}

} // namespace

// Returns false only for a source number that is not handled here; every handled request returns
// true, whatever the load did.
bool RunSourceRequest(int source, qint64 identifier, const QStringList& companies) {
  TShellCompanyLoadHost& host = HistoryCompanyLoadHost();
  if (source == 12)
    return LoadOneSource([&] {
      auto nembra = std::make_unique<TNembraObj>();
      nembra->SetDevise(QStringLiteral("EUR"));
      nembra->SetUnite(0);
      // The identifier is padded to nine digits with leading zeros: 12345 is opened as
      // "000012345".
      nembra->Open(QStringLiteral("%1").arg(identifier, 9, 10, QLatin1Char('0')));
      // With no year the factory throws, so LoadOneSource shows this text with the object's Siren
      // and loads nothing.
      if (nembra->Exercices.isEmpty()) throw EDataSource(shared::LanguageText(9253, "Pas d'exercice disponible pour l'entreprise %1").arg(nembra->Siren));
      // The latest year, which the selection dialog describes.
      nembra->LoadExercice(nembra->Exercices.first());
      return std::unique_ptr<TDataObj>(std::move(nembra));
    });
  if (source == 13)
    return LoadOneSource([&] {
      auto centre = std::make_unique<TCGAObj>(TCGAObj::ReadSettings());
      centre->SetDevise(QStringLiteral("EUR"));
      centre->SetUnite(0);
      // Opening loads the latest year, which the selection dialog describes.
      centre->Open(QString::number(identifier));
      return std::unique_ptr<TDataObj>(std::move(centre));
    });
  if (source == 14)
    return LoadOneSource([&] {
      auto member = std::make_unique<TCGASimplifieObj>();
      // Unlike sources 12 and 13, no currency or unit is set before opening.
      member->Open(QString::number(identifier));
      return std::unique_ptr<TDataObj>(std::move(member));
    });
  if (source != 0) return false;
  // The codes and the login are read once and shared by the object built for each company.
  const QStringList codes = HistoryCodes();
  const TKorvaLogin login = KorvaInternetLogin();
  std::vector<std::unique_ptr<TDataObj>> sources;
  for (const QString& company : companies) {
    // A fresh object for each company, so one failure does not stop the others from loading.
    auto korva = std::make_unique<TKorvaObj>(vendor::VendorLibrary(), codes, login);
    try {
      korva->SetDevise(QStringLiteral("EUR"));
      korva->SetUnite(0);
      korva->Open(company);
      korva->LoadExercice(QStringLiteral("0"));
      sources.push_back(std::move(korva));
    } catch (const EDataSource& e) {
      // The error is shown and the loop goes on; the object that failed was never moved into
      // sources and is freed at the end of the iteration.
      host.ShowError(e.Message);
    }
  }
  // When every company failed or none was given, the list is empty and LoadFromSources returns
  // false at once.
  LoadFromSources(std::move(sources));
  return true;
}

} // namespace zelvane::imports::forms
