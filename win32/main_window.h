// The main window on the Win32 API: the menu bar, and its client area divided among the table
// list, the grid, the comparison panel, the find bar and the status line (a status bar), each a
// panel of its own that lays itself out in the rectangle it is given. A shell over the viewer's
// rules (ViewerCore): it takes the window's messages and hands each to its panel or forwards it
// to the rules, and does for the rules what they ask of a window (ViewerWindow); the find bar and
// the comparison panel do what the rules ask of them (FindBarView, CompareView).
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <quorvel/gxt.h>

#include <quorvel/viewer_core.h>
#include <quorvel/viewer_window.h>

#include "compare_panel.h"
#include "find_bar.h"
#include "grid_view.h"
#include "table_list.h"
#include "window_base.h"

class AboutBox;

class MainWindow final : public quorvel::win32::WindowBase, public quorvel::ViewerWindow {
public:
    // The client area at 96 dots per inch; scaled to the screen's.
    static constexpr int kClientWidth = 732;
    static constexpr int kClientHeight = 578;
    static constexpr const wchar_t* kClassName = L"TForm1";

    MainWindow(quorvel::GxtState& state, HINSTANCE instance);
    ~MainWindow();

    void setAboutBox(AboutBox* aboutBox) noexcept { aboutBox_ = aboutBox; }
    // Shows the window in the centre of the desktop (or as the program was started: maximised,
    // minimised).
    void show(int showCommand);

    // One message of the thread, as the message loop and the handling of waiting messages give
    // it: the window's keys (accelerators, Tab between the controls) first, then dispatched.
    void handleMessage(MSG& msg);

    // The commands: the viewer's rules run them.
    void open() { core_.open(); }
    void exit() { core_.exit(); }
    void showChosenTable() { core_.showChosenTable(); }
    void about() { core_.about(); }
    // The viewer's rules over this window: what the command line asks for at start runs its
    // commands (quorvel/start_up.h).
    quorvel::ViewerCore& core() noexcept { return core_; }
    // Runs `action` once the messages waiting now have been handled (the window shown and
    // painted), each in the order posted.
    void runSoon(std::function<void()> action);

    // The reader's output.

private:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The window, built in steps.
    void createWindow(HINSTANCE instance);
    void createStatusLine();
    void placeStatusParts(int w);
    // The window moved to a monitor of other dots per inch (or they changed): the font and the
    // panels at the new ones, and the window at the place the system suggests.
    void changeDpi(int dpi, const RECT& suggested);

    // Pixels at 96 dpi to the screen's.
    int scaled(int pixels) const;
    // The client area divided among the panels, top to bottom.
    void placeClientArea(int width, int height);
    void placeClientArea();

    void onCommand(int id);
    LRESULT onNotify(const NMHDR& header);
    void onContextMenu(HWND control, LPARAM at);
    void onDropFiles(HDROP drop);

    // quorvel::ViewerWindow
    void setStatusText(std::string_view utf8) override;
    void setStatusPath(const std::string& path) override;
    void setLayoutText(std::string_view utf8) override;
    void processWaitingMessages() override;
    void beginTableListFill() override;
    void endTableListFill() noexcept override;
    void showMessage(std::string_view utf8) override;
    void tableListCleared() override;
    void tableNameAppended(std::string_view utf8) override;
    std::int64_t chosenTable() const override;
    void chooseTable(std::size_t item) override;
    void gridCleared() override;
    void gridRowAppended() override;
    void beginGridFill() override;
    void endGridFill() noexcept override;
    std::optional<std::size_t> currentGridRow() const override;
    void makeGridRowCurrent(std::size_t row) override;
    void showErrorBox(std::string_view utf8) override;
    void showAboutBox() override;
    std::optional<std::string> runOpenDialog(const std::string& offered) override;
    std::optional<std::string> runNamesDialog() override;
    void showKeyNames(const quorvel::KeyNameList& names) override;
    std::optional<quorvel::CharactersChoice> runCharactersDialog(
        const quorvel::Characters& current) override;
    void showCharacters(const quorvel::Characters& characters) override;
    std::string fullPath(const std::string& name) const override;
    void setClipboardText(std::string_view utf8) override;
    quorvel::Control focusedControl() const override;
    void focus(quorvel::Control control) override;
    void closeWindow() override;

    quorvel::GxtState& state_;
    HACCEL accelerators_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    AboutBox* aboutBox_ = nullptr;
    // Set once every panel is made: the window is laid out from then on.
    bool built_ = false;

    HMENU mainMenu_ = nullptr;
    HWND statusLine_ = nullptr;
    quorvel::win32::TableList tableList_;
    quorvel::win32::GridView grid_;
    quorvel::win32::FindBar findBar_;
    quorvel::win32::ComparePanel comparePanel_;

    // What the command line asks for, waiting to run.
    std::deque<std::function<void()>> soon_;

    // The list or the grid, whichever had the keyboard last; and the control that had it when
    // the window was last deactivated, which gets it back.
    HWND keyboardFocus_ = nullptr;
    HWND savedFocus_ = nullptr;
    // A file dropped on the window, waiting to be opened.
    std::string droppedFile_;

    // The viewer's rules over this window and its panels.
    quorvel::ViewerCore core_;
};
