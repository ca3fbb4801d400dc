#include "platform/paradox/Pxlib.h"

#include "platform/paradox/ParadoxTable.h"

#include <dlfcn.h>
#include <type_traits>

namespace zelvane::paradox {

namespace {
constexpr char kLibrary[] = "libpx.so.0";

// The functions, or null with the loader's reason when the library or one of them is missing.
const TPxApi* Load(QString& reason) {
  void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    reason = QString::fromLocal8Bit(dlerror());
    return nullptr;
  }
  static TPxApi a;
  const char* missing = nullptr;
  const auto get = [lib, &missing](auto& f, const char* name) {
    f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(lib, name));
    if (!f && !missing) missing = name;
  };
  decltype(&::PX_boot) boot = nullptr;
  get(boot, "PX_boot");
  get(a.PX_new3, "PX_new3");
  get(a.PX_delete, "PX_delete");
  get(a.PX_strdup, "PX_strdup");
  get(a.PX_create_fp, "PX_create_fp");
  get(a.PX_open_fp, "PX_open_fp");
  get(a.PX_close, "PX_close");
  get(a.PX_set_value, "PX_set_value");
  get(a.PX_set_parameter, "PX_set_parameter");
  get(a.PX_set_blob_fp, "PX_set_blob_fp");
  get(a.PX_put_data_blob, "PX_put_data_blob");
  get(a.PX_put_data_short, "PX_put_data_short");
  get(a.PX_put_data_double, "PX_put_data_double");
  get(a.PX_get_data_short, "PX_get_data_short");
  get(a.PX_get_data_double, "PX_get_data_double");
  get(a.PX_get_num_fields, "PX_get_num_fields");
  get(a.PX_get_field, "PX_get_field");
  get(a.PX_get_recordsize, "PX_get_recordsize");
  get(a.PX_get_num_records, "PX_get_num_records");
  get(a.PX_get_record, "PX_get_record");
  if (missing) {
    reason = QStringLiteral("%1 missing").arg(QString::fromLatin1(missing));
    return nullptr;
  }
  boot();
  return &a;
}
} // namespace

const TPxApi& Px() {
  static QString reason;
  static const TPxApi* const api = Load(reason);
  if (!api)
    throw EParadoxError(QStringLiteral("The Paradox table library (%1) cannot be loaded: %2").arg(QString::fromLatin1(kLibrary), reason));
  return *api;
}

} // namespace zelvane::paradox
