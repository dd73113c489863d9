// The menus of the screens and the drop-down menus of the result tool bar, built from tables of
// their texts and commands. Each screen names its menu by number; the frame builds it into the
// menu bar when the screen becomes active.
#pragma once

#include "screens/CommandIds.h"

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

// Called for every command item a menu gets: the frame connects it and keeps it up to date.
using MenuItemHook = std::function<void(QAction* item, int command)>;

// Replaces the contents of `bar` with menu `resource`. Returns false for an unknown number.
// The File menu is named "&File" and gets the object name "file" (the recent files go before
// its "E&xit" item, after the separator named "recent").
bool BuildMenuBar(QMenuBar* bar, int resource, const MenuItemHook& hook);

// Fills `menu` with the drop-down menu `resource` ("&All items" / "&Checked items").
bool BuildDropDownMenu(QMenu* menu, int resource, const MenuItemHook& hook);
