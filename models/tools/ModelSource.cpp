#include "models/tools/ModelSource.h"

#include "models/tools/ModelError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>

namespace zelvane::model {

TModelSheet* TModelBook::FindSheet(const QString& name) {
  for (auto& s : Sheets)
    if (s.Name == name) return &s;
  return nullptr;
}

const TModelSheet* TModelBook::FindSheet(const QString& name) const {
  return const_cast<TModelBook*>(this)->FindSheet(name);
}

int CompareCodes(const QString& a, const QString& b) {
  int i = 0, j = 0;
  for (;;) {
    // Digit runs may be longer than an int: compare them without leading zeros, by length first.
    auto run = [](const QString& s, int& k) {
      int start = k;
      while (k < s.size() && s[k].isDigit()) ++k;
      QString r = s.mid(start, k - start);
      while (r.size() > 1 && r[0] == '0') r.remove(0, 1);
      return r;
    };
    QString x = run(a, i), y = run(b, j);
    if (x.isEmpty()) x = QStringLiteral("0");
    if (y.isEmpty()) y = QStringLiteral("0");
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    if (int c = x.compare(y)) return c < 0 ? -1 : 1;
    ++i;
    ++j;
    bool endA = i >= a.size(), endB = j >= b.size();
    if (endA && endB) return 0;
    if (endB) return 1;
    if (endA) return -1;
  }
}

namespace {

struct TLine {
  TSourcePos Pos;
  QStringList Tokens;
  QString Formula;
  bool HasFormula = false;
};

// Splits a line into tokens; quotes may open anywhere in a token (key="a b").
TLine SplitLine(const QString& text, const TSourcePos& pos) {
  TLine line;
  line.Pos = pos;
  int i = 0;
  const int n = text.size();
  while (i < n) {
    while (i < n && text[i].isSpace()) ++i;
    if (i >= n || text[i] == '#') break;
    if (text[i] == '=' && (i + 1 >= n || text[i + 1].isSpace())) {
      line.Formula = text.mid(i + 1).trimmed();
      line.HasFormula = true;
      if (line.Formula.isEmpty()) throw EModelError(pos.File, pos.Line, QStringLiteral("empty formula"));
      break;
    }
    QString token;
    bool quoted = false;
    while (i < n && (quoted || !text[i].isSpace())) {
      if (text[i] == '"') {
        if (quoted && i + 1 < n && text[i + 1] == '"') {
          token += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      token += text[i++];
    }
    if (quoted) throw EModelError(pos.File, pos.Line, QStringLiteral("unterminated quote"));
    line.Tokens << token;
  }
  return line;
}

class TParser {
public:
  explicit TParser(TModelBook& book) : FBook(book) {}

  void ReadFile(const QString& path, const TSourcePos& from) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
      throw EModelError(from.File.isEmpty() ? path : from.File, from.Line,
                        QStringLiteral("cannot read %1").arg(path));
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (FOpen.count(canonical)) throw EModelError(from.File, from.Line, QStringLiteral("%1 includes itself").arg(path));
    FOpen.insert(canonical);
    ReadText(QString::fromUtf8(f.readAll()), QFileInfo(path).fileName(), QFileInfo(path).absolutePath());
    FOpen.erase(canonical);
  }

  void ReadText(const QString& text, const QString& fileName, const QString& baseDir) {
    const QStringList lines = text.split('\n');
    for (int k = 0; k < lines.size(); ++k) {
      TLine line = SplitLine(lines[k], TSourcePos{fileName, k + 1});
      if (line.Tokens.isEmpty()) {
        if (line.HasFormula) Fail(line, QStringLiteral("formula without a statement"));
        continue;
      }
      Statement(line, baseDir);
    }
  }

  void Finish() {
    if (FBook.TableName.isEmpty()) throw EModelError(FBook.SourceFile, 0, QStringLiteral("no book statement"));
  }

private:
  [[noreturn]] static void Fail(const TLine& line, const QString& problem) {
    throw EModelError(line.Pos.File, line.Pos.Line, problem);
  }

  static void NeedArgs(const TLine& line, int count, const char* usage) {
    if (line.Tokens.size() < count + 1) Fail(line, QStringLiteral("usage: %1").arg(QLatin1String(usage)));
  }

  TModelSheet& Sheet(const TLine& line) {
    if (!FSheet) Fail(line, QStringLiteral("%1 outside a sheet").arg(line.Tokens[0]));
    return *FSheet;
  }

  static int Int(const TLine& line, const QString& text) {
    bool ok = false;
    int v = text.toInt(&ok);
    if (!ok) Fail(line, QStringLiteral("not a whole number: %1").arg(text));
    return v;
  }

  static void NoFormula(const TLine& line) {
    if (line.HasFormula) Fail(line, QStringLiteral("%1 takes no formula").arg(line.Tokens[0]));
  }

  // key=value options from index From on; flags are keys without "=".
  static std::vector<std::pair<QString, QString>> Options(const TLine& line, int from) {
    std::vector<std::pair<QString, QString>> out;
    for (int i = from; i < line.Tokens.size(); ++i) {
      const QString& t = line.Tokens[i];
      int eq = t.indexOf('=');
      if (eq < 0) out.emplace_back(t, QString());
      else out.emplace_back(t.left(eq), t.mid(eq + 1));
    }
    return out;
  }

  void Statement(const TLine& line, const QString& baseDir) {
    const QString kw = line.Tokens[0];
    static const std::map<QString, int> fixed{{"book", 1}, {"protect", 0}, {"iteration", 1}, {"include", 1},
                                              {"languages", 1}, {"sheet", 1}, {"start", 1}, {"at", 2},
                                              {"blank", 1}, {"freeze", 2}, {"name", 2}, {"form", 1}};
    auto f = fixed.find(kw);
    if (f != fixed.end() && line.Tokens.size() > f->second + 1)
      Fail(line, QStringLiteral("%1 takes %2 argument(s); quote a name with blanks").arg(kw).arg(f->second));
    if (kw == "book") {
      NeedArgs(line, 1, "book NAME");
      NoFormula(line);
      if (!FBook.TableName.isEmpty()) Fail(line, QStringLiteral("a second book statement"));
      FBook.TableName = line.Tokens[1];
    } else if (kw == "protect") {
      FBook.Protect = true;
    } else if (kw == "iteration") {
      NeedArgs(line, 1, "iteration N");
      FBook.Iteration = Int(line, line.Tokens[1]);
    } else if (kw == "include") {
      NeedArgs(line, 1, "include FILE");
      ReadFile(QDir(baseDir).filePath(line.Tokens[1]), line.Pos);
    } else if (kw == "languages") {
      NeedArgs(line, 1, "languages SHEET");
      if (!FBook.LanguageSheet.isEmpty()) Fail(line, QStringLiteral("a second language sheet"));
      FBook.LanguageSheet = line.Tokens[1];
      NewSheet(line, line.Tokens[1]).IsLanguageSheet = true;
      FSheet = nullptr;
    } else if (kw == "text") {
      NeedArgs(line, 4, "text CODE \"fr\" \"en\" \"de\"");
      FBook.Texts.push_back({line.Pos, line.Tokens[1], line.Tokens.mid(2, 3)});
    } else if (kw == "style") {
      StyleStatement(line);
    } else if (kw == "sheet") {
      NeedArgs(line, 1, "sheet NAME");
      FSheet = &NewSheet(line, line.Tokens[1]);
      FNextRow = 2;
      FForm.clear();
    } else if (kw == "column") {
      ColumnStatement(line);
    } else if (kw == "start" || kw == "at") {
      NeedArgs(line, 1, "at ROW");
      Sheet(line);
      int r = Int(line, line.Tokens[1]);
      if (r < FNextRow && kw == "at") Fail(line, QStringLiteral("row %1 is above the next free row %2").arg(r).arg(FNextRow));
      if (r < 1 || r >= 1048576) Fail(line, QStringLiteral("row %1 out of the sheet").arg(r));
      // "at ROW hidden": the rows skipped take no room on screen.
      if (line.Tokens.size() > 2) {
        if (kw != "at" || line.Tokens[2] != "hidden") Fail(line, QStringLiteral("at ROW [hidden]"));
        for (int skipped = FNextRow; skipped < r; ++skipped) Sheet(line).HiddenRows.push_back(skipped);
      }
      FNextRow = r;
    } else if (kw == "blank") {
      Sheet(line);
      FNextRow += line.Tokens.size() > 1 ? Int(line, line.Tokens[1]) : 1;
    } else if (kw == "form") {
      NeedArgs(line, 1, "form ID");
      NoFormula(line);
      Sheet(line);
      FForm = line.Tokens[1] == "-" ? QString() : line.Tokens[1];
    } else if (kw == "row") {
      RowStatement(line);
    } else if (kw == "cell") {
      CellStatement(line);
    } else if (kw == "name") {
      NeedArgs(line, 2, "name NAME RANGE");
      NoFormula(line);
      TModelName n{line.Pos, line.Tokens[1], FSheet ? FSheet->Name : QString(), line.Tokens[2]};
      int bang = n.Range.lastIndexOf('!');
      if (bang >= 0) {
        n.Sheet = n.Range.left(bang);
        n.Range = n.Range.mid(bang + 1);
      } else if (!FSheet) {
        Fail(line, QStringLiteral("name %1 needs a sheet").arg(n.Name));
      }
      for (const auto& other : FBook.Names)
        if (other.Name.compare(n.Name, Qt::CaseInsensitive) == 0)
          Fail(line, QStringLiteral("name %1 already defined at line %2").arg(n.Name).arg(other.Pos.Line));
      FBook.Names.push_back(n);
    } else if (kw == "freeze") {
      NeedArgs(line, 2, "freeze ROWS COLS");
      Sheet(line).FrozenRows = Int(line, line.Tokens[1]);
      Sheet(line).FrozenCols = Int(line, line.Tokens[2]);
    } else if (kw == "print") {
      PrintStatement(line);
    } else if (kw == "checkbox" || kw == "dropdown") {
      ObjectStatement(line, kw == "checkbox");
    } else if (kw == "mask") {
      NeedArgs(line, 2, "mask PARAMCODE detail|zero|calc|rows|ending, mask ROWCODE standard|block|light|view column=COLCODE");
      NoFormula(line);
      TModelMask m;
      m.Pos = line.Pos;
      m.Code = line.Tokens[1];
      m.Kind = line.Tokens[2];
      if (m.Kind != "detail" && m.Kind != "zero" && m.Kind != "calc" && m.Kind != "rows" && m.Kind != "ending" &&
          m.Kind != "standard" && m.Kind != "block" && m.Kind != "light" && m.Kind != "view")
        Fail(line, QStringLiteral("unknown mask kind %1").arg(m.Kind));
      for (const auto& [k, v] : Options(line, 3)) {
        if (k == "from") m.From = v;
        else if (k == "to") m.To = v;
        else if (k == "digits") m.Digits = v;
        else if (k == "column") m.Column = v;
        else if (k == "forms") m.Forms = v.split(',', Qt::SkipEmptyParts);
        else if (k == "view") m.View = v;
        else Fail(line, QStringLiteral("unknown mask option %1").arg(k));
      }
      if ((m.Kind == "rows" || m.Kind == "view") && (m.From.isEmpty() || m.To.isEmpty()))
        Fail(line, QStringLiteral("mask %1 needs from= and to=").arg(m.Kind));
      if (m.Kind == "ending" && m.Digits.isEmpty()) Fail(line, QStringLiteral("mask ending needs digits="));
      if (m.Kind == "light" && (m.Forms.isEmpty() || m.View.isEmpty()))
        Fail(line, QStringLiteral("mask light needs forms= and view="));
      if ((m.Kind == "standard" || m.Kind == "block" || m.Kind == "light" || m.Kind == "view") && m.Column.isEmpty())
        Fail(line, QStringLiteral("mask %1 needs column=").arg(m.Kind));
      Sheet(line).Masks.push_back(m);
    } else if (kw == "flows") {
      NoFormula(line);
      TModelFlows f;
      f.Pos = line.Pos;
      for (const auto& [k, v] : Options(line, 1)) {
        if (k == "from") f.From = v;
        else if (k == "to") f.To = v;
        else if (k == "form") f.Form = v;
        else Fail(line, QStringLiteral("unknown flows option %1").arg(k));
      }
      if (f.Form.isEmpty() == (f.From.isEmpty() || f.To.isEmpty()))
        Fail(line, QStringLiteral("flows needs from= and to=, or form="));
      Sheet(line).Flows.push_back(f);
    } else if (kw == "figures") {
      NeedArgs(line, 3, "figures ROW from=CODE to=CODE");
      NoFormula(line);
      TModelSheet& sheet = Sheet(line);
      if (!sheet.FiguresRow.isEmpty()) Fail(line, QStringLiteral("a second figures statement"));
      sheet.FiguresPos = line.Pos;
      sheet.FiguresRow = line.Tokens[1];
      for (const auto& [k, v] : Options(line, 2)) {
        if (k == "from") sheet.FiguresFrom = v;
        else if (k == "to") sheet.FiguresTo = v;
        else Fail(line, QStringLiteral("unknown figures option %1").arg(k));
      }
      if (sheet.FiguresFrom.isEmpty() || sheet.FiguresTo.isEmpty()) Fail(line, QStringLiteral("figures needs from= and to="));
    } else {
      Fail(line, QStringLiteral("unknown statement %1").arg(kw));
    }
  }

  TModelSheet& NewSheet(const TLine& line, const QString& name) {
    for (const auto& s : FBook.Sheets)
      if (s.Name.compare(name, Qt::CaseInsensitive) == 0) Fail(line, QStringLiteral("sheet %1 declared twice").arg(name));
    // Formulas may name only sheets of letters, digits, blanks and "." (checked where they do).
    for (QChar c : name)
      if (!c.isLetterOrNumber() && c != ' ' && c != '.' && c != '_')
        Fail(line, QStringLiteral("sheet name %1: only letters, digits, blanks, \".\" and \"_\"").arg(name));
    if (name.isEmpty() || name.size() > 31) Fail(line, QStringLiteral("sheet name must have 1 to 31 characters"));
    TModelSheet s;
    s.Pos = line.Pos;
    s.Name = name;
    FBook.Sheets.push_back(std::move(s));
    return FBook.Sheets.back();
  }

  void StyleStatement(const TLine& line) {
    NeedArgs(line, 1, "style NAME options");
    NoFormula(line);
    TModelStyle s;
    s.Pos = line.Pos;
    s.Name = line.Tokens[1];
    for (const auto& [k, v] : Options(line, 2)) {
      if (k == "bold") s.Bold = true;
      else if (k == "italic") s.Italic = true;
      else if (k == "underline") s.Underline = true;
      else if (k == "wrap") s.Wrap = true;
      else if (k == "size") s.Size = Int(line, v);
      else if (k == "color") s.Color = v;
      else if (k == "fill") s.Fill = v;
      else if (k == "format") s.Format = v;
      else if (k == "align") s.Align = v;
      else if (k == "border") s.Border = v;
      else Fail(line, QStringLiteral("unknown style option %1").arg(k));
    }
    for (const auto& other : FBook.Styles)
      if (other.Name == s.Name) Fail(line, QStringLiteral("style %1 defined twice").arg(s.Name));
    FBook.Styles.push_back(s);
  }

  void ColumnStatement(const TLine& line) {
    NeedArgs(line, 3, "column LETTERS CODE ROLE");
    NoFormula(line);
    TModelSheet& sheet = Sheet(line);
    TModelColumn c;
    c.Pos = line.Pos;
    c.Index = ColumnIndex(line.Tokens[1]);
    // The code column needs the column to the right of the last one.
    if (c.Index < 1 || c.Index >= 16384) Fail(line, QStringLiteral("bad column %1").arg(line.Tokens[1]));
    c.Code = line.Tokens[2] == "-" ? QString() : line.Tokens[2];
    static const std::map<QString, TColumnRole> roles{
        {"label", TColumnRole::Label}, {"box", TColumnRole::Box},     {"level", TColumnRole::Level},
        {"period", TColumnRole::Period}, {"change", TColumnRole::Change}, {"hint", TColumnRole::Hint},
        {"share", TColumnRole::Share}, {"layout", TColumnRole::Layout}, {"total", TColumnRole::Total},
        {"page", TColumnRole::Page}, {"return", TColumnRole::Return}, {"data", TColumnRole::Data}};
    auto r = roles.find(line.Tokens[3]);
    if (r == roles.end()) Fail(line, QStringLiteral("unknown column role %1").arg(line.Tokens[3]));
    c.Role = r->second;
    for (const auto& [k, v] : Options(line, 4)) {
      if (k == "width") c.Width = Int(line, v);
      else if (k == "hidden") c.Hidden = true;
      else if (k == "masked") c.Masked = true;
      else if (k == "from") c.From = v;
      else if (k == "to" || k == "of") c.To = v;
      else if (k == "filled") c.Filled = v;
      else if (k == "months") c.Months = v;
      else Fail(line, QStringLiteral("unknown column option %1").arg(k));
    }
    if (c.Role == TColumnRole::Change && (c.From.isEmpty() || c.To.isEmpty()))
      Fail(line, QStringLiteral("a change column needs from= and to="));
    if (c.Role == TColumnRole::Share && c.From.isEmpty())
      Fail(line, QStringLiteral("a share column needs from="));
    if (c.Role == TColumnRole::Total && (c.From.isEmpty() || c.To.isEmpty()))
      Fail(line, QStringLiteral("a total column needs from= and to="));
    for (const auto& other : sheet.Columns) {
      if (other.Index == c.Index) Fail(line, QStringLiteral("column %1 declared twice").arg(line.Tokens[1]));
      if (!c.Code.isEmpty() && other.Code == c.Code) Fail(line, QStringLiteral("column code %1 used twice").arg(c.Code));
    }
    sheet.Columns.push_back(c);
  }

  void RowStatement(const TLine& line) {
    NeedArgs(line, 3, "row CODE KIND LEVEL [\"fr\" \"en\" \"de\"] options");
    TModelSheet& sheet = Sheet(line);
    TModelRow r;
    r.Pos = line.Pos;
    r.SheetRow = FNextRow++;
    r.Form = FForm;
    // The code line needs the row below the last one.
    if (r.SheetRow >= 1048576) Fail(line, QStringLiteral("row %1 out of the sheet").arg(r.SheetRow));
    r.Code = line.Tokens[1] == "-" ? QString() : line.Tokens[1];
    if (r.Code.startsWith('+')) {
      // "+": the next thousand after the sheet's last numbered code; "+N": the next multiple of N.
      bool ok = true;
      const long long step = r.Code.size() == 1 ? 1000 : r.Code.mid(1).toLongLong(&ok);
      if (!ok || step <= 0) Fail(line, QStringLiteral("bad row code %1").arg(r.Code));
      long long last = 0;
      for (auto it = sheet.Rows.rbegin(); it != sheet.Rows.rend(); ++it) {
        if (it->Code.isEmpty()) continue;
        QString digits;
        for (QChar ch : it->Code) {
          if (!ch.isDigit()) break;
          digits += ch;
        }
        last = digits.toLongLong();
        break;
      }
      r.Code = QString::number((last / step + 1) * step);
    }
    static const std::map<QString, TRowKind> kinds{{"head", TRowKind::Head}, {"text", TRowKind::Text},
                                                   {"in", TRowKind::Input}, {"calc", TRowKind::Calc},
                                                   {"ratio", TRowKind::Ratio}, {"blank", TRowKind::Blank}};
    auto k = kinds.find(line.Tokens[2]);
    if (k == kinds.end()) Fail(line, QStringLiteral("unknown row kind %1").arg(line.Tokens[2]));
    r.Kind = k->second;
    r.Level = Int(line, line.Tokens[3]);
    int i = 4;
    // Labels: the tokens before the first option; none, or all three languages.
    while (i < line.Tokens.size() && r.Labels.size() < 3 && !IsOption(line.Tokens[i])) r.Labels << line.Tokens[i++];
    if (!r.Labels.isEmpty() && r.Labels.size() != 3) Fail(line, QStringLiteral("a label needs its French, English and German texts"));
    QString hints[3];
    for (const auto& [key, v] : Options(line, i)) {
      if (key == "box") r.Box = v;
      else if (key == "edi") r.Edi = v;
      else if (key == "style") r.Style = v;
      else if (key == "fmt") r.Format = v;
      else if (key == "default") r.Default = v;
      else if (key == "hint" || key == "hint-en" || key == "hint-de") {
        if (v.contains('"') || v.contains('&')) Fail(line, QStringLiteral("a hint is plain text (no quote, no &)"));
        hints[key == "hint" ? 0 : key == "hint-en" ? 1 : 2] = v;
      }
      else if (key == "hidden") r.Hidden = true;
      else if (key == "share") r.Share = v;
      else if (key == "total") {
        if (v != "first" && v != "last" && v != "-") Fail(line, QStringLiteral("total=first, last or -"));
        r.Total = v;
      }
      else if (!key.isEmpty() && key[0].isDigit() && !v.isNull()) r.Extra[key] = v;
      else Fail(line, QStringLiteral("unknown row option %1").arg(key));
    }
    if (!hints[0].isEmpty() || !hints[1].isEmpty() || !hints[2].isEmpty()) {
      if (hints[0].isEmpty() || hints[1].isEmpty() || hints[2].isEmpty())
        Fail(line, QStringLiteral("a hint needs its French, English and German texts (hint=, hint-en=, hint-de=)"));
      r.Hints = {hints[0], hints[1], hints[2]};
    }
    if (line.HasFormula) {
      if (r.Kind != TRowKind::Calc && r.Kind != TRowKind::Ratio)
        Fail(line, QStringLiteral("only calc and ratio rows take a formula"));
      r.Formula = line.Formula;
    } else if ((r.Kind == TRowKind::Calc || r.Kind == TRowKind::Ratio) && !(r.Kind == TRowKind::Calc && r.Code == sheet.FiguresRow)) {
      Fail(line, QStringLiteral("a %1 row needs a formula").arg(line.Tokens[2]));
    }
    sheet.Rows.push_back(r);
  }

  static bool IsOption(const QString& token) {
    int eq = token.indexOf('=');
    if (eq > 0) {
      for (int i = 0; i < eq; ++i)
        if (!token[i].isLetterOrNumber() && token[i] != '-') return false;
      return true;
    }
    return token == "hidden" || token == "input" || token == "masked";
  }

  void CellStatement(const TLine& line) {
    TModelSheet& sheet = Sheet(line);
    NeedArgs(line, 1, "cell REF VALUE");
    TModelCell c;
    c.Pos = line.Pos;
    c.Ref = line.Tokens[1];
    int i = 2;
    if (line.HasFormula) {
      c.Formula = line.Formula;
    } else {
      NeedArgs(line, 2, "cell REF VALUE");
      c.Value = line.Tokens[2];
      bool ok = false;
      c.Value.toDouble(&ok);
      c.IsText = !ok;
      i = 3;
    }
    for (const auto& [k, v] : Options(line, i)) {
      if (k == "style") c.Style = v;
      else if (k == "input") c.Input = true;
      else Fail(line, QStringLiteral("unknown cell option %1").arg(k));
    }
    sheet.Cells.push_back(c);
  }

  void PrintStatement(const TLine& line) {
    TModelSheet& sheet = Sheet(line);
    NoFormula(line);
    TModelPrint& p = sheet.Print;
    sheet.HasPrint = true;
    p.Pos = line.Pos;
    for (const auto& [k, v] : Options(line, 1)) {
      if (k == "area") p.Area = v;
      else if (k == "titles") p.Titles = v;
      else if (k == "header") p.Header = v;
      else if (k == "footer") p.Footer = v;
      else if (k == "landscape") p.Landscape = true;
      else if (k == "center") p.Center = true;
      else if (k == "bw") p.BlackAndWhite = true;
      else if (k == "scale") p.Scale = Int(line, v);
      else if (k == "fit") {
        QStringList wt = v.split('x');
        if (wt.size() != 2) Fail(line, QStringLiteral("fit=WIDExTALL"));
        p.Fit = true;
        p.FitWide = Int(line, wt[0]);
        p.FitTall = Int(line, wt[1]);
      } else if (k == "margins") {
        for (const QString& m : v.split(',')) {
          bool ok = false;
          p.Margins.push_back(m.toDouble(&ok));
          if (!ok) Fail(line, QStringLiteral("bad margin %1").arg(m));
        }
        if (p.Margins.size() != 4) Fail(line, QStringLiteral("margins=LEFT,RIGHT,TOP,BOTTOM"));
      } else Fail(line, QStringLiteral("unknown print option %1").arg(k));
    }
  }

  void ObjectStatement(const TLine& line, bool checkBox) {
    TModelSheet& sheet = Sheet(line);
    NoFormula(line);
    NeedArgs(line, 2, checkBox ? "checkbox NAME REF \"caption\"" : "dropdown NAME REF list=RANGE");
    TModelObject o;
    o.Pos = line.Pos;
    o.CheckBox = checkBox;
    o.Name = line.Tokens[1];
    o.Ref = line.Tokens[2];
    int i = 3;
    if (checkBox && i < line.Tokens.size() && !IsOption(line.Tokens[i])) o.Caption = line.Tokens[i++];
    for (const auto& [k, v] : Options(line, i)) {
      if (k == "linked") o.Linked = v;
      else if (k == "list" && !checkBox) o.List = v;
      else Fail(line, QStringLiteral("unknown object option %1").arg(k));
    }
    if (!checkBox && o.List.isEmpty()) Fail(line, QStringLiteral("a drop-down list needs list="));
    sheet.Objects.push_back(o);
  }

  static int ColumnIndex(const QString& letters) {
    int v = 0;
    for (QChar c : letters) {
      if (c < 'A' || c > 'Z') return 0;
      v = v * 26 + (c.unicode() - 'A' + 1);
      if (v > 16384) return 0;
    }
    return v;
  }

  TModelBook& FBook;
  TModelSheet* FSheet = nullptr;
  int FNextRow = 2;
  QString FForm;
  std::set<QString> FOpen;
};

} // namespace

TModelBook ReadModelFile(const QString& path) {
  TModelBook book;
  book.SourceFile = QFileInfo(path).fileName();
  TParser parser(book);
  parser.ReadFile(path, TSourcePos{});
  parser.Finish();
  return book;
}

TModelBook ReadModelText(const QString& text, const QString& fileName, const QString& baseDir) {
  TModelBook book;
  book.SourceFile = fileName;
  TParser parser(book);
  parser.ReadText(text, fileName, baseDir);
  parser.Finish();
  return book;
}

} // namespace zelvane::model
