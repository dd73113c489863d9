// Printer set-up files: the chosen printer and its settings, little-endian.
//
//   int32 -1 (the extended form), int32 0x38673042, int32 0, int32 1 (format; others refused),
//   int32 landscape flag, int32 n, n bytes of the device-names block, int32 m, m bytes of the
//   device-mode block.
//
// Device-names block: four 16-bit offsets from the block's start (driver, device, output name,
// default flag 0), then the three names, each zero-terminated; n = the names' lengths + 11.
// A file whose first int32 is not -1 is the short form: that int32 is n, the block follows.
//
// Device-mode block (the engine's own layout of the printer settings):
//   char[4] "TVDM", uint16 layout version 1, uint16 size of the fixed part (44, magic included),
//   int16 orientation, int16 paper format, int32 paper width, int32 paper height (0.1 mm),
//   int16 scale, print quality, y resolution, colour, duplex, TrueType option, paper bin,
//   copies, collate, from page, to page, uint8 print to file, uint8 0,
//   then the output file name and the job name, each uint16 length + bytes.
#pragma once

#include "moxprint/core/DeviceSettings.h"

#include <string>

// Reads `path` into `settings` (unchanged on failure); returns 0 or the last-error code (200
// cannot open, 204 wrong marker, format or a short file).
int ReadPrinterSetupFile(const std::string& path, MoxDeviceSettings& settings);
// Writes `settings` to `path` (replaced whole or not at all); 0, 202 or 205.
int WritePrinterSetupFile(const std::string& path, const MoxDeviceSettings& settings);

// The bytes of a set-up file, and back (false for a damaged one).
std::string EncodePrinterSetup(const MoxDeviceSettings& settings);
bool DecodePrinterSetup(const std::string& bytes, MoxDeviceSettings& settings);
