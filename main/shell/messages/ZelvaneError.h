#pragma once
// The main program's exceptions: each remembers where it was raised and the call stack there, for
// the exception log.
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace zelvane::app {

#if defined(__cpp_lib_source_location)
using TSourcePlace = std::source_location;
#else
// Where a call was written, for a standard library without std::source_location (clang 14 with
// libstdc++ 12): the compiler's own built-ins.
class TSourcePlace {
public:
  static constexpr TSourcePlace current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                        std::uint_least32_t line = __builtin_LINE()) noexcept {
    TSourcePlace place;
    place.FFile = file;
    place.FFunction = function;
    place.FLine = line;
    return place;
  }
  constexpr const char* file_name() const noexcept { return FFile; }
  constexpr const char* function_name() const noexcept { return FFunction; }
  constexpr std::uint_least32_t line() const noexcept { return FLine; }
  constexpr std::uint_least32_t column() const noexcept { return 0; }

private:
  const char* FFile = "";
  const char* FFunction = "";
  std::uint_least32_t FLine = 0;
};
#endif

class EZelvaneError : public std::runtime_error {
public:
  explicit EZelvaneError(const QString& message, TSourcePlace where = TSourcePlace::current());
  const QString& Message() const { return FMessage; }
  const TSourcePlace& Where() const { return FWhere; }
  // Return addresses from the raise outwards.
  const std::vector<void*>& Stack() const { return FStack; }
  virtual const char* ClassName() const { return "EZelvaneError"; }

private:
  QString FMessage;
  TSourcePlace FWhere;
  std::vector<void*> FStack;
};

// An operation needs a model workbook that is not loaded.
class EFichierNonCharge : public EZelvaneError {
public:
  using EZelvaneError::EZelvaneError;
  const char* ClassName() const override { return "EFichierNonCharge"; }
};

} // namespace zelvane::app
