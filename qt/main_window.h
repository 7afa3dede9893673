// The main window: the table list, the key/value grid, the status line and the menu. A shell over
// the viewer's rules (ViewerCore): it holds the widgets, divides its client area among them,
// takes the toolkit's events and forwards them, and does for the rules what they ask of a window
// (ViewerWindow). The find bar and the comparison panel do what the rules ask of them themselves
// (FindBarView, CompareView); the window only gives them their strips.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QMainWindow>

#include <quorvel/gxt.h>

#include <quorvel/viewer_core.h>
#include <quorvel/viewer_window.h>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class AboutBox;

namespace quorvel {
class ComparePanel;
class CompareRowsModel;
class FindBar;
class FindHitsModel;
class GridModel;
class GridView;
class LastKeyboardFocus;
class OpenDialog;
class TableListModel;
class TableListView;
}  // namespace quorvel

class MainWindow : public QMainWindow, public quorvel::ViewerWindow {
    Q_OBJECT

public:
    // Stands in for running the open dialog: gets the name to offer, returns the confirmed name,
    // or nothing when the dialog was cancelled.
    using OpenDialogRunner = std::function<std::optional<QString>(const QString& offered)>;
    // Stands in for a modal box showing a text.
    using BoxRunner = std::function<void(const QString& text)>;

    static constexpr int kClientWidth = 732;
    static constexpr int kClientHeight = 578;

    explicit MainWindow(quorvel::GxtState& state);
    ~MainWindow() override;

    quorvel::TableListView* tableListView;
    QMenuBar* mainMenu;
    QMenu* fileMenu;
    QAction* openAction;
    QAction* fileMenuSeparator;
    QAction* exitAction;
    QAction* aboutAction;
    quorvel::GridView* gridView;
    QFileDialog* openDialog;
    QStatusBar* statusLine;

    void open();
    void exit();
    void showChosenTable();
    void about();

    // Opens a name as File > Open does once the dialog has confirmed it: for a file dropped on
    // the window.
    void openFile(const QString& name);
    // The viewer's rules over this window: what the command line asks for at start runs its
    // commands (quorvel/start_up.h).
    quorvel::ViewerCore& core() noexcept { return core_; }
    // Stands in for the names list's file dialog: the path chosen, or nothing.
    using NamesDialogRunner = std::function<std::optional<QString>()>;
    void setNamesDialogRunner(NamesDialogRunner runner);
    // Stands in for the Characters… dialog: the choice made, or nothing.
    using CharactersDialogRunner = std::function<std::optional<quorvel::CharactersChoice>()>;
    void setCharactersDialogRunner(CharactersDialogRunner runner);

    void setAboutBox(AboutBox* aboutBox);
    void setOpenDialogRunner(OpenDialogRunner runner);
    void setMessageBox(BoxRunner runner);
    void setErrorBox(BoxRunner runner);

    // The status line's panel, and its layout part at the right.
    QLabel* statusPanel() const { return statusPanel_; }
    QLabel* layoutPart() const { return layoutPart_; }
    QString statusText() const;
    quorvel::TableListModel* tableListModel() const { return tableListModel_; }
    quorvel::GridModel* gridModel() const { return gridModel_; }
    QWidget* clientArea() const { return centralWidget(); }

    // Find: Ctrl+F opens the find bar, Enter or F3 goes to the next hit, Shift+F3 to the previous
    // one, Escape closes the bar; with the bar closed F3 and Shift+F3 repeat the last search.
    // Find all lists every hit in the bar.
    QAction* findAction;
    QAction* findNextAction;
    QAction* findPreviousAction;
    quorvel::FindBar* findBar() const { return findBar_; }
    quorvel::FindHitsModel* findHits() const { return findHits_; }

    // Copy: the grid's context menu and keys, and the list's.
    QAction* copyTextAction;
    QAction* copyKeyAction;
    QAction* copyRowAction;
    QAction* copyTableAction;
    QAction* copyNameAction;

    // Compare: the list's context menu asks for another file and compares the file loaded with
    // it; the panel lists the rows of the kinds checked, Enter or a double-click goes to one,
    // Escape closes the panel and ends the comparison. The list marks each table with its count.
    QAction* compareAction;
    QAction* otherCharactersAction;
    // Key names: the grid's menu loads a names list, and copies the current row's name.
    QAction* keyNamesAction;
    QAction* copyKeyNameAction;
    // Characters…, in the grid's menu and the list's: the characters the texts show in.
    QAction* charactersAction;
    quorvel::ComparePanel* comparePanel() const { return comparePanel_; }
    quorvel::CompareRowsModel* compareRows() const { return compareRows_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A drag of one local file is taken, and its drop opens the file; any other is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The window, built in steps.
    void createListAndGrid(QWidget* client);
    void createMenus();
    void createOpenDialog();
    void createStatusBar(QWidget* client);
    void createFind();
    void createCopy();
    void createCompare();
    void connectCommands();
    void trackKeyboardFocus();

    // quorvel::ViewerWindow
    void setStatusText(std::string_view utf8) override;
    void setStatusPath(const std::string& path) override;
    void setLayoutText(std::string_view utf8) override;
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
    std::string fullPath(const std::string& name) const override;
    std::optional<std::string> runNamesDialog() override;
    void showKeyNames(const quorvel::KeyNameList& names) override;
    std::optional<quorvel::CharactersChoice> runCharactersDialog(
        const quorvel::Characters& current) override;
    void showCharacters(const quorvel::Characters& characters) override;
    void setClipboardText(std::string_view utf8) override;
    quorvel::Control focusedControl() const override;
    void focus(quorvel::Control control) override;
    void closeWindow() override;

    // Divides the client area among the list, the grid, the find bar, the comparison panel and
    // the status line.
    void placeClientArea(const QSize& size);
    // Lays the client area out again after the find bar or the comparison panel changed height,
    // keeping the grid's current row in view when it was.
    void panelHeightChanged();

    quorvel::GxtState& state_;
    // The models, then the panels that show two of them: the rules are built over the panels.
    quorvel::TableListModel* tableListModel_ = nullptr;
    quorvel::GridModel* gridModel_ = nullptr;
    quorvel::FindHitsModel* findHits_;
    quorvel::CompareRowsModel* compareRows_;
    quorvel::FindBar* findBar_;
    quorvel::ComparePanel* comparePanel_;
    QLabel* statusPanel_;
    QLabel* layoutPart_;
    AboutBox* aboutBox_ = nullptr;
    quorvel::OpenDialog* openDialog_ = nullptr;

    OpenDialogRunner openDialogRunner_;
    BoxRunner messageBox_;
    BoxRunner errorBox_;
    NamesDialogRunner namesDialogRunner_;
    CharactersDialogRunner charactersDialogRunner_;

    bool shownBefore_ = false;
    // The control that had the keyboard last, other than the menu bar.
    quorvel::LastKeyboardFocus* keyboardFocus_ = nullptr;

    // The viewer's rules over this window; it only keeps references until a command runs.
    quorvel::ViewerCore core_;
};
