#pragma once
// The computer inventory of the about box, from /proc, the system and the file system of the
// program; the figures are formatted as the box shows them.
#include <QString>

namespace zelvane::settings {

struct TSystemInfo {
  QString Processor;     // vendor (10) + " " + name (48) + " " + clock + " Mhz"
  QString System;        // the system's product name
  QString FreeMemory;    // "#,##0 Mo"
  QString TotalMemory;
  QString MemoryLoad;    // "#,##0%"
  QString Volume;        // the mount point holding the program, in place of a drive letter
  QString DiskSize;      // "#,### Mo"
  QString DiskFree;      // "#,##0 Mo"
};

// From the texts of /proc/cpuinfo and /proc/meminfo (missing figures read as 0).
QString ProcessorText(const QString& cpuinfo);
void MemoryTexts(const QString& meminfo, TSystemInfo& info);
// The figures of this computer for a program at `programPath`.
TSystemInfo ReadSystemInfo(const QString& programPath);
// The second line of the screen resolution by colour depth; empty for other depths.
QString ColourDepthLine(int depth);

} // namespace zelvane::settings
