// One copy per user: the socket guard itself, and two starts of the program.
#include "app/SingleInstance.h"

#include "tests/app/AppFixture.h"

#include "app/Commands.h"
#include "store/DovaneDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <thread>
#include <unistd.h>
#include <vector>

TEST(SingleInstance, TheNameIsPerUserAndSessionAndCarriesTheFixedPrefix)
{
    // DefaultName must equal the name built from the real user ID and the current session key, and
    // the name with an empty session key is a prefix of it.
    const QString name = CSingleInstance::DefaultName();
    EXPECT_TRUE(name.startsWith("TAVRIN-"));
    EXPECT_TRUE(name.startsWith(CSingleInstance::NameFor(::getuid(), {})))
        << "the user's name, then the session";
    EXPECT_EQ(name, CSingleInstance::NameFor(::getuid(), CSingleInstance::SessionKey()));
}

// Which environments are one desktop session: the session bus names it, else the display.
TEST(SingleInstance, TheSessionIsTheBusAddressElseTheDisplay)
{
    using Variables = std::vector<std::pair<const char*, const char*>>;
    // Each case gives two environments and whether they must give one name; for example, the same
    // bus with displays :0 and :1 gives one name, because the bus takes precedence over the
    // display.
    const struct {
        const char* why;
        Variables first, second;
        bool sameSession;
    } cases[] = {
        {"two buses of one user are two sessions",
         {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}, {"DISPLAY", ":0"}},
         {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/dbus-remote"}, {"DISPLAY", ":0"}},
         false},
        {"the bus names the session whatever the display",
         {{"DBUS_SESSION_BUS_ADDRESS", "unix:abstract=/tmp/dbus-x"}, {"DISPLAY", ":0"}},
         {{"DBUS_SESSION_BUS_ADDRESS", "unix:abstract=/tmp/dbus-x"}, {"DISPLAY", ":1"}},
         true},
        {"without a bus, two displays are two sessions",
         {{"DISPLAY", ":0"}},
         {{"DISPLAY", ":1"}},
         false},
        {"a Wayland display counts when there is no X display",
         {{"WAYLAND_DISPLAY", "wayland-0"}},
         {{"WAYLAND_DISPLAY", "wayland-1"}},
         false},
        {"a console without bus or display is one session", {}, {}, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.why);
        // A default QProcessEnvironment is empty, so only the listed variables are seen; the user
        // ID is fixed at 1000, so only the session can make the names differ.
        const auto nameIn = [](const Variables& variables) {
            QProcessEnvironment environment;
            for (const auto& [variable, value] : variables)
                environment.insert(variable, value);
            return CSingleInstance::NameFor(1000, CSingleInstance::SessionKey(environment));
        };
        const QString first = nameIn(test.first), second = nameIn(test.second);
        EXPECT_EQ(first == second, test.sameSession) << first.toStdString();
        // Any bus address makes a short name of plain characters: a valid socket name.
        EXPECT_LT(first.size(), 80);
        // Only letters, digits and hyphens may appear, whatever characters the bus address or
        // display held.
        EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9-]+$").match(first).hasMatch());
    }
}

TEST(SingleInstance, ALaterCopyHandsItsFileNameToTheFirst)
{
    const QString name = UniqueInstanceName();
    CSingleInstance first(name);
    // The first copy must claim the name before the later copy can find it listening.
    ASSERT_EQ(first.ClaimOrHandOver(""), CSingleInstance::Claim::First);
    QSignalSpy received(&first, &CSingleInstance::fileNameReceived);

    // Both copies share this thread here, so the first cannot answer in time; the later copy
    // still ends and the name still arrives.
    CSingleInstance later(name);
    EXPECT_EQ(later.ClaimOrHandOver("/data/stock.tvd"), CSingleInstance::Claim::AnotherRuns);
    // The spy's wait runs the event loop, which lets the first copy read what the later copy sent;
    // received[0][0] is the first argument of the first signal.
    ASSERT_TRUE(received.wait(2000));
    EXPECT_EQ(received[0][0].toString(), "/data/stock.tvd");
}

TEST(SingleInstance, ARunningCopyAnswersAHandOverWithinTheTimeLimit)
{
    const QString name = UniqueInstanceName();
    CSingleInstance first(name);
    ASSERT_EQ(first.ClaimOrHandOver(""), CSingleInstance::Claim::First);
    QSignalSpy received(&first, &CSingleInstance::fileNameReceived);

    CSingleInstance::HandOverResult result = CSingleInstance::HandOverResult::NoCopy;
    // HandOver runs on its own thread so that qWaitFor can run this thread's event loop and the
    // first copy can answer in time.
    std::thread later([&] { result = CSingleInstance::HandOver(name, ""); });
    const bool arrived = QTest::qWaitFor([&received] { return !received.isEmpty(); }, 2000);
    // The thread is joined before result is read, because the thread writes it.
    later.join();
    ASSERT_TRUE(arrived);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(result, CSingleInstance::HandOverResult::Delivered);
    EXPECT_EQ(received[0][0].toString(), "") << "an empty name is handed over as such";
}

TEST(SingleInstance, NoCopyListeningMeansNoHandOver)
{
    // A fresh unique name has no listener, so the hand-over finds no copy.
    EXPECT_EQ(CSingleInstance::HandOver(UniqueInstanceName(), "x.tvd"),
              CSingleInstance::HandOverResult::NoCopy);
}

TEST(SingleInstance, ANameLeftBehindByACopyThatDiedIsTakenOver)
{
    const QString name = UniqueInstanceName();
    // An empty file is placed where the socket would be, in QDir::tempPath, as a copy that died
    // would leave it; the new copy must still claim First.
    QFile leftOver(QDir::tempPath() + QLatin1Char('/') + name);
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    CSingleInstance copy(name);
    EXPECT_EQ(copy.ClaimOrHandOver(""), CSingleInstance::Claim::First);
}

TEST_F(StartedApp, TwoStartsForTheSameUserHandTheDatasetToTheRunningWindow)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    // The frame is minimized so that restoring it on hand-over can be checked.
    frame.showMinimized();
    const std::string path = MakeDataset(folder_, "hand over.tvd");

    // The second application uses the first one's instanceName_, so it finds the first copy
    // listening and hands over the path.
    CDovaneApp second(instanceName_);
    EXPECT_FALSE(second.InitInstance(ParseCommandLine({path})));
    EXPECT_EQ(second.MainFrame(), nullptr) << "the second copy ends without a window";

    // qWaitFor runs the event loop, which lets the running copy receive the path and open the
    // dataset.
    ASSERT_TRUE(QTest::qWaitFor([] { return TheDatabase().IsOpen(); }, 2000));
    EXPECT_EQ(TheDatabase().currentDatasetPath(), path);
    EXPECT_FALSE(frame.isMinimized()) << "the running window is restored";
}

TEST_F(StartedApp, AHandOverOfTheOpenDatasetChangesNothing)
{
    const std::string path = MakeDataset(folder_, "open.tvd");
    ASSERT_TRUE(Start({path}));
    // The Parameters screen is made active so that any reopening would show up as a change of
    // screen.
    ASSERT_TRUE(Frame().GoToScreen(ID_PARAMETERS));

    Frame().OnHandOver(QString::fromStdString(path));
    // An empty name is handed over too, and it must also leave the screen as it is.
    Frame().OnHandOver(QString());
    EXPECT_EQ(Frame().ActiveView(), static_cast<CDovaneScreenView*>(Frame().ParamEdit()))
        << "reopening would have gone back to the start screen";
}

// Two desktop sessions of one user each keep a window of their own, and a second start in a
// session hands over to that session's window and ends. The programs run as a person starts
// them, each in its own session environment, with settings and sockets in a scratch folder.
TEST(SingleInstance, TwoSessionsOfOneUserEachKeepTheirOwnWindow)
{
    // Home, settings, data and temporary folders all lie in the scratch folder, so the started
    // programs touch none of the user's own files.
    TempFolder scratch;
    for (const char* folder : {"home", "config", "data", "tmp"})
        QDir().mkpath(QString::fromStdString(scratch.Path(folder)));
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    // Session variables are removed from the base environment, so the bus address set by startIn
    // is the only thing that separates the sessions.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
        base.remove(variable);
    base.insert("QT_QPA_PLATFORM", "offscreen");
    base.insert("HOME", QString::fromStdString(scratch.Path("home")));
    base.insert("XDG_CONFIG_HOME", QString::fromStdString(scratch.Path("config")));
    base.insert("XDG_DATA_HOME", QString::fromStdString(scratch.Path("data")));
    // TMPDIR points at the scratch tmp folder, which is where listening looks for each session's
    // socket file.
    base.insert("TMPDIR", QString::fromStdString(scratch.Path("tmp")));
    const QString program = qEnvironmentVariable("TAVRIN_BINARY_DIR") + "/bin/Tavrin";
    const auto startIn = [&](const QString& bus) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = base;
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus);
        process->setProcessEnvironment(environment);
        process->start(program, {});
        return process;
    };
    const auto listening = [&](const QString& bus) {
        const QString name =
            CSingleInstance::NameFor(::getuid(), "DBUS_SESSION_BUS_ADDRESS=" + bus);
        return QFile::exists(QString::fromStdString(scratch.Path("tmp/")) + name);
    };

    const QString here = "unix:path=/run/user/1000/bus", remote = "unix:path=/tmp/remote-bus";
    auto first = startIn(here);
    // Each start may take up to 20 seconds; on a timeout the program's error output is printed
    // with the failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listening(here); }, 20000))
        << first->readAllStandardError().toStdString();
    auto second = startIn(remote);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listening(remote); }, 20000))
        << second->readAllStandardError().toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(second->state(), QProcess::Running) << "the other session's window stays";

    // A third start in the first one's session must hand over and end with exit code 0, while both
    // earlier programs keep running.
    auto again = startIn(here);
    EXPECT_TRUE(again->waitForFinished(20000)) << "a second start in a session hands over";
    EXPECT_EQ(again->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(second->state(), QProcess::Running);

    // Both programs are killed and waited for, so none outlives the test.
    for (QProcess* process : {first.get(), second.get()}) {
        process->kill();
        process->waitForFinished(5000);
    }
}
