/*
 * Checks that PreloadPlugins maps the print-support plugins into the process even when a file
 * named like a plugin is not a shared object. PluginFiles picks plugin files by name. Mapping may
 * finish after the call returns, so the test polls for it.
 */
#include "main/window/PluginPreload.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace zelvane::app;

namespace {

bool Loaded(const QString& file) {
  // RTLD_NOLOAD returns a handle only for a library already mapped, and that handle holds a
  // reference, so it is closed again at once.
  void* handle = dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

bool LoadedSoon(const QString& file) {
  // Polls every 5 ms for up to 60 seconds before giving up.
  const QDeadlineTimer deadline(60000);
  while (!Loaded(file)) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(5);
  }
  return true;
}

} // namespace

// The print system's plugin is mapped by the preload, past a file that is no shared object.
TEST(PluginPreload, LoadsThePrintPluginsPastAFileThatDoesNotLoad) {
  const QStringList print = PluginFiles(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/printsupport"));
  ASSERT_FALSE(print.isEmpty()) << "no print plugin in " << QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
  // None may be mapped yet, or the later checks would prove nothing.
  for (const QString& f : print) ASSERT_FALSE(Loaded(f)) << f.toStdString();

  QTemporaryDir dir;
  for (const char* name : {"broken.so", "notes.txt", "a.so.bak"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a shared object\n");
  }
  const QStringList broken = PluginFiles(dir.path());
  // Only "broken.so" is listed; "notes.txt" and "a.so.bak" are dropped by their names.
  ASSERT_EQ(broken, QStringList{dir.filePath(QStringLiteral("broken.so"))});

  // The broken file comes first, so the print plugins loading shows that one failure does not stop
  // the rest.
  PreloadPlugins(broken + print);
  for (const QString& f : print) EXPECT_TRUE(LoadedSoon(f)) << f.toStdString();
  EXPECT_FALSE(Loaded(broken.front()));
  PreloadPlugins({}); // nothing to load
}
