#pragma once
// The main program's exceptions: each remembers where it was raised and the call stack there, for
// the exception log.
#include <QString>
#include <source_location>
#include <stdexcept>
#include <vector>

namespace zelvane::app {

class EZelvaneError : public std::runtime_error {
public:
  explicit EZelvaneError(const QString& message, std::source_location where = std::source_location::current());
  const QString& Message() const { return FMessage; }
  const std::source_location& Where() const { return FWhere; }
  // Return addresses from the raise outwards.
  const std::vector<void*>& Stack() const { return FStack; }
  virtual const char* ClassName() const { return "EZelvaneError"; }

private:
  QString FMessage;
  std::source_location FWhere;
  std::vector<void*> FStack;
};

// An operation needs a model workbook that is not loaded.
class EFichierNonCharge : public EZelvaneError {
public:
  using EZelvaneError::EZelvaneError;
  const char* ClassName() const override { return "EFichierNonCharge"; }
};

} // namespace zelvane::app
