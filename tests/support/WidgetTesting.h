// Small moves of the widget tests: answering the next modal dialog, and reading a view as a
// screen reader that just started meets it.
#pragma once

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <set>

// Acts on the next modal dialog of type Dialog once it is open. Any other window that comes up
// instead is a test failure and is rejected, so that the test cannot hang.
template <class Dialog>
void WhenDialogOpens(std::function<void(Dialog&)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal)) {
            act(*dialog);
            return;
        }
        ADD_FAILURE() << "the expected dialog did not open";
        if (auto* other = qobject_cast<QDialog*>(modal))
            other->reject();
    });
}

// The accessible interface of a view as a screen reader that just started meets it: without an
// assistive tool running, Qt does not tell its cached interfaces of model resets.
inline QAccessibleInterface* FreshAccessible(QWidget* view)
{
    if (QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(view))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
    return QAccessible::queryAccessibleInterface(view);
}

// The top-level window that `open` shows, or null when it shows none (the last new one when it
// shows several).
inline QWidget* WindowOpenedBy(const std::function<void()>& open)
{
    const auto visibleWindows = [] {
        std::set<QWidget*> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                windows.insert(window);
        return windows;
    };
    const std::set<QWidget*> before = visibleWindows();
    open();
    QApplication::processEvents();
    QWidget* opened = nullptr;
    for (QWidget* window : visibleWindows())
        if (!before.count(window))
            opened = window;
    return opened;
}
