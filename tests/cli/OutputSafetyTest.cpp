// Headless outputs never destroy what the command reads: an output that is the dataset (or the
// report file being printed) under any name is refused before anything is written, a read-only
// target is left alone even for root, "--new -" makes no file, and a command line naming a file
// the program does not open ends with a message instead of silently.
#include "cli/CommandLine.h"
#include "moxprint.h"
#include "tests/cli/RunTavrin.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Counts newline characters, so a one-line message ending in '\n' gives 1 and a message with no
// trailing newline gives 0.
int LineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Each test gets its own temporary folder holding a fresh copy of the sample dataset, and
// original_ keeps that copy's bytes so any test can check that the dataset was left unchanged.
class OutputSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The copy sits in folder_, so the links and outputs the tests make land beside it.
        dataset_ = CopySampleDataset(folder_);
        ASSERT_FALSE(dataset_.empty());
        original_ = ReadWholeFile(dataset_);
    }
    QString Q(const std::string& text) const { return QString::fromStdString(text); }

    TempFolder folder_;
    std::string dataset_;
    std::string original_;
};

}  // namespace

TEST_F(OutputSafetyTest, OutputOntoTheDatasetIsRefused)
{
    const std::string symbolic = folder_.Path("link.tvd");
    const std::string hard = folder_.Path("hard.csv");
    // The symbolic and hard links name the dataset under other names; the hard link ends in .csv,
    // so the refusal cannot rest on the file's extension.
    ASSERT_EQ(::symlink(dataset_.c_str(), symbolic.c_str()), 0);
    ASSERT_EQ(::link(dataset_.c_str(), hard.c_str()), 0);
    // For a dataset at /tmp/x/sample.tvd this gives /tmp/x/sub/../sample.tvd, which only reaches
    // the dataset once sub exists, hence the mkpath that follows.
    const std::string roundabout =
        folder_.Path("sub/../" + dataset_.substr(dataset_.rfind('/') + 1));
    ASSERT_TRUE(QDir().mkpath(Q(folder_.Path("sub"))));
    const struct {
        const char* why;
        const char* option;
        std::string output;
    } cases[] = {
        {"the dataset's own path", "--csv", dataset_},
        {"a symbolic link to it", "--csv", symbolic},
        {"a hard link to it", "--csv", hard},
        {"a path through another folder", "--csv", roundabout},
        {"the PDF onto the dataset", "--pdf", dataset_},
        {"the PDF onto a hard link", "--pdf", hard},
    };
    for (const auto& c : cases) {
        // The dataset is the last argument, and the output follows its option.
        const RunResult run =
            RunTavrin({"--query", "Heavy ore minerals", c.option, Q(c.output), Q(dataset_)});
        EXPECT_EQ(run.exitCode, 1) << c.why;
        // Nothing on standard output shows the run was refused before any export began.
        EXPECT_EQ(run.out, "") << c.why;
        EXPECT_TRUE(Has(run.err, "the file being read")) << c.why << ": " << run.err;
        EXPECT_EQ(LineCount(run.err), 1) << c.why << ": " << run.err;
        // Checking inside the loop ties a changed dataset to the case that changed it.
        EXPECT_EQ(ReadWholeFile(dataset_), original_) << c.why << ": the dataset was changed";
    }
    // The roles are swapped: the dataset is read through the link while the output names its real
    // path, and this must be refused too.
    const RunResult throughLink =
        RunTavrin({"--query", "Heavy ore minerals", "--csv", Q(dataset_), Q(symbolic)});
    EXPECT_EQ(throughLink.exitCode, 1) << "the dataset named by a link, the output by its own name";
    EXPECT_EQ(ReadWholeFile(dataset_), original_);
}

TEST_F(OutputSafetyTest, ExportingAQueryLeavesTheDatasetByteForByteAsItWas)
{
    // Opening a dataset in the window tests whether it can be written by writing to it; a
    // command that only reads must not.
    const std::string csv = folder_.Path("heavy.csv"), pdf = folder_.Path("heavy.pdf");
    // Runs each export in turn and compares the dataset's bytes after each.
    for (const QStringList& output : {QStringList{"--csv", Q(csv)}, QStringList{"--pdf", Q(pdf)}}) {
        const RunResult run = RunTavrin(QStringList{"--query", "Heavy ore minerals"} + output +
                                        QStringList{Q(dataset_)});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadWholeFile(dataset_), original_) << output.join(' ').toStdString();
    }
}

// QProcess is used directly because the child's standard output must be opened onto the dataset in
// append mode, so "--csv -" would write into the file being read.
TEST_F(OutputSafetyTest, StandardOutputAppendedToTheDatasetIsRefused)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no display variables the program cannot reach a display, as in a script.
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(Q(dataset_), QIODevice::Append);
    process.start(qEnvironmentVariable("TAVRIN_BINARY_DIR") + "/bin/Tavrin",
                  {"--query", "Heavy ore minerals", "--csv", "-", Q(dataset_)});
    // A run that takes longer than 60 seconds fails the test.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(Has(process.readAllStandardError().toStdString(), "standard output"));
    EXPECT_EQ(ReadWholeFile(dataset_), original_);
}

TEST_F(OutputSafetyTest, AReadOnlyCsvTargetIsLeftAloneEvenForRoot)
{
    // Judged by the permission bits, as the PDF export judges them: root could write it anyway.
    const std::string path = folder_.WriteFile("kept.csv", "kept");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const RunResult run =
        RunTavrin({"--query", "Heavy ore minerals", "--csv", Q(path), Q(dataset_)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.err, "Selected file is Read Only.")) << run.err;
    EXPECT_EQ(ReadWholeFile(path), "kept");
}

TEST_F(OutputSafetyTest, PrintingAReportIntoItselfIsRefused)
{
    // Builds a minimal report holding one text item; the test requires MoxWriteDoc to give back 1.
    HMOXDOC doc = MoxOpenDoc(nullptr, "Report", 0);
    MoxWrite(doc, 200, 200, 1000, MOX_FREE, "Text");
    const std::string report = folder_.Path("report.mox");
    ASSERT_EQ(MoxWriteDoc(doc, report.c_str()), 1);
    MoxCloseDoc(doc);
    const std::string before = ReadWholeFile(report);
    // The same path is both the report printed and the file printed to.
    const RunResult run = RunTavrin({"--print", Q(report), "--to", Q(report)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.err, "the file being read")) << run.err;
    EXPECT_EQ(ReadWholeFile(report), before);
}

TEST(CommandLineFiles, NewRefusesStandardOutputAsTheDataset)
{
    // The parser alone already marks "--new -" invalid; the real run then ends with exit code 2,
    // not the 1 of the refusals above.
    EXPECT_EQ(ParseCommandLine({"--new", "-"}).action, CommandLine::Action::Invalid);
    const RunResult run = RunTavrin({"--new", "-"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Has(run.err, "--new needs the path of a file")) << run.err;
    // Checks that no file named "-" was made in the current folder.
    EXPECT_FALSE(FileExists(QDir::current().filePath("-").toStdString()));
}

TEST(CommandLineFiles, ANameThatIsNeitherDatasetNorReportEndsStartUpWithAMessage)
{
    // Going by the table, the .tvd suffix is matched regardless of case, a name ending in .bak
    // after .tvd is invalid, and a dot in a folder name does not count.
    const struct {
        const char* name;
        CommandLine::Action action;
    } cases[] = {
        {"notes.txt", CommandLine::Action::Invalid},
        {"notes", CommandLine::Action::Invalid},
        {"shop.tvd.bak", CommandLine::Action::Invalid},
        {"archive.d/shop", CommandLine::Action::Invalid},
        {"STOCK.TVD", CommandLine::Action::StartGui},
        {"report.mox", CommandLine::Action::StartGui},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCommandLine({c.name}).action, c.action) << c.name;
    // Run for real, an unaccepted name ends with exit code 2 and a message naming both accepted
    // extensions.
    const RunResult run = RunTavrin({"notes.txt"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Has(run.err, "notes.txt is neither a dataset (.tvd) nor a report file (.mox)"))
        << run.err;
}
