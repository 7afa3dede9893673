// The main window: the table list, the key/value grid, the status line and the menu. It is the
// reader's window: the reader fills the list and the grid through it and shows its messages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <quorvel/find.h>
#include <quorvel/gxt.h>

class QAbstractItemView;
class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class TForm2;

namespace quorvel {
class FindBar;
class FindHitsModel;
class GridModel;
class GridView;
class TableListModel;
class TableListView;
}  // namespace quorvel

class TForm1 : public QMainWindow, public quorvel::ReaderOutput {
    Q_OBJECT

public:
    // Stands in for running the open dialog: gets the name to offer, returns the confirmed name,
    // or nothing when the dialog was cancelled.
    using OpenDialogRunner = std::function<std::optional<QString>(const QString& offered)>;
    // Stands in for a modal box showing a text.
    using BoxRunner = std::function<void(const QString& text)>;

    static constexpr int kClientWidth = 732;
    static constexpr int kClientHeight = 578;

    explicit TForm1(quorvel::GxtState& state);
    ~TForm1() override;

    quorvel::TableListView* ListBox1;
    QMenuBar* MainMenu1;
    QMenu* Fille1;
    QAction* Open1;
    QAction* N1;
    QAction* Exit1;
    QAction* About1;
    quorvel::GridView* ValueListEditor1;
    QFileDialog* OpenDialog1;
    QStatusBar* StatusBar1;

    void Open1Click();
    void Exit1Click();
    void ListBox1Click();
    void About1Click();

    // Opens a name as File > Open does once the dialog has confirmed it: for the file named at
    // start and for a file dropped on the window.
    void openFile(const QString& name);

    // The reader's way to the window.
    void clearTableList() override;
    void appendTableName(std::string_view name) override;
    void appendRow(const quorvel::TableRow& row) override;
    void showMessage(std::string_view text) override;

    void setAboutBox(TForm2* aboutBox);
    void setOpenDialogRunner(OpenDialogRunner runner);
    void setMessageBox(BoxRunner runner);
    void setErrorBox(BoxRunner runner);

    // The status line's one panel.
    QLabel* statusPanel() const { return statusPanel_; }
    QString statusText() const;
    quorvel::TableListModel* tableList() const { return tableList_; }
    quorvel::GridModel* grid() const { return grid_; }
    QWidget* clientArea() const { return centralWidget(); }

    // Find (find_commands.cpp): Ctrl+F opens the find bar, Enter or F3 goes to the next hit,
    // Shift+F3 to the previous one, Escape closes the bar; with the bar closed F3 and Shift+F3
    // repeat the last search. Find all lists every hit in the bar.
    QAction* findAction;
    QAction* findNextAction;
    QAction* findPreviousAction;
    quorvel::FindBar* findBar() const { return findBar_; }
    quorvel::FindHitsModel* findHits() const { return findHits_; }
    void openFind();
    void closeFind();
    void findNext(quorvel::FindDirection direction);
    void findAll();
    // Goes to hit `hit` of the Find all list.
    void goToListedHit(int hit);

    // Copy (copy_commands.cpp): the grid's context menu and keys, and the list's.
    QAction* copyTextAction;
    QAction* copyKeyAction;
    QAction* copyRowAction;
    QAction* copyTableAction;
    QAction* copyNameAction;
    void copyText();
    void copyKey();
    void copyRow();
    void copyTable();
    void copyName();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A drag of one local file is taken, and its drop opens the file; any other is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Runs a command's body and reports whatever ends it early in the error box; nothing thrown
    // leaves it.
    template <typename Body>
    void runCommand(Body body) noexcept;
    void reportError(const char* text) noexcept;
    void setStatus(const QString& text);
    QString fileNameText() const;
    void confirmFileName(const QString& name);
    void readNamedFile();
    void placeClientArea(const QSize& size);
    std::optional<QString> runOpenDialog(const QString& offered);
    // The lists the open dialog's name completers pop up.
    QList<QAbstractItemView*> openDialogCompleterPopups() const;
    void offerName(const QString& name);
    // runCommand for the commands defined in other files.
    void runCommandBody(const std::function<void()>& body) noexcept;

    void setUpFind();
    void setUpCopy();
    // The table that ListBox1Click reads into the grid, from the bytes loaded now.
    void noteTableShown(int i);
    // Whether the grid shows the rows of table `table` read from the bytes `load`, and those
    // bytes are still the ones loaded.
    bool gridShows(std::size_t table, const std::weak_ptr<const quorvel::ByteBuffer>& load) const;
    quorvel::FindStart findStart(quorvel::FindDirection direction, bool sameQuery) const;
    // Shows hit `row` of table `table` of the bytes loaded now: in the grid shown, or by choosing
    // its table as a click would, then making the row current.
    void goToHit(std::size_t table, std::size_t row);
    // 0 while the find bar is closed.
    int findBarHeight(int clientHeight) const;
    // Lays the client area out again after the find bar changed, keeping the grid's current row
    // in view when it was.
    void relayoutFindBar();
    void placeFindBar(const QRect& place);

    quorvel::GxtState& state_;
    quorvel::TableListModel* tableList_;
    quorvel::GridModel* grid_;
    QLabel* statusPanel_;
    TForm2* aboutBox_ = nullptr;

    OpenDialogRunner openDialogRunner_;
    BoxRunner messageBox_;
    BoxRunner errorBox_;

    // Commands in progress: more than one when input met in the message pump runs its command.
    int commandDepth_ = 0;
    // A File > Exit or a close met inside a command; the window closes when the command ends.
    bool closeRequested_ = false;
    bool shownBefore_ = false;
    // The control that had the keyboard last, other than the menu bar.
    QPointer<QWidget> keyboardFocus_;

    quorvel::FindHitsModel* findHits_ = nullptr;
    quorvel::FindBar* findBar_ = nullptr;
    // The control that had the keyboard when the find bar was opened; it gets it back.
    QPointer<QWidget> focusBeforeFind_;
    // The query searched last (F3 with the bar closed repeats it).
    std::optional<QString> lastQuery_;
    struct ShownTable {
        int index = -1;
        std::weak_ptr<const quorvel::ByteBuffer> bytes;
    } shownTable_;
};
