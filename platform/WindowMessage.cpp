/*
 * Gives named messages fixed numbers and carries a message with its two arguments to a Qt object
 * as an event. Each distinct name gets the next number from 0xC000 up, kept in a process-wide map
 * behind a mutex. A message travels as a WindowMessage, one event type registered once; a send
 * delivers it at once and returns the result its handler left in the event, while a post queues a
 * heap event that Qt's event loop takes over and delivers later.
 */
#include "platform/WindowMessage.h"

#include <QCoreApplication>
#include <QWidget>

#include <map>
#include <mutex>

namespace {

constexpr unsigned kFirstRegisteredMessage = 0xC000;

struct MessageRegistry {
    std::mutex mutex;
    std::map<std::string, unsigned> numbers;
};

MessageRegistry& Registry()
{
    static MessageRegistry registry;
    return registry;
}

}  // namespace

unsigned RegisterWindowMessage(const std::string& name)
{
    // An empty name gets 0, which is below every number this registry hands out.
    if (name.empty())
        return 0;
    MessageRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // The number is the map's size before insertion, and try_emplace leaves an existing entry
    // alone: "a" gets 0xC000, "b" 0xC001, and "a" asked again still gets 0xC000.
    auto [entry, added] = registry.numbers.try_emplace(name, kFirstRegisteredMessage +
                                                                 unsigned(registry.numbers.size()));
    return entry->second;
}

WindowMessage::WindowMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
    : QEvent(Type()), message(message), wParam(wParam), lParam(lParam)
{}

QEvent::Type WindowMessage::Type()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

intptr_t SendWindowMessage(QObject* window, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    // Without a target or a running application nothing is delivered and the answer is 0.
    if (!window || !QCoreApplication::instance())
        return 0;
    WindowMessage event(message, wParam, lParam);
    QCoreApplication::sendEvent(window, &event);
    // sendEvent returns only after the handler ran, so the event can live on the stack.
    return event.result;
}

intptr_t SendWindowMessage(QWidget* window, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    return SendWindowMessage(static_cast<QObject*>(window), message, wParam, lParam);
}

bool PostWindowMessage(QObject* window, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    if (!window)
        return false;
    QCoreApplication::postEvent(window, new WindowMessage(message, wParam, lParam));
    return true;
}

bool PostWindowMessage(QWidget* window, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    return PostWindowMessage(static_cast<QObject*>(window), message, wParam, lParam);
}
