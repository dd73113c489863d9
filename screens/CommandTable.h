// The command table: for each command number (CommandIds.h) the text of its menu item (with the
// mnemonic), its status-bar prompt, its tool tip and the picture of its button. Whoever handles a
// command (the frame, the application or a screen) makes its one QAction from this table with
// MakeCommandAction and keeps that action's enabled and checked state; the frame only places the
// actions in its menus and tool bars, so that a menu item, a button and a key never disagree.
#pragma once

#include "screens/CommandIds.h"

#include <QIcon>
#include <QString>

class QAction;
class QObject;

// ---- The texts -------------------------------------------------------------------------------
// The status-bar prompt and the tool tip of a command; empty texts when it has none.
struct CommandText {
    QString prompt;
    QString tip;
};
CommandText CommandTextOf(int command);
// The text of the command's menu item ("Set Text color", "&Save query"); a command that no menu
// shows has its tool tip here. Empty for an unknown command.
QString CommandMenuText(int command);

// ---- The pictures ----------------------------------------------------------------------------
// The picture of a command's button: the icon theme's, else the bundled one (":/icons/...");
// null for a command that no tool bar shows.
QIcon CommandIcon(int command);

// ---- The actions -----------------------------------------------------------------------------
// A new action of `command`, owned by `owner`: the command number as its data and in its object
// name ("command-2285"), the menu text, prompt, tool tip and picture from the table. A button
// shows (and a screen reader names) its action's iconText, so that is the tool tip ("Set text
// color" on the button, "Set Text color" in the menu). Menus show no pictures. The screens' Save
// and Close commands carry the desktop's standard keys (Ctrl+S, Ctrl+W).
QAction* MakeCommandAction(int command, QObject* owner);
// The command number an action stands for (its data); 0 for a separator or another action.
int CommandOf(const QAction* action);
