// Start-up and shut-down of the viewer.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>

#include <quorvel/gxt.h>

#include <quorvel/application_title.h>
#include "about_box.h"
#include "command_line.h"
#include "main_window.h"
#include "platform_choice.h"

int main(int argc, char* argv[]) {
    // --help, --version and a usage error are answered before the toolkit starts: they need no
    // display.
    const quorvel::CommandLine commandLine =
        quorvel::parseCommandLine(std::vector<std::string_view>(argv, argv + argc));
    switch (commandLine.action) {
        case quorvel::CommandLine::Action::Help:
            std::fputs(quorvel::helpText().c_str(), stdout);
            return 0;
        case quorvel::CommandLine::Action::Version:
            std::fputs(quorvel::versionText().c_str(), stdout);
            return 0;
        case quorvel::CommandLine::Action::Usage:
            std::fprintf(stderr, "quorvel: %s\n%s", commandLine.problem.c_str(),
                         quorvel::usageText().c_str());
            return quorvel::kStatusUsage;
        case quorvel::CommandLine::Action::Run:
            break;
    }
    // The toolkit takes its own options from the arguments before "--" only; what follows is a
    // file's name whatever it looks like.
    int toolkitArgc = commandLine.toolkitArgc;
    std::vector<char*> toolkitArgv(argv, argv + toolkitArgc);
    toolkitArgv.push_back(nullptr);
    // Before the application object: it starts the window system's connection.
    quorvel::preferX11InWaylandSessions(quorvel::platformNamed(commandLine));
    QApplication application(toolkitArgc, toolkitArgv.data());
    // Every Qt top-level window has its own task-bar button, the main window included. The
    // application title (quorvel::kApplicationTitle) is the boxes' caption; the name and the
    // desktop file name let the desktop match the windows to the installed menu entry.
    QApplication::setApplicationName(QStringLiteral("quorvel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.quorvel.Quorvel"));

    // The reading state outlives the forms: they are destroyed first (the about box, then the
    // main window), then the state releases the bytes, the tables and the file name.
    quorvel::GxtState state;
    MainWindow mainWindow(state);
    AboutBox aboutBox(&mainWindow);
    mainWindow.setAboutBox(&aboutBox);

    mainWindow.show();
    if (const std::optional<std::string> problems = quorvel::startUp(mainWindow, commandLine)) {
        std::fputs(problems->c_str(), stderr);
    }
    return application.exec();
}
