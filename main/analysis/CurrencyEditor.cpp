/*
 * Edits a private copy of the currency list in a grid whose rows start at 1 and map to list index
 * row - 1, with columns taken from the header's enum. CellText formats each value for display.
 * SetCell checks typed text and changes the copy only when the text is accepted, returning a
 * message otherwise. Add and Delete change the length of the copy. Nothing reaches the process's
 * list until Commit has saved the copy to a file.
 */
#include "main/analysis/CurrencyEditor.h"

#include "main/shell/document/CellEntry.h"
#include "platform/text/FormatSettings.h"
#include "shared/LanguageLibrary.h"

#include <QStringList>

#include <algorithm>

namespace zelvane::analysis {

// Built once, on the first call. SetCell accepts a multiplier only when its trimmed text equals
// one of these eight strings exactly, so "01000" or "1e3" is refused.
const QStringList& TCurrencyEditor::Multipliers() {
  static const QStringList list{QStringLiteral("1"),      QStringLiteral("10"),      QStringLiteral("100"),     QStringLiteral("1000"),
                                QStringLiteral("10000"),  QStringLiteral("100000"), QStringLiteral("1000000"), QStringLiteral("10000000")};
  return list;
}

QString TCurrencyEditor::ColumnTitle(int col) {
  static const char* const titles[] = {"Image", "Montant", "Libellé", "Symbole", "Multiplicateur"};
  // The language id is 8563 + col, so column 1 uses 8564 and column 5 uses 8568. The French
  // fallback is indexed col - 1. Any column outside 1..5 gives an empty title.
  return col >= colImage && col <= colMultiplicateur ? shared::LanguageText(8563 + col, titles[col - 1]) : QString();
}

QString TCurrencyEditor::CellText(int row, int col) const {
  const app::TCurrency* c = FList.At(row - 1);
  if (!c) return QString();
  switch (col) {
  // The picture column shows the code capped at 20, so code 37 shows "20".
  case colImage: return QString::number(std::min(c->Code, 20));
  // The amount keeps fifteen significant digits, then its point is replaced by the locale's
  // separator, so 1.5 shows "1,5" where the separator is a comma.
  case colMontant: return QString::number(c->Montant, 'g', 15).replace(QLatin1Char('.'), text::FormatSettings().DecimalSeparator);
  case colLibelle: return c->Libelle;
  case colSymbole: return c->Symbole;
  case colMultiplicateur: return QString::number(c->Multiplicateur);
  default: return QString();
  }
}

QString TCurrencyEditor::SetCell(int row, int col, const QString& text) {
  app::TCurrency* c = FList.At(row - 1);
  // A row outside the list, or one of the first twelve, is ignored with an empty result, which the
  // caller reads as accepted.
  if (!c || !RowEditable(row)) return QString();
  // Named as the inputs of the document windows name theirs: the column and the currency.
  const QString bad = shared::LanguageText(9834, "%1 : la valeur saisie n'est pas correcte. L'ancienne valeur est gardée.")
                          .arg(app::InputName(ColumnTitle(col), c->Libelle));
  switch (col) {
  case colMontant: {
    double value = 0;
    // Zero and negative amounts are refused just like unreadable text, and the old amount stays.
    if (!app::ReadAmount(text, value) || value <= 0) return bad;
    c->Montant = value;
    return QString();
  }
  // The label is stored as typed, untrimmed, while the symbol below is trimmed.
  case colLibelle: c->Libelle = text; return QString();
  case colSymbole: c->Symbole = text.trimmed(); return QString();
  case colMultiplicateur:
    if (!Multipliers().contains(text.trimmed())) return bad;
    c->Multiplicateur = text.trimmed().toInt();
    return QString();
  default: return QString();
  }
}

// The list's index of the new entry, turned into a row counted from 1.
int TCurrencyEditor::Add() { return FList.Add() + 1; }

QString TCurrencyEditor::Delete(int row) {
  // A refused deletion explains that only the last currency added after the fixed ones can be
  // removed.
  if (FList.Delete(row - 1)) return QString();
  return QStringLiteral("Les dossiers gardent leurs devises par leur rang dans la liste : seule la dernière devise ajoutée "
                        "après les %1 devises fixes peut être supprimée.")
      .arg(app::kFixedCurrencies);
}

bool TCurrencyEditor::Commit(const QString& path, QString& error) {
  // The copy replaces the process's list only after a successful save, so a failed write leaves
  // the process's list unchanged.
  if (!FList.Save(path, error)) return false;
  app::Currencies() = FList;
  return true;
}

} // namespace zelvane::analysis
