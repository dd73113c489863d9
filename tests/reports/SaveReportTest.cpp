// The file steps of "Save report as PDF": the report title of each form, the read-only target,
// a file that cannot be written, an old file replaced only by a whole new one, and a list that
// gives no report.
#include "reports/UserName.h"
#include "tests/reports/ExportFixture.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace {

// The texts an outcome tells, in order.
std::vector<std::string> Texts(const Outcome& outcome)
{
    // Collects only the texts, dropping captions, in the order the outcome holds them.
    std::vector<std::string> texts;
    for (const ShownMessage& message : outcome.Messages())
        texts.push_back(message.text);
    return texts;
}

PdfReportRequest Request(const std::string& path, bool allItems)
{
    // Permutation 1 with no name; allItems picks the all-items form or the checked-items form.
    return {.path = path,
            .queryName = "Stock",
            .permutationNumber = 1,
            .permutationName = {},
            .allItems = allItems};
}

TEST_F(ExportTest, EachFormIsTitledForWhatItHolds)
{
    Run(QueryId());
    // One row is checked so that the checked-items form has something to report.
    View().SetChecked(0, true);
    const struct {
        bool allItems;
        const char* title;
    } cases[] = {
        {true, "Tavrin report for Query Report - Stock"},
        {false, "Tavrin report for Item Report"},
    };
    for (const auto& c : cases) {
        const std::string path = Folder().Path(c.allItems ? "all.pdf" : "checked.pdf");
        const Outcome saved = SaveReportAsPdf(Request(path, c.allItems), &View(), Created());
        EXPECT_TRUE(saved);
        EXPECT_TRUE(saved.Messages().empty());
        const std::string info = RunTool("pdfinfo", {QString::fromStdString(path)}).output;
        EXPECT_TRUE(Contains(info, c.title)) << info;
        EXPECT_TRUE(
            Contains(ObjectText(ReadWholeFile(path), 2), "/Creator (" + CurrentUserName() + ")"));
        EXPECT_TRUE(Contains(PageText(path), "Produced By: " + CurrentUserName()));
    }
    EXPECT_TRUE(Messages().Shown().empty());
}

TEST_F(ExportTest, AReadOnlyTargetIsOverwrittenOnceItCanBeWrittenAgain)
{
    Run(QueryId());
    const std::string path = Folder().WriteFile("old.pdf", "old report");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // The file belongs to the test user, so it can be made writable and then replaced.
    const Outcome saved = SaveReportAsPdf(Request(path, true), &View(), Created());
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadWholeFile(path).rfind("%PDF-", 0), 0u);
    EXPECT_TRUE(saved.Messages().empty());
    EXPECT_TRUE(Messages().Shown().empty());
    const ToolRun check = RunTool("qpdf", {"--check", QString::fromStdString(path)});
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST_F(ExportTest, AReadOnlyTargetThatCannotBeMadeWritableIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser can make every file writable";
    // A system file: not ours, so its permissions cannot be changed (nor may it be written).
    const std::string path = "/etc/passwd";
    const std::string before = ReadWholeFile(path);
    Run(QueryId());
    const Outcome saved = SaveReportAsPdf(Request(path, true), &View(), Created());
    EXPECT_FALSE(saved);
    EXPECT_EQ(Texts(saved), std::vector<std::string>{"Selected file is Read Only."});
    // SaveReportAsPdf returns its messages in the outcome and leaves showing them to the caller.
    EXPECT_TRUE(Messages().Shown().empty()) << "the export shows nothing itself";
    EXPECT_EQ(ReadWholeFile(path), before);
}

TEST_F(ExportTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    Run(QueryId());
    const std::string path = Folder().Path("missing/report.pdf");
    const Outcome saved = SaveReportAsPdf(Request(path, true), &View(), Created());
    EXPECT_FALSE(saved);
    EXPECT_EQ(Texts(saved), std::vector<std::string>{"Failed to save PDF file."});
    EXPECT_TRUE(Messages().Shown().empty()) << "the export shows nothing itself";
    // A failed save leaves no partial file behind.
    EXPECT_FALSE(FileExists(path));
}

TEST_F(ExportTest, AnOldFileIsReplacedOnlyByAWholeNewReport)
{
    Run(QueryId());
    const std::string folder = Folder().Path("out");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string path = folder + "/report.pdf";
    // The old content is far larger than the 4 KB limit, and it is written before the limit
    // applies.
    const std::string old(100000, 'x');
    const struct {
        const char* why;
        bool folderInItsPlace;
        bool fullDisk;
        // The default is overridden by each case.
        PdfSaveResult result = PdfSaveResult::NotBuilt;
    } cases[] = {
        {"an old file is replaced whole", false, false, PdfSaveResult::Saved},
        {"a write failing halfway (a full disk) keeps the old file", false, true,
         PdfSaveResult::SaveFailed},
        {"a folder in the file's place is left as it was", true, false, PdfSaveResult::SaveFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears the file or folder that the previous case left at the path.
        std::filesystem::remove_all(path);
        const std::string kept = c.folderInItsPlace ? path + "/keep.txt" : path;
        if (c.folderInItsPlace)
            std::filesystem::create_directory(path);
        // The substr makes the path relative to the "out" folder: "report.pdf", or
        // "report.pdf/keep.txt" when a folder stands in the file's place.
        Folder().WriteFile("out/" + kept.substr(folder.size() + 1), old);

        PdfSaveResult result = PdfSaveResult::NotBuilt;
        {
            // Files of this process may not grow beyond 4 KB meanwhile: writes fail as on a
            // full disk (the report needs more).
            rlimit saved{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending
            // the process.
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            // Only the full-disk case lowers the limit; the others keep the current one.
            small.rlim_cur = c.fullDisk ? 4096 : saved.rlim_cur;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            result = WritePdfReport(Request(path, true), &View(), Created());
            // The limit and the handler are restored before any check, so the assertions below can
            // read and write freely.
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previousHandler);
        }
        EXPECT_EQ(result, c.result);
        if (c.result == PdfSaveResult::Saved) {
            EXPECT_EQ(ReadWholeFile(path).rfind("%PDF-", 0), 0u);
            // No run of x's survives, so none of the old bytes were kept in the new file.
            EXPECT_EQ(ReadWholeFile(path).find("xxxx"), std::string::npos);
        } else {
            EXPECT_EQ(ReadWholeFile(kept), old);
        }
        // Only report.pdf remains: no temporary sibling file is left, and in the folder case the
        // folder itself is still there.
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"report.pdf"})
            << "no temporary file is left";
    }
}

TEST_F(ExportTest, AListWithoutColumnsEndsTheCommandSilentlyAndWritesNothing)
{
    // Run() is never called, so the view has no columns to report.
    const std::string path = Folder().Path("empty.pdf");
    const Outcome saved = SaveReportAsPdf(Request(path, true), &View(), Created());
    EXPECT_FALSE(saved);
    // No message at all: the command ends silently.
    EXPECT_TRUE(saved.Messages().empty());
    EXPECT_TRUE(Messages().Shown().empty());
    EXPECT_FALSE(FileExists(path));
}

TEST(PdfTarget, OnlyAFileWithoutWritePermissionIsChanged)
{
    TempFolder folder;
    const std::string writable = folder.WriteFile("w.pdf", "x");
    ASSERT_EQ(chmod(writable.c_str(), 0640), 0);
    EXPECT_TRUE(MakeTargetWritable(writable));
    struct stat status {};
    ASSERT_EQ(stat(writable.c_str(), &status), 0);
    // Masking with 0777 keeps only the permission bits for the comparison.
    EXPECT_EQ(status.st_mode & 0777, 0640u) << "a writable file keeps its permissions";

    const std::string readOnly = folder.WriteFile("r.pdf", "x");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    EXPECT_TRUE(MakeTargetWritable(readOnly));
    ASSERT_EQ(stat(readOnly.c_str(), &status), 0);
    // 0444 with the owner's write bit 0200 added gives 0644; the group and others bits are left
    // unchanged.
    EXPECT_EQ(status.st_mode & 0777, 0644u) << "only the owner's write permission is added";

    // A path that does not exist yet counts as success, with nothing to change.
    EXPECT_TRUE(MakeTargetWritable(folder.Path("new.pdf"))) << "a new file needs nothing";
}

}  // namespace
