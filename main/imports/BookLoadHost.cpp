/*
 * Implements the company-load host over the dossier's workbooks and parameters, handing work to
 * the main window, the dossier services and the parameter and history accessors. Every cell method
 * goes through Book(), which fetches the history book, or for kind 7 the vendor view, and makes
 * its working sheet current on each call, so cell reads and writes land on that sheet. Protection
 * and Unprotect move the book's selection onto the cell. RemoteAccessMode and CompanyLoadTag are
 * process-wide statics that the load sets and FinalFormatting reads. FinalFormatting closes a
 * load: it finishes the history load, recalculates, ends the progress and refreshes the identity
 * panels.
 */
#include "main/imports/BookLoadHost.h"

#include "main/dossier/RAZZelvane.h"
#include "main/settings/AdminSettings.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/Zelvane.h"
#include "main/shell/workbook/CurrencyList.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/DossierSwitches.h"
#include "main/shell/workbook/HistoryLoad.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/Recalculation.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QAction>
#include <QCoreApplication>

namespace zelvane::imports {

using settings::TAdminSettings;

namespace {

QString Code(qint64 code) { return QString::number(code); }

app::IMainWindow* Main() { return app::MainWindow(); }

void RecalculateAll() {
  if (app::IMainWindow* main = app::MainWindow()) main->Recalculate();
}

// The vendor view's sheets by name.
int VendorSheet(sheet::TBook& book, const QString& name) {
  const int sheet = shared::FindSheetIndexNoCase(&book, name);
  return sheet >= 1 && sheet <= book.NumSheets() ? sheet : 0;
}

} // namespace

// Function-local statics give one flag and one tag for the whole process, starting at false and 0.
bool& RemoteAccessMode() {
  static bool on = false;
  return on;
}

int& CompanyLoadTag() {
  static int tag = 0;
  return tag;
}

sheet::TBook* TBookCompanyLoadHost::Book() {
  const shared::TBookRef book = shared::GetBookByIndex(FKind == 7 ? shared::biVendorView : shared::biHistory);
  if (!book) return nullptr;
  if (FKind == 7) {
    // If the vendor view has no "Comptes" sheet, its current sheet is left as it is.
    if (const int sheet = VendorSheet(*book, QStringLiteral("Comptes")); sheet && book->Sheet() != sheet) book->SetSheet(sheet);
  } else if (book->NumSheets() >= 1 && book->Sheet() != 1) {
    book->SetSheet(1);
  }
  return book.get();
}

bool TBookCompanyLoadHost::HistoryAllowed() { return TAdminSettings::Read().Historique; }

// Selecting the named range "histo_end" on sheet 1 gives its start row; a missing name makes
// SetSelection throw, and that is read as 0. The history book is left on sheet 1 with that
// selection.
int TBookCompanyLoadHost::HistoryEndRow() {
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history || history->NumSheets() < 1) return 0;
  history->SetSheet(1);
  try {
    history->SetSelection(QStringLiteral("histo_end"));
  } catch (const std::exception&) {
    return 0;
  }
  return history->SelStartRow();
}

// Returns 0 for no history book or no column with that code; callers test for a value above 0.
int TBookCompanyLoadHost::FindCodeColumn(const QString& code) {
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history || history->NumSheets() < 1) return 0;
  history->SetSheet(1);
  return shared::FindCodeColumn(history.get(), code);
}

void TBookCompanyLoadHost::PrepareDossier(int kind) {
  shared::Modules().HistoryModule = true;
  if (!app::ChildForms()[shared::ckHistory])
    if (app::IMainWindow* main = app::MainWindow()) main->CreateModelChild(shared::ckHistory);
  // The mnMasquerPrevisionnel command is triggered only when it is not yet checked, so a repeated
  // call does not toggle it back.
  if (kind == 7)
    if (app::IMainWindow* main = Main())
      if (QAction* hide = main->Command(QStringLiteral("mnMasquerPrevisionnel")); hide && !hide->isChecked()) hide->trigger();
}

void TBookCompanyLoadHost::SetParamValue(qint64 code, const QString& value) { app::SetParamValue(Code(code), value); }
QString TBookCompanyLoadHost::ParamValue(qint64 code) { return app::GetParamValue(Code(code)); }

void TBookCompanyLoadHost::ClearIdentityParams() {
  const shared::TBookRef params = shared::GetBookByIndex(shared::biParams);
  if (!params) return;
  // The company's fields; the firm and the consultant (10010000030, 10010000040) are the dossier's.
  const int rows[][2] = {{app::GetParamRow(Code(10010000050)), app::GetParamRow(Code(10010000050))},
                         {app::GetParamRow(Code(10010000070)), app::GetParamRow(Code(10010000690))}};
  params->SetSelection(QStringLiteral("param_codes"));
  for (const auto& r : rows)
    if (r[0] > 0 && r[1] >= r[0]) params->ClearRange(params->Sheet(), sheet::TArea{r[0], 3, r[1], 3}, sheet::clContents);
}

void TBookCompanyLoadHost::SetHistCodeValue(const QString& code, int column, const QString& value) {
  double number = 0;
  // Text that TCompanyLoad::ReadNumber accepts is stored as a number; anything else stays text.
  if (TCompanyLoad::ReadNumber(value, number)) app::SetHistCodeValue(code, number, column);
  else app::SetHistCodeValue(code, value, column);
}

QString TBookCompanyLoadHost::HistCodeValue(const QString& code, int column) {
  const QVariant v = app::GetHistCodeValue(code, column);
  // Numbers come back through QString::number, so 12.0 reads "12".
  return v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString();
}

void TBookCompanyLoadHost::SetCountry(int family) {
  const shared::TBookRef book = shared::GetBookByIndex(shared::biVendorView);
  if (!book) return;
  // Writes the family into cell (1, 2) of "Choix et menus". Without the vendor view or that sheet,
  // nothing is written.
  if (const int sheet = VendorSheet(*book, QStringLiteral("Choix et menus"))) book->SetNumber(sheet, 1, 2, family);
}

int TBookCompanyLoadHost::LastRow() {
  sheet::TBook* book = Book();
  return book ? book->LastRow() : 0;
}

QString TBookCompanyLoadHost::CellText(int row, int column) {
  sheet::TBook* book = Book();
  return book ? book->Text(row, column) : QString();
}

double TBookCompanyLoadHost::CellNumber(int row, int column) {
  sheet::TBook* book = Book();
  return book ? book->Number(row, column) : 0;
}

std::pair<bool, bool> TBookCompanyLoadHost::Protection(int row, int column) {
  sheet::TBook* book = Book();
  // Without a book the cell counts as locked and hidden, so callers skip it.
  if (!book) return {true, true};
  // GetProtection reads the protection of the selection, hence the one-cell selection first; the
  // book's selection stays on that cell.
  book->SetSelection(row, column, row, column);
  bool locked = false, hidden = false;
  book->GetProtection(locked, hidden);
  return {locked, hidden};
}

bool TBookCompanyLoadHost::CellLocked(int row, int column) { return Protection(row, column).first; }
bool TBookCompanyLoadHost::CellHidden(int row, int column) { return Protection(row, column).second; }

void TBookCompanyLoadHost::Unprotect(int row, int column) {
  if (sheet::TBook* book = Book()) {
    book->SetSelection(row, column, row, column);
    book->SetProtection(false, false);
  }
}

void TBookCompanyLoadHost::SetCellNumber(int row, int column, double value) {
  if (sheet::TBook* book = Book()) book->SetNumber(row, column, value);
}

void TBookCompanyLoadHost::SetCellText(int row, int column, const QString& text) {
  if (sheet::TBook* book = Book()) book->SetText(row, column, text);
}

void TBookCompanyLoadHost::SetCellDate(int row, int column, const QString& date) {
  if (sheet::TBook* book = Book()) EnterDate(*book, book->Sheet(), row, column, date);
}

void TBookCompanyLoadHost::Recalc() {
  if (sheet::TBook* book = Book()) book->Recalc();
}

void TBookCompanyLoadHost::RestorePresentation() {
  // Puts the previous history layout back into parameter 10010006270, then recalculates every book
  // through the main window.
  app::SetParamValue(QStringLiteral("10010006270"), app::PreviousHistoryLayout());
  RecalculateAll();
}

void TBookCompanyLoadHost::SetDossierName(const QString& name) { app::Zelvane().SetDossierName(name); }
void TBookCompanyLoadHost::SetModified() { app::Zelvane().SetModified(true); }

void TBookCompanyLoadHost::ResetDossierParts() {
  // Shows the history tab, then resets only the parts of modules the dossier has: forecast columns
  // 1 to 3, treasury receipts, seasonality and parameters, and valuation part 5.
  if (app::IMainWindow* main = app::MainWindow()) main->SelectKindTab(shared::ckHistory);
  const shared::TModules& m = shared::Modules();
  app::IDossierServices& services = app::DossierServices();
  if (m.ForecastModule)
    for (int c = 1; c <= 3; ++c) {
      services.RazComponentsColumn(c);
      services.RazFactorsColumn(c);
    }
  if (m.TreasuryModule) {
    services.RazReceipts();
    services.RazSeasonality();
    services.RazTreasuryParams();
  }
  if (m.ValuationModule) services.RazPart(5);
}

bool TBookCompanyLoadHost::IdentityOnLoad() {
  return shared::ReadIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), true);
}

void TBookCompanyLoadHost::ShowIdentity() { app::DossierServices().ShowIdentityCard(); }

void TBookCompanyLoadHost::ResetHistoryColumn(int column) { app::DossierServices().RazHistoColumn(column); }

void TBookCompanyLoadHost::StoreColumnCurrency(int column, const QString& currency, int scale) {
  // The column's own output currency stays; the input currency and the entry scale are the year's.
  const int out = app::GetParamValue(Code(10010004930 + 10 * (column - 1))).toInt() >> 16;
  app::TZelvane::StoreColumnCurrencies(app::Currencies().GetDeviseCode(currency), out, scale, {column});
}

void TBookCompanyLoadHost::KeepYear(const TExercice& year, const QString& unit, const QString& yearText) {
  FKept << TKeptYear{year.Currency, unit, yearText};
}

void TBookCompanyLoadHost::FinalFormatting(int kind) {
  app::IMainWindow* main = Main();
  // FreezeMainWindow does nothing here, and a subclass may override it; the guard releases the
  // freeze on every exit.
  FreezeMainWindow(true);
  struct TUnfreeze {
    TBookCompanyLoadHost& Host;
    ~TUnfreeze() { Host.FreezeMainWindow(false); }
  } unfreeze{*this};
  // Years stored by KeepYear are dropped here, so KeptYears must be read before FinalFormatting.
  FKept.clear();
  if (kind == 1) {
    // For kind 1 the history load is finished with a lookup of the pristine history values in the
    // reset store, by column and row; a value not found gives an empty string.
    const app::TPristineLookup pristine = [](const QString& column, const QString& row) {
      QString value;
      return dossier::RazStore().GetPristineValue(1, QStringLiteral("Historique"), value, column, row) ? value : QString();
    };
    app::FinishHistoryLoad(pristine, RecalculateAll, [main] {
      if (main) main->StopStatusGauge();
    });
  }
  SetHourglass(false);
  RecalculateAll();
  ProgressStep();
  app::EvalViewRecalc(true);
  // Pending events other than user input run between the two full recalculations, and each
  // recalculation is followed by a progress step.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  RecalculateAll();
  ProgressStep();
  FinishProgress();
  // Year lengths are checked, and valuation methods loaded, only when the main window exists and
  // has a recalculator.
  if (app::TRecalculation* recalc = main ? main->Recalculator() : nullptr) recalc->CheckYearLengths();
  if (shared::Modules().ValuationModule) {
    app::EvalViewRecalc(true);
    if (app::TRecalculation* recalc = main ? main->Recalculator() : nullptr) recalc->LoadValuationMethods();
  }
  if (shared::Modules().HistoryModule)
    if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory); history && history->NumSheets() >= 1)
      history->SetSheet(1);
  // The company's registration number and activity codes, written after its name.
  app::Zelvane().UpdateIdentityPanels();
  // The identity card opens only after a history load (kind 1) whose company selection was
  // confirmed (tag 1), and only when the IdentiteOnLoad preference is set; it is on by default.
  if (kind == 1 && CompanyLoadTag() == 1 && shared::ReadIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), true))
    app::DossierServices().ShowIdentityCard();
}

void TBookCompanyLoadHost::SetSelectionSuppressed(bool on) { app::ShellFlags().SuppressSelectionExtras = on; }
// The import flag is the shell's recalculation guard.
void TBookCompanyLoadHost::SetImportInProgress(bool on) { app::RecalcGuard() = on; }

} // namespace zelvane::imports
