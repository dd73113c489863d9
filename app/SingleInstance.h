// One running copy per desktop session. The first copy listens on a local socket named "TAVRIN-",
// a fixed GUID, the user's id and a digest of the session it runs in (the session bus address,
// else the display), so two sessions of one user (two displays, a remote desktop, a test robot
// beside a person) each keep their own copy; a later copy of the same session finds it there, hands over the file name it was given
// ("Tavrin already runs" as the tag, then the name and a zero byte) and ends. Every wait is
// limited to 200 ms, so a copy that hangs never holds up a new start. A socket left behind by a
// copy that died is taken over.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>

class CSingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        First,        // this copy listens now
        AnotherRuns,  // another copy runs; the file name went to it (when it answered in time)
        Failed,       // neither listening nor reaching another copy worked
    };

    // `name` is the socket name: DefaultName() in the program, a name of their own in tests.
    explicit CSingleInstance(const QString& name = DefaultName(), QObject* parent = nullptr);

    // The name of this process's user and desktop session.
    static QString DefaultName();
    // The desktop session of `environment`: DBUS_SESSION_BUS_ADDRESS, else DISPLAY, else
    // WAYLAND_DISPLAY; empty when none is set (a plain console).
    static QString
    SessionKey(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // The socket name of `user` in the session `sessionKey`: the key enters as a digest, so any
    // text makes a valid, short name.
    static QString NameFor(unsigned user, const QString& sessionKey);
    QString Name() const { return name_; }

    // Starts listening, or, when a copy already listens, hands `fileName` over to it.
    Claim ClaimOrHandOver(const QString& fileName);

    enum class HandOverResult { NoCopy, Delivered, NoAnswer };
    // Sends `fileName` (may be empty) to the copy listening at `name`.
    static HandOverResult HandOver(const QString& name, const QString& fileName);

    // The tag of the hand-over.
    static constexpr const char* kTag = "Tavrin already runs";

signals:
    // Another copy started and handed over `fileName` (empty when it was given none).
    void fileNameReceived(const QString& fileName);

private:
    void AcceptConnection();
    void ReadHandOver(class QLocalSocket* socket);

    QString name_;
    QLocalServer server_;
};
