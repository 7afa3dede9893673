// Start-up and shut-down of the viewer on Windows.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <optional>
#include <string>

#include <quorvel/gxt.h>

#include "Unit1.h"
#include "Unit2.h"
#include "wide_text.h"

namespace {

// The file named on the command line, as the file type's registration passes it ("%1").
std::optional<std::string> fileNamed() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::optional<std::string> file;
    if (arguments != nullptr && count >= 2) {
        file = quorvel::win32::utf8Text(arguments[1]);
    }
    LocalFree(arguments);
    return file;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls = {sizeof controls,
                                     ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const std::optional<std::string> file = fileNamed();

    // The reading state outlives the forms: they are destroyed first (the about box, then the
    // main window), then the state releases the bytes, the tables and the file name.
    quorvel::GxtState state;
    {
        TForm1 Form1(state, instance);
        TForm2 Form2(instance);
        Form1.setAboutBox(&Form2);
        Form1.show(showCommand);
        // Opened once the window is shown, as File > Open opens a name it has confirmed.
        if (file) {
            Form1.openFile(*file);
        }
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            Form1.handleMessage(msg);
        }
    }
    return 0;
}
