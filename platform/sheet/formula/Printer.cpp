#include "platform/sheet/formula/Printer.h"

#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/formula/FunctionTable.h"

namespace zelvane::sheet {

QString FormulaNumberText(double value, const TFormulaDialect& dialect) {
  QString s = QString::number(value, 'g', 15);
  s.replace(QLatin1Char('e'), QLatin1Char('E'));
  if (dialect.Decimal != QLatin1Char('.')) s.replace(QLatin1Char('.'), dialect.Decimal);
  return s;
}

namespace {

class TPrinter {
public:
  TPrinter(const TFormula& f, const TFormulaDialect& d, int row, int col) : F(f), D(d), Row(row), Col(col) {}

  void Node(std::uint32_t i) {
    const TNode& n = F.Nodes[i];
    switch (n.Kind) {
    case TNodeKind::Number: Out += FormulaNumberText(n.Number, D); break;
    case TNodeKind::String: {
      QString s = F.Strings[n.I.Index];
      s.replace(QLatin1Char('"'), QLatin1String("\"\""));
      Out += QLatin1Char('"') + s + QLatin1Char('"');
      break;
    }
    case TNodeKind::Boolean: Out += n.Number != 0 ? QLatin1String("TRUE") : QLatin1String("FALSE"); break;
    case TNodeKind::Error: Out += ErrorText(TErrorKind(n.Op)); break;
    case TNodeKind::Ref:
    case TNodeKind::Area:
      if (!Prefix(n)) break;
      Out += Address(n, NodeArea(F, n, Row, Col));
      break;
    case TNodeKind::Name: Out += F.Strings[n.I.Index]; break;
    case TNodeKind::Func: {
      Out += (n.Flags & kUnknownFunc) ? F.Strings[n.I.Index] : QString::fromLatin1(FunctionInfo(n.I.Func).Name);
      Out += QLatin1Char('(');
      for (std::uint32_t a = 0; a < n.ArgCount; ++a) {
        if (a) Out += D.ListSeparator;
        Node(F.Args[n.ArgStart + a]);
      }
      Out += QLatin1Char(')');
      break;
    }
    case TNodeKind::Missing: break;
    case TNodeKind::Unary:
      Out += QChar(n.Op);
      Node(F.Args[n.ArgStart]);
      break;
    case TNodeKind::Percent:
      Node(F.Args[n.ArgStart]);
      Out += QLatin1Char('%');
      break;
    case TNodeKind::Binary: {
      static const char* const ops[] = {"+", "-", "*", "/", "^", "&", "=", "<>", "<", "<=", ">", ">="};
      Node(F.Args[n.ArgStart]);
      Out += QLatin1String(ops[n.Op]);
      Node(F.Args[n.ArgStart + 1]);
      break;
    }
    case TNodeKind::Range:
      Node(F.Args[n.ArgStart]);
      Out += QLatin1Char(':');
      Node(F.Args[n.ArgStart + 1]);
      break;
    case TNodeKind::Paren:
      Out += QLatin1Char('(');
      Node(F.Args[n.ArgStart]);
      Out += QLatin1Char(')');
      break;
    }
  }

  QString Out;

private:
  // Writes the sheet qualifier; false (and "#REF!" written) when the reference no longer exists.
  bool Prefix(const TNode& n) {
    if ((n.Flags & kRefDeleted)) {
      Out += QLatin1String("#REF!");
      return false;
    }
    if (n.Link < 0) return true;
    const TSheetLink& l = F.Links[n.Link];
    if (l.Deleted) {
      Out += QLatin1String("#REF!");
      return false;
    }
    QString book = l.Book, sheet = l.Sheet;
    if (l.Target) {
      sheet = l.Target->Name();
      if (!book.isEmpty()) book = l.Target->Book().Name();
    }
    if (!book.isEmpty()) Out += QLatin1Char('[') + book + QLatin1Char(']');
    Out += SheetText(sheet) + QLatin1Char('!');
    return true;
  }

  // Bare, unless the name could not be read back bare (characters outside a name run, blanks
  // at either end, a leading apostrophe): then quoted with apostrophes doubled.
  static QString SheetText(const QString& sheet) {
    bool bare = !sheet.isEmpty() && !sheet.front().isSpace() && !sheet.back().isSpace() &&
                sheet.front() != QLatin1Char('\'');
    for (QChar c : sheet)
      if (!IsSheetNameChar(c)) bare = false;
    if (bare) return sheet;
    QString q = sheet;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
  }

  static QString Address(const TNode& n, const TArea& a) {
    auto col = [](int c, bool abs) { return (abs ? QStringLiteral("$") : QString()) + ColumnLetters(c); };
    auto row = [](int r, bool abs) { return (abs ? QStringLiteral("$") : QString()) + QString::number(r); };
    if (n.Kind == TNodeKind::Ref) return col(a.Col1, n.Flags & kAbsCol) + row(a.Row1, n.Flags & kAbsRow);
    if (n.Flags & kWholeCols) return col(a.Col1, n.Flags & kAbsCol) + QLatin1Char(':') + col(a.Col2, n.Flags & kAbsCol2);
    if (n.Flags & kWholeRows) return row(a.Row1, n.Flags & kAbsRow) + QLatin1Char(':') + row(a.Row2, n.Flags & kAbsRow2);
    return col(a.Col1, n.Flags & kAbsCol) + row(a.Row1, n.Flags & kAbsRow) + QLatin1Char(':') +
           col(a.Col2, n.Flags & kAbsCol2) + row(a.Row2, n.Flags & kAbsRow2);
  }

  const TFormula& F;
  const TFormulaDialect& D;
  int Row, Col;
};

} // namespace

QString PrintFormula(const TFormula& formula, const TSheet* home, const TFormulaDialect& dialect) {
  return PrintFormula(formula, home, 0, 0, dialect);
}

QString PrintFormula(const TFormula& formula, const TSheet*, int row, int col, const TFormulaDialect& dialect) {
  if (formula.Nodes.empty()) return {};
  TPrinter p(formula, dialect, row, col);
  p.Node(formula.Root);
  return p.Out;
}

} // namespace zelvane::sheet
