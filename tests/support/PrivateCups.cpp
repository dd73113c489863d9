/*
 * Runs a cupsd of its own out of a scratch folder and gives it one cups-pdf queue. Start checks
 * that cupsd and cups-pdf are installed, makes the spool, cache, state and tmp folders, and writes
 * two configuration files that keep every path and the listening socket inside that folder. It
 * then starts cupsd in the foreground and waits for the socket. Only after that does it set
 * CUPS_SERVER, which every later lpadmin run, MakeQueueTheDefault's included, needs to reach this
 * server; Stop, also run by the destructor, ends the daemon.
 */
#include "tests/support/PrivateCups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr char kCupsPdfPpd[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

// Runs lpadmin with `arguments`; an empty result means it succeeded, else what it said.
QString RunLpadmin(const QStringList& arguments)
{
    // A non-empty path list replaces the PATH search, so only /usr/sbin is looked in.
    const QString lpadmin = QStandardPaths::findExecutable("lpadmin", {"/usr/sbin"});
    if (lpadmin.isEmpty())
        return "lpadmin is not installed";
    QProcess process;
    // Merging the channels puts lpadmin's error text into the readAll below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(lpadmin, arguments);
    process.waitForFinished(30000);
    // A crash or a non-zero exit counts as failure; the trimmed output, or "failed" when it
    // printed nothing, becomes the reason.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    const QString said = QString::fromUtf8(process.readAll()).trimmed();
    return "lpadmin: " + (said.isEmpty() ? QString("failed") : said);
}

}  // namespace

QString PrivateCups::Start()
{
    const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin"});
    if (cupsd.isEmpty())
        return "cupsd is not installed";
    if (!QFile::exists(kCupsPdfPpd) || !QFile::exists("/usr/lib/cups/backend/cups-pdf"))
        return "cups-pdf is not installed";
    if (!root_.isValid())
        return "no scratch folder";
    const QString r = root_.path();
    for (const char* folder : {"spool", "cache", "state", "tmp"})
        QDir(r).mkpath(folder);
    // 0x7777 combines every read, write and execute flag for owner, user, group and other, so any
    // user may create files in the temporary folder.
    QFile::setPermissions(r + "/tmp", QFileDevice::Permissions(0x7777));
    socket_ = r + "/cups.sock";
    // The server listens only on the socket in the scratch folder, and every location is open
    // without authentication, so lpadmin from this process can add and change queues.
    Write("cupsd.conf", "Listen " + socket_ +
                            "\nLogLevel warn\nWebInterface No\n"
                            "Browsing No\nDefaultAuthType None\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n");
    Write("cups-files.conf", "ServerRoot " + r + "\nRequestRoot " + r + "/spool\nCacheDir " + r +
                                 "/cache\nStateDir " + r + "/state\nTempDir " + r +
                                 "/tmp\nErrorLog " + r + "/error_log\nAccessLog " + r +
                                 "/access_log\nPageLog " + r + "/page_log\nPrintcap " + r +
                                 "/printcap\nServerBin /usr/lib/cups\n"
                                 "DataDir /usr/share/cups\nSandboxing Relaxed\n");
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so it stays the child this QProcess watches; -c and -s
    // name the two files just written.
    daemon_.start(cupsd, {"-f", "-c", r + "/cupsd.conf", "-s", r + "/cups-files.conf"});
    if (!daemon_.waitForStarted(5000))
        return "cupsd does not start";
    QElapsedTimer waited;
    waited.start();
    // Polls every 50 ms for up to 10 s; a daemon that exits meanwhile is reported at once with its
    // merged output.
    while (!QFile::exists(socket_) && waited.elapsed() < 10000) {
        if (daemon_.state() == QProcess::NotRunning)
            return "cupsd ended: " + QString::fromUtf8(daemon_.readAll());
        QThread::msleep(50);
    }
    if (!QFile::exists(socket_))
        return "cupsd made no socket";
    // Set only once the socket exists; libcups in this process and the lpadmin children started
    // later inherit it.
    qputenv("CUPS_SERVER", socket_.toLocal8Bit());
    // -E enables the queue and lets it accept jobs, -v gives the cups-pdf backend as its device
    // and -P its PPD.
    return RunLpadmin({"-p", kQueue, "-E", "-v", "cups-pdf:/", "-P", kCupsPdfPpd});
}

QString PrivateCups::MakeQueueTheDefault() { return RunLpadmin({"-d", kQueue}); }

PrivateCups::~PrivateCups() { Stop(); }

void PrivateCups::Stop()
{
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        // terminate asks cupsd to end; after 5 s without an exit it is killed.
        if (!daemon_.waitForFinished(5000))
            daemon_.kill();
    }
    // Reaps a killed daemon too; for a daemon that never started it returns at once.
    daemon_.waitForFinished(2000);
}

void PrivateCups::Write(const QString& name, const QString& text)
{
    QFile file(root_.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}
