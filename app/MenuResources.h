// The layout of the screens' menus and of the drop-down menus of the result tool bar: tables of
// sub-menus, separators and command numbers. Each screen names its menu by number; the frame
// builds it into the menu bar when the screen becomes active. A table line names a command, and
// the menu shows that command's action as its owner keeps it (text, prompt, state): the lookup
// (CMainFrame::CommandAction) finds the active screen's, else the frame's, else the
// application's.
#pragma once

#include "screens/CommandIds.h"

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

// The action of a command to place now; null when nobody handles it (its line is left out).
using CommandLookup = std::function<QAction*(int command)>;

// A menu's own entry for `command` (an action its owner keeps), made a child of `menu`: it
// follows the action's text, key, prompt and state and triggers it. Every menu shows entries
// of its own, never the owner's action itself, so that each entry is seen by assistive
// technologies in the menu it stands in.
QAction* MenuEntryFor(QAction* command, QMenu* menu);

// Replaces the contents of `bar` with menu `resource`. Returns false for an unknown number.
// The File menu is named "&File" and gets the object name "file" (the recent files go before
// its "E&xit" item, after the separator named "recent").
bool BuildMenuBar(QMenuBar* bar, int resource, const CommandLookup& lookup);

// Fills `menu` with the drop-down menu `resource` ("&All items" / "&Checked items"), a list of
// commands without separators; a menu that shows those actions already is left as it is.
bool BuildDropDownMenu(QMenu* menu, int resource, const CommandLookup& lookup);
