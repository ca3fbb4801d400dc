#pragma once
// What two workspaces must share to be one as far as their formulas go, as lines to compare: the
// formula table in its numbering order (cell, text, the sheets each link points to, the cells
// sharing one compiled formula), the defined names with their links, and which sheets other
// formulas were linked to. Pointers are named by book and sheet, so that two workspaces compare.
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/Formula.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>

namespace zelvane::sheet::test {

inline QString LinkImage(const TSheetLink& l) {
  const QString target = l.Target ? l.Target->Book().Name() + u'/' + l.Target->Name() : QStringLiteral("-");
  return QStringLiteral("[%1|%2>%3%4]").arg(l.Book, l.Sheet, target, l.Deleted ? QStringLiteral(" deleted") : QString());
}

inline QStringList WorkspaceImage(const TWorkspace& space) {
  QStringList lines;
  std::map<const TFormula*, int> firstHolder;
  const std::vector<TFormulaCell>& formulas = space.FormulaCells();
  for (std::size_t id = 0; id < formulas.size(); ++id) {
    const TFormulaCell& fc = formulas[id];
    if (!fc.Formula) {
      lines << QStringLiteral("%1 free").arg(id);
      continue;
    }
    const auto held = firstHolder.try_emplace(fc.Formula.get(), int(id)).first;
    QString line = QString::number(id) + u' ' + TCellRef{fc.Sheet, fc.Row, int(fc.Col)}.Name() + QStringLiteral(" =") +
                   fc.Sheet->Formula(fc.Row, fc.Col) + QStringLiteral(" shares ") + QString::number(held->second) + u' ';
    for (const TSheetLink& l : fc.Formula->Links) line += LinkImage(l);
    lines << line;
  }
  for (int b = 0; b < space.BookCount(); ++b) {
    const TWorkbook& book = space.Book(b);
    lines << QStringLiteral("book %1").arg(book.Name());
    for (int s = 1; s <= book.SheetCount(); ++s)
      lines << QStringLiteral("sheet %1 linked %2").arg(book.Sheet(s).Name()).arg(book.Sheet(s).Linked());
    for (const TDefinedName* n : book.Names()) {
      QString line = QStringLiteral("name %1 %2 = %3 ").arg(n->Scope() ? n->Scope()->Name() : QString(), n->Name(), n->Definition());
      for (const TSheetLink& l : n->Formula().Links) line += LinkImage(l);
      lines << line;
    }
  }
  return lines;
}

// Empty when the images are one; else the first line that differs.
inline QString FirstDifference(const QStringList& a, const QStringList& b) {
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
    if (a.value(i) != b.value(i)) return QStringLiteral("line %1: %2 | %3").arg(i).arg(a.value(i), b.value(i));
  return {};
}

} // namespace zelvane::sheet::test
