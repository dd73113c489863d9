/*
 * Keeps the preview's key bindings, one per key function index, with default bindings set when the
 * table is built. MoxDefineKey replaces an entry through Define, and Lookup chooses the entry that
 * best fits a pressed key and the modifiers held down. CommandOfKeyFunction turns the same index
 * into a preview command. The bindings table and kCommands share their indices, so each default
 * entry must stay at the position of its command.
 */
#include "moxprint/preview/KeyTable.h"

#include "moxprint.h"
#include "moxprint/preview/PreviewCommands.h"

// Each entry's position is its key function index, 25 in all. Index 10 (F2) maps to CmdPrint.
// Entry 23 has key 0, so it never matches until it is defined.
MoxKeyTable::MoxKeyTable()
{
    const int ctrl = MOX_VK_CONTROL;
    entries_ = {{
        {MOX_VK_LEFT, 0, 0},
        {MOX_VK_LEFT, ctrl, 0},
        {MOX_VK_RIGHT, 0, 0},
        {MOX_VK_RIGHT, ctrl, 0},
        {MOX_VK_UP, 0, 0},
        {MOX_VK_UP, ctrl, 0},
        {MOX_VK_DOWN, 0, 0},
        {MOX_VK_DOWN, ctrl, 0},
        {MOX_VK_HOME, 0, 0},
        {MOX_VK_END, 0, 0},
        {MOX_VK_F2, 0, 0},
        {MOX_VK_F3, 0, 0},
        {MOX_VK_INSERT, ctrl, 0},
        {MOX_VK_DELETE, ctrl, 0},
        {MOX_VK_INSERT, 0, 0},
        {MOX_VK_DELETE, 0, 0},
        {'G', 0, 0},
        {MOX_VK_PRIOR, ctrl, 0},
        {MOX_VK_PRIOR, 0, 0},
        {MOX_VK_NEXT, 0, 0},
        {MOX_VK_NEXT, ctrl, 0},
        {MOX_VK_F1, 0, 0},
        {'I', 0, 0},
        {0, 0, 0},
        {MOX_VK_RETURN, 0, 0},
    }};
}

bool MoxKeyTable::Define(int index, const MoxKeyBinding& binding)
{
    // An index out of range leaves the table unchanged and gives false.
    if (index < 0 || index >= kKeyFunctionCount)
        return false;
    entries_[size_t(index)] = binding;
    return true;
}

int MoxKeyTable::Lookup(int key, const std::function<bool(int)>& isDown) const
{
    // Each held modifier adds 1 for modifier1 or 2 for modifier2, and each required modifier that
    // is up costs 2. Ties keep the earlier index. Left with Ctrl held scores 0 for entry 0 and 1
    // for entry 1, so 1 wins; without Ctrl, entry 1 scores -2 and 0 wins. Key 0 never matches, and
    // with no entry for the key the result is -1.
    int best = -1;
    int bestScore = 0;
    for (int i = 0; i < kKeyFunctionCount; ++i) {
        const MoxKeyBinding& entry = entries_[size_t(i)];
        if (key == 0 || entry.key != key)
            continue;
        int score = 0;
        if (entry.modifier1)
            score += isDown(entry.modifier1) ? 1 : -2;
        if (entry.modifier2)
            score += isDown(entry.modifier2) ? 2 : -2;
        // Because best < 0 takes the first match at any score, an entry is returned even with its
        // modifiers up if it is the only one with that key.
        if (best < 0 || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

int CommandOfKeyFunction(int index)
{
    // The first ten indices, the arrow keys, Home and End, map to 0, so they have no command here.
    static constexpr int kCommands[kKeyFunctionCount] = {0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         CmdPrint,
                                                         CmdMail,
                                                         CmdScale11,
                                                         CmdFullPage,
                                                         CmdZoomIn,
                                                         CmdZoomOut,
                                                         CmdGrid,
                                                         CmdFirstPage,
                                                         CmdPreviousPage,
                                                         CmdNextPage,
                                                         CmdLastPage,
                                                         CmdHelp,
                                                         CmdInformation,
                                                         CmdClose,
                                                         CmdPageNumber};
    // An index outside the table gives 0.
    return index >= 0 && index < kKeyFunctionCount ? kCommands[index] : 0;
}
