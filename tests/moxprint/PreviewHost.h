// A host window for the engine's preview and printing tests: it records every message of a
// document (by the fixed numbers) and answers chosen ones, optionally running a reaction first.
#pragma once

#include "moxprint.h"
#include "platform/WindowMessage.h"

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class PreviewHost : public QWidget {
public:
    struct Received {
        unsigned message;  // the fixed number (MOX_MSG_*)
        uintptr_t wParam;
    };

    bool event(QEvent* event) override
    {
        if (event->type() != WindowMessage::Type())
            return QWidget::event(event);
        auto* message = static_cast<WindowMessage*>(event);
        received.push_back({message->message, message->wParam});
        if (const auto reaction = reactions.find(message->message); reaction != reactions.end())
            reaction->second(message->wParam);
        if (const auto answer = answers.find(message->message); answer != answers.end())
            message->result = answer->second(message->wParam);
        return true;
    }

    // The wParams of every message `number` received, in order.
    std::vector<uintptr_t> Params(unsigned number) const
    {
        std::vector<uintptr_t> params;
        for (const Received& r : received)
            if (r.message == number)
                params.push_back(r.wParam);
        return params;
    }

    std::vector<Received> received;
    std::map<unsigned, std::function<intptr_t(uintptr_t)>> answers;
    std::map<unsigned, std::function<void(uintptr_t)>> reactions;
};

// Documents for the host use the fixed message numbers.
constexpr uint32_t kFixed = MOX_OPEN_FIXED_MESSAGES;
