// The headless report files of a stored query (--report, --item-report), run as a user scripts
// them: the real program on a copy of the sample dataset, without a display; the report file
// printed into a PDF file by the program (--print REPORT --to OUT.pdf), checked by qpdf and read
// back by pdftotext and pdfinfo.
#include "cli/CommandLine.h"
#include "moxprint.h"
#include "tests/cli/RunTavrin.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>

#include <sys/stat.h>

namespace {

// True when `part` occurs anywhere in `text`, as a plain substring search.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Each test gets its own temporary folder and a fresh copy of the sample dataset; report files go
// into that folder.
class QueryReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dataset_ = CopySampleDataset(folder_);
        ASSERT_FALSE(dataset_.empty());
    }
    QString Dataset() const { return QString::fromStdString(dataset_); }
    QString Out(const std::string& name) const
    {
        return QString::fromStdString(folder_.Path(name));
    }

    // Prints report file `name` into a PDF file that qpdf accepts; answers the PDF's path.
    QString PrintToPdf(const std::string& name)
    {
        const QString pdf = Out(name + ".pdf");
        // The report file is turned into a PDF by a second program run; failures here are EXPECTs,
        // so the caller still gets the path and its own checks on pages and text report what is
        // missing.
        const RunResult print = RunTavrin({"--print", Out(name), "--to", pdf});
        EXPECT_EQ(print.exitCode, 0) << print.err;
        const RunResult check = RunProgram("qpdf", {"--check", pdf});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        return pdf;
    }
    static int Pages(const QString& pdf)
    {
        const std::string info = RunProgram("pdfinfo", {pdf}).out;
        const size_t at = info.find("Pages:");
        // Skips the six characters of "Pages:" and std::stoi skips the padding, so "Pages:
        // 3" gives 3; -1 when pdfinfo printed no page count, as when the file is missing.
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
    static std::string Text(const QString& pdf)
    {
        // -layout keeps each table row on one line of text, so header, row and footer parts are
        // found as printed.
        return RunProgram("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"}).out;
    }

    TempFolder folder_;
    std::string dataset_;
};

// The valid cases all name r.mox and d.tvd, so only they check the parsed paths and the report
// kind; the third case shows that options and dataset may come in any order.
TEST(CommandLine, ParsesTheReportExports)
{
    using Action = CommandLine::Action;
    const struct {
        std::vector<std::string> arguments;
        Action action;
        bool itemReport;
        const char* why;
    } cases[] = {
        {{"--query", "Q", "--report", "r.mox", "d.tvd"},
         Action::QueryReport,
         false,
         "the query report"},
        {{"--query", "Q", "--item-report", "r.mox", "d.tvd"},
         Action::QueryReport,
         true,
         "the item report"},
        {{"d.tvd", "--item-report", "r.mox", "--query", "Q"},
         Action::QueryReport,
         true,
         "any order"},
        {{"--query", "Q", "--report", "r.mox"}, Action::Invalid, false, "no dataset"},
        {{"--query", "Q", "--report", "a.mox", "--item-report", "b.mox", "d.tvd"},
         Action::Invalid,
         false,
         "two reports at once"},
        {{"--query", "Q", "--report", "a.mox", "--pdf", "b.pdf", "d.tvd"},
         Action::Invalid,
         false,
         "a report and a PDF at once"},
        {{"--query", "Q", "--report"}, Action::Invalid, false, "--report needs a file"},
    };
    for (const auto& c : cases) {
        const CommandLine command = ParseCommandLine(c.arguments);
        EXPECT_EQ(command.action, c.action) << c.why;
        if (c.action == Action::QueryReport) {
            EXPECT_EQ(command.itemReport, c.itemReport) << c.why;
            EXPECT_EQ(command.reportPath, "r.mox") << c.why;
            EXPECT_EQ(command.datasetPath, "d.tvd") << c.why;
        }
    }
}

TEST_F(QueryReportTest, TheQueryReportIsSavedAndPrintsWithHeaderTableAndFooter)
{
    const RunResult run =
        RunTavrin({"--query", "Heavy ore minerals", "--report", Out("heavy.mox"), Dataset()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // On success the command is silent on both streams.
    EXPECT_TRUE(run.out.empty() && run.err.empty()) << run.out << run.err;

    const QString pdf = PrintToPdf("heavy.mox");
    const int pages = Pages(pdf);
    ASSERT_GE(pages, 1);
    const std::string text = Text(pdf);
    for (const std::string& part : std::vector<std::string>{
             "Query Report - Heavy ore minerals", "Permutation number: 1", "Produced By: ", "Links",
             "Class", "Density", "Item", "Native silver, Chihuahua", "(Calculation)", "Printed on",
             "Page 1 of " + std::to_string(pages)})
        EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
    EXPECT_FALSE(Has(text, "Permutation name"));
}

// The item report has no query header, and the sample query must give at least three pages, one
// per item.
TEST_F(QueryReportTest, TheItemReportGivesEveryItemOfTheQueryAPage)
{
    const RunResult run =
        RunTavrin({"--query", "Heavy ore minerals", "--item-report", Out("items.mox"), Dataset()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QString pdf = PrintToPdf("items.mox");
    const std::string text = Text(pdf);
    for (const char* part : {"Item Report", "Parameter", "Value", "Note", "Links", "Description",
                             "Native silver, Chihuahua"})
        EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
    EXPECT_FALSE(Has(text, "Permutation number"));
    EXPECT_GE(Pages(pdf), 3);
}

TEST_F(QueryReportTest, AnExistingReportIsReplacedWholeAndAReadOnlyOneIsLeftAlone)
{
    ASSERT_EQ(RunTavrin({"--query", "Heavy ore minerals", "--item-report", Out("r.mox"), Dataset()})
                  .exitCode,
              0);
    const int itemPages = Pages(PrintToPdf("r.mox"));
    ASSERT_EQ(
        RunTavrin({"--query", "Heavy ore minerals", "--report", Out("r.mox"), Dataset()}).exitCode,
        0);
    const QString replaced = PrintToPdf("r.mox");
    // The query report, written second to the same path, has fewer pages than the item report it
    // replaced, so none of the old pages remain in the file.
    EXPECT_LT(Pages(replaced), itemPages) << "the old pages are gone";
    EXPECT_TRUE(Has(Text(replaced), "Query Report - Heavy ore minerals"));

    // The bytes are captured before the file is made read-only, so the refusal can be shown to
    // leave them unchanged.
    const std::string before = ReadWholeFile(folder_.Path("r.mox"));
    ASSERT_EQ(chmod(folder_.Path("r.mox").c_str(), 0444), 0);
    const RunResult refused =
        RunTavrin({"--query", "Heavy ore minerals", "--item-report", Out("r.mox"), Dataset()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(Has(refused.err, "Selected file is Read Only.")) << refused.err;
    EXPECT_EQ(ReadWholeFile(folder_.Path("r.mox")), before);
}

TEST_F(QueryReportTest, FailuresGiveOneLineAndLeaveNoFile)
{
    const struct {
        const char* why;
        QStringList arguments;
        std::string output;
    } cases[] = {
        {"a missing dataset",
         {"--query", "Heavy ore minerals", "--report", Out("a.mox"), Out("missing.tvd")},
         "a.mox"},
        {"an unknown query",
         {"--query", "heavy ore minerals", "--report", Out("b.mox"), Dataset()},
         "b.mox"},
        {"a missing folder",
         {"--query", "Heavy ore minerals", "--item-report", Out("no/c.mox"), Dataset()},
         "no/c.mox"},
    };
    for (const auto& c : cases) {
        const RunResult run = RunTavrin(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.why;
        // Only the presence of the prefix is checked here, not its position.
        EXPECT_TRUE(Has(run.err, "Tavrin: ")) << c.why << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.why << ": " << run.err;
        EXPECT_FALSE(FileExists(folder_.Path(c.output))) << c.why;
    }
    // After the three failures, the folder's only file is the dataset copy, so neither the named
    // outputs nor any intermediate file remain.
    EXPECT_EQ(QDir(QString::fromStdString(folder_.Root())).entryList(QDir::Files).size(), 1)
        << "no scratch file is left behind";
}

}  // namespace
