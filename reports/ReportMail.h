// E-mail of result reports: the report goes as a PDF attachment of a new message of the user's
// mail client (platform/MailHandOff.h), with a fixed subject, no body and no recipients (the
// client's window asks for them). A report built for the mail is written to a temporary file
// named "tvd<n>.pdf" (n in hexadecimal) in the temporary folder; the client reads it after the
// hand-off returned, so a sent one is kept until the program ends.
#pragma once

#include "platform/MailHandOff.h"

#include <string>

inline constexpr const char* kReportMailSubject = "Tavrin permutation";
inline constexpr const char* kLogonFailedText = "Logon failed!";
inline constexpr const char* kLogonFailedCaption = "MAPI Logon failed!";
inline constexpr const char* kSendFailedText = "Failed to send email!";
inline constexpr const char* kSendFailedCaption = "MAPI Send failed!";

// The temporary report file in `folder` for n = 1, 2, ... (at most 0xFFFF): "tvd" + n in
// hexadecimal + ".pdf". A name without a file is taken; a name whose file is left from an
// earlier run is taken once that file was deleted, else the next n is tried. Names this process
// keeps for a mail it handed over are skipped, as their client may still be reading them.
// Empty when `folder` is not a folder or no name is free.
std::string TemporaryReportPath(const std::string& folder);

// The message of a report: subject "Tavrin permutation", `pdfPath` the one attachment.
MailMessage ReportMailMessage(const std::string& pdfPath);

enum class ReportMailResult { Sent, NoMailCommand, SendFailed };

// Hands the message of `pdfPath` to the mail client. Shows nothing and removes nothing.
ReportMailResult MailPdfFile(const std::string& pdfPath);
