// Printing to PDF files through Qt's printer: page ranges, per-page orientation, engine-made
// collated copies with the duplex empty page, cancelling, the host preventing a job, closing
// refused while printing, text positions against the layout, the progress dialog; printer
// set-up files; mail through a recording mail command.
#include "PreviewHost.h"

#include "moxprint.h"
#include "moxprint/core/MoxDocument.h"
#include "moxprint/preview/PreviewClient.h"
#include "moxprint/preview/PreviewFrame.h"
#include "moxprint/preview/PrintJob.h"
#include "moxprint/preview/PrinterSetupFile.h"
#include "platform/MessageBox.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

// Starts the tool, waits up to 30 seconds and returns only its standard output as UTF-8. Standard
// error and the exit status are ignored, so a tool that fails to start or a missing file gives
// empty text, which the helpers below turn into values that fail their checks.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the count from pdfinfo's "Pages:" line. -1 stands for "no such line", so a missing file or
// tool fails the comparison instead of passing as a document with no pages.
int PdfPages(const std::string& pdf)
{
    const QString info = RunTool("pdfinfo", {QString::fromStdString(pdf)});
    const auto match = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// "portrait" or "landscape" for each page of the file.
QStringList PdfOrientations(const std::string& pdf, int pages)
{
    QStringList result;
    // pdfinfo prints a size line for each page only when a first and last page are given; the
    // range 1 .. `pages` covers the whole file.
    const QString info =
        RunTool("pdfinfo", {"-f", "1", "-l", QString::number(pages), QString::fromStdString(pdf)});
    const QRegularExpression size("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)");
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        // A page is landscape only when its width is greater than its height, so 842 x 595 counts
        // as landscape and a square page counts as portrait.
        result << (m.captured(1).toDouble() > m.captured(2).toDouble() ? "landscape" : "portrait");
    }
    return result;
}

QString PdfText(const std::string& pdf, int page)
{
    // Extracts just the one page to standard output ("-"). simplified() trims the text and
    // collapses whitespace, so trailing newlines or form feeds still compare equal to "Page 3".
    return RunTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page),
                                 QString::fromStdString(pdf), "-"})
        .simplified();
}

// Whether page `page` of the file has any ink (rendered small in grey by pdftoppm).
bool PdfPageHasInk(const std::string& pdf, int page)
{
    QProcess process;
    // At 20 dpi in grey the page image stays small. With no output file name given, the image is
    // read from standard output.
    process.start("pdftoppm", {"-f", QString::number(page), "-l", QString::number(page), "-r", "20",
                               "-gray", QString::fromStdString(pdf)});
    process.waitForFinished(30000);
    const QByteArray image = process.readAllStandardOutput();
    // A binary PGM: three header lines, then one byte per pixel.
    int newlines = 0;
    qsizetype at = 0;
    // Skips the magic, size and maximum-value lines, so header digits are not taken for pixels.
    while (at < image.size() && newlines < 3)
        if (image[at++] == '\n')
            ++newlines;
    for (; at < image.size(); ++at)
        if (uchar(image[at]) < 200)
            return true;
    return false;
}

// A document of `pages` pages, each with "Page n"; the pages in `landscapePages` are landscape.
HMOXDOC NumberedPages(QWidget* host, int pages, std::vector<int> landscapePages = {})
{
    // The document is laid out in fixed mode (kFixed) with the given host, or with no host when it
    // is null.
    HMOXDOC doc = MoxOpenDoc(host, "Print test", kFixed);
    for (int page = 1; page <= pages; ++page) {
        // Breaks go only between pages, so n pages need n - 1 breaks and the page count equals
        // `pages`.
        if (page > 1)
            MoxPageBreak(doc);
        const bool landscape =
            std::find(landscapePages.begin(), landscapePages.end(), page) != landscapePages.end();
        // The orientation is set after the break and before the text, once per page, so every page
        // gets an explicit value rather than inheriting the previous one.
        MoxSetPageOrientation(doc, landscape ? 1 : 0);
        MoxWrite(doc, 300, 300, 1500, -1, ("Page " + std::to_string(page)).c_str());
    }
    return doc;
}

void PrintToFile(HMOXDOC doc, const std::string& pdf)
{
    // Both settings must be made before MoxPrintDoc, which then writes the PDF to `pdf` instead of
    // a printer.
    MoxSetDevToFile(doc, 1);
    MoxSetDevFileName(doc, pdf.c_str());
}

TEST(PrintJob, OddAndEvenPagesOfARange)
{
    struct Case {
        const char* why;
        uint32_t options;
        std::vector<uintptr_t> pages;
    };
    const Case cases[] = {
        {"odd pages of 2 .. 5", MOX_PRINT_ODD_PAGES, {3, 5}},
        {"even pages of 2 .. 5", MOX_PRINT_EVEN_PAGES, {2, 4}},
        {"every page of 2 .. 5", 0, {2, 3, 4, 5}},
    };
    // Each case gets a fresh folder, host and document, so the host's recorded messages do not
    // carry over from the previous case.
    for (const Case& c : cases) {
        TempFolder folder;
        PreviewHost host;
        HMOXDOC doc = NumberedPages(&host, 6);
        const std::string pdf = folder.Path("range.pdf");
        PrintToFile(doc, pdf);
        MoxSetDevFromPage(doc, 2);
        MoxSetDevToPage(doc, 5);
        // Odd and even refer to the page numbers themselves, not to positions within the range.
        // Pages 2 .. 5 filtered to odd give 3 and 5, not 2 and 4. MOX_PRINT_NO_PROGRESS keeps the
        // progress dialog from showing.
        MoxSetPrintOptions(doc, c.options | MOX_PRINT_NO_PROGRESS);
        EXPECT_EQ(MoxPrintDoc(doc, 0), 1) << c.why;
        // Both host notices carry the page number, so the two recorded lists must match the
        // selected pages exactly and in order.
        EXPECT_EQ(host.Params(MOX_MSG_PRINT_NEW_PAGE), c.pages) << c.why;
        EXPECT_EQ(host.Params(MOX_MSG_PRINT_DEV_DATA), c.pages) << c.why;
        EXPECT_EQ(PdfPages(pdf), int(c.pages.size())) << c.why;
        // The first page of the PDF is the first selected page, for example "Page 3" in the odd
        // case.
        EXPECT_EQ(PdfText(pdf, 1), QString("Page %1").arg(c.pages[0])) << c.why;
        MoxCloseDoc(doc);
    }
}

TEST(PrintJob, EachPageKeepsItsOwnOrientation)
{
    TempFolder folder;
    HMOXDOC doc = NumberedPages(nullptr, 3, {2});
    const std::string pdf = folder.Path("orientation.pdf");
    PrintToFile(doc, pdf);
    ASSERT_EQ(MoxPrintDoc(doc, 0), 1);
    // Only page 2 was laid out landscape, so the printed file must switch orientation for that
    // page alone.
    EXPECT_EQ(PdfOrientations(pdf, 3), (QStringList{"portrait", "landscape", "portrait"}));
    MoxCloseDoc(doc);
}

TEST(PrintJob, CollatedCopiesOnADuplexPrinterStartOnANewSheet)
{
    const MoxPrintPlan plan = [] {
        MoxDeviceSettings settings;
        settings.mode.copies = 2;
        settings.mode.collate = 1;
        settings.mode.duplex = 2;
        // With duplex on and 3 pages, each collated copy is padded with an empty page (0) to an
        // even length. The second copy therefore starts on a fresh sheet: 1 2 3 0 1 2 3 0. The
        // engine repeats the pages itself, so the driver is asked for a single copy.
        return PlanPrintJob(settings, 0, 3, true);
    }();
    EXPECT_EQ(plan.pages, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0}));
    EXPECT_EQ(plan.driverCopies, 1);

    TempFolder folder;
    HMOXDOC doc = NumberedPages(nullptr, 3);
    const std::string pdf = folder.Path("copies.pdf");
    PrintToFile(doc, pdf);
    MoxSetDevCopies(doc, 2);
    MoxSetDevCollate(doc, 1);
    MoxSetDevDuplex(doc, 2);
    ASSERT_EQ(MoxPrintDoc(doc, 0), 1);
    // 2 copies × (3 pages + 1 empty page) = 8 PDF pages.
    ASSERT_EQ(PdfPages(pdf), 8);
    EXPECT_EQ(PdfText(pdf, 3), "Page 3");
    EXPECT_FALSE(PdfPageHasInk(pdf, 4)) << "the empty page after the first copy";
    EXPECT_EQ(PdfText(pdf, 5), "Page 1") << "the second copy starts on a new sheet";
    MoxCloseDoc(doc);
}

TEST(PrintJob, UncollatedCopiesTheFileCannotMakeRepeatEachPage)
{
    MoxDeviceSettings settings;
    settings.mode.copies = 2;
    // Without printer-made copies, uncollated copies repeat each page in place. With them, each
    // page appears once and the driver makes the 2 copies.
    EXPECT_EQ(PlanPrintJob(settings, 0, 2, false).pages, (std::vector<int>{1, 1, 2, 2}));
    const MoxPrintPlan byPrinter = PlanPrintJob(settings, 0, 2, true);
    EXPECT_EQ(byPrinter.pages, (std::vector<int>{1, 2}));
    EXPECT_EQ(byPrinter.driverCopies, 2) << "a printer that makes copies makes them";
}

TEST(PrintJob, CancelAfterTheFirstPageEndsTheJob)
{
    TempFolder folder;
    PreviewHost host;
    HMOXDOC doc = NumberedPages(&host, 3);
    PrintToFile(doc, folder.Path("cancelled.pdf"));
    QString pageLine;
    // The host reaction runs on every new-page notice, but it acts only on page 1.
    host.reactions[MOX_MSG_PRINT_NEW_PAGE] = [&](uintptr_t page) {
        if (page != 1)
            return;
        // The user presses Cancel while page 1 prints; the job sees it after the page.
        QTimer::singleShot(0, [&] {
            // The progress dialog is found by its object name and must be visible. The screenshot
            // is only a by-product saved under the build directory.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == "Printing" && window->isVisible()) {
                    window->grab().save(QDir(qEnvironmentVariable("TAVRIN_BINARY_DIR"))
                                            .filePath("screenshots/moxprint/printing-dialog.png"));
                    for (QLabel* label : window->findChildren<QLabel*>())
                        if (label->text().startsWith("Page"))
                            pageLine = label->text();
                    // Clicks the first push button in the dialog, which is taken to be Cancel.
                    window->findChild<QPushButton*>()->click();
                }
        });
    };
    // A cancelled job returns 0, and no further page is started after page 1.
    EXPECT_EQ(MoxPrintDoc(doc, 0), 0);
    // Runs any deferred calls still queued before the results are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(host.Params(MOX_MSG_PRINT_NEW_PAGE), (std::vector<uintptr_t>{1}));
    // Three print notices in this order. The first, with 4, is the one the next test answers to
    // stop a job before it starts.
    EXPECT_EQ(host.Params(MOX_MSG_PRINT), (std::vector<uintptr_t>{4, 1, 0}));
    EXPECT_EQ(pageLine, "Page 1 of 3");
    EXPECT_EQ(MoxIsPrinting(doc), 0);
    MoxCloseDoc(doc);
}

TEST(PrintJob, AHostAnsweringOneBeforeTheJobPreventsIt)
{
    TempFolder folder;
    PreviewHost host;
    // Answers 1 only to the notice sent before the job (wParam 4); every other print notice gets
    // 0.
    host.answers[MOX_MSG_PRINT] = [](uintptr_t wParam) { return wParam == 4 ? 1 : 0; };
    HMOXDOC doc = NumberedPages(&host, 2);
    const std::string pdf = folder.Path("prevented.pdf");
    PrintToFile(doc, pdf);
    EXPECT_EQ(MoxPrintDoc(doc, 0), 0);
    QCoreApplication::processEvents();
    // Being prevented means no page was started, no progress dialog appeared and no output file
    // was created.
    EXPECT_TRUE(host.Params(MOX_MSG_PRINT_NEW_PAGE).empty());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_NE(window->objectName(), "Printing") << "no progress dialog";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
    MoxCloseDoc(doc);
}

TEST(PrintJob, ClosingIsRefusedWhilePrinting)
{
    TempFolder folder;
    PreviewHost host;
    HMOXDOC doc = NumberedPages(&host, 2);
    PrintToFile(doc, folder.Path("busy.pdf"));
    int closeResult = -1, printing = -1, secondPrint = -1;
    // Runs inside the job, on each new-page notice, so all three calls happen while printing is
    // under way.
    host.reactions[MOX_MSG_PRINT_NEW_PAGE] = [&](uintptr_t) {
        closeResult = MoxCloseDoc(doc);
        printing = MoxIsPrinting(doc);
        secondPrint = MoxPrintDoc(doc, 0);
    };
    EXPECT_EQ(MoxPrintDoc(doc, 0), 1);
    // While printing, closing returns 0 and the document stays open, and a nested print returns 2
    // at once instead of starting a job.
    EXPECT_EQ(closeResult, 0);
    EXPECT_EQ(printing, 1);
    EXPECT_EQ(secondPrint, 2) << "a second job returns at once";
    // Once the job has ended, closing succeeds with 1.
    EXPECT_EQ(MoxCloseDoc(doc), 1);
}

// The words of a printed PDF with the top-left corners of their boxes, in points.
std::map<QString, QPointF> WordPositions(const std::string& pdf)
{
    // pdftotext -bbox writes HTML in which each word carries xMin/yMin attributes. The expression
    // captures x, y and the word (word characters only), keyed by the word, so a repeated word
    // keeps only its last position.
    const QString html = RunTool("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
    const QRegularExpression word("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>(\\w+)<");
    std::map<QString, QPointF> found;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        found[m.captured(3)] = QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return found;
}

TEST(PrintJob, PrintedTextIsTextWhereTheLayoutPutIt)
{
    struct Case {
        const char* why;
        int32_t offsetX;
        int32_t offsetY;
    };
    const Case cases[] = {
        {"at the layout's positions", 0, 0},
        {"moved by the print offsets (0.1 mm)", 100, -50},
    };
    // Layout units are tenths of a millimetre (254 to the inch, 72 points to the inch). For
    // example, 500 tenths = 500 × 72 / 254 ≈ 141.7 pt.
    constexpr double kPointsPerTenth = 72.0 / 254.0;
    // The tolerance is one 1200 dpi device unit, 0.06 pt.
    constexpr double kOneDeviceUnit = 72.0 / 1200.0;  // the printer's resolution, in points
    std::map<QString, QPointF> unmoved;
    for (const Case& c : cases) {
        TempFolder folder;
        HMOXDOC doc = MoxOpenDoc(nullptr, "Positions", 0);
        MoxSetFont(doc, "Arial", 12);
        MoxWrite(doc, 500, 800, 1800, -1, "Alpha");
        MoxWrite(doc, 1000, 1500, 1800, -1, "Beta");
        // The offsets are in tenths of a millimetre: 100 moves text right by about 28.3 pt, and
        // -50 moves it up by about 14.2 pt.
        MoxSetPrintOffset(doc, c.offsetX, c.offsetY);
        const std::string pdf = folder.Path("positions.pdf");
        PrintToFile(doc, pdf);
        ASSERT_EQ(MoxPrintDoc(doc, 0), 1) << c.why;
        MoxCloseDoc(doc);
        const std::map<QString, QPointF> found = WordPositions(pdf);
        // Exactly two words must be found, so neither word was split or rasterised.
        ASSERT_EQ(found.size(), 2u) << c.why;
        // The zero-offset case must run first, because it records the unmoved positions that the
        // offset case compares against.
        if (c.offsetX == 0 && c.offsetY == 0) {
            // A word's box starts at its first glyph's origin: the text's left edge.
            EXPECT_NEAR(found.at("Alpha").x(), 500 * kPointsPerTenth, kOneDeviceUnit);
            EXPECT_NEAR(found.at("Beta").x(), 1000 * kPointsPerTenth, kOneDeviceUnit);
            // Comparing the two words' y values avoids depending on the font's ascent: (1500 -
            // 800) × 72 / 254 ≈ 198.4 pt.
            EXPECT_NEAR(found.at("Beta").y() - found.at("Alpha").y(), 700 * kPointsPerTenth,
                        kOneDeviceUnit);
            unmoved = found;
            continue;
        }
        for (const auto& [text, at] : found) {
            EXPECT_NEAR(at.x() - unmoved.at(text).x(), c.offsetX * kPointsPerTenth, kOneDeviceUnit)
                << c.why;
            EXPECT_NEAR(at.y() - unmoved.at(text).y(), c.offsetY * kPointsPerTenth, kOneDeviceUnit)
                << c.why;
        }
    }
}

// ---- Printer set-up files ---------------------------------------------------------------------

TEST(PrinterSetupFile, StartsWithTheMarkerAndReadsBackTheSameSettings)
{
    TempFolder folder;
    HMOXDOC doc = MoxOpenDoc(nullptr, "Setup", 0);
    // Only the to-file flag matters here; it is read back as 1 below.
    PrintToFile(doc, "/tmp/out.pdf");
    MoxSetDevOrientation(doc, 2);
    MoxSetDevCopies(doc, 3);
    MoxSetDevDuplex(doc, 3);
    MoxSetDevPaperWidth(doc, 2159);
    MoxSetDevPaperHeight(doc, 2794);
    MoxSetDevJobName(doc, "Minerals");
    const std::string path = folder.Path("printer.setup");
    ASSERT_EQ(MoxWritePrinterSetup(doc, path.c_str()), 1);
    const std::string bytes = ReadWholeFile(path);
    // The file must begin with the 8-byte marker. Bytes 8 .. 11 are not checked.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xFF\xFF\xFF\xFF\x42\x30\x67\x38", 8));
    // Bytes 12 .. 15 hold the format number as a little-endian 32-bit value, here 1.
    EXPECT_EQ(bytes.substr(12, 4), std::string("\x01\x00\x00\x00", 4)) << "format 1";

    HMOXDOC other = MoxOpenDoc(nullptr, "Other", 0);
    ASSERT_EQ(MoxReadPrinterSetup(other, path.c_str()), 1);
    EXPECT_EQ(MoxGetDevOrientation(other), 2);
    EXPECT_EQ(MoxGetDevCopies(other), 3);
    EXPECT_EQ(MoxGetDevDuplex(other), 3);
    EXPECT_EQ(MoxGetDevPaperWidth(other), 2159);
    EXPECT_EQ(MoxGetDevPaperHeight(other), 2794);
    EXPECT_EQ(MoxGetDevToFile(other), 1);
    char name[32];
    // Returns the name's length without the terminating null, 8 for "Minerals".
    EXPECT_EQ(MoxGetDevJobName(other, name, sizeof name), 8);
    EXPECT_STREQ(name, "Minerals");
    MoxCloseDoc(doc);
    MoxCloseDoc(other);
}

TEST(PrinterSetupFile, AWrongMarkerOrFormatChangesNothing)
{
    TempFolder folder;
    MoxDeviceSettings settings;
    settings.chosen = true;
    settings.deviceName = "Queue";
    std::string good = EncodePrinterSetup(settings);
    struct Case {
        const char* why;
        size_t at;
        char value;
    };
    // Changes one byte inside the marker, or sets the format number to 2. Either change must make
    // the file be rejected.
    const Case cases[] = {{"marker", 4, 0x43}, {"format number", 12, 2}};
    for (const Case& c : cases) {
        std::string bad = good;
        bad[c.at] = c.value;
        const std::string path = folder.WriteFile("bad.setup", bad);
        HMOXDOC doc = MoxOpenDoc(nullptr, "Bad", 0);
        // Copies are set to 4 before reading, so the check below shows that a rejected file leaves
        // the settings untouched.
        MoxSetDevCopies(doc, 4);
        EXPECT_EQ(MoxReadPrinterSetup(doc, path.c_str()), 0) << c.why;
        // A file that opens but has bad content gives MOX_ERROR_FILE_READ, while a missing file
        // gives MOX_ERROR_FILE_OPEN.
        EXPECT_EQ(MoxGetLastError(doc), MOX_ERROR_FILE_READ) << c.why;
        EXPECT_EQ(MoxGetDevCopies(doc), 4) << c.why;
        MoxCloseDoc(doc);
    }
    HMOXDOC doc = MoxOpenDoc(nullptr, "Missing", 0);
    EXPECT_EQ(MoxReadPrinterSetup(doc, folder.Path("none.setup").c_str()), 0);
    EXPECT_EQ(MoxGetLastError(doc), MOX_ERROR_FILE_OPEN);
    MoxCloseDoc(doc);
}

// ---- Mail -------------------------------------------------------------------------------------

// A mail command that writes its arguments, one a line, and a listing of the attachments.
class RecordingMailCommand {
public:
    // Writes a shell script into its own temporary folder that prints each argument on its own
    // line to the log and exits with `exitStatus`. The environment variable points the library's
    // mail command at that script until the destructor removes it, so only one instance should
    // exist at a time.
    explicit RecordingMailCommand(int exitStatus = 0)
    {
        log_ = folder_.Path("arguments.txt");
        const std::string script = folder_.WriteFile(
            "mail.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log_ +
                           "'\nexit " + std::to_string(exitStatus) + "\n");
        // The owner-execute bit is needed for the script to run as a command.
        QFile::setPermissions(QString::fromStdString(script),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("TAVRIN_MAIL_COMMAND", QByteArray::fromStdString(script));
    }
    ~RecordingMailCommand() { qunsetenv("TAVRIN_MAIL_COMMAND"); }
    QStringList Arguments() const
    {
        // Splits on newlines and drops empty lines, so an empty argument would not appear in the
        // list.
        return QString::fromStdString(ReadWholeFile(log_)).split('\n', Qt::SkipEmptyParts);
    }

private:
    // The folder holds both the script and the log, and deletes them when the object goes.
    TempFolder folder_;
    std::string log_;
};

TEST(Mail, TheDocumentTravelsAsAReportFileNamedByTheTitle)
{
    RecordingMailCommand mail;
    // The attachment takes its name from the title up to " - ": "Query Report - Heavy ore
    // minerals" becomes "Query Report.mox".
    HMOXDOC doc = MoxOpenDoc(nullptr, "Query Report - Heavy ore minerals", 0);
    MoxWrite(doc, 200, 200, 1000, -1, "Galena");
    MoxPageBreak(doc);
    ASSERT_EQ(MoxMailDoc(doc), 1);
    const QStringList arguments = mail.Arguments();
    // With no receivers, only "--attach" and the saved file are passed.
    ASSERT_EQ(arguments.size(), 2) << "no receivers: the client's window asks for them";
    EXPECT_EQ(arguments[0], "--attach");
    EXPECT_TRUE(arguments[1].endsWith("/Query Report.mox")) << arguments[1].toStdString();
    // The file stays for the mail client, and is a whole report.
    HMOXDOC attached = MoxOpenDocFile(nullptr, arguments[1].toLocal8Bit().constData(), nullptr,
                                      MOX_OPEN_READ_ONLY);
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(MoxGetPageCount(attached), 2);
    MoxCloseDoc(attached);
    MoxCloseDoc(doc);
}

TEST(Mail, SubjectTextReceiversAndAttachmentsBecomeArguments)
{
    RecordingMailCommand mail;
    TempFolder folder;
    const std::string extra = folder.WriteFile("notes.txt", "x");
    HMOXDOC doc = MoxOpenDoc(nullptr, "Report", 0);
    MoxSetMailSubject(doc, "Stock");
    // Setting an empty subject removes it, so no subject argument appears.
    MoxSetMailSubject(doc, "");  // removes it
    MoxSetMailText(doc, "See the report");
    MoxAddMailReceiver(doc, "ann@example.org", MOX_MAIL_TO);
    MoxAddMailReceiver(doc, "", MOX_MAIL_TO);  // ignored
    MoxAddMailReceiver(doc, "bob@example.org", MOX_MAIL_CC);
    MoxAddMailReceiver(doc, "cy@example.org", MOX_MAIL_BCC);
    // After clearing, the list holds the extra file and the document saved as "Stock list". The
    // third call adds no second copy of the document.
    MoxClearMailAttachments(doc);
    MoxAddMailAttachment(doc, extra.c_str(), nullptr);
    MoxAddMailAttachment(doc, nullptr, "Stock list");
    MoxAddMailAttachment(doc, nullptr, nullptr);  // the document once only
    ASSERT_EQ(MoxMailDoc(doc), 1);
    const QStringList a = mail.Arguments();
    // 11 arguments: body (2), cc (2), bcc (2), two attachments with their flags (4), and the To
    // receiver (1).
    ASSERT_EQ(a.size(), 11) << a.join(' ').toStdString();
    EXPECT_EQ(a.mid(0, 6), (QStringList{"--body", "See the report", "--cc", "bob@example.org",
                                        "--bcc", "cy@example.org"}));
    EXPECT_EQ(a[6], "--attach");
    EXPECT_EQ(a[7], QString::fromStdString(extra));
    EXPECT_TRUE(a[9].endsWith("/Stock list.mox"));
    // To receivers come last, as plain arguments without a flag.
    EXPECT_EQ(a[10], "ann@example.org");
    MoxCloseDoc(doc);
}

TEST(Mail, AMissingOrFailingCommandIsReported)
{
    {
        // A command that exits with status 3 makes mailing fail with MOX_ERROR_MAIL_FAILED + 3;
        // the exit status is added to the base code.
        RecordingMailCommand failing(3);
        HMOXDOC doc = MoxOpenDoc(nullptr, "Report", 0);
        EXPECT_EQ(MoxMailDoc(doc), 0);
        EXPECT_EQ(MoxGetLastError(doc), MOX_ERROR_MAIL_FAILED + 3);
        MoxCloseDoc(doc);
    }
    // Set by hand, because no RecordingMailCommand owns the variable in this part; it is unset
    // again at the end.
    qputenv("TAVRIN_MAIL_COMMAND", "/nonexistent/mail-command");
    ScriptedMessages messages;
    HMOXDOC doc = MoxOpenDoc(nullptr, "Report", 0);
    // The availability check reports no mail support and records MOX_ERROR_NO_MAIL.
    EXPECT_EQ(MoxIsMAPIInstalled(doc), 0);
    EXPECT_EQ(MoxGetLastError(doc), MOX_ERROR_NO_MAIL);
    EXPECT_EQ(MoxMailDoc(doc), 0);
    EXPECT_EQ(MoxGetLastError(doc), MOX_ERROR_NO_MAIL);
    // Both attempts fail, but only one message box appears across them.
    EXPECT_EQ(MoxMailDoc(doc), 0);
    ASSERT_EQ(messages.Shown().size(), 1u) << "the message comes once per process";
    EXPECT_EQ(messages.Shown()[0].text, "MAPI is not properly setup on this machine!");
    EXPECT_EQ(messages.Shown()[0].caption, "ERROR:");
    qunsetenv("TAVRIN_MAIL_COMMAND");
    MoxCloseDoc(doc);
}

TEST(Mail, F3InThePreviewMailsBetweenTheBeforeAndAfterMessages)
{
    RecordingMailCommand mail;
    PreviewHost host;
    host.resize(600, 500);
    // The flag value is used with the read-only bit cleared.
    HMOXDOC doc = MoxOpenDoc(&host, "Query Report - Minerals", 0x3E700 & ~MOX_OPEN_READ_ONLY);
    ASSERT_EQ(MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL), 1);
    // The window handle of a previewed document is its frame window, which exposes the command
    // actions.
    auto* frame = static_cast<RFrameWindow*>(static_cast<QWidget*>(MoxGetWindowHandle(doc)));
    ASSERT_NE(frame->Action(CmdMail), nullptr);
    EXPECT_TRUE(frame->Action(CmdMail)->isEnabled());
    // F3 is sent to the client widget, where it must reach the mail command.
    QTest::keyClick(frame->Client(), Qt::Key_F3);
    // Mailing is bracketed by the before and after notices, each with 0.
    EXPECT_EQ(host.Params(MOX_MSG_BEFORE_MAIL), (std::vector<uintptr_t>{0}));
    EXPECT_EQ(host.Params(MOX_MSG_AFTER_MAIL), (std::vector<uintptr_t>{0})) << "no error";
    const QStringList arguments = mail.Arguments();
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_TRUE(arguments[1].endsWith("/Query Report.mox"));
    MoxCloseDoc(doc);
}

}  // namespace
