// --print without --to, as the print service comes and goes: a private cupsd with a cups-pdf
// queue as the default printer takes the job; once it is stopped, the command says that no
// printer is installed and how to print into a file instead, and --to still prints. Skipped when
// cupsd cannot start.
#include "cli/ReportPrint.h"
#include "moxprint.h"
#include "tests/cli/RunTavrin.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

// Where cups-pdf puts the jobs of this user.
QString CupsPdfFolder()
{
    const passwd* user = getpwuid(getuid());
    return QString::fromLocal8Bit(user ? user->pw_dir : "/") + "/PDF";
}

QSet<QString> CupsPdfFiles()
{
    const QStringList files = QDir(CupsPdfFolder()).entryList({"*.pdf"}, QDir::Files);
    return {files.begin(), files.end()};
}

// Removes what cups-pdf made for the job after `before` was listed (waiting for it to appear).
void RemoveCupsPdfOutput(const QSet<QString>& before, bool folderExisted)
{
    QElapsedTimer waited;
    waited.start();
    QSet<QString> made;
    while (made.isEmpty() && waited.elapsed() < 30000) {
        made = CupsPdfFiles() - before;
        QThread::msleep(100);
    }
    QThread::msleep(300);  // the backend closes the file
    for (const QString& file : made)
        QFile::remove(CupsPdfFolder() + "/" + file);
    if (!folderExisted)
        QDir().rmdir(CupsPdfFolder());
}

std::string MakeReport(const TempFolder& folder)
{
    HMOXDOC doc = MoxOpenDoc(nullptr, "Stock list", 0);
    MoxWrite(doc, 200, 200, 1000, MOX_FREE, "Quartz crystal");
    const std::string report = folder.Path("stock.mox");
    MoxWriteDoc(doc, report.c_str());
    MoxCloseDoc(doc);
    return report;
}

TEST(HeadlessPrint, WithoutAPrintServiceItSaysSoAndPointsToPrintingIntoAFile)
{
    PrivateCups cups;
    const QString whyNot = cups.Start();
    if (!whyNot.isEmpty())
        GTEST_SKIP() << "CUPS tests skipped: " << whyNot.toStdString();
    ASSERT_EQ(cups.MakeQueueTheDefault().toStdString(), "");
    TempFolder folder;
    const std::string report = MakeReport(folder);
    ASSERT_TRUE(FileExists(report));

    const bool folderExisted = QDir(CupsPdfFolder()).exists();
    const QSet<QString> before = CupsPdfFiles();
    const RunResult running = RunTavrin({"--print", QString::fromStdString(report)});
    EXPECT_EQ(running.exitCode, 0) << running.err;
    EXPECT_EQ(running.err, "") << "with a printer nothing is said";
    if (running.exitCode == 0)
        RemoveCupsPdfOutput(before, folderExisted);

    cups.Stop();
    const RunResult stopped = RunTavrin({"--print", QString::fromStdString(report)});
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_EQ(stopped.err, std::string("Tavrin: ") + kNoPrinterInstalledText + "\n");
    const RunResult named =
        RunTavrin({"--print", QString::fromStdString(report), "--printer", "TavrinPDF"});
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_EQ(named.err, "Tavrin: no such printer: TavrinPDF\n")
        << "a printer named on the command line is looked for, as before";

    const std::string pdf = folder.Path("stock.pdf");
    const RunResult intoFile =
        RunTavrin({"--print", QString::fromStdString(report), "--to", QString::fromStdString(pdf)});
    EXPECT_EQ(intoFile.exitCode, 0) << intoFile.err;
    const std::string text = RunProgram("pdftotext", {QString::fromStdString(pdf), "-"}).out;
    EXPECT_EQ(QString::fromStdString(text).simplified(), "Quartz crystal") << text;
}

}  // namespace
