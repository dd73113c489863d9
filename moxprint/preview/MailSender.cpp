// Sending a document by mail: its report file written for the client, then the hand-off.
#include "moxprint/preview/MailSender.h"

#include "moxprint/core/MoxDocument.h"
#include "moxprint/core/MoxFailure.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString BaseFolderFor(const std::string& given)
{
    if (!given.empty())
        return QString::fromLocal8Bit(given.c_str());
    for (const char* variable : {"TEMP", "TMP"}) {
        const QString folder = qEnvironmentVariable(variable);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::tempPath();
}

// Writes the document as a report file under its display name in a new folder inside `base`.
QString WriteDocumentForMail(MoxDocument& document, const MoxMailAttachment& attachment)
{
    QTemporaryDir folder(BaseFolderFor(attachment.path) + QStringLiteral("/tavrin-mail-XXXXXX"));
    if (!folder.isValid())
        Fail(MOX_ERROR_MAIL_FAILED);
    folder.setAutoRemove(false);
    KeepUntilExit(folder.path());
    QString name = DocumentAttachmentName(QString::fromLocal8Bit(attachment.name.c_str()),
                                          QString::fromLocal8Bit(document.title.c_str()));
    name.replace(QLatin1Char('/'), QLatin1Char('-'));  // a file name, never a path
    const QString path = folder.filePath(name);
    document.WriteToFile(QFile::encodeName(path).toStdString());
    return path;
}

bool g_unavailableTold = false;

}  // namespace

QString DocumentAttachmentName(const QString& given, const QString& title)
{
    QString name = given;
    if (name.isEmpty()) {
        const qsizetype dash = title.indexOf(QLatin1String(" - "));
        name = dash >= 0 ? title.left(dash) : title;
    }
    if (name.isEmpty())
        name = QStringLiteral("Report");
    if (!name.endsWith(QLatin1String(".mox"), Qt::CaseInsensitive))
        name += QStringLiteral(".mox");
    return name;
}

MailMessage MailMessageOf(const MoxDocument& document, const QStringList& attachmentPaths)
{
    const MoxMailSettings& mail = document.mail;
    MailMessage message;
    message.subject = QString::fromLocal8Bit(mail.subject.c_str());
    message.body = QString::fromLocal8Bit(mail.text.c_str());
    for (const MoxMailReceiver& receiver : mail.receivers) {
        const QString address = QString::fromLocal8Bit(receiver.address.c_str());
        if (receiver.recipientClass == MOX_MAIL_TO)
            message.to << address;
        else if (receiver.recipientClass == MOX_MAIL_CC)
            message.cc << address;
        else if (receiver.recipientClass == MOX_MAIL_BCC)
            message.bcc << address;
    }
    message.attachments = attachmentPaths;
    return message;
}

bool SendDocumentByMail(MoxDocument& document)
{
    document.lastError = MOX_ERROR_NONE;
    if (!MailCommandAvailable()) {
        document.lastError = MOX_ERROR_NO_MAIL;
        if (!g_unavailableTold) {
            g_unavailableTold = true;
            MessageBox("MAPI is not properly setup on this machine!",
                       "ERROR:", MB_OK | MB_ICONERROR);
        }
        return false;
    }
    try {
        QStringList paths;
        for (const MoxMailAttachment& attachment : document.mail.attachments) {
            if (attachment.path.empty() || attachment.path.back() == '/')
                paths << WriteDocumentForMail(document, attachment);
            else
                paths << QFileInfo(QString::fromLocal8Bit(attachment.path.c_str()))
                             .absoluteFilePath();
        }
        const MailSendResult sent = SendMail(MailMessageOf(document, paths));
        if (sent.outcome == MailSendResult::Outcome::NoCommand || sent.exitStatus < 0) {
            document.lastError = MOX_ERROR_NO_MAIL;
            return false;
        }
        if (sent.outcome == MailSendResult::Outcome::Failed) {
            document.lastError = MOX_ERROR_MAIL_FAILED + sent.exitStatus;
            return false;
        }
        return true;
    } catch (const MoxFailure& failure) {
        document.lastError = failure.Code();
    }
    return false;
}
