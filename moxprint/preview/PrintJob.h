// Printing a document: choosing the printer (dialog, set-up dialog or the current settings),
// then the job loop. The loop prints the page range (every page, or the even or odd ones), the
// copies the engine makes itself (collated copies of a range, or copies the printer cannot
// make), an empty page after each collated copy of an odd range on a duplex printer, and sets
// the printer's orientation and paper size to each page's. Between pages it processes events,
// so the progress dialog's Cancel and the host's windows answer while the job runs.
#pragma once

#include "moxprint/core/DeviceSettings.h"
#include "moxprint/preview/PrintDialogs.h"

#include <cstdint>
#include <vector>

struct MoxDocument;
class QWidget;

// The pages a job prints, in order; 0 is the empty page of duplex copies.
struct MoxPrintPlan {
    std::vector<int> pages;
    int firstPage = 1;
    int lastPage = 1;
    int rangeSize = 0;      // pages of the range (for "Page %u of %u")
    int engineCopies = 1;   // collated copies the engine makes
    int copiesPerPage = 1;  // uncollated copies the engine makes
    int driverCopies = 1;   // copies left to the printer
};

MoxPrintPlan PlanPrintJob(const MoxDeviceSettings& settings, uint32_t printOptions, int pageCount,
                          bool printerMakesCopies);

enum class PrinterChoiceResult { Chosen = 0, Cancelled = 1, Failed = 2, Prevented = 3 };

// The printer choice step of a job and of MoxSetupPrinter. With `intoFileInstead` (a job), a
// missing printer is offered to the host, which may choose a PDF file instead; it is then set.
// Without any printer installed the last error is MOX_ERROR_NO_PRINTER.
PrinterChoiceResult ChoosePrinter(MoxDocument& document, PrinterChoice choice, QWidget* owner,
                                  bool* intoFileInstead = nullptr);

// Runs a whole job; true when it completed (the host then got print 2).
bool RunPrintJob(MoxDocument& document, PrinterChoice choice);
