// Mail of a document through the desktop's mail hand-off (platform/MailHandOff.h), which opens
// the user's mail client with a new message: subject, text, receivers by class (to as
// arguments, --cc, --bcc) and the attachments. The document itself is written to a report file
// named by its display name ("Query Report.mox") in a fresh folder; the mail client reads it
// after the command returned, so those files are removed when the process ends, not at once.
#pragma once

#include "platform/MailHandOff.h"

#include <QStringList>

struct MoxDocument;

// Hands the mail over; false with the document's last error (450 no command, 451 + n the
// command's exit status n, or the report file's write error).
bool SendDocumentByMail(MoxDocument& document);

// The display name of the document's attachment: `given`, else the title up to " - ", with
// ".mox" appended unless it ends so already.
QString DocumentAttachmentName(const QString& given, const QString& title);
// The message of the document's mail settings with the attachment paths.
MailMessage MailMessageOf(const MoxDocument& document, const QStringList& attachmentPaths);
