// The one check of an output path against the input of a headless command.
#include "cli/OutputTarget.h"

#include "platform/ReplaceFile.h"
#include "reports/PDFExport.h"
#include "store/DbConnection.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameFile(const struct stat& first, const struct stat& second)
{
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

bool IsSameFile(const std::string& first, const std::string& second)
{
    struct stat a {
    }, b{};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && SameFile(a, b);
}

std::string OutputTargetProblem(const std::string& outputPath, const std::string& inputPath)
{
    const std::string theInput = inputPath + ", the file being read";
    if (outputPath == "-") {
        struct stat output {
        }, input{};
        const bool same = ::fstat(STDOUT_FILENO, &output) == 0 &&
                          ::stat(inputPath.c_str(), &input) == 0 && SameFile(output, input);
        return same ? "cannot write to standard output: it is " + theInput : std::string();
    }
    const std::string cannot = "cannot write " + outputPath + ": ";
    if (IsSameFile(outputPath, inputPath))
        return cannot + "it is " + theInput;
    // A pipe or a device is written through, by its own name: no folder is written.
    const QFileInfo named(QString::fromStdString(outputPath));
    if (named.exists() && !named.isFile() && !named.isDir())
        return IsWritableFile(outputPath) ? std::string() : cannot + kReadOnlyTargetText;
    // A file is replaced beside the file a link names, so that folder must take a new file.
    const QFileInfo target(QString::fromStdString(FinalTarget(outputPath)));
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return cannot + "no folder " + folder.filePath().toStdString();
    if (target.exists() && (target.isDir() || !IsWritableFile(outputPath)))
        return cannot + kReadOnlyTargetText;
    if (!folder.isWritable())
        return cannot + "the folder cannot be written";
    return {};
}

bool MayWriteOutputOf(const std::string& datasetPath, const std::string& outputPath,
                      std::string& error)
{
    error = QFileInfo(QString::fromStdString(datasetPath)).isFile()
                ? OutputTargetProblem(outputPath, datasetPath)
                : std::string();
    return error.empty();
}
