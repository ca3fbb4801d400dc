/*
 * Starts loading the print plugins' shared objects on a detached background thread so they are
 * already mapped when the plugin loader asks for them. PluginFiles lists a folder, and
 * PreloadPrintSupport hands that list for the print plugins folder to PreloadPlugins.
 */
#include "main/window/PluginPreload.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <thread>
#include <vector>

#include <dlfcn.h>

namespace zelvane::app {

QStringList PluginFiles(const QString& folder) {
  QStringList files;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name)) files << dir.filePath(name);
  return files;
}

void PreloadPlugins(const QStringList& files) {
  if (files.isEmpty()) return;
  std::vector<QByteArray> paths;
  // Paths are encoded to file-system bytes and moved into the thread, so they outlive this call; a
  // failed dlopen is simply ignored.
  for (const QString& f : files) paths.push_back(QFile::encodeName(f));
  // Never closed: the loader keeps its plugins to the end as well.
  std::thread([paths = std::move(paths)] {
    for (const QByteArray& p : paths) dlopen(p.constData(), RTLD_LAZY | RTLD_LOCAL);
  }).detach();
}

void PreloadPrintSupport() {
  PreloadPlugins(PluginFiles(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/printsupport")));
}

} // namespace zelvane::app
