// Running a compiled script, and the standard functions.
#include "platform/script/ScriptAst.h"
#include "platform/script/ScriptEngine.h"
#include "platform/script/ScriptError.h"

#include "platform/text/NumberText.h"

#include <cmath>
#include <new>
#include <limits>

namespace zelvane::script {

namespace {

struct TRuntimeFault {
  QString Message;
  int Line;
  int Column;
};

enum class TFlow { Normal, Break, Continue, Exit };

class TRunner {
public:
  TRunner(const TScriptCode& code, long maxSteps, QString& output)
      : FVariables(code.Variables.size()), FMaxSteps(maxSteps), FOutput(output) {}

  void Run(const std::vector<std::unique_ptr<TStmt>>& statements) { List(statements); }

private:
  std::vector<TValue> FVariables;
  long FMaxSteps;
  long FSteps = 0;
  QString& FOutput;

  template <class N> static void CheckLength(qsizetype length, const N& at) {
    if (length > TScriptEngine::MaxStringLength)
      Fail(QStringLiteral("String too long (more than %1 characters)").arg(TScriptEngine::MaxStringLength), at);
  }

  template <class N> [[noreturn]] static void Fail(const QString& message, const N& at) {
    throw TRuntimeFault{message, at.Line, at.Column};
  }

  template <class N> void Step(const N& at) {
    if (++FSteps > FMaxSteps)
      Fail(QStringLiteral("Script stopped after %1 steps").arg(FMaxSteps), at);
  }

  TFlow List(const std::vector<std::unique_ptr<TStmt>>& statements) {
    for (const auto& s : statements) {
      const TFlow flow = Exec(*s);
      if (flow != TFlow::Normal)
        return flow;
    }
    return TFlow::Normal;
  }

  static TValue Widen(TValueType target, const TValue& v) {
    if (target == TValueType::Float && v.Type() == TValueType::Integer)
      return TValue(v.AsFloat());
    return v;
  }

  TFlow Exec(const TStmt& s) {
    Step(s);
    switch (s.Kind) {
    case TStmt::Empty:
      return TFlow::Normal;
    case TStmt::Block:
      return List(s.Body);
    case TStmt::Assign:
      FVariables[s.Slot] = Widen(s.SlotType, Eval(*s.A));
      return TFlow::Normal;
    case TStmt::Evaluate:
      Eval(*s.A);
      return TFlow::Normal;
    case TStmt::If:
      if (Eval(*s.A).AsBoolean())
        return Exec(*s.Body[0]);
      return s.Body.size() > 1 ? Exec(*s.Body[1]) : TFlow::Normal;
    case TStmt::While:
      while (Eval(*s.A).AsBoolean()) {
        const TFlow flow = Exec(*s.Body[0]);
        if (flow == TFlow::Break)
          break;
        if (flow == TFlow::Exit)
          return flow;
        Step(s);
      }
      return TFlow::Normal;
    case TStmt::Repeat:
      for (;;) {
        const TFlow flow = List(s.Body);
        if (flow == TFlow::Break)
          break;
        if (flow == TFlow::Exit)
          return flow;
        if (Eval(*s.A).AsBoolean())
          break;
        Step(s);
      }
      return TFlow::Normal;
    case TStmt::For:
      return For(s);
    case TStmt::Break:
      return TFlow::Break;
    case TStmt::Continue:
      return TFlow::Continue;
    case TStmt::Exit:
      return TFlow::Exit;
    }
    return TFlow::Normal;
  }

  TFlow For(const TStmt& s) {
    const qint64 first = Eval(*s.A).AsInteger();
    const qint64 last = Eval(*s.B).AsInteger();
    if (s.Downto ? first < last : first > last)
      return TFlow::Normal;
    for (qint64 i = first;; s.Downto ? --i : ++i) {
      FVariables[s.Slot] = TValue(i);
      const TFlow flow = Exec(*s.Body[0]);
      if (flow == TFlow::Break)
        break;
      if (flow == TFlow::Exit)
        return flow;
      if (i == last)
        break;
      Step(s);
    }
    return TFlow::Normal;
  }

  static double CheckedFloat(double v, const TExpr& at) {
    if (std::isnan(v))
      Fail(QStringLiteral("Invalid floating point operation"), at);
    if (std::isinf(v))
      Fail(QStringLiteral("Floating point overflow"), at);
    return v;
  }

  TValue Eval(const TExpr& e) {
    switch (e.Kind) {
    case TExpr::Literal:
      return e.Value;
    case TExpr::Variable:
      return FVariables[e.Slot];
    case TExpr::Print:
      if (!e.Args.empty()) {
        const QString text = Eval(*e.Args[0]).ToText();
        CheckLength(FOutput.size() + text.size(), e);
        FOutput += text;
      }
      if (e.NewLine)
        FOutput += QStringLiteral("\r\n");
      return {};
    case TExpr::Call:
      return Call(e);
    case TExpr::Negate: {
      const TValue v = Eval(*e.Args[0]);
      if (v.Type() == TValueType::Integer)
        return TValue(qint64(0 - quint64(v.AsInteger())));
      return TValue(-v.AsFloat());
    }
    case TExpr::Not: {
      const TValue v = Eval(*e.Args[0]);
      if (v.Type() == TValueType::Boolean)
        return TValue(!v.AsBoolean());
      return TValue(~v.AsInteger());
    }
    case TExpr::Binary:
      return Binary(e);
    }
    return {};
  }

  TValue Call(const TExpr& e) {
    const TScriptFunction& f = *e.Function;
    std::vector<TValue> args;
    args.reserve(e.Args.size());
    for (size_t i = 0; i < e.Args.size(); ++i)
      args.push_back(Widen(f.Parameters[i].Type, Eval(*e.Args[i])));
    TValue result;
    try {
      result = f.Call(args);
    } catch (const EScriptError& x) {
      Fail(x.Text(), e);
    } catch (const EExpressionError& x) {
      Fail(x.Text(), e);
    } catch (const std::exception& x) {
      Fail(QString::fromUtf8(x.what()), e);
    }
    if (f.Result == TValueType::None)
      return {};
    result = Widen(f.Result, result);
    if (result.Type() != f.Result)
      Fail(QStringLiteral("\"%1\" returned %2 instead of %3")
               .arg(f.Name, TypeName(result.Type()), TypeName(f.Result)),
           e);
    return result;
  }

  TValue Binary(const TExpr& e) {
    const TValue a = Eval(*e.Args[0]);
    // Boolean "and" and "or" stop as soon as the result is known.
    if (a.Type() == TValueType::Boolean) {
      if (e.Op == TTokenKind::And && !a.AsBoolean())
        return TValue(false);
      if (e.Op == TTokenKind::Or && a.AsBoolean())
        return TValue(true);
    }
    const TValue b = Eval(*e.Args[1]);
    switch (e.Op) {
    case TTokenKind::And:
    case TTokenKind::Or:
    case TTokenKind::Xor:
      return Logical(e.Op, a, b);
    case TTokenKind::Equal:
    case TTokenKind::NotEqual:
    case TTokenKind::Less:
    case TTokenKind::LessEqual:
    case TTokenKind::Greater:
    case TTokenKind::GreaterEqual:
      return TValue(Compare(e.Op, a, b));
    default:
      break;
    }
    if (a.Type() == TValueType::String) {
      const QString x = a.AsString(), y = b.AsString();
      CheckLength(x.size() + y.size(), e);
      return TValue(x + y);
    }
    if (e.Type == TValueType::Integer)
      return IntegerArithmetic(e, a.AsInteger(), b.AsInteger());
    const double x = a.AsFloat(), y = b.AsFloat();
    switch (e.Op) {
    case TTokenKind::Plus:
      return TValue(CheckedFloat(x + y, e));
    case TTokenKind::Minus:
      return TValue(CheckedFloat(x - y, e));
    case TTokenKind::Star:
      return TValue(CheckedFloat(x * y, e));
    default:
      if (y == 0)
        Fail(QStringLiteral("Division by zero"), e);
      return TValue(CheckedFloat(x / y, e));
    }
  }

  static TValue Logical(TTokenKind op, const TValue& a, const TValue& b) {
    if (a.Type() == TValueType::Boolean) {
      const bool x = a.AsBoolean(), y = b.AsBoolean();
      return TValue(op == TTokenKind::And ? x && y : op == TTokenKind::Or ? x || y : x != y);
    }
    const qint64 x = a.AsInteger(), y = b.AsInteger();
    return TValue(op == TTokenKind::And ? x & y : op == TTokenKind::Or ? x | y : x ^ y);
  }

  static bool Compare(TTokenKind op, const TValue& a, const TValue& b) {
    int c;
    if (a.Type() == TValueType::String) {
      c = QString::compare(a.AsString(), b.AsString(), Qt::CaseSensitive);
    } else if (a.Type() == TValueType::Integer && b.Type() == TValueType::Integer) {
      c = a.AsInteger() < b.AsInteger() ? -1 : a.AsInteger() > b.AsInteger() ? 1 : 0;
    } else {
      const double x = a.AsFloat(), y = b.AsFloat();
      c = x < y ? -1 : x > y ? 1 : 0;
    }
    switch (op) {
    case TTokenKind::Equal:
      return c == 0;
    case TTokenKind::NotEqual:
      return c != 0;
    case TTokenKind::Less:
      return c < 0;
    case TTokenKind::LessEqual:
      return c <= 0;
    case TTokenKind::Greater:
      return c > 0;
    default:
      return c >= 0;
    }
  }

  // Integer results wrap around on overflow.
  static TValue IntegerArithmetic(const TExpr& e, qint64 x, qint64 y) {
    const quint64 ux = quint64(x), uy = quint64(y);
    switch (e.Op) {
    case TTokenKind::Plus:
      return TValue(qint64(ux + uy));
    case TTokenKind::Minus:
      return TValue(qint64(ux - uy));
    case TTokenKind::Star:
      return TValue(qint64(ux * uy));
    default:
      break;
    }
    if (y == 0)
      Fail(QStringLiteral("Division by zero"), e);
    if (y == -1) // the one quotient that overflows
      return TValue(e.Op == TTokenKind::Div ? qint64(0 - ux) : qint64(0));
    return TValue(e.Op == TTokenKind::Div ? x / y : x % y);
  }
};

} // namespace

TScriptProgram::~TScriptProgram() = default;

void TScriptProgram::Execute() {
  FOutput.clear();
  if (!FCompiled)
    return;
  while (FMessages.size() > 0 && FMessages.last().startsWith(QLatin1String("Runtime Error")))
    FMessages.removeLast();
  try {
    TRunner(*FCode, FMaxSteps, FOutput).Run(FCode->Statements);
  } catch (const TRuntimeFault& e) {
    FMessages << ScriptMessage(QStringLiteral("Runtime Error"), e.Message, e.Line, e.Column);
  } catch (const std::bad_alloc&) {
    FOutput.clear();
    FMessages << ScriptMessage(QStringLiteral("Runtime Error"), QStringLiteral("Out of memory"), 0, 0);
  }
}

std::shared_ptr<const TScriptUnit> SystemUnit() {
  static const std::shared_ptr<const TScriptUnit> unit = [] {
    using T = TValueType;
    auto u = std::make_shared<TScriptUnit>(QStringLiteral("System"));
    u->AddFunction(QStringLiteral("IntToStr"), {{QStringLiteral("Value"), T::Integer}}, T::String,
                   [](const std::vector<TValue>& a) { return TValue(QString::number(a[0].AsInteger())); });
    u->AddFunction(QStringLiteral("FloatToStr"), {{QStringLiteral("Value"), T::Float}}, T::String,
                   [](const std::vector<TValue>& a) { return TValue(text::FloatToStr(a[0].AsFloat())); });
    u->AddFunction(QStringLiteral("FormatFloat"), {{QStringLiteral("Mask"), T::String}, {QStringLiteral("Value"), T::Float}},
                   T::String,
                   [](const std::vector<TValue>& a) { return TValue(text::FormatFloat(a[0].AsString(), a[1].AsFloat())); });
    auto toInteger = [](double (*f)(double)) {
      return [f](const std::vector<TValue>& a) {
        const double v = f(a[0].AsFloat());
        if (!(std::fabs(v) < 9.2e18))
          throw EScriptError(QStringLiteral("Value out of the Integer range"));
        return TValue(qint64(v));
      };
    };
    // Round takes halves to the even neighbour.
    u->AddFunction(QStringLiteral("Round"), {{QStringLiteral("Value"), T::Float}}, T::Integer,
                   toInteger([](double v) { return std::nearbyint(v); }));
    u->AddFunction(QStringLiteral("Trunc"), {{QStringLiteral("Value"), T::Float}}, T::Integer,
                   toInteger([](double v) { return std::trunc(v); }));
    u->AddFunction(QStringLiteral("Abs"), {{QStringLiteral("Value"), T::Float}}, T::Float,
                   [](const std::vector<TValue>& a) { return TValue(std::fabs(a[0].AsFloat())); });
    u->AddFunction(QStringLiteral("Length"), {{QStringLiteral("S"), T::String}}, T::Integer,
                   [](const std::vector<TValue>& a) { return TValue(qint64(a[0].AsString().size())); });
    u->AddFunction(QStringLiteral("Copy"),
                   {{QStringLiteral("S"), T::String}, {QStringLiteral("Index"), T::Integer}, {QStringLiteral("Count"), T::Integer}},
                   T::String, [](const std::vector<TValue>& a) {
                     const QString s = a[0].AsString();
                     const qint64 from = std::max<qint64>(a[1].AsInteger(), 1) - 1;
                     const qint64 count = a[2].AsInteger();
                     if (from >= s.size() || count <= 0)
                       return TValue(QString());
                     return TValue(s.mid(from, std::min<qint64>(count, s.size() - from)));
                   });
    u->AddFunction(QStringLiteral("Pos"), {{QStringLiteral("SubStr"), T::String}, {QStringLiteral("S"), T::String}},
                   T::Integer, [](const std::vector<TValue>& a) {
                     if (a[0].AsString().isEmpty())
                       return TValue(qint64(0));
                     return TValue(qint64(a[1].AsString().indexOf(a[0].AsString()) + 1));
                   });
    u->AddFunction(QStringLiteral("UpperCase"), {{QStringLiteral("S"), T::String}}, T::String,
                   [](const std::vector<TValue>& a) { return TValue(a[0].AsString().toUpper()); });
    u->AddFunction(QStringLiteral("LowerCase"), {{QStringLiteral("S"), T::String}}, T::String,
                   [](const std::vector<TValue>& a) { return TValue(a[0].AsString().toLower()); });
    return u;
  }();
  return unit;
}

} // namespace zelvane::script
