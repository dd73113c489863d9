// How the headless exports put their output in place, run through the real program: a named
// pipe is written through to its reader and stays a pipe, a symbolic link is followed and kept
// while the file it names is replaced with its permission bits, a failed write leaves the old
// file and no temporary file, and an output that cannot be written is refused with one line.
#include "tests/cli/RunTavrin.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/FifoReader.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kQuery = "Heavy ore minerals";

// One export of the command line, and how much of its bytes two runs share: the PDF and the
// report file carry the time they were made, so only their headers are compared.
struct OutputKind {
    const char* option;
    size_t comparedBytes;
};
constexpr OutputKind kExports[] = {
    {"--csv", std::string::npos},
    {"--pdf", 8},
    {"--report", 8},
};

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int ModeOf(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

class OutputReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dataset_ = CopySampleDataset(data_);
        ASSERT_FALSE(dataset_.empty());
    }
    QString Q(const std::string& text) const { return QString::fromStdString(text); }

    RunResult RunExport(const char* option, const std::string& output,
                        const std::function<void()>& inChild = {})
    {
        return RunTavrin({"--query", kQuery, option, Q(output), Q(dataset_)}, inChild);
    }
    // What the export writes into a plain new file, made in the dataset's folder.
    std::string Expected(const OutputKind& kind)
    {
        const std::string path = data_.Path(std::string("expected") + kind.option);
        const RunResult run = RunExport(kind.option, path);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string bytes = ReadWholeFile(path);
        EXPECT_FALSE(bytes.empty());
        return bytes;
    }
    static void ExpectSameExport(const std::string& got, const std::string& expected,
                                 const OutputKind& kind)
    {
        EXPECT_GE(got.size(), std::min(kind.comparedBytes, expected.size()));
        EXPECT_EQ(got.substr(0, kind.comparedBytes), expected.substr(0, kind.comparedBytes));
    }

    TempFolder data_;    // the dataset and the expected outputs
    TempFolder folder_;  // the outputs under test, and nothing else
    std::string dataset_;
};

}  // namespace

TEST_F(OutputReplaceTest, ANamedPipeGetsTheOutputAndStaysAPipe)
{
    for (const OutputKind& kind : kExports) {
        SCOPED_TRACE(kind.option);
        const std::string expected = Expected(kind);
        const std::string pipe = folder_.Path(std::string("pipe") + kind.option);
        FifoReader reader(pipe);
        const RunResult run = RunExport(kind.option, pipe);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        ExpectSameExport(reader.Finish(), expected, kind);
        EXPECT_TRUE(FifoReader::IsFifo(pipe)) << "the pipe was replaced by a file";
    }
    EXPECT_EQ(Entries(folder_.Root()),
              (std::vector<std::string>{"pipe--csv", "pipe--pdf", "pipe--report"}))
        << "no temporary file is left";
}

TEST_F(OutputReplaceTest, TheFileBehindTheNameIsReplacedKeepingItsModeAndTheLink)
{
    const struct {
        const char* why;
        bool throughLink;
    } cases[] = {
        {"a plain file is replaced and keeps its permission bits", false},
        {"a link into another folder is kept; the file it names is replaced there", true},
    };
    for (const OutputKind& kind : kExports) {
        const std::string expected = Expected(kind);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.option) + ": " + c.why);
            std::filesystem::remove_all(folder_.Path("files"));
            std::filesystem::remove_all(folder_.Path("out"));
            ASSERT_TRUE(std::filesystem::create_directory(folder_.Path("files")));
            const std::string file = folder_.WriteFile("files/out", "old bytes");
            ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
            if (c.throughLink) {
                ASSERT_EQ(::symlink("files/out", folder_.Path("out").c_str()), 0);
            }
            const std::vector<std::string> before = Entries(folder_.Root());

            const RunResult run =
                RunExport(kind.option, c.throughLink ? folder_.Path("out") : file);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            ExpectSameExport(ReadWholeFile(file), expected, kind);
            EXPECT_EQ(ModeOf(file), 0640);
            if (c.throughLink) {
                EXPECT_TRUE(std::filesystem::is_symlink(folder_.Path("out")));
            }
            EXPECT_EQ(Entries(folder_.Root()), before);
            EXPECT_EQ(Entries(folder_.Path("files")), std::vector<std::string>{"out"})
                << "no temporary file is left beside the file";
        }
    }
}

TEST_F(OutputReplaceTest, AWriteThatFailsHalfwayKeepsTheOldFileAndLeavesNothingElse)
{
    // A dataset that cannot be written is only read: the output is the one file that grows.
    ASSERT_EQ(::chmod(dataset_.c_str(), 0444), 0);
    for (const OutputKind& kind : kExports) {
        SCOPED_TRACE(kind.option);
        const size_t size = Expected(kind).size();
        const std::string path = folder_.WriteFile("out", "old bytes");
        // The program's files may not grow beyond half the output: its write fails as on a
        // full disk (an ignored SIGXFSZ stays ignored across exec).
        const auto halfTheOutput = [size] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(size / 2), rlim_t(size / 2)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
        const RunResult run = RunExport(kind.option, path, halfTheOutput);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.rfind("Tavrin: cannot write " + path + ": ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(ReadWholeFile(path), "old bytes");
        EXPECT_EQ(Entries(folder_.Root()), std::vector<std::string>{"out"});
    }
}

TEST_F(OutputReplaceTest, AnOutputThatMustNotBeWrittenIsRefusedWithOneLine)
{
    const std::string locked = folder_.Path("locked");
    ASSERT_TRUE(std::filesystem::create_directory(locked));
    const std::string inLocked = folder_.WriteFile("locked/out.csv", "old bytes");
    const std::string readOnly = folder_.WriteFile("readonly.csv", "old bytes");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    ASSERT_EQ(::symlink("readonly.csv", folder_.Path("to-readonly.csv").c_str()), 0);
    ASSERT_EQ(::symlink("locked/out.csv", folder_.Path("to-locked.csv").c_str()), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    const struct {
        const char* why;
        std::string output;
        std::string kept;
        const char* says;
        bool stopsOnlyUsers;  // permission bits of a folder do not stop the superuser
    } cases[] = {
        {"a read-only file behind a link", folder_.Path("to-readonly.csv"), readOnly,
         "Selected file is Read Only.", false},
        {"a file in a folder that cannot be written", inLocked, inLocked,
         "the folder cannot be written", true},
        {"a link to a file in a folder that cannot be written", folder_.Path("to-locked.csv"),
         inLocked, "the folder cannot be written", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.stopsOnlyUsers && ::geteuid() == 0) {
            std::printf("skipped under the superuser: %s\n", c.why);
            continue;
        }
        const RunResult run = RunExport("--csv", c.output);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(Has(run.err, c.says)) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(ReadWholeFile(c.kept), "old bytes");
    }
    EXPECT_EQ(Entries(locked), std::vector<std::string>{"out.csv"});
    ::chmod(locked.c_str(), 0755);
}
