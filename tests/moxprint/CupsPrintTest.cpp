// Printing through a real CUPS: a private cupsd (tests/support/PrivateCups.h) with a cups-pdf
// queue. The engine prints to the queue and the PDF that cups-pdf makes is read back. When cupsd cannot start, the tests are
// skipped with the reason.
//
// cups-pdf writes into the "PDF" folder of the job owner's home (its configuration is the
// machine's); the test removes the files it produced there, and the folder if it made it.
#include "moxprint.h"
#include "tests/support/PrivateCups.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr const char* kQueue = PrivateCups::kQueue;

QString RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

// Where cups-pdf puts the jobs of this user.
QString CupsPdfFolder()
{
    const passwd* user = getpwuid(getuid());
    return QString::fromLocal8Bit(user ? user->pw_dir : "/") + "/PDF";
}

class CupsPrinting : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        cups_ = new PrivateCups;
        whyNot_ = new QString(cups_->Start());
    }
    static void TearDownTestSuite()
    {
        delete cups_;
        delete whyNot_;
        cups_ = nullptr;
    }
    void SetUp() override
    {
        if (!whyNot_->isEmpty())
            GTEST_SKIP() << "CUPS tests skipped: " << whyNot_->toStdString();
        folderExisted_ = QDir(CupsPdfFolder()).exists();
    }
    void TearDown() override
    {
        for (const QString& file : produced_)
            QFile::remove(file);
        if (!folderExisted_)
            QDir().rmdir(CupsPdfFolder());
    }

    // The PDF cups-pdf makes for a job named `job`, waited for up to 30 s.
    QString WaitForOutput(const QString& job)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 30000) {
            const QStringList files = QDir(CupsPdfFolder()).entryList({job + "*.pdf"}, QDir::Files);
            if (!files.isEmpty()) {
                const QString path = CupsPdfFolder() + "/" + files.first();
                produced_ << path;
                QThread::msleep(300);  // the backend closes the file
                return path;
            }
            QThread::msleep(100);
        }
        return {};
    }

    static PrivateCups* cups_;
    static QString* whyNot_;
    QStringList produced_;
    bool folderExisted_ = true;
};

PrivateCups* CupsPrinting::cups_ = nullptr;
QString* CupsPrinting::whyNot_ = nullptr;

TEST_F(CupsPrinting, TheQueueIsListedAndChosenByName)
{
    HMOXDOC doc = MoxOpenDoc(nullptr, "Queues", 0);
    bool listed = false;
    for (int i = 0; i < MoxDevEnum(doc); ++i) {
        char name[64];
        MoxGetDevEntry(doc, i, name, sizeof name);
        listed = listed || std::string(name) == kQueue;
    }
    EXPECT_TRUE(listed);
    EXPECT_EQ(MoxSetDevice(doc, kQueue), 1);
    char chosen[64];
    MoxGetDevice(doc, chosen, sizeof chosen);
    EXPECT_STREQ(chosen, kQueue);
    EXPECT_EQ(MoxSetDevice(doc, "No such queue"), 0);
    EXPECT_GT(MoxGetDevPhysPageWidth(doc), 2000);
    MoxCloseDoc(doc);
}

TEST_F(CupsPrinting, AJobReachesTheQueueWithItsPagesAndTexts)
{
    HMOXDOC doc = MoxOpenDoc(nullptr, "CUPS job", 0);
    MoxSetFont(doc, "Arial", 16);
    MoxWrite(doc, 200, 200, 1900, MOX_FREE, "Mineral stock");
    MoxPageBreak(doc);
    MoxWrite(doc, 200, 200, 1900, MOX_FREE, "Second page");
    ASSERT_EQ(MoxSetDevice(doc, kQueue), 1);
    MoxSetDevJobName(doc, "tavrin-cups-test");
    MoxSetPrintOptions(doc, MOX_PRINT_NO_PROGRESS);
    ASSERT_EQ(MoxPrintDoc(doc, 0), 1);
    MoxCloseDoc(doc);

    const QString pdf = WaitForOutput("tavrin-cups-test");
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote nothing into " << CupsPdfFolder().toStdString();
    const QString info = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("595(\\.\\d+)? x 84[12]"))) << info.toStdString();
    // cups-pdf's conversion (through PostScript) keeps the glyphs but not their character
    // codes, so the words are counted per page, not read.
    for (int page : {1, 2}) {
        const QString words = RunTool("pdftotext", {"-f", QString::number(page), "-l",
                                                    QString::number(page), pdf, "-"})
                                  .simplified();
        EXPECT_EQ(words.split(' ', Qt::SkipEmptyParts).size(), 2) << "page " << page;
    }
}

}  // namespace
