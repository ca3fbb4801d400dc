#include "platform/text/TimeZone.h"

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace zelvane::text {

namespace {
// The zone file the C library reads when TZ is unset; a leading colon names a file in TZ.
constexpr const char* kLocalTime = "/etc/localtime";
constexpr const char* kLocalTimeSetting = ":/etc/localtime";
} // namespace

void ReadLocalTimeZoneOnce() {
  if (std::getenv("TZ")) return;
  struct stat file{};
  if (::stat(kLocalTime, &file) != 0) return;
  if (::setenv("TZ", kLocalTimeSetting, 0) == 0) ::tzset();
}

} // namespace zelvane::text
