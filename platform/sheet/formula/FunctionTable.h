#pragma once
// The one table of the built-in functions: name, argument counts, flags, signature, implementation.
#include <QString>
#include <QStringView>
#include <cstdint>

namespace zelvane::sheet {

class TEvalValue;
class TCall;
using TFunctionImpl = TEvalValue (*)(TCall& call);

constexpr std::uint8_t kFnVolatile = 1;  // recomputed at every recalculation
constexpr std::uint8_t kFnDynamic = 2;   // reads references known only when evaluated

struct TFunctionInfo {
  const char* Name;
  int MinArgs;
  int MaxArgs; // 255: no practical limit
  std::uint8_t Flags;
  TFunctionImpl Impl;
  const char* Signature;
};

// The function's id, -1 when unknown. Name in any case.
int FindFunction(const QString& name);
int FindFunction(QStringView name);
const TFunctionInfo& FunctionInfo(int id);
int FunctionCount();

} // namespace zelvane::sheet
