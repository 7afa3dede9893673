// Find and Copy in the main window: the find bar and its keys, where a search goes (the table
// shown, the tables after it, round to the start, a table with a bad block), nothing found, Find
// all, input met while a find reads a table, and what each Copy puts on the clipboard.
#include <cstdint>
#include <string>
#include <vector>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>

#include "find_bar.h"
#include "find_hits_model.h"
#include "ui_fixture.h"

namespace quorvel::testing {
namespace {

const QString kLoadingValues = QStringLiteral("Loading values, please wait...");

// A table of the fixture file: its name, its key records and texts, and whether its block lies
// past the end of the file.
struct Block {
    std::string name;
    std::vector<KeyRecord> records;
    std::vector<std::string> texts;
    bool pastTheEnd = false;
};

std::vector<unsigned char> fileOf(const std::vector<Block>& blocks) {
    GxtBuilder b;
    b.header(static_cast<std::uint32_t>(12 * blocks.size()));
    for (const Block& block : blocks) {
        b.dirRecord(block.name, block.pastTheEnd ? 0x00FFFFFF : 0);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].pastTheEnd) {
            continue;
        }
        b.patchU32(12 + 12 * i + 8, static_cast<std::uint32_t>(b.size()));
        b.keyBlockTagged(blocks[i].records).textArea(blocks[i].texts);
    }
    return b.bytes;
}

// MAIN, a table whose block lies past the end, a table whose second text runs past the end
// (its first row is read, then the range error), and a last table; "bridge" is in three of them.
std::vector<unsigned char> findFile() {
    return fileOf({
        {"MAIN", {{0, 1}, {6, 2}, {17, 3}}, {"Hello", "bridge one", "World"}},
        {"FAR", {}, {}, true},
        {"EARLY", {{0, 0x0223E83B}, {100000, 0x20}}, {"Bridge early"}},
        {"LAST", {{0, 0x7E5D0012}, {9, 0x11}}, {"Coffee \x80", "the BRIDGE \\ back\tslash"}},
    });
}
const std::vector<QString> kFindNames = {"MAIN", "FAR", "EARLY", "LAST"};

// Where the window stands: the table chosen and the grid's current row.
struct Place {
    int table;
    int row;
    bool operator==(const Place&) const = default;
};

void PrintTo(const Place& p, std::ostream* out) {
    *out << "{table " << p.table << ", row " << p.row << '}';
}

class Find : public FormTest {
protected:
    void SetUp() override {
        showForm();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        path = write("find.gxt", findFile());
        open(path);
        ASSERT_EQ(listNames(), kFindNames);
    }

    FindBar& bar() { return *form.findBar(); }
    QLineEdit& field() { return *bar().field(); }

    // Ctrl+F from the focused control, then the query typed into the field.
    void openAndType(const QString& query) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), &field());
        field().clear();
        typeInto(field(), query);
    }

    // Types text character by character, any character (the test library's own typing takes
    // only ASCII).
    static void typeInto(QWidget& widget, const QString& text) {
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, &widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    Place place() const {
        return {form.tableListView->itemIndex(), form.gridView->currentIndex().row()};
    }

    // Whether the grid's current row is wholly inside its viewport.
    bool currentRowInView() const {
        const GridView* grid = form.gridView;
        return grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex()));
    }

    QString path;
};

TEST_F(Find, CtrlFOpensTheBarAboveTheStatusLineAndEscapeGivesTheFocusBack) {
    clickTable(0);
    const QRect listAlone = form.tableListView->geometry();
    const QRect gridAlone = form.gridView->geometry();
    for (QWidget* from :
         {static_cast<QWidget*>(form.tableListView), static_cast<QWidget*>(form.gridView)}) {
        SCOPED_TRACE(from->metaObject()->className());
        from->setFocus();
        QTest::keyClick(from, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(bar().isVisible());
        EXPECT_EQ(QApplication::focusWidget(), &field());
        // Between the list and grid above and the status line below, covering neither.
        EXPECT_EQ(bar().geometry().bottom() + 1, form.statusLine->geometry().top());
        EXPECT_EQ(form.gridView->geometry().bottom() + 1, bar().geometry().top());
        EXPECT_EQ(form.tableListView->geometry().bottom() + 1, bar().geometry().top());
        EXPECT_EQ(form.gridView->geometry().width(), gridAlone.width());
        QTest::keyClick(&field(), Qt::Key_Escape);
        EXPECT_FALSE(bar().isVisible());
        EXPECT_EQ(QApplication::focusWidget(), from);
        EXPECT_EQ(form.tableListView->geometry(), listAlone);
        EXPECT_EQ(form.gridView->geometry(), gridAlone);
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form.statusText(), path);
}

TEST_F(Find, TheBarNeverCoversTheCurrentRow) {
    // A table long enough to scroll, its last row current at the bottom of the grid.
    std::vector<std::pair<std::uint32_t, std::string>> rows;
    for (std::uint32_t i = 0; i < 200; ++i) {
        rows.emplace_back(i, "row " + std::to_string(i));
    }
    open(write("long.gxt", makeGxt({{"LONG", rows}})));
    clickTable(0);
    form.gridView->setFocus();
    QTest::keyClick(form.gridView, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(place(), (Place{0, 199}));
    ASSERT_TRUE(currentRowInView());
    openAndType(QStringLiteral("row 1"));
    EXPECT_TRUE(currentRowInView());
    QTest::keyClick(&field(), Qt::Key_Return, Qt::AltModifier);  // Find all: the bar grows
    EXPECT_TRUE(bar().hitsShown());
    EXPECT_EQ(place(), (Place{0, 199}));
    EXPECT_TRUE(currentRowInView());
    QTest::keyClick(bar().hitsView(), Qt::Key_Escape);
    EXPECT_TRUE(currentRowInView());
}

TEST_F(Find, EnterAndF3GoOnThroughTheTablesAndRoundShiftF3GoesBack) {
    struct Step {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Place place;
        QString note;
        std::vector<ShownBox> errors;  // new error boxes at this step
    };
    const std::vector<Step> steps = {
        {"Enter: from the first table", Qt::Key_Return, Qt::NoModifier, {0, 1}, "", {}},
        // The table past the end is passed over silently; the one that ends early is shown as
        // a click shows it, with its error, and the hit in its first row made current.
        {"F3: past the bad block",
         Qt::Key_F3,
         Qt::NoModifier,
         {2, 0},
         "",
         {{"Range check error.", kLoadingValues}}},
        {"F3: the last table", Qt::Key_F3, Qt::NoModifier, {3, 1}, "", {}},
        {"F3: round to the start", Qt::Key_F3, Qt::NoModifier, {0, 1}, "Went on from the top", {}},
        {"Shift+F3: back round the start",
         Qt::Key_F3,
         Qt::ShiftModifier,
         {3, 1},
         "Went on from the end",
         {}},
        {"Shift+Enter: back",
         Qt::Key_Return,
         Qt::ShiftModifier,
         {2, 0},
         "",
         {{"Range check error.", kLoadingValues}}},
    };
    openAndType(QStringLiteral("bridge"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        errors.clear();
        QTest::keyClick(&field(), step.key, step.modifiers);
        EXPECT_EQ(place(), step.place);
        EXPECT_EQ(form.gridView->currentIndex().column(), GridModel::kValueColumn);
        EXPECT_TRUE(currentRowInView());
        EXPECT_EQ(bar().note()->text(), step.note);
        EXPECT_EQ(errors, step.errors);
        EXPECT_EQ(form.statusText(), step.errors.empty() ? path : kLoadingValues);
        EXPECT_EQ(QApplication::focusWidget(), &field());
    }
    EXPECT_TRUE(messages.empty()) << "the search showed a table's message";
}

TEST_F(Find, AHitInTheTableShownMovesOnlyTheCurrentRow) {
    clickTable(3);
    const std::vector<QString> rows = gridRows();
    QSignalSpy reset(form.gridModel(), &QAbstractItemModel::modelReset);
    QSignalSpy chosen(form.tableListView, &TableListView::userChose);
    // A key, in lower case; then the Euro sign typed as Unicode, with the text in upper case.
    for (const auto& [query, row] :
         std::vector<std::pair<QString, int>>{{"5d0012", 0}, {"bridge \\", 1}, {"COFFEE €", 0}}) {
        SCOPED_TRACE(query.toStdString());
        openAndType(query);
        QTest::keyClick(&field(), Qt::Key_Return);
        EXPECT_EQ(place(), (Place{3, row}));
    }
    EXPECT_EQ(reset.count(), 0) << "the table was read again";
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(gridRows(), rows);
}

TEST_F(Find, ANewQueryMayHitTheCurrentRowRepeatingGoesPastIt) {
    clickTable(0);  // row 0 current
    openAndType(QStringLiteral("hello"));
    QTest::keyClick(&field(), Qt::Key_Return);
    EXPECT_EQ(place(), (Place{0, 0}));
    EXPECT_EQ(bar().note()->text(), "");
    // Its only hit: once round every table and back to it.
    QTest::keyClick(&field(), Qt::Key_F3);
    EXPECT_EQ(place(), (Place{0, 0}));
    EXPECT_EQ(bar().note()->text(), "Went on from the top");
}

TEST_F(Find, NothingFoundSaysSoInTheFieldAndChangesNothingElse) {
    clickTable(0);
    form.gridView->setFocus();
    QTest::keyClick(form.gridView, Qt::Key_Down);
    const Place before = place();
    const std::vector<QString> rows = gridRows();
    const QColor plain = field().palette().color(QPalette::Base);
    QSignalSpy reset(form.gridModel(), &QAbstractItemModel::modelReset);
    // Not in the file; outside the code page; part of a text and part of a key together.
    for (const QString& query :
         {QStringLiteral("zzz"), QStringLiteral("日本"), QStringLiteral("Hello 00000001")}) {
        SCOPED_TRACE(query.toStdString());
        openAndType(query);
        for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
            QTest::keyClick(&field(), Qt::Key_F3, modifiers);
            EXPECT_EQ(bar().note()->text(), "Not found");
            EXPECT_NE(field().palette().color(QPalette::Base), plain);
            EXPECT_EQ(place(), before);
        }
        // Editing the query takes the note away.
        QTest::keyClick(&field(), Qt::Key_End);
        typeInto(field(), QStringLiteral("x"));
        EXPECT_EQ(bar().note()->text(), "");
        EXPECT_EQ(field().palette().color(QPalette::Base), plain);
    }
    EXPECT_EQ(gridRows(), rows);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(form.statusText(), path);
}

TEST_F(Find, WithTheBarClosedF3RepeatsTheLastSearch) {
    form.tableListView->setFocus();
    // No search yet: F3 opens the bar.
    QTest::keyClick(form.tableListView, Qt::Key_F3);
    EXPECT_TRUE(bar().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &field());
    typeInto(field(), QStringLiteral("bridge"));
    QTest::keyClick(&field(), Qt::Key_Return);
    QTest::keyClick(&field(), Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), form.tableListView);
    ASSERT_EQ(place(), (Place{0, 1}));

    QTest::keyClick(form.tableListView, Qt::Key_F3);
    EXPECT_EQ(place(), (Place{2, 0}));
    QTest::keyClick(form.tableListView, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(place(), (Place{0, 1}));
    EXPECT_FALSE(bar().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form.tableListView);

    // The last search finds nothing in another file: the bar opens to say so.
    open(write("other.gxt", makeGxt({{"OTHER", {{5, "nothing here"}}}})));
    QTest::keyClick(form.tableListView, Qt::Key_F3);
    EXPECT_TRUE(bar().isVisible());
    EXPECT_EQ(field().text(), "bridge");
    EXPECT_EQ(bar().note()->text(), "Not found");
    QTest::keyClick(&field(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), form.tableListView);
}

TEST_F(Find, FindAllListsEveryHitAndTheKeysWalkAndChooseThem) {
    clickTable(3);
    openAndType(QStringLiteral("bridge"));
    QTest::keyClick(&field(), Qt::Key_Return, Qt::AltModifier);
    const FindHitsModel& hits = *form.findHits();
    std::vector<QString> listed;
    for (int row = 0; row < hits.rowCount(); ++row) {
        listed.push_back(hits.index(row, 0).data().toString() + ' ' +
                         hits.index(row, 1).data().toString() + ' ' +
                         hits.index(row, 2).data().toString());
    }
    EXPECT_EQ(listed,
              (std::vector<QString>{"MAIN 00000002 bridge one", "EARLY 0223E83B Bridge early",
                                    "LAST 00000011 the BRIDGE \\ back\tslash"}));
    EXPECT_EQ(bar().note()->text(), "3 hits");
    QTableView* view = bar().hitsView();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(place(), (Place{3, 0})) << "listing went somewhere";

    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(place(), (Place{0, 1}));
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(place(), (Place{3, 1}));
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(place(), (Place{2, 0}));
    EXPECT_EQ(errors, (std::vector<ShownBox>{{"Range check error.", kLoadingValues}}));
    EXPECT_EQ(QApplication::focusWidget(), view);

    // Another file: the hits were the earlier file's, and go.
    open(path);
    EXPECT_EQ(hits.rowCount(), 0);
    EXPECT_EQ(bar().note()->text(), "Another file was loaded: Find all again");

    QTest::keyClick(&field(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(hits.rowCount(), 3);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(bar().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form.tableListView);
    EXPECT_EQ(hits.rowCount(), 0);
    EXPECT_TRUE(messages.empty());
}

// Input met in the message pump of the table read that a find starts runs there and then; the
// find then moves the grid only when it still shows the hit's table of the same load.
TEST_F(Find, InputMetWhileAFindReadsATableRunsAndTheFindOnlyMovesWhatItFound) {
    const QString other = write("other.gxt", makeGxt({{"OTHER", {{5, "bridge too"}}}}));
    struct Case {
        const char* name;
        std::function<void()> input;
        Place place;
        std::vector<QString> names;
        bool visible;
        std::vector<ShownBox> messages;
    };
    const Case cases[] = {
        {"a click on another table", [&] { clickTable(3); }, {3, 0}, kFindNames, true, {}},
        {"File > Open of another file",
         [&] {
             dialogAnswers.add(other);
             form.openAction->trigger();
         },
         {-1, 0},
         {"OTHER"},
         true,
         // The interrupted table read goes on with no table chosen in the new list (the status
         // line shows the new file, set by the Open met there).
         {{"Bad index in List Box", other}}},
        // Exit waits for the find to finish, which then goes to its hit.
        {"File > Exit", [&] { form.exitAction->trigger(); }, {2, 0}, kFindNames, false, {}},
        // The inner find goes on from the table shown, to the same hit, before the outer one.
        {"another find", [&] { form.findNextAction->trigger(); }, {2, 0}, kFindNames, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!form.isVisible()) {
            showForm();
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        }
        open(path);
        clickTable(0);
        openAndType(QStringLiteral("early"));
        messages.clear();
        bool ran = false;
        QMetaObject::invokeMethod(
            &form,
            [&] {
                ran = true;
                c.input();
            },
            Qt::QueuedConnection);
        QTest::keyClick(&field(), Qt::Key_Return);
        EXPECT_TRUE(ran);
        EXPECT_EQ(place(), c.place);
        EXPECT_EQ(listNames(), c.names);
        EXPECT_EQ(form.isVisible(), c.visible);
        EXPECT_EQ(messages, c.messages);
        settle();
        QTest::keyClick(&field(), Qt::Key_Escape);
    }
}

// ---------------------------------------------------------------------------------------------
// Copy

using Copy = Find;

TEST_F(Copy, EachCommandPutsItsTextOnTheClipboard) {
    clickTable(3);
    form.gridView->setFocus();
    QTest::keyClick(form.gridView, Qt::Key_Down);  // the row with a tab and a backslash
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString row1 = QStringLiteral("the BRIDGE \\ back\tslash");
    struct Case {
        const char* what;
        QWidget* focus;
        QKeySequence keys;
        QAction* action;
        QString copied;
    };
    const Case cases[] = {
        {"text", form.gridView, QKeySequence(Qt::CTRL | Qt::Key_C), form.copyTextAction, row1},
        {"key", form.gridView, QKeySequence(Qt::CTRL | Qt::Key_K), form.copyKeyAction, "00000011"},
        {"row", form.gridView, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), form.copyRowAction,
         "00000011\t" + row1},
        // The lines the dump tool prints for this table: escaped, UTF-8, each ended.
        {"table", form.gridView, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
         form.copyTableAction,
         QStringLiteral("7E5D0012\tCoffee €\n00000011\tthe BRIDGE \\\\ back\\tslash\n")},
        {"name", form.tableListView, QKeySequence(Qt::CTRL | Qt::Key_C), form.copyNameAction,
         "LAST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.action->shortcut(), c.keys);
        for (const bool byKeys : {true, false}) {
            clipboard->setText(QStringLiteral("before"));
            c.focus->setFocus();
            if (byKeys) {
                QTest::keySequence(c.focus, c.keys);
            } else {
                c.action->trigger();
            }
            EXPECT_EQ(clipboard->text(), c.copied);
        }
    }
    EXPECT_EQ(place(), (Place{3, 1}));

    // An empty grid and an empty choice copy nothing.
    open(path);
    clickTable(1);  // its block lies past the end: no rows
    messages.clear();
    for (QAction* action :
         {form.copyTextAction, form.copyKeyAction, form.copyRowAction, form.copyTableAction}) {
        clipboard->setText(QStringLiteral("kept"));
        action->trigger();
        EXPECT_EQ(clipboard->text(), "kept") << action->text().toStdString();
    }
    open(path);
    form.copyNameAction->trigger();
    EXPECT_EQ(clipboard->text(), "kept");
}

TEST_F(Copy, TheContextMenusShowTheCommandsWithTheirKeys) {
    const auto menu = [](const QWidget* widget) {
        std::vector<QString> items;
        for (const QAction* action : widget->actions()) {
            items.push_back(action->isSeparator()
                                ? QStringLiteral("-")
                                : action->text() + ' ' + action->shortcut().toString());
        }
        return items;
    };
    EXPECT_EQ(form.gridView->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(
        menu(form.gridView),
        (std::vector<QString>{"Copy &text Ctrl+C", "Copy &key Ctrl+K", "Copy &row Ctrl+Shift+C",
                              "Copy t&able Ctrl+Shift+T", "-", "&Find\u2026 Ctrl+F"}));
    EXPECT_EQ(form.tableListView->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(menu(form.tableListView),
              (std::vector<QString>{"Copy &name Ctrl+C", "-", "&Find\u2026 Ctrl+F"}));
}

}  // namespace
}  // namespace quorvel::testing
