// Replacing a file whole, writing through what is not a plain file.
#include "platform/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMostLinksFollowed = 40;  // the kernel's own limit

std::string SystemText(int number) { return std::strerror(number); }

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using Stream = std::unique_ptr<std::FILE, FileCloser>;

// What a write of a path meets.
struct Target {
    enum Kind { Plain, Folder, Other } kind = Plain;
    std::string path;   // the file written: the final target of links for a plain file
    int keptMode = -1;  // the permission bits of an existing plain file; -1: a new file
};

Target Examine(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {Target::Plain, FinalTarget(path)};
    if (S_ISDIR(status.st_mode))
        return {Target::Folder, path};
    // Written by its own name: opening it follows every link, also the kernel's own ones
    // (/dev/stdout), whose text names no file.
    if (!S_ISREG(status.st_mode))
        return {Target::Other, path};
    return {Target::Plain, FinalTarget(path), int(status.st_mode & 07777)};
}

// A writer's failure: its own text, else the system's text of errno, else a plain sentence.
std::string WriterFailure(std::string text, int number)
{
    if (!text.empty())
        return text;
    return number != 0 ? SystemText(number) : "the content could not be written";
}

// Flushes and closes `out`, first making its data reach the disk when `sync` is set. 0 or the
// errno of the first step that failed.
int FinishStream(Stream& out, bool sync)
{
    int failure = 0;
    if (std::fflush(out.get()) != 0 || std::ferror(out.get()))
        failure = errno != 0 ? errno : EIO;
    if (failure == 0 && sync && ::fsync(::fileno(out.get())) != 0)
        failure = errno;
    if (std::fclose(out.release()) != 0 && failure == 0)
        failure = errno;
    return failure;
}

// Runs `write` on `out` and finishes the stream; false with `error` set when anything failed.
bool StreamInto(Stream& out, const StreamWriter& write, bool sync, std::string& error)
{
    errno = 0;
    if (!write(out.get())) {
        error = WriterFailure({}, errno);
        return false;
    }
    if (const int failure = FinishStream(out, sync)) {
        error = SystemText(failure);
        return false;
    }
    return true;
}

bool RunNamedWriter(const NamedFileWriter& write, const std::string& scratch, std::string& error)
{
    std::string why;
    errno = 0;
    if (write(scratch, why))
        return true;
    error = WriterFailure(why, errno);
    return false;
}

// Makes the content of the file `path` reach the disk (a named writer may have put a new file
// under that name, so it is opened afresh).
bool SyncByName(const std::string& path, std::string& error)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int failure = descriptor < 0 ? errno : 0;
    if (failure == 0 && ::fsync(descriptor) != 0)
        failure = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    if (failure != 0)
        error = SystemText(failure);
    return failure == 0;
}

// A rename is kept across a crash once the folder that holds the name is on the disk.
void SyncFolder(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// A new temporary file, removed again when the object goes unless it was put in place.
class Scratch {
public:
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }

    // Creates the file `fixedName`, or a new name beside `besidePath` when that is empty, with
    // the permission bits `keptMode` (negative: the default mode of a new file).
    bool Create(const std::string& besidePath, const std::string& fixedName, int keptMode,
                std::string& error)
    {
        static std::atomic<unsigned> serial{0};
        const int flags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC;
        if (!fixedName.empty()) {
            ::unlink(fixedName.c_str());  // left over from an interrupted run
            path_ = fixedName;
            descriptor_ = ::open(path_.c_str(), flags, 0666);
        } else {
            for (int attempt = 0; attempt < 100 && descriptor_ < 0; ++attempt) {
                path_ = besidePath + "." + std::to_string(::getpid()) + "-" +
                        std::to_string(++serial) + ".tmp";
                descriptor_ = ::open(path_.c_str(), flags, 0666);
                if (descriptor_ < 0 && errno != EEXIST)
                    break;
            }
        }
        if (descriptor_ < 0) {
            error = SystemText(errno);
            path_.clear();
            return false;
        }
        // Set before any content is written, so a private file's content is never readable
        // by others. A file system without permission bits keeps its own.
        if (keptMode >= 0)
            ::fchmod(descriptor_, mode_t(keptMode));
        return true;
    }

    const std::string& Path() const { return path_; }

    // The file as a stream that owns its descriptor from now on.
    Stream TakeStream(std::string& error)
    {
        Stream out(::fdopen(descriptor_, "wb"));
        if (!out)
            error = SystemText(errno);
        else
            descriptor_ = -1;
        return out;
    }

    // Closes the descriptor: the writer opens the file by name.
    void CloseDescriptor()
    {
        ::close(descriptor_);
        descriptor_ = -1;
    }

    // Renames the file over `target`; it is no longer removed.
    bool PutInPlace(const std::string& target, std::string& error)
    {
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            error = SystemText(errno);
            return false;
        }
        path_.clear();
        SyncFolder(FolderOf(target));
        return true;
    }

private:
    std::string path_;
    int descriptor_ = -1;
};

// Opens what is not a plain file for writing, truncated where that applies, never creating it.
int OpenForWritingThrough(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
}

bool WriteThrough(const std::string& path, const StreamWriter& write, std::string& error)
{
    const int descriptor = OpenForWritingThrough(path);
    if (descriptor < 0) {
        error = SystemText(errno);
        return false;
    }
    Stream out(::fdopen(descriptor, "wb"));
    if (!out) {
        error = SystemText(errno);
        ::close(descriptor);
        return false;
    }
    return StreamInto(out, write, false, error);
}

// Writes all of `size` bytes; false with errno set.
bool WriteAll(int descriptor, const char* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t wrote = ::write(descriptor, bytes, size);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (wrote == 0)
                errno = EIO;
            return false;
        }
        bytes += wrote;
        size -= size_t(wrote);
    }
    return true;
}

// Copies the whole file `source` into the target opened for writing through.
bool CopyThrough(const std::string& source, const std::string& target, std::string& error)
{
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        error = SystemText(errno);
        return false;
    }
    const int to = OpenForWritingThrough(target);
    int failure = to < 0 ? errno : 0;
    char buffer[64 * 1024];
    while (failure == 0) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failure = errno;
        if (got <= 0)
            break;
        if (!WriteAll(to, buffer, size_t(got)))
            failure = errno;
    }
    if (to >= 0 && ::close(to) != 0 && failure == 0)
        failure = errno;
    ::close(from);
    if (failure != 0)
        error = SystemText(failure);
    return failure == 0;
}

// A named writer's content for what is not a plain file: made in the system's temporary
// folder, where a writer can seek, then copied through.
bool WriteThroughByName(const std::string& path, const NamedFileWriter& write, std::string& error)
{
    std::error_code failure;
    const std::string folder = std::filesystem::temp_directory_path(failure).string();
    Scratch staging;
    if (!staging.Create((failure ? std::string("/tmp") : folder) + "/replace", {}, -1, error))
        return false;
    staging.CloseDescriptor();
    return RunNamedWriter(write, staging.Path(), error) && CopyThrough(staging.Path(), path, error);
}

bool RefuseEmptyOrFolder(const std::string& path, const Target& target, std::string& error)
{
    if (path.empty()) {
        error = SystemText(ENOENT);
        return true;
    }
    if (target.kind == Target::Folder) {
        error = SystemText(EISDIR);
        return true;
    }
    return false;
}

}  // namespace

std::string FinalTarget(const std::string& path)
{
    std::string current = path;
    for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length <= 0)
            return current;
        link.resize(size_t(length));
        current = link.front() == '/' ? link : FolderOf(current) + "/" + link;
    }
    return current;  // a loop of links: opening or renaming it reports the loop
}

bool ReplaceFile(const std::string& path, const StreamWriter& write, std::string& error)
{
    const Target target = Examine(path);
    if (RefuseEmptyOrFolder(path, target, error))
        return false;
    if (target.kind == Target::Other)
        return WriteThrough(target.path, write, error);
    Scratch scratch;
    if (!scratch.Create(target.path, {}, target.keptMode, error))
        return false;
    Stream out = scratch.TakeStream(error);
    return out && StreamInto(out, write, true, error) && scratch.PutInPlace(target.path, error);
}

bool ReplaceFileByName(const std::string& path, const NamedFileWriter& write, std::string& error,
                       const std::string& scratchPath)
{
    const Target target = Examine(path);
    if (RefuseEmptyOrFolder(path, target, error))
        return false;
    if (target.kind == Target::Other)
        return WriteThroughByName(target.path, write, error);
    Scratch scratch;
    if (!scratch.Create(target.path, scratchPath, target.keptMode, error))
        return false;
    scratch.CloseDescriptor();
    return RunNamedWriter(write, scratch.Path(), error) && SyncByName(scratch.Path(), error) &&
           scratch.PutInPlace(target.path, error);
}
