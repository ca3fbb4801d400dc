#pragma once
// The script engine: compiles a script against the attached units and runs it.
#include "platform/script/ScriptUnit.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zelvane::script {

struct TScriptCode;

// One compiled script. Messages holds the compile errors, then the run-time error if any; a
// program with compile errors does not run.
class TScriptProgram {
public:
  ~TScriptProgram();

  bool HasErrors() const { return !FMessages.isEmpty(); }
  const QStringList& Messages() const { return FMessages; }
  // Text written by Print and PrintLn during the last run.
  const QString& Output() const { return FOutput; }

  void Execute();

private:
  friend class TScriptEngine;
  TScriptProgram() = default;

  std::unique_ptr<TScriptCode> FCode;
  std::vector<std::shared_ptr<const TScriptUnit>> FUnits; // keeps the units' functions alive
  QStringList FMessages;
  QString FOutput;
  bool FCompiled = false;
  long FMaxSteps = 0;
};

class TScriptEngine {
public:
  // A script that runs more statements and loop tests than this stops with a run-time error.
  static constexpr long DefaultMaxSteps = 1000000;
  // Deeper nesting of statements or expressions is refused when compiling.
  static constexpr int MaxDepth = 500;
  // A string value or the printed output longer than this many characters stops the script
  // with a run-time error.
  static constexpr qsizetype MaxStringLength = 4 * 1024 * 1024;

  TScriptEngine();

  // Names of later units hide those of earlier ones; the standard functions come last.
  void AttachUnit(std::shared_ptr<const TScriptUnit> unit);
  void DetachUnit(const std::shared_ptr<const TScriptUnit>& unit);

  void SetMaxSteps(long steps) { FMaxSteps = steps; }
  long MaxSteps() const { return FMaxSteps; }

  std::unique_ptr<TScriptProgram> Compile(const QString& source) const;

  // Compiles and, when that succeeds, runs.
  std::unique_ptr<TScriptProgram> Run(const QString& source) const;

private:
  std::vector<std::shared_ptr<const TScriptUnit>> FUnits;
  std::shared_ptr<const TScriptUnit> FSystem;
  long FMaxSteps = DefaultMaxSteps;
};

// The standard functions every script can call (IntToStr, FloatToStr, FormatFloat, ...).
std::shared_ptr<const TScriptUnit> SystemUnit();

} // namespace zelvane::script
