// The limits of a parameter that the Parameters screen and the item import both keep.
#pragma once

// The most decimals a numeric parameter shows: the Parameters screen offers 0 to this many.
inline constexpr int kMaxParamPrecision = 6;
