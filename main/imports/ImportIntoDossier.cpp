/*
 * Writes the years a user picked from a file's import dictionary into the open dossier. Run asks
 * for confirmation, built from AnotherCompany, ErasedColumns and Confirmation, then calls Write.
 * Write saves what must survive, resets the identity card only when the file holds another
 * company, and calls ImportColumn for each column the choice clears or fills. ImportColumn writes
 * the history codes, identity parameters, currency, dates and, through THostCells and
 * THistoryValues::WriteColumn, the account rows. Write sets FKeepCard before any ImportColumn
 * reads it, and Run hands the warnings that ImportColumn adds to FWarnings to Warn only after
 * Write returns.
 */
#include "main/imports/ImportIntoDossier.h"

#include "main/dossier/DossierSave.h"
#include "main/imports/AccountFileReaders.h"
#include "main/imports/HistoryValues.h"
#include "platform/text/NumberText.h"
#include "shared/Books.h"
#include "shared/CompanyNumber.h"
#include "shared/LanguageLibrary.h"


namespace zelvane::imports {

namespace {

// The company load's cells as the row writer sees them.
class THostCells : public IHistoryCells {
public:
  // Each call goes straight to the host, so the row writer reads and writes the dossier's own
  // cells with the same row and column numbers.
  explicit THostCells(ICompanyLoadHost& host) : FHost(host) {}
  QString CellText(int row, int column) override { return FHost.CellText(row, column); }
  double CellNumber(int row, int column) override { return FHost.CellNumber(row, column); }
  bool CellLocked(int row, int column) override { return FHost.CellLocked(row, column); }
  void Unprotect(int row, int column) override { FHost.Unprotect(row, column); }
  void SetCellNumber(int row, int column, double value) override { FHost.SetCellNumber(row, column, value); }
  void SetCellText(int row, int column, const QString& text) override { FHost.SetCellText(row, column, text); }
  void SetCellDate(int row, int column, const QString& date) override { FHost.SetCellDate(row, column, date); }
  void Recalc() override { FHost.Recalc(); }

private:
  ICompanyLoadHost& FHost;
};

// FileUnit returns the first of these that the dictionary holds, so the order decides: a file
// holding both "kEUR" and "EUR" gives "kEUR".
const char* const kUnits[] = {"mFRF", "mEUR", "kFRF", "kEUR", "FRF", "EUR"};

struct TParamOfCode {
  const char* Code;
  qint64 Param;
};
// For each code, ImportColumn writes the code's first word into the paired parameter when that
// word is not empty; "Div1000" shares its parameter with kSiret.
const TParamOfCode kIdentityParams[] = {
    {"-12", 10010000120},      {"CODEPOSTAL", 10010000140}, {"VILLE", 10010000141},  {"TELEPHONE", 10010000150},
    {"TELECOPIE", 10010000160}, {"NOMDI1", 10010000100},    {"FCTDI1", 10010000110}, {"FORMJURID", 10010000180},
    {"Div1000", 10010000190},   {"WEBSITE", 10010000170},
    {"PAYS", 10010005380},
};
// Three shareholders with three fields each; the unsuffixed entries are the first rows of the
// name, text and percentage lists that ImportColumn empties row by row.
const TParamOfCode kShareholders[] = {
    {"SHARNAME", 10010000230},  {"SHARNAME(1)", 10010000240},  {"SHARNAME(2)", 10010000250},
    {"SHARTEXT", 10010000330},  {"SHARTEXT(1)", 10010000340},  {"SHARTEXT(2)", 10010000350},
    {"SHARTPERC", 10010000430}, {"SHARTPERC(1)", 10010000440}, {"SHARTPERC(2)", 10010000450},
};

constexpr qint64 kDossierName = 10010000060, kLegalName = 10010000050, kSiret = 10010000190;
constexpr qint64 kActivity1 = 10010000070, kActivity2 = 10010000080, kDescription = 10010000530;
// Rows of the description and of each shareholder list, stepped by kRowStep from their first
// parameter.
constexpr int kDescriptionRows = 14, kShareholderRows = 10;
// Parameter codes step by ten from one row of "Param sav" to the next.
constexpr qint64 kRowStep = 10;

// A company name as two spellings of it compare: upper case, no accents, no legal form, words of
// letters and digits only.
QString NameKey(const QString& name) {
  // Decomposition splits an accented letter into the letter and a non-spacing mark; the mark is
  // dropped and any other non-alphanumeric character becomes a space, so "Sté-Générale" gives "STE
  // GENERALE".
  QString plain;
  for (const QChar c : name.normalized(QString::NormalizationForm_D))
    if (c.isLetterOrNumber()) plain += c.toUpper();
    else if (c.category() != QChar::Mark_NonSpacing) plain += u' ';
  QStringList words = plain.split(u' ', Qt::SkipEmptyParts);
  // When LegalFormInName finds a form, exactly one word goes: the first when it equals the form,
  // else the last.
  if (const QString form = LegalFormInName(words.join(u' ')); !form.isEmpty()) {
    if (words.first() == form) words.removeFirst();
    else words.removeLast();
  }
  return words.join(u' ');
}
// The dossier's creation date, advisory firm and consultant.
constexpr qint64 kDossierOwnParams[] = {10010000010, 10010000030, 10010000040};

} // namespace

void ResetKeepingDossiersOwnFields(ICompanyLoadHost& host, IImportExtras& extras) {
  std::vector<std::pair<qint64, QString>> ownFields;
  // ResetDossierParams would overwrite these, so the three own parameters and the shared comments
  // are read before it and written back after it, each only when it held text.
  for (const qint64 code : kDossierOwnParams) ownFields.emplace_back(code, host.ParamValue(code));
  const QString comments = shared::SharedTexts().DossierComments;
  extras.ResetDossierParams();
  for (const auto& [code, value] : ownFields)
    if (!value.isEmpty()) host.SetParamValue(code, value);
  if (!comments.isEmpty()) shared::SharedTexts().DossierComments = comments;
}

QString SirenOf(const QString& id) {
  // A 14-digit SIRET keeps its first nine digits, and fewer than nine digits give an empty string.
  const QString digits = shared::CompanyNumberDigits(id);
  return digits.size() >= 9 ? digits.left(9) : QString();
}

bool IsAnotherCompany(ICompanyLoadHost& host, const QString& fileId, const QString& fileName) {
  // The dossier's SIREN comes from the SIRET parameter, else from the first of history columns 1
  // to 3 whose Div1000 yields one; the names are the legal name, the dossier name and each
  // column's Div1010, all passed through NameKey.
  QString siren = SirenOf(host.ParamValue(kSiret));
  bool years = false;
  QStringList names;
  for (const qint64 code : {kLegalName, kDossierName})
    if (const QString n = NameKey(host.ParamValue(code)); !n.isEmpty()) names << n;
  for (int c = 1; c <= 3; ++c) {
    if (siren.isEmpty()) siren = SirenOf(host.HistCodeValue(QStringLiteral("Div1000"), c));
    if (const QString n = NameKey(host.HistCodeValue(QStringLiteral("Div1010"), c)); !n.isEmpty()) names << n;
    const QString closing = host.HistCodeValue(QStringLiteral("Div10"), c).trimmed();
    // A year counts only when its Div10 closing is neither empty nor "0".
    years = years || (!closing.isEmpty() && closing != QLatin1String("0"));
  }
  const QString fileSiren = SirenOf(fileId);
  // When both SIRENs are known they decide alone, whatever the names say.
  if (!siren.isEmpty() && !fileSiren.isEmpty()) return siren != fileSiren;
  // Neither a number nor a year: the dossier holds no company's card yet.
  if (siren.isEmpty() && !years) return false;
  // One number missing: the names tell, when both sides have one.
  const QString name = NameKey(fileName);
  // If either side has no name the result is false, so a dossier with a year but no name is taken
  // as the same company.
  return !name.isEmpty() && !names.isEmpty() && !names.contains(name);
}

void ResetIdentityForImport(ICompanyLoadHost& host, IImportExtras& extras, bool anotherCompany) {
  if (anotherCompany) ResetKeepingDossiersOwnFields(host, extras);
}

int TImportChoice::Word(int column) const {
  // Items from 2 up index Dates: Items[c] == 3 gives Dates[1].Word, while lower items or an index
  // past Dates give 0.
  const int item = Items[column];
  return item >= 2 && item - 2 < Dates.size() ? Dates[item - 2].Word : 0;
}

QString TImportChoice::DateText(int column) const {
  // Uses the same lookup as Word, with an empty date for items that name no date.
  const int item = Items[column];
  return item >= 2 && item - 2 < Dates.size() ? Dates[item - 2].Date : QString();
}

QString TImportIntoDossier::CardReplacedText(const QString& newCompany) {
  return shared::LanguageText(9971, "La fiche d'identité du dossier sera remplacée par celle de %1.").arg(newCompany);
}

QString TImportIntoDossier::Confirmation(const QString& dossierName, const QStringList& erased, const QString& newCompany) {
  // Adds one line per erased column, then the card line only when newCompany is not empty.
  QString text = dossier::ReplaceDossierQuestion(dossierName);
  for (const QString& column : erased) text += u'\n' + shared::LanguageText(7931, "La colonne %1 sera effacée.").arg(column);
  if (!newCompany.isEmpty()) text += u'\n' + CardReplacedText(newCompany);
  return text;
}

bool TImportIntoDossier::AnotherCompany(const TImportChoice& choice) {
  // The file's name is Div1010's first word, with choice.Nom used only when that word is empty;
  // the id is Div1000's first word.
  const QString name = ImportWord(Value(QStringLiteral("Div1010")), 1).trimmed();
  return IsAnotherCompany(FHost, ImportWord(Value(QStringLiteral("Div1000")), 1).trimmed(), name.isEmpty() ? choice.Nom : name);
}

QStringList TImportIntoDossier::ErasedColumns(const TImportChoice& choice) {
  QStringList erased;
  if (FExtras.VendorMode()) return erased; // the vendor window's columns are emptied anyway
  const int end = FHost.HistoryEndRow();
  const int codeColumn = FHost.FindCodeColumn(QStringLiteral("71000"));
  // Only the first three items map to history columns, whose cells sit in columns 3 to 5 with the
  // closing date in row 17.
  for (int i = 0; i < 3; ++i) {
    // An item below kClearYear leaves its column as it is, so that column erases nothing.
    if (choice.Items[i] < kClearYear) continue;
    const int column = 3 + i;
    const QString date = FHost.CellText(17, column).trimmed();
    // Reloading the year already there is not an erasure: a fill whose closing date equals the
    // column's current one is skipped, while kClearYear always goes on.
    if (choice.Items[i] != kClearYear && !date.isEmpty() && ClosingDate(date) == ClosingDate(choice.DateText(i))) continue;
    // A date alone makes the column filled. Without a date, the column counts as filled when any
    // account row from 20 up to HistoryEndRow has a code and a non-zero figure; with no code
    // column, only the date counts.
    bool filled = !date.isEmpty();
    for (int r = 20; !filled && codeColumn > 0 && r < end; ++r)
      filled = !FHost.CellText(r, codeColumn).isEmpty() && FHost.CellNumber(r, column) != 0;
    // Example: column 2 with figures but no date is listed as "2".
    if (filled) erased << (date.isEmpty() ? QString::number(i + 1) : date);
  }
  return erased;
}

bool TImportIntoDossier::Ask(const TImportChoice& choice) {
  QString company;
  if (AnotherCompany(choice)) {
    // The card's new company is named by choice.Nom, else by the file's Div1010, else by its
    // Div1000 number.
    company = choice.Nom.trimmed();
    if (company.isEmpty()) company = ImportWord(Value(QStringLiteral("Div1010")), 1).trimmed();
    if (company.isEmpty()) company = ImportWord(Value(QStringLiteral("Div1000")), 1).trimmed();
  }
  return FHost.AskOkCancel(Confirmation(FHost.ParamValue(kDossierName), ErasedColumns(choice), company));
}

QString TImportIntoDossier::FileUnit() const {
  for (const char* u : kUnits)
    if (FDictionary.Contains(QLatin1String(u))) return QLatin1String(u);
  return {};
}

bool TImportIntoDossier::Run(const TImportChoice& choice, bool confirmed) {
  // 1.
  if (!confirmed && !Ask(choice)) return false;
  // Warnings from an earlier run are dropped; each new one is told once Write has finished, after
  // the final formatting.
  FWarnings.clear();
  Write(choice);
  for (const QString& w : FWarnings) FExtras.Warn(w);
  return true;
}

void TImportIntoDossier::Write(const TImportChoice& choice) {
  const bool vendor = FExtras.VendorMode();
  // Flags and progress are released on every way out.
  struct TRelease {
    ICompanyLoadHost& Host;
    IImportExtras& Extras;
    // Runs when Write returns and also when an exception other than std::exception escapes the
    // catch, so the import, selection, bulk and hourglass flags are cleared and the progress is
    // closed either way.
    ~TRelease() {
      Host.SetImportInProgress(false);
      Host.SetSelectionSuppressed(false);
      Extras.SetBulkUpdate(false);
      Host.SetHourglass(false);
      Host.FinishProgress();
    }
  } release{FHost, FExtras};
  // 2.
  FHost.StartProgress(shared::LanguageText(9295, "Chargement des données Korva"), 7);
  // Nothing of the previous company survives the reset; the dossier keeps its name when the
  // company's is not to replace it.
  const QString name = choice.NameAsDossier ? QString() : FHost.ParamValue(kDossierName);
  // A history column the choice leaves as it is may close later than every year imported: the
  // identity's capital is then that year's, kept through the reset.
  QDate keptLatest;
  // Only the first three columns can be kept; the latest closing date among those the choice keeps
  // is read from row 17 before the reset can touch anything.
  for (int i = 0; i < 3 && !vendor; ++i)
    if (choice.Items[i] < kClearYear) {
      const QDate kept = ClosingDate(FHost.CellText(17, 3 + i).trimmed());
      if (kept.isValid() && (!keptLatest.isValid() || kept > keptLatest)) keptLatest = kept;
    }
  // Read before ResetIdentityForImport, which may clear it, so that step 6 can put it back.
  const QString keptCapital = FHost.ParamValue(10010000200);
  const bool another = AnotherCompany(choice);
  // ImportColumn reads FKeepCard, so it must be set before any column is written.
  FKeepCard = !another;
  ResetIdentityForImport(FHost, FExtras, another);
  // Written back after the reset, which would otherwise leave the pristine name.
  if (!name.isEmpty()) {
    FHost.SetParamValue(kDossierName, name);
    FHost.SetDossierName(name);
  }
  FExtras.SetBulkUpdate(true);
  try {
    // 3.
    if (vendor) {
      FHost.SetCountry(1);
      // Vendor mode zeroes every unlocked cell of columns 11 to 15, from row 6 to LastRow, before
      // any column is written.
      const int last = FHost.LastRow();
      for (int c = 11; c <= 15; ++c)
        for (int r = 6; r <= last; ++r)
          if (!FHost.CellLocked(r, c)) FHost.SetCellNumber(r, c, 0);
    }
    FHost.SetParamValue(10010004340, vendor ? QStringLiteral("1") : QStringLiteral("0"));
    // 4.
    if (choice.NameAsDossier && !choice.Nom.isEmpty()) FHost.SetDossierName(choice.Nom);
    // 5.
    FHost.SetImportInProgress(true);
    FHost.SetSelectionSuppressed(true);
    // 6. The identity's capital is the latest year's.
    int latest = -1;
    // latest is the column with the latest closing date among the five that have a word; because
    // the test is >=, a tie goes to the higher column.
    for (int i = 0; i < 5; ++i)
      if (choice.Word(i) > 0 && (latest < 0 || ClosingDate(choice.DateText(i)) >= ClosingDate(choice.DateText(latest)))) latest = i;
    // A kept column that closes after every imported year keeps its capital: latest becomes -1, so
    // no ImportColumn writes one. Example: kept year 31/12/2023, imports up to 31/12/2022, and the
    // capital stays as it was before the reset.
    if (latest >= 0 && keptLatest.isValid() && ClosingDate(choice.DateText(latest)) < keptLatest) {
      latest = -1;
      FHost.SetParamValue(10010000200, keptCapital);
    }
    // Each column the choice clears or fills is reset and advances the progress once; columns
    // whose item is below kClearYear are not touched.
    for (int i = 0; i < 5; ++i)
      if (choice.Items[i] >= kClearYear) {
        ImportColumn(choice, i, vendor, i == latest);
        FHost.ProgressStep();
      }
    // Reached only when no column threw.
    if (vendor) FExtras.ShowVendorWindow();
  } catch (const std::exception& e) {
    // A failure stops the remaining columns but not the finishing steps below, which still
    // recalculate, format and mark the dossier modified.
    FExtras.Trace(QStringLiteral("Import : ") + QString::fromUtf8(e.what()));
    FHost.ShowError(QString::fromUtf8(e.what()));
  }
  // 7.
  FHost.SetImportInProgress(false);
  FHost.Recalc();
  // 8.
  FHost.FinalFormatting(1);
  FHost.SetModified();
  // 9.
  FExtras.CheckMultiCompany();
  FHost.ShowImbalances();
}

void TImportIntoDossier::ImportColumn(const TImportChoice& choice, int i, bool vendor, bool latest) {
  // column numbers history columns from 1 for the host's history calls, while target below is the
  // cell column.
  const int column = i + 1;
  // 6.1
  FHost.ResetHistoryColumn(column);
  // A cleared year stops after the reset, which leaves the column empty.
  if (choice.Items[i] == kClearYear) return;
  const int word = choice.Word(i);
  // chosen reads the column's own year word, while first reads word 1, so identity codes come from
  // the file's first year whatever the column.
  auto chosen = [&](const QString& code) { return ImportWord(Value(code), word).trimmed(); };
  auto first = [&](const char* code) { return ImportWord(Value(QLatin1String(code)), 1).trimmed(); };
  // 6.2
  auto hist = [&](const char* row, const QString& value) {
    if (!value.isEmpty()) FHost.SetHistCodeValue(QLatin1String(row), column, value);
  };
  const QString name = first("Div1010");
  hist("Div1010", name);
  hist("-11", name);
  hist("Div1020", first("Div1020"));
  const QString id = first("Div1000");
  hist("Div1000", id);
  hist("-10", id);
  hist("SIRET", id);
  hist("-12", first("-12"));
  // Always written, even when CONSOL is missing: "1" only for that exact text, "0" otherwise.
  FHost.SetHistCodeValue(QStringLiteral("Div1030"), column,
                         Value(QStringLiteral("CONSOL")) == QStringLiteral("Données consolidées") ? QStringLiteral("1") : QStringLiteral("0"));
  // 6.3
  FHost.SetParamValue(10010004510 + 10 * i, QStringLiteral("1"));
  // 6.4
  const QString unit = FileUnit();
  if (!unit.isEmpty()) {
    // Example: "mEUR" stores "EUR" at scale 6, "kFRF" stores "FRF" at scale 3, and "EUR" stores
    // "EUR" at scale 0.
    const int scale = unit.startsWith(u'm') ? 6 : unit.startsWith(u'k') ? 3 : 0;
    FHost.StoreColumnCurrency(column, unit.right(3), scale);
  }
  // 6.5
  const int dateRow = vendor ? 10 : 17, monthsRow = vendor ? 12 : 18, markerRow = vendor ? 13 : 19;
  // Vendor cells sit in columns 11 to 15 with rows 10, 12 and 13; history cells sit in columns 3
  // to 7 with rows 17, 18 and 19.
  const int target = vendor ? 11 + i : 3 + i;
  if (vendor) FHost.SetCellText(dateRow, target, choice.DateText(i));
  else FHost.SetCellDate(dateRow, target, choice.DateText(i)); // as a typed date, not a text that looks like one
  // Spaces are removed before the duration is read; an unreadable duration is traced and its cell
  // is left unwritten.
  const QString months = chosen(QStringLiteral("NMOIS")).remove(u' ');
  double number = 0;
  if (THistoryValues::ReadNumber(months, number)) FHost.SetCellNumber(monthsRow, target, number);
  else if (!months.isEmpty()) FExtras.Trace(QStringLiteral("Import : durée illisible : ") + months);
  if (vendor) FHost.SetCellText(markerRow, target, QStringLiteral("1"));
  else FHost.SetCellNumber(markerRow, target, 1);
  // 6.6 The trade sign: "ENSEIGNE", else "SIGLE". A field the file leaves empty keeps its
  // pristine value from the reset.
  auto fill = [&](qint64 param, const QString& value) {
    if (!value.isEmpty()) FHost.SetParamValue(param, value);
  };
  const QString sign = Value(QStringLiteral("ENSEIGNE")).isEmpty() ? Value(QStringLiteral("SIGLE")) : Value(QStringLiteral("ENSEIGNE"));
  // The sign goes into the legal-name parameter (kLegalName); an empty sign leaves that parameter
  // alone.
  fill(10010000050, ImportWord(sign, 1).trimmed());
  for (const TParamOfCode& p : kIdentityParams) fill(p.Param, first(p.Code));
  // NAF codes are stored together with their labels as "code;label", and only when the code is
  // present.
  if (!first("NAF").isEmpty()) FHost.SetParamValue(10010000220, first("NAF") + u';' + first("LIBNAF"));
  if (!first("NAF2").isEmpty()) FHost.SetParamValue(10010006260, first("NAF2") + u';' + first("LIBNAF2"));
  // 6.7
  for (const char* code : {"NAF2", "LIBNAF2", "NAF", "LIBNAF"}) hist(code, first(code));
  // 6.8 Capital, labelled with the file's unit.
  QString capital = Value(QStringLiteral("DA"));
  // A capital text that is only a mark and a space gets "0" appended, so its word reads as zero
  // instead of empty.
  if (capital == QString(kWordMark) + u' ') capital += u'0';
  const QString da = ImportWord(capital, word).remove(u' ');
  const bool known = !da.isEmpty() && THistoryValues::ReadNumber(da, number);
  if (!da.isEmpty() && !known) FExtras.Trace(QStringLiteral("Import : capital illisible (DA) : ") + da);
  // Only the latest column writes the capital: a readable value is formatted "#,##0" and followed
  // by the file's unit or "EUR", while an unreadable one clears the capital and adds a warning.
  // Other columns leave the capital as it is.
  if (latest && known)
    FHost.SetParamValue(10010000200, text::FormatFloat(QStringLiteral("#,##0"), number) + u' ' + (unit.isEmpty() ? QStringLiteral("EUR") : unit));
  else if (latest && !da.isEmpty()) {
    // An older year's capital would pass for this one's.
    FHost.SetParamValue(10010000200, QString());
    FWarnings << shared::LanguageText(9315, "Le capital de l'exercice clos le %1 n'est pas disponible (« %2 ») : il est laissé vide.").arg(choice.DateText(i), da);
  }
  // 6.9
  const QString created = first("DATECREAT");
  // Dates shorter than five characters get "1/" in front, so "2005" becomes "1/2005".
  if (!created.isEmpty()) FHost.SetParamValue(10010000210, created.size() >= 5 ? created : QStringLiteral("1/") + created);
  // The card of the same company keeps the principal activity and the description the user wrote:
  // the file's are labels of its codes.
  const bool activityTyped = FKeepCard && !(FHost.ParamValue(kActivity1) + FHost.ParamValue(kActivity2)).trimmed().isEmpty();
  if (!activityTyped) fill(kActivity1, first("OBJET"));
  // 6.10 The file's shareholders replace the card's list, which stays whole when the file has none.
  bool shareholders = false;
  // A text comparison: a value counts only if it sorts after "0", so neither an empty value nor
  // "0" counts.
  for (const TParamOfCode& p : kShareholders) shareholders = shareholders || first(p.Code) > QLatin1String("0");
  // When the card is kept and the file has shareholders, the name, text and percentage lists are
  // emptied, ten rows each from their first parameter, before the file's shareholders go into rows
  // 0 to 2.
  if (FKeepCard && shareholders)
    for (const TParamOfCode& p : {kShareholders[0], kShareholders[3], kShareholders[6]})
      for (int row = 0; row < kShareholderRows; ++row) FHost.SetParamValue(p.Param + kRowStep * row, QString());
  for (const TParamOfCode& p : kShareholders) {
    const QString v = first(p.Code);
    if (v > QLatin1String("0")) FHost.SetParamValue(p.Param, v);
  }
  // 6.11
  QString activity;
  if (!first("POSITION").isEmpty()) activity = shared::LanguageText(9296, "Métier : %1").arg(first("POSITION"));
  if (!first("MARCHE").isEmpty()) activity += shared::LanguageText(9297, ". Couverture géographique : %1").arg(first("MARCHE"));
  bool described = false;
  // When the card is kept, any of the 14 description rows holding text keeps the whole
  // description; otherwise the composed activity fills the first row.
  for (int row = 0; FKeepCard && row < kDescriptionRows; ++row)
    described = described || !FHost.ParamValue(kDescription + kRowStep * row).trimmed().isEmpty();
  if (!described) fill(kDescription, activity);
  // 6.12 Account rows, through the row writer.
  THostCells cells(FHost);
  THistoryColumnJob job;
  job.FirstRow = 20;
  job.LastRow = vendor ? FHost.LastRow() : FHost.HistoryEndRow();
  job.CodeColumn = vendor ? 7 : FHost.FindCodeColumn(QStringLiteral("71000"));
  job.Column = target;
  job.ZeroMissing = false;
  job.StripBlanks = true;
  // Without a code column no account rows are written, although the identity above has already
  // been written.
  if (job.CodeColumn <= 0) return;
  const THistoryColumnResult r =
      THistoryValues::WriteColumn(cells, job, [&](const QString& code) { return ImportWord(Value(code), word); });
  if (r.NotNumbers > 0) FExtras.Trace(QStringLiteral("Import : %1 valeurs non numériques ignorées").arg(r.NotNumbers));
}

} // namespace zelvane::imports
