#pragma once
// The desktop and its fonts, as the programs meet them at start.

namespace zelvane::ui {

// True when a display server is named (X11 or Wayland).
bool HasDisplay();

// Without a display and without a platform chosen, windows and pages are drawn offscreen, so that
// a program also runs in a terminal, a cron job or on a server. Call before the application exists.
void UseOffscreenWithoutDisplay();

// Families the documents and windows name that Linux does not ship, mapped to installed ones of the
// same use: "MS Sans Serif" (the notes' default) to Liberation Sans, else DejaVu Sans. ("Arial" comes
// to Liberation Sans through fontconfig's metric aliases.)
void InstallFontSubstitutes();

} // namespace zelvane::ui
