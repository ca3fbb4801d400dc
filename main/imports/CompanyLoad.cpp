/*
 * Loads vendor data into the host's sheet. LoadKorvaCompanies prepares the dossier, chooses the
 * database and columns (by country family for kind 7), runs the vendor search within a count
 * limit, builds the year selection for the user to confirm, then calls LoadYear once per chosen
 * year. LoadYear writes the header cells, identity parameters through WriteIdentity, and the
 * column of values through THistoryValues::WriteColumn, fetching each item with Get. After the
 * country step, TFinal ends most exits, and ReleaseAfterFailure clears the busy flags when a year
 * throws.
 */
#include "main/imports/CompanyLoad.h"
#include "shared/LanguageLibrary.h"
#include "platform/text/NumberText.h"

#include "platform/vendor/VendorText.h"

#include <QLocale>

#include <algorithm>
#include <exception>

namespace zelvane::imports {

namespace {

// Empty text and the vendor's no-data marker both count as no value.
bool NoValue(const QString& v) { return v.isEmpty() || v == vendor::kNoData; }

struct TLayout {
  QString Database;
  // CodeColumn is the sheet column holding item codes, and FirstData is the column of the first
  // year, so year N lands in FirstData + N - 1.
  int CodeColumn = 0, FirstData = 0;
};

// Indexed by the dialog's answer: index 0 is family 1, indices 1 and 2 are family 2, and 3 and 4
// are family 3.
const QStringList kCountries = {QStringLiteral("France"), QStringLiteral("Belgique"), QStringLiteral("Luxembourg"),
                                QStringLiteral("Grande-Bretagne"), QStringLiteral("Irelande")};

// Entry point of the final formatting on every way out of the routine after the country choice.
struct TFinal {
  ICompanyLoadHost& Host;
  int Kind;
  // This is called explicitly, not from a destructor, so exits that cancel the search or the year
  // dialog, and exits where a year throws, skip the final formatting.
  void Run() const {
    Host.SetHourglass(false);
    Host.FinalFormatting(Kind);
  }
};

} // namespace

bool TCompanyLoad::ReadNumber(const QString& value, double& number) { return THistoryValues::ReadNumber(value, number); }

// Scale is a power of ten: 3 gives "TH", and any scale other than 3, 6 or 9 gives an empty label.
QString TCompanyLoad::UnitLabel(int scale) {
  switch (scale) {
  case 3: return QStringLiteral("TH");
  case 6: return QStringLiteral("MIL");
  case 9: return QStringLiteral("BIL");
  default: return QString();
  }
}

QString TCompanyLoad::Get(const QString& database, const TExercice& year, int scale, const QString& item) {
  // Every vendor read passes through here with the year's id, currency and choice; the
  // closing-date read uses scale 0.
  return FLibrary.GetDataAccess(database, year.Id, year.Currency, scale, year.Choice, item);
}

bool TCompanyLoad::LoadKorvaCompanies(int kind, bool preselected, bool singleSearch) {
  // 1. Where the codes are.
  FHost.SetMainTag(0);
  const int endRow = FHost.HistoryEndRow();
  // The column is looked up only in local mode; with remote access, the last one found (55 at
  // first) is kept.
  if (!FHost.RemoteAccess())
    FLastCodeColumn = FHost.FindCodeColumn(BrisantMode ? QStringLiteral("80000-7000") : QStringLiteral("71000"));
  // 2–4.
  if (!FHost.HistoryAllowed()) return false;
  FHost.PrepareDossier(kind);
  // Kind 7 sets this parameter to "1", every other kind to "0".
  FHost.SetParamValue(10010004340, kind == 7 ? QStringLiteral("1") : QStringLiteral("0"));
  const TFinal final{FHost, kind};

  // 5–6. Family, database and columns.
  TLayout layout{BrisantMode ? QStringLiteral("Brisant") : QStringLiteral("KorvaDVD"), FLastCodeColumn, 3};
  if (kind == 7) {
    const int country = FHost.ChooseCountry();
    if (country < 0) {
      final.Run();
      return false;
    }
    // An index past the country list is reported and ends the load.
    if (country >= kCountries.size()) {
      FHost.ShowError(QStringLiteral("Pays inconnu !"));
      final.Run();
      return false;
    }
    FCountryText = kCountries[country];
    // For example, country 2 gives family 2, so the layout is {"Veldrast", 23, 24}: codes in
    // column 23 and the first year in column 24.
    const int family = country == 0 ? 1 : country <= 2 ? 2 : 3;
    static const TLayout layouts[] = {{QStringLiteral("KorvaDVD"), 7, 11},
                                      {QStringLiteral("Veldrast"), 23, 24},
                                      {QStringLiteral("Torvesk"), 33, 37}};
    layout = layouts[family - 1];
    FHost.SetCountry(family);
  }
  // When the library refuses the chosen database (any result other than 1), it falls back to a
  // fixed one, whose result is not checked.
  if (FLibrary.SetDatabase(layout.Database) != 1) {
    layout.Database = QStringLiteral("Korva");
    FLibrary.SetDatabase(layout.Database);
  }
  // Kind 7 accepts up to five companies and years; other kinds accept three.
  const int limit = kind == 7 ? 5 : 3;

  // 8. The search.
  while (!preselected) {
    FHost.SetHourglass(true);
    const int answer = singleSearch ? FLibrary.AddinSingleSearch(0, 0) : FLibrary.AddinSearchDialog();
    const int count = FLibrary.GetCyCount();
    FHost.SetHourglass(false);
    // Cancelling the search or picking nothing restores the presentation and ends without loading.
    if (count == 0 || answer != 1) {
      FHost.RestorePresentation();
      return false;
    }
    if (count <= limit) break;
    if (!FHost.AskOkCancel(QStringLiteral("Vous ne pouvez pas sélectionner plus de %1 entreprises.").arg(limit)))
      return false;
  }

  // 9–10. Companies and years.
  const QString dossierName = FHost.ParamValue(10010000060);
  // A preselected load uses PreselectedId or, when it is empty, the library's first company id.
  if (preselected)
    FSelection.BuildForCompany(FLibrary, layout.Database,
                               PreselectedId.isEmpty() ? FLibrary.GetCyId(0) : PreselectedId, dossierName);
  else
    FSelection.BuildForSelection(FLibrary, layout.Database, BrisantMode, dossierName);
  // Set once a selection exists, and reset to 0 if the year dialog is cancelled.
  FHost.SetMainTag(1);
  if (!FHost.SelectYears(FSelection)) {
    FHost.RestorePresentation();
    FHost.SetMainTag(0);
    return false;
  }
  const QList<TExercice> years = FSelection.CollectExercices();
  // The number of years is checked after the dialog against the same limit as companies.
  if (years.size() > limit) {
    FHost.ShowError(shared::LanguageText(9291, "Vous ne pouvez sélectionner au plus que %1 exercices").arg(limit));
    final.Run();
    return false;
  }

  // 11–16. Preparation.
  FHost.StartProgress(QStringLiteral("Chargement des données de Korva"), static_cast<int>(years.size()) * 12 + 5);
  FHost.SetModified();
  if (kind == 7) {
    const int last = FHost.LastRow();
    // Kind 7 zeroes every visible cell of the five year columns from row 6, which is why LoadYear
    // does not clear unused years for that kind.
    for (int r = 6; r <= last; ++r)
      for (int col = layout.FirstData; col < layout.FirstData + 5; ++col)
        if (!FHost.CellHidden(r, col)) FHost.SetCellNumber(r, col, 0);
  }
  FHost.SetHourglass(true);
  const int lastRow = FHost.LastRow();
  const QString name = FSelection.DossierName();
  FHost.SetParamValue(10010000060, name);
  FHost.SetDossierName(name);
  FHost.SetSelectionSuppressed(true);
  FHost.SetImportInProgress(true);
  // Read once per load; LoadYear checks it before clearing a column.
  FResetDuringLoad = FHost.ResetDuringLoad();
  FHost.ResetDossierParts();

  // 17–18. One pass per year.
  FHost.SetRemoteAccess(false);
  FHost.Recalc();
  FEndRow = endRow;
  FLoaded = 0;
  // If a year throws, the remaining years are not loaded; the result is still true because the
  // loop was entered, and TFinal does not run.
  try {
    for (const TExercice& year : years)
      LoadYear(kind, year, layout.FirstData, layout.CodeColumn, static_cast<int>(years.size()), lastRow,
               layout.Database);
    FHost.SetDossierName(FSelection.DossierName());
  } catch (const std::exception& e) {
    ReleaseAfterFailure();
    FHost.ShowError(QString::fromUtf8(e.what()));
    return true;
  } catch (...) {
    ReleaseAfterFailure();
    FHost.ShowError(QStringLiteral("Erreur inattendue pendant le chargement"));
    return true;
  }
  FHost.SetImportInProgress(false);

  // 19.
  final.Run();
  return true;
}

// Clears the flags set before the year loop; the dossier name and remote access are left as they
// are.
void TCompanyLoad::ReleaseAfterFailure() {
  FHost.SetImportInProgress(false);
  FHost.FinishProgress();
  FHost.SetGauge(false);
  FHost.SetHourglass(false);
  FHost.SetSelectionSuppressed(false);
}

void TCompanyLoad::WriteEntry(int row, int column, const QString& value) { THistoryValues::WriteEntry(FHost, row, column, value); }

void TCompanyLoad::LoadYear(int kind, const TExercice& year, int firstData, int codeColumn, int years, int lastRow,
                            const QString& db) {
  // target is this year's sheet column, and c, two columns to its left, is the index used for
  // history codes and resets. With firstData 3 and year column 2, target is 4 and c is 2.
  const int target = firstData + year.Column - 1;
  const int c = target - 2;
  // A Choice of "0" marks an unused year slot: kind 1 may clear its column after confirmation, and
  // nothing is loaded.
  if (year.Choice == QLatin1String("0")) {
    // Kind 7: the sheet was zeroed before the loop.
    if (kind == 1 &&
        FHost.AskYesNo(
            shared::LanguageText(9293, "Etes-vous sûr de vouloir effacer toutes les données de la colonne %1 \r\nde l'historique ?")
                .arg(c))) {
      FHost.SetHourglass(true);
      if (FResetDuringLoad) FHost.ResetHistoryColumn(c);
    }
    return;
  }
  QString yearText = year.Choice;
  // Dashes and "Y" are removed from the choice to form the stored year text.
  yearText.remove(QLatin1Char('-')).remove(QLatin1Char('Y'));
  FHost.KeepYear(year, UnitLabel(year.Scale), yearText);
  if (kind == 1) FHost.StoreColumnCurrency(c, year.Currency, year.Scale);
  // Counts loaded years; the progress callback uses it to carry the row count on from earlier
  // years.
  ++FLoaded;
  FHost.SetGauge(true);

  QString closing;
  if (kind == 1) {
    FHost.ResetHistoryColumn(c);
    FHost.SetHistCodeValue(QStringLiteral("Div1000"), c, year.Id);
    FHost.SetHistCodeValue(QStringLiteral("Div1010"), c, year.Name);
    FHost.SetHistCodeValue(QStringLiteral("Div1020"), c, year.ShortName);
    const QString read = Get(db, year, 0, BrisantMode ? QStringLiteral("STATDATE") : QStringLiteral("-80"));
    // A read of four characters or fewer is ignored, and an unparsed date falls back to the
    // selection's closing date, cut before " (".
    const QDate date = read.size() > 4 ? vendor::ParseVendorDate(read) : QDate();
    closing = date.isValid() ? vendor::ShortDate(date) : year.ClosingDate.section(QStringLiteral(" ("), 0, 0);
    FHost.SetCellText(17, target, closing);
    QString months = Get(db, year, year.Scale, BrisantMode ? QStringLiteral("MONTHS") : QStringLiteral("-71"));
    // A missing or no-data length counts as twelve months.
    if (NoValue(months)) months = QStringLiteral("12");
    WriteEntry(18, target, months);
    FHost.SetCellNumber(19, target, 1);
  } else {
    closing = year.ClosingDate.section(QStringLiteral(" ("), 0, 0);
    FHost.SetCellNumber(2, target, 0);
  }

  const QString consol = Get(db, year, year.Scale, BrisantMode ? QStringLiteral("CONSOL") : QStringLiteral("-51"));
  if (kind == 1) {
    // In BrisantMode, a value starting with "C" counts as consolidated; otherwise the vendor
    // helper decides.
    const bool consolidated = BrisantMode ? consol.startsWith(QLatin1Char('C')) : vendor::IsConsolidated(consol);
    FHost.SetHistCodeValue(QStringLiteral("Div1030"), c, consolidated ? QStringLiteral("1") : QStringLiteral("0"));
  }
  if (year.Identity) WriteIdentity(year, db);
  // Copies this year's consolidation flag to column 1, so after the loop it holds the flag of the
  // last loaded year.
  if (kind == 1) FHost.SetHistCodeValue(QStringLiteral("Div1040"), 1, FHost.HistCodeValue(QStringLiteral("Div1030"), c));

  FHost.ProgressLine(shared::LanguageText(9294, "Chargement de l'exercice %1...").arg(closing));
  FHost.ProgressStep();

  // Spreads about fourteen progress steps over all rows of all years: 700 rows over 3 years give a
  // divisor of 150. std::max keeps it at least 1 on small sheets.
  const int divisor = std::max(1, lastRow * years / 14);
  THistoryColumnJob job;
  job.LastRow = lastRow;
  job.CodeColumn = codeColumn;
  job.Column = target;
  job.ZeroMissing = false;
  // In BrisantMode, rows before the history end row are deferred; otherwise no rows are.
  job.DeferAllBefore = BrisantMode ? FEndRow : 0;
  THistoryValues::WriteColumn(
      FHost, job, [&](const QString& code) { return Get(db, year, year.Scale, code); },
      [&](int r) {
        // Row numbers continue across years, so steps fall evenly over the whole load instead of
        // restarting each year.
        if ((r + (FLoaded - 1) * lastRow) % divisor == 0) FHost.ProgressStep();
      });
}

void TCompanyLoad::WriteIdentity(const TExercice& year, const QString& db) {
  const bool b = BrisantMode;
  auto get = [&](const QString& item) { return Get(db, year, year.Scale, item); };
  auto field = [&](const char* korva, const char* brisant) {
    return QString::fromUtf8(b ? brisant : korva);
  };
  FHost.ClearIdentityParams();
  if (!b) {
    // The first item is used, and the second only when the first has no value.
    QString sign = get(QStringLiteral("-526"));
    if (NoValue(sign)) sign = get(QStringLiteral("-525"));
    FHost.SetParamValue(10010000050, sign);
  }
  struct TPlain {
    qint64 Param;
    const char *Korva, *Brisant;
  };
  static const TPlain plain[] = {
      {10010000120, "-12", "ADRESS"}, {10010000141, "-30", "CITY"}, {10010000150, "-33", "PHONE"},
      {10010000160, "-34", "FAX"},    {10010000100, "-73", nullptr}, {10010000110, "-74", nullptr},
      {10010000180, "-20", "TYPE"},   {10010000190, "-10", "IDNR"},  {10010000170, "WEBSITE", nullptr},
      {10010000070, "-68", nullptr}};
  for (const TPlain& p : plain)
    if (!b || p.Brisant) FHost.SetParamValue(p.Param, get(field(p.Korva, p.Brisant)));
  FHost.SetParamValue(10010000140, QLatin1Char('\'') + get(field("-32", "ZIPCODE")));

  // Total assets: a missing or unreadable figure counts as none.
  double assets = 0;
  if (!ReadNumber(get(field("DA", "TOAS")), assets)) assets = 0;
  // An unreadable figure is written as 0 followed by a space and the year's currency.
  FHost.SetParamValue(10010000200, text::FormatFloat(QStringLiteral("#,##0"), assets) + QLatin1Char(' ') + year.Currency);

  const QString founded = get(field("-26", "DATEINC"));
  // Values shorter than five characters get "1/" in front: "2005" becomes "1/2005".
  FHost.SetParamValue(10010000210, founded.size() >= 5 ? founded : QStringLiteral("1/") + founded);
  // The remaining fields are read only outside BrisantMode.
  if (b) return;
  FHost.SetParamValue(10010000220,
                      get(QStringLiteral("-41")) + QLatin1Char(';') + vendor::FixVendorAccents(get(QStringLiteral("LIBNAF"))));
  FHost.SetParamValue(10010006260, get(QStringLiteral("NAF2")) + QLatin1Char(';') + get(QStringLiteral("LIBNAF2")));
  struct TShare {
    qint64 Param;
    const char* Item;
  };
  static const TShare shares[] = {{10010000230, "SHARNAME"},     {10010000240, "SHARNAME(1)"},
                                  {10010000250, "SHARNAME(2)"},  {10010000330, "SHARTEXT"},
                                  {10010000340, "SHARTEXT(1)"},  {10010000350, "SHARTEXT(2)"},
                                  {10010000430, "SHARTPERC"},    {10010000440, "SHARTPERC(1)"},
                                  {10010000450, "SHARTPERC(2)"}};
  for (const TShare& s : shares) {
    const QString v = get(QString::fromUtf8(s.Item));
    // The comparison is on text, so "0" itself and values sorting below it leave the parameter
    // unchanged.
    if (!NoValue(v) && v > QLatin1String("0")) FHost.SetParamValue(s.Param, v);
  }
  FHost.SetParamValue(10010000530, shared::LanguageText(9296, "Métier : %1").arg(get(QStringLiteral("-23"))) +
                                       shared::LanguageText(9297, ". Couverture géographique : %1").arg(get(QStringLiteral("-69"))));
}

} // namespace zelvane::imports
