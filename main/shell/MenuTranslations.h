#pragma once
// The main window's translation table: which language text sets each menu item, action and tab.
#include <QString>

class QWidget;
#include <vector>

namespace zelvane::app {

enum class TTranslationTarget { Caption, Hint, TabCaption };

struct TMenuTranslation {
  const char* objectName;
  TTranslationTarget target;
  int textId;         // 0: `fixedText` is used instead
  const char* suffix; // appended to the text (may be empty)
  const char* fixedText;
};

// In the order they are applied: a later entry for the same object and target wins.
const std::vector<TMenuTranslation>& MainMenuTranslations();
// The vendor-database view window's menu: "Trevix1" (the menu), its load, Internet and parameters items.
const std::vector<TMenuTranslation>& VendorWindowMenuTranslations();
// Sets the captions, menu titles and hints of `root`'s children that the table names from the
// current language library; names without a child and untranslated texts are left alone.
// A menu item that runs an action names it in this property; without an entry of its own it takes
// the action's translated caption.
inline constexpr char kItemCommand[] = "zvCommand";
void ApplyMenuTranslations(QWidget& root, const std::vector<TMenuTranslation>& table);

// The long part of a hint ("short|long"), at most 255 characters, line feeds removed, carriage
// returns as blanks.
QString HintStatusText(const QString& hint);

} // namespace zelvane::app
