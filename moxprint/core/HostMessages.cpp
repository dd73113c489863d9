/*
 * Gives each host message a name and a message number. The number is the one registered for the
 * name, or, when registration returns 0, a fixed number equal to kFirstFixedMessage plus the
 * message's index in kNames.
 */
#include "moxprint/core/HostMessages.h"

#include "platform/WindowMessage.h"

#include <array>

namespace {

// Indexed by the MoxMessage value, so this order has to match the enum.
constexpr std::array<const char*, kMoxMessageCount> kNames{
    ")/$%!MoxDestroyWindow", ")/$%!MoxPrint",      ")/$%!MoxAutoPageBreak", ")/$%!MoxPrintNewPage",
    ")/$%!MoxPrintDevData",  ")/$%!MoxHelp",       ")/$%!MoxCloseWindow",   ")/$%!MoxObjectClicked",
    ")/$%!MoxUDOPaint",      ")/$%!MoxBeforeMail", ")/$%!MoxAfterMail",     ")/$%!MoxCanClose",
};

}  // namespace

const char* MessageName(MoxMessage message) { return kNames[unsigned(message)]; }

unsigned FixedMessageNumber(MoxMessage message) { return kFirstFixedMessage + unsigned(message); }

unsigned RegisteredMessageNumber(MoxMessage message)
{
    const unsigned number = RegisterWindowMessage(MessageName(message));
    return number != 0 ? number : FixedMessageNumber(message);
}

void RegisterHostMessages()
{
    for (unsigned i = 0; i < kMoxMessageCount; ++i)
        RegisteredMessageNumber(MoxMessage(i));
}

unsigned MapFixedMessage(unsigned number)
{
    // Numbers outside the fixed range pass through unchanged; kFirstFixedMessage + 2 becomes the
    // number for the third name.
    if (number < kFirstFixedMessage || number >= kFirstFixedMessage + kMoxMessageCount)
        return number;
    return RegisteredMessageNumber(MoxMessage(number - kFirstFixedMessage));
}
