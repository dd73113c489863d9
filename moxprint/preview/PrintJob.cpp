/*
 * Plans and runs a print job. RunPrintJob marks the document as printing and lets ChoosePrinter
 * settle the printer through host messages, the missing-printer file fallback and the dialogs. A
 * PrintRun then applies the settings, builds the page list with PlanPrintJob and paints each
 * listed page through a QPainter on a QPrinter, showing progress and checking for cancel between
 * pages. The host hears each stage through Print messages carrying PrintStatus values, and the
 * document's current page is restored after the run.
 */
#include "moxprint/preview/PrintJob.h"

#include "moxprint/core/MoxDocument.h"
#include "moxprint/core/PagePainter.h"
#include "moxprint/preview/PreviewTexts.h"
#include "moxprint/preview/PrintProgressDialog.h"
#include "moxprint/preview/PrinterSettings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace {

// Values sent to the host as the Print message's parameter at each stage of choosing and printing.
enum PrintStatus : uintptr_t {
    PrintCancelled = 0,
    PrintStarted = 1,
    PrintCompleted = 2,
    PrintDialogCancelled = 3,
    PrintAboutToStart = 4,
    PrintDialogAccepted = 5,
    PrintNoPrinter = MOX_PRINT_NO_PRINTER,
};

// Dialogs and progress go over the preview while it is visible, and over the host window
// otherwise.
QWidget* OwnerWindow(MoxDocument& document)
{
    if (document.preview && document.preview->Frame()->isVisible())
        return document.preview->Frame();
    return document.hostWindow;
}

// The device's job name wins; otherwise the program's path, followed by " - " and the title when
// there is one.
QString JobName(const MoxDocument& document)
{
    if (!document.device.jobName.empty())
        return QString::fromLocal8Bit(document.device.jobName.c_str());
    QString name = QCoreApplication::applicationFilePath();
    if (!document.title.empty())
        name += QStringLiteral(" - ") + QString::fromLocal8Bit(document.title.c_str());
    return name;
}

// The page's own sheet: its size as a portrait sheet and its orientation.
QPageLayout LayoutOfPage(const MoxPage& page)
{
    // Page sizes are in 0.1 mm: a 2970 x 2100 page becomes a 210 x 297 mm size, landscape because
    // it is wider than tall. FuzzyMatch lets the size snap to a nearby standard size.
    const int shortSide = std::min(page.width, page.height);
    const int longSide = std::max(page.width, page.height);
    const QPageSize size(QSizeF(shortSide / 10.0, longSide / 10.0), QPageSize::Millimeter, {},
                         QPageSize::FuzzyMatch);
    const bool landscape = page.Landscape() || page.width > page.height;
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

// Maps 0.1 mm to printer pixels at the printer's resolution and zoom 1, turning the document's
// print offsets into a pixel shift.
DeviceConversion PrinterConversion(const QPrinter& printer, const MoxDocumentOptions& options)
{
    DeviceConversion conversion =
        DeviceConversion::For(printer.resolution(), printer.resolution(), 1.0);
    conversion.offsetX = conversion.LengthX(options.printOffsetX);
    conversion.offsetY = options.printOffsetY * conversion.factorY;
    return conversion;
}

// One job, from the start of the document to its end.
class PrintRun {
public:
    explicit PrintRun(MoxDocument& document) : document_(document) {}

    bool Run()
    {
        ApplyToPrinter(document_.device, printer_);
        const MoxPrintPlan plan =
            PlanPrintJob(document_.device, document_.options.printOptions, document_.PageCount(),
                         printer_.supportsMultipleCopies());
        printer_.setCopyCount(plan.driverCopies);
        printer_.setDocName(JobName(document_));
        // Coordinates stay relative to the paper's edge unless the position mode is set.
        printer_.setFullPage(document_.options.printPosMode == 0);
        document_.SendHostMessage(MoxMessage::Print, PrintStarted);
        paint_.printer = true;
        // A gradient mode of 0 means automatic: 1 on a colour printer, 2 otherwise.
        paint_.gradientPrintMode = document_.options.gradientPrintMode
                                       ? document_.options.gradientPrintMode
                                       : (printer_.colorMode() == QPrinter::Color ? 1 : 2);
        paint_.gradientSolidColor = document_.options.gradientPrintSolidColor;
        OpenProgress();
        // Printing moves the document through its pages, so the page that was current before the
        // job is restored afterwards, whether or not the job succeeded.
        const int returnTo = document_.CurrentPageNumber();
        bool ok = PrintPlan(plan);
        document_.GotoPage(returnTo);
        // On cancel the printer is aborted before the painter ends; otherwise a painter that fails
        // to end turns the result into failure.
        if (cancelled_) {
            printer_.abort();
            painter_.end();
            ok = false;
        } else if (painter_.isActive() && !painter_.end()) {
            ok = false;
        }
        // Destroying the progress dialog here closes it before the result goes back.
        progress_.reset();
        return ok;
    }

private:
    bool PrintPlan(const MoxPrintPlan& plan)
    {
        // Pages per engine copy, a trailing blank included. With 3 pages and 2 collated copies,
        // the list 1,2,3,0,1,2,3,0 gives 4, so i = 5 belongs to copy 2.
        const int perCopy = int(plan.pages.size()) / std::max(1, plan.engineCopies);
        for (size_t i = 0; i < plan.pages.size(); ++i) {
            const int number = plan.pages[i];
            const unsigned copy = unsigned(i / size_t(std::max(1, perCopy))) + 1;
            if (!PrintOnePage(number, i == 0, plan, copy))
                return false;
            // The cancel check runs after each page, so a cancel takes effect once the current
            // page is painted.
            AbortProcedure();
            if (cancelled_)
                return false;
        }
        return true;
    }

    bool PrintOnePage(int number, bool first, const MoxPrintPlan& plan, unsigned copy)
    {
        // Page 0 is a blank sheet: it gets no page setup, no host messages and no painting, only a
        // new sheet.
        if (number > 0) {
            document_.GotoPage(number);
            const MoxPage& page = document_.CurrentPage();
            // Layout and orientation are set before begin() or newPage(), so they apply to the
            // sheet about to start.
            if (!(document_.options.printOptions & MOX_PRINT_KEEP_PAPER))
                printer_.setPageLayout(LayoutOfPage(page));
            else
                printer_.setPageOrientation(page.Landscape() ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait);
            // For bins 255 and -1 the paper source is left as it is.
            if (page.paperBin != 255 && page.paperBin != -1)
                printer_.setPaperSource(SourceOfBin(page.paperBin));
            document_.SendHostMessage(MoxMessage::PrintNewPage, uintptr_t(number));
            document_.SendHostMessage(MoxMessage::PrintDevData, uintptr_t(number));
        }
        // The first sheet starts the job with QPainter::begin, and every later one with newPage;
        // either failing ends the job.
        if (first ? !painter_.begin(&printer_) : !printer_.newPage())
            return false;
        if (number <= 0)
            return true;  // the empty page that lets the next copy start on a new sheet
        ++pagesDone_;
        // The page's place within the range: odd pages 1..9 with step 2 put page 5 at (5 - 1) / 2
        // + 1 = 3.
        const int position = (number - plan.firstPage) / StepOf(plan) + 1;
        if (progress_) {
            const int total = int(plan.pages.size());
            // The percentage counts painted pages against every entry of the list, blanks
            // included.
            progress_->ShowPage(unsigned(position), unsigned(plan.rangeSize), copy,
                                unsigned(std::max(plan.engineCopies, plan.copiesPerPage)),
                                total ? pagesDone_ * 100 / total : 100);
        }
        PaintPage(painter_, document_.CurrentPage(), PrinterConversion(printer_, document_.options),
                  paint_);
        return true;
    }

    static int StepOf(const MoxPrintPlan& plan)
    {
        // The step is recovered from the range ends: 1..9 with 5 pages gives 8 / 4 = 2; a single
        // page counts as step 1.
        return plan.rangeSize > 1 ? (plan.lastPage - plan.firstPage) / (plan.rangeSize - 1) : 1;
    }

    void OpenProgress()
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;  // no widgets in this host: the job runs without its dialog
        QWidget* over = OwnerWindow(document_);
        progress_ = std::make_unique<MoxPrintProgressDialog>(JobName(document_), 0, over);
        // With progress turned off the dialog still exists, so the calls to it below go on, but it
        // is disabled and never shown.
        if (document_.options.printOptions & MOX_PRINT_NO_PROGRESS) {
            progress_->setEnabled(false);
            return;
        }
        progress_->adjustSize();
        // The dialog is centred over the owner in global coordinates, or over its screen when
        // there is no owner.
        const QRect area = over ? QRect(over->mapToGlobal(QPoint(0, 0)), over->size())
                                : (progress_->screen() ? progress_->screen()->geometry() : QRect());
        progress_->move(area.center() - progress_->rect().center());
        progress_->show();
    }

    // Lets the user interface answer between pages; the Cancel button marks the job.
    void AbortProcedure()
    {
        // Pending events, a click on Cancel among them, are handled here between pages; without
        // this the dialog could not respond during the job.
        QCoreApplication::processEvents();
        if (progress_ && progress_->Cancelled())
            cancelled_ = true;
    }

    MoxDocument& document_;
    QPrinter printer_{QPrinter::HighResolution};
    QPainter painter_;
    PaintOptions paint_;
    std::unique_ptr<MoxPrintProgressDialog> progress_;
    bool cancelled_ = false;
    int pagesDone_ = 0;
};

}  // namespace

// Builds the list of pages to paint. The range defaults to all pages and is clamped and ordered:
// with 10 pages, from 0 and to 0 give 1..10, and from 7 to 3 gives 3..7.
MoxPrintPlan PlanPrintJob(const MoxDeviceSettings& settings, uint32_t printOptions, int pageCount,
                          bool printerMakesCopies)
{
    MoxPrintPlan plan;
    int from = settings.fromPage > 0 ? settings.fromPage : 1;
    int to = settings.toPage > 0 ? settings.toPage : pageCount;
    from = std::clamp(from, 1, pageCount);
    to = std::clamp(to, 1, pageCount);
    if (from > to)
        std::swap(from, to);
    int step = 1;
    // Even or odd pages move the ends inward to the nearest page of that kind and step by 2. Even
    // pages of 3..9 give 4, 6, 8, and odd pages of 2..10 give 3..9. Even pages of 1..1 give from 2
    // and to 0, so the range is empty.
    if (printOptions & MOX_PRINT_EVEN_PAGES) {
        from += from % 2;
        to -= to % 2;
        step = 2;
    } else if (printOptions & MOX_PRINT_ODD_PAGES) {
        from += 1 - from % 2;
        to -= 1 - to % 2;
        step = 2;
    }
    plan.firstPage = from;
    plan.lastPage = to;
    std::vector<int> range;
    for (int page = from; page <= to; page += step)
        range.push_back(page);
    plan.rangeSize = int(range.size());

    const int copies = std::max<int>(1, settings.mode.copies);
    const bool collate = settings.mode.collate != 0;
    // The engine makes the copies itself when several are wanted and either they are collated over
    // more than one page or the printer cannot copy. Otherwise the driver makes them all.
    const bool engineCopies = copies > 1 && ((collate && from != to) || !printerMakesCopies);
    if (engineCopies) {
        // Collated copies repeat the whole range; uncollated ones repeat each page in place, e.g.
        // 1,1,2,2 for two copies of 1..2.
        plan.engineCopies = collate ? copies : 1;
        plan.copiesPerPage = collate ? 1 : copies;
    } else {
        plan.driverCopies = copies;
    }
    // With several engine copies of an odd-length range, outside duplex mode 1, a 0 entry follows
    // each copy: 3 collated copies of 1..3 give 1,2,3,0 three times.
    const bool blankAfterCopy =
        plan.engineCopies > 1 && settings.mode.duplex != 1 && range.size() % 2 == 1;
    for (int copy = 0; copy < plan.engineCopies; ++copy) {
        for (int page : range)
            for (int i = 0; i < plan.copiesPerPage; ++i)
                plan.pages.push_back(page);
        if (blankAfterCopy)
            plan.pages.push_back(0);
    }
    return plan;
}

namespace {

// Without any printer the host may choose a PDF file instead (print message, wParam 6); true
// when it did.
bool HostChoseFileInstead(MoxDocument& document)
{
    // Only when no printer is installed; the host must answer 1 and must have set print-to-file
    // and a file name in the device settings.
    if (!InstalledPrinters().empty())
        return false;
    return document.SendHostMessage(MoxMessage::Print, PrintNoPrinter) == 1 &&
           document.device.printToFile && !document.device.fileName.empty();
}

}  // namespace

PrinterChoiceResult ChoosePrinter(MoxDocument& document, PrinterChoice choice, QWidget* owner,
                                  bool* intoFileInstead)
{
    MoxDeviceSettings& settings = document.device;
    // If no printer can be settled, only a caller that offers a file fallback, with a host that
    // takes it, can go on. Otherwise the no-printer error is recorded when none is installed, the
    // host hears the cancel and Failed is returned.
    if (!EnsurePrinterChosen(settings)) {
        if (!intoFileInstead || !HostChoseFileInstead(document)) {
            if (InstalledPrinters().empty())
                document.lastError = MOX_ERROR_NO_PRINTER;
            document.PostHostMessage(MoxMessage::Print, PrintDialogCancelled);
            return PrinterChoiceResult::Failed;
        }
        // The user chose the file in the host's dialog: no print dialog follows.
        *intoFileInstead = true;
        // The host's choice stands in for the dialog, so the dialog is skipped as with Defaults.
        choice = PrinterChoice::Defaults;
    }
    // A toPage of 0 means up to the last page and is left alone; two set ends in reverse order are
    // swapped.
    if (settings.fromPage > settings.toPage && settings.toPage > 0)
        std::swap(settings.fromPage, settings.toPage);
    // The host can stop the job by answering 1 to the about-to-start message.
    if (document.SendHostMessage(MoxMessage::Print, PrintAboutToStart) == 1)
        return PrinterChoiceResult::Prevented;
    if (choice == PrinterChoice::Defaults)
        return PrinterChoiceResult::Chosen;
    QPrinter printer(QPrinter::HighResolution);
    ApplyToPrinter(settings, printer);
    // The dialog's range starts at page 1 at least and ends at the last page when no end is set.
    printer.setFromTo(std::max<int>(1, settings.fromPage),
                      settings.toPage > 0 ? settings.toPage : document.PageCount());
    if (!RunPrintDialog(printer, choice, owner)) {
        document.PostHostMessage(MoxMessage::Print, PrintDialogCancelled);
        return PrinterChoiceResult::Cancelled;
    }
    // Only an accepted dialog writes its choices back into the device settings.
    TakeFromPrinter(printer, settings);
    document.PostHostMessage(MoxMessage::Print, PrintDialogAccepted);
    return PrinterChoiceResult::Chosen;
}

bool RunPrintJob(MoxDocument& document, PrinterChoice choice)
{
    // Without a GUI application the job fails at once with the no-windows error, and nothing is
    // sent to the host.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        document.lastError = MOX_ERROR_NO_WINDOWS;
        return false;
    }
    // The flag stays set on every path until this function returns, so the preview refuses to
    // close throughout the job.
    document.printing = true;
    QWidget* owner = OwnerWindow(document);
    bool intoFileInstead = false;
    // A file that stood in for a missing printer serves this job only: the next Print asks again.
    const auto forgetFileInstead = [&] {
        if (intoFileInstead) {
            document.device.printToFile = false;
            document.device.fileName.clear();
        }
    };
    if (ChoosePrinter(document, choice, owner, &intoFileInstead) != PrinterChoiceResult::Chosen) {
        forgetFileInstead();
        document.printing = false;
        return false;
    }
    QWidget* frame = document.preview ? document.preview->Frame() : nullptr;
    // The preview is disabled during the run so its commands cannot act on the document while
    // pages are painted.
    if (frame)
        frame->setEnabled(false);
    bool completed = false;
    // Any exception from the run counts as failure, so the frame, the flag and the host message
    // below are still handled.
    try {
        PrintRun run(document);
        completed = run.Run();
    } catch (...) {
        completed = false;
    }
    if (frame)
        frame->setEnabled(true);
    forgetFileInstead();
    document.printing = false;
    // The host's last message says completed only when every page went out and the painter ended
    // without error.
    document.PostHostMessage(MoxMessage::Print, completed ? PrintCompleted : PrintCancelled);
    return completed;
}
