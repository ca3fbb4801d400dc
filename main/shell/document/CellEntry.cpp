/*
 * Checks and rewrites what a user types into a cell of a financial model, and supplies the helpers
 * the entry editors share. EntryCellOf gathers the active cell's facts from the book: position,
 * type, locked flag, number format, a label and heading found beside it, and the valuation book's
 * free-text rows found by their codes. CheckCellEntry takes those facts. It tokenises the text
 * with text::TypedNumberError. Numbers go through ValueKindOf, CheckInputValue, CheckVatRate and
 * the values or bounds stated in the label; anything else goes through TextAllowed. Each result
 * either refuses with a message or asks a yes/no question, and CheckTypedInput reuses the same
 * checks for numeric fields outside the sheet.
 */
#include "main/shell/document/CellEntry.h"

#include "platform/sheet/api/Book.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zelvane::app {

namespace {

// A closing date of the history is a date, never an amount, whatever it holds.
bool IsClosingDate(const TEntryCell& cell) {
  // Holds only in the history window, only when the coded date row was found (above 0), and only
  // on that row.
  return cell.Kind == shared::ckHistory && cell.HistoryDateRow > 0 && cell.Row == cell.HistoryDateRow;
}

bool IsAmountCell(const TEntryCell& cell) {
  // A number (type 1), or an unlocked formula giving a number (type -1); the closing-date row is
  // excluded even when it holds a date serial.
  return !IsClosingDate(cell) && (cell.Type == 1 || (!cell.Locked && cell.Type == -1));
}

// A digit placeholder or a percent sign marks a number format; "@" or "General" has none, so such
// heading cells accept names.
bool HasNumberFormat(const QString& format) {
  return format.contains(u'0') || format.contains(u'#') || format.contains(u'%');
}

// A range whose code row was not found (0) matches no row.
bool Between(int row, int first, int last) { return first > 0 && last > 0 && row >= first && row <= last; }

// Free text is accepted there.
bool TextAllowed(const TEntryCell& cell) {
  // Only two valuation areas take text: columns 2 and 3 of the comparables rows (or the extra
  // row), and columns 3 to 6 of the WACC row.
  if (cell.Kind == shared::ckValuation) {
    if (cell.SheetName == QLatin1String("TransactionsComparables") && (cell.Col == 2 || cell.Col == 3) &&
        (Between(cell.Row, cell.ComparablesFirst, cell.ComparablesLast) || (cell.ComparablesExtra > 0 && cell.Row == cell.ComparablesExtra)))
      return true;
    if (cell.SheetName == QLatin1String("CmpcWacc") && cell.Col >= 3 && cell.Col <= 6 && cell.WaccRow > 0 && cell.Row == cell.WaccRow)
      return true;
  }
  // The components' heading rows take names; a figure's input there (a number format) does not.
  if (cell.Kind == shared::ckComponents && cell.Row <= 27 && !HasNumberFormat(cell.NumberFormat)) return true;
  // Elsewhere only the closing-date row accepts text, since a date is typed as text there.
  return IsClosingDate(cell);
}

// A "%" inside double-quoted literal text does not count, so a format like 0.0" %" is no
// percentage.
bool IsPercentFormat(const QString& format) {
  bool quoted = false;
  for (QChar c : format) {
    if (c == u'"') quoted = !quoted;
    else if (c == u'%' && !quoted) return true;
  }
  return false;
}

// A number with at most two decimals, its thousands spaced as the French write them.
QString FormatSpaced(double value) {
  // Example: 1234567.5 gives "1234567.50", trimmed to "1234567.5", then "1234567,5"; spaces go in
  // at 4 then 1, giving "1 234 567,5".
  QString t = QString::number(value, 'f', 2);
  while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.'))) t.chop(1);
  t.replace(u'.', u',');
  const qsizetype dot = t.indexOf(u',') < 0 ? t.size() : t.indexOf(u',');
  const int firstDigit = t.startsWith(u'-') ? 1 : 0;
  // Inserting from the right keeps earlier indices valid; U+202F is a narrow no-break space, and
  // the firstDigit bound keeps "-123" from becoming "- 123".
  for (qsizetype i = dot - 3; i > firstDigit; i -= 3) t.insert(i, QChar(0x202F));
  return t;
}

// The value is a fraction: 0.255 gives "25,5 %".
QString FormatPercent(double fraction) { return FormatSpaced(fraction * 100) + QStringLiteral(" %"); }

// Beyond a thousand billion a figure is more likely a slip of the keyboard than a company's.
constexpr double kUnusualMagnitude = 1e12;
// No VAT rate in force goes beyond 27 %.
constexpr double kUnusualVatRate = 0.30;

// Case-insensitive, word-bounded match of the French, English or German phrase anywhere in the
// label.
bool IsVatRate(const QString& label) {
  static const QRegularExpression vat(QStringLiteral("\\b(taux de tva|vat rate|umsatzsteuersatz|mehrwertsteuersatz)\\b"),
                                      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return vat.match(label).hasMatch();
}

// The bounds a label states for its input at the end of a bracket or before a semicolon in it, as in
// "(1 à 12)", "(mois, 0 à 3)", "(1 to 12)", "(1 bis 12)" or "(1 à 3 ; puis tous les trois mois)".
bool StatedBounds(const QString& label, double& low, double& high) {
  // A bracket or ", ", two signed integers joined by "à", "to" or "bis", then ")" or ";"; only the
  // first match is read.
  static const QRegularExpression bounds(QStringLiteral("(?:\\(|, )(-?\\d+) (?:à|to|bis) (-?\\d+) ?[);]"));
  const QRegularExpressionMatch m = bounds.match(label);
  if (!m.hasMatch()) return false;
  low = m.captured(1).toDouble();
  high = m.captured(2).toDouble();
  // Equal or reversed bounds, as in "(5 à 5)", count as no bounds.
  return low < high;
}

// The values a label lists for its input in a bracket, each number with at most a word after it, as
// in "(12, 4 ou 1)", "(12, 4 oder 1)" or "(12 mensuelles, 4 trimestrielles, 1 annuelle)"; `listed`
// is the bracket's text.
bool StatedChoices(const QString& label, std::vector<double>& choices, QString& listed) {
  static const QRegularExpression bracket(QStringLiteral("\\(([^()]*)\\)"));
  static const QRegularExpression separator(QStringLiteral(",\\s*|\\s+(?:ou|or|oder)\\s+"));
  static const QRegularExpression choice(QStringLiteral("^(-?\\d+)(?:\\s+\\w+)?$"), QRegularExpression::UseUnicodePropertiesOption);
  // Brackets are tried in order and the first whose every part is a choice wins: "(mois, 0 à 3)"
  // splits into "mois" and "0 à 3", neither a choice, so it is passed over.
  for (auto it = bracket.globalMatch(label); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QStringList parts = m.captured(1).trimmed().split(separator);
    std::vector<double> values;
    for (const QString& part : parts)
      if (const QRegularExpressionMatch c = choice.match(part.trimmed()); c.hasMatch()) values.push_back(c.captured(1).toDouble());
    // At least two parts are needed, so "(1 à 3 ; puis tous les trois mois)", a single part, lists
    // nothing.
    if (parts.size() >= 2 && values.size() == std::size_t(parts.size())) {
      choices = values;
      listed = m.captured(1).trimmed();
      return true;
    }
  }
  return false;
}

// Up to 15 significant digits, a decimal comma and no grouping: 2.5 gives "2,5".
QString FormatCount(double value) { return QString::number(value, 'g', 15).replace(u'.', u','); }

// What the label of the input states it takes: one of the values it lists, or a whole number
// within its bounds. Accepted when the label states nothing.
TEntryResult CheckStatedValues(const QString& label, double value, const QString& name) {
  std::vector<double> choices;
  QString listed;
  // Exact double comparison: with "(12, 4 ou 1)", 6 is refused and 4 goes on to the bounds check.
  if (StatedChoices(label, choices, listed) && std::find(choices.begin(), choices.end(), value) == choices.end())
    return {false, shared::LanguageText(9836, "%1 : %2 n'est pas une des valeurs de la saisie (%3). L'ancienne valeur est gardée.")
                       .arg(name, FormatCount(value), listed), {}};
  double low = 0, high = 0;
  // A label with no bounds accepts the value.
  if (!StatedBounds(label, low, high)) return {};
  if (value < low || value > high)
    return {false, shared::LanguageText(9840, "%1 : %2 est hors des bornes de la saisie (de %3 à %4). L'ancienne valeur est gardée.")
                       .arg(name, FormatCount(value), FormatCount(low), FormatCount(high)), {}};
  // Months and levels are counted whole.
  if (value != std::floor(value))
    return {false, shared::LanguageText(9835, "%1 : %2 n'est pas un nombre entier (de %3 à %4). L'ancienne valeur est gardée.")
                       .arg(name, FormatCount(value), FormatCount(low), FormatCount(high)), {}};
  return {};
}

} // namespace

// A percent format wins over the label; otherwise a count word makes the input non-negative, and
// anything else is an amount.
TValueKind ValueKindOf(const QString& numberFormat, const QString& label) {
  if (IsPercentFormat(numberFormat)) return TValueKind::Percent;
  // Counts and durations: a headcount, units sold and their price, days, months, years, instalments a year.
  static const QRegularExpression countWords(
      QStringLiteral("\\b(effectifs?|unités vendues|prix unitaire|jours|mois|durée|années|échéances|headcount|units sold|unit price|days|"
                     "months?|term|years|instalments|beschäftigte\\w*|verkaufte einheiten|stückpreis|tage|monate?|\\w*monat|laufzeit|"
                     "\\w*dauer|jahre|raten)\\b"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return countWords.match(label).hasMatch() ? TValueKind::NonNegative : TValueKind::Amount;
}

// simplified() collapses inner blanks; an empty label yields the heading alone, which may itself
// be empty.
QString InputName(const QString& label, const QString& heading) {
  const QString l = label.simplified(), h = heading.simplified();
  if (l.isEmpty()) return h;
  return h.isEmpty() ? shared::LanguageText(8350, "« %1 »").arg(l) : shared::LanguageText(8351, "« %1 » (%2)").arg(l, h);
}

TEntryResult CheckInputValue(TValueKind kind, double value, const QString& name) {
  const QString prefix = name.isEmpty() ? QString() : shared::LanguageText(8352, "%1 : ").arg(name);
  // NaN and infinities are refused before any kind check.
  if (!std::isfinite(value)) return {false, prefix + shared::LanguageText(8353, "la valeur saisie n'est pas un nombre utilisable."), {}};
  switch (kind) {
  case TValueKind::NonNegative:
    if (value < 0)
      return {false, prefix + shared::LanguageText(8354, "la valeur ne peut pas être négative (un effectif, une quantité, un prix, des "
                                                      "jours, des mois ou des années). L'ancienne valeur est gardée."), {}};
    break;
  case TValueKind::Percent:
    // Limits are on the fraction: -1 to 10 is -100 % to 1,000 %; 2.5 passes but above 2 asks about
    // "250 %".
    if (value < -1 || value > 10)
      return {false, prefix + shared::LanguageText(8355, "%1 est hors des limites d'un pourcentage (de -100 % à 1 000 %). "
                                                      "L'ancienne valeur est gardée.").arg(FormatPercent(value)), {}};
    if (value > 2)
      return {true, {}, prefix + shared::LanguageText(8356, "%1 : un pourcentage de plus de 200 % est inhabituel. "
                                                         "Garder cette valeur ?").arg(FormatPercent(value))};
    break;
  case TValueKind::Amount: break;
  }
  // Amounts and counts that passed their own check are still asked about from a thousand billion
  // up, whatever their sign.
  if (kind != TValueKind::Percent && std::abs(value) >= kUnusualMagnitude)
    return {true, {}, prefix + shared::LanguageText(9839, "%1 est une valeur inhabituelle (mille milliards ou plus). "
                                                       "Garder cette valeur ?").arg(FormatSpaced(value))};
  return {};
}

TEntryResult CheckVatRate(double value, const QString& name) {
  // Only 0 to 0.30 inclusive passes silently; a negative rate is asked about, not refused.
  if (value >= 0 && value <= kUnusualVatRate) return {};
  const QString prefix = name.isEmpty() ? QString() : shared::LanguageText(8352, "%1 : ").arg(name);
  return {true, {}, prefix + shared::LanguageText(9838, "un taux de TVA de %1 est inhabituel (les taux en vigueur vont de 0 à 27 %). "
                                                     "Garder cette valeur ?").arg(FormatPercent(value))};
}

TEntryResult CheckTypedInput(TValueKind kind, const QString& text, const QString& name, QChar decimalSeparator) {
  // A blank field is accepted with no message.
  if (text.trimmed().isEmpty()) return {};
  double value = 0;
  if (!ReadTypedNumber(text, decimalSeparator, value))
    return {false, shared::LanguageText(8357, "%1 : « %2 » n'est pas un nombre. L'ancienne valeur est gardée.").arg(name, text.trimmed()), {}};
  // A percentage field takes 40 or 40 % alike.
  if (kind == TValueKind::Percent && !text.contains(u'%')) value /= 100;
  return CheckInputValue(kind, value, name);
}

QChar TypingGroupSeparator(QChar decimalSeparator) {
  const QChar settings = text::FormatSettings().ThousandSeparator;
  // The settings' separator counts only when it is "." or "," and differs from the decimal
  // separator; any other setting falls through to the interface-language rule.
  if (settings == u'.' || settings == u',') return settings == decimalSeparator ? QChar() : settings;
  // German writes its thousands with ".", whatever the settings hold.
  return decimalSeparator == u',' && shared::LibraryLanguageIndex() == 3 ? QChar(u'.') : QChar();
}

bool ReadTypedNumber(const QString& text, QChar decimalSeparator, double& value) {
  QString bare = text;
  const bool percent = bare.contains(u'%');
  // Every "%" is removed wherever it stands before tokenising, so "12,5 %" reads as 12.5 and then
  // becomes 0.125.
  bare.remove(u'%');
  QString plain;
  if (text::TypedNumberError(bare, decimalSeparator, TypingGroupSeparator(decimalSeparator), &plain) != 0) return false;
  bool ok = false;
  // The plain text is parsed with the C locale, which reads "." as the decimal point.
  value = QLocale::c().toDouble(plain, &ok);
  if (!ok) return false;
  if (percent) value /= 100;
  return true;
}

int NumberErrorPosition(const QString& text, QChar decimalSeparator) {
  // Unlike ReadTypedNumber, "%" is not stripped, so it is reported as an offending character.
  return text::TypedNumberError(text, decimalSeparator, TypingGroupSeparator(decimalSeparator));
}

TEntryResult CheckCellEntry(const TEntryCell& cell, QString& text, QChar decimalSeparator, bool developerMode) {
  // Developer mode skips every check and leaves the text as typed.
  if (developerMode) return {};
  // A lone "-" is refused with a hint to type "=" first.
  if (text == QLatin1String("-"))
    return {false, shared::LanguageText(8358, "Pour saisir une référence de cellule négative, vous devez d'abord taper '=' devant le signe '-'")};
  // Any exception thrown by the checks accepts the entry as it stands.
  try {
    const QString t = text.left(255);
    // Tested before the zero rule, so a carrying amount cell is emptied rather than set to 0.
    if (t.trimmed().isEmpty() && cell.Carries) { // emptied: the carried figure shows again
      text.clear();
      return {};
    }
    if (t.trimmed().isEmpty() && IsAmountCell(cell)) {
      text = QStringLiteral("0");
      return {};
    }
    QString bare = t;
    bare.remove(u'%');
    QString plain;
    // Position 0 means the text reads as a number and `plain` holds it; otherwise the position is
    // the 1-based index of the offending character.
    const int position = text::TypedNumberError(bare, decimalSeparator, TypingGroupSeparator(decimalSeparator), &plain);
    // A percent cell reads a bare number as a percentage, whatever the editor held before it.
    const bool percent = t.contains(u'%') || (position == 0 && IsPercentFormat(cell.NumberFormat) && !IsClosingDate(cell));
    // The entry as the sheet reads it: no thousands, the locale's decimal separator.
    const QString number = QString(plain).replace(u'.', decimalSeparator) + (percent ? QStringLiteral("%") : QString());
    const QString name = InputName(cell.Label, cell.Heading);
    // Example with ",": "12.5" in a percent-format cell gives plain "12.5" and number "12,5%",
    // which reads as 0.125, passes the checks and becomes the cell's text.
    if (position == 0) {
      // The closing-date row skips value checks but is still rewritten at the end.
      if (!IsClosingDate(cell)) {
        double value = 0;
        if (ReadTypedNumber(number, decimalSeparator, value)) {
          const TValueKind kind = ValueKindOf(cell.NumberFormat, cell.Label);
          TEntryResult checked = CheckInputValue(kind, value, name);
          // A refusal returns at once; a question is held until the other checks have run.
          if (!checked.Accepted) return checked;
          // The VAT question replaces the result only when no other question was raised.
          if (checked.Question.isEmpty() && kind == TValueKind::Percent && IsVatRate(cell.Label)) checked = CheckVatRate(value, name);
          if (kind != TValueKind::Percent)
            if (TEntryResult stated = CheckStatedValues(cell.Label, value, name); !stated.Accepted) return stated;
          text = number;
          return checked;
        }
      }
      // A number that ReadTypedNumber rejects is still written in the sheet's form, with no
      // checks.
      text = number;
      return {};
    }
    // Formulas and the free-text cells keep the text as typed.
    if (t.startsWith(u'=') || TextAllowed(cell)) return {};
    // The position is 1-based; one past the text yields a null character.
    const QChar offending = position <= t.size() ? t[position - 1] : QChar();
    // Named as the other checks name their input, when the input has a name.
    if (!name.isEmpty())
      return {false, shared::LanguageText(9837, "%1 : la valeur saisie n'est pas correcte\rModifiez le caractère n° %2 : \"%3\"")
                         .arg(name, QString::number(position), QString(offending))};
    return {false, shared::LanguageText(8359, "La valeur saisie n'est pas correcte\rModifiez le caractère n° %1 : \"%2\"").arg(QString::number(position), QString(offending))};
  } catch (...) {
    return {};
  }
}

TEntryCell EntryCellOf(sheet::TBook& book, int kind, int historyDateRow) {
  TEntryCell cell;
  cell.Kind = kind;
  cell.SheetName = book.SheetName(book.Sheet());
  cell.Row = book.Row();
  cell.Col = book.Col();
  cell.Type = book.Type(cell.Row, cell.Col);
  cell.Carries = book.Carries(cell.Row, cell.Col);
  bool hidden = false;
  // Only the locked flag is kept; the hidden flag is discarded.
  book.GetProtection(cell.Locked, hidden);
  cell.HistoryDateRow = historyDateRow;
  cell.NumberFormat = book.CellFormat().NumberFormat;
  // The label: the longest text left of the cell among the first columns; the heading: the last
  // title row's text above it.
  for (int c = 1; c < std::min(cell.Col, 5); ++c) {
    // Scans columns 1 to min(col,5)-1, taking the longest text cell; on equal lengths the leftmost
    // wins.
    const QString t = book.Text(cell.Row, c).trimmed();
    if (t.size() > cell.Label.size() && std::abs(book.Type(cell.Row, c)) == sheet::ctText) cell.Label = t;
  }
  // Walks up from the last fixed row, or from the row above when that is lower, stopping at the
  // first non-empty text.
  for (int r = std::min(book.FixedRows(), cell.Row - 1); r >= 1 && cell.Heading.isEmpty(); --r)
    cell.Heading = book.Text(r, cell.Col).trimmed();
  // The free-text rows are looked up only for the valuation book's two sheets; the other fields
  // stay 0.
  if (kind == shared::ckValuation) {
    if (cell.SheetName == QLatin1String("TransactionsComparables")) {
      // Rows compared as integers: the range may lie beyond row 255.
      cell.ComparablesFirst = shared::FindCodeRow(&book, QStringLiteral("4000"));
      cell.ComparablesLast = shared::FindCodeRow(&book, QStringLiteral("15000"));
      cell.ComparablesExtra = shared::FindCodeRow(&book, QStringLiteral("116000-1000"));
    } else if (cell.SheetName == QLatin1String("CmpcWacc")) {
      cell.WaccRow = shared::FindCodeRow(&book, QStringLiteral("31000"));
    }
  }
  return cell;
}

QString ClosingDatesOrderWarning(const sheet::TBook& book, int row, int col, const QString& entry) {
  // Indexed by column minus 3: column 3 is N-2, column 5 is N.
  const char* const ranks[] = {"N-2", "N-1", "N"};
  struct TYear {
    int Rank;
    QDate Date;
  };
  std::vector<TYear> years;
  for (int c = 3; c <= 5; ++c) {
    QDate date;
    // The column being edited is read from the typed entry, not from the sheet; others from a date
    // serial or their text.
    if (c == col) text::TryStrToDate(entry.trimmed(), date);
    else if (std::abs(book.Type(row, c)) == sheet::ctNumber) date = text::SerialToDate(book.Number(row, c));
    else text::TryStrToDate(book.Text(row, c).trimmed(), date);
    if (date.isValid()) years.push_back({c - 3, date});
  }
  // Only consecutive valid dates are compared, so an empty column is skipped and equal dates also
  // warn. Example: 31/12/2023 in column 3, column 4 empty, and 31/12/2022 in column 5 names N
  // against N-2.
  for (std::size_t i = 1; i < years.size(); ++i)
    if (years[i].Date <= years[i - 1].Date)
      return shared::LanguageText(8361, "La date de clôture de la colonne %1 (%2) ne suit pas celle de la colonne %3 (%4) : les exercices "
                                 "vont de N-2 à N, de gauche à droite, et les variations comme la prévision en dépendent.\r"
                                 "Corrigez les dates ou utilisez « Décaler ou permuter les exercices ».")
          .arg(QLatin1String(ranks[years[i].Rank]), text::DateToStr(years[i].Date), QLatin1String(ranks[years[i - 1].Rank]),
               text::DateToStr(years[i - 1].Date));
  return QString();
}

// An amount cell that carries a figure is emptied instead, matching the blank-entry order in
// CheckCellEntry.
bool KeyClearsToZero(const TEntryCell& cell) { return IsAmountCell(cell) && !cell.Carries; }

} // namespace zelvane::app
