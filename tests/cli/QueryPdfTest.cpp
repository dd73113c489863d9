// The headless PDF report of a stored query, run as a user scripts it: the real program on a
// copy of the sample dataset, without a display; the file checked by qpdf and read back by
// pdftotext and pdfinfo.
#include "cli/CommandLine.h"
#include "tests/cli/RunTavrin.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

#include <sys/stat.h>

namespace {

// True when `part` occurs anywhere in `text`; every check on program output and read-back PDF text
// in this file is this plain substring search, so a match inside a longer line also counts.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Each test gets its own temporary folder holding a fresh copy of the sample dataset, so a test
// that edits the dataset or leaves files behind cannot affect another.
class QueryPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty path means the copy failed, and the ASSERT ends the test before the program is
        // run on nothing.
        dataset_ = CopySampleDataset(folder_);
        ASSERT_FALSE(dataset_.empty());
    }
    QString Dataset() const { return QString::fromStdString(dataset_); }
    // A path inside the temporary folder, as the QString the command-line runner takes; the file
    // need not exist yet.
    QString Out(const std::string& name) const
    {
        return QString::fromStdString(folder_.Path(name));
    }

    TempFolder folder_;
    std::string dataset_;
};

TEST_F(QueryPdfTest, TheReportOfAllItemsIsWrittenAndReadsBack)
{
    const RunResult run =
        RunTavrin({"--query", "Heavy ore minerals", "--pdf", Out("heavy.pdf"), Dataset()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    // qpdf --check exits 0 only for a structurally valid file; warnings can still come with exit
    // 0, so its output is also searched for them.
    const RunResult check = RunProgram("qpdf", {"--check", Out("heavy.pdf")});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_FALSE(Has(check.out + check.err, "WARNING"));

    // The "-" output argument makes pdftotext write to standard output, and UTF-8 encoding lets
    // the expected parts be compared byte for byte.
    const std::string text = RunProgram("pdftotext", {"-enc", "UTF-8", Out("heavy.pdf"), "-"}).out;
    for (const char* part :
         {"Heavy ore minerals", "Permutation number: 1", "Produced By: ", "Links", "Class",
          "Density", "Lustre", "Weight", "Item", "Native silver, Chihuahua", "(Calculation)"})
        EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
    EXPECT_FALSE(Has(text, "Permutation name"));
    const std::string info = RunProgram("pdfinfo", {Out("heavy.pdf")}).out;
    EXPECT_TRUE(Has(info, "Tavrin report for Query Report - Heavy ore minerals")) << info;
    // The && short-circuits, so substr runs only when "Pages:" was found; the text from that label
    // onward must hold " 1" followed by a line end, as in "Pages:           1".
    EXPECT_TRUE(Has(info, "Pages:") && Has(info.substr(info.find("Pages:")), " 1\n")) << info;
}

TEST_F(QueryPdfTest, ItemsNamedInOtherScriptsComeBackFromTheHeadlessReport)
{
    const struct {
        const char* before;
        const char* after;
    } renames[] = {
        {"Native copper, Michigan", "L\xC3\xB3ng J\xC7\x90ng \xE9\xBE\x99\xE4\xBA\x95"},
        {"Native silver, Chihuahua", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"},
        {"Chromite, Guleman", "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0"},
    };
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dataset_.c_str(), &db), SQLITE_OK);
    for (const auto& rename : renames) {
        const std::string sql = std::string("UPDATE ItemSet SET ITEM_IDENTIFIER = '") +
                                rename.after + "' WHERE ITEM_IDENTIFIER = '" + rename.before + "'";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Exactly one changed row per rename proves the old name existed, so a rename that matches
        // nothing fails instead of silently testing the old name.
        EXPECT_EQ(sqlite3_changes(db), 1) << rename.before;
    }
    // Closing the connection before the run leaves the program as the only user of the file.
    sqlite3_close(db);

    const RunResult run =
        RunTavrin({"--query", "Heavy ore minerals", "--pdf", Out("scripts.pdf"), Dataset()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const RunResult check = RunProgram("qpdf", {"--check", Out("scripts.pdf")});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const std::string text =
        RunProgram("pdftotext", {"-enc", "UTF-8", Out("scripts.pdf"), "-"}).out;
    for (const auto& rename : renames)
        EXPECT_TRUE(Has(text, rename.after)) << rename.after << "\n" << text;
    // The literal is split because a hex escape takes every following hex digit, so "\xA9bec"
    // would be read as one escape.
    EXPECT_TRUE(Has(text, "Molybdenite, Qu\xC3\xA9"
                          "bec"))
        << text;
    const std::string fonts = RunProgram("pdffonts", {Out("scripts.pdf")}).out;
    // In pdffonts output the three "yes" columns are embedded, subset and Unicode map, so the
    // names are drawn from an embedded subset font whose text can be extracted; the spacing must
    // match the tool's column layout exactly.
    EXPECT_TRUE(Has(fonts, "CID TrueType      Identity-H       yes yes yes")) << fonts;
}

// Each failure must exit 1, write exactly one line to standard error starting with "Tavrin: ", and
// create no output file.
TEST_F(QueryPdfTest, FailuresGiveOneLineAndLeaveNoFile)
{
    const struct {
        const char* why;
        QStringList arguments;
        std::string output;
    } cases[] = {
        {"a missing dataset",
         {"--query", "Heavy ore minerals", "--pdf", Out("a.pdf"), Out("missing.tvd")},
         "a.pdf"},
        {"an unknown query",
         {"--query", "heavy ore minerals", "--pdf", Out("b.pdf"), Dataset()},
         "b.pdf"},
        {"a folder that does not exist",
         {"--query", "Heavy ore minerals", "--pdf", Out("no/c.pdf"), Dataset()},
         "no/c.pdf"},
    };
    for (const auto& c : cases) {
        const RunResult run = RunTavrin(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.why << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.why << ": " << run.err;
        // rfind with position 0 can only match at the start, so this is a prefix test.
        EXPECT_EQ(run.err.rfind("Tavrin: ", 0), 0u) << run.err;
        EXPECT_FALSE(FileExists(folder_.Path(c.output))) << c.why;
    }
}

TEST_F(QueryPdfTest, AReadOnlyReportIsLeftAlone)
{
    // Without a user to ask, a file marked read-only is not overwritten.
    const std::string path = folder_.WriteFile("kept.pdf", "kept");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const RunResult run =
        RunTavrin({"--query", "Heavy ore minerals", "--pdf", Out("kept.pdf"), Dataset()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.err, "Selected file is Read Only.")) << run.err;
    // The contents written before the run are compared afterwards to show the file was not
    // rewritten.
    EXPECT_EQ(ReadWholeFile(path), "kept");
}

// The parser is tested directly, without starting the program; each rejected list lacks the
// dataset, lacks --query, lacks the value of --pdf, or adds --csv or --checked.
TEST(QueryPdf, TheCommandTakesAQueryAnOutputAndADatasetButNoCheckedForm)
{
    const CommandLine full =
        ParseCommandLine({"--query", "Stock", "--pdf", "out.pdf", "/data/a.tvd"});
    EXPECT_EQ(full.action, CommandLine::Action::QueryPdf);
    EXPECT_EQ(full.queryName, "Stock");
    EXPECT_EQ(full.pdfPath, "out.pdf");
    EXPECT_EQ(full.datasetPath, "/data/a.tvd");
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--query", "Stock", "--pdf", "out.pdf"},
             {"--pdf", "out.pdf", "/data/a.tvd"},
             {"--query", "Stock", "--pdf"},
             {"--query", "Stock", "--pdf", "out.pdf", "--csv", "-", "/data/a.tvd"},
             {"--query", "Stock", "--pdf", "out.pdf", "--checked", "/data/a.tvd"}}) {
        EXPECT_EQ(ParseCommandLine(arguments).action, CommandLine::Action::Invalid)
            << testing::PrintToString(arguments);
    }
    EXPECT_TRUE(Has(UsageText(), "--query NAME --pdf OUT.pdf DATASET.tvd"));
}

}  // namespace
