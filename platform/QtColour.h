// The one conversion between a stored colour (COLORREF, 0x00BBGGRR) and Qt's QColor, for the
// code that paints or asks the user for a colour. Alpha is dropped: stored colours are opaque.
#pragma once

#include "platform/ColourRef.h"

#include <QColor>

inline QColor ToQColor(COLORREF colour)
{
    return QColor(int(GetRValue(colour)), int(GetGValue(colour)), int(GetBValue(colour)));
}

inline COLORREF FromQColor(const QColor& colour)
{
    return RGB(unsigned(colour.red()), unsigned(colour.green()), unsigned(colour.blue()));
}
