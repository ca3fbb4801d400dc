#pragma once
// Bounds of a helper process that reads files nobody vouches for: CPU time, no core file and, outside
// the address sanitizer (which reserves address space far beyond any limit), its address space.
#include <QProcess>

#include <sys/resource.h>

namespace zelvane::ipc {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Applied in the child between fork and exec.
inline void LimitChildProcess(QProcess& process, qint64 cpuSeconds, qint64 memoryBytes) {
  const rlim_t cpuLimit = rlim_t(cpuSeconds), memory = rlim_t(memoryBytes);
  process.setChildProcessModifier([cpuLimit, memory] {
    const rlimit cpu{cpuLimit, cpuLimit};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    if (!kAddressSanitizer) {
      const rlimit space{memory, memory};
      setrlimit(RLIMIT_AS, &space);
    }
  });
}

} // namespace zelvane::ipc
