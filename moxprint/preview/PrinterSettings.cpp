/*
 * Converts between the document's MoxDeviceSettings and Qt's printer types. A printer is picked by
 * name or as the system default, and its defaults are copied in. ApplyToPrinter pushes the
 * settings into a QPrinter before a job or dialog, and TakeFromPrinter reads them back afterwards,
 * using the same encodings in reverse. Paper sizes are kept in tenths of a millimetre and
 * orientation as 1 portrait or 2 landscape. Duplex is stored as 1 none, 2 long side or 3 short
 * side, colour as 1 grey or 2 colour, and paper bins go through the kBins table in both
 * directions.
 */
#include "moxprint/preview/PrinterSettings.h"

#include "moxprint/core/PaperSizeTable.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace {

// Windows paper bin numbers and Qt's paper sources.
struct BinName {
    int bin;
    QPrinter::PaperSource source;
    const char* name;
};
// The table is searched linearly both ways. A source or number missing from it falls back to
// automatic selection, the row with bin 7.
constexpr BinName kBins[] = {
    {1, QPrinter::OnlyOne, "Only one"},
    {2, QPrinter::Lower, "Lower"},
    {3, QPrinter::Middle, "Middle"},
    {4, QPrinter::Manual, "Manual"},
    {5, QPrinter::Envelope, "Envelope"},
    {6, QPrinter::EnvelopeManual, "Envelope manual"},
    {7, QPrinter::Auto, "Automatic"},
    {8, QPrinter::Tractor, "Tractor"},
    {9, QPrinter::SmallFormat, "Small format"},
    {10, QPrinter::LargeFormat, "Large format"},
    {11, QPrinter::LargeCapacity, "Large capacity"},
    {14, QPrinter::Cassette, "Cassette"},
    {15, QPrinter::FormSource, "Form source"},
};

int BinOfSource(QPrinter::PaperSource source)
{
    for (const BinName& entry : kBins)
        if (entry.source == source)
            return entry.bin;
    return 7;
}

// Marks the printer chosen and copies its name, make and model, location, default page size,
// duplex and colour mode. Orientation, copies and the page range keep their previous values.
void TakePrinterDefaults(MoxDeviceSettings& settings, const QPrinterInfo& info)
{
    settings.chosen = true;
    settings.deviceName = info.printerName().toStdString();
    settings.driverName = info.makeAndModel().toStdString();
    settings.outputName = info.location().toStdString();
    const QPageSize size =
        info.defaultPageSize().isValid() ? info.defaultPageSize() : QPageSize(QPageSize::A4);
    const QSizeF millimetres = size.size(QPageSize::Millimeter);
    // Tenths of a millimetre, rounded: A4 at 210 by 297 mm becomes 2100 by 2970.
    settings.mode.paperWidth = int32_t(std::lround(millimetres.width() * 10));
    settings.mode.paperHeight = int32_t(std::lround(millimetres.height() * 10));
    settings.mode.paperFormat = int16_t(size.windowsId());
    settings.mode.duplex = info.defaultDuplexMode() == QPrinter::DuplexLongSide    ? 2
                           : info.defaultDuplexMode() == QPrinter::DuplexShortSide ? 3
                                                                                   : 1;
    settings.mode.color = info.defaultColorMode() == QPrinter::GrayScale ? 1 : 2;
}

}  // namespace

QPrinter::PaperSource SourceOfBin(int bin)
{
    for (const BinName& entry : kBins)
        if (entry.bin == bin)
            return entry.source;
    return QPrinter::Auto;
}

bool SelectPrinter(MoxDeviceSettings& settings, const std::string& name)
{
    // An empty name asks for the system default. An unknown name, or no default printer, gives a
    // null info and leaves the settings untouched.
    const QPrinterInfo info = name.empty()
                                  ? QPrinterInfo::defaultPrinter()
                                  : QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull())
        return false;
    TakePrinterDefaults(settings, info);
    return true;
}

bool EnsurePrinterChosen(MoxDeviceSettings& settings)
{
    // An already chosen printer is kept as it is. Otherwise the default printer is taken, and
    // without one the job may go on only when it prints to a named file.
    if (settings.chosen)
        return true;
    if (SelectPrinter(settings, {}))
        return true;
    return settings.printToFile && !settings.fileName.empty();
}

void ApplyToPrinter(const MoxDeviceSettings& settings, QPrinter& printer)
{
    // File output always becomes PDF and leaves the printer name unset. For a device, an empty
    // name leaves the QPrinter's printer unchanged.
    if (settings.printToFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(settings.fileName));
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        if (!settings.deviceName.empty())
            printer.setPrinterName(QString::fromStdString(settings.deviceName));
    }
    const MoxDeviceMode& mode = settings.mode;
    // Converts back from tenths to millimetres; the fuzzy orientation match lets a size stored the
    // other way round still find its standard page size.
    QPageSize size(QSizeF(mode.paperWidth / 10.0, mode.paperHeight / 10.0), QPageSize::Millimeter,
                   {}, QPageSize::FuzzyOrientationMatch);
    printer.setPageSize(size);
    printer.setPageOrientation(mode.orientation == 2 ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait);
    printer.setColorMode(mode.color == 1 ? QPrinter::GrayScale : QPrinter::Color);
    printer.setDuplex(mode.duplex == 2   ? QPrinter::DuplexLongSide
                      : mode.duplex == 3 ? QPrinter::DuplexShortSide
                                         : QPrinter::DuplexNone);
    printer.setPaperSource(SourceOfBin(mode.paperBin));
    printer.setCopyCount(std::max<int>(1, mode.copies));
    printer.setCollateCopies(mode.collate != 0);
    printer.setDocName(QString::fromStdString(settings.jobName));
    // Only when a page is given. The start is kept at least 1 and the end never before the start,
    // so 0 to 5 becomes 1 to 5.
    if (settings.fromPage > 0 || settings.toPage > 0)
        printer.setFromTo(std::max<int>(1, settings.fromPage),
                          std::max<int>(settings.fromPage, settings.toPage));
}

void TakeFromPrinter(const QPrinter& printer, MoxDeviceSettings& settings)
{
    settings.chosen = true;
    // A non-empty output file name also counts as file output, even in native format.
    settings.printToFile =
        printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
    if (settings.printToFile)
        settings.fileName = printer.outputFileName().toStdString();
    else
        settings.deviceName = printer.printerName().toStdString();
    MoxDeviceMode& mode = settings.mode;
    const QPageLayout layout = printer.pageLayout();
    const QSizeF millimetres = layout.pageSize().size(QPageSize::Millimeter);
    mode.paperWidth = int32_t(std::lround(millimetres.width() * 10));
    mode.paperHeight = int32_t(std::lround(millimetres.height() * 10));
    mode.paperFormat = int16_t(layout.pageSize().windowsId());
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    // This is compared before landscape is overwritten, so orientationChanged tells whether the
    // dialog turned the page.
    settings.orientationChanged = landscape != settings.landscape;
    settings.landscape = landscape;
    mode.orientation = landscape ? 2 : 1;
    mode.color = printer.colorMode() == QPrinter::GrayScale ? 1 : 2;
    mode.duplex = printer.duplex() == QPrinter::DuplexLongSide    ? 2
                  : printer.duplex() == QPrinter::DuplexShortSide ? 3
                                                                  : 1;
    mode.paperBin = int16_t(BinOfSource(printer.paperSource()));
    mode.copies = int16_t(std::max(1, printer.copyCount()));
    mode.collate = printer.collateCopies() ? 1 : 0;
    // Qt has a single resolution, so it fills both print quality and y resolution.
    mode.printQuality = int16_t(printer.resolution());
    mode.yResolution = int16_t(printer.resolution());
    if (printer.printRange() == QPrinter::PageRange) {
        settings.fromPage = int16_t(printer.fromPage());
        settings.toPage = int16_t(printer.toPage());
    } else {
        // Any other range is stored as from 1 to 0.
        settings.fromPage = 1;
        settings.toPage = 0;
    }
}

std::vector<std::string> InstalledPrinters()
{
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    return names;
}

std::vector<std::pair<int, std::string>> PaperBins(const MoxDeviceSettings& settings)
{
    // Qt does not list a CUPS queue's input slots: every printer offers automatic selection,
    // and a bin chosen by number still travels to the queue as its paper source.
    std::vector<std::pair<int, std::string>> bins;
    // Only a chosen device printer gets the single Automatic entry, numbered 7; file output or no
    // chosen printer gives an empty list.
    if (settings.chosen && !settings.printToFile)
        bins.emplace_back(7, "Automatic");
    return bins;
}
