// A headless command reads the dataset and never writes it: not the open's write test, not an
// upgrade, not the engine's own bookkeeping. Its bytes and its time stamp stay as they were,
// so an export run by root cannot change the installed template sample either.
#include "tests/cli/RunTavrin.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct FileState {
    std::string bytes;
    long long seconds = 0;
    long long nanoseconds = 0;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return {ReadWholeFile(path), static_cast<long long>(status.st_mtim.tv_sec),
            static_cast<long long>(status.st_mtim.tv_nsec)};
}

}  // namespace

TEST(ReadingLeavesTheDataset, EveryHeadlessReadLeavesItsBytesAndTimeStamp)
{
    const struct {
        const char* option;
        const char* output;
    } commands[] = {
        {"--csv", "out.csv"},
        {"--pdf", "out.pdf"},
        {"--report", "out.mox"},
        {"--item-report", "items.mox"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.option);
        TempFolder folder;
        const std::string dataset = CopySampleDataset(folder);
        ASSERT_FALSE(dataset.empty());
        const FileState before = StateOf(dataset);
        const RunResult run = RunTavrin({"--query", "Heavy ore minerals", command.option,
                                         QString::fromStdString(folder.Path(command.output)),
                                         QString::fromStdString(dataset)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(StateOf(dataset) == before) << "the dataset was written";
    }
}
