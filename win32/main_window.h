// The main window on the Win32 API: the table list (a list box), the key/value grid (a report list
// view in virtual mode), the status line (a status bar), the menu bar and the find bar. A shell
// over the viewer's rules (ViewerCore): it makes the controls, places them, takes their messages
// and forwards them, and does for the rules what they ask of a window (ViewerWindow), of the find
// bar (FindBarView) and of the comparison panel (CompareView).
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quorvel/gxt.h>

#include <quorvel/viewer_core.h>
#include <quorvel/viewer_window.h>

class AboutBox;

class MainWindow final : public quorvel::ViewerWindow,
                         public quorvel::FindBarView,
                         public quorvel::CompareView {
public:
    // The client area at 96 dots per inch; scaled to the screen's.
    static constexpr int kClientWidth = 732;
    static constexpr int kClientHeight = 578;
    static constexpr const wchar_t* kClassName = L"TForm1";

    MainWindow(quorvel::GxtState& state, HINSTANCE instance);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND handle() const noexcept { return window_; }
    void setAboutBox(AboutBox* aboutBox) noexcept { aboutBox_ = aboutBox; }
    // Shows the window in the centre of the desktop (or as the program was started: maximised,
    // minimised).
    void show(int showCommand);

    // One message of the thread, as the message loop and the handling of waiting messages give
    // it: the window's keys (accelerators, Tab between the controls) first, then dispatched.
    void handleMessage(MSG& msg);

    HWND tableListView = nullptr;
    HMENU mainMenu = nullptr;
    HWND gridView = nullptr;
    HWND statusLine = nullptr;

    void open();
    void exit();
    void showChosenTable();
    void about();
    // Opens a name as File > Open does once the dialog has confirmed it: for the file named at
    // start and for a file dropped on the window.
    void openFile(const std::string& name);
    // What the command line asks for at start, as the commands do: the names lists loaded, the
    // characters chosen, a comparison with the file named.
    void loadKeyNames(const std::string& path);
    void useCharacters(const quorvel::CharactersChoice& choice);
    void compareWith(const std::string& name);
    // Runs `action` once the messages waiting now have been handled (the window shown and
    // painted), each in the order posted.
    void runSoon(std::function<void()> action);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK controlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR form);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam, bool& done);

    // The window, built in steps.
    void createWindow(HINSTANCE instance);
    void createFonts();
    void createListAndGrid();
    void createStatusBar();
    void createFind();
    void createCompare();
    // The window moved to a monitor of other dots per inch (or they changed): the fonts, the
    // rows' heights and the columns' widths again at the new ones, and the window at the place
    // the system suggests.
    void changeDpi(int dpi, const RECT& suggested);

    // Pixels at 96 dpi to the screen's.
    int scaled(int pixels) const;
    void placeClientArea(int width, int height);
    void placeClientArea();
    // The value column takes the grid's width that the other columns leave, less keptFree pixels.
    void fitValueColumn(int keptFree = 0);
    int valueColumn() const { return names_ != nullptr ? 2 : 1; }

    void onCommand(int id);
    LRESULT onNotify(const NMHDR& header);
    void onGridText(NMLVDISPINFOW& info);
    void onHitText(NMLVDISPINFOW& info);
    void onCompareText(NMLVDISPINFOW& info);
    void onDrawListItem(const DRAWITEMSTRUCT& item);
    // The kinds whose boxes are checked.
    quorvel::compare::KindSet checkedKinds() const;
    bool inComparePanel(HWND control) const;
    int comparePanelHeight(int clientHeight) const;
    void onContextMenu(HWND control, LPARAM at);
    void onDropFiles(HDROP drop);
    // A key typed in the table list: the type-ahead's, through the rules' TypeAhead.
    void onListChar(wchar_t typed, std::int64_t nowMs);
    // The chosen item after a click or a navigation key: the command runs when it changed.
    void onListSelectionChange();
    void onFindFieldEnter(bool backward);
    // The open dialog asking for a names list or a character table: its path, or nothing.
    std::optional<std::string> askForTextFile(const wchar_t* title, const wchar_t* filter);

    // quorvel::ViewerWindow
    void setStatusText(std::string_view utf8) override;
    void setStatusPath(const std::string& path) override;
    void processWaitingMessages() override;
    void showMessage(std::string_view text) override;
    void tableListCleared() override;
    void tableNameAppended(std::string_view name) override;
    void beginTableListFill() override;
    void endTableListFill() noexcept override;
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

    // quorvel::FindBarView
    bool findBarShown() const override;
    void showFindBar(bool shown) override;
    std::string findQuery() const override;
    void setFindQuery(std::string_view utf8) override;
    void focusFindField() override;
    void setFindOutcome(quorvel::FindOutcome outcome, std::size_t hits) override;
    void hitsChanged(const quorvel::FindHitList& hits) override;
    void showFindHits(bool shown) override;
    void focusFirstHit() override;

    // quorvel::CompareView
    bool comparePanelShown() const override;
    void showComparePanel(bool shown) override;
    void setComparedFile(const std::string& path) override;
    void compareRowsChanged(const quorvel::CompareRowList& rows) override;
    void setCompareCounts(const quorvel::CompareCounts& counts) override;
    void setCompareKinds(quorvel::compare::KindSet kinds) override;
    void focusFirstCompareRow() override;
    void setTableMarks(const std::vector<std::size_t>& counts) override;

    quorvel::GxtState& state_;
    HWND window_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HFONT font_ = nullptr;
    HFONT boldFont_ = nullptr;
    HIMAGELIST rowHeight_ = nullptr;
    HBRUSH notFoundBrush_ = nullptr;
    int dpi_ = 96;
    AboutBox* aboutBox_ = nullptr;

    // How many of the rows that the viewer's rules hold (ViewerCore::shown) the list view was
    // last told of (it shows the blank row of an empty grid while 0).
    std::size_t rowsShown_ = 0;
    bool fillingGrid_ = false;
    bool fittingColumns_ = false;
    const quorvel::KeyNameList* names_ = nullptr;
    const quorvel::Characters* characters_ = &quorvel::Characters::standard();

    // The table list's chosen item as the program last saw it: a click or a key that leaves it
    // runs nothing.
    int lastChosen_ = -1;
    quorvel::TypeAhead typeAhead_;

    // The find bar's controls.
    HWND findField_ = nullptr;
    HWND findPrevious_ = nullptr;
    HWND findNext_ = nullptr;
    HWND findAll_ = nullptr;
    HWND findClose_ = nullptr;
    HWND findNote_ = nullptr;
    HWND findHits_ = nullptr;
    bool findBarShown_ = false;
    bool findHitsShown_ = false;
    bool notFound_ = false;
    const quorvel::FindHitList* hits_ = nullptr;

    // The comparison panel's controls: its title, a check box per kind shown, the note, the
    // close button and the rows.
    static constexpr const auto& kKindsShown = quorvel::compare::kChoosableKinds;
    HWND compareTitle_ = nullptr;
    std::array<HWND, kKindsShown.size()> compareBoxes_{};
    HWND compareNote_ = nullptr;
    HWND compareClose_ = nullptr;
    HWND compareRows_ = nullptr;
    bool comparePanelShown_ = false;
    const quorvel::CompareRowList* compared_ = nullptr;
    // The table list's marks by list position (0: none), painted at each item's right.
    std::vector<std::size_t> tableMarks_;

    // What the command line asks for, waiting to run.
    std::deque<std::function<void()>> soon_;

    // The list or the grid, whichever had the keyboard last; and the control that had it when
    // the window was last deactivated, which gets it back.
    HWND keyboardFocus_ = nullptr;
    HWND savedFocus_ = nullptr;
    // A file dropped on the window, waiting to be opened.
    std::string droppedFile_;

    // The viewer's rules over this window.
    quorvel::ViewerCore core_;
};
