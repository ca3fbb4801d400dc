#pragma once
// The main window's development controls, shown only on the maker's site.
#include <array>

class QObject;

namespace zelvane::app {

inline constexpr std::array kDevelopmentControls{
    "CheckBox2", "MenuImporter", "Edit1", "ToolButton14", "ChargeruneentrepriseBRISANT1",
    "Button1",   "RzToolbarButton1", "RzToolbarButton4", "RzToolbarButton2",
};

// Shows or hides each of them that the window holds (an action or a widget).
void ShowDevelopmentControls(QObject& window, bool makerSite);

} // namespace zelvane::app
