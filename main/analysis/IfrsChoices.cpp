/*
 * Reads and writes the IFRS restatement choices stored as numbers in the history book. Standards
 * come from the "Typologie IFRS" sheet: the column-3 formula of a row names a target cell, and the
 * standard's flag lives one row below it. The masking switch, the block flags and the input choice
 * sit on history sheet 1, at cells found by a row code and a column code. Helpers that move the
 * book's current sheet or selection to find a cell put them back before returning. A cell that
 * cannot be found is reported to the debug output, and the read or write is skipped.
 */
#include "main/analysis/IfrsChoices.h"

#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/LanguageLibrary.h"

#include <QDebug>

#include <exception>

namespace zelvane::analysis {

namespace {

int TypologySheet(const sheet::TBook& history) {
  const int s = shared::FindSheetIndexNoCase(&history, QStringLiteral("Typologie IFRS"));
  // The range check turns a failed lookup into 0.
  return s >= 1 && s <= history.NumSheets() ? s : 0;
}

// The cell one row below the target of the title formula of `row`; false when there is none.
bool FlagCell(sheet::TBook& history, int row, int& sheet, int& flagRow, int& col) {
  const int s = TypologySheet(history);
  if (!s) return false;
  // The formula text, with a leading "=" stripped, is used as a selection reference: "=D40"
  // selects D40, so the flag cell is D41.
  QString formula = history.Formula(s, row, 3).trimmed();
  if (formula.startsWith(QLatin1Char('='))) formula.remove(0, 1);
  if (formula.isEmpty()) return false;
  const int sheetBefore = history.Sheet();
  const QString selection = history.Selection();
  bool found = false;
  // Any std::exception while switching or selecting leaves found false. Restoring is attempted in
  // its own try, so the sheet is put back even after a failed lookup.
  try {
    history.SetSheet(s);
    history.SetSelection(formula);
    sheet = history.Sheet();
    flagRow = history.Row() + 1;
    col = history.Col();
    // A target on the last row has no cell below it and counts as not found.
    found = flagRow <= history.MaxRow();
  } catch (const std::exception&) {
  }
  try {
    history.SetSheet(sheetBefore);
    // An empty prior selection is not restored.
    if (!selection.isEmpty()) history.SetSelection(selection);
  } catch (const std::exception&) {
  }
  if (!found) qDebug().noquote() << QStringLiteral("Typologie IFRS!C%1: \"%2\" refers to no cell; the standard is skipped").arg(row).arg(formula);
  return found;
}

// A flag cell of history sheet 1 by row and column codes; false when a code is missing.
bool CodedCell(sheet::TBook& history, const QString& rowCode, const QString& colCode, int& row, int& col) {
  if (history.NumSheets() < 1) return false;
  const int before = history.Sheet();
  // Both codes are looked up on sheet 1, and the previous sheet is put back before the result is
  // checked.
  history.SetSheet(1);
  row = shared::FindCodeRow(&history, rowCode);
  col = shared::FindCodeColumn(&history, colCode);
  history.SetSheet(before);
  if (row > 0 && col > 0) return true;
  qDebug().noquote() << QStringLiteral("history: no cell at row %1, column %2").arg(rowCode, colCode);
  return false;
}

void WriteCoded(sheet::TBook& history, const QString& rowCode, const QString& colCode, double value) {
  int row = 0, col = 0;
  if (CodedCell(history, rowCode, colCode, row, col)) history.SetNumber(1, row, col, value);
}

double ReadCoded(sheet::TBook& history, const QString& rowCode, const QString& colCode) {
  int row = 0, col = 0;
  // A missing cell reads as 0, so a flag compared with 1 reads as off.
  return CodedCell(history, rowCode, colCode, row, col) ? history.Number(1, row, col) : 0;
}

} // namespace

TTypology ReadTypology(sheet::TBook& history) {
  TTypology t;
  const int s = TypologySheet(history);
  if (!s) return t;
  const int last = history.LastRow();
  for (int row = 1; row <= last; ++row) {
    const QString category = history.Text(s, row, 1).trimmed();
    // Categories are collected in first-seen order, without duplicates.
    if (!category.isEmpty() && !t.Categories.contains(category)) t.Categories << category;
  }
  for (int row = 1; row <= last; ++row) {
    const QString title = history.Text(s, row, 3).trimmed();
    if (title.isEmpty()) continue;
    // Text joins the column-2 reference and the title with a blank, so "IAS 16" and
    // "Immobilisations" give "IAS 16 Immobilisations".
    TTypologyStandard standard{row, history.Text(s, row, 2).trimmed() + QLatin1Char(' ') + title, {}};
    // Column 4 lists categories separated by semicolons. Blank parts are dropped, and new
    // categories are appended to the overall list after those from column 1.
    for (const QString& part : history.Text(s, row, 4).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString category = part.trimmed();
      if (category.isEmpty()) continue;
      standard.Categories << category;
      if (!t.Categories.contains(category)) t.Categories << category;
    }
    t.Standards.push_back(standard);
  }
  return t;
}

std::optional<bool> StandardFlag(sheet::TBook& history, int row) {
  int s = 0, r = 0, c = 0;
  if (!FlagCell(history, row, s, r, c)) return std::nullopt;
  // Only exactly 1 counts as ticked; -1, 0 or any other number reads as false.
  return history.Number(s, r, c) == 1;
}

bool SetStandardFlag(sheet::TBook& history, int row, bool applies) {
  int s = 0, r = 0, c = 0;
  if (!FlagCell(history, row, s, r, c)) return false;
  // Not applying is written as -1, not 0.
  history.SetNumber(s, r, c, applies ? 1 : -1);
  return true;
}

void SetMaskingSwitch(sheet::TBook& history, bool hide) { WriteCoded(history, QStringLiteral("7000"), QStringLiteral("72000-38000"), hide ? 1 : -1); }

std::optional<bool> MaskingSwitch(sheet::TBook& history) {
  int row = 0, col = 0;
  if (!CodedCell(history, QStringLiteral("7000"), QStringLiteral("72000-38000"), row, col)) return std::nullopt;
  // Any value other than -1 counts as hiding, including 0.
  return history.Number(1, row, col) != -1;
}

QString TRestatementBlock::Shown() const { return shared::LanguageText(TextId, Caption); }

const std::array<TRestatementBlock, kRestatementBlocks>& RestatementBlocks() {
  // Each block's column code on row 11000. The order of the array fixes the index that ReadBlocks
  // and WriteBlocks use.
  static const std::array<TRestatementBlock, kRestatementBlocks> blocks{{
      {"Au Bilan", "60000", 9340},
      {"Au compte de résultat", "61000", 9341},
      {"Crédit-bail", "62000", 9342},
      {"Effets portés à l'escompte non échus", "63000", 9343},
      {"Comptes d'associés", "64000", 9344},
      {"Autres charges et charges externes (hors personnel extérieur à l'entreprise)", "65000", 9345},
      {"Subventions d'exploitation", "66000-1000", 9346},
      {"Reprises sur amortissements et provisions, transferts de charges", "66000-2000", 9347},
      {"Autres charges avec les dotations", "66000-3000", 9348},
      {"Provisions", "66000", 9349},
      {"Personnel extérieur à l'entreprise", "65000-1000", 9350},
  }};
  return blocks;
}

std::array<bool, kRestatementBlocks> ReadBlocks(sheet::TBook& history) {
  std::array<bool, kRestatementBlocks> shown{};
  for (int i = 0; i < kRestatementBlocks; ++i)
    shown[std::size_t(i)] = ReadCoded(history, QStringLiteral("11000"), QString::fromLatin1(RestatementBlocks()[std::size_t(i)].Column)) == 1;
  return shown;
}

void WriteBlocks(sheet::TBook& history, const std::array<bool, kRestatementBlocks>& shown) {
  const QString row = QStringLiteral("11000");
  // Cell 59000 starts at 1 and is set to -1 once any block is off, so it ends at 1 only when every
  // block is shown.
  WriteCoded(history, row, QStringLiteral("59000"), 1);
  for (int i = 0; i < kRestatementBlocks; ++i) {
    const bool on = shown[std::size_t(i)];
    WriteCoded(history, row, QString::fromLatin1(RestatementBlocks()[std::size_t(i)].Column), on ? 1 : -1);
    if (!on) WriteCoded(history, row, QStringLiteral("59000"), -1);
  }
}

QStringList InputChoiceTexts(sheet::TBook& history) {
  QStringList texts;
  const int s = shared::FindSheetIndexNoCase(&history, QStringLiteral("hist.langues"));
  // Without the sheet, seven empty texts are returned so the count stays at seven.
  if (s < 1 || s > history.NumSheets()) return QStringList(7, QString());
  const int before = history.Sheet();
  history.SetSheet(s);
  const int first = shared::FindCodeRow(&history, QStringLiteral("1285000"));
  history.SetSheet(before);
  // The model's own texts in French, the interface language's otherwise.
  const bool french = shared::LibraryLanguageIndex() == 1;
  for (int i = 0; i < 7; ++i) {
    // The texts are rows first to first + 6 of column 2. Without the coded row, every model text
    // is empty.
    const QString model = first > 0 ? history.Text(s, first + i, 2) : QString();
    // In French the model's text is used as it stands; otherwise ids 7932 to 7938 are used, with
    // the model text as fallback.
    texts << (french ? model : shared::LanguageText(7932 + i, model));
  }
  return texts;
}

// Any choice other than 0 writes 1.
void WriteInputChoice(sheet::TBook& history, int choice) { WriteCoded(history, QStringLiteral("11000"), QStringLiteral("68000"), choice == 0 ? 0 : 1); }

} // namespace zelvane::analysis
