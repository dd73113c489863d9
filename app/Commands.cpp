/*
 * Registers one custom Qt event type on first use and posts command numbers to objects wrapped in
 * that event.
 */
#include "app/Commands.h"

#include <QCoreApplication>

QEvent::Type CommandEvent::EventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void PostCommand(QObject* target, int command)
{
    QCoreApplication::postEvent(target, new CommandEvent(command));
}
