// The temporary file of a mailed report (its name, a stale file, names this process still keeps
// for a mail client) and the message that carries it.
#include "reports/ReportMail.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <fstream>

namespace {

std::string Touch(const TempFolder& folder, const std::string& name)
{
    std::ofstream(folder.Path(name)) << "stale";
    return folder.Path(name);
}

// A name that cannot be taken: a folder of that name is no stale report to delete.
void Block(const TempFolder& folder, const std::string& name)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.Path(name + "/inside"))));
}

TEST(TemporaryReportPath, TakesTheFirstNumberWhoseNameIsFreeOrCanBeFreed)
{
    const struct {
        const char* why;
        std::vector<std::string> stale;    // report files left by an earlier run
        std::vector<std::string> blocked;  // names that cannot be deleted
        const char* expected;
    } cases[] = {
        {"an empty folder", {}, {}, "tvd1.pdf"},
        {"a stale report is deleted and its name reused", {"tvd1.pdf"}, {}, "tvd1.pdf"},
        {"a name that cannot be freed is passed over", {}, {"tvd1.pdf"}, "tvd2.pdf"},
        {"the number is written in hexadecimal",
         {},
         {"tvd1.pdf", "tvd2.pdf", "tvd3.pdf", "tvd4.pdf", "tvd5.pdf", "tvd6.pdf", "tvd7.pdf",
          "tvd8.pdf", "tvd9.pdf"},
         "tvdA.pdf"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        for (const std::string& name : c.stale)
            Touch(folder, name);
        for (const std::string& name : c.blocked)
            Block(folder, name);
        EXPECT_EQ(TemporaryReportPath(folder.Root()), folder.Path(c.expected)) << c.why;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder.Path(c.expected)))) << c.why;
    }
}

TEST(TemporaryReportPath, ANameKeptForAMailOfThisRunIsNotTaken)
{
    TempFolder folder;
    const std::string sent = Touch(folder, "tvd1.pdf");
    KeepUntilExit(QString::fromStdString(sent));
    EXPECT_EQ(TemporaryReportPath(folder.Root()), folder.Path("tvd2.pdf"));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(sent)))
        << "its mail client may still read it";
    EXPECT_TRUE(RemoveKeptFile(QString::fromStdString(sent)));
    EXPECT_EQ(TemporaryReportPath(folder.Root()), folder.Path("tvd1.pdf"));
}

TEST(TemporaryReportPath, AFolderThatIsNotThereGivesNoName)
{
    TempFolder folder;
    EXPECT_EQ(TemporaryReportPath(folder.Path("missing")), "");
    EXPECT_EQ(TemporaryReportPath(""), "");
}

TEST(ReportMailMessage, HasTheSubjectOneAttachmentAndNoRecipients)
{
    const QStringList arguments = MailArguments(ReportMailMessage("/tmp/tvd1.pdf"));
    EXPECT_EQ(arguments,
              (QStringList{"--subject", "Tavrin permutation", "--attach", "/tmp/tvd1.pdf"}));
}

}  // namespace
