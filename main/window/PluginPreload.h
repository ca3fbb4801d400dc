#pragma once
// Plugins the program asks for soon after its first window, loaded beside the start.
#include <QString>
#include <QStringList>

namespace zelvane::app {

// The shared objects (".so") in `folder`, by name.
QStringList PluginFiles(const QString& folder);

// Loads `files` on a thread of their own, as the plugin loader will (lazy symbols, local scope),
// so that the loader's later load finds them mapped and linked. A file that does not load is left
// to the loader, which reports it as it always did.
void PreloadPlugins(const QStringList& files);

// The print system's plugins.
void PreloadPrintSupport();

} // namespace zelvane::app
