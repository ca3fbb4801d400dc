/*
 * Reads the closing dates of the three history year columns into choices, lets the dialog rotate
 * or reorder them, then moves the history's data so each column receives the year chosen for it.
 * ReadYears fills the choices, the two shifts and DuplicateYearMessage edit or check them, and
 * ApplyYears performs the move on sheet 1: pairwise column exchanges row by row, the closing
 * dates, the reset of new years, the identity codes copied into them and the parameter labels. A
 * choice with Column 0 stands for a new year throughout.
 */
#include "main/analysis/YearShift.h"

#include "main/analysis/ScenarioColumns.h"
#include "main/params/DossierParams.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/DateText.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <exception>

namespace zelvane::analysis {

namespace {

// Each year column is exchanged together with the column this many places to its right.
constexpr int kNotesOffset = 67;
// The codes copied into a new year when Div1010 and Div1020 agree across all three columns.
const char* const kIdentity[] = {"Div1000", "SIRET", "Div1010", "Div1020"};

// Empty or unparsable text, or a parsed but invalid date, gives no date.
std::optional<QDate> DateOf(const QString& text) {
  QDate date;
  if (!text::TryStrToDate(text.trimmed(), date) || !date.isValid()) return std::nullopt;
  return date;
}

QString NotADate(const QString& text) {
  return shared::LanguageText(9794, "« %1 » n'est pas une date de clôture : les exercices ne sont pas décalés.").arg(text);
}

// A closing date as a date (the cell keeps a date format), another text as text, none cleared.
void WriteClosingDate(sheet::TBook& history, int row, int col, const QString& text) {
  // A blank text clears only the cell's contents.
  if (text.trimmed().isEmpty()) history.ClearRange(1, sheet::TArea{row, col, row, col}, sheet::clContents);
  else if (DateOf(text)) history.SetEntry(1, row, col, text.trimmed());
  else history.SetText(1, row, col, text);
}

// Shifts `choices` by one year; `towardsNew` moves the years to the right.
std::optional<QString> Shift(TYearChoices& choices, bool towardsNew) {
  // Work on a copy so a failed check leaves `choices` untouched.
  TYearChoices c = choices;
  // Towards old, with closing years Y, Y+1, Y+2 in positions 0..2, the positions take Y+1, Y+2 and
  // a new year dated Y+3; towards new, positions 2..0 take Y+1, Y and a new year dated Y-1.
  const int first = towardsNew ? 2 : 0, middle = 1, last = towardsNew ? 0 : 2, step = towardsNew ? -1 : 1;
  // When the middle position is already a new year nothing rotates; only the texts of the new
  // positions are filled in from their neighbours.
  if (c[middle].Column != 0) {
    c[first] = c[middle];
    c[middle] = c[last];
    c[last] = TYearChoice{};
  }
  // Dates spread outward: the first position dates the middle if it is new, then the middle dates
  // the last, so both new positions can come from one real date. A non-date met on the way returns
  // its message with nothing changed.
  for (const auto& [from, to] : {std::pair{first, middle}, std::pair{middle, last}}) {
    const std::optional<QDate> date = DateOf(c[std::size_t(from)].Text);
    if (!date) return NotADate(c[std::size_t(from)].Text);
    if (c[std::size_t(to)].Column == 0) c[std::size_t(to)].Text = text::DateToStr(date->addYears(step));
  }
  // Dates out of order would give one year to two columns.
  if (const QString twice = DuplicateYearMessage(c); !twice.isEmpty()) return twice;
  choices = c;
  return std::nullopt;
}

bool Locked(const sheet::TBook& book, int row, int col) { return book.CellFormat(1, row, col).Locked; }

} // namespace

// Only text and number cells count; a number is read as a date serial and written as a date
// string.
TYearChoices ReadYears(const sheet::TBook& history, int closingRow, QList<TYearChoice>* items) {
  TYearChoices choices;
  QList<TYearChoice> found;
  for (int c = 3; c <= 5; ++c) {
    switch (std::abs(history.Type(1, closingRow, c))) {
    case sheet::ctText: found.append({c, history.Text(1, closingRow, c).trimmed()}); break;
    case sheet::ctNumber: found.append({c, text::DateToStr(text::SerialToDate(history.Number(1, closingRow, c)))}); break;
    default: break;
    }
  }
  // Each list starts on its own column's year; an empty column has none.
  for (const TYearChoice& year : found) choices[std::size_t(year.Column - 3)] = year;
  if (items) *items = found;
  return choices;
}

std::optional<QString> ShiftTowardsOld(TYearChoices& choices) { return Shift(choices, false); }
std::optional<QString> ShiftTowardsNew(TYearChoices& choices) { return Shift(choices, true); }

// Two choices clash when they take the same source column or parse to the same date; two new years
// with empty or unreadable texts never clash.
QString DuplicateYearMessage(const TYearChoices& choices) {
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      const TYearChoice &x = choices[std::size_t(a)], &y = choices[std::size_t(b)];
      const std::optional<QDate> dx = DateOf(x.Text), dy = DateOf(y.Text);
      if ((x.Column != 0 && x.Column == y.Column) || (dx && dy && *dx == *dy))
        return shared::LanguageText(9793, "Vous ne pouvez pas sélectionner le même exercice dans deux colonnes différentes.");
    }
  return QString();
}

void ApplyYears(sheet::TBook& history, const TYearChoices& choices, int closingRow, const TYearShiftHooks& hooks) {
  // The permutation: position k receives the data of column order[k] + 3; the columns nobody
  // chose go to the new years, which are reset afterwards.
  TScenarioOrder order{-1, -1, -1};
  // Choices on columns 4, 5 and a new year give order {1, 2, -1}; the unused source 0 then fills
  // position 2, making {1, 2, 0}, so the oldest data goes to the new year's column, which is reset
  // afterwards.
  std::array<bool, 3> used{};
  for (int k = 0; k < 3; ++k)
    if (const int c = choices[std::size_t(k)].Column; c >= 3 && c <= 5) {
      order[std::size_t(k)] = c - 3;
      used[std::size_t(c - 3)] = true;
    }
  for (int k = 0; k < 3; ++k)
    if (order[std::size_t(k)] < 0)
      for (int s = 0; s < 3; ++s)
        if (!used[std::size_t(s)]) {
          order[std::size_t(k)] = s;
          used[std::size_t(s)] = true;
          break;
        }
  // Restored after the try, on success and failure alike.
  const int keep = history.Sheet();
  int row = 0;
  // "Réagencement des historiques ligne N" and the error's message; a row's error lets the next row follow.
  const auto tell = [&row](const std::exception& e) {
    ui::ShowMessage(QStringLiteral("Réagencement des historiques ligne %1\r%2").arg(row).arg(QString::fromUtf8(e.what())));
  };
  try {
    shared::TProtectionGuard unprotected(history);
    history.SetSheet(1);
    // Only rows whose code column holds non-empty text are moved; without that column no row is
    // exchanged, while the named code area still is.
    const int codeCol = shared::FindCodeColumn(&history, QStringLiteral("55000"));
    sheet::TSheet* codes = nullptr;
    sheet::TArea codeArea;
    const bool hasCodes = history.Workbook().NameArea(QStringLiteral("hist_codes"), codes, codeArea) && codes;
    const int codeSheet = hasCodes ? history.FindSheet(codes->Name()) : 0;
    codeArea.Normalise();
    // Each pair from OrderExchanges swaps its two year columns over every qualifying row before
    // the next pair starts.
    for (const auto& [p, q] : OrderExchanges(order)) {
      const int cp = p + 3, cq = q + 3;
      if (codeCol > 0)
        for (row = 1; row <= history.LastRow(); ++row) {
          if (history.Text(1, row, codeCol).isEmpty() || std::abs(history.Type(1, row, codeCol)) != sheet::ctText) continue;
          // A locked cell in either column keeps that row's pair in place, notes included.
          if (Locked(history, row, cp) || Locked(history, row, cq)) continue;
          try {
            history.ExchangeRanges(1, sheet::TArea{row, cp, row, cp}, sheet::TArea{row, cq, row, cq});
            history.ExchangeRanges(1, sheet::TArea{row, cp + kNotesOffset, row, cp + kNotesOffset},
                                   sheet::TArea{row, cq + kNotesOffset, row, cq + kNotesOffset});
            for (const int c : {cp, cq})
              if (const QString formula = history.Formula(1, row, c); formula.contains(QLatin1String("hist.refer")))
                app::DebugTrace(QStringLiteral("%1 : %2").arg(row).arg(formula));
          } catch (const std::exception& e) {
            tell(e);
          }
        }
      // The "hist_codes" area on its own sheet is swapped over its row span with no lock check.
      if (hasCodes)
        history.ExchangeRanges(codeSheet, sheet::TArea{codeArea.Row1, cp, codeArea.Row2, cp},
                               sheet::TArea{codeArea.Row1, cq, codeArea.Row2, cq});
    }
    // Closing dates are written after the data moved, so they land in their final columns.
    for (int k = 0; k < 3; ++k) WriteClosingDate(history, closingRow, k + 3, choices[std::size_t(k)].Text);
  } catch (const std::exception& e) {
    tell(e);
  }
  history.SetSheet(keep);
  // Identification codes shared by the three columns are given to the new years.
  auto code = [](const char* name, int k) { return app::GetHistCodeValue(QString::fromLatin1(name), k).toString(); };
  bool identity = false, identityCodes = false;
  try {
    // A probe: if reading the code throws, neither the identity copy nor the label pass runs.
    code("Div1010", 1);
    identityCodes = true;
    identity = code("Div1010", 1) == code("Div1010", 2) && code("Div1010", 1) == code("Div1010", 3) &&
               code("Div1020", 1) == code("Div1020", 2) && code("Div1020", 1) == code("Div1020", 3);
  } catch (const std::exception& e) { // a history without its code sheet: no identity to copy
    app::DebugTrace(QStringLiteral("ApplyYears: %1").arg(QString::fromUtf8(e.what())));
  }
  for (int k = 0; k < 3; ++k) {
    // Only new years are reset and filled.
    if (choices[std::size_t(k)].Column != 0) continue;
    const int c = k + 3;
    if (hooks.ResetColumn) hooks.ResetColumn(c - 2);
    if (identity) {
      // History column 1 copies its identity from column 2, column 2 from 1, column 3 from 2.
      const int from = c == 3 ? 2 : c - 3;
      for (const char* name : kIdentity) app::SetHistCodeValue(QString::fromLatin1(name), app::GetHistCodeValue(QString::fromLatin1(name), from), c - 2);
    }
    WriteClosingDate(history, closingRow, c, choices[std::size_t(k)].Text);
  }
  history.Recalc();
  // Labels that are one of the parameter rows' texts follow their column.
  if (const shared::TBookRef paramBook = shared::GetBookByIndex(shared::biParams); paramBook && identityCodes) {
    const int s = shared::FindSheetIndexNoCase(paramBook.get(), QStringLiteral("Param Sav"));
    // For each code, a label equal to any of the three parameter texts at rows r..r+2 becomes the
    // text of row r+k-1, so column k gets its own row's wording.
    for (const auto& [name, param] : {std::pair{"Div1010", "10010005980"}, std::pair{"Div1020", "10010006030"}}) {
      const int r = params::GetParamRow(QString::fromLatin1(param));
      if (r == 0 || s < 1 || s > paramBook->NumSheets()) continue;
      for (int k = 1; k <= 3; ++k) {
        const QString label = code(name, k);
        for (int i = 0; i < 3; ++i)
          if (!label.isEmpty() && label == paramBook->Text(s, r + i, 1)) {
            app::SetHistCodeValue(QString::fromLatin1(name), paramBook->Text(s, r + k - 1, 1), k);
            break;
          }
      }
    }
  }
  // The hook runs last, after the book's own recalculation and the label changes.
  if (hooks.Recalculate) hooks.Recalculate();
}

} // namespace zelvane::analysis
