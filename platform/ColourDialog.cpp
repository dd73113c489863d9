/*
 * Sends each colour choice to Qt's colour dialog or, while a ScriptedColourDialog lives, to its
 * queued answers; constructing one installs it in a file-wide pointer and destroying it restores
 * the previous one.
 */
#include "platform/ColourDialog.h"

#include "platform/QtColour.h"

#include <QColorDialog>

namespace {

ScriptedColourDialog* g_scripted = nullptr;

}  // namespace

bool ChooseColour(uint32_t& colour, QWidget* owner)
{
    if (g_scripted)
        return g_scripted->Respond(colour);
    const QColor chosen = QColorDialog::getColor(ToQColor(colour), owner);
    if (!chosen.isValid())
        return false;
    colour = FromQColor(chosen);
    return true;
}

ScriptedColourDialog::ScriptedColourDialog() : previous_(g_scripted) { g_scripted = this; }

ScriptedColourDialog::~ScriptedColourDialog() { g_scripted = previous_; }

ScriptedColourDialog* ScriptedColourDialog::Active() { return g_scripted; }

bool ScriptedColourDialog::Respond(uint32_t& colour)
{
    starts_.push_back(colour);
    // An exhausted queue or an empty answer means cancel and leaves `colour` as it was; only the
    // empty answer is consumed.
    if (answers_.empty() || !answers_.front()) {
        if (!answers_.empty())
            answers_.pop_front();
        return false;
    }
    colour = *answers_.front();
    answers_.pop_front();
    return true;
}
