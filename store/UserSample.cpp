/*
 * Finds or makes the user's own copy of the sample dataset. The copy's folder comes from
 * XDG_DATA_HOME, or else from the home folder. An existing regular file at the copy's path is
 * returned as it is. Otherwise the template's sample is copied to a partial file named after the
 * process id, hard-linked into place, and the partial file is then removed, whether or not the
 * link was made.
 */
#include "store/UserSample.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSampleName = "sample.tvd";

// Uses HOME when it is set and non-empty, else the password entry of the real user id. When both
// are missing the result is empty, and the sample folder then becomes relative to the working
// folder.
std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

// Copies `source` to the new file `partial`, readable and writable by its owner whatever the
// template's permission bits are (an installed template is often read-only).
bool CopyToPartial(const std::string& source, const std::string& partial, std::string& error)
{
    std::error_code failure;
    // Overwriting replaces a partial file left by an earlier process that had the same id.
    fs::copy_file(source, partial, fs::copy_options::overwrite_existing, failure);
    if (!failure)
        fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, failure);
    if (failure) {
        error = "cannot copy the sample dataset to " + partial + ": " + failure.message();
        return false;
    }
    return true;
}

}  // namespace

std::string UserSampleFolder()
{
    // Relative values are invalid for the XDG variables and are ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return (fs::path(data) / "tavrin").lexically_normal().string();
    return (fs::path(HomeFolder()) / ".local/share/tavrin").lexically_normal().string();
}

std::string UserSamplePath() { return (fs::path(UserSampleFolder()) / kSampleName).string(); }

std::string TemplateSamplePath(const std::string& templateDir)
{
    if (templateDir.empty())
        return {};
    std::error_code failure;
    const fs::path sample = fs::path(templateDir) / kSampleName;
    // The error_code overload makes a missing or unreadable folder give an empty path instead of
    // throwing.
    return fs::is_regular_file(sample, failure) ? fs::absolute(sample).lexically_normal().string()
                                                : std::string();
}

std::string EnsureUserSample(const std::string& templateDir, std::string& error)
{
    std::error_code failure;
    const std::string copy = UserSamplePath();
    // symlink_status counts even a dangling link as present. is_regular_file then follows the
    // link, so a link to a dataset is accepted, while a dangling link or a folder is an error.
    if (fs::exists(fs::symlink_status(copy, failure))) {
        if (fs::is_regular_file(copy, failure))
            return copy;
        error = copy + " is not a dataset file";
        return {};
    }
    const std::string source = TemplateSamplePath(templateDir);
    if (source.empty()) {
        error = "there is no sample dataset in " +
                (templateDir.empty() ? "the template folder" : templateDir);
        return {};
    }
    fs::create_directories(UserSampleFolder(), failure);
    if (failure) {
        error = "cannot make the folder " + UserSampleFolder() + ": " + failure.message();
        return {};
    }
    // The process id in the name stops two programs that make the copy at once from writing the
    // same partial file.
    const std::string partial = copy + ".part-" + std::to_string(::getpid());
    if (!CopyToPartial(source, partial, error)) {
        fs::remove(partial, failure);
        return {};
    }
    // A hard link never replaces a file: a copy that another program made meanwhile stays.
    const bool linked = ::link(partial.c_str(), copy.c_str()) == 0 || errno == EEXIST;
    // The error text is taken now, because fs::remove below may change errno.
    const std::string reason = std::strerror(errno);
    fs::remove(partial, failure);
    if (!linked) {
        error = "cannot write " + copy + ": " + reason;
        return {};
    }
    return copy;
}
