// Mail of a document through the desktop's mail hand-off: `xdg-email` (or the command named by
// TAVRIN_MAIL_COMMAND, taking the same arguments) opens the user's mail client with a new
// message: subject, text, receivers by class (to as arguments, --cc, --bcc) and the attachments.
// The document itself is written to a report file named by its display name ("Query
// Report.mox") in a fresh folder; the mail client reads it after the command returned, so those
// files are removed when the process ends, not at once.
#pragma once

#include <QStringList>

struct MoxDocument;

// Whether the mail command exists.
bool MailCommandAvailable();
// Hands the mail over; false with the document's last error (450 no command, 451 + n the
// command's exit status n, or the report file's write error).
bool SendDocumentByMail(MoxDocument& document);

// The display name of the document's attachment: `given`, else the title up to " - ", with
// ".mox" appended unless it ends so already.
QString DocumentAttachmentName(const QString& given, const QString& title);
// The command's arguments for the document's mail settings and the attachment paths.
QStringList MailArguments(const MoxDocument& document, const QStringList& attachmentPaths);
