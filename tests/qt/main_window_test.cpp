// The main window as the user drives it: File > Open through a stand-in dialog, choosing tables
// with the mouse, the navigation keys and the type-ahead, the status line, the boxes, the grid's
// rules and File > Exit.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>

#include <quorvel/application_title.h>
#include "ui_fixture.h"
#include "unprivileged.h"

namespace quorvel::testing {
namespace {

const QString kReady = QStringLiteral("Ready");
const QString kLoading = QStringLiteral("Loading, please wait...");
const QString kLoadingValues = QStringLiteral("Loading values, please wait...");

// The tables are in neither alphabetical nor key order, and EXTRA holds the same entry twice, so
// sorting or merging would show. MAIN and MISSION share their first letter, which the type-ahead
// test needs.
std::vector<unsigned char> fileA() {
    return makeGxt({
        {"MAIN", {{1, "Hello"}, {2, "World"}}},
        {"MISSION", {{0xABCD, "a=b"}}},
        {"EXTRA", {{0xFFFFFFFF, "last"}, {0xFFFFFFFF, "last"}}, false},
    });
}
const std::vector<QString> kNamesA = {"MAIN", "MISSION", "EXTRA"};
// Indexed by the table's row in the list. Each string is a key, "=" and a value, so the value
// "a=b" gives a second "=".
const std::vector<QString> kRowsA[] = {
    {"00000001=Hello", "00000002=World"},
    {"0000ABCD=a=b"},
    {"FFFFFFFF=last", "FFFFFFFF=last"},
};

// B2 has no entries, so choosing it must bring back the blank row. The keys 10 and 30 show as
// 0000000A and 0000001E.
std::vector<unsigned char> fileB() {
    return makeGxt({{"B1", {{10, "ten"}}}, {"B2", {}}, {"B3", {{30, "thirty"}}}});
}
const std::vector<QString> kNamesB = {"B1", "B2", "B3"};

// An empty model still shows one row, and its two empty cells joined by "=" give this string.
const std::vector<QString> kBlankGrid = {"="};

// Records the status line whenever the message pump handles events: a queued call runs there.
class PumpWatcher {
public:
    // Only a reference is kept, so the window must outlive the watcher.
    explicit PumpWatcher(MainWindow& form) : form_(form) {}
    void arm() {
        // The queued call waits in the window's event queue until events are next handled. Each
        // arm() records one status text, so it has to be called again before each command to be
        // watched. The watcher must still exist when the call runs.
        QMetaObject::invokeMethod(
            &form_, [this] { seen.push_back(form_.statusText()); }, Qt::QueuedConnection);
    }
    std::vector<QString> seen;

private:
    MainWindow& form_;
};

using MainWindowTest = FormTest;

// Fixes the state before a file is named: an index of -1 means no table is chosen, and the blank
// grid row already has its current cell in the value column.
TEST_F(MainWindowTest, StartsEmptyAndReady) {
    showForm();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(kApplicationTitle));
    EXPECT_EQ(form.statusText(), kReady);
    EXPECT_TRUE(listNames().empty());
    EXPECT_EQ(gridRows(), kBlankGrid);
    EXPECT_EQ(form.tableListView->itemIndex(), -1);
    EXPECT_EQ(form.focusWidget(), form.tableListView);
    EXPECT_TRUE(form.tableListView->isVisible());
    EXPECT_TRUE(form.gridView->isVisible());
    EXPECT_TRUE(form.statusLine->isVisible());
    EXPECT_TRUE(form.statusPanel()->isVisible());
    EXPECT_EQ(form.gridView->currentIndex().column(), GridModel::kValueColumn);

    EXPECT_EQ(form.fileMenu->title(), "&Fille");
    EXPECT_EQ(form.openAction->text(), "&Open");
    EXPECT_EQ(form.exitAction->text(), "&Exit");
    EXPECT_EQ(form.aboutAction->text(), "&About");
    EXPECT_TRUE(form.fileMenuSeparator->isSeparator());
    EXPECT_EQ(form.fileMenu->actions(),
              (QList<QAction*>{form.openAction, form.fileMenuSeparator, form.exitAction}));
    EXPECT_EQ(form.mainMenu->actions(),
              (QList<QAction*>{form.fileMenu->menuAction(), form.aboutAction}));
    EXPECT_EQ(form.menuBar(), form.mainMenu);
    EXPECT_TRUE(form.statusLine->isSizeGripEnabled());
    EXPECT_EQ(form.gridModel()->headerData(0, Qt::Horizontal).toString(), "Key");
}

// The list and the grid share a column of pixels, and both reach two pixels below the top of the
// status line (561 against 559). These overlaps must survive a resize.
TEST_F(MainWindowTest, PlacesItsPartsAndKeepsTheirAnchorsOnResize) {
    showForm();
    ASSERT_EQ(form.clientArea()->size(), QSize(732, 578));
    EXPECT_EQ(form.tableListView->geometry(), QRect(0, 0, 161, 561));
    EXPECT_EQ(form.gridView->geometry(), QRect(160, 0, 572, 561));
    EXPECT_EQ(form.statusLine->geometry(), QRect(0, 559, 732, 19));

    // The client area grows by the same 100 by 50 as the window. The list only gets taller (561 to
    // 611), the grid grows both ways (572 to 672 wide), and the status line widens and moves down
    // from 559 to 609.
    form.resize(form.size() + QSize(100, 50));
    settle();
    ASSERT_EQ(form.clientArea()->size(), QSize(832, 628));
    EXPECT_EQ(form.tableListView->geometry(), QRect(0, 0, 161, 611));
    EXPECT_EQ(form.gridView->geometry(), QRect(160, 0, 672, 611));
    EXPECT_EQ(form.statusLine->geometry(), QRect(0, 609, 832, 19));
}

TEST_F(MainWindowTest, OpenListsTheTablesAndLeavesNothingChosen) {
    const QString path = write("a.gxt", fileA());
    // The spy is connected before the file is opened, so it would also catch a choice signalled
    // while the list is being filled.
    QSignalSpy chosen(form.tableListView, &TableListView::userChose);
    PumpWatcher pump(form);
    pump.arm();
    open(path);
    // The one recorded text shows that events are handled after the loading text is set and before
    // the path replaces it, which gives the window a chance to paint it.
    EXPECT_EQ(pump.seen, std::vector<QString>{kLoading});
    EXPECT_EQ(form.statusText(), path);
    EXPECT_EQ(QString::fromStdString(state.fileName), path);
    EXPECT_EQ(listNames(), kNamesA);
    EXPECT_EQ(form.tableListView->itemIndex(), -1);
    EXPECT_EQ(chosen.count(), 0) << "filling the list ran the table command";
    EXPECT_EQ(gridRows(), kBlankGrid);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());
}

// Counts the userChose signals next to the visible result: a signal may come only when a click or
// key really moves the choice. The count goes 1 for the click, 2 for Down and 3 for Home.
TEST_F(MainWindowTest, ChoosingWithTheMouseAndTheNavigationKeysShowsTheTable) {
    showForm();
    const QString path = write("a.gxt", fileA());
    open(path);
    QSignalSpy chosen(form.tableListView, &TableListView::userChose);
    PumpWatcher pump(form);

    pump.arm();
    clickTable(1);
    // Choosing a table also handles events midway, with its own waiting text in the status line.
    EXPECT_EQ(pump.seen, std::vector<QString>{kLoadingValues});
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(form.tableListView->itemIndex(), 1);
    EXPECT_EQ(gridRows(), kRowsA[1]);
    EXPECT_EQ(form.statusText(), path);

    // A click on the chosen item, beside the items, or with Ctrl changes nothing.
    clickTable(1);
    // Three pixels above the bottom edge lies far below the three items, so this click hits empty
    // space.
    QTest::mouseClick(form.tableListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(20, form.tableListView->viewport()->height() - 3));
    QTest::mouseClick(form.tableListView->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      form.tableListView->visualRect(form.tableListModel()->index(1)).center());
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(form.tableListView->itemIndex(), 1);

    QTest::keyClick(form.tableListView, Qt::Key_Down);
    EXPECT_EQ(form.tableListView->itemIndex(), 2);
    EXPECT_EQ(gridRows(), kRowsA[2]);
    QTest::keyClick(form.tableListView, Qt::Key_Down);  // already at the end
    EXPECT_EQ(chosen.count(), 2);
    QTest::keyClick(form.tableListView, Qt::Key_Home);
    EXPECT_EQ(form.tableListView->itemIndex(), 0);
    EXPECT_EQ(gridRows(), kRowsA[0]);
    EXPECT_EQ(chosen.count(), 3);
    EXPECT_EQ(form.statusText(), path);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());

    // Showing the same table twice gives the same rows, each once.
    clickTable(2);
    // Table 0 was already shown before table 2, so rows left in the grid or appended twice would
    // appear here.
    clickTable(0);
    EXPECT_EQ(gridRows(), kRowsA[0]);
}

// A good file is loaded first, then a bad one; its table is chosen when a row is given.
TEST_F(MainWindowTest, FailuresReportAndLeaveTheStatusLineAsTheyShould) {
    // Names the text that stays in the status line: the path when opening ran to its end, or one
    // of the two waiting texts when the command stopped midway.
    enum class Status { FilePath, Loading, LoadingValues };
    // A chooseRow of -1 means the failure is expected on opening. The two lists of boxes pair each
    // box's text with the status line at the moment it appeared.
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        int chooseRow;
        std::vector<ShownBox> messages;
        std::vector<ShownBox> errors;
        Status status;
        std::vector<QString> names;
        std::vector<QString> rows;
    };
    GxtBuilder shortFile;
    shortFile.zeros(11);
    GxtBuilder hugeDirectory;
    // The directory size given here is close to 4 GB while the file ends right after its header,
    // so it is reported as a bad header.
    hugeDirectory.header(0xFFFFFFF8);
    GxtBuilder directoryPastEnd;
    // The header announces 24 bytes of directory, room for two records of 12, but only 8 bytes
    // follow the first. ONE is therefore listed before the second record runs off the end.
    directoryPastEnd.header(24).dirRecord("ONE", 0).raw("ABCDEFGH");
    GxtBuilder farTable;
    // The directory record itself is sound; only its offset of 1000 lies outside the file. Opening
    // succeeds and the failure comes when the table is chosen.
    farTable.header(12).dirRecord("FAR", 1000);
    GxtBuilder keyBlockPastEnd;
    // The key block claims 100 bytes and only 8 follow, so again the file opens and the table
    // fails.
    keyBlockPastEnd.header(12).dirRecord("K", 24).raw("TKEY").u32(100).zeros(8);
    GxtBuilder textPastEnd;
    // The first key points at "Hi" and the second at offset 1000, far past it. The first row is
    // already in the grid when the error comes and is expected to stay there.
    textPastEnd.header(12).dirRecord("T", 24).keyBlockTagged({{0, 1}, {1000, 2}}).textArea({"Hi"});

    const Case cases[] = {
        {"11 bytes",
         shortFile.bytes,
         -1,
         {{"Bad GXT file", kLoading}},
         {},
         Status::FilePath,
         kNamesA,
         kBlankGrid},
        {"empty file",
         {},
         -1,
         {{"Bad GXT file", kLoading}},
         {},
         Status::FilePath,
         kNamesA,
         kBlankGrid},
        {"directory larger than any file",
         hugeDirectory.bytes,
         -1,
         {{"Bad Header of GXT file", kLoading}},
         {},
         Status::FilePath,
         kNamesA,
         kBlankGrid},
        {"directory record past the end",
         directoryPastEnd.bytes,
         -1,
         {},
         {{"Range check error.", kLoading}},
         Status::Loading,
         {"ONE"},
         kBlankGrid},
        {"table block past the end",
         farTable.bytes,
         0,
         {{"Bad offset, file is too short!", kLoadingValues}},
         {},
         Status::LoadingValues,
         {"FAR"},
         kBlankGrid},
        {"key block past the end",
         keyBlockPastEnd.bytes,
         0,
         {{"Bad data_offset, file is too short!", kLoadingValues}},
         {},
         Status::LoadingValues,
         {"K"},
         kBlankGrid},
        {"text past the end",
         textPastEnd.bytes,
         0,
         {},
         {{"Range check error.", kLoadingValues}},
         Status::LoadingValues,
         {"T"},
         {"00000001=Hi"}},
    };
    showForm();
    const QString good = write("good.gxt", fileA());
    int fileNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        errors.clear();
        // Loading the good file first gives each case a filled list, so the expected names show
        // whether the bad file replaced it. After a bad header MAIN, MISSION and EXTRA remain;
        // after a bad directory record only ONE is left.
        open(good);
        ASSERT_EQ(listNames(), kNamesA);
        const QString bad = write(QStringLiteral("bad%1.gxt").arg(++fileNumber), c.bytes);
        open(bad);
        if (c.chooseRow >= 0) {
            // A case that fails on choosing a table must have opened without a box, otherwise its
            // failure would be credited to the wrong step.
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(form.statusText(), bad);
            clickTable(c.chooseRow);
        }
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(errors, c.errors);
        const QString status = c.status == Status::FilePath  ? bad
                               : c.status == Status::Loading ? kLoading
                                                             : kLoadingValues;
        EXPECT_EQ(form.statusText(), status);
        EXPECT_EQ(listNames(), c.names);
        EXPECT_EQ(gridRows(), c.rows);
        // Opening a file does not empty the grid, so rows shown by one case would otherwise still
        // be there in the next.
        form.gridModel()->clear();
    }
}

TEST_F(MainWindowTest, AnUnreadableFileShowsTheIoErrorWithAFullStop) {
    // File permissions do not stop a privileged user from reading, so there the test returns early
    // and passes without having checked anything.
    if (!runsUnprivileged()) {
        return;
    }
    open(write("a.gxt", fileA()));
    const QString locked = write("locked.gxt", fileB());
    // The owner may write but not read. The file still exists, so this takes a different path from
    // a missing name, which is passed over without a box.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    open(locked);
    EXPECT_EQ(errors, (std::vector<ShownBox>{{"File access denied.", kLoading}}));
    EXPECT_EQ(form.statusText(), kLoading);
    // Reading fails before the new bytes replace the old, so the list keeps the tables of the file
    // opened before.
    EXPECT_EQ(listNames(), kNamesA);
}

// One bad path after another in the same window, then a good file: each step ends in the state
// it must, nothing that went before is lost where it must stay, and the good file is shown.
TEST_F(MainWindowTest, SurvivesItsOwnBadPathsOneAfterAnother) {
    showForm();
    GxtBuilder elevenBytes;
    elevenBytes.zeros(11);
    GxtBuilder directoryPastEnd;
    directoryPastEnd.header(24).dirRecord("ONE", 0).raw("ABCDEFGH");
    GxtBuilder textPastEnd;
    textPastEnd.header(12).dirRecord("T", 24).keyBlockTagged({{0, 1}, {1000, 2}}).textArea({"Hi"});
    // 100,000 key records pointing at consecutive offsets inside one text of 1 MB.
    constexpr std::uint32_t kRecords = 100000;
    std::vector<KeyRecord> records;
    for (std::uint32_t e = 0; e < kRecords; ++e) {
        // Record e has offset e and key e, so each text starts one character later than the one
        // before and they share the same end.
        records.push_back({e, e});
    }
    GxtBuilder hostile;
    hostile.header(12).dirRecord("HOSTILE", 24).keyBlockTagged(records).raw("TDAT").u32(0);
    // The shared text has 1,048,576 characters and one closing zero. The rows' texts are between
    // 948,577 and 1,048,576 characters long, about 100 GB if each were stored as a copy, so this
    // step is practical only while rows refer to the file's bytes.
    hostile.fill(1 << 20, 'x').zeros(1);

    // Steps run in order in one window with no reset between them, so each expectation also covers
    // what the earlier steps left behind. In particular, the two files refused at the start leave
    // an empty list empty.
    struct Step {
        const char* name;
        QString path;
        int chooseRow;
        std::vector<ShownBox> messages;
        std::vector<ShownBox> errors;
        QString status;  // empty: the path opened
        std::vector<QString> names;
    };
    const QString emptyPath = write("empty.gxt", {});
    const QString shortPath = write("short.gxt", elevenBytes.bytes);
    const QString textPath = write("text.gxt", textPastEnd.bytes);
    const Step steps[] = {
        {"empty file", emptyPath, -1, {{"Bad GXT file", kLoading}}, {}, {}, {}},
        {"11 bytes", shortPath, -1, {{"Bad GXT file", kLoading}}, {}, {}, {}},
        {"directory past the end",
         write("directory.gxt", directoryPastEnd.bytes),
         -1,
         {},
         {{"Range check error.", kLoading}},
         kLoading,
         {"ONE"}},
        {"text past the end",
         textPath,
         0,
         {},
         {{"Range check error.", kLoadingValues}},
         kLoadingValues,
         {"T"}},
        {"hostile file", write("hostile.gxt", hostile.bytes), 0, {}, {}, {}, {"HOSTILE"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        messages.clear();
        errors.clear();
        open(step.path);
        if (step.chooseRow >= 0) {
            clickTable(step.chooseRow);
        }
        EXPECT_EQ(messages, step.messages);
        EXPECT_EQ(errors, step.errors);
        // Only the two steps that stop with an error name a status text; the other three end with
        // their own path shown.
        EXPECT_EQ(form.statusText(), step.status.isEmpty() ? step.path : step.status);
        EXPECT_EQ(listNames(), step.names);
    }
    // The grid was not cleared between steps, so this exact count also shows that the row left by
    // the failed table was removed.
    EXPECT_EQ(form.gridModel()->rowCount(), static_cast<int>(kRecords));
    // The last key is 99,999, which is 0001869F in hexadecimal.
    EXPECT_EQ(form.gridModel()->index(kRecords - 1, 0).data().toString(), "0001869F");
    // The last text starts at offset 99,999 and runs to the shared end: 1,048,576 - 99,999 =
    // 948,577 characters.
    EXPECT_EQ(form.gridModel()->index(kRecords - 1, 1).data().toString().size(),
              (1 << 20) - static_cast<int>(kRecords) + 1);

    // A folder's name reads nothing and changes nothing that is shown.
    const QString hostilePath = form.statusText();
    messages.clear();
    errors.clear();
    open(dir.path());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(form.statusText(), hostilePath);
    EXPECT_EQ(listNames(), std::vector<QString>{"HOSTILE"});
    EXPECT_EQ(form.gridModel()->rowCount(), static_cast<int>(kRecords));

    // The good file: its tables listed, the grid kept until one is chosen.
    const QString good = write("good.gxt", fileA());
    open(good);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(form.statusText(), good);
    EXPECT_EQ(listNames(), kNamesA);
    // The list already belongs to the good file while the grid still shows the earlier table, so
    // list and grid may come from different files until a choice is made.
    EXPECT_EQ(form.gridModel()->rowCount(), static_cast<int>(kRecords));
    clickTable(0);
    EXPECT_EQ(form.statusText(), good);
    EXPECT_EQ(gridRows(), kRowsA[0]);
}

TEST_F(MainWindowTest, ACancelledDialogRereadsTheFileNamedLast) {
    // No value stands for a cancelled dialog. With no file named yet there is nothing to read
    // again, so the window stays as it started.
    open(std::nullopt);
    EXPECT_EQ(form.statusText(), kReady);
    EXPECT_TRUE(listNames().empty());
    EXPECT_TRUE(state.fileName.empty());

    const QString path = write("a.gxt", fileA());
    open(path);
    ASSERT_EQ(listNames(), kNamesA);

    // The file changed on disk: a cancelled Open reads it again, its names listed once.
    write("a.gxt", fileB());
    open(std::nullopt);
    EXPECT_EQ(listNames(), kNamesB);
    EXPECT_EQ(form.statusText(), path);
    // One entry for each time the dialog was asked for: empty at first, still empty after the
    // first cancel, and the opened path the third time.
    EXPECT_EQ(offeredNames, (std::vector<QString>{"", "", path}));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());
}

// Separates the name last given from the bytes last loaded: a missing name replaces the first and
// leaves the second, so the tables of the old file stay usable.
TEST_F(MainWindowTest, ANameThatDoesNotExistReadsNothingButIsRemembered) {
    const QString path = write("a.gxt", fileA());
    open(path);
    clickTable(0);
    ASSERT_EQ(gridRows(), kRowsA[0]);

    const QString missing = dir.filePath("missing.gxt");
    open(missing);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());
    // The status line still names the file that was read, although state.fileName has already
    // moved on.
    EXPECT_EQ(form.statusText(), path);
    EXPECT_EQ(listNames(), kNamesA);
    EXPECT_EQ(gridRows(), kRowsA[0]);
    EXPECT_EQ(QString::fromStdString(state.fileName), missing);

    // A table of the loaded bytes is still shown, and the status line names the new name.
    clickTable(1);
    EXPECT_EQ(gridRows(), kRowsA[1]);
    // Showing a table ends by writing the remembered name to the status line, even though the rows
    // come from the bytes of a.gxt.
    EXPECT_EQ(form.statusText(), missing);

    // A cancelled Open now reads nothing; the missing name is offered again.
    open(std::nullopt);
    // A cancelled Open rereads the remembered name, which is now the missing one. That gives no
    // new bytes, so the old list remains.
    EXPECT_EQ(listNames(), kNamesA);
    EXPECT_EQ(form.statusText(), missing);
    EXPECT_EQ(offeredNames.back(), missing);

    // A folder is no file either.
    open(dir.path());
    EXPECT_EQ(form.statusText(), missing);
    EXPECT_EQ(listNames(), kNamesA);
}

TEST_F(MainWindowTest, OpeningAnotherFileKeepsTheGridUntilATableIsChosen) {
    open(write("a.gxt", fileA()));
    clickTable(2);
    const QString pathB = write("b.gxt", fileB());
    open(pathB);
    EXPECT_EQ(listNames(), kNamesB);
    // These rows belong to the first file although the list names the tables of the second.
    EXPECT_EQ(gridRows(), kRowsA[2]);
    EXPECT_EQ(form.statusText(), pathB);
    clickTable(2);
    EXPECT_EQ(gridRows(), std::vector<QString>{"0000001E=thirty"});
    clickTable(1);
    // B2 has no entries, so the rows of B3 must be removed and the blank row must return.
    EXPECT_EQ(gridRows(), kBlankGrid);
    EXPECT_EQ(form.statusText(), pathB);
}

// Typed letters build up a prefix that is compared without regard to case, and a pause of 500 ms
// starts a new one. Each match runs the table command, so the signal count rises by one per match,
// even when the choice stays the same.
TEST_F(MainWindowTest, TypeAheadChoosesByPrefixWithinHalfASecond) {
    const QString path = write("a.gxt", fileA());
    open(path);
    std::int64_t now = 10'000;
    // The view reads the time from this variable, so the test sets pauses by assigning to it and
    // never has to wait.
    form.tableListView->setClock([&now] { return now; });
    QSignalSpy chosen(form.tableListView, &TableListView::userChose);
    // The time is set before the key is sent, because the view looks at the clock while it handles
    // the key.
    const auto type = [&](std::int64_t at, char c) {
        now = at;
        QTest::keyClick(form.tableListView, c);
    };

    // Both MAIN and MISSION begin with M; the first in the list wins.
    type(10'000, 'm');
    EXPECT_EQ(form.tableListView->itemIndex(), 0);
    EXPECT_EQ(gridRows(), kRowsA[0]);
    EXPECT_EQ(chosen.count(), 1);

    // 100 ms after the "m" the letter joins it, and "mi" rules out MAIN.
    type(10'100, 'i');  // "mi"
    EXPECT_EQ(form.tableListView->itemIndex(), 1);
    EXPECT_EQ(gridRows(), kRowsA[1]);
    EXPECT_EQ(chosen.count(), 2);

    // Still MISSION: the command runs again although it is already chosen.
    form.gridModel()->clear();
    type(10'200, 'S');  // "miS"
    EXPECT_EQ(form.tableListView->itemIndex(), 1);
    EXPECT_EQ(gridRows(), kRowsA[1]);
    EXPECT_EQ(chosen.count(), 3);

    // A prefix without a match leaves the choice alone and does not run the command.
    type(10'300, 'q');  // "miSq" matches nothing
    EXPECT_EQ(form.tableListView->itemIndex(), 1);
    EXPECT_EQ(chosen.count(), 3);

    type(10'800, 'e');  // a fresh "e"
    EXPECT_EQ(form.tableListView->itemIndex(), 2);
    EXPECT_EQ(gridRows(), kRowsA[2]);
    EXPECT_EQ(chosen.count(), 4);

    form.gridModel()->clear();
    // Exactly 500 ms have passed since the last key, and that already counts as a new start. Had
    // the letter been joined to the old prefix, "ee" would match nothing and the count would stay
    // at 4.
    type(11'300, 'e');  // after half a second: "e" again, shown again
    EXPECT_EQ(gridRows(), kRowsA[2]);
    EXPECT_EQ(chosen.count(), 5);

    type(11'400, 'x');  // "ex"
    EXPECT_EQ(chosen.count(), 6);
    now = 11'500;
    // Backspace takes the last letter off the prefix and searches again, so "ex" becomes "e" and
    // EXTRA is shown once more.
    QTest::keyClick(form.tableListView, Qt::Key_Backspace);  // "e"
    EXPECT_EQ(form.tableListView->itemIndex(), 2);
    EXPECT_EQ(chosen.count(), 7);
    now = 11'600;
    // An empty prefix fits every name, so the first table in the list is chosen.
    QTest::keyClick(form.tableListView, Qt::Key_Backspace);  // nothing left: the first item
    EXPECT_EQ(form.tableListView->itemIndex(), 0);
    EXPECT_EQ(gridRows(), kRowsA[0]);
    EXPECT_EQ(chosen.count(), 8);
    EXPECT_EQ(form.statusText(), path);

    // Ctrl with a letter is no typing.
    now = 12'000;
    QTest::keyClick(form.tableListView, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(form.tableListView->itemIndex(), 0);
    EXPECT_EQ(chosen.count(), 8);
    EXPECT_TRUE(messages.empty());
}

// With no file opened the list has no first item to fall back on, yet the command still runs. It
// reports the bad index and leaves its waiting text in the status line, since there the path is
// not put back after a failure.
TEST_F(MainWindowTest, BackspaceOnTheEmptyListRunsTheCommandWithNoItemChosen) {
    QTest::keyClick(form.tableListView, Qt::Key_Backspace);
    EXPECT_EQ(messages, (std::vector<ShownBox>{{"Bad index in List Box", kLoadingValues}}));
    EXPECT_EQ(form.statusText(), kLoadingValues);
    EXPECT_EQ(gridRows(), kBlankGrid);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, TheGridCannotBeEditedAndItsCurrentCellStaysInTheValueColumn) {
    showForm();
    open(write("a.gxt", fileA()));
    clickTable(0);
    GridView* grid = form.gridView;
    grid->setFocus();
    const QPoint value = grid->visualRect(form.gridModel()->index(0, 1)).center();
    // This point lies in row 1 while the other lies in row 0, so a click that moved the current
    // cell to the value beside the key would be noticed.
    const QPoint key = grid->visualRect(form.gridModel()->index(1, 0)).center();

    // In an editable view a double-click, typing or F2 would open an editor over the cell.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, value);
    QTest::keyClicks(grid, "typed=text");
    for (const Qt::Key k : {Qt::Key_F2, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Insert,
                            Qt::Key_Backspace, Qt::Key_Space}) {
        QTest::keyClick(grid, k);
    }
    EXPECT_EQ(grid->indexWidget(form.gridModel()->index(0, 1)), nullptr);
    // The editor Qt's standard delegate opens for text is a line edit, so finding none below the
    // grid means no editor is left open.
    EXPECT_EQ(grid->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(gridRows(), kRowsA[0]);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, value);
    EXPECT_EQ(grid->currentIndex(), form.gridModel()->index(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, key);
    // The click on the key in row 1 is ignored as a whole: neither the column nor the row of the
    // current cell changes.
    EXPECT_EQ(grid->currentIndex(), form.gridModel()->index(0, 1));
    // Left would normally lead to the key column, so the cell has to stay where it is.
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->currentIndex(), form.gridModel()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex(), form.gridModel()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(grid->currentIndex().column(), 1);
    // The current cell was moved to row 1 by Down, so this checks that Ctrl+Home returns to the
    // first row without entering the first column.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex(), form.gridModel()->index(0, 1));
    EXPECT_EQ(gridRows(), kRowsA[0]);
}

TEST_F(MainWindowTest, RowsAreEighteenPixelsAndListItemsThirteen) {
    showForm();
    open(write("a.gxt", fileA()));
    clickTable(0);
    for (int row = 0; row < form.gridModel()->rowCount(); ++row) {
        EXPECT_EQ(form.gridView->rowHeight(row), 18);
    }
    for (int row = 0; row < form.tableListModel()->rowCount(); ++row) {
        const QRect item = form.tableListView->visualRect(form.tableListModel()->index(row));
        EXPECT_EQ(item.height(), 13);
        // The items touch, with no gap between them, so the three tables start at 0, 13 and 26.
        EXPECT_EQ(item.top(), 13 * row);
    }
}

TEST_F(MainWindowTest, TheValueColumnFillsWhatTheKeyColumnLeaves) {
    showForm();
    GridView* grid = form.gridView;
    QHeaderView* header = grid->horizontalHeader();
    // Checks the sum of the two widths against the inner width of the grid, so both a gap at the
    // right edge and a column running past it would fail.
    const auto expectFilled = [&](int keyWidth) {
        EXPECT_EQ(header->sectionSize(0), keyWidth);
        EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1), grid->viewport()->width());
    };
    expectFilled(73);

    form.resize(form.size() + QSize(200, 100));
    settle();
    expectFilled(73);

    // Enough rows for the vertical scroll bar: the inner width shrinks, the value column too.
    std::vector<std::pair<std::uint32_t, std::string>> many;
    // At 18 pixels each, 200 rows need 3600 pixels, and the enlarged grid is 661 pixels high, so
    // the scroll bar has to appear.
    for (std::uint32_t k = 0; k < 200; ++k) {
        many.push_back({k, "row"});
    }
    open(write("many.gxt", makeGxt({{"MANY", many}})));
    // Taken before a table is chosen, while the grid has only its blank row and needs no vertical
    // scroll bar.
    const int wideInner = grid->viewport()->width();
    clickTable(0);
    settle();
    ASSERT_EQ(form.gridModel()->rowCount(), 200);
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible());
    EXPECT_LT(grid->viewport()->width(), wideInner);
    expectFilled(73);

    // The user drags the border between the columns.
    QWidget* handle = header->viewport();
    const int y = header->height() / 2;
    // The key column covers the pixels 0 to 72, so the press lands on its last one, where the
    // border can be gripped. The drag goes 29 pixels to the right.
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(72, y));
    QTest::mouseMove(handle, QPoint(101, y));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(101, y));
    settle();
    // The new width is read back and not assumed, since only a growth beyond 73 is required.
    const int dragged = header->sectionSize(0);
    EXPECT_GT(dragged, 73);
    expectFilled(dragged);

    // Narrowing the window must come out of the value column alone and keep the width the user
    // dragged.
    form.resize(form.size() - QSize(300, 0));
    settle();
    expectFilled(dragged);
}

// A double-click on the border between the titles fits nothing to the texts: measuring them
// would take minutes on a table whose rows share a text of megabytes.
TEST_F(MainWindowTest, ADoubleClickOnTheTitleBorderMeasuresNothing) {
    showForm();
    std::vector<std::pair<std::uint32_t, std::string>> rows;
    for (std::uint32_t k = 0; k < 10; ++k) {
        // Ten texts of a million characters each are enough to make a fit to the contents slow.
        rows.push_back({k, std::string(1'000'000, 'w')});
    }
    open(write("long.gxt", makeGxt({{"LONG", rows}})));
    clickTable(0);
    settle();
    QHeaderView* header = form.gridView->horizontalHeader();
    const int y = header->height() / 2;
    // By default a table view answers a double-click on this border by fitting the column to its
    // contents, which asks for the size of the texts.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(72, y));
    settle();
    EXPECT_EQ(header->sectionSize(0), 73);
    // The size hint equals the present width of the column, so a request to fit it changes nothing
    // and need not look at a text.
    EXPECT_EQ(form.gridView->sizeHintForColumn(1), header->sectionSize(1));
}

// Exit may be triggered while a file is still being opened, because opening handles events midway.
// The window has to remember the request, finish loading and close only then.
TEST_F(MainWindowTest, ExitMetInTheMessagePumpWaitsForTheCommandToFinish) {
    showForm();
    const QString path = write("a.gxt", fileA());
    bool visibleWhenExitRan = false;
    // Queued before open(), so that Exit is triggered when the command handles its events and not
    // ahead of it.
    QMetaObject::invokeMethod(
        &form,
        [&] {
            form.exitAction->trigger();
            // Noted right after Exit returns: the window must still be visible inside the command.
            visibleWhenExitRan = form.isVisible();
        },
        Qt::QueuedConnection);
    open(path);
    EXPECT_TRUE(visibleWhenExitRan);
    // The list and the path are complete, so the pending Exit did not cut the loading short.
    EXPECT_EQ(listNames(), kNamesA);
    EXPECT_EQ(form.statusText(), path);
    EXPECT_FALSE(form.isVisible());
}

// The counterpart to the delayed case: with no command running there is nothing to wait for, so
// the window is gone as soon as trigger() returns.
TEST_F(MainWindowTest, ExitOutsideACommandClosesAtOnce) {
    showForm();
    form.exitAction->trigger();
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace quorvel::testing
