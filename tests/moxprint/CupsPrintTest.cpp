// Printing through a real CUPS: a private cupsd (its own configuration, spool and socket in a
// scratch folder; never the machine's spooler) with a cups-pdf queue. The engine prints to the
// queue and the PDF that cups-pdf makes is read back. When cupsd cannot start, the tests are
// skipped with the reason.
//
// cups-pdf writes into the "PDF" folder of the job owner's home (its configuration is the
// machine's); the test removes the files it produced there, and the folder if it made it.
#include "moxprint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr char kQueue[] = "TavrinPDF";
constexpr char kCupsPdfPpd[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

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

class PrivateCups {
public:
    // Starts cupsd and adds the queue; an empty result means it runs, else why it does not.
    QString Start()
    {
        const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin"});
        const QString lpadmin = QStandardPaths::findExecutable("lpadmin", {"/usr/sbin"});
        if (cupsd.isEmpty() || lpadmin.isEmpty())
            return "cupsd or lpadmin is not installed";
        if (!QFile::exists(kCupsPdfPpd) || !QFile::exists("/usr/lib/cups/backend/cups-pdf"))
            return "cups-pdf is not installed";
        if (!root_.isValid())
            return "no scratch folder";
        const QString r = root_.path();
        for (const char* folder : {"spool", "cache", "state", "tmp"})
            QDir(r).mkpath(folder);
        QFile::setPermissions(r + "/tmp", QFileDevice::Permissions(0x7777));
        socket_ = r + "/cups.sock";
        Write("cupsd.conf",
              "Listen " + socket_ +
                  "\nLogLevel warn\nWebInterface No\n"
                  "Browsing No\nDefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n");
        Write("cups-files.conf", "ServerRoot " + r + "\nRequestRoot " + r + "/spool\nCacheDir " +
                                     r + "/cache\nStateDir " + r + "/state\nTempDir " + r +
                                     "/tmp\nErrorLog " + r + "/error_log\nAccessLog " + r +
                                     "/access_log\nPageLog " + r + "/page_log\nPrintcap " + r +
                                     "/printcap\nServerBin /usr/lib/cups\n"
                                     "DataDir /usr/share/cups\nSandboxing Relaxed\n");
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        daemon_.start(cupsd, {"-f", "-c", r + "/cupsd.conf", "-s", r + "/cups-files.conf"});
        if (!daemon_.waitForStarted(5000))
            return "cupsd does not start";
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(socket_) && waited.elapsed() < 10000) {
            if (daemon_.state() == QProcess::NotRunning)
                return "cupsd ended: " + QString::fromUtf8(daemon_.readAll());
            QThread::msleep(50);
        }
        if (!QFile::exists(socket_))
            return "cupsd made no socket";
        // libcups reads the server once per process, at its first use: this is before it.
        qputenv("CUPS_SERVER", socket_.toLocal8Bit());
        int status = 0;
        const QString added =
            RunTool(lpadmin, {"-p", kQueue, "-E", "-v", "cups-pdf:/", "-P", kCupsPdfPpd}, &status);
        if (status != 0)
            return "lpadmin: " + added;
        return {};
    }

    ~PrivateCups()
    {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(5000))
                daemon_.kill();
        }
        daemon_.waitForFinished(2000);
    }

private:
    void Write(const QString& name, const QString& text)
    {
        QFile file(root_.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }

    QTemporaryDir root_;
    QString socket_;
    QProcess daemon_;
};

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
