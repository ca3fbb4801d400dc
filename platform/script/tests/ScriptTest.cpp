#include "platform/script/ScriptEngine.h"
#include "platform/script/ScriptError.h"
#include "QStringPrinter.h"

#include "platform/text/FormatSettings.h"

#include <gtest/gtest.h>

using namespace zelvane::script;

namespace {

struct TScriptFixture : ::testing::Test {
  zelvane::text::TFormatSettingsScope French{zelvane::text::FrenchFormatSettings()};
  TScriptEngine Engine;
  std::shared_ptr<TScriptUnit> Unit = std::make_shared<TScriptUnit>();

  TScriptFixture() {
    using T = TValueType;
    Unit->AddConstant(QStringLiteral("RapportCourt"), TValue(true));
    Unit->AddFunction(QStringLiteral("Twice"), {{QStringLiteral("V"), T::Float}}, T::Float,
                      [](const std::vector<TValue>& a) { return TValue(a[0].AsFloat() * 2); });
    Unit->AddFunction(QStringLiteral("Hello"), {{QStringLiteral("Name"), T::String}}, T::String,
                      [](const std::vector<TValue>& a) { return TValue(QStringLiteral("Bonjour ") + a[0].AsString()); });
    Unit->AddFunction(QStringLiteral("Refuse"), {}, T::Boolean,
                      [](const std::vector<TValue>&) -> TValue { throw EScriptError(QStringLiteral("refused")); });
    Unit->AddFunction(QStringLiteral("Wrong"), {}, T::Integer,
                      [](const std::vector<TValue>&) { return TValue(QStringLiteral("text")); });
    Engine.AttachUnit(Unit);
  }

  QString Output(const QString& source) {
    auto program = Engine.Run(source);
    EXPECT_FALSE(program->HasErrors()) << source.toStdString() << "\n" << program->Messages().join('\n').toStdString();
    return program->Output();
  }

  QString FirstMessage(const QString& source) {
    auto program = Engine.Run(source);
    EXPECT_TRUE(program->HasErrors()) << source.toStdString();
    return program->Messages().value(0);
  }
};

struct TScriptCase {
  const char* Source;
  const char* Output;
};

TEST_F(TScriptFixture, ProgramsPrintWhatTheyCompute) {
  const TScriptCase cases[] = {
      {"if 'toto' <> 'toto' then Print('Différent') else Print('Pareil')", "Pareil"},
      {"Print(True)", "True"},
      {"Print(1 < 2)", "True"},
      {"Print(not (1 < 2))", "False"},
      {"Print('a' <> 'b')", "True"},
      {"Print(1 + 2 * 3)", "7"},
      {"Print((1 + 2) * 3)", "9"},
      {"Print(7 div 2); Print(' '); Print(7 mod 2); Print(' '); Print(-7 div 2)", "3 1 -3"},
      {"Print(7 / 2)", "3,5"},
      {"Print(1.5 + 1)", "2,5"},
      {"Print(-2 * -3)", "6"},
      {"Print('It''s' + ' ' + 'ok')", "It's ok"},
      {"Print('a'#65'b')", "aAb"},
      {"PrintLn('x'); Print('y')", "x\r\ny"},
      {"PRINT(true and false); print(' '); Print(True or False); Print(' '); Print(True xor True)", "False True False"},
      {"Print(6 and 3); Print(6 or 3)", "27"},
      {"Print((1 < 2) and (2 < 3))", "True"},
      {"var i: Integer; for i := 1 to 5 do Print(i)", "12345"},
      {"var i: Integer; for i := 3 downto 1 do Print(i)", "321"},
      {"var i: Integer; for i := 2 to 1 do Print(i); Print('-')", "-"},
      {"var i := 0; while i < 3 do begin i := i + 1; Print(i) end", "123"},
      {"var i := 0; repeat i := i + 2; Print(i) until i >= 6", "246"},
      {"var i: Integer; for i := 1 to 10 do begin if i = 4 then Break; if i = 2 then Continue; Print(i) end", "13"},
      {"var i := 0; repeat i := i + 1; if i = 2 then continue; Print(i) until i = 3", "13"},
      {"Print('a'); Exit; Print('b')", "a"},
      {"var s: String = 'x'; var f: Float := 2; s := s + 'y'; Print(s); Print(f)", "xy2"},
      {"var a, b: Integer; a := 2; b := a * a; Print(b)", "4"},
      {"var a: Integer; b: String; begin a := 1; b := 'z'; Print(b + IntToStr(a)) end", "z1"},
      {"var b: Boolean; Print(b); var s: String; Print('[' + s + ']'); var f: Float; Print(f)", "False[]0"},
      {"begin var x := 1; Print(x) end; begin var x := 'deux'; Print(x) end", "1deux"},
      {"if RapportCourt then Print('court')", "court"},
      {"Print(Twice(2)); Print(Hello('Paul'))", "4Bonjour Paul"},
      {"Print(FloatToStr(0.25) + ' ' + IntToStr(12) + ' ' + FormatFloat('0.00', 3.14159))", "0,25 12 3,14"},
      {"Print(Round(2.5)); Print(Round(3.5)); Print(Trunc(-2.7)); Print(Abs(-1.5))", "24-21,5"},
      {"Print(Length('abc')); Print(Copy('abcdef', 2, 3)); Print(Pos('c', 'abc')); Print(UpperCase('é'))", "3bcd3É"},
      {"{ comment } Print(1); // to the end\n(* and *) Print(2)", "12"},
      {"Print(1);;; Print(2);", "12"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Output(QString::fromUtf8(c.Source)), QString::fromUtf8(c.Output)) << c.Source;
}

TEST_F(TScriptFixture, CompileErrorsNameTheLineAndColumn) {
  const TScriptCase cases[] = {
      {"Print(x)", "Syntax Error: Unknown name \"x\" [line: 1, column: 7]"},
      {"Print(1)\nPrint(2)", "Syntax Error: \";\" expected [line: 2, column: 1]"},
      {"if 1 then Print(1)", "Syntax Error: Boolean expression expected, found Integer [line: 1, column: 4]"},
      {"Print('a' + 1)", "Syntax Error: Incompatible types: String and Integer [line: 1, column: 11]"},
      {"var i: Integer;\ni := 'a'", "Syntax Error: Incompatible types: Integer and String [line: 2, column: 6]"},
      {"var i: Integer; i := 1.5", "Syntax Error: Incompatible types: Integer and Float [line: 1, column: 22]"},
      {"Print('abc", "Syntax Error: String not closed [line: 1, column: 7]"},
      {"begin Print(1)", "Syntax Error: \"end\" expected [line: 1, column: 15]"},
      {"Print(1 2)", "Syntax Error: \")\" expected [line: 1, column: 9]"},
      {"Twice('a')", "Syntax Error: Argument 1 of \"Twice\": Float expected, found String [line: 1, column: 7]"},
      {"Print(Twice(1, 2))", "Syntax Error: \"Twice\" takes 1 argument(s), not 2 [line: 1, column: 7]"},
      {"Break", "Syntax Error: \"Break\" outside a loop [line: 1, column: 1]"},
      {"var x: Integer; var x: Float", "Syntax Error: Name \"x\" already declared [line: 1, column: 21]"},
      {"var x: Money", "Syntax Error: Unknown type \"Money\" [line: 1, column: 8]"},
      {"RapportCourt := False", "Syntax Error: Cannot assign to the constant \"RapportCourt\" [line: 1, column: 1]"},
      {"Print(1) ? 2", "Syntax Error: Unexpected character \"?\" [line: 1, column: 10]"},
      {"begin var x := 1 end; Print(x)", "Syntax Error: Unknown name \"x\" [line: 1, column: 29]"},
      {"x := Print(1)", "Syntax Error: Unknown name \"x\" [line: 1, column: 1]"},
      {"1 + 2", "Syntax Error: Statement expected [line: 1, column: 1]"},
      {"{ open comment", "Syntax Error: Comment not closed [line: 1, column: 1]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstMessage(QString::fromUtf8(c.Source)), QString::fromUtf8(c.Output)) << c.Source;
}

TEST_F(TScriptFixture, RunErrorsStopTheScriptAndNameTheirPlace) {
  const TScriptCase cases[] = {
      {"Print('a');\nPrint(1 div 0)", "Runtime Error: Division by zero [line: 2, column: 9]"},
      {"var z: Float; Print(1 / z)", "Runtime Error: Division by zero [line: 1, column: 23]"},
      {"Print(1 mod 0)", "Runtime Error: Division by zero [line: 1, column: 9]"},
      {"if Refuse then Print(1)", "Runtime Error: refused [line: 1, column: 4]"},
      {"Print(Wrong)", "Runtime Error: \"Wrong\" returned String instead of Integer [line: 1, column: 7]"},
      {"Print(Round(1e300))", "Runtime Error: Value out of the Integer range [line: 1, column: 7]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstMessage(QString::fromUtf8(c.Source)), QString::fromUtf8(c.Output)) << c.Source;

  auto program = Engine.Run(QStringLiteral("Print('a'); Print(1 div 0); Print('b')"));
  EXPECT_EQ(program->Output(), QStringLiteral("a"));
  EXPECT_EQ(program->Messages().size(), 1);
}

TEST_F(TScriptFixture, EndlessLoopsStopAtTheStepLimit) {
  for (const char* source : {"while True do ;", "repeat until False", "var i := 0; while i >= 0 do i := i + 1",
                             "var i: Integer; for i := 1 to 2000000000 do ;"}) {
    auto program = Engine.Run(QString::fromUtf8(source));
    ASSERT_TRUE(program->HasErrors()) << source;
    EXPECT_TRUE(program->Messages()[0].startsWith(QStringLiteral("Runtime Error: Script stopped after 1000000 steps")))
        << program->Messages()[0].toStdString();
  }
  // A long but finite loop within the limit runs to its end.
  EXPECT_EQ(Output(QStringLiteral("var i, n: Integer; for i := 1 to 300000 do n := n + 1; Print(n)")),
            QStringLiteral("300000"));

  Engine.SetMaxSteps(10);
  EXPECT_TRUE(Engine.Run(QStringLiteral("var i: Integer; for i := 1 to 20 do ;"))->HasErrors());
}

TEST_F(TScriptFixture, DeepNestingIsACompileError) {
  const int deep = 100000;
  const QString sources[] = {
      QStringLiteral("Print(") + QString(deep, QLatin1Char('(')) + QLatin1Char('1') + QString(deep, QLatin1Char(')')) +
          QLatin1Char(')'),
      QStringLiteral("begin ").repeated(deep) + QStringLiteral("end ").repeated(deep),
      QStringLiteral("if True then ").repeated(deep) + QStringLiteral("Print(1)"),
      QStringLiteral("Print(") + QStringLiteral("not ").repeated(deep) + QStringLiteral("True)"),
      QStringLiteral("Print(1") + QStringLiteral("+1").repeated(deep) + QLatin1Char(')'),
  };
  for (const QString& source : sources) {
    auto program = Engine.Run(source);
    ASSERT_TRUE(program->HasErrors());
    EXPECT_TRUE(program->Messages()[0].contains(QStringLiteral("too deeply nested"))) << program->Messages()[0].toStdString();
  }
  // Nesting just within the limit compiles and runs.
  const int near = TScriptEngine::MaxDepth - 20;
  EXPECT_EQ(Output(QStringLiteral("begin ").repeated(near) + QStringLiteral("Print(1)") + QStringLiteral(" end").repeated(near)),
            QStringLiteral("1"));
  EXPECT_EQ(Output(QStringLiteral("if True then ").repeated(near) + QStringLiteral("Print(2)")), QStringLiteral("2"));
  EXPECT_EQ(Output(QStringLiteral("Print(") + QStringLiteral("not ").repeated(near) + QStringLiteral("True)")),
            QStringLiteral("True"));
  EXPECT_EQ(Output(QStringLiteral("Print(") + QString(near, QLatin1Char('(')) + QLatin1Char('3') + QString(near, QLatin1Char(')')) +
                   QLatin1Char(')')),
            QStringLiteral("3"));
}

TEST_F(TScriptFixture, UnitsCanBeAttachedAndDetached) {
  Engine.DetachUnit(Unit);
  EXPECT_TRUE(Engine.Run(QStringLiteral("Print(Twice(1))"))->HasErrors());
  Engine.AttachUnit(Unit);
  EXPECT_EQ(Output(QStringLiteral("Print(Twice(1))")), QStringLiteral("2"));
}

TEST_F(TScriptFixture, AProgramRunsAgainWithFreshOutputAndVariables) {
  auto program = Engine.Compile(QStringLiteral("var n: Integer; n := n + 1; Print(n)"));
  program->Execute();
  program->Execute();
  EXPECT_EQ(program->Output(), QStringLiteral("1"));
  EXPECT_FALSE(program->HasErrors());
}

} // namespace
