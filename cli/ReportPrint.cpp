/*
 * Prints a report file through the print engine's C interface without a dialog. PrintReportFile
 * checks that the report can be read and, when printing into a file, that the output is not the
 * report itself. It then opens the report read-only, chooses the device, sets the page range,
 * copies and collation, and prints. The document handle closes the report on every return path.
 */
#include "cli/ReportPrint.h"

#include "cli/OutputTarget.h"
#include "moxprint.h"

#include <QFileInfo>

#include <memory>

namespace {

// The unique_ptr's deleter, so MoxCloseDoc runs on each early return after a successful open.
struct CloseDocument {
    void operator()(MoxDocument* doc) const { MoxCloseDoc(doc); }
};
using DocumentHandle = std::unique_ptr<MoxDocument, CloseDocument>;

// The printer the command names, or the default one; false when there is no such printer.
bool ChoosePrinter(HMOXDOC doc, const CommandLine& command, std::string& error)
{
    // The file device gets an absolute path, resolved against the command's current folder.
    if (!command.printToPath.empty()) {
        MoxSetDevToFile(doc, 1);
        MoxSetDevFileName(doc, QFileInfo(QString::fromStdString(command.printToPath))
                                   .absoluteFilePath()
                                   .toLocal8Bit()
                                   .constData());
        return true;
    }
    // A null name asks MoxSetDevice for the default printer.
    const char* name = command.printerName.empty() ? nullptr : command.printerName.c_str();
    if (MoxSetDevice(doc, name))
        return true;
    // With no device set, a count of zero printers tells "none installed" apart from "no default".
    if (name)
        error = "no such printer: " + command.printerName;
    else if (MoxDevEnum(doc) == 0)
        error = kNoPrinterInstalledText;
    else
        error = "no default printer";
    return false;
}

}  // namespace

bool PrintReportFile(const CommandLine& command, std::string& error)
{
    const QFileInfo file(QString::fromStdString(command.datasetPath));
    if (!file.isFile() || !file.isReadable()) {
        error = "cannot read " + command.datasetPath;
        return false;
    }
    if (!command.printToPath.empty()) {
        error = OutputTargetProblem(command.printToPath, command.datasetPath);
        if (!error.empty())
            return false;
    }
    const DocumentHandle doc(MoxOpenDocFile(nullptr, command.datasetPath.c_str(),
                                            file.fileName().toLocal8Bit().constData(),
                                            MOX_OPEN_READ_ONLY));
    if (!doc) {
        error = command.datasetPath + " is not a report file";
        return false;
    }
    if (!ChoosePrinter(doc.get(), command, error))
        return false;
    // A page range is set only when fromPage is positive; zero leaves the engine's own range.
    if (command.fromPage > 0) {
        MoxSetDevFromPage(doc.get(), command.fromPage);
        MoxSetDevToPage(doc.get(), command.toPage);
    }
    MoxSetDevCopies(doc.get(), command.copies);
    MoxSetDevCollate(doc.get(), 1);
    MoxSetPrintOptions(doc.get(), MOX_PRINT_NO_PROGRESS);
    // Only a result of 1 counts as a completed job.
    if (MoxPrintDoc(doc.get(), 0) != 1) {
        error = "printing " + command.datasetPath + " failed";
        return false;
    }
    return true;
}
