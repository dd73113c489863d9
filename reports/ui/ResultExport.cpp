// The PDF and e-mail commands of the result screen.
#include "reports/ui/ResultExport.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QDir>

namespace {

// Hands `path` to the mail client and tells the user when that failed.
ResultMailResult HandOver(const std::string& path, QWidget* owner)
{
    // The wait cursor stays for the whole hand-off and goes back when `wait` leaves scope, early
    // returns included.
    const WaitCursor wait;
    // A missing mail command is found here before any hand-off is tried, and it gets the same
    // "Logon failed!" message as NoMailCommand below.
    if (!MailCommandAvailable()) {
        MessageBox(kLogonFailedText, kLogonFailedCaption, MB_OK, owner);
        return ResultMailResult::LogonFailed;
    }
    switch (MailPdfFile(path)) {
    case ReportMailResult::Sent: return ResultMailResult::Sent;
    case ReportMailResult::NoMailCommand:
        MessageBox(kLogonFailedText, kLogonFailedCaption, MB_OK, owner);
        return ResultMailResult::LogonFailed;
    case ReportMailResult::SendFailed: break;
    }
    // SendFailed, and any result not listed above, ends with the send-failure message.
    MessageBox(kSendFailedText, kSendFailedCaption, MB_OK, owner);
    return ResultMailResult::SendFailed;
}

}  // namespace

bool SaveResultAsPdf(const CDovaneView& view, PdfReportRequest report, QWidget* owner)
{
    // Whatever path the caller put in report.path is overwritten here. The dialog starts with no
    // name, and "pdf" is added to a name typed without a suffix.
    report.path = GetSaveFileName(owner, kSelectFileCaption, kPdfFilter, {}, "pdf");
    if (report.path.empty())
        return false;
    const Outcome saved = SaveReportAsPdf(report, &view, LocalTimeNow());
    // The messages are shown whether or not the save succeeded.
    ShowMessages(saved.Messages(), owner);
    return saved.Succeeded();
}

ResultMailResult EmailResultAsPdf(const CDovaneView& view, PdfReportRequest report, QWidget* owner)
{
    // The path is empty when the temporary folder is missing or every "tvd<n>.pdf" name is taken.
    report.path = TemporaryReportPath(QDir::tempPath().toStdString());
    if (report.path.empty()) {
        MessageBox(kPdfSaveFailedText, {}, MB_OK, owner);
        return ResultMailResult::NotSaved;
    }
    const Outcome saved = SaveReportAsPdf(report, &view, LocalTimeNow());
    ShowMessages(saved.Messages(), owner);
    if (!saved)
        return ResultMailResult::NotSaved;
    const ResultMailResult result = HandOver(report.path, owner);
    // Only a file that was handed over is kept for the mail client to read. After a logon or send
    // failure the file is removed at once.
    if (result == ResultMailResult::Sent)
        KeepUntilExit(QString::fromStdString(report.path));  // the client reads it later
    else
        RemoveKeptFile(QString::fromStdString(report.path));
    return result;
}

ResultMailResult EmailPickedPdf(QWidget* owner)
{
    const std::string path = GetOpenFileName(owner, kSelectFileCaption, kPdfFilter, {}, "pdf");
    if (path.empty())
        return ResultMailResult::Cancelled;
    // Cancelled comes only from the dialog. The user's file is handed over but never kept or
    // removed here.
    return HandOver(path, owner);
}
