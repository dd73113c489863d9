// Replacing a file whole: the one way the program writes a file that may already exist (the CSV,
// PDF and report exports, saved reports, compacted and copied datasets). The new content goes
// into a temporary file beside the target, which is flushed to the disk and then renamed over
// the target, so the target is always the old file or the new one, never half of either; on any
// failure the temporary file is removed and the target is left as it was.
//
// What the target is decides how it is written:
//   - a plain file, or nothing yet: replaced as above. A replaced file keeps its permission bits;
//     a new one gets the default mode (0666 less the umask).
//   - a symbolic link: followed to its final target, which is replaced; the link stays a link.
//   - anything else that exists (a named pipe, a terminal, a device): written through -- opened
//     for writing, truncated where that applies -- and never replaced. A folder is refused.
//
// Written with the standard library and POSIX alone: the program's layers and the print engine
// (which links the platform layer) share it.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// ---- Writers --------------------------------------------------------------------------------

// Streams the new content into `out` (binary, empty, at its start). False when writing failed;
// the system's text of errno is the failure then. It must not close `out`.
using StreamWriter = std::function<bool(std::FILE* out)>;

// Fills the empty plain file `scratchPath` itself, opening it by name: for a writer that needs a
// file it can seek in or that it opens on its own (a database engine, the print engine). False
// with one line in `error` (left empty: the system's text of errno is used).
using NamedFileWriter = std::function<bool(const std::string& scratchPath, std::string& error)>;

// ---- Replacing ------------------------------------------------------------------------------

// Replaces `path` with what `write` streams, or writes it through (see above). False with
// `error` set: the writer's failure or the system's text for the step that failed ("Permission
// denied", "Is a directory", "No space left on device"). A writer's exception passes through
// after the temporary file was removed.
bool ReplaceFile(const std::string& path, const StreamWriter& write, std::string& error);

// The same for a writer that fills a file by name. A target that is not a plain file gets the
// content through a temporary file in the system's temporary folder, copied into it when
// complete. `scratchPath`, when given, is the name of the temporary file beside the target (a
// left-over file of that name is removed first); it must be in the target's folder.
bool ReplaceFileByName(const std::string& path, const NamedFileWriter& write, std::string& error,
                       const std::string& scratchPath = {});

// The file a write of `path` lands on: `path` with the symbolic links of its last component
// followed, also to a final target that does not exist yet; relative links count from the
// folder of the link. A path that is no link is answered as given.
std::string FinalTarget(const std::string& path);
