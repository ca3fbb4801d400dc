#include "main/shell/document/CellEntry.h"

#include "platform/sheet/api/Book.h"
#include "platform/text/DateText.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QDate>
#include <vector>

namespace zelvane::app {

namespace {

// A closing date of the history is a date, never an amount, whatever it holds.
bool IsClosingDate(const TEntryCell& cell) {
  return cell.Kind == shared::ckHistory && cell.HistoryDateRow > 0 && cell.Row == cell.HistoryDateRow;
}

bool IsAmountCell(const TEntryCell& cell) {
  return !IsClosingDate(cell) && (cell.Type == 1 || (!cell.Locked && cell.Type == -1));
}

bool Between(int row, int first, int last) { return first > 0 && last > 0 && row >= first && row <= last; }

// Free text is accepted there.
bool TextAllowed(const TEntryCell& cell) {
  if (cell.Kind == shared::ckValuation) {
    if (cell.SheetName == QLatin1String("TransactionsComparables") && (cell.Col == 2 || cell.Col == 3) &&
        (Between(cell.Row, cell.ComparablesFirst, cell.ComparablesLast) || (cell.ComparablesExtra > 0 && cell.Row == cell.ComparablesExtra)))
      return true;
    if (cell.SheetName == QLatin1String("CmpcWacc") && cell.Col >= 3 && cell.Col <= 6 && cell.WaccRow > 0 && cell.Row == cell.WaccRow)
      return true;
  }
  if (cell.Kind == shared::ckComponents && cell.Row <= 27) return true;
  return IsClosingDate(cell);
}

} // namespace

int NumberErrorPosition(const QString& text, QChar decimalSeparator) {
  const int n = int(text.size());
  int i = 0;
  auto digits = [&] {
    const int start = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i;
    return i - start;
  };
  while (i < n && text[i] == u' ') ++i;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  int mantissa = digits();
  if (i < n && (text[i] == u'.' || text[i] == decimalSeparator)) {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return std::min(i, n) + 1;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    if (digits() == 0) return i + 1;
  }
  while (i < n && text[i] == u' ') ++i;
  return i < n ? i + 1 : 0;
}

TEntryResult CheckCellEntry(const TEntryCell& cell, QString& text, QChar decimalSeparator, bool developerMode) {
  if (developerMode) return {};
  if (text == QLatin1String("-"))
    return {false, QStringLiteral("Pour saisir une référence de cellule négative, vous devez d'abord taper '=' devant le signe '-'")};
  try {
    const QString t = text.left(255);
    if (t.trimmed().isEmpty() && IsAmountCell(cell)) {
      text = QStringLiteral("0");
      return {};
    }
    QString bare = t;
    bare.remove(u'%');
    const int position = NumberErrorPosition(bare, decimalSeparator);
    if (position == 0) {
      QString number = bare;
      number.replace(u'.', decimalSeparator);
      text = t.contains(u'%') ? number + QLatin1Char('%') : number;
      return {};
    }
    if (t.startsWith(u'=') || TextAllowed(cell)) return {};
    const QChar offending = position <= t.size() ? t[position - 1] : QChar();
    return {false, QStringLiteral("La valeur saisie n'est pas correcte\rModifiez le caractère n° ") + QString::number(position) +
                       QStringLiteral(" : \"") + offending + QLatin1Char('"')};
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
  bool hidden = false;
  book.GetProtection(cell.Locked, hidden);
  cell.HistoryDateRow = historyDateRow;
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
  const char* const ranks[] = {"N-2", "N-1", "N"};
  struct TYear {
    int Rank;
    QDate Date;
  };
  std::vector<TYear> years;
  for (int c = 3; c <= 5; ++c) {
    QDate date;
    if (c == col) text::TryStrToDate(entry.trimmed(), date);
    else if (std::abs(book.Type(row, c)) == sheet::ctNumber) date = text::SerialToDate(book.Number(row, c));
    else text::TryStrToDate(book.Text(row, c).trimmed(), date);
    if (date.isValid()) years.push_back({c - 3, date});
  }
  for (std::size_t i = 1; i < years.size(); ++i)
    if (years[i].Date <= years[i - 1].Date)
      return QStringLiteral("La date de clôture de la colonne %1 (%2) ne suit pas celle de la colonne %3 (%4) : les exercices "
                            "vont de N-2 à N, de gauche à droite, et les variations comme la prévision en dépendent.\r"
                            "Corrigez les dates ou utilisez « Décaler ou permuter les exercices ».")
          .arg(QLatin1String(ranks[years[i].Rank]), text::DateToStr(years[i].Date), QLatin1String(ranks[years[i - 1].Rank]),
               text::DateToStr(years[i - 1].Date));
  return QString();
}

bool KeyClearsToZero(const TEntryCell& cell) { return IsAmountCell(cell); }

} // namespace zelvane::app
