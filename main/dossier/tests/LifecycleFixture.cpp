#include "main/dossier/tests/LifecycleFixture.h"

namespace lifecycle {

// Writes an imported company into every history column as the imports do: its number, names and
// identity kept by code.
void WriteImportedCompany(const QString& name, const QString& shortName) {
  sheet::TBook& history = *shared::Books()[shared::biHistory];
  history.SetSelection(QStringLiteral("hist_codes"));
  const sheet::TArea area = history.SelectionArea();
  for (int r = area.Row1; r <= area.Row2; ++r) {
    const QString code = history.Text(r, area.Col1);
    for (int col = area.Col1 + 2; col <= area.Col2; ++col) {
      if (history.Type(r, col) < 0) continue;
      if (code == QLatin1String("Div1010") || code == QLatin1String("-11") || code == QLatin1String("ENSEIGNE")) history.SetText(r, col, name);
      else if (code == QLatin1String("Div1020")) history.SetText(r, col, shortName);
      else if (code == QLatin1String("Div1000") || code == QLatin1String("SIRET")) history.SetText(r, col, QString::number(512345600 + col));
    }
  }
  history.SetSheet(1);
}

// Every sheet of the model books that holds Text somewhere, once recalculated.
QStringList SheetsHolding(const QString& text) {
  QStringList found;
  for (const shared::TBookRef& book : shared::Books()) {
    if (!book) continue;
    book->RecalcAll();
    for (int s = 1; s <= book->NumSheets(); ++s) {
      book->SetSheet(s);
      for (int r = 1; r <= book->LastRow(); ++r)
        for (int c = 1; c <= book->LastCol(); ++c)
          if (book->Text(s, r, c).contains(text)) found << book->TableName() + u'/' + QString::number(s) + u'/' + QString::number(r);
    }
  }
  return found;
}

} // namespace lifecycle
