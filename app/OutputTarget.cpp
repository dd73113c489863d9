// The output check of the headless exports.
#include "app/OutputTarget.h"

#include "reports/PDFExport.h"

#include <QFileInfo>

// Checks run in order: a missing folder is reported before a read-only target, and that before a
// folder that cannot be written.
std::string OutputTargetProblem(const std::string& path)
{
    const QFileInfo target(QString::fromStdString(path));
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return "no folder " + folder.filePath().toStdString();
    // A directory at the path gets the read-only text too.
    if (target.exists() && (target.isDir() || !(target.permissions() & QFile::WriteOwner)))
        return kReadOnlyTargetText;
    if (!folder.isWritable())
        return "the folder cannot be written";
    return {};
}
