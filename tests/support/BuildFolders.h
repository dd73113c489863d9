// What the tests take from the build tree (TestMain names it in the environment): the sample
// dataset of the template folder, which a test copies before using it so the built one stays as
// it is, and the folder the screenshots go to for a person to look at.
#pragma once

#include <QString>

#include <string>

class TempFolder;

// The sample dataset in the build's template folder ($TAVRIN_TEMPLATE_DIR/sample.tvd).
std::string SampleDatasetPath();
// Copies the sample dataset into `folder` as `name`, writable, and returns the copy's path; a
// test failure and an empty path when there is no sample or it cannot be copied.
std::string CopySampleDataset(const TempFolder& folder, const std::string& name = "sample.tvd");

// $TAVRIN_BINARY_DIR/screenshots/, made when missing; ends with a slash.
QString ScreenshotFolder();
