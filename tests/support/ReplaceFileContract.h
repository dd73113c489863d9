// What replacing a file promises (platform/ReplaceFile.h, shared by the program and the print
// engine). A test program instantiates the suite with a type that names the two functions:
//
//   struct ProgramCopy {
//       static constexpr auto Replace = &ReplaceFile;
//       static constexpr auto ReplaceByName = &ReplaceFileByName;
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(Program, ReplaceFileContract, ProgramCopy);
//
// Every case runs both kinds of writer: one that streams into the open file, one that opens
// the temporary file by its name.
#pragma once

#include "tests/support/FifoReader.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace replace_file_contract {

// Stream hands the writer an open FILE*, and ByName hands it the path of the scratch file.
enum class Way { Stream, ByName };
inline const char* NameOf(Way way) { return way == Way::Stream ? "streamed" : "by name"; }
// Every case loop runs over both entries, so each expectation is checked once per entry point.
constexpr Way kBothWays[] = {Way::Stream, Way::ByName};

// Sorted, so that comparisons with expected name lists do not depend on the order in which the
// directory lists its entries; a missing folder makes directory_iterator throw.
inline std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the permission, setuid, setgid and sticky bits only, and answers -1 when stat fails; stat
// follows links, so a link reports its target's mode.
inline int ModeOf(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// lstat does not follow the link, so this sees the link itself.
inline bool IsLink(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// True only when fwrite took every byte; writes are buffered, so a full disk may show up only at a
// flush or close.
inline bool WriteBytes(std::FILE* out, const std::string& bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

// Deleter for unique_ptr, so the scratch file is closed on every path out of the writer, including
// a throw.
struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// How a writer of a case behaves.
enum class Writes {
    Whole,           // everything, and says so
    HalfThenFails,   // half the bytes, then reports a failure
    Throws,          // half the bytes, then an exception
    IgnoresFailure,  // everything, says so whatever its writes answered
};

// Sets the umask for the life of the object.
class UmaskScope {
public:
    // umask answers the previous mask, which the destructor puts back.
    explicit UmaskScope(mode_t mask) : saved_(::umask(mask)) {}
    ~UmaskScope() { ::umask(saved_); }

private:
    mode_t saved_;
};

// Lets no file of this process grow beyond `limit` bytes for the life of the object: writes
// fail as on a full disk.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored, so a write beyond the limit fails with EFBIG ("File too large") instead
    // of ending the process; only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // The limit is lifted before the old handler returns, so no oversized write can raise SIGXFSZ
    // under the default action in between.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace replace_file_contract

template <class Copy>
class ReplaceFileContract : public ::testing::Test {
protected:
    using Way = replace_file_contract::Way;
    using Writes = replace_file_contract::Writes;

    // Writes `bytes` to `path` the way asked, the writer behaving as `writes` says; counts the
    // writer's runs in runs_.
    bool Write(Way way, const std::string& path, const std::string& bytes, std::string& error,
               Writes writes = Writes::Whole, const std::string& scratchName = {})
    {
        // Shared by both entry points. Each call counts a run; for example, with "new content" (11
        // bytes), HalfThenFails and Throws write "new c" (11 / 2 = 5 bytes) and then fail or
        // throw.
        const auto fill = [&](std::FILE* out) {
            ++runs_;
            if (writes == Writes::IgnoresFailure) {
                replace_file_contract::WriteBytes(out, bytes);
                return true;
            }
            if (writes == Writes::Whole)
                return replace_file_contract::WriteBytes(out, bytes);
            replace_file_contract::WriteBytes(out, bytes.substr(0, bytes.size() / 2));
            // Pushes the half-written bytes into the file, so the cases check that a partly
            // written scratch file is removed, not merely that buffered data was dropped.
            std::fflush(out);
            if (writes == Writes::Throws)
                throw std::runtime_error("the writer gave up");
            return false;
        };
        if (way == Way::Stream)
            return Copy::Replace(path, fill, error);
        // The by-name writer records every scratch path it is given, so a test can see which name
        // the implementation chose.
        return Copy::ReplaceByName(
            path,
            [&](const std::string& scratch, std::string& why) {
                scratches_.push_back(scratch);
                std::unique_ptr<std::FILE, replace_file_contract::Closer> out(
                    std::fopen(scratch.c_str(), "r+b"));
                if (!out) {
                    why = "the scratch file cannot be opened";
                    return false;
                }
                // A failing fflush counts as a failed write, which is how a full disk reaches a
                // Whole writer whose fwrite succeeded into the buffer.
                const bool filled = fill(out.get()) && std::fflush(out.get()) == 0;
                // Only HalfThenFails gives its own reason; in the other failing cases why stays
                // empty, and the implementation has to supply the error text itself.
                if (!filled && writes == Writes::HalfThenFails)
                    why = "the writer's own reason";
                return filled;
            },
            error, scratchName);
    }

    // Scratch folder of the case; Root gives its path and WriteFile and Path work inside it.
    TempFolder folder_;
    // Reset by the tests that check the writer never ran.
    int runs_ = 0;
    // Every scratch path the by-name writer was given, in order.
    std::vector<std::string> scratches_;
};

TYPED_TEST_SUITE_P(ReplaceFileContract);

TYPED_TEST_P(ReplaceFileContract, ThePlainFileBehindTheNameIsReplacedAndLinksStay)
{
    using namespace replace_file_contract;
    const std::string root = this->folder_.Root();
    // One row per situation; each row runs once per entry point in a folder that is emptied first.
    const struct {
        const char* why;
        std::vector<std::pair<std::string, std::string>> files;  // name, old content
        std::vector<std::pair<std::string, std::string>> links;  // name, where it points
        int oldMode;         // given to the file written, -1 for none
        std::string output;  // the name written
        std::string lands;   // the file that gets the content
        int expectedMode;
    } cases[] = {
        {"a plain file is replaced and keeps its permission bits",
         {{"out.txt", "old content, longer than the new"}},
         {},
         0640,
         "out.txt",
         "out.txt",
         0640},
        {"a private file stays private",
         {{"out.txt", "old"}},
         {},
         0600,
         "out.txt",
         "out.txt",
         0600},
        {"a new file gets 0666 less the umask (027 here)", {}, {}, -1, "new.txt", "new.txt", 0640},
        {"a symbolic link is followed: its target is replaced, the link kept",
         {{"real.txt", "old"}},
         {{"link.txt", "real.txt"}},
         0604,
         "link.txt",
         "real.txt",
         0604},
        {"a link into another folder replaces the file there, beside it",
         {{"other/real.txt", "old"}},
         {{"link.txt", "other/real.txt"}},
         0644,
         "link.txt",
         "other/real.txt",
         0644},
        {"a relative link counts from its own folder, a chain is followed to its end",
         {{"real.txt", "old"}},
         {{"other/first.txt", "../second.txt"}, {"second.txt", "real.txt"}},
         0640,
         "other/first.txt",
         "real.txt",
         0640},
        {"a link to no file yet makes its target and stays a link",
         {},
         {{"link.txt", "later.txt"}},
         -1,
         "link.txt",
         "later.txt",
         0640},
    };
    // Makes the mode of a new file predictable: 0666 & ~027 = 0640, the mode the new-file and
    // dangling-link rows expect.
    const UmaskScope mask(027);
    for (const auto& c : cases) {
        for (Way way : kBothWays) {
            SCOPED_TRACE(std::string(c.why) + ", " + NameOf(way));
            // Empties the root, "other" included, so no row sees files left by the one before.
            for (const std::string& name : Entries(root))
                std::filesystem::remove_all(root + "/" + name);
            // "other" always exists, so links into it resolve and Entries on it does not throw.
            std::filesystem::create_directory(root + "/other");
            for (const auto& [name, content] : c.files)
                this->folder_.WriteFile(name, content);
            for (const auto& [name, pointsTo] : c.links)
                ASSERT_EQ(::symlink(pointsTo.c_str(), this->folder_.Path(name).c_str()), 0);
            // chmod follows links, so the mode is set on the file at c.lands.
            if (c.oldMode >= 0) {
                ASSERT_EQ(::chmod(this->folder_.Path(c.lands).c_str(), mode_t(c.oldMode)), 0);
            }
            // Snapshots of both folders, taken before the write, to show later that nothing else
            // was added or left behind.
            const std::vector<std::string> before = Entries(root);
            const std::vector<std::string> otherBefore = Entries(root + "/other");

            std::string error;
            ASSERT_TRUE(this->Write(way, this->folder_.Path(c.output), "new", error)) << error;
            EXPECT_EQ(ReadWholeFile(this->folder_.Path(c.lands)), "new");
            EXPECT_EQ(ModeOf(this->folder_.Path(c.lands)), c.expectedMode);
            for (const auto& [name, pointsTo] : c.links)
                EXPECT_TRUE(IsLink(this->folder_.Path(name))) << name << " is no longer a link";
            // No temporary file is left, in either folder; only the new file was added.
            std::vector<std::string> expected = before, expectedOther = otherBefore;
            // The landed file's name is added to the list of its own folder only when it was not
            // there before; for the dangling link, root goes from {link.txt, other} to {later.txt,
            // link.txt, other}.
            const std::string landed = std::filesystem::path(c.lands).filename().string();
            auto& list = c.lands.rfind("other/", 0) == 0 ? expectedOther : expected;
            if (std::find(list.begin(), list.end(), landed) == list.end())
                list.push_back(landed);
            std::sort(expected.begin(), expected.end());
            std::sort(expectedOther.begin(), expectedOther.end());
            EXPECT_EQ(Entries(root), expected);
            EXPECT_EQ(Entries(root + "/other"), expectedOther);
        }
    }
}

TYPED_TEST_P(ReplaceFileContract, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    using namespace replace_file_contract;
    const std::string path = this->folder_.Path("out.txt");
    const std::string old = "the old content, which must survive";
    // 64 KiB, well past the 4096-byte limit set below, so the write runs into the limit.
    const std::string large(64 * 1024, 'n');
    const struct {
        const char* why;
        Writes writes;
        std::string content;
        bool fullDisk;
        // nullptr expects an exception, "" expects any non-empty error, and other text expects
        // exactly that error.
        const char* error;  // empty: the writer's exception
    } cases[] = {
        {"a writer that fails halfway", Writes::HalfThenFails, "new content", false, ""},
        {"a writer that throws halfway: the exception passes, the file is cleaned up",
         Writes::Throws, "new content", false, nullptr},
        {"a full disk is caught even when the writer does not look at its writes",
         Writes::IgnoresFailure, large, true, "File too large"},
        {"a full disk seen by the writer", Writes::Whole, large, true, ""},
    };
    for (const auto& c : cases) {
        for (Way way : kBothWays) {
            // A writer by name owns the writes of its file: only a stream is checked for it.
            if (c.writes == Writes::IgnoresFailure && way == Way::ByName)
                continue;
            SCOPED_TRACE(std::string(c.why) + ", " + NameOf(way));
            this->folder_.WriteFile("out.txt", old);
            std::string error;
            bool replaced = true;
            try {
                // The limit lives inside the try block, so it is lifted before the checks below
                // read the file, even when the writer throws.
                std::unique_ptr<FileSizeLimit> limit;
                if (c.fullDisk)
                    limit = std::make_unique<FileSizeLimit>(4096);
                replaced = this->Write(way, path, c.content, error, c.writes);
            } catch (const std::runtime_error&) {
                // Only the Throws row has a null error, so an exception from any other row fails
                // here.
                EXPECT_EQ(c.error, nullptr) << "no exception expected";
                replaced = false;
            }
            EXPECT_FALSE(replaced);
            EXPECT_EQ(ReadWholeFile(path), old);
            // Only out.txt remains: the scratch file is gone on every failure path.
            EXPECT_EQ(Entries(this->folder_.Root()), std::vector<std::string>{"out.txt"});
            // Exact text for the full disk with an ignoring writer; any text at all for the rows
            // given "".
            if (c.error && *c.error) {
                EXPECT_EQ(error, c.error);
            } else if (c.error) {
                EXPECT_FALSE(error.empty()) << "a failure always says why";
            }
        }
    }
}

TYPED_TEST_P(ReplaceFileContract, WhatCannotBeWrittenIsRefusedWithTheSystemsText)
{
    using namespace replace_file_contract;
    const std::string root = this->folder_.Root();
    std::filesystem::create_directory(root + "/folder");
    this->folder_.WriteFile("folder/keep.txt", "kept");
    const struct {
        const char* why;
        std::string path;
        const char* error;
    } cases[] = {
        {"a folder is never replaced", root + "/folder", "Is a directory"},
        {"a folder that is not there", root + "/missing/out.txt", "No such file or directory"},
        {"no name at all", "", "No such file or directory"},
    };
    for (const auto& c : cases) {
        for (Way way : kBothWays) {
            SCOPED_TRACE(std::string(c.why) + ", " + NameOf(way));
            // Reset, so the check below counts only this call.
            this->runs_ = 0;
            std::string error;
            EXPECT_FALSE(this->Write(way, c.path, "new", error));
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(this->runs_, 0) << "the writer never ran";
            // Nothing new appears in the root, neither a file nor a scratch file.
            EXPECT_EQ(Entries(root), std::vector<std::string>{"folder"});
            EXPECT_EQ(ReadWholeFile(root + "/folder/keep.txt"), "kept");
        }
    }
}

TYPED_TEST_P(ReplaceFileContract, AFolderThatCannotBeWrittenKeepsTheOldFile)
{
    using namespace replace_file_contract;
    // Root ignores permission bits, so the refusal this test needs would not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop the superuser";
    const std::string locked = this->folder_.Path("locked");
    std::filesystem::create_directory(locked);
    const std::string path = this->folder_.WriteFile("locked/out.txt", "old");
    // Without write permission on the folder, no scratch file can be created beside out.txt, and
    // out.txt cannot be renamed over.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    for (Way way : kBothWays) {
        SCOPED_TRACE(NameOf(way));
        std::string error;
        EXPECT_FALSE(this->Write(way, path, "new", error));
        EXPECT_EQ(error, "Permission denied");
        EXPECT_EQ(ReadWholeFile(path), "old");
        EXPECT_EQ(Entries(locked), std::vector<std::string>{"out.txt"});
    }
    ::chmod(locked.c_str(), 0755);
}

TYPED_TEST_P(ReplaceFileContract, ANamedPipeIsWrittenThroughToItsReaderAndStaysAPipe)
{
    using namespace replace_file_contract;
    // A writer by name builds its content in the temporary folder first: it must be empty again.
    const TempFolder temporary;
    // Saved so that the value TMPDIR had before the test can be put back at its end.
    const std::string savedTemporary = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", temporary.Root().c_str(), 1);
    // Larger than a pipe buffers, so the write cannot complete unless the reader keeps reading.
    const std::string content(200 * 1024, 'p');  // more than the pipe holds at once
    for (Way way : kBothWays) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::string(NameOf(way)) + (throughLink ? ", through a link" : ""));
            const std::string pipe = this->folder_.Path("pipe");
            const std::string link = this->folder_.Path("link");
            // Clears the previous round's pipe and link; remove answers false for a name that is
            // absent instead of throwing.
            std::filesystem::remove(pipe);
            std::filesystem::remove(link);
            FifoReader reader(pipe);
            // The link is made in both rounds, so the expected folder listing is the same; only
            // the name written through changes.
            ASSERT_EQ(::symlink("pipe", link.c_str()), 0);
            std::string error;
            EXPECT_TRUE(this->Write(way, throughLink ? link : pipe, content, error)) << error;
            EXPECT_EQ(reader.Finish(), content);
            EXPECT_TRUE(FifoReader::IsFifo(pipe)) << "the pipe was replaced";
            EXPECT_TRUE(IsLink(link));
            EXPECT_EQ(Entries(this->folder_.Root()), (std::vector<std::string>{"link", "pipe"}));
            EXPECT_TRUE(Entries(temporary.Root()).empty());
        }
    }
    // An empty saved value and an unset variable are both restored as unset.
    if (savedTemporary.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", savedTemporary.c_str(), 1);
}

TYPED_TEST_P(ReplaceFileContract, AGivenScratchNameIsUsedAfterALeftOverFileOfThatName)
{
    using namespace replace_file_contract;
    const std::string path = this->folder_.WriteFile("data.db", "old");
    // Content longer than "new", so a scratch file that was not emptied would show through.
    const std::string scratch = this->folder_.WriteFile("data.tmp", "left over from a crash");
    std::string error;
    ASSERT_TRUE(this->Write(Way::ByName, path, "new", error, Writes::Whole, scratch)) << error;
    // The given name is used, and used alone: no second scratch file was made.
    EXPECT_EQ(this->scratches_, std::vector<std::string>{scratch});
    // The writer opens the scratch file with "r+b", which does not truncate; writing "new" over
    // the leftover file would give "newt over from a crash".
    EXPECT_EQ(ReadWholeFile(path), "new") << "the writer started from an empty file";
    // The scratch name is gone once the file has been renamed over data.db.
    EXPECT_EQ(Entries(this->folder_.Root()), std::vector<std::string>{"data.db"});
}

// Every TYPED_TEST_P of the suite must be listed here, or the suite does not register.
REGISTER_TYPED_TEST_SUITE_P(ReplaceFileContract, ThePlainFileBehindTheNameIsReplacedAndLinksStay,
                            AFailedWriteLeavesTheOldFileAndNoTemporaryFile,
                            WhatCannotBeWrittenIsRefusedWithTheSystemsText,
                            AFolderThatCannotBeWrittenKeepsTheOldFile,
                            ANamedPipeIsWrittenThroughToItsReaderAndStaysAPipe,
                            AGivenScratchNameIsUsedAfterALeftOverFileOfThatName);
