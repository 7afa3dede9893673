#include "command_line.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <QByteArray>
#include <QFile>
#include <QMetaObject>
#include <QString>

#include <quorvel/gxt.h>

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

// Whether the name is a file; when not, the line that says why is added to `problems`, in the
// words the rest of the program uses (English, whatever the locale says).
bool isFile(const std::string& name, std::string& problems) {
    if (FileExists(name)) {
        return true;
    }
    struct stat st = {};
    const int error = name.empty() ? ENOENT : ::stat(name.c_str(), &st) != 0 ? errno : EISDIR;
    const char* why = error == ENOENT   ? "No such file or directory"
                      : error == EISDIR ? "Is a directory"
                                        : std::strerror(error);
    problems += "quorvel: " + name + ": " + why + "\n";
    return false;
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

void charactersAtStart(MainWindow& form, const std::optional<CharactersChoice>& choice) {
    if (choice) {
        QMetaObject::invokeMethod(
            &form, [&form, chosen = *choice] { form.useCharacters(chosen); }, Qt::QueuedConnection);
    }
}

void namesAtStart(MainWindow& form, const std::vector<std::string>& lists) {
    for (const std::string& list : lists) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(list));
        QMetaObject::invokeMethod(
            &form, [&form, path] { form.loadKeyNames(path); }, Qt::QueuedConnection);
    }
}

std::optional<std::string> openAtStart(MainWindow& form, const std::string& name,
                                       const std::optional<std::string>& compare) {
    std::string problems;
    const bool opened = isFile(name, problems);
    const bool compared = opened && compare && isFile(*compare, problems);
    if (opened) {
        const QString confirmed = QFile::decodeName(QByteArray::fromStdString(name));
        const QString other =
            compared ? QFile::decodeName(QByteArray::fromStdString(*compare)) : QString();
        QMetaObject::invokeMethod(
            &form,
            [&form, confirmed, other] {
                form.openFile(confirmed);
                if (!other.isEmpty()) {
                    form.compareWith(other);
                }
            },
            Qt::QueuedConnection);
    }
    if (problems.empty()) {
        return std::nullopt;
    }
    return problems;
}

}  // namespace quorvel
