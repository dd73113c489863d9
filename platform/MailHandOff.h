// The desktop's mail hand-off, shared by the program and the print engine: `xdg-email` (or the
// command named by the environment variable TAVRIN_MAIL_COMMAND, taking the same arguments)
// opens the user's mail client with a new message. The command returns once the client has the
// message, and the client reads the attachments later, so an attachment written for a mail is
// kept until the process ends (KeepUntilExit) instead of being removed at once.
#pragma once

#include <QString>
#include <QStringList>

// ---- Messages ---------------------------------------------------------------------------------

struct MailMessage {
    QString subject;  // empty: none
    QString body;     // empty: none
    QStringList to;   // addresses; with none the client's window asks for them
    QStringList cc;
    QStringList bcc;
    QStringList attachments;  // absolute file paths, in order
};

// The mail command to run: TAVRIN_MAIL_COMMAND when it names a program that exists, else
// `xdg-email` from the search path; empty when there is none.
QString MailCommand();
bool MailCommandAvailable();

// The command's arguments: --subject, --body, --cc and --bcc pairs, an --attach pair per file,
// then the "to" addresses.
QStringList MailArguments(const MailMessage& message);

// What became of a hand-off.
struct MailSendResult {
    enum class Outcome { Sent, NoCommand, Failed };
    Outcome outcome = Outcome::Sent;
    int exitStatus = 0;  // Failed: the command's exit status (-1 when it crashed or did not start)
};

// Runs the mail command for `message` and waits for it (it blocks the calling thread until the
// command ends; xdg-email ends once the client has taken the message).
MailSendResult SendMail(const MailMessage& message);

// ---- Files written for mails ------------------------------------------------------------------

// Removes the file or folder at `path` when the process ends (a folder with its contents).
void KeepUntilExit(const QString& path);
// Whether `path` is kept for a mail of this process (its client may not have read it yet).
bool IsKeptUntilExit(const QString& path);
// Removes `path` now and forgets it; false when it exists and could not be removed.
bool RemoveKeptFile(const QString& path);
