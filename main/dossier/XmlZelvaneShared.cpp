#include "main/dossier/XmlZelvaneShared.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

namespace zelvane::dossier::xmlfile {

// The codes of `codes` that name a column of the book's sheet (a model without them writes nothing).
QStringList PresentColumns(sheet::TBook* book, const QString& sheetName, const QStringList& codes) {
  QStringList present;
  if (!book) return present;
  const int sheet = shared::FindSheetIndexNoCase(book, sheetName);
  if (sheet < 1 || sheet > book->NumSheets()) return present;
  const int before = book->Sheet();
  book->SetSheet(sheet);
  for (const QString& code : codes)
    if (shared::FindCodeColumn(book, code) > 0) present << code;
  book->SetSheet(before);
  return present;
}

QByteArray Utf8(const QString& s) { return s.toUtf8(); }
QString Text(pugi::xml_node node) { return QString::fromUtf8(node.child_value()); }

pugi::xml_node ChildOrCreate(pugi::xml_node parent, const char* name) {
  pugi::xml_node c = parent.child(name);
  return c ? c : parent.append_child(name);
}

void SetLeaf(pugi::xml_node parent, const char* name, const QString& text) {
  pugi::xml_node leaf = ChildOrCreate(parent, name);
  leaf.remove_children();
  if (!text.isEmpty()) leaf.text().set(text.toUtf8().constData());
}

QString BoolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

sheet::TBook* BookAt(int index) { return shared::Books()[size_t(index)].get(); }

namespace {

// `use` (book, row, column, history column 1 to 3) at each history column's "Div1030" cell, the
// lowest of that code as the history codes are read; the book's sheet and selection put back.
// Nothing without a history book holding the history codes.
void ForConsolidationCells(const std::function<void(sheet::TBook&, int, int, int)>& use) {
  sheet::TBook* book = BookAt(shared::biHistory);
  if (!book || !book->NameExists(QStringLiteral("hist_codes"))) return;
  const int keptSheet = book->Sheet();
  const QString keptSelection = book->Selection();
  book->SetSelection(QStringLiteral("hist_codes"));
  const sheet::TArea area = book->SelectionArea();
  for (int r = area.Row2; r >= area.Row1; --r)
    if (book->Text(r, area.Col1).compare(QLatin1String("Div1030"), Qt::CaseInsensitive) == 0) {
      for (int i = 1; i <= 3; ++i) use(*book, r, i + 2, i);
      break;
    }
  book->SetSheet(keptSheet);
  if (!keptSelection.isEmpty()) book->SetSelection(keptSelection);
}

} // namespace

// Empty without the history codes (nothing to keep).
QString ConsolidatedColumnsText() {
  QStringList flags;
  ForConsolidationCells([&](sheet::TBook& book, int row, int col, int column) {
    if (flags.isEmpty()) flags = QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    // A number as the identity card writes it, a text as the imports do.
    const bool on = std::abs(book.Type(row, col)) == sheet::ctNumber ? book.Number(row, col) == 1
                                                                        : book.Text(row, col).trimmed() == QLatin1String("1");
    if (on) flags[column - 1] = QStringLiteral("1");
  });
  return flags.join(u';');
}

// Absent from the file (one written before the flags were kept): the columns keep their reset.
void LoadConsolidatedColumns(const QString& text, const std::array<bool, 3>& columns) {
  if (text.isEmpty()) return;
  const QStringList flags = text.split(u';');
  ForConsolidationCells([&](sheet::TBook& book, int row, int col, int column) {
    if (columns[size_t(column - 1)]) book.SetNumber(row, col, flags.value(column - 1).trimmed() == QLatin1String("1") ? 1 : 0);
  });
}

bool IsTemplateName(const QString& fileName) {
  static const char* names[] = {"HISTORIQUE REEL NORMAL VIDE.ZT7", "HISTORIQUE REEL SIMPLIFIE VIDE.ZT7",
                                "HISTORIQUE RAPPORT ANNUEL IFRS VIDE.ZT7"};
  for (const char* n : names)
    if (fileName.contains(QLatin1String(n), Qt::CaseInsensitive)) return true;
  return false;
}

} // namespace zelvane::dossier::xmlfile
