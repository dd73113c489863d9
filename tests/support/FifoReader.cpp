#include "tests/support/FifoReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FifoReader::FifoReader(std::string path) : path_(std::move(path))
{
    EXPECT_EQ(::mkfifo(path_.c_str(), 0644), 0) << path_;
    handle_ = ::open(path_.c_str(), O_PATH | O_CLOEXEC);
    EXPECT_GE(handle_, 0) << path_;
    reader_ = std::thread([this] {
        const int descriptor = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            ended_ = true;
            return;
        }
        char buffer[4096];
        for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) != 0;) {
            if (got > 0)
                read_.append(buffer, size_t(got));
            else if (errno != EINTR)
                break;
        }
        ::close(descriptor);
        ended_ = true;
    });
}

FifoReader::~FifoReader() { Finish(); }

std::string FifoReader::Finish()
{
    if (reader_.joinable()) {
        // A writer for a moment releases a reader still waiting to open the pipe; while the
        // reader has not reached its open yet there is no reader and the open fails, so it is
        // tried until the reader has ended.
        const std::string self = "/proc/self/fd/" + std::to_string(handle_);
        while (!ended_) {
            const int release = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (release >= 0)
                ::close(release);
            std::this_thread::yield();
        }
        reader_.join();
    }
    if (handle_ >= 0) {
        ::close(handle_);
        handle_ = -1;
    }
    return read_;
}

bool FifoReader::IsFifo(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}
