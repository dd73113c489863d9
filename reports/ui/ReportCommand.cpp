// The report commands: build, then preview, print or save with the dialogs of the system.
#include "reports/ui/ReportCommand.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessage.h"
#include "reports/ReportItems.h"
#include "reports/UserName.h"
#include "store/DovaneDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace {

// The save dialog starts beside the open dataset with the name "Report".
std::string InitialReportPath(const CDovaneDatabase& database)
{
    // Without an open dataset the dialog starts in the home folder; e.g. for "/data/set.db" the
    // initial path is "/data/Report".
    const std::string& dataset = database.currentDatasetPath();
    const QString folder = dataset.empty()
                               ? QDir::homePath()
                               : QFileInfo(QString::fromStdString(dataset)).absolutePath();
    // No suffix is added here; the "mox" passed to the dialog supplies it.
    return (folder + QLatin1Char('/') + QLatin1String(kReportInitialName)).toStdString();
}

bool SaveReport(CDovaneReport& report, const CDovaneDatabase& database, QWidget* host)
{
    const std::string path = GetSaveFileName(host, kSaveReportCaption, kReportFileFilter,
                                             InitialReportPath(database), "mox", true);
    if (path.empty())
        return false;
    // SaveAs reports a failed replacement and a failed write separately. The replacement error is
    // shown even when the write succeeded, and when both fail it is shown first.
    std::string replaceError, writeError;
    const bool written = report.SaveAs(path, replaceError, writeError);
    if (!replaceError.empty())
        MessageBox(replaceError, {}, MB_OK | MB_ICONERROR, host);
    if (!written)
        MessageBox(std::string(kReportNotWrittenText) + "\n" + writeError, {}, MB_OK | MB_ICONERROR,
                   host);
    return written;
}

}  // namespace

void ShowReportPreview(HMOXDOC doc, QWidget* centreOver)
{
    // Every setting is applied before MoxPreviewDoc shows the document, so the preview opens with
    // them already in place.
    MoxEnableMouseScaling(doc, 1);
    if (centreOver)
        MoxCenterPreview(doc, -1, -1, centreOver);
    MoxSetPaperView(doc, 1);
    MoxSetMaxScale(doc, 5.0);
    MoxSetScaleStep(doc, 0.25);
    MoxSetScale(doc, 1.0);
    MoxEnableHelpRouting(doc, 1);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
}

bool RunReportCommand(const ReportCommandRequest& request, const CDovaneView& list,
                      CDovaneDatabase& database, QWidget* host)
{
    // items is declared before report and so outlives it. The report keeps only a pointer to it
    // (SetItemSource), and Build reads the items through that pointer.
    CDatasetItemSource items(database);
    CDovaneReport report(request.kind, list, host);
    report.SetQueryName(request.queryName);
    report.SetOwnerName(CurrentUserName());
    report.SetPermutation(request.permutationNumber, request.permutationName);
    report.SetItemSource(&items);
    // When the build fails, only the message is shown: nothing is previewed, printed or saved.
    if (!report.Build()) {
        MessageBox(kReportNotCreatedText, {}, MB_OK | MB_ICONERROR, host);
        return false;
    }
    switch (request.action) {
    case ReportAction::Save: return SaveReport(report, database, host);
    case ReportAction::Print: {
        // Only a return value of 1 counts as printed. The document is closed whatever the outcome.
        const bool printed = MoxPrintDoc(report.Document(), 1) == 1;
        report.CloseDocument();
        return printed;
    }
    // ReleaseDocument passes the document on to the preview, which is centred over host. The
    // command counts as done as soon as the preview is shown.
    case ReportAction::Preview: ShowReportPreview(report.ReleaseDocument(), host); return true;
    }
    // Reached only for an action value outside the enum.
    return false;
}

namespace {

// The engine's print message (registered, or its fixed number) when `event` is one.
WindowMessage* EnginePrintMessage(QEvent* event)
{
    if (event->type() != WindowMessage::Type())
        return nullptr;
    auto* message = static_cast<WindowMessage*>(event);
    // The function-local static registers the name once, on the first call. The fixed
    // MOX_MSG_PRINT number is accepted as well.
    static const unsigned registered = RegisterWindowMessage(")/$%!MoxPrint");
    return message->message == registered || message->message == MOX_MSG_PRINT ? message : nullptr;
}

// The file the PDF printing goes into, asked for with the save dialog (starting in the home
// folder as "Report.pdf"); empty when cancelled.
std::string AskForPdfFile(QWidget* owner)
{
    // Starts in the home folder as "Report.pdf", e.g. "/home/u/Report.pdf".
    const std::string initial =
        (QDir::homePath() + QLatin1Char('/') + QLatin1String(kReportInitialName) + ".pdf")
            .toStdString();
    return GetSaveFileName(owner, kPrintToPdfCaption, kPrintToPdfFilter, initial, "pdf", true);
}

}  // namespace

bool AnswerMissingPrinter(QEvent* event, QWidget* owner)
{
    WindowMessage* message = EnginePrintMessage(event);
    // Any other event, or a print message with another wParam, returns false so the caller handles
    // it as usual.
    if (!message || message->wParam != MOX_PRINT_NO_PRINTER)
        return false;
    // A result of 0 stays as the answer when the user declines or cancels the file dialog. True is
    // still returned then, because the message has been answered.
    message->result = 0;
    const auto doc = reinterpret_cast<HMOXDOC>(message->lParam);
    // The question stands over the preview when the user printed from it.
    if (MoxIsPreviewVisible(doc))
        owner = static_cast<QWidget*>(MoxGetWindowHandle(doc));
    if (MessageBox(kNoPrinterText, {}, MB_YESNO | MB_ICONQUESTION, owner) != IDYES)
        return true;
    const std::string path = AskForPdfFile(owner);
    if (path.empty())
        return true;
    // The document is switched to print into a file first, and then given the name.
    // QFile::encodeName turns the name into the local 8-bit file-name encoding.
    MoxSetDevToFile(doc, 1);
    MoxSetDevFileName(doc, QFile::encodeName(QString::fromStdString(path)).constData());
    // A result of 1 tells the engine to go on printing into the chosen file.
    message->result = 1;
    return true;
}

WindowMessage* EngineHelpRequest(QEvent* event)
{
    if (event->type() != WindowMessage::Type())
        return nullptr;
    auto* message = static_cast<WindowMessage*>(event);
    // Matched like the print message: the registered number or the fixed MOX_MSG_HELP.
    static const unsigned registered = RegisterWindowMessage(")/$%!MoxHelp");
    return message->message == registered || message->message == MOX_MSG_HELP ? message : nullptr;
}
