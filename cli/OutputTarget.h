// Where a headless command may write what it makes. Every command that writes a file (the CSV
// and PDF exports of a stored query, the reports of a dataset, a report file printed into a PDF)
// asks this one check before it starts: the output must not be the file the command reads --
// compared by device and inode, so a second path, a symbolic link or a hard link to it is found
// out -- and an existing file must be writable by its permission bits, judged as the bits say
// and not by access() alone, so a file marked read-only is left alone even when root runs the
// command. A file is written beside the file a symbolic link names, so that folder must take a
// new file; a pipe or a device is written through and needs only to be writable itself.
#pragma once

#include <string>

// Whether the two paths name one existing file (links followed).
bool IsSameFile(const std::string& first, const std::string& second);

// Why a command that reads `inputPath` must not write `outputPath`: one line for the command to
// print ("cannot write OUT: <why>"); empty when it may. "-" stands for standard output, refused
// only when it is the input file itself (a shell appending to it, say).
std::string OutputTargetProblem(const std::string& outputPath, const std::string& inputPath);

// For a command that reads the dataset at `datasetPath` and writes `outputPath`: false, with
// `error` set to the line above, when it must not write there. A dataset that is not there is no
// reason here: the command's run reports it.
bool MayWriteOutputOf(const std::string& datasetPath, const std::string& outputPath,
                      std::string& error);
