// Writes an RtfDocument as rich text format that the reader reads back to the same document and
// that common rich-text editors open: a font table and a colour table built from the runs, one
// \pard paragraph per paragraph, one group per run. The output is 7-bit ASCII: characters of
// code page 1252 are written as \'hh, every other one as \uN with "?" as its fallback.
#pragma once

#include "store/RtfDocument.h"

#include <string>

std::string WriteRtf(const RtfDocument& document);
