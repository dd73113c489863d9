// The document's print settings (MoxDeviceSettings) and Qt's printer: a QPrinter set up from
// them for a job or a dialog, and the settings read back from a printer after a dialog. Paper
// sizes cross as millimetre sizes, paper bins as Qt paper sources (the numbers of the engine's
// interface), duplex and colour as Qt's modes.
#pragma once

#include "moxprint/core/DeviceSettings.h"

#include <QPrinter>
#include <QString>

#include <string>
#include <vector>

// Chooses the default printer when none was chosen; false when there is none (printing to a
// file needs none).
bool EnsurePrinterChosen(MoxDeviceSettings& settings);
// Selects the printer `name` (empty: the default printer) with its default settings.
bool SelectPrinter(MoxDeviceSettings& settings, const std::string& name);

void ApplyToPrinter(const MoxDeviceSettings& settings, QPrinter& printer);
void TakeFromPrinter(const QPrinter& printer, MoxDeviceSettings& settings);

// Qt's paper source for a paper bin number (unknown numbers: automatic selection).
QPrinter::PaperSource SourceOfBin(int bin);

// The names of the installed printers.
std::vector<std::string> InstalledPrinters();

// Paper sources of the chosen printer: (number, name).
std::vector<std::pair<int, std::string>> PaperBins(const MoxDeviceSettings& settings);
