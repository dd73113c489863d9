// Entry point. Headless commands get a core application only, so they run without a display
// (printing gets a GUI application on the offscreen platform: painting needs one, a display
// not); everything else starts the desktop program.
#include "cli/CommandLine.h"
#include "app/DovaneApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const CommandLine command = ParseCommandLine(arguments);
    if (command.action == CommandLine::Action::Print) {
        // The command says what went wrong in one line of its own; Qt's notes stay out of it.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        QGuiApplication::setApplicationName("Tavrin");
        return RunHeadless(command, TAVRIN_VERSION);
    }
    if (command.action != CommandLine::Action::StartGui) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName("Tavrin");
        return RunHeadless(command, TAVRIN_VERSION);
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Brennick");
    QApplication::setApplicationName("Tavrin");
    QApplication::setApplicationVersion(TAVRIN_VERSION);
    // Ties the windows to the installed desktop entry (its icon and name in docks and task bars).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.brennick.tavrin"));
    CDovaneApp tavrin;
    if (!tavrin.InitInstance(command))
        return 0;
    return app.exec();
}
