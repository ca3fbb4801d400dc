#pragma once
// The label language of the workbooks and the interface: the switch, the preview of a row's label
// in every language, and when the translation dialog's OK applies.
#include <QString>
#include <QStringList>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::settings {

class ILabelLanguageHost {
public:
  virtual ~ILabelLanguageHost() = default;
  virtual int LanguageIndex() = 0;  // 1 French, 2 English, 3 German
  // The language library reloaded and the menus retranslated.
  virtual void ReloadInterface() = 0;
  // Parameter 10010001070 and the "L_LANGUE" columns of the labelled workbooks (and the vendor
  // view's choice code when it is open) for `index`.
  virtual void CopyLanguageColumn(int index) = 0;
  virtual void RecalcCurrent() = 0;
  virtual QString CurrentRowLabel() = 0;
  // The row whose label CurrentRowLabel gives: the active cell of the current workbook window now.
  virtual void FollowCurrentCell() {}
};

enum class TLanguageScope { Labels = 1, Interface = 2, Both = 3 };

void ApplyLabelLanguage(ILabelLanguageHost& host, TLanguageScope scope);

// The current row's label in French, English and German. The workbooks return to the current
// language, recalculated, on every way out.
QStringList PreviewLabels(ILabelLanguageHost& host);

// Language column `index` (1 French, 2 English, 3 German) onto "L_LANGUE" of every open model
// book's language sheet ("hist.langues" of the history when `history`).
void CopyLanguageColumns(int index, bool history);
// Language column `index` onto "L_LANGUE" of `book`'s sheet `sheetName`: the rows from the language
// range's first row down to the sheet's last row - 1.
void CopyLanguageColumn(sheet::TBook* book, const QString& sheetName, int index);

// The vendor view's language choice code of a language index.
QString VendorLanguageCode(int index);

// The dialog's OK: another language, or the other balance-sheet presentation.
bool TranslationOkEnabled(int current, int chosen, int indbil, bool angloSaxon);

} // namespace zelvane::settings
