// The report commands of the result screen (preview, print, save as a report file, each of the
// query report or the item report) and the preview settings that built reports and opened
// report files share. The builder (reports/DovaneReport.h) makes the document; this side asks
// for the file, shows the preview and the print dialog, and tells the user what failed.
#pragma once

#include "moxprint.h"
#include "reports/DovaneReport.h"

#include <string>

class CDovaneDatabase;
class CDovaneView;
class QEvent;
class QWidget;
class WindowMessage;

enum class ReportAction { Preview, Print, Save };

struct ReportCommandRequest {
    ReportKind kind = ReportKind::Query;
    ReportAction action = ReportAction::Preview;
    std::string queryName;
    int permutationNumber = 1;    // the current permutation's index + 1
    std::string permutationName;  // empty: none
};

// The save dialog's texts.
inline constexpr const char* kSaveReportCaption = "Save report";
inline constexpr const char* kReportFileFilter = "Tavrin report files (*.mox)";
inline constexpr const char* kReportInitialName = "Report";
inline constexpr const char* kReportNotWrittenText = "The report file could not be written.";

// Runs one report command over the result list `list` of the dataset `database`. `host` is the
// main window: the preview's parent and the engine's message window, the owner of the dialogs
// and message boxes. Preview hands the document to the preview window (it is freed when the
// user closes the preview); print and save close it at the end. False when nothing was shown,
// printed or saved (cancelled, or failed with a message).
bool RunReportCommand(const ReportCommandRequest& request, const CDovaneView& list,
                      CDovaneDatabase& database, QWidget* host);

// The preview settings of every report the program shows: mouse scaling, paper view, zoom 1.0
// between the engine's smallest zoom and 5.0 in steps of 0.25, help requests routed to the
// host; centred over `centreOver` keeping its size (null: left where it is). Then it is shown.
void ShowReportPreview(HMOXDOC doc, QWidget* centreOver);

// The help topic a report preview's help button opens.
inline constexpr const char* kReportHelpTopic = "::/view_howto.htm";

// Printing without a printer: the question, and the save dialog's caption and filter.
inline constexpr const char* kNoPrinterText =
    "No printer is installed (or the print service is not running).\n"
    "Print into a PDF file instead?";
inline constexpr const char* kPrintToPdfCaption = "Print into a PDF file";
inline constexpr const char* kPrintToPdfFilter = "PDF files (*.pdf)";

// Answers the print engine's word that no printer is installed (the print message with wParam
// MOX_PRINT_NO_PRINTER, registered or fixed number): asks whether to print into a PDF file
// and, if so, which one (the save dialog, owned by `owner`), and sets the document to print
// into it. False when `event` is not that message.
bool AnswerMissingPrinter(QEvent* event, QWidget* owner);

// The print engine's help request (the registered message ")/$%!MoxHelp", or its fixed number
// for documents opened with fixed message numbers) when `event` is one; else null.
WindowMessage* EngineHelpRequest(QEvent* event);
