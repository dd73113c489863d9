// A private CUPS for the tests that print: cupsd with its own configuration, spool and socket in
// a scratch folder (never the machine's spooler) and one cups-pdf queue. The process talks to it
// through CUPS_SERVER, which libcups reads once, at its first use: start it before anything of
// the process asks for printers. Stopped with the object.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PrivateCups {
public:
    static constexpr char kQueue[] = "TavrinPDF";

    PrivateCups() = default;
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Starts cupsd and adds the queue; an empty result means it runs, else why it does not.
    QString Start();
    // Makes the queue the server's default printer; an empty result means it is, else why not.
    QString MakeQueueTheDefault();
    // Stops cupsd; CUPS_SERVER keeps naming its socket, so the process (and the programs it
    // starts) meet a print service that is not running.
    void Stop();

private:
    void Write(const QString& name, const QString& text);

    QTemporaryDir root_;
    QString socket_;
    QProcess daemon_;
};
