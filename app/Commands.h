// The event that posts a command to a window. The command numbers are in screens/CommandIds.h;
// their texts, prompts, tips and pictures in screens/CommandTable.h.
#pragma once

#include "screens/CommandIds.h"

#include <QEvent>

// ---- Posting ---------------------------------------------------------------------------------
// A command posted to a window: it arrives later through the event loop, like a menu choice.
class CommandEvent : public QEvent {
public:
    explicit CommandEvent(int command) : QEvent(EventType()), command_(command) {}
    int Command() const { return command_; }
    static QEvent::Type EventType();

private:
    int command_;
};

// Posts `command` to `target` (which handles CommandEvent).
void PostCommand(QObject* target, int command);
