#include "command_line.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include <QMetaObject>

#include <quorvel/start_up.h>

#include "main_window.h"

namespace quorvel {

namespace {

// The toolkit's options that take the next argument as their value (its application, its
// platform layer and its X11 plug-in); the rest of its options stand alone. Each is also taken
// with two dashes, as the toolkit takes it.
const ToolkitOptions& qtOptions() {
    static const ToolkitOptions options{
        {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
         "qwindowicon", "icon", "qwindowtitle", "title", "session", "style", "stylesheet",
         "display", "name", "visual"},
        {"reverse", "widgetcount", "testability", "nograb", "dograb"},
        // Options that also take their value after "=" in the same argument.
        {"style", "stylesheet", "qmljsdebugger"},
    };
    return options;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string_view>& args) {
    return parseCommandLine(args, qtOptions());
}

bool platformNamed(const CommandLine& line) {
    const std::vector<std::string>& given = line.toolkitOptionsGiven;
    return std::find(given.begin(), given.end(), "platform") != given.end();
}

std::string helpText() {
    return helpText(
        "A name that is no file is reported on standard error, and the window\n"
        "starts empty.",
        "The toolkit's own options work as well, such as -platform NAME, -style NAME,\n"
        "-display DISPLAY, -reverse.\n");
}

std::optional<std::string> startUp(MainWindow& form, const CommandLine& line) {
    std::string problems;
    quorvel::startUp(
        form.core(), line,
        {[&form](std::function<void()> work) {
             QMetaObject::invokeMethod(&form, std::move(work), Qt::QueuedConnection);
         },
         [&problems](const std::vector<NoFile>& noFiles) { problems = consoleText(noFiles); }});
    if (problems.empty()) {
        return std::nullopt;
    }
    return problems;
}

std::optional<std::string> openAtStart(MainWindow& form, const std::string& name) {
    CommandLine line;
    line.file = name;
    return startUp(form, line);
}

}  // namespace quorvel
