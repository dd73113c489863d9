// Colours as the dataset stores them: a 32-bit 0x00BBGGRR value, red in the lowest byte. Every
// layer uses this one type, from the stores to the widgets, so it lives below all of them and
// needs nothing but the standard library. ToQColor / FromQColor convert for painting.
#pragma once

#include <cstdint>

using COLORREF = uint32_t;

constexpr COLORREF RGB(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}
constexpr unsigned GetRValue(COLORREF colour) { return colour & 0xFF; }
constexpr unsigned GetGValue(COLORREF colour) { return (colour >> 8) & 0xFF; }
constexpr unsigned GetBValue(COLORREF colour) { return (colour >> 16) & 0xFF; }
