// The print engine's own copy of the program's file replacement (platform/ReplaceFile.h): the
// engine is built and installed on its own and links nothing of the program for it. Same
// behaviour, same names, inside the namespace MoxFiles: a report file or a printer set-up file
// is written to a temporary file beside its target, flushed and renamed over it (a failure
// leaves the old file); a symbolic link is followed and kept; a named pipe or a device is
// written through, never replaced; a folder is refused. Replaced files keep their permission
// bits, new ones get 0666 less the umask.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace MoxFiles {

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

}  // namespace MoxFiles
