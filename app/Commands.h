// The status-bar prompts and tool tips of the program's commands, and the event that posts a
// command to a window. The command numbers themselves are in screens/CommandIds.h.
#pragma once

#include "screens/CommandIds.h"

#include <QEvent>
#include <QString>

// ---- Prompts ---------------------------------------------------------------------------------
// The status-bar prompt and the tool tip of a command; empty texts when it has none.
struct CommandText {
    QString prompt;
    QString tip;
};
CommandText CommandTextOf(int id);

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
