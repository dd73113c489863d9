// The PDF and e-mail commands of the result screen, with their dialogs and messages: "Save report
// as PDF" (all or checked items), "E-mail report" (the same report mailed from a temporary
// file) and "Email report as PDF" of a PDF file the user picks. Dialogs and message boxes are
// owned by `owner`, the main window.
#pragma once

#include "reports/PDFExport.h"
#include "reports/ReportMail.h"

class CDovaneView;
class QWidget;

// The file dialogs' caption and filter (a PDF file; the suffix "pdf" is added to a name typed
// without one).
inline constexpr const char* kSelectFileCaption = "Select the file";
inline constexpr const char* kPdfFilter = "PDF files (*.pdf)";

// Asks for the file ("Select the file", asking before an existing file is replaced) and saves the
// report of `view` there, showing what went wrong; `report.path` is ignored. True when the
// report was saved; false when it was not or the user cancelled.
bool SaveResultAsPdf(const CDovaneView& view, PdfReportRequest report, QWidget* owner);

enum class ResultMailResult { Sent, NotSaved, LogonFailed, SendFailed, Cancelled };

// Builds the report of `view` into a temporary file (TemporaryReportPath) and hands it to the
// mail client; `report.path` is ignored. The file of a mail handed over stays until the program
// ends; otherwise it is removed at once. Messages: those of saving (no mail goes without its
// report), "Logon failed!" when there is no mail command, "Failed to send email!" when the
// hand-off fails.
ResultMailResult EmailResultAsPdf(const CDovaneView& view, PdfReportRequest report, QWidget* owner);

// Asks for an existing PDF file ("Select the file") and hands it to the mail client, with the
// same messages. The file is the user's: it is never removed.
ResultMailResult EmailPickedPdf(QWidget* owner);
