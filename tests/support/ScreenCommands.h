// A screen's commands as a test runs and reads them: through the screen's own actions, as its
// menu items and buttons do.
#pragma once

#include "screens/DovaneScreenView.h"

#include <QAction>

// Triggers the screen's action of `command` as a menu choice does. False when the screen has no
// such action or it is greyed (then nothing runs).
inline bool RunScreenCommand(const CDovaneScreenView& screen, int command)
{
    QAction* action = screen.Action(command);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

// The state of the screen's action of `command`; a command the screen has no action for shows
// as disabled.
inline CommandUi ScreenCommandState(const CDovaneScreenView& screen, int command)
{
    const QAction* action = screen.Action(command);
    return action ? CommandUi{action->isEnabled(), action->isChecked()} : CommandUi{false, false};
}
