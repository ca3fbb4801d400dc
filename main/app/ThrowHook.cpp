// The program's throw hook: every raise and the handler that takes it reach the exception log,
// handled exceptions included. Linked into the program alone (a library would impose it on every
// program that links it); the runtime's own routines do the work.
#include "main/shell/messages/ExceptionLog.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <unwind.h>

namespace {

using TThrow = void (*)(void*, std::type_info*, void (*)(void*));
using TBeginCatch = void* (*)(void*);

const bool kInstalled = [] { return zelvane::app::ThrowHookInstalled() = true; }();

} // namespace

namespace __cxxabiv1 {
extern "C" {

void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
  static const auto real = reinterpret_cast<TThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
  zelvane::app::NoteRaisedException(object, type, __builtin_return_address(0));
  real(object, type, destroy);
  __builtin_unreachable();
}

void* __cxa_begin_catch(void* exception) noexcept {
  static const auto real = reinterpret_cast<TBeginCatch>(dlsym(RTLD_NEXT, "__cxa_begin_catch"));
  // The thrown object follows the runtime's unwind header (the pointer returned may be adjusted
  // to the base the handler names).
  zelvane::app::NoteCaughtException(static_cast<char*>(exception) + sizeof(_Unwind_Exception), __builtin_return_address(0));
  return real(exception);
}

} // extern "C"
} // namespace __cxxabiv1
