// Print without a printer, as a user meets it in the program: the print service is not running
// (CUPS_SERVER names a socket nobody listens on, set before libcups is first used). Print from
// the result screen's commands, from the preview's print button and from an opened report file
// says so in one message and offers printing into a PDF file, chosen with the save dialog.
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "query/QueryStore.h"
#include "reports/ui/ReportCommand.h"
#include "screens/CommandIds.h"
#include "tests/app/AppFixture.h"
#include "tests/cli/RunTavrin.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/WidgetTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <set>

namespace {

// Runs before main, so before anything of the process asks CUPS for printers.
const bool kPrintServiceStopped =
    setenv("CUPS_SERVER", "/nonexistent/tavrin-no-cups/cups.sock", 1) == 0;

std::string PdfText(const std::string& pdf)
{
    return RunProgram("pdftotext", {"-layout", QString::fromStdString(pdf), "-"}).out;
}

class PrintWithoutPrinter : public StartedApp {
protected:
    void SetUp() override
    {
        StartedApp::SetUp();
        // The setenv result is checked here because, had it failed, the printer check below would
        // not prove that the print service is unreachable.
        ASSERT_TRUE(kPrintServiceStopped);
        // Each test here needs a process that sees no printer at all; stop at once if printers are
        // still listed.
        ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
        ASSERT_TRUE(Start());
        // The dataset is a fresh copy in the test folder, so printing and saving never touch the
        // sample itself.
        ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(CopySampleDataset(folder_))));
        CDovaneQuery& queries = Queries();
        ASSERT_TRUE(queries.LoadQueries());
        // IndexOfQuery turns query id 1 into its position in the list; the report titles checked
        // below come from this query.
        queries.SetCurrentIndex(queries.IndexOfQuery(1));  // "Whole collection"
        Frame().resize(1000, 700);
        Frame().show();
        // The print commands act on the active view, so the result screen must be the one shown.
        Frame().OnCommand(ID_VIEW_QUERY);
        ASSERT_EQ(Frame().ActiveView(), Frame().QueryView());
    }

    // Held by pointer so a test can reset it and let the real message box appear instead of
    // scripted answers.
    std::unique_ptr<ScriptedMessages> messages_ = std::make_unique<ScriptedMessages>();
    // Records every file dialog asked for in Requests and answers the next one with a queued path
    // or with Cancel.
    ScriptedFileDialogs dialogs_;
};

TEST_F(PrintWithoutPrinter, PrintOffersAPdfFileAndPrintsTheReportIntoIt)
{
    const std::string pdf = folder_.Path("collection.pdf");
    // Answers are queued before the command because OnCommand asks its question and opens the save
    // dialog within the call.
    messages_->Answer(IDYES);
    dialogs_.Answer(pdf);
    Frame().OnCommand(ID_PRINT_ALL);
    ASSERT_EQ(messages_->Texts(), std::vector<std::string>{kNoPrinterText}) << "one message";
    ASSERT_EQ(dialogs_.Requests().size(), 1u);
    EXPECT_EQ(dialogs_.Requests()[0].kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(dialogs_.Requests()[0].caption, kPrintToPdfCaption);
    EXPECT_EQ(dialogs_.Requests()[0].defaultSuffix, "pdf");
    // Finding the report's title in the extracted text shows the report itself went into the file,
    // not merely that a file was made.
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Query Report - Whole collection"), std::string::npos) << text;

    // A second Print asks again instead of writing over the file unasked.
    messages_->Clear();
    // Requests still holds the first print's dialog, so its count stays 1 only if No opens no
    // second dialog.
    messages_->Answer(IDNO);
    Frame().OnCommand(ID_PRINT_ALL);
    EXPECT_EQ(messages_->Texts(), std::vector<std::string>{kNoPrinterText});
    EXPECT_EQ(dialogs_.Requests().size(), 1u) << "No asks for no file";
}

TEST_F(PrintWithoutPrinter, DecliningOrCancellingTheFilePrintsNothingAndSaysNothingMore)
{
    // Each case gives the answer to the no-printer question and whether a save dialog must follow:
    // No opens none; Yes opens one, which is then cancelled.
    const struct {
        int answer;
        bool fileDialog;
        const char* why;
    } cases[] = {
        {IDNO, false, "the user does not want a file"},
        {IDYES, true, "the user cancels the save dialog"},
    };
    for (const auto& c : cases) {
        messages_->Clear();
        messages_->Answer(c.answer);
        // Requests keeps growing across cases, so only the dialogs opened by this case are
        // counted.
        const size_t dialogsBefore = dialogs_.Requests().size();
        dialogs_.Cancel();
        Frame().OnCommand(ID_PRINT_ALL);
        EXPECT_EQ(messages_->Texts(), std::vector<std::string>{kNoPrinterText}) << c.why;
        EXPECT_EQ(dialogs_.Requests().size() - dialogsBefore, c.fileDialog ? 1u : 0u) << c.why;
    }
}

TEST_F(PrintWithoutPrinter, ThePreviewsPrintButtonOffersThePdfFile)
{
    QWidget* preview = WindowOpenedBy([&] { Frame().OnCommand(ID_PREVIEW_ALL); });
    ASSERT_NE(preview, nullptr);
    QAbstractButton* print = nullptr;
    // The preview's button is found by its tool tip; if several match, the last one is used.
    for (QAbstractButton* button : preview->findChildren<QAbstractButton*>())
        if (button->toolTip() == QLatin1String("Print the Document"))
            print = button;
    ASSERT_NE(print, nullptr);

    const std::string pdf = folder_.Path("preview.pdf");
    messages_->Answer(IDYES);
    dialogs_.Answer(pdf);
    print->click();
    // The checks run after pending events are processed, so work the click left queued is done
    // first.
    QApplication::processEvents();
    ASSERT_EQ(messages_->Shown().size(), 1u);
    EXPECT_EQ(messages_->Shown()[0].text, kNoPrinterText);
    EXPECT_NE(PdfText(pdf).find("Query Report - Whole collection"), std::string::npos)
        << PdfText(pdf);
    preview->close();
}

TEST_F(PrintWithoutPrinter, SavesAPictureOfTheRealQuestion)
{
    // With the scripted messages gone, the real modal box blocks inside OnCommand, so a timer
    // firing every 20 ms from that box's event loop reads it, saves its picture and presses No.
    messages_.reset();  // the real message box, answered No once it is grabbed
    QString shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks before the box is open find no modal widget and do nothing.
        if (!box)
            return;
        shown = box->text();
        box->grab().save(ScreenshotFolder() + "no-printer-message.png");
        // Pressing No ends the modal loop so OnCommand returns; No must also mean that no save
        // dialog is asked for.
        box->button(QMessageBox::No)->click();
    });
    answer.start(20);
    Frame().OnCommand(ID_PRINT_ALL);
    // Stopped at once so the timer cannot act on a later dialog.
    answer.stop();
    EXPECT_EQ(shown.toStdString(), kNoPrinterText);
    EXPECT_TRUE(dialogs_.Requests().empty());
}

TEST_F(PrintWithoutPrinter, AnOpenedReportFilePrintsIntoTheChosenPdfFile)
{
    const std::string report = MakeReport(folder_, "stock.mox");
    ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(report)));
    HMOXDOC doc = app_->Document().ReportDocument();
    ASSERT_NE(doc, nullptr);
    const std::string pdf = folder_.Path("stock.pdf");
    messages_->Answer(IDYES);
    dialogs_.Answer(pdf);
    // The print key goes to the report engine's own document, and it must reach the same
    // no-printer question.
    MoxSendKey(doc, MOX_KEY_PRINT);
    QApplication::processEvents();
    EXPECT_EQ(messages_->Texts(), std::vector<std::string>{kNoPrinterText});
    EXPECT_NE(PdfText(pdf).find("A report for the viewer"), std::string::npos) << PdfText(pdf);
}

}  // namespace
