/*
 * Copies a language column onto a language sheet's L_LANGUE column, for one book or for each model
 * book, and switches or previews the label language through an ILabelLanguageHost that does the
 * copying and recalculation.
 */
#include "main/settings/LabelLanguage.h"

#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

namespace zelvane::settings {

void CopyLanguageColumn(sheet::TBook* book, const QString& sheetName, int index) {
  // A missing book, or FindSheet giving 0, leaves everything as it was.
  if (!book || book->FindSheet(sheetName) == 0) return;
  const int saved = book->Sheet();
  book->SetSheet(book->FindSheet(sheetName));
  // The areas come from selecting the named columns on that sheet, which is why the current sheet
  // is saved first.
  book->SetSelection(shared::LanguageColumnName(index));
  const sheet::TArea source = book->SelectionArea();
  const int sheet = book->Sheet();
  book->SetSelection(shared::LanguageColumnName(0));
  const sheet::TArea target = book->SelectionArea();
  // Example: a language range starting at row 5 with LastRow 40 copies the contents of rows 5 to
  // 39 into the same rows of column 0's range.
  const int last = book->LastRow() - 1;
  // A copy of the program's own, through locked cells: protection is off for it and back after.
  shared::TProtectionGuard unprotected(*book);
  if (last >= source.Row1)
    book->CopyRange(sheet, source.Row1, target.Col1, *book, sheet, {source.Row1, source.Col1, last, source.Col2}, sheet::cwContents);
  // The guard restores protection when the function ends, after this.
  book->SetSheet(saved);
}

void CopyLanguageColumns(int index, bool history) {
  const auto book = [](int i) { return shared::GetBookByIndex(i).get(); };
  CopyLanguageColumn(book(shared::biParams), QStringLiteral("langues"), index);
  if (history) CopyLanguageColumn(book(shared::biHistory), QStringLiteral("hist.langues"), index);
  // The other models' sheets take their labels from a language sheet of their own.
  for (const int other : {shared::biDecision, shared::biAnnual, shared::biTreasury, shared::biValuation, shared::biPersonnel})
    CopyLanguageColumn(book(other), QStringLiteral("langues"), index);
}

void ApplyLabelLanguage(ILabelLanguageHost& host, TLanguageScope scope) {
  const int s = static_cast<int>(scope);
  // Bit 2 reloads the interface and bit 1 copies the labels, so Both does the two, interface
  // first.
  if (s & 2) host.ReloadInterface();
  if (s & 1) host.CopyLanguageColumn(host.LanguageIndex());
}

QStringList PreviewLabels(ILabelLanguageHost& host) {
  struct TRestore {
    ILabelLanguageHost& Host;
    int Index;
    // Runs on return and on an exception from the loop; its own errors are swallowed so the
    // destructor never throws.
    ~TRestore() {
      try {
        Host.CopyLanguageColumn(Index);
        Host.RecalcCurrent();
      } catch (...) {
      }
    }
  } restore{host, host.LanguageIndex()};
  QStringList labels;
  for (int i = 1; i <= 3; ++i) {
    host.CopyLanguageColumn(i);
    host.RecalcCurrent();
    labels << host.CurrentRowLabel();
  }
  return labels;
}

// Index 2 gives "3", 3 gives "4", and any other index "1".
QString VendorLanguageCode(int index) {
  switch (index) {
  case 2: return QStringLiteral("3");
  case 3: return QStringLiteral("4");
  default: return QStringLiteral("1");
  }
}

// Example: with chosen equal to current, OK is enabled only for indbil 0 with angloSaxon, or
// indbil 1 without it.
bool TranslationOkEnabled(int current, int chosen, int indbil, bool angloSaxon) {
  return chosen != current || (indbil == 0 && angloSaxon) || (indbil == 1 && !angloSaxon);
}

} // namespace zelvane::settings
