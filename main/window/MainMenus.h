#pragma once
// The command bars of the main window as data: the menus with their items, the actions they share
// with the tool bars, the tool bars themselves and the status panels. The window builds its widgets
// from these tables; object names are the names the enabling table and the translations address.
#include <QString>
#include <vector>

namespace zelvane::app {

enum class TItemKind { Menu, Item, Check, Radio, Separator };

struct TMenuItemDef {
  const char* Parent;   // object name of the menu holding the item; "" for the menu bar
  const char* Name;     // object name of the item or sub-menu
  const char* Action;   // action the item is linked to ("": none)
  const char* Caption;  // the form's caption (the translation may replace it)
  const char* Shortcut; // portable key text ("": none)
  TItemKind Kind = TItemKind::Item;
  int Group = 0;        // radio group
  bool Checked = false; // at design
  bool Hidden = false;  // at design
  int Tag = 0;
};

struct TActionDef {
  const char* Name;
  const char* Caption;
  const char* Shortcut;
  bool Checkable = false;
  bool Checked = false;
};

struct TToolButtonDef {
  const char* Bar;     // "Speedpanel", "pnMirtolan" or "Toolbar"
  const char* Name;
  const char* Action;  // action ("": own handler)
  const char* Hint;    // own hint ("": the action's)
  const char* Caption; // for panel check boxes and buttons without picture
  int Image = -1;      // index in the bar's picture list
  bool Checkable = false;
  bool Checked = false;
  bool MakerSiteOnly = false;
};

// In menu order; a menu precedes its items.
const std::vector<TMenuItemDef>& MainMenuItems();
const std::vector<TActionDef>& MainActions();
const std::vector<TToolButtonDef>& MainToolButtons();
const TMenuItemDef* FindMenuItem(const QString& name);
const TActionDef* FindAction(const QString& name);

// Status panels: 16, numbered from 0; panel 14 only at the maker's site; the last one is the text.
inline constexpr int kStatusPanelCount = 16;
inline constexpr int kDemonstrationPanel = 14;
struct TStatusPanelDef {
  int Width; // 0: fitted to its text
  int HintId; // the hint's text in the language files
  const char* Hint;
};
const TStatusPanelDef& StatusPanelDef(int panel);

// The teaching lessons of the Help menu by tag (1..21); empty for another tag.
QString EaoLesson(int tag);

} // namespace zelvane::app
