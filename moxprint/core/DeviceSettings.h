// The print settings of a document: the chosen printer and the fields of its device mode, in
// the units and codes of the engine's interface (orientation 1 portrait / 2 landscape, paper
// sizes in 0.1 mm, duplex 1 simplex / 2 long edge / 3 short edge, colour 1 monochrome /
// 2 colour, paper bins as numbered input slots). Plain data: the printing code turns them into a
// QPrinter for each job, the print dialogs read them back, and printer set-up files store them.
#pragma once

#include <cstdint>
#include <string>

struct MoxDeviceMode {
    int16_t orientation = 1;
    int16_t paperFormat = 9;    // Windows paper number of the size (9 = A4); 0 = custom size
    int32_t paperWidth = 2100;  // 0.1 mm, portrait sheet
    int32_t paperHeight = 2970;
    int16_t scalePercent = 100;
    int16_t printQuality = 600;  // dots per inch
    int16_t yResolution = 600;
    int16_t color = 2;
    int16_t duplex = 1;
    int16_t ttOption = 1;
    int16_t paperBin = 7;  // 7 = automatic selection
    int16_t copies = 1;
    int16_t collate = 0;
};

struct MoxDeviceSettings {
    bool chosen = false;     // a printer was chosen (a device-names block exists)
    std::string deviceName;  // the printer (queue) name
    std::string driverName;
    std::string outputName;
    MoxDeviceMode mode;
    int16_t fromPage = 1;  // 0 = from the first page
    int16_t toPage = 0;    // 0 = to the last page
    bool printToFile = false;
    std::string fileName;  // output file when printing to a file
    std::string jobName;
    bool landscape = false;
    bool orientationChanged = false;
};
