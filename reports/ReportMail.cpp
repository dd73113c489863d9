// The temporary report file of a mail and the report's message.
#include "reports/ReportMail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The highest number tried, so the names run from "tvd1.pdf" to "tvdFFFF.pdf".
constexpr unsigned kLastNumber = 0xFFFF;

QString TemporaryReportName(unsigned number)
{
    // The number goes in as uppercase hexadecimal, e.g. 26 gives "tvd1A.pdf".
    return QStringLiteral("tvd") + QString::number(number, 16).toUpper() + QStringLiteral(".pdf");
}

}  // namespace

std::string TemporaryReportPath(const std::string& folder)
{
    const QString base = QString::fromStdString(folder);
    if (base.isEmpty() || !QFileInfo(base).isDir())
        return {};
    for (unsigned number = 1; number <= kLastNumber; ++number) {
        const QString path = QDir(base).absoluteFilePath(TemporaryReportName(number));
        if (IsKeptUntilExit(path))
            continue;
        const QFileInfo file(path);
        // QFileInfo::exists is false for a dangling symbolic link, so isSymLink is checked as
        // well. A leftover that cannot be removed sends the loop on to the next number.
        if ((!file.exists() && !file.isSymLink()) || QFile::remove(path))
            return path.toStdString();
    }
    return {};
}

MailMessage ReportMailMessage(const std::string& pdfPath)
{
    MailMessage message;
    message.subject = QString::fromUtf8(kReportMailSubject);
    // The path is made absolute so the mail client finds the file whatever its working folder is.
    message.attachments << QFileInfo(QString::fromStdString(pdfPath)).absoluteFilePath();
    return message;
}

ReportMailResult MailPdfFile(const std::string& pdfPath)
{
    switch (SendMail(ReportMailMessage(pdfPath)).outcome) {
    case MailSendResult::Outcome::Sent: return ReportMailResult::Sent;
    case MailSendResult::Outcome::NoCommand: return ReportMailResult::NoMailCommand;
    case MailSendResult::Outcome::Failed: break;
    }
    // Failed, and any outcome not listed above, ends here as SendFailed.
    return ReportMailResult::SendFailed;
}
