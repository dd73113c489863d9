/*
 * Locates the build tree's sample dataset and screenshot folder for tests, taking both folders
 * from environment variables, and copies the sample so a test never changes the built file.
 */
#include "tests/support/BuildFolders.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

std::string SampleDatasetPath()
{
    return qEnvironmentVariable("TAVRIN_TEMPLATE_DIR").toStdString() + "/sample.tvd";
}

std::string CopySampleDataset(const TempFolder& folder, const std::string& name)
{
    const std::string sample = SampleDatasetPath();
    const std::string copy = folder.Path(name);
    if (!FileExists(sample)) {
        ADD_FAILURE() << "no sample dataset at " << sample;
        return {};
    }
    if (!QFile::copy(QString::fromStdString(sample), QString::fromStdString(copy))) {
        ADD_FAILURE() << "cannot copy " << sample << " to " << copy;
        return {};
    }
    // Owner read and write only, so a test can change the copy even when the template file is
    // read-only.
    QFile::setPermissions(QString::fromStdString(copy), QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

QString ScreenshotFolder()
{
    // Without TAVRIN_BINARY_DIR the working directory is used.
    const QDir build(qEnvironmentVariable("TAVRIN_BINARY_DIR", QDir::currentPath()));
    build.mkpath("screenshots");
    return build.absoluteFilePath("screenshots") + "/";
}
