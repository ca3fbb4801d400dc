#include "platform/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace zelvane::ui {

void SetPlatformLanguage(int languageIndex) {
  static std::unique_ptr<QTranslator> current;
  static int currentIndex = 0;
  static const QCoreApplication* currentApp = nullptr;
  if (!QCoreApplication::instance()) return;
  // The interface is set again in its own language at start: the installed translator stands.
  if (current && languageIndex == currentIndex && currentApp == QCoreApplication::instance()) return;
  currentIndex = 0;
  if (current) {
    QCoreApplication::removeTranslator(current.get());
    current.reset();
  }
  const char* name = languageIndex == 1 ? "qtbase_fr" : languageIndex == 3 ? "qtbase_de" : nullptr;
  if (!name) return;
  auto translator = std::make_unique<QTranslator>();
  if (translator->load(QString::fromLatin1(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator.get());
    current = std::move(translator);
    currentIndex = languageIndex;
    currentApp = QCoreApplication::instance();
  }
}

} // namespace zelvane::ui
