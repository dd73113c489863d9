/*
 * Builds and runs a throwaway PostgreSQL cluster. BinaryFolder picks the newest installed server.
 * Start fills binaries_ and, in a root process, runAs_ with postgres or nobody, hands the scratch
 * folder to that account, then runs initdb and pg_ctl start through Run. Run is the one way the
 * tools are launched: through runuser when runAs_ is set, directly otherwise, each with a timeout.
 * running_ turns true only after the server is up, so Stop and the destructor call pg_ctl stop
 * only for a server that Start brought up.
 */
#include "tests/support/PrivateServer.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kServerRoot[] = "/usr/lib/postgresql";

// The first of the unprivileged users that may run the server; empty when there is none.
const passwd* ServerAccount()
{
    // Tries postgres first, then nobody; getpwnam answers null for a name that does not exist.
    for (const char* name : {"postgres", "nobody"})
        if (const passwd* account = getpwnam(name))
            return account;
    return nullptr;
}

}  // namespace

QString PrivateServer::BinaryFolder()
{
    QStringList versions = QDir(kServerRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    // Numeric collation in descending order puts "16" before "9", so the newest version is tried
    // first.
    std::sort(versions.begin(), versions.end(),
              [&numeric](const QString& a, const QString& b) { return numeric.compare(a, b) > 0; });
    for (const QString& version : versions) {
        const QString bin = QString(kServerRoot) + "/" + version + "/bin";
        // A version folder counts only when both tools are in it; otherwise the next older one is
        // tried.
        if (QFile::exists(bin + "/initdb") && QFile::exists(bin + "/pg_ctl"))
            return bin;
    }
    return {};
}

QString PrivateServer::Start()
{
    binaries_ = BinaryFolder();
    if (binaries_.isEmpty())
        return "no PostgreSQL server is installed under " + QString(kServerRoot);
    if (!root_.isValid())
        return "no scratch folder";
    // initdb sends the output of its bootstrap runs there, as the server's user.
    struct stat devNull {};
    // Only a character device passes; a regular file or a missing /dev/null stops Start before
    // initdb runs.
    if (stat("/dev/null", &devNull) != 0 || !S_ISCHR(devNull.st_mode))
        return "/dev/null is not the null device on this machine (a regular file replaced it?)";
    if (geteuid() == 0) {
        const passwd* account = ServerAccount();
        if (account == nullptr)
            return "no unprivileged user to run the server as";
        runAs_ = QString::fromLocal8Bit(account->pw_name);
        // The server's user makes the cluster here and must reach the socket folder.
        if (chown(QFile::encodeName(root_.path()).constData(), account->pw_uid, account->pw_gid) !=
            0)
            return "cannot give the scratch folder to " + runAs_;
    }
    // 0755 lets users other than the owner read and enter the folder that holds the data folder,
    // the log and the socket.
    chmod(QFile::encodeName(root_.path()).constData(), 0755);
    const QString data = root_.filePath("data");
    // kUser becomes the cluster's superuser, and trust authentication lets it in without a
    // password; --no-sync skips flushing the new files, and initdb gets up to 120 s.
    QString failed =
        Run("initdb",
            {"-D", data, "-U", kUser, "--auth=trust", "--encoding=UTF8", "--locale=C", "--no-sync"},
            120000);
    if (!failed.isEmpty())
        return "initdb: " + failed;
    // Durability is of no use to a cluster that lives as long as a test.
    const QString options = "-c listen_addresses='' -k '" + root_.path() + "'" +
                            " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
    failed =
        Run("pg_ctl",
            {"-D", data, "-l", root_.filePath("server.log"), "-o", options, "-w", "start"}, 60000);
    if (!failed.isEmpty()) {
        QFile log(root_.filePath("server.log"));
        const QString said = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : "";
        return "pg_ctl start: " + failed + "\n" + said;
    }
    running_ = true;
    return {};
}

PrivateServer::~PrivateServer() { Stop(); }

void PrivateServer::Stop()
{
    if (!running_)
        return;
    // Fast mode ends open sessions instead of waiting for them; running_ is cleared even when the
    // stop fails.
    Run("pg_ctl", {"-D", root_.filePath("data"), "-m", "fast", "-w", "stop"}, 60000);
    running_ = false;
}

QString PrivateServer::ConnectionText(const QString& database) const
{
    // The server is started without a port option, so it keeps the default 5432, and libpq uses
    // that number to find the socket file in the host folder.
    return "host=" + root_.path() + " port=5432 user=" + kUser + " dbname=" + database;
}

QString PrivateServer::Run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QString command = binaries_ + "/" + program;
    QStringList all = arguments;
    if (!runAs_.isEmpty()) {
        // Becomes runuser -u account -- tool arguments; the tool's full path, built from
        // binaries_, is passed as an argument to runuser.
        all = QStringList{"-u", runAs_, "--", command} + arguments;
        command = QStandardPaths::findExecutable("runuser", {"/usr/sbin", "/sbin", "/usr/bin"});
        if (command.isEmpty())
            return "runuser is not installed";
    }
    QProcess process;
    process.setWorkingDirectory(root_.path());  // the server's user may not enter ours
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command, all);
    // A run that passes its timeout is killed and reported with whatever it printed so far.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return program + " did not finish: " + QString::fromUtf8(process.readAll());
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    const QString said = QString::fromUtf8(process.readAll()).trimmed();
    return said.isEmpty() ? QString("failed") : said;
}
