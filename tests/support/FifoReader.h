// A named pipe with a reader on another thread, for tests of writers that must write into a pipe
// instead of replacing it. The reader takes everything until the last writer closes the pipe.
// Finish() never hangs: a reader still waiting for a writer (because the code under test never
// opened the pipe) is released through a handle kept on the pipe itself, so even a pipe that was
// wrongly replaced by a plain file lets the test end and fail.
#pragma once

#include <atomic>
#include <string>
#include <thread>

class FifoReader {
public:
    // Makes the named pipe `path` (which must not exist) and starts reading it.
    explicit FifoReader(std::string path);
    ~FifoReader();
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // Waits for the reader to end and answers what it read.
    std::string Finish();

    // Whether `path` names a named pipe (not following a link).
    static bool IsFifo(const std::string& path);

private:
    std::string path_;
    int handle_ = -1;  // O_PATH on the pipe, to reach it even after its name was taken
    std::string read_;
    std::atomic<bool> ended_{false};
    std::thread reader_;
};
