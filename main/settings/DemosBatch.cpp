/*
 * Loads, recalculates, marks modified and saves each listed dossier in turn, stopping at the first
 * std::exception.
 */
#include "main/settings/DemosBatch.h"

#include <exception>

namespace zelvane::settings {

int TDemosBatch::Run(const QStringList& lines, IDemosBatchHost& host) {
  QStringList paths;
  for (const QString& line : lines)
    if (!line.trimmed().isEmpty()) paths << line.trimmed();
  // The maximum counts only non-blank lines, one per Step made after a successful save.
  host.SetMaximum(static_cast<int>(paths.size()));
  int saved = 0;
  for (const QString& path : paths) {
    try {
      host.Load(path);
      host.Recalculate();
      host.SetModified();
      host.Save(path);
      ++saved;
    } catch (const std::exception& e) {
      host.FinishProgress();
      host.ShowError(path + QStringLiteral(" : ") + QString::fromUtf8(e.what()));
      return saved;
    }
    host.FinishProgress();
    host.Step();
  }
  return saved;
}

} // namespace zelvane::settings
