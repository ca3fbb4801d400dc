/*
 * Works out, for change columns 6 and 7 of the "Historique" sheet, how much a ratio row moved
 * between its two neighbouring year figures as they are displayed, and supplies the spreadsheet
 * number format and headings that show that change. RatioChangeOf reads the later figure's number
 * format for its decimals and percent sign, rounds each figure to what is shown before
 * subtracting, and picks a unit. RatioChangeFormat then builds a positive;negative;zero format
 * from that result, with the localized unit text from UnitText.
 */
#include "main/output/print/ChangeColumns.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellFormat.h"
#include "shared/LanguageLibrary.h"

#include <QRegularExpression>
#include <cmath>

namespace zelvane::print {

namespace {

// The decimals a number format shows in its first section ("0.00;-0.00" gives 2).
int FormatDecimals(const QString& format) {
  const QString first = format.section(u';', 0, 0);
  const qsizetype dot = first.indexOf(u'.');
  if (dot < 0) return 0;
  int n = 0;
  // Counting stops at the first other character, so "0.0%" gives 1.
  for (qsizetype i = dot + 1; i < first.size() && (first[i] == u'0' || first[i] == u'#'); ++i) ++n;
  return n;
}

QString UnitText(const TRatioChange& change) {
  switch (change.Unit) {
  case TChangeUnit::Points: return shared::LanguageText(9450, "pt");
  case TChangeUnit::Days: return shared::LanguageText(9903, "j");
  // Below 2 in absolute value the singular is used, so 1.5 gives "an" and 2 gives "ans".
  case TChangeUnit::Years: return std::abs(change.Value) < 2 ? shared::LanguageText(9904, "an") : shared::LanguageText(9905, "ans");
  case TChangeUnit::Plain: break;
  }
  return {};
}

} // namespace

std::optional<TRatioChange> RatioChangeOf(const sheet::TBook& book, int sheet, int row, int col) {
  if ((col != 6 && col != 7) || book.SheetName(sheet).compare(QStringLiteral("Historique"), Qt::CaseInsensitive) != 0 ||
      book.Text(sheet, row, col).trimmed().isEmpty())
    return std::nullopt;
  // Column 6 compares columns 4 and 3, and column 7 compares columns 5 and 4.
  const int after = col - 2, before = col - 3;
  // An amount's change shows a percentage; a ratio's its difference, a number without one.
  const QString format = book.CellFormat(sheet, row, after).NumberFormat;
  const QString changeFormat = book.CellFormat(sheet, row, col).NumberFormat;
  // A change cell whose format shows a percentage is an amount's change, which is left as the
  // sheet gives it.
  if (format.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0 ||
      changeFormat.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0 || changeFormat.section(u';', 0, 0).contains(u'%') ||
      book.Text(sheet, row, after).trimmed().isEmpty() || book.Text(sheet, row, before).trimmed().isEmpty())
    return std::nullopt;
  TRatioChange change;
  const bool rate = format.section(u';', 0, 0).contains(u'%');
  change.Decimals = FormatDecimals(format);
  // For format "0.0%" with figures 0.125 and 0.106, the scale is 10·100 = 1000, so 125 − 106 = 19
  // and Value = 1.9 points.
  const double scale = std::pow(10.0, change.Decimals) * (rate ? 100 : 1);
  const double shown = std::round(book.Number(sheet, row, after) * scale) - std::round(book.Number(sheet, row, before) * scale);
  change.Value = shown == 0 ? 0.0 : shown / std::pow(10.0, change.Decimals);
  if (rate) change.Unit = TChangeUnit::Points;
  else if (change.Decimals == 0) change.Unit = TChangeUnit::Days;
  else {
    // A duration in years says so at the end of its label: "(années)", "(Jahre)", "(years)".
    static const QRegularExpression years(QStringLiteral("\\((années|ans|jahre|years)\\)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    change.Unit = book.Text(sheet, row, 1).contains(years) ? TChangeUnit::Years : TChangeUnit::Plain;
  }
  return change;
}

QString RatioChangeFormat(const TRatioChange& change) {
  QString figure = QStringLiteral("0");
  if (change.Decimals > 0) figure += u'.' + QString(change.Decimals, u'0');
  const QString unit = UnitText(change);
  // The unit is quoted as literal text after a non-breaking space, so the cell value stays a
  // number.
  if (!unit.isEmpty()) figure += QStringLiteral("\"\u00A0%1\"").arg(unit);
  // The three sections are positive, negative and zero, so a positive change carries an explicit
  // "+".
  return QStringLiteral("+%1;-%1;%1").arg(figure);
}

QString ChangeColumnYears(int col) {
  if (col == 6) return shared::LanguageText(9901, "Var. N-1 / N-2");
  if (col == 7) return shared::LanguageText(9902, "Var. N / N-1");
  return {};
}

QString ChangeColumnUnits() { return shared::LanguageText(9900, "(% ou écart)"); }

} // namespace zelvane::print
