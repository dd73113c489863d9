// A private PostgreSQL cluster for the tests that need a database server: initdb in a scratch
// folder, the server started with pg_ctl on a Unix socket in that folder (no TCP port), and
// stopped with the object. The server refuses to run as root, so a root process (CI) runs it as
// the unprivileged system user the server package creates (or nobody).
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PrivateServer {
public:
    // The login the cluster is made for; it owns the cluster and needs no password.
    static constexpr char kUser[] = "tavrin";

    PrivateServer() = default;
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // The folder of initdb and pg_ctl of the newest server installed; empty when none is.
    static QString BinaryFolder();

    // Makes the cluster and starts the server; an empty result means it runs, else why not.
    QString Start();
    // Stops the server (fast shutdown); nothing when it does not run.
    void Stop();
    bool Running() const { return running_; }

    // A libpq connection text for `database` through the socket.
    QString ConnectionText(const QString& database = "postgres") const;
    QString SocketFolder() const { return root_.path(); }

private:
    // Runs `program` of the server's folder as the server's user; an empty result means it
    // succeeded, else its output.
    QString Run(const QString& program, const QStringList& arguments, int timeoutMs);

    QTemporaryDir root_;
    QString binaries_;
    QString runAs_;  // empty when the process is not root
    bool running_ = false;
};
