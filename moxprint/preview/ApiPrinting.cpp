// Exported functions of the Printing family: print jobs, printer choice and set-up files, and
// the device settings the jobs use.
#include "moxprint/core/ApiGuard.h"
#include "moxprint/preview/PrintJob.h"
#include "moxprint/preview/PrinterSettings.h"
#include "moxprint/preview/PrinterSetupFile.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Copies `text` cut to fit into `buffer` (zero-terminated) and returns its full length.
int CopyName(const std::string& text, char* buffer, int size)
{
    // A null buffer or a size of 0 or less writes nothing but still returns the full length, so a
    // caller can ask for the size it needs. "Printer" with size 4 writes "Pri" plus the terminator
    // and returns 7; a return of size or more means the name was cut.
    if (buffer && size > 0) {
        const size_t count = std::min(text.size(), size_t(size - 1));
        std::memcpy(buffer, text.data(), count);
        buffer[count] = '\0';
    }
    return int(text.size());
}

// Runs edit on the document's device settings inside MoxCall.
template <class Edit>
void ChangeDevice(HMOXDOC doc, Edit edit)
{
    MoxCall(doc, [&](MoxDocument& d) { edit(d.device); });
}

// Converts what read returns to int. The failure value is 0.
template <class Read>
int ReadDevice(HMOXDOC doc, Read read)
{
    return MoxCall(doc, 0, [&](MoxDocument& d) { return int(read(d.device)); });
}

bool HasGuiApplication()
{
    // False both without an application and with a QCoreApplication that is not a GUI one.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The chosen printer's page geometry in 0.1 mm (0 without a printer or a GUI application).
template <class Measure>
int32_t PrinterGeometry(HMOXDOC doc, Measure measure)
{
    // Gives 0 without a GUI application or a printer. Otherwise it builds a fresh high-resolution
    // QPrinter from the settings, reads the paper and printable rectangles in millimetres, and
    // rounds ten times the measure: 210.04 mm becomes 2100.
    return MoxCall(doc, int32_t(0), [&](MoxDocument& d) -> int32_t {
        if (!HasGuiApplication() || !EnsurePrinterChosen(d.device))
            return 0;
        QPrinter printer(QPrinter::HighResolution);
        ApplyToPrinter(d.device, printer);
        const QPageLayout layout = printer.pageLayout();
        const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
        // The printable rectangle is given relative to the paper, so its left and top are the
        // printer offsets.
        const QRectF printable = printer.pageRect(QPrinter::Millimeter);
        return int32_t(std::lround(measure(paper, printable) * 10));
    });
}

}  // namespace

extern "C" {

int MoxPrintDoc(HMOXDOC doc, int withDialog)
{
    return MoxFallibleCall(doc, 0, [&](MoxDocument& d) {
        // While a job is running this returns 2 and starts no second job.
        if (d.printing)
            return 2;
        return RunPrintJob(d, withDialog ? PrinterChoice::Dialog : PrinterChoice::Defaults) ? 1 : 0;
    });
}

int MoxIsPrinting(HMOXDOC doc)
{
    return MoxCall(doc, 0, [](MoxDocument& d) { return d.printing ? 1 : 0; });
}

void MoxSetPrintOptions(HMOXDOC doc, uint32_t options)
{
    MoxCall(doc, [&](MoxDocument& d) { d.options.printOptions = options; });
}

int MoxSetupPrinter(HMOXDOC doc, const char* file, int flags)
{
    // Return codes are 0 for done, 1 for a dialog cancelled or prevented, 2 for a file that could
    // not be read with flags 0, 3 for a failed write, and 4 for failure.
    return MoxFallibleCall(doc, 4, [&](MoxDocument& d) {
        bool read = false;
        if (file && *file) {
            // The file is read before any dialog. With flags 0, a failed read returns 2 and no
            // dialog opens.
            read = ReadPrinterSetupFile(file, d.device) == 0;
            if (!read && flags == 0)
                return 2;
        }
        // Bit 1 always skips the dialog, and flags 0 skips it only after a good read. Flags 0 with
        // a read file writes it back without a dialog; flags 2 shows the setup dialog.
        const bool withoutDialog = (flags & 1) || (flags == 0 && read);
        if (!withoutDialog) {
            if (!HasGuiApplication()) {
                d.lastError = MOX_ERROR_NO_WINDOWS;
                return 4;
            }
            // Bit 4 picks the print dialog over the setup dialog.
            const PrinterChoice kind =
                (flags & 4) ? PrinterChoice::Dialog : PrinterChoice::SetupDialog;
            // The dialog's owner is the preview frame when a preview exists, else the host window.
            QWidget* owner = d.preview ? d.preview->Frame() : d.hostWindow;
            switch (ChoosePrinter(d, kind, owner)) {
            case PrinterChoiceResult::Chosen: break;
            case PrinterChoiceResult::Cancelled:
            case PrinterChoiceResult::Prevented: return 1;
            case PrinterChoiceResult::Failed: return 4;
            }
        } else if (!read && HasGuiApplication()) {
            // With no dialog and no file read, a GUI application gets the default printer chosen.
            EnsurePrinterChosen(d.device);
        }
        // The file is written after the choice, even when it was just read, so it holds the chosen
        // settings.
        if (file && *file && WritePrinterSetupFile(file, d.device) != 0)
            return 3;
        return 0;
    });
}

int MoxReadPrinterSetup(HMOXDOC doc, const char* file)
{
    return MoxFallibleCall(doc, 0, [&](MoxDocument& d) {
        // A null or empty name is reported as MOX_ERROR_FILE_OPEN. A nonzero code from
        // ReadPrinterSetupFile is passed to Fail as it is.
        if (!file || !*file)
            Fail(MOX_ERROR_FILE_OPEN);
        const int error = ReadPrinterSetupFile(file, d.device);
        if (error)
            Fail(error);
        return 1;
    });
}

int MoxWritePrinterSetup(HMOXDOC doc, const char* file)
{
    return MoxFallibleCall(doc, 0, [&](MoxDocument& d) {
        if (!file || !*file)
            Fail(MOX_ERROR_ARGUMENT);
        // Writing needs a chosen printer. If none is chosen, the default is tried only with a GUI
        // application; otherwise the error is MOX_ERROR_ARGUMENT.
        if (!d.device.chosen && !(HasGuiApplication() && EnsurePrinterChosen(d.device)))
            Fail(MOX_ERROR_ARGUMENT);
        const int error = WritePrinterSetupFile(file, d.device);
        if (error)
            Fail(error);
        return 1;
    });
}

int MoxSetDevice(HMOXDOC doc, const char* name)
{
    return MoxFallibleCall(doc, 0, [&](MoxDocument& d) {
        if (!HasGuiApplication())
            Fail(MOX_ERROR_NO_WINDOWS);
        // A null name is passed on as an empty string.
        return SelectPrinter(d.device, name ? name : "") ? 1 : 0;
    });
}

int MoxGetDevice(HMOXDOC doc, char* buffer, int size)
{
    return MoxCall(doc, 0, [&](MoxDocument& d) {
        // If no printer is chosen yet and a GUI application exists, the default is chosen first,
        // so the name is not empty.
        if (!d.device.chosen && HasGuiApplication())
            EnsurePrinterChosen(d.device);
        return CopyName(d.device.deviceName, buffer, size);
    });
}

int MoxDevEnum(HMOXDOC doc)
{
    return MoxCall(doc, 0, [](MoxDocument&) {
        // Gives 0 without a GUI application.
        return HasGuiApplication() ? int(InstalledPrinters().size()) : 0;
    });
}

int MoxGetDevEntry(HMOXDOC doc, int index, char* buffer, int size)
{
    return MoxCall(doc, 0, [&](MoxDocument&) {
        // The list is fetched again on each call. An index out of range writes an empty string and
        // returns 0.
        const std::vector<std::string> names =
            HasGuiApplication() ? InstalledPrinters() : std::vector<std::string>{};
        if (index < 0 || size_t(index) >= names.size())
            return CopyName({}, buffer, size);
        return CopyName(names[size_t(index)], buffer, size);
    });
}

// Defines a setter and getter pair for one settings field. The setter narrows the int to the
// field's own type, and the getter gives the field back through ReadDevice as an int.
#define MOX_DEVICE_FIELD(Name, field)                                                              \
    void MoxSetDev##Name(HMOXDOC doc, int value)                                                   \
    {                                                                                              \
        ChangeDevice(doc, [&](MoxDeviceSettings& s) { s.field = decltype(s.field)(value); });      \
    }                                                                                              \
    int MoxGetDev##Name(HMOXDOC doc)                                                               \
    {                                                                                              \
        return ReadDevice(doc, [](const MoxDeviceSettings& s) { return s.field; });                \
    }

MOX_DEVICE_FIELD(PaperFormat, mode.paperFormat)
MOX_DEVICE_FIELD(PaperWidth, mode.paperWidth)
MOX_DEVICE_FIELD(PaperHeight, mode.paperHeight)
MOX_DEVICE_FIELD(ScalePercent, mode.scalePercent)
MOX_DEVICE_FIELD(PrintQuality, mode.printQuality)
MOX_DEVICE_FIELD(YResolution, mode.yResolution)
MOX_DEVICE_FIELD(Color, mode.color)
MOX_DEVICE_FIELD(Duplex, mode.duplex)
MOX_DEVICE_FIELD(TTOption, mode.ttOption)
MOX_DEVICE_FIELD(PaperBin, mode.paperBin)
MOX_DEVICE_FIELD(Copies, mode.copies)
MOX_DEVICE_FIELD(Collate, mode.collate)
MOX_DEVICE_FIELD(FromPage, fromPage)
MOX_DEVICE_FIELD(ToPage, toPage)
#undef MOX_DEVICE_FIELD

void MoxSetDevOrientation(HMOXDOC doc, int value)
{
    ChangeDevice(doc, [&](MoxDeviceSettings& s) {
        // Any value other than 2 is stored as 1. orientationChanged is computed before landscape
        // is updated, so it is true only when the orientation flips: false to 2 gives true, and a
        // second 2 gives false.
        s.mode.orientation = int16_t(value == 2 ? 2 : 1);
        s.orientationChanged = s.landscape != (value == 2);
        s.landscape = value == 2;
    });
}

int MoxGetDevOrientation(HMOXDOC doc)
{
    return ReadDevice(doc, [](const MoxDeviceSettings& s) { return s.mode.orientation; });
}

void MoxSetDevToFile(HMOXDOC doc, int on)
{
    // Any nonzero value turns printing to a file on.
    ChangeDevice(doc, [&](MoxDeviceSettings& s) { s.printToFile = on != 0; });
}

int MoxGetDevToFile(HMOXDOC doc)
{
    return ReadDevice(doc, [](const MoxDeviceSettings& s) { return s.printToFile ? 1 : 0; });
}

void MoxSetDevFileName(HMOXDOC doc, const char* file)
{
    ChangeDevice(doc, [&](MoxDeviceSettings& s) { s.fileName = file ? file : ""; });
}

int MoxGetDevFileName(HMOXDOC doc, char* buffer, int size)
{
    return MoxCall(doc, 0,
                   [&](MoxDocument& d) { return CopyName(d.device.fileName, buffer, size); });
}

void MoxSetDevJobName(HMOXDOC doc, const char* name)
{
    ChangeDevice(doc, [&](MoxDeviceSettings& s) { s.jobName = name ? name : ""; });
}

int MoxGetDevJobName(HMOXDOC doc, char* buffer, int size)
{
    return MoxCall(doc, 0,
                   [&](MoxDocument& d) { return CopyName(d.device.jobName, buffer, size); });
}

int MoxDevEnumPaperBins(HMOXDOC doc)
{
    return MoxCall(doc, 0, [](MoxDocument& d) { return int(PaperBins(d.device).size()); });
}

int MoxGetDevPaperBinName(HMOXDOC doc, int index, char* buffer, int size)
{
    return MoxCall(doc, 0, [&](MoxDocument& d) {
        const auto bins = PaperBins(d.device);
        // An index out of range writes an empty name and returns 0.
        if (index < 0 || size_t(index) >= bins.size())
            return CopyName({}, buffer, size);
        return CopyName(bins[size_t(index)].second, buffer, size);
    });
}

int MoxGetDevPaperBinID(HMOXDOC doc, int index)
{
    return MoxCall(doc, 0, [&](MoxDocument& d) {
        const auto bins = PaperBins(d.device);
        // An index out of range gives 0, which cannot be told apart from a bin whose ID is 0.
        return index >= 0 && size_t(index) < bins.size() ? bins[size_t(index)].first : 0;
    });
}

int32_t MoxGetDevPrinterOffsetX(HMOXDOC doc)
{
    return PrinterGeometry(doc,
                           [](const QRectF&, const QRectF& printable) { return printable.left(); });
}

int32_t MoxGetDevPrinterOffsetY(HMOXDOC doc)
{
    return PrinterGeometry(doc,
                           [](const QRectF&, const QRectF& printable) { return printable.top(); });
}

int32_t MoxGetDevPhysPageWidth(HMOXDOC doc)
{
    return PrinterGeometry(doc, [](const QRectF& paper, const QRectF&) { return paper.width(); });
}

int32_t MoxGetDevPhysPageHeight(HMOXDOC doc)
{
    return PrinterGeometry(doc, [](const QRectF& paper, const QRectF&) { return paper.height(); });
}

int32_t MoxGetDevPrintableWidth(HMOXDOC doc)
{
    return PrinterGeometry(
        doc, [](const QRectF&, const QRectF& printable) { return printable.width(); });
}

int32_t MoxGetDevPrintableHeight(HMOXDOC doc)
{
    return PrinterGeometry(
        doc, [](const QRectF&, const QRectF& printable) { return printable.height(); });
}

// Does nothing and always returns 0.
int MoxDevSendData(HMOXDOC, const void*, int) { return 0; }

}  // extern "C"
