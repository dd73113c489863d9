// The report commands of the result screen: the save dialog and the file it writes, the preview
// that takes the document over (with pictures of a query report and an item report for a person
// to look at), the message when the old file cannot be replaced, and an old report kept whole
// when saving fails.
#include "platform/FileDialogs.h"
#include "query/QueryStore.h"
#include "query/ui/DovaneQueryView.h"
#include "reports/ui/DovaneReportView.h"
#include "reports/ui/ReportCommand.h"
#include "screens/CommandIds.h"
#include "tests/query/ResultTestFixture.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/PdfFileChecks.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/ScreenCommands.h"
#include "tests/support/TestQuerySession.h"
#include "tests/support/WidgetTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The frame as the screen sees it; the screen's window is its own top-level widget.
class QuietHost : public IScreenHost {
public:
    // Every request from the screen is accepted or ignored, so the screen can run on its own with
    // no frame around it.
    bool GoToScreen(int) override { return true; }
    CDovaneScreenView* SwitchScreen(CDovaneScreenView*) override { return nullptr; }
    void BackToStartScreen() override {}
    void RunCommand(int) override {}
    void LoadScreenMenu(int) override {}
    void SetScreenTitle(const QString&) override {}
    void ArrangeToolBars(ScreenToolBar, int) override {}
    int ColourTarget() const override { return 0; }
    CColourPopup* ColourPopup() const override { return nullptr; }
    void ShowHelpTopic(const std::string&) override {}
    // A fixed answer, so the screen never waits on a save prompt.
    int PromptOnSave() const override { return 1; }
};

class ReportCommandTest : public ResultTest {
protected:
    void SetUp() override
    {
        // Pear has no Colour, and Apple carries extra item data as well, so the list mixes empty
        // and filled cells.
        Open({.parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue", "Green"}},
                             {"Weight", TYPE_NUMERIC, 1}},
              .items = {{"Apple",
                         {{"Colour", "Red"}, {"Weight", "1.5"}},
                         "Picked in May",
                         {"Plum"},
                         "{\\rtf1 A crisp \\b red\\b0  apple.\\par}"},
                        {"Plum", {{"Colour", "Blue"}, {"Weight", "2.3"}}},
                        {"Pear", {{"Weight", "0.5"}}}}});
        queryId_ = AddQuery("Fruit", {"Colour", "Weight"});
        // The query was added after the dataset was opened. Reopening lets the session's query
        // store load it, and it is then made current so the screen shows it.
        Reopen();
        EXPECT_TRUE(TestQuerySession().Queries().LoadQueries());
        TestQuerySession().Queries().SetCurrentIndex(
            TestQuerySession().Queries().IndexOfQuery(queryId_));
        screen_ = std::make_unique<CDovaneQueryView>(TestQuerySession());
        screen_->SetHost(&host_);
        screen_->resize(900, 400);
        screen_->show();
        screen_->OnActivateView(true);
        // All three rows must be present, Pear included, or every command below would act on a
        // different list.
        ASSERT_EQ(screen_->Engine().RowCount(), 3);
    }
    void TearDown() override
    {
        // The screen is built on the test session, so it is destroyed before the base fixture's
        // teardown runs.
        screen_.reset();
        ResultTest::TearDown();
    }

    // Runs a preview command and answers the preview window it opened.
    QWidget* Preview(int command)
    {
        return WindowOpenedBy([&] { EXPECT_TRUE(RunScreenCommand(*screen_, command)); });
    }

    // Closes a preview window as the user does; true once the window is gone.
    static bool CloseFreesIt(QWidget* window)
    {
        // The QPointer becomes null only if the widget is deleted. Posted deferred deletes are
        // delivered first, so a deleteLater after close counts.
        const QPointer<QWidget> watched(window);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        return watched.isNull();
    }

    int queryId_ = 0;
    QuietHost host_;
    std::unique_ptr<CDovaneQueryView> screen_;
};

TEST_F(ReportCommandTest, SaveAsksForTheFileAndWritesTheReport)
{
    // The scripted dialogs record each request and give the prepared answer instead of showing a
    // window.
    ScriptedFileDialogs dialogs;
    dialogs.Answer(Dataset().Folder().Path("fruit.mox"));
    EXPECT_TRUE(RunScreenCommand(*screen_, ID_SAVE_REPORT_ALL));
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    const FileDialogRequest& request = dialogs.Requests()[0];
    EXPECT_EQ(request.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(request.caption, "Save report");
    EXPECT_EQ(request.filter, "Tavrin report files (*.mox)");
    EXPECT_EQ(request.defaultSuffix, "mox");
    // The dialog opens in the dataset folder's Report subfolder.
    EXPECT_EQ(request.directory, Dataset().Folder().Path("Report"));

    // Opening the saved file read-only and finding one page shows a complete report was written.
    HMOXDOC saved = MoxOpenDocFile(nullptr, Dataset().Folder().Path("fruit.mox").c_str(), "check",
                                   MOX_OPEN_READ_ONLY);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(MoxGetPageCount(saved), 1);
    MoxCloseDoc(saved);
    EXPECT_TRUE(Messages().Shown().empty());
}

TEST_F(ReportCommandTest, CancellingTheSaveDialogWritesNothing)
{
    ScriptedFileDialogs dialogs;
    dialogs.Cancel();
    // Checking row 0 gives the checked-items command something to save. After a cancel, the folder
    // must still hold only the dataset.
    screen_->Engine().SetChecked(0, true);
    EXPECT_TRUE(RunScreenCommand(*screen_, ID_SAVE_REPORT_CHECKED));
    EXPECT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(FilesIn(Dataset().Folder().Root()).size(), 1u) << "only the dataset";
}

TEST_F(ReportCommandTest, AnOldFileThatCannotBeReplacedIsReportedWithTheSystemsText)
{
    // The superuser may delete files in a read-only folder, so the replace would succeed and the
    // test would show nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser deletes files in a read-only folder";
    const std::string folder = Dataset().Folder().Path("locked");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string old = folder + "/old.mox";
    ASSERT_TRUE(QFile(QString::fromStdString(old)).open(QIODevice::WriteOnly));
    // The old file exists in a folder that can no longer be written, so the save cannot remove or
    // replace it.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ScriptedFileDialogs dialogs;
    dialogs.Answer(old);
    RunScreenCommand(*screen_, ID_SAVE_REPORT_ALL);
    // Permissions come back before the assertions, so the temporary folder can still be removed
    // even when one of them fails.
    chmod(folder.c_str(), 0755);
    ASSERT_FALSE(Messages().Shown().empty());
    // The message shows the system's text for the failure as it is, with an error icon.
    EXPECT_EQ(Messages().Shown()[0].text, "Permission denied");
    EXPECT_EQ(Messages().Shown()[0].style & MB_ICONERROR, unsigned(MB_ICONERROR));
}

TEST_F(ReportCommandTest, ASaveThatFailsKeepsTheOldReportByteForByte)
{
    const std::string folder = Dataset().Folder().Path("reports");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/fruit.mox";
    ScriptedFileDialogs dialogs;
    dialogs.Answer(path);
    ASSERT_TRUE(RunScreenCommand(*screen_, ID_SAVE_REPORT_ALL));
    const std::string old = ReadWholeFile(path);
    ASSERT_FALSE(old.empty());

    // Files of this process may not grow beyond half the report while it is saved again: the
    // write fails as on a full disk.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which would end the process. Ignoring it makes the
    // write fail instead, like a full disk.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The limit is half the old report, so a 40000-byte report gets 20000 bytes. The new save
    // cannot finish, while the existing file stays readable.
    small.rlim_cur = old.size() / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    dialogs.Answer(path);
    EXPECT_TRUE(RunScreenCommand(*screen_, ID_SAVE_REPORT_ALL));
    // The old limit and signal handler are restored before anything else writes files or an
    // assertion can return early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(ReadWholeFile(path), old) << "the old report was lost";
    // The folder must hold only the report itself, with no partly written file left beside it.
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"fruit.mox"}) << "no temporary file left";
    ASSERT_EQ(Messages().Shown().size(), 1u);
    // One message reports the failure: the shared not-written text, then the reason on a second
    // line.
    EXPECT_EQ(Messages().Shown()[0].text,
              std::string(kReportNotWrittenText) + "\nWriting the file failed.");
}

TEST_F(ReportCommandTest, ThePreviewOwnsTheDocumentAndShowsTheReport)
{
    QWidget* preview = Preview(ID_PREVIEW_ALL);
    ASSERT_NE(preview, nullptr);
    // The short wait lets the preview paint before it is grabbed for the screenshot.
    QTest::qWait(50);
    preview->grab().save(ScreenshotFolder() + "report-query-preview.png");
    EXPECT_TRUE(CloseFreesIt(preview)) << "closing the preview frees it with its document";

    // Two checked rows give the checked preview a list of items to show.
    screen_->Engine().SetChecked(0, true);
    screen_->Engine().SetChecked(1, true);
    QWidget* items = Preview(ID_PREVIEW_CHECKED);
    ASSERT_NE(items, nullptr);
    QTest::qWait(50);
    items->grab().save(ScreenshotFolder() + "report-item-preview.png");
    EXPECT_TRUE(CloseFreesIt(items));
    EXPECT_TRUE(Messages().Shown().empty());
}

// Printing starts from the machine's default printer: a private cupsd whose cups-pdf queue is
// the default, started before anything of the process asks for printers.
class ReportPrintTest : public ReportCommandTest {
protected:
    void SetUp() override
    {
        // An empty answer means success. The private CUPS server must run and its queue be the
        // default before the base SetUp creates the screen, or the test is skipped with the
        // reason.
        QString whyNot = cups_.Start();
        if (whyNot.isEmpty())
            whyNot = cups_.MakeQueueTheDefault();
        if (!whyNot.isEmpty())
            GTEST_SKIP() << "no private CUPS: " << whyNot.toStdString();
        ReportCommandTest::SetUp();
    }

    PrivateCups cups_;
};

TEST_F(ReportPrintTest, PrintAsksWithThePrintDialogAndPrintsWhatItChose)
{
    ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), PrivateCups::kQueue);
    const QString pdf = QString::fromStdString(Dataset().Folder().Path("printed.pdf"));
    bool asked = false;
    QString offered;
    QTimer answer;
    // The print dialog runs modally inside RunScreenCommand, so a timer polling every 20 ms finds
    // it as the active modal widget and answers it.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        asked = true;
        // The printer the dialog first offers is recorded before the choice is changed, so it can
        // be compared with the default queue.
        offered = dialog->printer()->printerName();
        // As the user does: the printer list's "Print to File (PDF)" entry and a file name.
        auto* printers = dialog->findChild<QComboBox*>("printers");
        auto* fileName = dialog->findChild<QLineEdit*>("filename");
        // If either widget is missing, the dialog is accepted as it stands.
        if (printers && fileName) {
            printers->setCurrentIndex(printers->count() - 1);
            fileName->setText(pdf);
        }
        dialog->accept();
    });
    answer.start(20);
    EXPECT_TRUE(RunScreenCommand(*screen_, ID_PRINT_ALL));
    answer.stop();
    ASSERT_TRUE(asked) << "the print dialog comes first";
    EXPECT_EQ(offered, PrivateCups::kQueue) << "the dialog starts from the default printer";
    const std::string text = RunTool("pdftotext", {"-layout", pdf, "-"}).output;
    // Both the title and the page footer must reach the PDF printed to file.
    EXPECT_TRUE(Contains(text, "Query Report - Fruit") && Contains(text, "Page 1 of 1")) << text;
    EXPECT_TRUE(Messages().Shown().empty());
}

TEST_F(ReportCommandTest, ASavedReportOpensInTheReportViewUnchanged)
{
    ScriptedFileDialogs dialogs;
    const std::string path = Dataset().Folder().Path("fruit.mox");
    dialogs.Answer(path);
    ASSERT_TRUE(RunScreenCommand(*screen_, ID_SAVE_REPORT_ALL));
    const std::string bytes = ReadWholeFile(path);

    CDovaneReportView view;
    view.resize(900, 700);
    view.show();
    HMOXDOC doc = MoxOpenDocFile(&view, path.c_str(), "Tavrin Report Viewer", 0x3E700);
    ASSERT_NE(doc, nullptr);
    // The document is shown in the view before the view is activated; the preview window must then
    // fill the view.
    view.ShowReport(doc);
    view.OnActivateView(true);
    ASSERT_NE(view.PreviewWindow(), nullptr);
    EXPECT_EQ(view.PreviewWindow()->geometry(), view.rect());
    QTest::qWait(50);
    view.grab().save(ScreenshotFolder() + "report-view-query.png");
    // The view lets go of the document before it is closed, and the file is then compared with the
    // bytes saved earlier.
    view.ShowReport(nullptr);
    MoxCloseDoc(doc);
    EXPECT_EQ(ReadWholeFile(path), bytes) << "the viewer never writes the file";
}

}  // namespace
