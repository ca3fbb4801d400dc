/*
 * Builds the texts around a graph: the scale choices and their factors, grouped numbers, unit
 * captions for axes and titles, period row labels cut down to their year, paper versions of
 * on-screen hints and default title words in the current language. Scale items 0 to 3 mean the
 * same thing in ScaleItems, ScaleText, ScaleItemOfFactor and AutoScaleItem. The no-break space
 * written by GroupedInteger is the separator ShortUnitText and ValueAxisFormat expect. Most
 * functions are pure string work; the language ones read shared::LanguageText, and IsDefaultText
 * keeps three language libraries in static storage.
 */
#include "main/output/graphs/GraphLabels.h"
#include "platform/ini/Folders.h"
#include "shared/LanguageLibrary.h"

#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <cmath>

namespace zelvane::graphs {

namespace {
const QChar kNbsp(0x00A0);
}

QStringList ScaleItems() {
  return {shared::LanguageText(8316, "Unités"), shared::LanguageText(8317, "Milliers"), shared::LanguageText(8318, "Millions"), shared::LanguageText(8319, "Milliards")};
}

// Items 0 to 3 as in ScaleItems; any other item gives "1".
QString ScaleText(int item) {
  switch (item) {
  case 1: return QStringLiteral("1000");
  case 2: return QStringLiteral("1000000");
  case 3: return QStringLiteral("1000000000");
  default: return QStringLiteral("1");
  }
}

// The factor is the inverse of the scale, and the thresholds sit between the powers: 0.001 gives
// 1, 0.000001 gives 2, 0.000000001 gives 3, and 1 gives 0.
int ScaleItemOfFactor(double factor) {
  if (factor < 0.0000001) return 3;
  if (factor < 0.0001) return 2;
  if (factor < 0.01) return 1;
  return 0;
}

int AutoScaleItem(double axisMaximum, int currentItem) {
  // The axis maximum is brought back to units. Example: 12.4 in millions (item 2) gives
  // 12,000,000, which is past 9,999,999, so 2. A non-finite or oversized value counts as huge and
  // gives 3; a negative one gives 0.
  const double plain = std::round(axisMaximum) * std::pow(10.0, 3 * std::clamp(currentItem, 0, 3));
  const long long m = std::isfinite(plain) && std::fabs(plain) < 9.2e18 ? static_cast<long long>(plain) : 9'999'999'999'999LL;
  if (m < 9'999) return 0;
  if (m < 9'999'999) return 1;
  if (m < 9'999'999'999LL) return 2;
  return 3;
}

QString FirstScaleItem(const QStringList& currencyCaptions) {
  // A shared currency caption is shown when every column has it; no captions or mixed captions
  // give the plain-units item.
  if (currencyCaptions.isEmpty()) return ScaleItems().front();
  for (const QString& c : currencyCaptions)
    if (c != currencyCaptions.front()) return ScaleItems().front();
  return currencyCaptions.front();
}

QString GroupedInteger(double value) {
  QString text = text::FormatFloat(QStringLiteral("#,##0"), value);
  const QChar separator = text::FormatSettings().ThousandSeparator;
  // A plain-space separator becomes a no-break space, which keeps the groups on one line and
  // matches the patterns of ShortUnitText.
  if (separator == QLatin1Char(' ')) text.replace(separator, kNbsp);
  return text;
}

QString UnitLabel(const QString& power, int scaleItem, double factor, const QString& caption) {
  // Power "0" in plain units shows the caption alone; an unreadable power counts as 0.
  if (power.trimmed() == QLatin1String("0") && scaleItem == 0) return caption;
  bool ok = false;
  const int e = power.trimmed().toInt(&ok);
  const int p = ok ? e : 0;
  // A zero factor would give an endless number: the unit stays plain.
  const double f = factor > 0 && std::isfinite(factor) ? factor : 1.0;
  // Example: power "3" with factor 1 gives "x 1 000 EUR"; power "0" with factor 0.001 gives 1 /
  // 0.001 = 1000, the same label; a negative power gives "/ ".
  return (p >= 0 ? QStringLiteral("x ") : QStringLiteral("/ ")) + GroupedInteger(std::round(std::pow(10.0, std::abs(p)) / f)) +
         QLatin1Char(' ') + caption;
}

namespace {
// The closing line of a period: "Clôture : 31/12/2024", or its German label "Abschluss: 31/12/2024".
const QStringList& ClosingWords() {
  static const QStringList words{QStringLiteral("Clôture"), QStringLiteral("Abschluss"), QStringLiteral("Closing")};
  return words;
}
} // namespace

QString PeriodRowLabel(const QString& label, int level) {
  QString text = QLatin1Char(' ') + label;
  for (const QString& word : ClosingWords()) {
    if (!text.contains(word)) continue;
    // What stands after the word, its colon and the day and month ("31/12/"): the year.
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.indexOf(QStringLiteral(": "));
    const qsizetype cut = colon >= 0 ? colon + 2 + 6 : 16;
    const int keep = std::max<qsizetype>(0, trimmed.size() - cut);
    text = QStringLiteral("  ") + text.right(keep);
    if (level == 3) text.prepend(QLatin1Char(' '));
    break;
  }
  return text;
}

QString WithoutClosingWord(QString label) {
  for (const QString& word : ClosingWords()) {
    // The first word found with a colon after it is removed, with the colon and the spaces that
    // follow: "Clôture : 31/12/2024" gives "31/12/2024". A word without a colon after it lets the
    // next word be tried.
    const qsizetype at = label.indexOf(word);
    if (at < 0) continue;
    const qsizetype colon = label.indexOf(u':', at);
    if (colon < 0) continue;
    qsizetype end = colon + 1;
    while (end < label.size() && label[end] == u' ') ++end;
    label.remove(at, end - at);
    break;
  }
  return label;
}

QString ShortUnitText(QString text) {
  const auto pattern = [](const char* s) { return QString::fromLatin1(s).replace(QLatin1Char('_'), kNbsp); };
  // The longest pattern goes first, so that "x 1 000" cannot take the start of "x 1 000 000"; then
  // any "x 1" left is removed. Example: "x 1 000 000 EUR" gives "M EUR".
  text.replace(pattern("x 1_000_000_000"), QStringLiteral("Mds"));
  text.replace(pattern("x 1_000_000"), QStringLiteral("M"));
  text.replace(pattern("x 1_000"), QStringLiteral("K"));
  text.replace(QStringLiteral("x 1"), QString());
  return text;
}

QString AxisUnitText(int scaleItem, const QString& currency, const QStringList& columnUnitLabels) {
  QStringList shown;
  // Blank and repeated labels are dropped, and the trimmed labels compared.
  for (const QString& l : columnUnitLabels)
    if (!l.trimmed().isEmpty() && !shown.contains(l.trimmed())) shown << l.trimmed();
  // One shared label gives its short form with "K " lowered to "k "; otherwise the scale's prefix
  // and the currency, so item 1 with "EUR" gives "k EUR" and item 0 gives "EUR".
  if (shown.size() == 1) {
    QString unit = ShortUnitText(shown.front()).trimmed();
    if (unit.startsWith(QStringLiteral("K "))) unit[0] = QLatin1Char('k');
    return unit;
  }
  static const char* const prefixes[] = {"", "k", "M", "Md"};
  const QString prefix = QString::fromLatin1(prefixes[std::clamp(scaleItem, 0, 3)]);
  return (prefix + QLatin1Char(' ') + currency.trimmed()).trimmed();
}

QString TitleWithUnit(const QString& title, const QString& unit) {
  if (unit.isEmpty()) return title;
  if (title.trimmed().isEmpty()) return unit;
  return title.trimmed() + QStringLiteral(" (") + unit + QLatin1Char(')');
}

QString ValueAxisFormat() {
  // Positive values in groups of three joined by no-break spaces; negatives in red between
  // parentheses.
  const QString part = QStringLiteral("###") + kNbsp + QStringLiteral("### ### ##0");
  return part + QStringLiteral(";[Red](") + part + QLatin1Char(')');
}

QString PaperText(const QString& text) {
  // The clause about the mouse, in each label language.
  static const char* const screenOnly[] = {"survol", "unter der Maus", "under the mouse"};
  QStringList kept;
  // Clauses are split on ';' and any one mentioning the mouse in one of the three languages is
  // dropped. Example: "Valeurs ; survol pour le détail" gives "Valeurs".
  for (const QString& clause : text.split(QLatin1Char(';'))) {
    bool screen = false;
    for (const char* words : screenOnly) screen = screen || clause.contains(QLatin1String(words), Qt::CaseInsensitive);
    if (!screen) kept << clause.trimmed();
  }
  // French sets its semicolon apart, German and English do not.
  const bool closeUp = text.contains(QStringLiteral("; ")) && !text.contains(QStringLiteral(" ;"));
  return kept.join(closeUp ? QStringLiteral("; ") : QStringLiteral(" ; "));
}

QString OffZeroAxisNote() { return QStringLiteral(" – ") + shared::LanguageText(8640, "axe ne partant pas de 0"); }

namespace {

// A text the program writes by default, in any of its languages: `french` or the text of `id` in
// one of the language libraries.
bool IsDefaultText(const QString& text, int id, const char* french) {
  // The French literal is checked first; otherwise the libraries of languages 1 to 3 are tried,
  // and a library that does not load is skipped.
  if (text == QString::fromUtf8(french)) return true;
  static shared::TLanguageLibrary libraries[3];
  for (int i = 0; i < 3; ++i)
    if (libraries[i].LoadIndex(ini::ProgramFolder(), i + 1) && libraries[i].Find(id) == text) return true;
  return false;
}

} // namespace

QString ShownTitleWord(const QString& stored) {
  // A title word the dossier keeps as the program wrote it by default, in whichever language.
  static const struct {
    int Id;
    const char* French;
  } defaults[] = {{9360, "Hypothèse"}, {9361, "optimiste"}, {9362, "probable"}, {9363, "pessimiste"}, {9364, "Prévision"}};
  // A stored word matching a default in any language is shown in the current language; any other
  // text stays as stored.
  for (const auto& d : defaults)
    if (IsDefaultText(stored, d.Id, d.French)) return shared::LanguageText(d.Id, d.French);
  return stored;
}

QString AllSeriesText() { return shared::LanguageText(8639, "TOUS"); }

QString HintValueLine(const QString& name, const QString& value) { return shared::LanguageText(8643, "%1 : %2").arg(name, value); }

} // namespace zelvane::graphs
