/*
 * Loads the chosen fiscal years from their company data sources into the history columns of the
 * host. LoadSelectedCompanies checks the year count, raises the host flags through TLoadFlags,
 * then calls LoadYear for each year in selection order. Each year reads its source before it
 * clears and rewrites its column, then fills its value rows through THistoryValues::WriteColumn,
 * looking up each row's code in the source. An EDataSource or std::exception stops the remaining
 * years and shows its message. FSkipped adds up, across the years, the rows that could not take a
 * number.
 */
#include "main/imports/SourceLoad.h"
#include "shared/LanguageLibrary.h"
#include "platform/text/NumberText.h"

#include <QDebug>
#include <QLocale>

namespace zelvane::imports {

namespace {

// LoadYear also ignores any year whose column lies outside 1..kMaxYears.
constexpr int kMaxYears = 3;
// First history row that WriteColumn fills with a source value.
constexpr int kFirstValueRow = 20;

// Flags raised for the load, lowered on every way out.
struct TLoadFlags {
  ICompanyLoadHost& Host;
  TLoadFlags(ICompanyLoadHost& host) : Host(host) {
    Host.SetHourglass(true);
    Host.SetSelectionSuppressed(true);
    Host.SetImportInProgress(true);
  }
  // The flags are lowered in the reverse order of raising. The gauge, which LoadYear turns on, is
  // turned off here as well, so it is off after a failed year too.
  ~TLoadFlags() {
    Host.SetImportInProgress(false);
    Host.SetSelectionSuppressed(false);
    Host.SetGauge(false);
    Host.SetHourglass(false);
  }
};

} // namespace

// Reset so that SkippedValues counts only this load.
bool TSourceLoad::LoadSelectedCompanies(const TYearSelection& selection) {
  FSkipped = 0;
  FHost.PrepareDossier(1);
  FHost.SetParamValue(10010004340, QStringLiteral("0"));
  const QList<TExercice> years = selection.CollectExercices();
  // With four years selected, for example, the error is shown, FinishSourceLoad runs and nothing
  // is written.
  if (years.size() > kMaxYears) {
    FHost.ShowError(shared::LanguageText(9291, "Vous ne pouvez sélectionner au plus que %1 exercices").arg(kMaxYears));
    FinishSourceLoad();
    return false;
  }
  // Two steps per year, matching the two ProgressStep calls of LoadYear.
  FHost.StartProgress(shared::LanguageText(9292, "Chargement des données..."), 2 * int(years.size()));
  bool loaded = true;
  {
    TLoadFlags flags(FHost);
    FHost.SetModified();
    const int lastRow = FHost.LastRow();
    int codeColumn = FHost.FindCodeColumn(QStringLiteral("71000"));
    // Column 55 is used when no column holds the code "71000".
    if (codeColumn <= 0) codeColumn = 55;
    const QString name = selection.DossierName();
    FHost.SetParamValue(10010000060, name);
    FHost.SetDossierName(name);
    try {
      // The first year that throws stops the rest; years already written stay written.
      for (const TExercice& year : years) LoadYear(year, codeColumn, lastRow);
    } catch (const EDataSource& e) {
      FHost.ShowError(e.Message);
      loaded = false;
    } catch (const std::exception& e) {
      FHost.ShowError(QString::fromUtf8(e.what()));
      loaded = false;
    }
    // The name is set again after the years, whether they loaded or not.
    FHost.SetDossierName(name);
  }
  // The identity is shown only after a load without failure, and only when the host asks for it.
  if (loaded && FHost.IdentityOnLoad()) FHost.ShowIdentity();
  FinishSourceLoad();
  FHost.ShowImbalances();
  FHost.FinishProgress();
  return loaded;
}

void TSourceLoad::LoadYear(const TExercice& year, int codeColumn, int lastRow) {
  const int h = year.Column;
  // H is the history column 1..3 and C the sheet column of its values, e.g. h = 1 gives column 3.
  const int c = h + 2;
  // Without a source or with a column out of range, the year is skipped silently.
  if (!year.Source || h < 1 || h > kMaxYears) return;
  TDataObj& source = *year.Source;
  source.SetDateCloture(year.ClosingDate);
  // Choice "0" clears the column, and only after a yes. Either way the source is not read.
  if (year.Choice == QLatin1String("0")) {
    if (FHost.AskYesNo(shared::LanguageText(9293, "Etes-vous sûr de vouloir effacer toutes les données de la colonne %1 \r\nde l'historique ?")
                           .arg(h)))
      FHost.ResetHistoryColumn(h);
    return;
  }
  source.SetUnite(year.Scale);
  // The year is read before anything of its column changes: a source that fails leaves it as it was.
  source.LoadExercice(year.ClosingDate);
  // Nothing of column h has been touched before this point, because LoadExercice has already
  // succeeded.
  FHost.StoreColumnCurrency(h, year.Currency, year.Scale);
  FHost.SetGauge(true);
  FHost.ResetHistoryColumn(h);

  FHost.SetHistCodeValue(QStringLiteral("Div1000"), h, year.Id);
  FHost.SetHistCodeValue(QStringLiteral("Div1010"), h, year.Name);
  FHost.SetHistCodeValue(QStringLiteral("Div1020"), h, year.ShortName);
  const int closingRow = FHost.ClosingDateRow();
  FHost.SetCellText(closingRow, c, year.ClosingDate);
  // The month count "NMOIS" goes one row below the closing date.
  THistoryValues::WriteEntry(FHost, closingRow + 1, c, source.GetValue(QStringLiteral("NMOIS")));
  FHost.SetHistCodeValue(QStringLiteral("Div1030"), h, source.Consolide ? QStringLiteral("1") : QStringLiteral("0"));
  if (year.Identity) WriteIdentity(source);
  // Div1030 of column h is copied to Div1040 of column 1, so the last year loaded decides it.
  FHost.SetHistCodeValue(QStringLiteral("Div1040"), 1, FHost.HistCodeValue(QStringLiteral("Div1030"), h));
  FHost.ProgressLine(shared::LanguageText(9294, "Chargement de l'exercice %1...").arg(year.ClosingDate));
  FHost.ProgressStep();

  THistoryColumnJob job;
  job.FirstRow = kFirstValueRow;
  job.LastRow = lastRow;
  job.CodeColumn = codeColumn;
  job.Column = c;
  const THistoryColumnResult result =
      THistoryValues::WriteColumn(FHost, job, [&](const QString& code) { return source.GetValue(code); });
  // Accumulates across years; LoadSelectedCompanies resets it per load.
  FSkipped += result.NotNumbers;
  FHost.ProgressStep();
}

void TSourceLoad::WriteIdentity(TDataObj& source) {
  // Cleared first, so when several years carry Identity, the last one written wins.
  FHost.ClearIdentityParams();
  // The trade sign goes to the parameter of eleven digits, as the other company loads write it.
  FHost.SetParamValue(10010000050, source.GetSigle());
  FHost.SetParamValue(10010000120, source.Adresse);
  FHost.SetParamValue(10010000140, source.GetCodePostal());
  FHost.SetParamValue(10010000141, source.GetVille());
  FHost.SetParamValue(10010000150, source.GetTelephone());
  FHost.SetParamValue(10010000160, source.GetTelecopie());
  FHost.SetParamValue(10010000190, source.Siren);
  double capital = 0;
  const QString da = source.GetValue(QStringLiteral("DA"));
  // The capital is written with the "#,##0" pattern (no decimals), then a space and the source's
  // currency. When "DA" is no number, it is only logged.
  if (THistoryValues::ReadNumber(da, capital))
    FHost.SetParamValue(10010000200, text::FormatFloat(QStringLiteral("#,##0"), capital) + QLatin1Char(' ') + source.Devise);
  else
    qDebug().noquote() << "source load: capital" << da << "is no number, not written";
  // Code and label are joined by ';', e.g. "NAF;LIBNAF" as one value.
  FHost.SetParamValue(10010000220, source.GetValue(QStringLiteral("NAF")) + QLatin1Char(';') + source.GetValue(QStringLiteral("LIBNAF")));
  FHost.SetParamValue(10010000070, source.GetObjet());
  FHost.SetParamValue(10010006260,
                      source.GetValue(QStringLiteral("NAF2")) + QLatin1Char(';') + source.GetValue(QStringLiteral("LIBNAF2")));
  // Two interface-language texts are concatenated into one value.
  FHost.SetParamValue(10010000530, shared::LanguageText(9296, "Métier : %1").arg(source.GetPosition()) +
                                       shared::LanguageText(9297, ". Couverture géographique : %1").arg(source.GetMarche()));
}

void TSourceLoad::FinishSourceLoad() { FHost.FinalFormatting(1); }

} // namespace zelvane::imports
