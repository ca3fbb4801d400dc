/*
 * Resets parts of the open model books to their shipped or captured state from ".raz"
 * dictionaries, and captures such dictionaries from the books. The single store returned by
 * RazStore loads one dictionary per slot (LoadFiles, ReloadTreasury); a caller points the shared
 * FBook/FDict pair at a book and a dictionary, then LoadSheet writes entries back into unlocked,
 * visible cells, or SaveSheet records them. Entries are keyed by book table name, sheet, column
 * code and row code, and formulas are stored with cell codes that the translator maps to
 * references, so RegisterBooks must run before any translation. The free Raz* routines reset one
 * column, range or parameter group, mostly inside Guarded, and TResetServices forwards to them.
 */
#include "main/dossier/RAZZelvane.h"

#include "main/dossier/NewDossier.h"
#include "main/params/DossierParams.h"
#include "main/dossier/XmlZelvane.h"
#include "main/settings/AdminSettings.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/workbook/WorkbookRanges.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace zelvane::dossier {

namespace {

// Parameter codes passed to params::GetParamValue and params::SetParamValue.
constexpr const char* kParamCompany = "10010000030";
constexpr const char* kParamConsultant = "10010000040";
constexpr const char* kParamDossierName = "10010000060";
constexpr const char* kParamDossierLanguage = "10010001070";
constexpr const char* kParamScenario = "10010001200";
// Sheet names compared against the sheetName argument of LoadSheet, so the spelling must match the
// models' sheets exactly.
const QString kHistoSheet = QStringLiteral("Historique");
const QString kTreasurySheet = QStringLiteral("Trésorerie");

// Raw pointer into shared::Books(); the list keeps ownership and the index is not range-checked
// here.
sheet::TBook* BookAt(int index) { return shared::Books()[size_t(index)].get(); }

// One step of the progress window, unless an outer operation owns it.
void StepProgress() {
  // ProgressSilence() true means an outer operation drives the progress window, so no step is
  // counted.
  if (!ProgressSilence()) DossierServices().ProgressStep();
}

// The slot of a part's dictionary: 0 parameters, 1/2 normal/simplified history, 3 forecast,
// 4 treasury, 5 valuation; -1 for none.
int DictSlot(int part, bool normalHistory) {
  // Part 3 has no dictionary and gets -1. Part 1 depends on the flag: with normalHistory false,
  // DictSlot(1, false) gives slot 2, the simplified-history dictionary.
  switch (part) {
  case 0: return 0;
  case 1: return normalHistory ? 1 : 2;
  case 2: return 3;
  case 4: return 4;
  case 5: return 5;
  default: return -1;
  }
}

// Part 0, the parameters, needs no module and is always reported present.
bool PartModule(int part) {
  const shared::TModules& m = shared::Modules();
  switch (part) {
  case 0: return true;
  case 1: return m.HistoryModule;
  case 2: return m.ForecastModule;
  case 4: return m.TreasuryModule;
  case 5: return m.ValuationModule;
  default: return false;
  }
}

// Maps a part to its index in shared::Books(); part 3 and unknown parts give -1, so PartBook
// returns null for them.
int PartBookIndex(int part) {
  switch (part) {
  case 0: return shared::biParams;
  case 1: return shared::biHistory;
  case 2: return shared::biDecision;
  case 4: return shared::biTreasury;
  case 5: return shared::biValuation;
  default: return -1;
  }
}

// Shows what stopped a reset routine; what was written stays written.
template <typename F> void Guarded(F&& body) {
  // Only std::exception is caught; anything else still propagates. Cells already written before
  // the throw are not rolled back.
  try {
    body();
  } catch (const std::exception& e) {
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
  }
}

// The rows of a named range of the current book; an empty filter when the name is missing.
std::function<bool(int)> RowsOfRange(sheet::TBook& book, const QString& name, bool& found) {
  // The selection moves the book to the range's sheet, so the current sheet is saved and put back.
  // The returned filter is inclusive at both ends: for a range over rows 12 to 40, rows 12 and 40
  // pass and 41 does not.
  found = book.NameExists(name);
  if (!found) return {};
  const int keep = book.Sheet();
  book.SetSelection(name);
  const int r1 = book.SelStartRow(), r2 = book.SelEndRow();
  book.SetSheet(keep);
  return [r1, r2](int row) { return row >= r1 && row <= r2; };
}

// Makes the named sheet current; an error when the book lacks it.
int SelectSheet(sheet::TBook& book, const QString& sheetName) {
  // Sheet indexes are 1-based, and anything outside 1..NumSheets counts as missing. The
  // runtime_error reaches Guarded or the catch in SaveRazFile.
  const int index = shared::FindSheetIndexNoCase(&book, sheetName);
  if (index < 1 || index > book.NumSheets())
    throw std::runtime_error(QStringLiteral("La feuille %1 manque au classeur %2.").arg(sheetName, book.TableName()).toStdString());
  book.SetSheet(index);
  return index;
}

// The values each history column keeps by code (company number, names, identity): not part of
// the dossier file, so a reset empties them, or puts back the model's 0.
void RazHistCodesColumn(sheet::TBook& book, int index) {
  // The first column of "hist_codes" holds the codes, and history column `index` sits at Col1 + 1
  // + index (index 1 gives Col1 + 2). Formula cells (Type < 0) are left alone, and the loop writes
  // nothing when that column falls outside the range. The current sheet is restored at the end.
  if (!book.NameExists(QStringLiteral("hist_codes"))) return;
  const int keep = book.Sheet();
  book.SetSelection(QStringLiteral("hist_codes"));
  const sheet::TArea area = book.SelectionArea();
  const int col = area.Col1 + 1 + index;
  for (int r = area.Row1; r <= area.Row2 && col <= area.Col2; ++r) {
    if (book.Type(r, col) < 0) continue;
    const QString code = book.Text(r, area.Col1);
    if (code == QLatin1String("Div1000") || code == QLatin1String("Div1030")) book.SetNumber(r, col, 0);
    else book.ClearRange(book.Sheet(), sheet::TArea{r, col, r, col}, sheet::clContents);
  }
  book.SetSheet(keep);
}

} // namespace

TRAZZelvane::TRAZZelvane() = default;

// Function-local static, created on first call; every routine in this file shares this one store
// and its FBook/FDict state.
TRAZZelvane& RazStore() {
  static TRAZZelvane store;
  return store;
}

// The column codes each part's sheets are saved and reset by. Part 3 and unknown parts give an
// empty list. Part 5 takes the valuation sheets of TXmlZelvane and alters two of their column
// lists.
std::vector<TRAZZelvane::TPartSheet> TRAZZelvane::PartSheets(int part) {
  switch (part) {
  case 0: return {{QStringLiteral("Param sav"), {QStringLiteral("3000")}}};
  case 1: return {{kHistoSheet, {QStringLiteral("3000"), QStringLiteral("4000"), QStringLiteral("5000")}}};
  case 2:
    return {{QStringLiteral("Composantes"), {QStringLiteral("3000"), QStringLiteral("5000"), QStringLiteral("7000")}},
            {QStringLiteral("Fact généraux"), TXmlZelvane::CodeRange(3000, 8000)}};
  case 4: return {{kTreasurySheet, TXmlZelvane::CodeRange(9000, 44000)}};
  case 5: {
    std::vector<TPartSheet> sheets;
    for (const TXmlZelvane::TSheetColumns& s : TXmlZelvane::ValuationSheets()) {
      QStringList codes = s.Codes;
      const QString name = QString::fromUtf8(s.Sheet);
      // The store keeps other columns than the file for two sheets.
      if (name == QLatin1String("ChoixMéthodes")) codes = {QStringLiteral("11000")};
      if (name == QLatin1String("SynthèseValorisations")) codes.removeAll(QStringLiteral("23000"));
      sheets.push_back({name, codes});
    }
    return sheets;
  }
  default: return {};
  }
}

void TRAZZelvane::RegisterBooks() {
  // Gives the translator book i for slot i, for as many slots as both counts allow. Formula
  // translation in LoadSheet, SaveSheet and GetPristineValue relies on this being current.
  for (int slot = 0; slot < TConvertClass::kSlotCount && slot < shared::kBookCount; ++slot) FTranslator.SetBook(slot, BookAt(slot));
}

// A plain concatenation without separators; for example table name "T", sheet "Historique", column
// "3000" and row "827000" give "THistorique3000827000". LoadSheet rebuilds keys the same way.
QString TRAZZelvane::Key(const sheet::TBook& book, const QString& sheetName, const QString& colCode, const QString& rowCode) {
  return book.TableName() + sheetName + colCode + rowCode;
}

// Follows the current NormalHistory flag, so part 1 switches dictionaries when that flag changes.
int TRAZZelvane::Slot(int part) const { return DictSlot(part, shared::Modules().NormalHistory); }

// A part without a slot (such as 3) falls back to slot 0, the parameters dictionary.
TRazDict& TRAZZelvane::Dict(int part) {
  const int slot = Slot(part);
  return FDicts[size_t(slot < 0 ? 0 : slot)];
}

// True only for a part with a slot whose file loaded or was captured.
bool TRAZZelvane::HasFile(int part) const {
  const int slot = Slot(part);
  return slot >= 0 && FLoaded[size_t(slot)];
}

sheet::TBook* TRAZZelvane::PartBook(int part) const {
  const int index = PartBookIndex(part);
  return index < 0 ? nullptr : BookAt(index);
}

// Records every unlocked, visible cell of the listed columns whose row code, in the last column,
// is not empty. The last row is not scanned. Formulas are stored as "=" plus their translation to
// cell codes; other cells keep their entry. The text as shown is stored too, for the fallbacks in
// LoadSheet and GetPristineValue. The trailing bool is not read.
void TRAZZelvane::SaveSheet(const QString& sheetName, const QStringList& colCodes, bool) {
  if (!FBook || !FDict) return;
  StepProgress();
  sheet::TBook& book = *FBook;
  const int index = SelectSheet(book, sheetName);
  FTranslator.SetCurrent(&book, index);
  const int lastRow = book.LastRow(), lastCol = book.LastCol();
  // The history check covers only sheet 1 of the history book, where row code 827000 is expected
  // to hold a value.
  const bool history = &book == BookAt(shared::biHistory) && index == 1;
  for (const QString& code : colCodes) {
    const int col = shared::FindCodeColumn(&book, code);
    if (col <= 0) continue;
    for (int r = 1; r < lastRow; ++r) {
      const sheet::TCellFormat format = book.CellFormat(index, r, col);
      if (format.Locked || format.Hidden) continue;
      const QString rowCode = book.Text(index, r, lastCol);
      if (rowCode.isEmpty()) continue;
      TDictData data;
      data.DisplayText = book.Text(index, r, col);
      data.Content = book.Type(index, r, col) < 0 ? u'=' + FTranslator.FormulaToCodes(book.Formula(index, r, col))
                                                 : book.Entry(index, r, col);
      FDict->Add(Key(book, sheetName, code, rowCode), data);
      if (history && rowCode == QLatin1String("827000") && data.DisplayText.isEmpty())
        ui::ShowMessage(QStringLiteral("ALERTE (SAVESHEET) ! Une ou plusieurs celulles DIV1030 dans Histo.ztw sont vides !!!!!!"));
    }
  }
}

// The inverse of SaveSheet: for each listed column found on the sheet and each row that passes
// rowFilter (an empty filter passes every row), it looks up the cell's key and writes what was
// stored. Locked or hidden cells and rows without an entry are left unchanged. With `unprotect`,
// the guard lifts the sheet protection for the duration of the call.
void TRAZZelvane::LoadSheet(const QString& sheetName, const QStringList& colCodes, bool unprotect,
                            const std::function<bool(int)>& rowFilter) {
  if (!FBook || !FDict) return;
  StepProgress();
  sheet::TBook& book = *FBook;
  const int index = SelectSheet(book, sheetName);
  shared::TProtectionGuard guard(book, unprotect);
  FTranslator.SetCurrent(&book, index);
  const int lastRow = book.LastRow(), lastCol = book.LastCol();
  const bool treasury = sheetName == kTreasurySheet;
  const bool history = &book == BookAt(shared::biHistory) && index == 1;
  for (const QString& code : colCodes) {
    const int col = shared::FindCodeColumn(&book, code);
    if (col <= 0) continue;
    // The key without its row code; appending rowCode gives the same string Key would build.
    const QString columnKey = Key(book, sheetName, code, QString());
    for (int r = 1; r < lastRow; ++r) {
      if (rowFilter && !rowFilter(r)) continue;
      const sheet::TCellFormat format = book.CellFormat(index, r, col);
      if (format.Locked || format.Hidden) continue;
      const QString rowCode = book.Text(index, r, lastCol);
      const TDictData* data = FDict->Find(columnKey + rowCode);
      if (!data) continue;
      QString content = data->Content;
      if (history && rowCode == QLatin1String("827000") && content.isEmpty())
        qCritical().noquote() << QStringLiteral("ALERTE (LOADSHEET) ! Une ou plusieurs celulles DIV1030 dans Histo.ztw sont vides !!!!!!");
      // Any content containing "=" anywhere skips the decimal adaptation to the current format
      // settings.
      if (!content.contains(u'=')) content = TXmlZelvane::AdaptDecimal(content, text::FormatSettings());
      // On the treasury sheet an empty stored value leaves the cell as it is; on other sheets the
      // empty entry is written and clears the cell.
      if (content.isEmpty() && treasury) continue;
      if (!content.startsWith(u'=')) {
        book.SetEntry(index, r, col, content);
        continue;
      }
      // Formulas without "CELL(" are written directly without the leading "=".
      if (!content.contains(QLatin1String("CELL("))) {
        book.SetFormula(index, r, col, content.mid(1));
        continue;
      }
      // Code-based formulas are mapped back to references. If the book rejects the formula, it is
      // written as "=" plus the text; failing that, the stored display text is written.
      const QString refs = FTranslator.FormulaToRefs(content.mid(1));
      try {
        book.SetFormula(index, r, col, refs);
      } catch (const std::exception&) {
        try {
          book.SetEntry(index, r, col, u'=' + refs);
        } catch (const std::exception&) {
          book.SetEntry(index, r, col, data->DisplayText);
        }
      }
    }
  }
}

// The scenario must be a whole number from 0 to the fiscal-year count, with 3 used when that count
// is negative. For example "2" gives "tres2.raz". With 3 years "5" fails: an empty name comes back
// and `error` holds the message.
QString TRAZZelvane::TreasuryFileName(const QString& scenario, QString& error) {
  bool ok = false;
  const int n = scenario.trimmed().toInt(&ok);
  int years = params::FiscalYearCount();
  if (years < 0) years = 3;
  if (!ok || n < 0 || n > years) {
    error = QStringLiteral("Le scénario « %1 » n'est pas un numéro de scénario de trésorerie (0 à %2) : la remise à zéro de la "
                           "trésorerie est impossible.")
                .arg(scenario)
                .arg(years);
    return QString();
  }
  return QStringLiteral("tres%1.raz").arg(n);
}

// Part 4's name depends on the current scenario parameter; `error` is filled only for that part
// and only when a pointer is given. Unknown parts give an empty name.
QString TRAZZelvane::PartFileName(int part, bool normalHistory, QString* error) {
  switch (part) {
  case 0: return QStringLiteral("admin.raz");
  case 1: return normalHistory ? QStringLiteral("histo.raz") : QStringLiteral("histo-s.raz");
  case 2: return QStringLiteral("decis.raz");
  case 4: {
    QString e;
    const QString name = TreasuryFileName(params::GetParamValue(kParamScenario), e);
    if (error) *error = e;
    return name;
  }
  case 5: return QStringLiteral("eval.raz");
  default: return QString();
  }
}

namespace {
// The user data folder first (an administrator's capture), then the program folder.
QString FindRazFile(const QString& name) {
  // The program-folder path is returned even when no file exists there, so the load that follows
  // reports the failure.
  const QString user = ini::UserDataFolder() + u'/' + name;
  if (QFileInfo(user).isFile()) return user;
  return ini::ProgramFolder() + u'/' + name;
}
} // namespace

// Slots are given explicitly, so the list's order does not matter. The treasury slot always starts
// from "tres2.raz" whatever the scenario; ReloadTreasury replaces it with the current scenario's
// file. FFiles keeps each name for NeedFile's message.
void TRAZZelvane::LoadFiles() {
  struct TFile {
    int Slot;
    QString Name;
    QString Model;
  } files[] = {{1, QStringLiteral("histo.raz"), QStringLiteral("histo.ztw")},   {0, QStringLiteral("admin.raz"), QStringLiteral("admin.ztw")},
               {2, QStringLiteral("histo-s.raz"), QStringLiteral("histo-s.ztw")}, {3, QStringLiteral("decis.raz"), QStringLiteral("decis.ztw")},
               {4, QStringLiteral("tres2.raz"), QStringLiteral("tres.ztw")},      {5, QStringLiteral("eval.raz"), QStringLiteral("eval.ztw")}};
  QStringList problems;
  for (const TFile& f : files) {
    const QString path = FindRazFile(f.Name);
    FFiles[size_t(f.Slot)] = f.Name;
    QString error;
    FLoaded[size_t(f.Slot)] = FDicts[size_t(f.Slot)].LoadFromFile(path, error);
    // Parts without their model are not installed: nothing to report.
    if (!FLoaded[size_t(f.Slot)] && QFileInfo(ini::ProgramFolder() + u'/' + f.Model).isFile()) problems << error;
  }
  if (!problems.isEmpty())
    ui::MessageDlg(QStringLiteral("Fichiers de remise à zéro manquants ou illisibles :\n") + problems.join(u'\n'),
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
}

// The file is loaded into a separate dictionary and swapped in only on success, so after a failure
// slot 4 keeps its previous content. The normalHistory argument has no effect for part 4.
bool TRAZZelvane::ReloadTreasury() {
  QString error;
  const QString name = PartFileName(4, true, &error);
  if (name.isEmpty()) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  TRazDict fresh;
  if (!fresh.LoadFromFile(FindRazFile(name), error)) {
    ui::MessageDlg(error + QStringLiteral("\nLa trésorerie n'a pas été remise à zéro."), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  FDicts[4].Swap(fresh);
  FLoaded[4] = true;
  FFiles[4] = name;
  return true;
}

// On failure the message names the file recorded by LoadFiles, or else the name the part would use
// now.
bool TRAZZelvane::NeedFile(int part) {
  if (HasFile(part)) return true;
  const int slot = Slot(part);
  ui::MessageDlg(QStringLiteral("La remise à zéro est impossible : le fichier %1 manque ou ne se lit pas.")
                     .arg(slot >= 0 && !FFiles[size_t(slot)].isEmpty() ? FFiles[size_t(slot)] : PartFileName(part, shared::Modules().NormalHistory)),
                 ui::TMsgDlgType::mtError, ui::mbOK);
  return false;
}

bool TRAZZelvane::SaveRazFile(int part) { return SaveRazFile(part, ini::UserDataFolder()); }

// Needs a part with a slot, a book and its module, otherwise it returns false without a message.
// The sheets are captured into a temporary dictionary, and FDict is put back if a capture throws.
// Only after the file is written does the slot take the captured content, so a failed write leaves
// the slot's dictionary unchanged. FBook stays on the part's book afterwards.
bool TRAZZelvane::SaveRazFile(int part, const QString& folder) {
  const int slot = Slot(part);
  sheet::TBook* book = PartBook(part);
  if (slot < 0 || !book || !PartModule(part)) return false;
  QString error;
  const QString name = PartFileName(part, shared::Modules().NormalHistory, &error);
  if (name.isEmpty()) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  RegisterBooks();
  TRazDict captured;
  TRazDict* keep = FDict;
  try {
    FBook = book;
    FDict = &captured;
    for (const TPartSheet& s : PartSheets(part)) SaveSheet(s.Sheet, s.Codes);
  } catch (const std::exception& e) {
    FDict = keep;
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  // The pointer to the array element stays valid across the Swap below, so FDict ends up on the
  // new content.
  FDict = &FDicts[size_t(slot)];
  if (!QDir().mkpath(folder) || !captured.SaveToFile(folder + u'/' + name, error)) {
    // An empty error is shown as the folder not being creatable.
    ui::MessageDlg(error.isEmpty() ? QStringLiteral("Impossible de créer ") + folder : error, ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  FDicts[size_t(slot)].Swap(captured);
  FLoaded[size_t(slot)] = true;
  FFiles[size_t(slot)] = name;
  return true;
}

// Part 3 and unknown parts do nothing. Parts 0 and 4 skip the module check, so the treasury resets
// even without TreasuryModule. A missing file shows NeedFile's message and stops.
void TRAZZelvane::RazPart(int part) {
  RegisterBooks();
  sheet::TBook* book = PartBook(part);
  if (!book || part == 3) return;
  if (part != 0 && part != 4 && !PartModule(part)) return;
  if (!NeedFile(part)) return;
  FBook = book;
  FDict = &Dict(part);
  switch (part) {
  case 0: {
    // After the saved parameters are restored, company and consultant come from the ini section
    // "user". The consultant falls back to the "user" key when "consultant" is empty.
    LoadSheet(QStringLiteral("Param sav"), {QStringLiteral("3000")}, true);
    params::SetParamValue(kParamCompany, shared::ReadIniString(QStringLiteral("user"), QStringLiteral("societe"), QString()));
    QString consultant = shared::ReadIniString(QStringLiteral("user"), QStringLiteral("consultant"), QString());
    if (consultant.isEmpty()) consultant = shared::ReadIniString(QStringLiteral("user"), QStringLiteral("user"), QString());
    params::SetParamValue(kParamConsultant, consultant);
    break;
  }
  case 1: {
    // Held in a local: a range over a member of the temporary list would dangle.
    const QStringList codes = PartSheets(1)[0].Codes;
    LoadSheet(kHistoSheet, codes, false);
    for (const QString& code : codes) RestoreHistoColumnFormat(code);
    // Clears history columns 1 to 3 of "hist_codes" after the load, since the dictionary does not
    // hold them.
    for (int index = 1; index <= 3; ++index) RazHistCodesColumn(*book, index);
    break;
  }
  case 2:
    for (const TPartSheet& s : PartSheets(2)) LoadSheet(s.Sheet, s.Codes, false);
    break;
  // Uses whatever slot 4 holds: "tres2.raz" from LoadFiles, or the scenario file from the last
  // ReloadTreasury or capture.
  case 4: LoadSheet(kTreasurySheet, PartSheets(4)[0].Codes, true); break;
  case 5:
    for (const TPartSheet& s : PartSheets(5)) {
      if (s.Sheet == QLatin1String("TriRentabilitéProjet")) {
        // The ini choice "1" or "2" is written as that number and any other value as 0. This
        // happens on the book's current sheet, before LoadSheet selects the sheet.
        const QString choice = shared::ReadIniString(QStringLiteral("Evaluation"), QStringLiteral("Radiobutton"), QStringLiteral("1"));
        const int row = shared::FindCodeRow(book, QStringLiteral("1000")), col = shared::FindCodeColumn(book, QStringLiteral("23000"));
        if (row > 0 && col > 0) book->SetNumber(row, col, choice == QLatin1String("1") ? 1 : choice == QLatin1String("2") ? 2 : 0);
      }
      LoadSheet(s.Sheet, s.Codes, false);
    }
    DossierServices().Recalculate();
    // The method boxes, made before the reset, show what their cells hold now.
    DossierServices().CreateSheetObjects(false);
    break;
  default: break;
  }
}

// Resets only the valuation sheet with this exact name; an unknown name writes nothing.
// "SynthèseValorisations" uses columns 3000, 4000 and 5000 instead of its stored list.
void TRAZZelvane::RazValuationSheet(const QString& sheetName) {
  RegisterBooks();
  sheet::TBook* book = PartBook(5);
  if (!book || !NeedFile(5)) return;
  FBook = book;
  FDict = &Dict(5);
  for (const TPartSheet& s : PartSheets(5)) {
    if (s.Sheet != sheetName) continue;
    const QStringList codes = s.Sheet == QStringLiteral("SynthèseValorisations")
                                  ? QStringList{QStringLiteral("3000"), QStringLiteral("4000"), QStringLiteral("5000")}
                                  : s.Codes;
    LoadSheet(s.Sheet, codes, false);
  }
}

// The stored value of one cell, cleared first so a false return leaves `value` empty. Parts 0, 1,
// 2 and 5 set FBook/FDict themselves; any other part uses whichever pair was set last. It makes
// the sheet current as a side effect. When a code-based formula does not fully resolve, the stored
// display text is returned instead.
bool TRAZZelvane::GetPristineValue(int part, const QString& sheetName, QString& value, const QString& colCode,
                                   const QString& rowCode) {
  value.clear();
  if (part == 0 || part == 1 || part == 2 || part == 5) {
    FBook = PartBook(part);
    FDict = &Dict(part);
  }
  if (!FBook || !FDict) return false;
  const int index = shared::FindSheetIndexNoCase(FBook, sheetName);
  if (index < 1 || index > FBook->NumSheets()) return false;
  FBook->SetSheet(index);
  RegisterBooks();
  FTranslator.SetCurrent(FBook, index);
  const TDictData* data = FDict->Find(Key(*FBook, sheetName, colCode, rowCode));
  if (!data) return false;
  value = data->Content;
  if (value.startsWith(u'=') && value.contains(QLatin1String("CELL("))) {
    value = u'=' + FTranslator.FormulaToRefs(value.mid(1));
    if (!FTranslator.Unresolved().isEmpty()) value = data->DisplayText;
  }
  return true;
}

// --- reset routines

void RestoreHistoColumnFormat(const QString& colCode) {
  // From row 20 of history sheet 1, for each row whose column 55000 text has at least two
  // characters: if the reference column 11000 cell is both locked and hidden and the target cell
  // is not, the reference cell is copied with everything (cwAll) and then styled.
  sheet::TBook* book = BookAt(shared::biHistory);
  if (!book || book->NumSheets() < 1) return;
  book->SetSheet(1);
  const int kindCol = shared::FindCodeColumn(book, QStringLiteral("55000"));
  const int refCol = shared::FindCodeColumn(book, QStringLiteral("11000"));
  const int col = shared::FindCodeColumn(book, colCode);
  if (kindCol <= 0 || refCol <= 0 || col <= 0) return;
  for (int r = 20; r <= book->LastRow(); ++r) {
    if (book->Text(1, r, kindCol).size() < 2) continue;
    const sheet::TCellFormat ref = book->CellFormat(1, r, refCol), target = book->CellFormat(1, r, col);
    if (!(ref.Locked && ref.Hidden) || (target.Locked && target.Hidden)) continue;
    book->CopyRange(1, r, col, *book, 1, sheet::TArea{r, refCol, r, refCol}, sheet::cwAll);
    DossierServices().StyleLockedHistoryCell(*book, r, col);
  }
}

// Column index 1 to 3 maps to column code 2000 + 1000 × index; index 2 gives "4000". The code
// columns and the "IFRSRaz" marks are reset before the dictionary check, so they change even when
// the history file is missing.
void RazHistoColumn(int index) {
  // Nothing when the administrator has switched the history off.
  if (!settings::TAdminSettings::ReadHistorique()) return;
  Guarded([&] {
    RazStore().RegisterBooks();
    // The recalculation's check of the year lengths gives its advice again.
    app::ShellFlags().YearLengthAdvicePending = true;
    sheet::TBook* book = BookAt(shared::biHistory);
    if (!book || index < 1 || index > 3) return;
    RazHistCodesColumn(*book, index);
    book->SetSheet(1);
    if (shared::Modules().NormalHistory && book->NameExists(QStringLiteral("IFRSRaz"))) {
      book->SetSelection(QStringLiteral("IFRSRaz"));
      const sheet::TArea area = book->SelectionArea();
      for (int c = area.Col1; c <= area.Col2; ++c)
        if (!book->Value(area.Row1, c).IsEmpty()) book->SetNumber(area.Row1, c, -1);
      book->SetSheet(1);
    }
    TRAZZelvane& store = RazStore();
    if (!store.HasFile(1)) {
      store.RazPart(-1); // says which file is missing
      return;
    }
    const QString code = QString::number(2000 + 1000 * index);
    store.SetCurrentBook(book);
    store.UseDict(&store.Dict(1));
    store.LoadSheet(kHistoSheet, {code}, false);
    RestoreHistoColumnFormat(code);
  });
}

namespace {
// An empty code list writes nothing, which is how out-of-range indexes end up.
void RazDecisionColumns(const QString& sheetName, const QStringList& codes) {
  Guarded([&] {
    TRAZZelvane& store = RazStore();
    store.RegisterBooks();
    sheet::TBook* book = BookAt(shared::biDecision);
    if (!book || codes.isEmpty()) return;
    store.SetCurrentBook(book);
    store.UseDict(&store.Dict(2));
    store.LoadSheet(sheetName, codes, false);
  });
}

// Restores the treasury rows of one flow range from the current scenario's file.
void RazTreasuryRows(const QString& rangeName) {
  // Reloads the current scenario's treasury file first, so a bad scenario or unreadable file stops
  // here with its message. All treasury columns 9000 to 44000 are then reset, but only in the
  // range's rows, with the sheet protection kept. Nothing here catches exceptions from LoadSheet,
  // so they reach the caller.
  TRAZZelvane& store = RazStore();
  store.RegisterBooks();
  sheet::TBook* book = BookAt(shared::biTreasury);
  if (!book || !store.ReloadTreasury()) return;
  bool found = false;
  const auto rows = RowsOfRange(*book, rangeName, found);
  if (!found) {
    ui::MessageDlg(QStringLiteral("La plage %1 manque au classeur %2 : rien n'a été remis à zéro.").arg(rangeName, book->TableName()),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  store.SetCurrentBook(book);
  store.UseDict(&store.Dict(4));
  store.LoadSheet(kTreasurySheet, TXmlZelvane::CodeRange(9000, 44000), false, rows);
}
} // namespace

void RazComponentsColumn(int index) {
  // Index 1 to 3 gives column 3000, 5000 or 7000, the "Composantes" columns of PartSheets(2).
  RazDecisionColumns(QStringLiteral("Composantes"), index >= 1 && index <= 3 ? QStringList{QString::number(1000 + 2000 * index)} : QStringList{});
}

void RazFactorsColumn(int index) {
  // Each index resets a pair of columns: 1 gives 3000 and 4000, 3 gives 7000 and 8000.
  const int first = 1000 + 2000 * index;
  RazDecisionColumns(QStringLiteral("Fact généraux"),
                     index >= 1 && index <= 3 ? QStringList{QString::number(first), QString::number(first + 1000)} : QStringList{});
  // The day ranges are copied back even when the index was out of range and no column was reset.
  Guarded([] {
    sheet::TBook* decision = BookAt(shared::biDecision);
    if (!decision) return;
    // The kept ranges are the program's own: written whatever the cells' locks.
    const shared::TProtectionGuard unprotected(*decision);
    app::CopyDaysRanges(true);
  });
}

// Unlike receipts, this runs without checking TreasuryModule.
void RazDisbursements() { RazTreasuryRows(QStringLiteral("FLX_DECAISSCODE")); }

void RazReceipts() {
  if (shared::Modules().TreasuryModule) RazTreasuryRows(QStringLiteral("FLX_ENCAISSCODE"));
}

namespace {
// Each filled cell of a named range of the treasury book is written somewhere else.
void CopyTreasuryRange(const QString& name, const std::function<void(sheet::TBook&, int row, int col)>& write) {
  // SetSelection can make the range's sheet current, and write is then called for every cell of
  // the area, row by row; the callback decides which cells count.
  Guarded([&] {
    RazStore().RegisterBooks();
    sheet::TBook* book = BookAt(shared::biTreasury);
    if (!book) return;
    book->SetSelection(name);
    StepProgress();
    const sheet::TArea area = book->SelectionArea();
    for (int r = area.Row1; r <= area.Row2; ++r)
      for (int c = area.Col1; c <= area.Col2; ++c) write(*book, r, c);
  });
}
} // namespace

void RazTreasuryParams() {
  // Only non-empty cells in the range's first column are used: each one's entry goes to column 3
  // of the same row, unless that cell is locked.
  CopyTreasuryRange(QStringLiteral("PARAMTRES_RAZ"), [](sheet::TBook& book, int r, int c) {
    const sheet::TArea area = book.SelectionArea();
    if (c != area.Col1 || book.Value(r, c).IsEmpty()) return;
    if (!book.CellFormat(book.Sheet(), r, 3).Locked) book.SetEntry(r, 3, book.Entry(r, c));
  });
}

void RazSeasonality() {
  CopyTreasuryRange(QStringLiteral("SAISO_RAZ"), [](sheet::TBook& book, int r, int c) {
    // Non-empty cells below row 160 are copied as numbers 160 rows up in the same column; row 170
    // writes to row 10.
    if (!book.Value(r, c).IsEmpty() && r > 160) book.SetNumber(r - 160, c, book.Number(r, c));
  });
}

// The dossier comments are cleared and the parameters reset through RazPart(0), which also writes
// company and consultant. The dossier language is read before the reset and restored only when it
// was non-empty; an empty language gives 0, so the titles follow the interface.
void RazDossierParams() {
  Guarded([] {
    RazStore().RegisterBooks();
    shared::SharedTexts().DossierComments.clear();
    // The dossier keeps its language: its labels stay in it, and the interface follows it at open;
    // its scenario and forecast titles too.
    const QString language = params::GetParamValue(kParamDossierLanguage);
    RazStore().RazPart(0);
    if (!language.isEmpty()) params::SetParamValue(kParamDossierLanguage, language);
    WriteNewDossierTitles(language.toInt());
    // The history columns 1 to 6 in the dossier's default currencies, without option.
    DossierServices().StoreColumnCurrencies(app::Zelvane().CurrencyInTag, app::Zelvane().CurrencyOutTag, 0, {1, 6});
    if (!shared::Modules().HistoryModule) params::SetParamValue(kParamDossierName, QStringLiteral("PREVISIONNEL VIDE"));
    const std::pair<const char*, const char*> print[] = {
        {"10010000960", "ebLigne1"},          {"10010000970", "ebLigne2"},           {"10010000990", "ebPartieGaucheEnt"},
        {"10010001000", "ebPartieCentraleEnt"}, {"10010001010", "ebPartieDroiteEnt"}, {"10010001020", "ebPartieGaucheBas"},
        {"10010001030", "ebPartieCentraleBas"}, {"10010001040", "ebPartieDroiteBas"}, {"10010004380", "ebMargehaute"},
        {"10010004390", "ebMargeBasse"},      {"10010004400", "ebMargeGauche"},      {"10010004410", "ebMargeDroite"},
        {"10010004420", "ebMargeEntete"},     {"10010004430", "ebMargePiedPage"}};
    // The ini section "Impression" can override each print setting. The current value serves as
    // the default, so a missing key changes nothing, and a value is written only when it differs.
    for (const auto& [code, key] : print) {
      const QString current = params::GetParamValue(code);
      const QString value = shared::ReadIniString(QStringLiteral("Impression"), QString::fromLatin1(key), current);
      if (value != current) params::SetParamValue(code, value);
    }
    DossierServices().SetDossierName(params::GetParamValue(kParamDossierName));
    app::Zelvane().SetApe2003(QString());
    app::Zelvane().SetApe2008(QString());
  });
}

// Thin forwarders to the store and the reset routines above.
void TResetServices::RazPart(int part) { RazStore().RazPart(part); }
void TResetServices::RazDossierParams() { dossier::RazDossierParams(); }
void TResetServices::RazHistoColumn(int column) { dossier::RazHistoColumn(column); }
void TResetServices::RazComponentsColumn(int column) { dossier::RazComponentsColumn(column); }
void TResetServices::RazFactorsColumn(int column) { dossier::RazFactorsColumn(column); }
void TResetServices::RazTreasuryParams() { dossier::RazTreasuryParams(); }
void TResetServices::RazReceipts() { dossier::RazReceipts(); }
void TResetServices::RazDisbursements() { dossier::RazDisbursements(); }
void TResetServices::RazSeasonality() { dossier::RazSeasonality(); }

// Blocks with no time limit and forwards the child's output to this process. A failure to start or
// a crash returns 0, the same as a normal exit with code 0.
int RunAndWait(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start();
  if (!process.waitForStarted(-1)) return 0;
  process.waitForFinished(-1);
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 0;
}

} // namespace zelvane::dossier
