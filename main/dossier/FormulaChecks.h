#pragma once
// Formulas of a dossier that did not come back as they were: one refused by its cell (the user may
// correct it), and the list of rows whose formulas may be out of step with the models.
#include <QString>
#include <functional>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::dossier {

// One finding: the row's label, the document-window kind of its book (1 history, 2 components,
// 3 general factors, 4 annual tables, 5 treasury), and the cell.
struct TFormules {
  QString Text;
  int Kind = 0;
  int Sheet = 0;
  int Row = 0;
  int Col = 0;
};

// The items of the old-formula list: headings by kind and row labels, each shown once.
class TFormulaFindings {
public:
  struct TItem {
    QString Text;
    TFormules Finding;
    bool Heading = false;
  };
  void AddFormula(const TFormules& finding);
  const std::vector<TItem>& Items() const { return FItems; }
  bool IsEmpty() const { return FItems.empty(); }
  // The heading of a kind ("Historique", "Composantes de l'activité", …); empty for other kinds.
  static QString Heading(int kind);
  // Whether the finding's place is in a tab the user hid: `tabHidden(kind)` tells the tab of a kind.
  static bool IsHidden(const TFormules& finding, const std::function<bool(int kind)>& tabHidden);

private:
  std::vector<TItem> FItems;
};
TFormulaFindings& FormulaFindings();

// Formula alerts of the current load; the open route switches them on again at every opening.
bool& FormulaAlertsEnabled();

// The texts of the unrecognised-formula window with the regional list separator.
QString FormulaErrorIntro();
QString FormulaErrorCause();
QString FormulaErrorAdvice();

// Sets the cell to `formula` typed in the user's local syntax (regional list separator, with or
// without "="); false when the engine refuses it.
bool SetLocalFormula(sheet::TBook& book, int row, int col, const QString& formula);

// What shows a refused formula; the program installs its window. Without one the text is shown in
// a message box.
using TFormulaErrorPresenter = std::function<void(sheet::TBook& book, int row, int col, const QString& formula)>;
void SetFormulaErrorPresenter(TFormulaErrorPresenter presenter);
// Reports a formula the cell refused, while alerts are on.
void ShowFormulaError(sheet::TBook& book, int row, int col, const QString& formula);

} // namespace zelvane::dossier
