/*
 * Starts a program as a child process with display-related variables removed from a copy of the
 * system environment. It waits up to a minute and gathers the exit code and both output streams.
 * RunTavrin forwards to it with the built binary's path.
 */
#include "tests/cli/RunTavrin.h"

#include <QProcess>
#include <QProcessEnvironment>

RunResult RunProgram(const QString& program, const QStringList& arguments,
                     const std::function<void()>& inChild)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    process.setProcessEnvironment(environment);
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(program, arguments);
    RunResult result;
    // After a timeout the default result is returned: exit code -1 and empty output.
    if (!process.waitForFinished(60000))
        return result;
    // A crash also gives -1, so -1 cannot be told apart from a timeout.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

RunResult RunTavrin(const QStringList& arguments, const std::function<void()>& inChild)
{
    return RunProgram(qEnvironmentVariable("TAVRIN_BINARY_DIR") + "/bin/Tavrin", arguments,
                      inChild);
}
