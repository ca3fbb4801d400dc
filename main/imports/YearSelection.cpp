/*
 * Builds the state of the company and year selection dialog: one frame per company with its info
 * lines and a list of year items, plus the choice made in each column. The Build methods fill the
 * frames from the vendor library or from open sources, then call Finish, which resets the dossier
 * name choices and, for a single company, preselects its latest years. Choose keeps one company
 * per column. CollectExercices turns the choices into TExercice entries, and CheckCount tests how
 * many there are. Year items carry an Object of at least 1, leaving 0 to the fixed items.
 */
#include "main/imports/YearSelection.h"
#include "shared/LanguageLibrary.h"
#include "platform/text/NumberText.h"

#include "main/imports/DataObj.h"
#include "platform/vendor/VendorText.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace zelvane::imports {

using vendor::FixVendorAccents;
using vendor::IsConsolidated;
using vendor::ParseVendorDate;
using vendor::ShortDate;

namespace {

// Read when a list is built: they follow the interface language.
QString NoneText() { return shared::LanguageText(9281, "<Aucun>"); }
QString EraseText() { return shared::LanguageText(8309, "<Effacer>"); }
QString NoYearText() { return shared::LanguageText(9282, "<Aucun exercice disponible"); }

// An empty value or one containing "n.d" counts as missing, which drops that year from the list.
bool Missing(const QString& v) { return v.isEmpty() || v.contains(QLatin1String("n.d")); }

QString Formatted(const QString& v) {
  bool ok = false;
  // Empty or non-numeric text formats as 0.
  const double d = v.trimmed().isEmpty() ? 0.0 : v.trimmed().toDouble(&ok);
  return text::FormatFloat(QStringLiteral("#,##0"), ok ? d : 0.0);
}

} // namespace

QString TYearSelection::ShortNameOf(const QString& name) {
  // Splits on spaces, commas and hyphens: "Grand Nord-Est" gives "G.N.E."; a single word is kept
  // whole.
  const QStringList words = name.split(QRegularExpression(QStringLiteral("[ ,\\-]")), Qt::SkipEmptyParts);
  if (words.size() <= 1) return name;
  QString s;
  for (const QString& w : words) s += w.left(1) + QLatin1Char('.');
  return s;
}

TCompanyFrame TYearSelection::ReadFrame(vendor::IVendorLibrary& lib, const QString& db, const QString& id,
                                        const QString& name, bool european, bool europeanConsolidation) {
  // Every query is in euros and, unless a year is given, for the latest year 0Y.
  auto get = [&](const QString& item, int mode, const QString& year = QStringLiteral("0Y")) {
    return lib.GetDataAccess(db, id, QStringLiteral("EUR"), mode, year, item);
  };
  auto value = [&](const QString& item, int mode = 0) {
    const QString v = get(item, mode);
    // The library's no-data marker becomes empty, so it never reaches the displayed text.
    return v == vendor::kNoData ? QString() : v;
  };
  TCompanyFrame f;
  f.Name = name;
  f.ShortName = ShortNameOf(name);
  f.Id = id;
  // European databases use named codes and the others numeric ones; the same flag picks each code
  // below.
  const QString closing = value(european ? QStringLiteral("STATDATE") : QStringLiteral("-80"));
  f.Info << value(QStringLiteral("-12")) + QLatin1Char(' ') + value(QStringLiteral("-32")) + QLatin1Char(' ') +
                value(QStringLiteral("-30"));
  f.Info << value(QStringLiteral("-20")) + QStringLiteral(" - ") +
                (closing.isEmpty() ? shared::LanguageText(9283, "Pas d'exercice disponible")
                                   : shared::LanguageText(9284, "Dernière clôture : %1").arg(closing)) +
                shared::LanguageText(9213, " - CA : %1 kEUR - Effectif : %2")
                    .arg(Formatted(value(european ? QStringLiteral("OPRE") : QStringLiteral("FR"), 3)),
                         Formatted(value(european ? QStringLiteral("EMPL") : QStringLiteral("YP"))));
  f.Info << shared::LanguageText(9214, "N° SIRET : %1").arg(value(european ? QStringLiteral("IDNR") : QStringLiteral("-10")));
  const QString ape = shared::LanguageText(9215, "APE %1 : %2 (%3)");
  f.Info << ape.arg(QStringLiteral("2008"), value(QStringLiteral("NAF2")), value(QStringLiteral("LIBNAF2")));
  f.Info << ape.arg(QStringLiteral("2003"), value(QStringLiteral("NAF")), FixVendorAccents(value(QStringLiteral("LIBNAF"))));
  const QString consol = value(european ? QStringLiteral("CONSOL") : QStringLiteral("-51"));
  // Under the European rule only a value starting with C counts as consolidated; otherwise
  // IsConsolidated decides.
  f.Consolidation = (europeanConsolidation ? consol.startsWith(QLatin1Char('C')) : IsConsolidated(consol))
                        ? shared::LanguageText(9285, "Comptes consolidés")
                        : shared::LanguageText(9286, "Comptes non consolidés");
  f.Items << TYearItem{NoneText(), 0} << TYearItem{EraseText(), 0};
  // Offsets -9 to 0 are queried oldest first; offset -9 becomes Object 1 and the latest year
  // Object 10.
  for (int offset = -9; offset <= 0; ++offset) {
    const QString year = QString::number(offset) + QLatin1Char('Y');
    const QString months = get(european ? QStringLiteral("MONTHS") : QStringLiteral("-71"), 3, year);
    const QString date = get(european ? QStringLiteral("STATDATE") : QStringLiteral("-80"), 3, year);
    if (Missing(months) || Missing(date)) continue;
    const QDate d = ParseVendorDate(date);
    f.Items << TYearItem{shared::LanguageText(9216, "%1 (%2 mois)").arg(d.isValid() ? ShortDate(d) : date, months),
                         offset + 10};
  }
  // With no year at all, the two fixed items give way to a single notice item.
  if (f.Items.size() == 2) f.Items = {TYearItem{NoYearText(), 0}};
  return f;
}

void TYearSelection::BuildForSelection(vendor::IVendorLibrary& lib, const QString& database, bool european,
                                       const QString& dossierName) {
  FFrames.clear();
  for (int i = 0; i < lib.GetCyCount(); ++i)
    FFrames << ReadFrame(lib, database, lib.GetCyId(i), lib.GetCyLabel(i), european, european);
  Finish(dossierName);
}

void TYearSelection::BuildForCompany(vendor::IVendorLibrary& lib, const QString& database, const QString& id,
                                     const QString& dossierName) {
  FFrames.clear();
  // The company name is fetched by code -11; a no-data answer leaves it empty.
  QString name = lib.GetDataAccess(database, id, QStringLiteral("EUR"), 0, QStringLiteral("0Y"), QStringLiteral("-11"));
  if (name == vendor::kNoData) name.clear();
  FFrames << ReadFrame(lib, database, id, name, false, false);
  Finish(dossierName);
}

void TYearSelection::BuildForSources(const QList<TDataObj*>& sources, const QString& dossierName) {
  FFrames.clear();
  for (TDataObj* source : sources) {
    if (!source) continue;
    TCompanyFrame f;
    f.Source = source;
    f.Name = source->Nom;
    f.ShortName = ShortNameOf(source->Nom);
    f.Id = source->Siren;
    f.Info << source->Adresse;
    QString line = source->Exercices.isEmpty() ? shared::LanguageText(9283, "Pas d'exercice disponible")
                                               : shared::LanguageText(9284, "Dernière clôture : %1").arg(source->Exercices.first());
    bool ok = false;
    // Turnover under code FL is read in the C locale and shown in thousands; a non-number adds
    // nothing to the line.
    const double turnover = QLocale::c().toDouble(source->GetValue(QStringLiteral("FL")).trimmed(), &ok);
    if (ok && std::isfinite(turnover))
      line += shared::LanguageText(9288, " - CA : %1 k%2").arg(text::FormatFloat(QStringLiteral("#,##0"), turnover / 1000), source->Devise);
    // Line breaks are stripped so that this info entry stays on one line.
    f.Info << line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    f.Info << shared::LanguageText(9287, "Numéro SIREN : %1 - NAF : %2 (%3)")
                  .arg(source->Siren, source->GetValue(QStringLiteral("NAF")), source->GetValue(QStringLiteral("LIBNAF")));
    f.Consolidation = source->Consolide ? shared::LanguageText(9285, "Comptes consolidés") : shared::LanguageText(9286, "Comptes non consolidés");
    f.Items << TYearItem{NoneText(), 0} << TYearItem{EraseText(), 0};
    // Exercices[0] is shown above as the last closing, so walking backwards lists the years oldest
    // first, like library frames; Object is index + 10, so Exercices[2] later becomes "2Y".
    for (qsizetype i = source->Exercices.size() - 1; i >= 0; --i)
      f.Items << TYearItem{source->Exercices[i], int(i) + 10};
    if (f.Items.size() == 2) f.Items = {TYearItem{NoYearText(), 0}};
    FFrames << f;
  }
  Finish(dossierName);
}

void TYearSelection::Finish(const QString& dossierName) {
  FNames = {dossierName};
  for (const TCompanyFrame& f : FFrames) FNames << f.Name;
  IdentityFrame = -1;
  // A single company proposes its own name; with several, the dossier's current name stays
  // selected.
  NameIndex = FFrames.size() == 1 ? 1 : 0;
  if (FFrames.size() == 1) {
    TCompanyFrame& f = FFrames[0];
    const int count = static_cast<int>(f.Items.size());
    // Preselects the last three items in columns 1 to 3, the latest in column 3: with 7 items (two
    // fixed, five years) the choices are 4, 5, 6; with 3 items they are 1, 1, 2, erasing columns 1
    // and 2.
    for (int n = 0; n < 3; ++n) f.Choice[n] = std::max(1, count - 3 + n);
    // Two items or fewer means no year, or only the notice item, so nothing is chosen.
    if (count <= 2) std::fill(f.Choice, f.Choice + 3, 0);
    IdentityFrame = 0;
  }
}

void TYearSelection::SelectIdentity(int frame) {
  IdentityFrame = frame;
  // The name list starts with the dossier's current name, so frame f's name is at f + 1.
  NameIndex = frame + 1;
}

// An index out of range falls back to the current dossier name.
QString TYearSelection::DossierName() const { return FNames.value(NameIndex, FNames.value(0)); }

QString TYearSelection::Choose(int frame, int column, int item) {
  if (frame < 0 || frame >= FFrames.size() || column < 1 || column > kColumns) return QString();
  TCompanyFrame& f = FFrames[frame];
  if (item < 0 || item >= f.Items.size()) return QString();
  // The choice is stored before any check, so the duplicate message below leaves it in place.
  f.Choice[column - 1] = item;
  // <Aucun> needs no check and frees nothing.
  if (item == 0) return QString();
  // Only real years are checked for repeats; <Effacer> may sit in several columns.
  if (item > 1)
    for (int n = 1; n <= kColumns; ++n)
      if (n != column && f.Choice[n - 1] == item)
        return shared::LanguageText(9289, "Cette année a déjà été sélectionnée dans la colonne : %1").arg(n);
  // A column takes its year from one company only, so choosing here resets that column in every
  // other frame.
  for (int other = 0; other < FFrames.size(); ++other)
    if (other != frame) FFrames[other].Choice[column - 1] = 0;
  return QString();
}

QList<TExercice> TYearSelection::CollectExercices() const {
  QList<TExercice> out;
  for (int i = 0; i < FFrames.size(); ++i) {
    const TCompanyFrame& f = FFrames[i];
    for (int n = 1; n <= kColumns; ++n) {
      const int index = f.Choice[n - 1];
      if (index <= 0 || index >= f.Items.size()) continue;
      // Scale is a decimal exponent: ScaleIndex 2 gives 6, millions.
      TExercice e{f.Name, f.ShortName, f.Id, QString(), CurrencyOf[n - 1], QString(), n, ScaleIndex[n - 1] * 3,
                  IdentityFrame == i, f.Source};
      // The second item of a list with years is "<Effacer>" (a list without years has one item).
      if (index == 1 && f.Items[1].Object == 0) {
        // An erase entry carries Choice 0 and no closing date.
        e.Choice = QStringLiteral("0");
      } else {
        // Object 10, the latest library year, gives 0Y, and Object 1 gives -9Y.
        e.Choice = QString::number(f.Items[index].Object - 10) + QLatin1Char('Y');
        e.ClosingDate = f.Items[index].Text;
      }
      out << e;
    }
  }
  return out;
}

QString TYearSelection::CheckCount(int limit) const {
  const auto n = CollectExercices().size();
  // Every collected entry counts toward the limit, erase entries included.
  return n >= 1 && n <= limit ? QString() : shared::LanguageText(9290, "Vous devez sélectionner de 1 à 3 exercices");
}

} // namespace zelvane::imports
