// The PDF and e-mail commands driven on the real result screen over a dataset built in the test:
// the save dialog and the report it writes, the read-only target, the report mailed from a
// temporary file through a mail command that records its arguments and the attachment's bytes,
// the stale temporary file, the failure messages, and a picked PDF that is never deleted.
#include "platform/FileDialogs.h"
#include "query/QueryStore.h"
#include "query/ui/DovaneQueryView.h"
#include "query/ui/QueryContent.h"
#include "reports/UserName.h"
#include "reports/ui/ResultExport.h"
#include "screens/CommandIds.h"
#include "tests/query/ResultTestFixture.h"
#include "tests/support/PdfFileChecks.h"
#include "tests/support/TestQuerySession.h"
#include "tests/support/ScreenCommands.h"

#include <QAction>

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>

namespace {

using Texts = std::vector<std::string>;

// A mail command standing in for xdg-email: writes its arguments, one a line, and a copy of each
// attached file as the mail client would read it, then ends with `exitStatus`.
class RecordingMailCommand {
public:
    // Writes the script into its own TempFolder, makes it executable by the owner only, and
    // publishes it through TAVRIN_MAIL_COMMAND. The program under test then runs it in place of a
    // real client. The destructor clears the variable, so only one recorder should be alive at a
    // time; an inner one going away would unset the outer one's command.
    explicit RecordingMailCommand(int exitStatus = 0)
    {
        // The script moves into its folder, or exits 9 if it cannot. It empties arguments.txt and
        // appends every argument on its own line. It copies each argument that follows --attach to
        // attachment1, attachment2 and so on, then exits with the substituted status. For
        // "--subject S --attach /tmp/tvd1.pdf" it writes four lines and one copy.
        std::string text = R"(#!/bin/sh
cd 'FOLDER' || exit 9
: > arguments.txt
n=0
next=
for a in "$@"; do
    printf '%s\n' "$a" >> arguments.txt
    if [ "$next" = attach ]; then n=$((n+1)); cp "$a" attachment$n; fi
    next=; [ "$a" = --attach ] && next=attach
done
exit STATUS
)";
        // Both placeholders are six characters long, so each replace swaps exactly the
        // placeholder. FOLDER is replaced before STATUS is searched for.
        text.replace(text.find("FOLDER"), 6, folder_.Root());
        text.replace(text.find("STATUS"), 6, std::to_string(exitStatus));
        const std::string script = folder_.WriteFile("mail.sh", text);
        // Without the owner's execute bit the program could not start the script, and Ran() would
        // stay false.
        QFile::setPermissions(QString::fromStdString(script),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Set only once the script exists and is executable, so the program never sees a path to a
        // file that is not ready.
        qputenv("TAVRIN_MAIL_COMMAND", QByteArray::fromStdString(script));
    }
    // Clearing the variable keeps a later test from pointing at a script that is gone, since
    // folder_ is deleted right after this body.
    ~RecordingMailCommand() { qunsetenv("TAVRIN_MAIL_COMMAND"); }
    RecordingMailCommand(const RecordingMailCommand&) = delete;
    RecordingMailCommand& operator=(const RecordingMailCommand&) = delete;

    // The script creates arguments.txt right after it reaches its folder, so the file exists only
    // if the command actually started.
    bool Ran() const { return FileExists(folder_.Path("arguments.txt")); }
    QStringList Arguments() const
    {
        // Empty parts are dropped, so an empty argument would not appear, and an argument
        // containing a newline would come back as several entries.
        return QString::fromStdString(ReadWholeFile(folder_.Path("arguments.txt")))
            .split('\n', Qt::SkipEmptyParts);
    }
    // The bytes of the n-th attachment as the command found them (from 1).
    std::string Attachment(int n) const
    {
        // Reads the copy taken while the command ran, which shows what the client received even if
        // the program later rewrites or removes its own file.
        return ReadWholeFile(folder_.Path("attachment" + std::to_string(n)));
    }
    std::string AttachmentPath(int n) const
    {
        // A file name for the copy, for tools such as pdfinfo and qpdf that take a path.
        return folder_.Path("attachment" + std::to_string(n));
    }

private:
    TempFolder folder_;
};

// Opens the fruit dataset and adds a query on three columns. It points TMPDIR at a private folder
// so mailed reports land where TemporaryFiles() can list them, then builds the screen. TearDown
// reverses this: the screen first, then TMPDIR, then the base fixture.
class ResultExportTest : public ResultTest {
protected:
    void SetUp() override
    {
        Open(kFruitWithPrices);
        queryId_ = AddQuery("Fruit", {"Colour", "Weight", "Price"});
        // Kept so TearDown can restore the variable for later tests in the same process.
        oldTemp_ = qgetenv("TMPDIR");
        // Set before the screen exists and kept for the whole test, so every temporary report of
        // this test goes to temp_.
        qputenv("TMPDIR", QByteArray::fromStdString(temp_.Root()));
        ShowScreen();
    }
    void TearDown() override
    {
        // The screen is destroyed while the session and dataset it uses are still open, before the
        // base teardown runs.
        screen_.reset();
        qputenv("TMPDIR", oldTemp_);
        ResultTest::TearDown();
    }
    void ShowScreen()
    {
        // The queries are reloaded and the added one made current before the view is built, so the
        // view opens on queryId_.
        Reopen();
        EXPECT_TRUE(TestQuerySession().Queries().LoadQueries());
        TestQuerySession().Queries().SetCurrentIndex(
            TestQuerySession().Queries().IndexOfQuery(queryId_));
        screen_ = std::make_unique<CDovaneQueryView>(TestQuerySession());
        screen_->resize(900, 400);
        screen_->show();
        // The view is activated as it would be on becoming the active view, so its commands and
        // their enabled states are set up.
        screen_->OnActivateView(true);
    }
    // Checks a row with the keyboard, as a user does: the row current, then Space.
    void CheckRow(int row)
    {
        CQueryContent& list = *screen_->Content();
        list.setFocus();
        // Column 2 holds the current cell; Space then acts on the current row.
        list.setCurrentIndex(list.model()->index(row, 2));
        QTest::keyClick(&list, Qt::Key_Space);
    }
    // The command's action triggered as its menu item does (a greyed one runs nothing).
    void RunCommand(int command) { screen_->Action(command)->trigger(); }
    // Reads the state the menu would show, apart from whether triggering the command does
    // anything.
    bool Enabled(int command) const { return ScreenCommandState(*screen_, command).enabled; }

    // The reports in the temporary folder (other scratch folders of the test go there too).
    Texts TemporaryFiles() const
    {
        Texts reports;
        // rfind at position 0 is a starts-with test: "tvd1.pdf" is kept, while a scratch folder
        // made by some other test code is skipped.
        for (const std::string& name : FilesIn(temp_.Root()))
            if (name.rfind("tvd", 0) == 0)
                reports.push_back(name);
        return reports;
    }
    std::string TemporaryPath(const std::string& name) const { return temp_.Path(name); }
    const TempFolder& Scratch() const { return scratch_; }

    static std::string Info(const std::string& path)
    {
        // pdfinfo prints the document metadata, where the report title appears.
        return RunTool("pdfinfo", {QString::fromStdString(path)}).output;
    }
    static std::string PageText(const std::string& path)
    {
        // -layout keeps each row's cells on one line, UTF-8 keeps accented text intact, and "-"
        // sends the text to standard output.
        return RunTool("pdftotext", {"-layout", "-enc", "UTF-8", QString::fromStdString(path), "-"})
            .output;
    }
    static void ExpectValidPdf(const std::string& path)
    {
        // qpdf --check exits 0 only when the file's structure checks out; its output is attached
        // to any failure.
        const ToolRun check = RunTool("qpdf", {"--check", QString::fromStdString(path)});
        EXPECT_EQ(check.exitCode, 0) << path << "\n" << check.output;
    }

    std::unique_ptr<CDovaneQueryView> screen_;
    int queryId_ = 0;

private:
    TempFolder temp_;     // the temporary folder of the program (TMPDIR)
    TempFolder scratch_;  // where the user saves
    // TMPDIR as it was before SetUp, put back in TearDown.
    QByteArray oldTemp_;
};

// ---- Save report as PDF ------------------------------------------------------------------------

TEST_F(ResultExportTest, SavingAsPdfAsksForAFileAndWritesTheReportOfEachForm)
{
    CheckRow(1);  // rows by colour: Plum (Blue), Pear (Green), Apple (Red)
    // notShown proves that the checked-items form leaves out the unchecked rows: Apple and Plum
    // here, since only row 1 (Pear) is checked.
    const struct {
        int command;
        const char* file;
        const char* title;
        Texts shown;
        Texts notShown;
    } cases[] = {
        {ID_SAVE_PDF_ALL,
         "all.pdf",
         "Tavrin report for Query Report - Fruit",
         {"Apple", "Pear", "Plum"},
         {}},
        {ID_SAVE_PDF_CHECKED,
         "checked.pdf",
         "Tavrin report for Item Report",
         {"Pear"},
         {"Apple", "Plum"}},
    };
    for (const auto& c : cases) {
        // A fresh dialog script per case, so exactly one request belongs to each command.
        ScriptedFileDialogs dialogs;
        const std::string path = Scratch().Path(c.file);
        dialogs.Answer(path);
        RunCommand(c.command);
        ASSERT_EQ(dialogs.Requests().size(), 1u);
        const FileDialogRequest& asked = dialogs.Requests()[0];
        EXPECT_EQ(asked.kind, FileDialogRequest::Kind::Save);
        EXPECT_EQ(asked.caption, "Select the file");
        EXPECT_EQ(asked.filter, "PDF files (*.pdf)");
        EXPECT_EQ(asked.defaultSuffix, "pdf");
        ExpectValidPdf(path);
        EXPECT_TRUE(Contains(Info(path), c.title)) << Info(path);
        const std::string text = PageText(path);
        EXPECT_TRUE(Contains(text, "Fruit")) << text;
        // Uses the same user-name source as the program, so the test does not depend on who runs
        // it.
        EXPECT_TRUE(Contains(text, "Produced By: " + CurrentUserName())) << text;
        for (const std::string& item : c.shown)
            EXPECT_TRUE(Contains(text, item)) << c.file << ": " << item;
        for (const std::string& item : c.notShown)
            EXPECT_FALSE(Contains(text, item)) << c.file << ": " << item;
    }
    // Checked after both saves: neither command showed a message.
    EXPECT_TRUE(Messages().Shown().empty());
}

TEST_F(ResultExportTest, CancellingTheDialogWritesNothing)
{
    ScriptedFileDialogs dialogs;
    dialogs.Cancel();
    RunCommand(ID_SAVE_PDF_ALL);
    EXPECT_EQ(dialogs.Requests().size(), 1u);
    // Nothing is written in the save folder, not even an empty file.
    EXPECT_TRUE(FilesIn(Scratch().Root()).empty());
    EXPECT_TRUE(Messages().Shown().empty());
}

TEST_F(ResultExportTest, AGreyedCommandAsksNothing)
{
    // Nothing checked: the checked-items forms have nothing to report.
    ScriptedFileDialogs dialogs;
    RecordingMailCommand mail;
    // Asserted first: the checks below only mean something if the commands really are greyed.
    ASSERT_FALSE(Enabled(ID_SAVE_PDF_CHECKED));
    RunCommand(ID_SAVE_PDF_CHECKED);
    RunCommand(ID_EMAIL_CHECKED);
    EXPECT_TRUE(dialogs.Requests().empty());
    EXPECT_FALSE(mail.Ran());
    // The mail command wrote no temporary report either.
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(ResultExportTest, TheReportNamesThePermutationShownAndItsSavedName)
{
    // Colour, Weight, Price moved to Colour, Price, Weight: the second arrangement of three.
    CQueryContent& list = *screen_->Content();
    list.setFocus();
    list.setCurrentIndex(list.model()->index(0, 3));
    // Ctrl+Right moves the current column, and the order is asserted before any report is made
    // from it.
    QTest::keyClick(&list, Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(PermutationText(screen_->Engine().CurrentOrder()), "2,4,3");
    const std::string unnamed = Scratch().Path("unnamed.pdf");
    {
        ScriptedFileDialogs dialogs;
        dialogs.Answer(unnamed);
        RunCommand(ID_SAVE_PDF_ALL);
    }
    EXPECT_TRUE(Contains(PageText(unnamed), "Permutation number: 2"));
    // An order that has never been saved gets no name line at all.
    EXPECT_FALSE(Contains(PageText(unnamed), "Permutation name"));

    CPermutations& saved = screen_->Engine().Permutations();
    saved.AddPermutation(screen_->Engine().CurrentOrder(), queryId_, "By price");
    // Saving and then loading back makes the screen's permutation list hold the stored entry,
    // which is where the report looks up the name.
    ASSERT_TRUE(saved.SavePermutations(queryId_));
    ASSERT_TRUE(saved.LoadPermutations(queryId_));
    const std::string named = Scratch().Path("named.pdf");
    {
        ScriptedFileDialogs dialogs;
        dialogs.Answer(named);
        RunCommand(ID_SAVE_PDF_ALL);
    }
    EXPECT_TRUE(Contains(PageText(named), "Permutation name: By price")) << PageText(named);
}

TEST_F(ResultExportTest, AReadOnlyTargetIsReplacedOnceMadeWritable)
{
    const std::string path = Scratch().WriteFile("old.pdf", "old report");
    // 0444 is read-only for everyone, but the file belongs to the test user, so its mode can still
    // be changed.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ScriptedFileDialogs dialogs;
    dialogs.Answer(path);
    RunCommand(ID_SAVE_PDF_ALL);
    ExpectValidPdf(path);
    EXPECT_TRUE(Messages().Shown().empty());
}

TEST_F(ResultExportTest, AReadOnlyTargetThatStaysReadOnlyIsRefusedAndKept)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser can make every file writable";
    const std::string path = "/etc/passwd";  // not ours: its permissions cannot be changed
    // The content from before is compared afterwards, to prove the refused save changed nothing.
    const std::string before = ReadWholeFile(path);
    ScriptedFileDialogs dialogs;
    dialogs.Answer(path);
    RunCommand(ID_SAVE_PDF_ALL);
    EXPECT_EQ(Messages().Texts(), Texts{"Selected file is Read Only."});
    EXPECT_EQ(ReadWholeFile(path), before);
}

TEST_F(ResultExportTest, AFolderThatCannotTakeTheFileIsReported)
{
    ScriptedFileDialogs dialogs;
    // The missing parent folder is not created, so the write fails.
    dialogs.Answer(Scratch().Path("missing/report.pdf"));
    RunCommand(ID_SAVE_PDF_ALL);
    EXPECT_EQ(Messages().Texts(), Texts{"Failed to save PDF file."});
}

// ---- E-mail report ---------------------------------------------------------------------------------

TEST_F(ResultExportTest, MailingHandsTheClientOnePdfWithTheSubjectAndNoRecipients)
{
    // With only row 0 (Plum) checked, the checked-items mail lists Plum alone.
    CheckRow(0);  // rows by colour: Plum (Blue), Pear (Green), Apple (Red)
    const struct {
        int command;
        const char* title;
        Texts items;
    } cases[] = {
        {ID_EMAIL_ALL, "Tavrin report for Query Report - Fruit", {"Apple", "Pear", "Plum"}},
        {ID_EMAIL_CHECKED, "Tavrin report for Item Report", {"Plum"}},
    };
    // Counts the mails sent so far. The first report is kept as tvd1.pdf, so the second one must
    // take tvd2.pdf.
    int mailed = 0;
    for (const auto& c : cases) {
        // A new recorder per case, so arguments.txt and attachment1 belong to this mail only.
        RecordingMailCommand mail;
        RunCommand(c.command);
        ++mailed;
        // Each mail gets its own file: the client may still be reading the one before.
        const std::string temporary = TemporaryPath("tvd" + std::to_string(mailed) + ".pdf");
        EXPECT_EQ(mail.Arguments(), (QStringList{"--subject", "Tavrin permutation", "--attach",
                                                 QString::fromStdString(temporary)}));
        // Checked through the copy, which is the file as the client saw it.
        ExpectValidPdf(mail.AttachmentPath(1));
        EXPECT_TRUE(Contains(Info(mail.AttachmentPath(1)), c.title));
        const std::string text = PageText(mail.AttachmentPath(1));
        for (const std::string& item : c.items)
            EXPECT_TRUE(Contains(text, item)) << item;
        EXPECT_EQ(ReadWholeFile(temporary), mail.Attachment(1))
            << "kept for the client until the program ends";
    }
    EXPECT_TRUE(Messages().Shown().empty());
}

TEST_F(ResultExportTest, AStaleTemporaryReportOfAnEarlierRunIsReplaced)
{
    const std::string stale = TemporaryPath("tvd1.pdf");
    // Takes the first name with content that is not a PDF, as a run that stopped early might leave
    // behind.
    std::ofstream(stale) << "left by a run that ended badly";
    RecordingMailCommand mail;
    RunCommand(ID_EMAIL_ALL);
    // value(3) is the argument after --attach. It gives an empty string if there are fewer
    // arguments, so a short list fails the comparison instead of crashing.
    EXPECT_EQ(mail.Arguments().value(3).toStdString(), stale);
    // The copy starts with the PDF header, so the stale content was replaced, not sent.
    EXPECT_EQ(mail.Attachment(1).rfind("%PDF-", 0), 0u);
    // Exactly one report file: the stale name was reused, and no second number was taken.
    EXPECT_EQ(TemporaryFiles(), Texts{"tvd1.pdf"});
}

TEST_F(ResultExportTest, AMailThatCannotGoIsReportedAndLeavesNoTemporaryFile)
{
    const struct {
        const char* why;
        bool commandExists;
        int exitStatus;
        ShownMessage message;
    } cases[] = {
        {"no mail command", false, 0, {"Logon failed!", "MAPI Logon failed!"}},
        {"the command fails", true, 4, {"Failed to send email!", "MAPI Send failed!"}},
    };
    for (const auto& c : cases) {
        // Cleared per case, so exactly one message is counted for each.
        Messages().Clear();
        RecordingMailCommand mail(c.exitStatus);
        // Overrides the recorder's path after its constructor has set it; the recorder's
        // destructor still clears the variable.
        if (!c.commandExists)
            qputenv("TAVRIN_MAIL_COMMAND", "/nonexistent/mail-command");
        RunCommand(ID_EMAIL_ALL);
        ASSERT_EQ(Messages().Shown().size(), 1u) << c.why;
        EXPECT_EQ(Messages().Shown()[0].text, c.message.text) << c.why;
        EXPECT_EQ(Messages().Shown()[0].caption, c.message.caption) << c.why;
        // On failure the temporary report is removed, unlike a successful mail, where it is kept
        // for the client.
        EXPECT_TRUE(TemporaryFiles().empty()) << c.why;
    }
}

TEST_F(ResultExportTest, AReportThatCannotBeSavedIsNotMailed)
{
    // With TMPDIR pointing at a missing folder no temporary name can be found, so the report
    // cannot be saved.
    qputenv("TMPDIR", QByteArray::fromStdString(Scratch().Path("missing")));
    RecordingMailCommand mail;
    RunCommand(ID_EMAIL_ALL);
    EXPECT_EQ(Messages().Texts(), Texts{"Failed to save PDF file."});
    EXPECT_FALSE(mail.Ran()) << "a mail without its report";
}

// ---- E-mail a picked PDF ---------------------------------------------------------------------------

TEST_F(ResultExportTest, APickedPdfIsMailedAndNeverDeleted)
{
    // Only the PDF header is real. The test checks that the file is passed on unchanged, not that
    // it is a valid PDF.
    const std::string picked = Scratch().WriteFile("mine.pdf", "%PDF-1.4 the user's own file");
    // Both a successful exit and a failing one, to show the picked file is kept either way.
    for (const int exitStatus : {0, 4}) {
        Messages().Clear();
        ScriptedFileDialogs dialogs;
        dialogs.Answer(picked);
        RecordingMailCommand mail(exitStatus);
        ASSERT_TRUE(Enabled(ID_EMAIL_PDF));
        RunCommand(ID_EMAIL_PDF);
        ASSERT_EQ(dialogs.Requests().size(), 1u);
        EXPECT_EQ(dialogs.Requests()[0].kind, FileDialogRequest::Kind::Open);
        EXPECT_EQ(dialogs.Requests()[0].caption, "Select the file");
        EXPECT_EQ(dialogs.Requests()[0].filter, "PDF files (*.pdf)");
        EXPECT_EQ(mail.Arguments(), (QStringList{"--subject", "Tavrin permutation", "--attach",
                                                 QString::fromStdString(picked)}));
        // The failing command gives only the send message, with no save step involved.
        EXPECT_EQ(Messages().Texts(), exitStatus == 0 ? Texts{} : Texts{"Failed to send email!"});
        EXPECT_EQ(ReadWholeFile(picked), "%PDF-1.4 the user's own file")
            << "exit status " << exitStatus;
    }
    // A picked file is sent as it is, so no temporary report is made.
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(ResultExportTest, WithNoQueryOnlyThePickedPdfCanBeMailed)
{
    // Leaves the screen with no query.
    screen_->ResetView();
    for (int command : {ID_SAVE_PDF_ALL, ID_SAVE_PDF_CHECKED, ID_EMAIL_ALL, ID_EMAIL_CHECKED})
        EXPECT_FALSE(Enabled(command)) << command;
    // Mailing a picked PDF needs no query, so it stays enabled.
    EXPECT_TRUE(Enabled(ID_EMAIL_PDF));
}

}  // namespace
