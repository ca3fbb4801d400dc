#include "main/shell/messages/ZelvaneError.h"

#include <execinfo.h>

namespace zelvane::app {

EZelvaneError::EZelvaneError(const QString& message, TSourcePlace where)
    : std::runtime_error(message.toStdString()), FMessage(message), FWhere(where) {
  void* frames[48];
  const int count = ::backtrace(frames, 48);
  // The first frame is this constructor.
  for (int i = 1; i < count; ++i) FStack.push_back(frames[i]);
}

} // namespace zelvane::app
