// Formula grammar (A1 references; whitespace between tokens is ignored):
//
//   formula    := ["="] compare END
//   compare    := concat { ("=" | "<>" | "<" | "<=" | ">" | ">=") concat }
//   concat     := additive { "&" additive }
//   additive   := term { ("+" | "-") term }
//   term       := power { ("*" | "/") power }
//   power      := unary { "^" unary }
//   unary      := { "+" | "-" } postfix
//   postfix    := range { "%" }
//   range      := primary { ":" primary }
//   primary    := NUMBER | STRING | ERROR | "TRUE" | "FALSE"
//               | [prefix] reference
//               | NAME "(" [arguments] ")"
//               | NAME
//               | "(" compare ")"
//   arguments  := [compare] { SEPARATOR [compare] }      an empty argument is "missing"
//   prefix     := SHEET "!" | "'" QUOTED SHEET "'" "!" | "[" BOOK "]" SHEET "!"
//   reference  := CELL [":" CELL] | COLUMN ":" COLUMN | ROW ":" ROW
//   CELL       := ["$"] LETTERS ["$"] DIGITS          (A1 to XFD1048576)
//
// An unquoted sheet name is the longest run of letters, digits, blanks, "_", "." and "$" before "!".
// SEPARATOR is "," ("." for decimals) in the canonical dialect; a regional dialect uses its own.
#include "platform/sheet/formula/Parser.h"

#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/FunctionTable.h"

#include <optional>
#include <string>

namespace zelvane::sheet {

namespace {

struct TCellPart {
  int Row = 0, Col = 0;
  bool AbsRow = false, AbsCol = false;
};

bool IsAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Leading letters (at most three, within the sheet's columns) as a column number; 0 when none.
int ReadLetters(QStringView t, int& i) {
  const int ls = i, n = int(t.size());
  int col = 0;
  while (i < n && IsAsciiLetter(t[i])) {
    if (i - ls == 3) return 0;
    col = col * 26 + ((t[i].unicode() | 0x20) - 'a' + 1);
    ++i;
  }
  return col <= kMaxCols ? col : 0;
}

// "$C$12" -> cell; false when the text is not a cell address.
bool ReadCell(QStringView t, TCellPart& p) {
  int i = 0;
  const int n = int(t.size());
  p = {};
  if (i < n && t[i] == QLatin1Char('$')) { p.AbsCol = true; ++i; }
  p.Col = ReadLetters(t, i);
  if (p.Col == 0) return false;
  if (i < n && t[i] == QLatin1Char('$')) { p.AbsRow = true; ++i; }
  int ds = i;
  long long r = 0;
  while (i < n && t[i].isDigit()) {
    r = r * 10 + t[i].digitValue();
    if (r > kMaxRows) return false;
    ++i;
  }
  if (i == ds || i != n || r < 1) return false;
  p.Row = int(r);
  return true;
}

// "$AB" -> column; false otherwise.
bool ReadColumn(QStringView t, TCellPart& p) {
  p = {};
  int i = 0;
  if (t.startsWith(QLatin1Char('$'))) { p.AbsCol = true; i = 1; }
  p.Col = ReadLetters(t, i);
  return p.Col > 0 && i == int(t.size());
}

// The growing parts of a formula, kept from one parse to the next on each thread so that a parse
// allocates only the formula it returns.
struct TScratch {
  std::vector<TNode> Nodes;
  std::vector<std::uint32_t> Args;
  std::vector<std::uint16_t> Heights;
  std::vector<std::uint32_t> Pending; // arguments of the functions being read
  bool Busy = false;
  void Clear() {
    Nodes.clear();
    Args.clear();
    Heights.clear();
    Pending.clear();
  }
};

class TParser {
public:
  TParser(const QString& text, const TParseContext& ctx) : Ctx(ctx), Text(text) {
    Book = ctx.Book ? ctx.Book : (ctx.Home ? &ctx.Home->Book() : nullptr);
    thread_local TScratch scratch;
    if (scratch.Busy) {
      Own = std::make_unique<TScratch>();
      S = Own.get();
    } else {
      S = &scratch;
    }
    S->Clear();
    S->Busy = true;
  }
  ~TParser() {
    if (!Own) S->Busy = false;
  }
  TParser(const TParser&) = delete;
  TParser& operator=(const TParser&) = delete;

  void Run(TFormula& f) {
    F = &f;
    const QStringView text(Text);
    int offset = 0;
    while (offset < text.size() && text[offset].isSpace()) ++offset;
    if (offset < text.size() && text[offset] == QLatin1Char('=')) ++offset;
    Offset = offset;
    Stream.emplace(text.mid(offset), Ctx.Dialect);
    if (Cur().Kind == TTokenKind::End) Fail(QStringLiteral("The formula is empty"), Cur());
    std::uint32_t root = Compare();
    if (Cur().Kind != TTokenKind::End) {
      if (Cur().Kind == TTokenKind::RParen) Fail(QStringLiteral("A \")\" has no matching \"(\""), Cur());
      Fail(QStringLiteral("Unexpected %1").arg(Describe(Cur())), Cur());
    }
    F->Root = root;
    F->Nodes.assign(S->Nodes.begin(), S->Nodes.end());
    F->Args.assign(S->Args.begin(), S->Args.end());
  }

  [[noreturn]] void Fail(const QString& problem, const TTokenView& at) {
    throw EFormulaError(QString(), problem, at.Pos + Offset + 1);
  }

private:
  // Tokens are read as the parser reaches them, into a ring that holds the current one and the
  // two after it; references into it last only until the next read.
  static constexpr std::size_t kRing = 4;
  const TTokenView& Cur() { return Peek(0); }
  const TTokenView& Peek(std::size_t k = 1) {
    if (Pos + k < Read) return Ring[(Pos + k) % kRing]; // read already
    return ReadTo(k);
  }
  [[gnu::noinline]] const TTokenView& ReadTo(std::size_t k) {
    while (Read <= Pos + k && !Ended) {
      try {
        TTokenView& t = Ring[Read % kRing];
        t = Stream->Next();
        Ended = t.Kind == TTokenKind::End;
        ++Read;
      } catch (const EFormulaError& e) {
        throw EFormulaError(QString(), e.Problem(), e.Position() + Offset);
      }
    }
    return Ring[std::min(Pos + k, Read - 1) % kRing];
  }
  bool Accept(TTokenKind k) {
    if (Cur().Kind != k) return false;
    ++Pos;
    return true;
  }

  QString Describe(const TTokenView& t) {
    switch (t.Kind) {
    case TTokenKind::End: return QStringLiteral("end of formula");
    case TTokenKind::Number: return QStringLiteral("number");
    case TTokenKind::String: return QStringLiteral("text \"%1\"").arg(t.Text.left(20));
    case TTokenKind::Ident: return QStringLiteral("\"%1\"").arg(t.Text.left(40));
    case TTokenKind::SheetPrefix: return QStringLiteral("sheet \"%1\"").arg(t.Text.left(40));
    default: return QStringLiteral("\"%1\"").arg(Text.mid(t.Pos + Offset, 1));
    }
  }

  std::uint32_t Add(TNode n, std::initializer_list<std::uint32_t> kids, int height) {
    n.ArgStart = std::uint32_t(S->Args.size());
    n.ArgCount = std::uint32_t(kids.size());
    S->Args.insert(S->Args.end(), kids.begin(), kids.end());
    return Push(n, height);
  }
  std::uint32_t Push(const TNode& n, int height) {
    if (height > kMaxFormulaHeight)
      Fail(QStringLiteral("The formula is nested too deeply (more than %1 levels)").arg(kMaxFormulaHeight), Cur());
    S->Nodes.push_back(n);
    S->Heights.push_back(std::uint16_t(height));
    return std::uint32_t(S->Nodes.size() - 1);
  }
  int H(std::uint32_t i) const { return S->Heights[i]; }

  std::uint32_t Binary(TBinaryOp op, std::uint32_t a, std::uint32_t b) {
    TNode n;
    n.Kind = TNodeKind::Binary;
    n.Op = std::uint8_t(op);
    return Add(n, {a, b}, std::max(H(a), H(b)) + 1);
  }

  std::uint32_t Compare() {
    std::uint32_t a = Concat();
    while (true) {
      TBinaryOp op;
      switch (Cur().Kind) {
      case TTokenKind::Eq: op = TBinaryOp::Eq; break;
      case TTokenKind::Ne: op = TBinaryOp::Ne; break;
      case TTokenKind::Lt: op = TBinaryOp::Lt; break;
      case TTokenKind::Le: op = TBinaryOp::Le; break;
      case TTokenKind::Gt: op = TBinaryOp::Gt; break;
      case TTokenKind::Ge: op = TBinaryOp::Ge; break;
      default: return a;
      }
      ++Pos;
      a = Binary(op, a, Concat());
    }
  }

  std::uint32_t Concat() {
    std::uint32_t a = Additive();
    while (Accept(TTokenKind::Amp)) a = Binary(TBinaryOp::Concat, a, Additive());
    return a;
  }

  std::uint32_t Additive() {
    std::uint32_t a = Term();
    while (true) {
      if (Accept(TTokenKind::Plus)) a = Binary(TBinaryOp::Add, a, Term());
      else if (Accept(TTokenKind::Minus)) a = Binary(TBinaryOp::Sub, a, Term());
      else return a;
    }
  }

  std::uint32_t Term() {
    std::uint32_t a = Power();
    while (true) {
      if (Accept(TTokenKind::Star)) a = Binary(TBinaryOp::Mul, a, Power());
      else if (Accept(TTokenKind::Slash)) a = Binary(TBinaryOp::Div, a, Power());
      else return a;
    }
  }

  std::uint32_t Power() {
    std::uint32_t a = Unary();
    while (Accept(TTokenKind::Caret)) a = Binary(TBinaryOp::Pow, a, Unary());
    return a;
  }

  std::uint32_t Unary() {
    const TTokenKind first = Cur().Kind;
    if (first != TTokenKind::Minus && first != TTokenKind::Plus) return Postfix();
    std::string signs;
    while (true) {
      if (Accept(TTokenKind::Minus)) signs.push_back('-');
      else if (Accept(TTokenKind::Plus)) signs.push_back('+');
      else break;
      if (int(signs.size()) > kMaxFormulaHeight)
        Fail(QStringLiteral("The formula is nested too deeply (more than %1 levels)").arg(kMaxFormulaHeight), Cur());
    }
    std::uint32_t a = Postfix();
    for (auto it = signs.rbegin(); it != signs.rend(); ++it) {
      TNode n;
      n.Kind = TNodeKind::Unary;
      n.Op = std::uint8_t(*it);
      a = Add(n, {a}, H(a) + 1);
    }
    return a;
  }

  std::uint32_t Postfix() {
    std::uint32_t a = RangeExpr();
    while (Accept(TTokenKind::Percent)) {
      TNode n;
      n.Kind = TNodeKind::Percent;
      a = Add(n, {a}, H(a) + 1);
    }
    return a;
  }

  std::uint32_t RangeExpr() {
    std::uint32_t a = Primary();
    while (Cur().Kind == TTokenKind::Colon) {
      // Constants around ":" would print as something else ("2E9:2" as the rows "2000000000:2").
      const TTokenView colon = Cur();
      ++Pos;
      std::uint32_t b = Primary();
      for (std::uint32_t side : {a, b})
        if (IsConstant(S->Nodes[side].Kind)) Fail(QStringLiteral("A range needs references on both sides of \":\""), colon);
      TNode n;
      n.Kind = TNodeKind::Range;
      a = Add(n, {a, b}, std::max(H(a), H(b)) + 1);
    }
    return a;
  }

  static bool IsConstant(TNodeKind kind) {
    return kind == TNodeKind::Number || kind == TNodeKind::String || kind == TNodeKind::Boolean;
  }

  std::int32_t LinkFor(QStringView prefixBook, QStringView sheet) {
    QStringView book = prefixBook;
    if (!book.isEmpty() && Book && book.compare(Book->Name(), Qt::CaseInsensitive) == 0) book = {};
    // The links differ from each other whatever the case: one written alike is the one.
    for (std::size_t i = 0; i < F->Links.size(); ++i)
      if (QStringView(F->Links[i].Sheet) == sheet && QStringView(F->Links[i].Book) == book) return std::int32_t(i);
    for (std::size_t i = 0; i < F->Links.size(); ++i)
      if (QStringView(F->Links[i].Book).compare(book, Qt::CaseInsensitive) == 0 &&
          QStringView(F->Links[i].Sheet).compare(sheet, Qt::CaseInsensitive) == 0)
        return std::int32_t(i);
    TSheetLink& l = F->Links.emplace_back();
    QString bookName;
    TWorkbook* b = book.isEmpty() ? Book : (Book ? Book->Workspace().LinkedBook(book.toString(), bookName) : nullptr);
    if (b) {
      // Sheet names differ whatever the case too.
      for (int i = 1; i <= b->SheetCount() && !l.Target; ++i)
        if (QStringView(b->Sheet(i).Name()) == sheet) l.Target = &b->Sheet(i);
      for (int i = 1; i <= b->SheetCount() && !l.Target; ++i)
        if (QStringView(b->Sheet(i).Name()).compare(sheet, Qt::CaseInsensitive) == 0) l.Target = &b->Sheet(i);
    }
    // A sheet found is named as it is (its name is shared, not copied).
    if (l.Target) {
      l.Target->NoteLinked();
      l.Sheet = l.Target->Name();
      if (!book.isEmpty()) l.Book = bookName;
    } else {
      l.Sheet = sheet.toString();
      l.Book = book.toString();
    }
    return std::int32_t(F->Links.size() - 1);
  }

  std::int32_t HomeLink() {
    if (!Ctx.NameMode || !Ctx.Home) return -1;
    return LinkFor({}, Ctx.Home->Name());
  }

  std::uint32_t Primary() {
    const TTokenView t = Cur();
    TNode n;
    switch (t.Kind) {
    case TTokenKind::Number:
      ++Pos;
      n.Kind = TNodeKind::Number;
      n.Number = t.Number;
      return Push(n, 1);
    case TTokenKind::String:
      ++Pos;
      n.Kind = TNodeKind::String;
      n.I.Index = std::uint32_t(F->Strings.size());
      F->Strings.push_back(t.Text.toString());
      return Push(n, 1);
    case TTokenKind::Error:
      ++Pos;
      n.Kind = TNodeKind::Error;
      n.Op = std::uint8_t(ErrorFromText(t.Text.toString()));
      return Push(n, 1);
    case TTokenKind::LParen: {
      const TTokenView& open = t;
      ++Pos;
      Enter(open);
      std::uint32_t inner = Compare();
      if (!Accept(TTokenKind::RParen)) Fail(QStringLiteral("A \"(\" is not closed"), Cur());
      --Depth;
      n.Kind = TNodeKind::Paren;
      return Add(n, {inner}, H(inner) + 1);
    }
    case TTokenKind::SheetPrefix: {
      ++Pos;
      std::int32_t link = LinkFor(t.Book, t.Text);
      return Reference(link, true);
    }
    case TTokenKind::RowRange:
    case TTokenKind::Ident:
      if (t.Kind == TTokenKind::Ident && Peek().Kind == TTokenKind::LParen) return Function();
      return Reference(HomeLink(), false);
    case TTokenKind::End: Fail(QStringLiteral("The formula ends where a value is expected"), t);
    default: Fail(QStringLiteral("Unexpected %1 where a value is expected").arg(Describe(t)), t);
    }
  }

  void Enter(const TTokenView& at) {
    if (++Depth > kMaxFormulaNesting)
      Fail(QStringLiteral("The formula is nested too deeply (more than %1 levels of parentheses)").arg(kMaxFormulaNesting), at);
  }

  // A cell, area, whole rows/columns or a name, after an optional sheet prefix.
  std::uint32_t Reference(std::int32_t link, bool prefixed) {
    const TTokenView t = Cur();
    TNode n;
    n.Link = link;
    if (t.Kind == TTokenKind::RowRange) {
      ++Pos;
      const QStringView s = t.Text;
      const qsizetype colon = s.indexOf(QLatin1Char(':'));
      QStringView a = s.left(colon), b = s.mid(colon + 1);
      n.Kind = TNodeKind::Area;
      n.Flags = kWholeRows;
      if (a.startsWith(QLatin1Char('$'))) { n.Flags |= kAbsRow; a = a.mid(1); }
      if (b.startsWith(QLatin1Char('$'))) { n.Flags |= kAbsRow2; b = b.mid(1); }
      n.R.Row = a.toInt();
      n.R.Row2 = b.toInt();
      if (n.R.Row < 1 || n.R.Row > kMaxRows || n.R.Row2 < 1 || n.R.Row2 > kMaxRows)
        Fail(QStringLiteral("Row out of range in \"%1\"").arg(s), t);
      if (n.R.Row > n.R.Row2) std::swap(n.R.Row, n.R.Row2);
      n.R.Col = 1;
      n.R.Col2 = kMaxCols;
      return Push(n, 1);
    }
    if (t.Kind != TTokenKind::Ident) {
      if (prefixed && t.Kind == TTokenKind::Error && t.Text == QLatin1String("#REF!")) {
        ++Pos;
        n.Kind = TNodeKind::Error;
        n.Op = std::uint8_t(TErrorKind::Ref);
        return Push(n, 1);
      }
      Fail(QStringLiteral("A cell reference is expected after the sheet name"), t);
    }
    TCellPart p1, p2;
    if (ReadCell(t.Text, p1)) {
      ++Pos;
      // A1:B5 with an optional repeated prefix is one area.
      if (Cur().Kind == TTokenKind::Colon && Peek().Kind == TTokenKind::Ident && ReadCell(Peek().Text, p2)) {
        Pos += 2;
        n.Kind = TNodeKind::Area;
        SetArea(n, p1, p2);
        return Push(n, 1);
      }
      n.Kind = TNodeKind::Ref;
      n.R.Row = n.R.Row2 = p1.Row;
      n.R.Col = n.R.Col2 = p1.Col;
      n.Flags = (p1.AbsCol ? kAbsCol : 0) | (p1.AbsRow ? kAbsRow : 0);
      return Push(n, 1);
    }
    if (ReadColumn(t.Text, p1) && Peek().Kind == TTokenKind::Colon && Peek(2).Kind == TTokenKind::Ident &&
        ReadColumn(Peek(2).Text, p2)) {
      Pos += 3;
      n.Kind = TNodeKind::Area;
      n.Flags = kWholeCols | (p1.AbsCol ? kAbsCol : 0) | (p2.AbsCol ? kAbsCol2 : 0);
      n.R.Col = std::min(p1.Col, p2.Col);
      n.R.Col2 = std::max(p1.Col, p2.Col);
      n.R.Row = 1;
      n.R.Row2 = kMaxRows;
      return Push(n, 1);
    }
    const bool isTrue = t.Text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    if (!prefixed && (isTrue || t.Text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)) {
      ++Pos;
      n.Kind = TNodeKind::Boolean;
      n.Number = isTrue ? 1 : 0;
      n.Link = -1;
      return Push(n, 1);
    }
    if (prefixed) Fail(QStringLiteral("\"%1\" is not a cell reference").arg(t.Text.left(40)), t);
    if (!t.Text[0].isLetter() && t.Text[0] != QLatin1Char('_') && t.Text[0] != QLatin1Char('\\'))
      Fail(QStringLiteral("Unexpected \"%1\"").arg(t.Text.left(40)), t);
    ++Pos;
    n.Kind = TNodeKind::Name;
    n.Link = -1;
    n.I.Index = std::uint32_t(F->Strings.size());
    F->Strings.push_back(t.Text.toString());
    F->Flags |= kFormulaUsesNames;
    return Push(n, 1);
  }

  static void SetArea(TNode& n, const TCellPart& a, const TCellPart& b) {
    n.R.Row = a.Row;
    n.R.Col = a.Col;
    n.R.Row2 = b.Row;
    n.R.Col2 = b.Col;
    n.Flags = (a.AbsCol ? kAbsCol : 0) | (a.AbsRow ? kAbsRow : 0) | (b.AbsCol ? kAbsCol2 : 0) | (b.AbsRow ? kAbsRow2 : 0);
    if (n.R.Row > n.R.Row2) std::swap(n.R.Row, n.R.Row2);
    if (n.R.Col > n.R.Col2) std::swap(n.R.Col, n.R.Col2);
  }

  std::uint32_t Function() {
    const TTokenView name = Cur();
    Pos += 2; // name and "("
    Enter(name);
    const std::size_t first = S->Pending.size(); // this call's arguments follow those of the calls around it
    auto count = [&] { return int(S->Pending.size() - first); };
    int height = 1;
    const int id = FindFunction(name.Text);
    const int most = id >= 0 ? FunctionInfo(id).MaxArgs : kMaxArguments;
    if (Cur().Kind != TTokenKind::RParen) {
      while (true) {
        if (count() >= most)
          Fail(QStringLiteral("Too many arguments for %1 (at most %2)").arg(name.Text.toString().toUpper()).arg(most), Cur());
        if (Cur().Kind == TTokenKind::Comma || Cur().Kind == TTokenKind::RParen) {
          TNode m;
          m.Kind = TNodeKind::Missing;
          S->Pending.push_back(Push(m, 1));
        } else {
          const std::uint32_t arg = Compare();
          S->Pending.push_back(arg);
          height = std::max(height, H(arg) + 1);
        }
        if (Accept(TTokenKind::Comma)) continue;
        break;
      }
    }
    if (!Accept(TTokenKind::RParen)) {
      if (Cur().Kind == TTokenKind::End) Fail(QStringLiteral("The arguments of %1 are not closed by \")\"").arg(name.Text.toString().toUpper()), Cur());
      Fail(QStringLiteral("Unexpected %1 in the arguments of %2").arg(Describe(Cur()), name.Text.toString().toUpper()), Cur());
    }
    --Depth;
    TNode n;
    n.Kind = TNodeKind::Func;
    if (id >= 0) {
      const TFunctionInfo& info = FunctionInfo(id);
      if (count() < info.MinArgs || count() > info.MaxArgs)
        Fail(QStringLiteral("Wrong number of arguments for %1: %2").arg(QString::fromLatin1(info.Name), QString::fromLatin1(info.Signature)), name);
      n.I.Func = std::uint16_t(id);
      if (info.Flags & kFnVolatile) F->Flags |= kFormulaVolatile;
      if (info.Flags & kFnDynamic) F->Flags |= kFormulaDynamic;
    } else {
      n.Flags = kUnknownFunc;
      n.I.Index = std::uint32_t(F->Strings.size());
      // Only the Latin letters are raised: the capitals of other scripts may not read back as a name
      // (a Greek letter with accents becomes a letter and combining marks).
      QString upper = name.Text.toString();
      for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
      F->Strings.push_back(std::move(upper));
    }
    n.ArgStart = std::uint32_t(S->Args.size());
    n.ArgCount = std::uint32_t(count());
    S->Args.insert(S->Args.end(), S->Pending.begin() + std::ptrdiff_t(first), S->Pending.end());
    S->Pending.resize(first);
    return Push(n, height + 1);
  }

  const TParseContext& Ctx;
  const QString& Text;
  TWorkbook* Book = nullptr;
  TFormula* F = nullptr;
  TScratch* S = nullptr;
  std::unique_ptr<TScratch> Own; // when a parse runs inside another on this thread
  std::optional<TTokenStream> Stream;
  TTokenView Ring[kRing];
  std::size_t Read = 0; // tokens read
  bool Ended = false;
  std::size_t Pos = 0;
  int Offset = 0;
  int Depth = 0;
};

QString WhereOf(const TParseContext& ctx) {
  if (!ctx.Where.isEmpty()) return ctx.Where;
  if (!ctx.Home) return {};
  return TCellRef{ctx.Home, ctx.Row, ctx.Col}.Name();
}

} // namespace

namespace {

void Parse(const QString& text, const TParseContext& context, TFormula& f) {
  try {
    TParser(text, context).Run(f);
  } catch (const EFormulaError& e) {
    throw EFormulaError(WhereOf(context), e.Problem() + QStringLiteral(" (character %1)").arg(e.Position()), e.Position());
  }
}

} // namespace

void ParseFormulaInto(const QString& text, const TParseContext& context, TFormula& formula) {
  formula.Nodes.clear();
  formula.Args.clear();
  formula.Strings.clear();
  formula.Links.clear();
  formula.Root = 0;
  formula.Flags = 0;
  formula.Hash = 0;
  formula.Source.clear();
  formula.SourceNames = 0;
  Parse(text, context, formula);
}

std::unique_ptr<TFormula> ParseFormula(const QString& text, const TParseContext& context) {
  auto f = std::make_unique<TFormula>();
  Parse(text, context, *f);
  return f;
}

std::shared_ptr<TFormula> ParseSharedFormula(const QString& text, const TParseContext& context) {
  auto f = std::make_shared<TFormula>();
  Parse(text, context, *f);
  return f;
}

} // namespace zelvane::sheet
