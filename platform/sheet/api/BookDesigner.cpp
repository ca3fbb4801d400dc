/*
 * Carries out the designer's edits on a book it borrows, passing each through a protection check
 * first. Protected() is true only while designer mode is off and the book's protection flag is on.
 * Turning designer mode on saves that flag and clears it on the book, so every edit goes through.
 * Turning it off, or destroying the designer, writes the saved value back. Format, sheet,
 * row-height and column-width edits throw ESheetError under protection, but SetPageSetup has no
 * such check.
 */
#include "platform/sheet/api/BookDesigner.h"

#include "platform/sheet/core/SheetError.h"

#include <algorithm>

namespace zelvane::sheet {

// The book is held by pointer and not owned. It must outlive the designer, because the destructor
// writes its protection flag.
TBookDesigner::TBookDesigner(TBook& book) : FBook(&book) {}

// Puts the saved protection back only if the mode is still on. When it is already off,
// SetDesignerMode returns at once.
TBookDesigner::~TBookDesigner() { SetDesignerMode(false); }

void TBookDesigner::SetDesignerMode(bool on) {
  // Without this early return, a second "on" would save the already cleared flag (false) over the
  // real one, and the protection would be lost.
  if (on == FDesignerMode) return;
  if (on) {
    FSavedProtection = FBook->EnableProtection();
    FBook->SetEnableProtection(false);
  } else {
    FBook->SetEnableProtection(FSavedProtection);
  }
  FDesignerMode = on;
}

void TBookDesigner::CheckUnprotected(const QString& what) const {
  if (Protected()) throw ESheetError(QStringLiteral("Cannot %1: the book is protected").arg(what));
}

void TBookDesigner::ApplyFormat(const TFormatChange& change) {
  // An empty change returns before any protection check, so it never throws.
  if (change.Parts == 0) return;
  if (Protected()) {
    if (change.Parts & fpProtection) CheckUnprotected(QStringLiteral("change the protection of cells"));
    // One locked cell anywhere in the selection refuses the whole change, even a font-only one.
    // Selections made only of unlocked cells can still be formatted.
    if (FBook->SelectionLocked()) throw ESheetError(QStringLiteral("Cannot format locked cells: the book is protected"));
  }
  const TCellFormat& f = change.Format;
  FBook->ModifySelectionFormat([&](TCellFormat& cell) {
    // An empty number format is stored as "General", the same rule TBook::SetNumberFormat keeps.
    if (change.Parts & fpNumber) cell.NumberFormat = f.NumberFormat.isEmpty() ? QStringLiteral("General") : f.NumberFormat;
    if (change.Parts & fpFont) cell.Font = f.Font;
    if (change.Parts & fpAlignment) {
      cell.HAlign = f.HAlign;
      cell.VAlign = f.VAlign;
      cell.WrapText = f.WrapText;
    }
    if (change.Parts & fpBorders) cell.Borders = f.Borders;
    if (change.Parts & fpFill) cell.Fill = f.Fill;
    if (change.Parts & fpProtection) {
      cell.Locked = f.Locked;
      cell.Hidden = f.Hidden;
    }
  });
}

void TBookDesigner::InsertSheet(int at, const QString& name) {
  CheckUnprotected(QStringLiteral("insert a sheet"));
  // Valid places run from 1 to NumSheets()+1. For example, with 3 sheets the places are 1..4, and
  // 4 appends.
  if (at < 1 || at > FBook->NumSheets() + 1) throw ESheetError(QStringLiteral("There is no sheet place %1").arg(at));
  // An empty name skips the duplicate check and keeps whatever name the book gives the new sheet.
  if (!name.isEmpty() && FBook->FindSheet(name) != 0) throw ESheetError(QStringLiteral("A sheet is already named %1").arg(name));
  FBook->InsertSheets(at, 1);
  if (!name.isEmpty()) FBook->SetSheetName(at, name);
  FBook->SetSheet(at);
}

void TBookDesigner::RenameSheet(int sheet, const QString& name) {
  CheckUnprotected(QStringLiteral("rename a sheet"));
  const int other = FBook->FindSheet(name);
  // A match on the sheet being renamed is not a clash, so renaming a sheet to the name it already
  // has passes.
  if (other != 0 && other != sheet) throw ESheetError(QStringLiteral("A sheet is already named %1").arg(name));
  FBook->SetSheetName(sheet, name);
}

void TBookDesigner::DeleteSheet(int sheet) {
  CheckUnprotected(QStringLiteral("delete a sheet"));
  // Only the sheet count is checked here; the index itself is left to DeleteSheets.
  if (FBook->NumSheets() <= 1) throw ESheetError(QStringLiteral("A book keeps at least one sheet"));
  FBook->DeleteSheets(sheet, 1);
}

void TBookDesigner::SetSelectionRowHeight(int twips) {
  CheckUnprotected(QStringLiteral("change row heights"));
  for (int i = 0; i < FBook->SelectionCount(); ++i) {
    const TArea a = FBook->SelectionArea(i);
    // Each area sets its rows Row1..Row2. Overlapping areas set the same rows again with the same
    // height.
    FBook->SetRowHeight(a.Row1, a.Row2, twips);
  }
}

void TBookDesigner::SetSelectionColWidth(int twips) {
  CheckUnprotected(QStringLiteral("change column widths"));
  for (int i = 0; i < FBook->SelectionCount(); ++i) {
    const TArea a = FBook->SelectionArea(i);
    FBook->SetColWidthTwips(a.Col1, a.Col2, twips);
  }
}

void TBookDesigner::SetPageSetup(const TPrintSettings& settings) {
  // Area and titles first: they are read and checked before anything changes.
  const int sheet = FBook->Sheet();
  // SetPrintArea parses through PrintRanges, which can switch the current sheet to one named in
  // the text. Resetting the sheet keeps the titles and Print() on the sheet the call began on.
  FBook->SetPrintArea(settings.PrintArea);
  FBook->SetSheet(sheet);
  FBook->SetPrintTitles(settings.PrintTitles);
  FBook->SetSheet(sheet);
  TPrintSettings& p = FBook->Print();
  // These are the normalised absolute texts just stored. Without saving them, the raw strings in
  // settings would overwrite them on the next line.
  const QString area = p.PrintArea, titles = p.PrintTitles;
  p = settings;
  p.PrintArea = area;
  p.PrintTitles = titles;
  // The scale is clamped the same way as in SetPrintScale, so 5 becomes 10 and 500 becomes 400.
  p.Scale = std::clamp(settings.Scale, 10, 400);
  FBook->SetPrintNoColor(settings.BlackAndWhite); // raises the modified event
}

} // namespace zelvane::sheet
