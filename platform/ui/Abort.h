#pragma once
// The silent abort: the current operation stops and its callers show no further message.
#include <exception>

namespace zelvane::ui {

class EAbort : public std::exception {
public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace zelvane::ui
