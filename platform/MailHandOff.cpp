// The mail command, its arguments, and the files kept for mail clients until the process ends.
#include "platform/MailHandOff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

namespace {

// Files and folders written for mails; removed with the process, after the mail clients had
// their time to read them.
class KeptFiles {
public:
    ~KeptFiles()
    {
        for (const QString& path : paths_)
            Remove(path);
    }
    void Keep(const QString& path)
    {
        if (!Holds(path))
            paths_.push_back(path);
    }
    bool Holds(const QString& path) const
    {
        return std::find(paths_.begin(), paths_.end(), path) != paths_.end();
    }
    void Forget(const QString& path)
    {
        paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
    }
    static bool Remove(const QString& path)
    {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            return QDir(path).removeRecursively();
        if (!info.exists() && !info.isSymLink())
            return true;
        return QFile::remove(path);
    }

private:
    std::vector<QString> paths_;
};

KeptFiles& Kept()
{
    static KeptFiles kept;
    return kept;
}

QString Absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

}  // namespace

QString MailCommand()
{
    const QString overridden = qEnvironmentVariable("TAVRIN_MAIL_COMMAND");
    if (!overridden.isEmpty())
        return QStandardPaths::findExecutable(overridden).isEmpty() &&
                       !QFileInfo(overridden).isExecutable()
                   ? QString()
                   : overridden;
    return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}

bool MailCommandAvailable() { return !MailCommand().isEmpty(); }

QStringList MailArguments(const MailMessage& message)
{
    QStringList arguments;
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        arguments << QStringLiteral("--body") << message.body;
    for (const QString& address : message.cc)
        arguments << QStringLiteral("--cc") << address;
    for (const QString& address : message.bcc)
        arguments << QStringLiteral("--bcc") << address;
    for (const QString& path : message.attachments)
        arguments << QStringLiteral("--attach") << path;
    // The "to" addresses close the line; the client's compose window always opens, so a mail
    // without them lets the user fill them in.
    arguments << message.to;
    return arguments;
}

MailSendResult SendMail(const MailMessage& message)
{
    const QString command = MailCommand();
    if (command.isEmpty())
        return {MailSendResult::Outcome::NoCommand, 0};
    const int status = QProcess::execute(command, MailArguments(message));
    if (status == -2)  // the command could not be started
        return {MailSendResult::Outcome::NoCommand, 0};
    if (status != 0)
        return {MailSendResult::Outcome::Failed, status};
    return {};
}

void KeepUntilExit(const QString& path) { Kept().Keep(Absolute(path)); }

bool IsKeptUntilExit(const QString& path) { return Kept().Holds(Absolute(path)); }

bool RemoveKeptFile(const QString& path)
{
    Kept().Forget(Absolute(path));
    return KeptFiles::Remove(path);
}
