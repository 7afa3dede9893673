// Start-up and shut-down of the viewer on Windows.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <quorvel/gxt.h>

#include <quorvel/application_title.h>
#include <quorvel/start_up.h>
#include <quorvel/viewer_command_line.h>
#include "about_box.h"
#include "main_window.h"
#include "wide_text.h"

namespace {

using quorvel::win32::wideText;

// The arguments as UTF-8, the program's name first (the file type's registration passes the
// file as "%1").
std::vector<std::string> arguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; wide != nullptr && i < count; ++i) {
        args.push_back(quorvel::win32::utf8Text(wide[i]));
    }
    LocalFree(wide);
    return args;
}

// A program without a console answers in a message box: --help, --version, a usage error and a
// name given at start that is no file.
void showBox(HWND owner, const std::string& text, UINT icon) {
    MessageBoxW(owner, wideText(text).c_str(), wideText(quorvel::kApplicationTitle).c_str(),
                MB_OK | icon);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    const std::vector<std::string> args = arguments();
    // Windows' controls take no options of their own from the command line.
    const quorvel::CommandLine commandLine = quorvel::parseCommandLine(
        std::vector<std::string_view>(args.begin(), args.end()), quorvel::ToolkitOptions{});
    switch (commandLine.action) {
        case quorvel::CommandLine::Action::Help:
            showBox(nullptr,
                    quorvel::helpText("A name that is no file is reported in a message box, and "
                                      "the window\nstarts empty.",
                                      {}),
                    MB_ICONINFORMATION);
            return 0;
        case quorvel::CommandLine::Action::Version:
            showBox(nullptr, quorvel::versionText(), MB_ICONINFORMATION);
            return 0;
        case quorvel::CommandLine::Action::Usage:
            showBox(nullptr, "quorvel: " + commandLine.problem + "\n" + quorvel::usageText(),
                    MB_ICONERROR);
            return quorvel::kStatusUsage;
        case quorvel::CommandLine::Action::Run:
            break;
    }

    INITCOMMONCONTROLSEX controls = {sizeof controls,
                                     ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // The reading state outlives the forms: they are destroyed first (the about box, then the
    // main window), then the state releases the bytes, the tables and the file name.
    quorvel::GxtState state;
    {
        MainWindow mainWindow(state, instance);
        AboutBox aboutBox(instance);
        mainWindow.setAboutBox(&aboutBox);
        mainWindow.show(showCommand);
        quorvel::startUp(
            mainWindow.core(), commandLine,
            {[&mainWindow](std::function<void()> work) { mainWindow.runSoon(std::move(work)); },
             // The box over the shown window, after what was posted before it.
             [&mainWindow](const std::vector<quorvel::NoFile>& problems) {
                 mainWindow.runSoon([&mainWindow, text = quorvel::boxText(problems)] {
                     showBox(mainWindow.handle(), text, MB_ICONWARNING);
                 });
             }});
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            mainWindow.handleMessage(msg);
        }
    }
    return 0;
}
