// The preview's key table: 25 functions, each bound to a virtual key and up to two modifier keys
// (0 = none), and the lookup that picks the function for a key press by scoring every entry
// whose key matches: 0 without modifiers; a first modifier adds 1 when it is down, else -2; a
// second modifier adds 2 when down, else -2. The highest score wins, the first entry on ties.
#pragma once

#include <array>
#include <functional>

struct MoxKeyBinding {
    int key = 0;
    int modifier1 = 0;
    int modifier2 = 0;
};

constexpr int kKeyFunctionCount = 25;

class MoxKeyTable {
public:
    MoxKeyTable();  // the default bindings
    bool Define(int index, const MoxKeyBinding& binding);
    const MoxKeyBinding& At(int index) const { return entries_[size_t(index)]; }
    // The function index for `key`, or -1 when no entry has it. `isDown` tells whether a
    // modifier key is held.
    int Lookup(int key, const std::function<bool(int)>& isDown) const;

private:
    std::array<MoxKeyBinding, kKeyFunctionCount> entries_;
};

// The preview command a key function runs, or 0 for the scroll functions (0 .. 9).
int CommandOfKeyFunction(int index);
