// Printing on a machine without a printer: the print service this program asks is one that is not
// running (CUPS_SERVER names a socket nobody listens on, set before libcups is first used), so no
// printer is installed. A job then asks its host whether to print into a PDF file instead.
#include "moxprint.h"
#include "moxprint/preview/PrintDialogs.h"
#include "tests/moxprint/PreviewHost.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPrinterInfo>
#include <QProcess>

#include <cstdlib>

namespace {

// Runs before main, so before anything of the process asks CUPS for printers.
const bool kPrintServiceStopped =
    setenv("CUPS_SERVER", "/nonexistent/tavrin-no-cups/cups.sock", 1) == 0;

// Runs pdftotext with "-" so the text arrives on standard output, waiting up to 30 seconds.
// simplified() collapses line and page breaks, so the two pages read as one line with single
// spaces.
QString PdfText(const std::string& pdf)
{
    QProcess process;
    process.start("pdftotext", {QString::fromStdString(pdf), "-"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// Each of the two pages carries one phrase, so the page messages read 1 and 2 and the PDF text can
// be checked in page order.
HMOXDOC TwoPages(QWidget* host)
{
    HMOXDOC doc = MoxOpenDoc(host, "No printer", kFixed);
    MoxWrite(doc, 300, 300, 1500, -1, "Granite slab");
    MoxPageBreak(doc);
    MoxWrite(doc, 300, 300, 1500, -1, "Basalt column");
    MoxSetPrintOptions(doc, MOX_PRINT_NO_PROGRESS);
    return doc;
}

class NoPrinter : public testing::Test {
protected:
    // The print dialog is replaced by a responder that counts each call and accepts, so any dialog
    // that should not appear shows up in dialogsShown_. TearDown clears the responder again.
    void SetUp() override
    {
        ASSERT_TRUE(kPrintServiceStopped);
        ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty())
            << "the stopped print service lists no printer";
        SetPrintDialogResponder([this](QPrinter&, PrinterChoice) {
            ++dialogsShown_;
            return true;
        });
    }
    void TearDown() override { SetPrintDialogResponder({}); }

    int dialogsShown_ = 0;
};

TEST_F(NoPrinter, AHostThatDeclinesGetsNoPrinterAsTheLastErrorAndPrintThree)
{
    // The call without a print dialog (0) and the call with one (1) must fail in the same way. The
    // count checked after the loop shows that neither call showed a dialog.
    for (int withDialog : {0, 1}) {
        PreviewHost host;
        HMOXDOC doc = TwoPages(&host);
        EXPECT_EQ(MoxPrintDoc(doc, withDialog), 0) << withDialog;
        EXPECT_EQ(MoxGetLastError(doc), MOX_ERROR_NO_PRINTER) << withDialog;
        // Runs the pending events before the host's recorded messages are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(host.Params(MOX_MSG_PRINT), (std::vector<uintptr_t>{MOX_PRINT_NO_PRINTER, 3}))
            << "the host is asked once, then told the job did not start";
        EXPECT_TRUE(host.Params(MOX_MSG_PRINT_NEW_PAGE).empty());
        EXPECT_EQ(MoxIsPrinting(doc), 0);
        MoxCloseDoc(doc);
    }
    EXPECT_EQ(dialogsShown_, 0) << "no print dialog without a printer";
}

TEST_F(NoPrinter, AFileTheHostChoosesReceivesEveryPageWithoutAPrintDialog)
{
    TempFolder folder;
    const std::string pdf = folder.Path("instead.pdf");
    PreviewHost host;
    HMOXDOC doc = TwoPages(&host);
    // The answer sets printing to a file, names the PDF and returns 1, while any other print
    // message gets 0. doc is captured by reference and is already set when MoxPrintDoc calls in.
    host.answers[MOX_MSG_PRINT] = [&](uintptr_t wParam) -> intptr_t {
        if (wParam != MOX_PRINT_NO_PRINTER)
            return 0;
        MoxSetDevToFile(doc, 1);
        MoxSetDevFileName(doc, pdf.c_str());
        return 1;
    };
    ASSERT_EQ(MoxPrintDoc(doc, 1), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogsShown_, 0) << "the file was chosen already";
    EXPECT_EQ(host.Params(MOX_MSG_PRINT_NEW_PAGE), (std::vector<uintptr_t>{1, 2}));
    // The question comes first, followed by the same 4, 1, 2 that a job sends when it starts
    // without asking, as in the last test.
    EXPECT_EQ(host.Params(MOX_MSG_PRINT), (std::vector<uintptr_t>{MOX_PRINT_NO_PRINTER, 4, 1, 2}));
    EXPECT_EQ(PdfText(pdf), "Granite slab Basalt column");
    EXPECT_EQ(MoxGetDevToFile(doc), 0) << "the next Print asks again";
    MoxCloseDoc(doc);
}

TEST_F(NoPrinter, AnAnswerWithoutAFileStillFails)
{
    // Answering 1 without naming a file must not print somewhere unasked.
    PreviewHost host;
    host.answers[MOX_MSG_PRINT] = [](uintptr_t wParam) -> intptr_t {
        return wParam == MOX_PRINT_NO_PRINTER ? 1 : 0;
    };
    HMOXDOC doc = TwoPages(&host);
    // Passing 0 means no print dialog runs, so no dialog can supply a file either.
    EXPECT_EQ(MoxPrintDoc(doc, 0), 0);
    EXPECT_EQ(MoxGetLastError(doc), MOX_ERROR_NO_PRINTER);
    MoxCloseDoc(doc);
}

TEST_F(NoPrinter, AFileChosenBeforeNeedsNoPrinterAndNoQuestion)
{
    TempFolder folder;
    const std::string pdf = folder.Path("chosen.pdf");
    PreviewHost host;
    HMOXDOC doc = TwoPages(&host);
    MoxSetDevToFile(doc, 1);
    MoxSetDevFileName(doc, pdf.c_str());
    ASSERT_EQ(MoxPrintDoc(doc, 0), 1);
    QCoreApplication::processEvents();
    // No MOX_PRINT_NO_PRINTER question appears, because the file was set before printing. Unlike
    // the file set inside an answer, this setting is kept afterwards.
    EXPECT_EQ(host.Params(MOX_MSG_PRINT), (std::vector<uintptr_t>{4, 1, 2}));
    EXPECT_EQ(MoxGetDevToFile(doc), 1) << "a file the host set itself stays set";
    MoxCloseDoc(doc);
}

}  // namespace
