/*
 * Keeps the process-wide library in a function-local unique_ptr, creating a TVendorStore on first
 * use or after a reset to nullptr.
 */
#include "platform/vendor/VendorLibrary.h"

#include "platform/vendor/VendorStore.h"

namespace zelvane::vendor {

namespace {
std::unique_ptr<IVendorLibrary>& Instance() {
  static std::unique_ptr<IVendorLibrary> instance;
  return instance;
}
} // namespace

IVendorLibrary& VendorLibrary() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<TVendorStore>();
  return *instance;
}

// The previous instance is destroyed here, so references obtained earlier from VendorLibrary()
// must not be used afterwards.
void SetVendorLibrary(std::unique_ptr<IVendorLibrary> library) { Instance() = std::move(library); }

} // namespace zelvane::vendor
