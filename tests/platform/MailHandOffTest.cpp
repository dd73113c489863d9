// Files written for mail clients outlive the hand-off and go when the process ends.
#include "platform/MailHandOff.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace {

bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

// EXPECT_EXIT runs the block in a child process, so the files go when that child exits, while this
// process goes on and can look afterwards.
TEST(MailHandOffDeathTest, FilesKeptForMailClientsAreRemovedWhenTheProcessEnds)
{
    TempFolder folder;
    const std::string file = folder.WriteFile("tvd1.pdf", "%PDF-");
    const std::string mailFolder = folder.Path("tavrin-mail-1");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(mailFolder)));
    // A file inside the kept folder shows that a kept folder goes whole, with its contents.
    const std::string inside = folder.WriteFile("tavrin-mail-1/Query Report.mox", "report");
    // A file that is not kept, in the same folder, must survive the child's exit.
    const std::string other = folder.WriteFile("other.pdf", "not for a mail");

    // The process that mailed them ends normally; its files stay until then.
    EXPECT_EXIT(
        {
            KeepUntilExit(QString::fromStdString(file));
            KeepUntilExit(QString::fromStdString(mailFolder));
            if (Exists(file) && Exists(inside))
                std::exit(0);
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(Exists(mailFolder));
    EXPECT_TRUE(Exists(other));
}

TEST(MailHandOff, AKeptFileRemovedEarlyIsForgotten)
{
    TempFolder folder;
    const QString file = QString::fromStdString(folder.WriteFile("tvd2.pdf", "%PDF-"));
    KeepUntilExit(file);
    EXPECT_TRUE(IsKeptUntilExit(file));
    // Removing a kept file deletes it now and drops it from the kept list, so the exit has nothing
    // left to do for it.
    EXPECT_TRUE(RemoveKeptFile(file));
    EXPECT_FALSE(IsKeptUntilExit(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(RemoveKeptFile(file)) << "nothing left to remove is no failure";
}

}  // namespace
