// The user's own copy of the sample dataset: where it lives, that it is made once from the
// template folder, and that neither the template nor an existing copy is ever overwritten.
#include "store/UserSample.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class UserSampleTest : public ::testing::Test {
protected:
    std::string TemplateDir() const { return folder_.Path("template"); }
    std::string DataHome() const { return folder_.Path("data"); }

    // A template folder holding a "sample" with `bytes`, made read-only as an installed one is.
    void MakeTemplate(const std::string& bytes)
    {
        fs::create_directories(TemplateDir());
        folder_.WriteFile("template/sample.tvd", bytes);
        fs::permissions(TemplateDir() + "/sample.tvd",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }

    TempFolder folder_;
    ScopedEnvironment data_{"XDG_DATA_HOME", DataHome().c_str()};
};

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(UserSampleFolder, FollowsTheXdgDataFolderRules)
{
    const struct {
        const char* dataHome;
        const char* expected;
        const char* why;
    } cases[] = {
        {"/srv/people/ann/data", "/srv/people/ann/data/tavrin",
         "an absolute XDG_DATA_HOME is used"},
        {"/srv/people/ann/data/", "/srv/people/ann/data/tavrin",
         "a trailing slash changes nothing"},
        {"relative/data", "/home/ann/.local/share/tavrin",
         "a relative value is invalid: the default"},
        {"", "/home/ann/.local/share/tavrin", "an empty value: the default"},
        {nullptr, "/home/ann/.local/share/tavrin", "unset: the default under HOME"},
    };
    ScopedEnvironment home("HOME", "/home/ann");
    for (const auto& c : cases) {
        ScopedEnvironment data("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(UserSampleFolder(), c.expected) << c.why;
        EXPECT_EQ(UserSamplePath(), std::string(c.expected) + "/sample.tvd") << c.why;
    }
}

TEST_F(UserSampleTest, TheFirstOpenCopiesTheTemplateSampleIntoAWritableFileOfTheUser)
{
    MakeTemplate("the shipped sample");
    std::string error;
    const std::string copy = EnsureUserSample(TemplateDir(), error);
    ASSERT_EQ(copy, DataHome() + "/tavrin/sample.tvd") << error;
    EXPECT_EQ(ReadWholeFile(copy), "the shipped sample");
    EXPECT_TRUE((fs::status(copy).permissions() & fs::perms::owner_write) != fs::perms::none)
        << "the copy of a read-only template can be edited";
    EXPECT_EQ(FilesIn(DataHome() + "/tavrin"), std::vector<std::string>{"sample.tvd"})
        << "no partial file is left";
    EXPECT_EQ(ReadWholeFile(TemplateDir() + "/sample.tvd"), "the shipped sample");
    EXPECT_EQ(FilesIn(TemplateDir()), std::vector<std::string>{"sample.tvd"})
        << "nothing is written into the template folder";
}

TEST_F(UserSampleTest, AnExistingCopyIsUsedAsItIsAndNeverReplaced)
{
    MakeTemplate("the shipped sample");
    fs::create_directories(DataHome() + "/tavrin");
    folder_.WriteFile("data/tavrin/sample.tvd", "the user's own changes");
    for (int open = 0; open < 2; ++open) {
        std::string error;
        EXPECT_EQ(EnsureUserSample(TemplateDir(), error), DataHome() + "/tavrin/sample.tvd")
            << error;
        EXPECT_EQ(ReadWholeFile(DataHome() + "/tavrin/sample.tvd"), "the user's own changes");
    }
    std::string error;
    EXPECT_EQ(EnsureUserSample(folder_.Path("no-template"), error),
              DataHome() + "/tavrin/sample.tvd")
        << "the copy stays usable when the template folder is gone";
}

TEST_F(UserSampleTest, FailuresSayWhyAndLeaveNoFile)
{
    const struct {
        const char* why;
        bool withTemplate;
        const char* dataHomeFile;  // a file where the data folder should be
        const char* occupied;      // a folder where the copy should be
        const char* message;
    } cases[] = {
        {"no sample in the template folder", false, nullptr, nullptr,
         "there is no sample dataset in "},
        {"the data folder cannot be made", true, "data", nullptr, "cannot make the folder "},
        {"a folder stands where the copy goes", true, nullptr, "data/tavrin/sample.tvd",
         "is not a dataset file"},
    };
    for (const auto& c : cases) {
        TempFolder scratch;
        const std::string templateDir = scratch.Path("template");
        fs::create_directories(templateDir);
        if (c.withTemplate)
            scratch.WriteFile("template/sample.tvd", "sample");
        if (c.dataHomeFile)
            scratch.WriteFile(c.dataHomeFile, "a file, not a folder");
        if (c.occupied)
            fs::create_directories(scratch.Path(c.occupied));
        ScopedEnvironment data("XDG_DATA_HOME", scratch.Path("data").c_str());
        std::string error;
        EXPECT_EQ(EnsureUserSample(templateDir, error), "") << c.why;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.why << ": " << error;
        EXPECT_FALSE(fs::is_regular_file(scratch.Path("data/tavrin/sample.tvd"))) << c.why;
    }
}
