// Tavrin --print REPORT.mox [--printer NAME | --to OUT.pdf] [--pages FROM-TO] [--copies N]:
// prints a report file through the print engine without a dialog, on the default printer, a
// named printer or into a PDF file. Needs a QGuiApplication (the offscreen platform will do),
// never a display.
#pragma once

#include "cli/CommandLine.h"

#include <string>

// Said when no printer is installed (or the print service is not running).
inline constexpr const char* kNoPrinterInstalledText =
    "no printer is installed (or the print service is not running); "
    "print into a PDF file with --to FILE.pdf";

// True when the job completed; otherwise `error` says why in one line.
bool PrintReportFile(const CommandLine& command, std::string& error);
