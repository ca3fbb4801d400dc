#pragma once
// The process's local time zone, as the programs set it up at start.

namespace zelvane::text {

// Without TZ the C library checks /etc/localtime again at every local time it converts (hundreds
// of times in a dossier's load and print). Names that same file in TZ when TZ is unset and the file
// exists, so that it is read once; local times stay the same, and so does Qt's system zone. Call
// first in main, before any thread starts.
void ReadLocalTimeZoneOnce();

} // namespace zelvane::text
