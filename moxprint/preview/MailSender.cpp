#include "moxprint/preview/MailSender.h"

#include "moxprint/core/MoxDocument.h"
#include "moxprint/core/MoxFailure.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

namespace {

QString MailCommand()
{
    const QString overridden = qEnvironmentVariable("TAVRIN_MAIL_COMMAND");
    if (!overridden.isEmpty())
        return QStandardPaths::findExecutable(overridden).isEmpty() && !QFileInfo(overridden).isExecutable()
                   ? QString()
                   : overridden;
    return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}

// Folders of report files written for mails; removed with the process, after the mail client
// had its time to read them.
class MailFolders {
public:
    ~MailFolders()
    {
        for (const QString& folder : folders_)
            QDir(folder).removeRecursively();
    }
    void Keep(const QString& folder) { folders_.push_back(folder); }

private:
    std::vector<QString> folders_;
};

MailFolders& FoldersToRemove()
{
    static MailFolders folders;
    return folders;
}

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
    FoldersToRemove().Keep(folder.path());
    QString name = DocumentAttachmentName(QString::fromLocal8Bit(attachment.name.c_str()),
                                          QString::fromLocal8Bit(document.title.c_str()));
    name.replace(QLatin1Char('/'), QLatin1Char('-'));  // a file name, never a path
    const QString path = folder.filePath(name);
    document.WriteToFile(QFile::encodeName(path).toStdString());
    return path;
}

bool g_unavailableTold = false;

}  // namespace

bool MailCommandAvailable()
{
    return !MailCommand().isEmpty();
}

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

QStringList MailArguments(const MoxDocument& document, const QStringList& attachmentPaths)
{
    const MoxMailSettings& mail = document.mail;
    QStringList arguments;
    if (!mail.subject.empty())
        arguments << QStringLiteral("--subject") << QString::fromLocal8Bit(mail.subject.c_str());
    if (!mail.text.empty())
        arguments << QStringLiteral("--body") << QString::fromLocal8Bit(mail.text.c_str());
    for (const MoxMailReceiver& receiver : mail.receivers) {
        const QString address = QString::fromLocal8Bit(receiver.address.c_str());
        if (receiver.recipientClass == 3)
            arguments << QStringLiteral("--cc") << address;
        else if (receiver.recipientClass == 4)
            arguments << QStringLiteral("--bcc") << address;
    }
    for (const QString& path : attachmentPaths)
        arguments << QStringLiteral("--attach") << path;
    // The "to" receivers close the line; the mail client's compose window always opens, so a
    // mail without receivers lets the user fill them in.
    for (const MoxMailReceiver& receiver : mail.receivers)
        if (receiver.recipientClass == 2)
            arguments << QString::fromLocal8Bit(receiver.address.c_str());
    return arguments;
}

bool SendDocumentByMail(MoxDocument& document)
{
    document.lastError = MOX_ERROR_NONE;
    const QString command = MailCommand();
    if (command.isEmpty()) {
        document.lastError = MOX_ERROR_NO_MAIL;
        if (!g_unavailableTold) {
            g_unavailableTold = true;
            MessageBox("MAPI is not properly setup on this machine!", "ERROR:",
                       MB_OK | MB_ICONERROR);
        }
        return false;
    }
    try {
        QStringList paths;
        for (const MoxMailAttachment& attachment : document.mail.attachments) {
            if (attachment.path.empty() || attachment.path.back() == '/')
                paths << WriteDocumentForMail(document, attachment);
            else
                paths << QFileInfo(QString::fromLocal8Bit(attachment.path.c_str())).absoluteFilePath();
        }
        const int status = QProcess::execute(command, MailArguments(document, paths));
        if (status < 0) {
            document.lastError = MOX_ERROR_NO_MAIL;
            return false;
        }
        if (status != 0) {
            document.lastError = MOX_ERROR_MAIL_FAILED + status;
            return false;
        }
        return true;
    } catch (const MoxFailure& failure) {
        document.lastError = failure.Code();
    }
    return false;
}
