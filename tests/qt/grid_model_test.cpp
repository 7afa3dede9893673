// The grid's model: the blank row, the cell texts, the kept bytes and the model contract.
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "grid_model.h"
#include "gxt_builder.h"
#include "qt_print.h"
#include "shown_fixture.h"

namespace quorvel::testing {
namespace {

// A file of one table, MAIN, with these entries.
std::vector<unsigned char> oneTable(
    const std::vector<std::pair<std::uint32_t, std::string>>& rows) {
    // The single table takes index 0, which is the index the tests pass to read() and show().
    return makeGxt({{"MAIN", rows}});
}

// A position outside the model also gives an empty string, because index() then returns an invalid
// index and data() an invalid value. An expected "" therefore proves a blank cell only together
// with a check of rowCount().
QString cell(const GridModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, column), role).toString();
}

// Runs the model through both ways it changes: rows added to an empty model, a clear, a clear with
// nothing stored, and rows from a second table. Most of the checking is done by the tester, which
// listens to the model's signals.
TEST(GridModel, PassesTheModelTesterThroughAppendsAndClears) {
    ShownFixture f;
    GridModel model(f.shown);
    // In Fatal mode the first breach of the model contract ends the process, so reaching the
    // expectations below already means the earlier steps kept it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The entry with key 2 stands twice in table A, so the three appended rows include two that
    // are equal.
    f.load(makeGxt({{"A", {{1, "Hello"}, {2, "World"}, {2, "World"}}}, {"B", {{3, "Hello"}}}}));
    f.read(0);
    f.appendRows(model, 3);
    f.clearRows(model);
    // The model is already empty here; the repeated clear must still signal its changes in matched
    // pairs.
    f.clearRows(model);
    f.read(1);
    f.appendRows(model);
    // One row would also be the count of an empty model with its blank row, so only the key text
    // shows that table B's entry was stored.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(cell(model, 0, 0), "00000003");
}

// Rows appended during a session are stored at once and announced when it ends, in one
// notification, and the model stays consistent for the tester throughout; a session of one row,
// of none, and a session after rows were already shown each announce what they must.
TEST(GridModel, AnAppendSessionAnnouncesItsRowsWhenItEnds) {
    ShownFixture f;
    GridModel model(f.shown);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    f.load(makeGxt(
        {{"A",
          {{1, "Hello"}, {2, "Hello"}, {3, "Hello"}, {4, "Hello"}, {5, "Hello"}, {6, "World"}}},
         {"B", {{9, "World"}}}}));
    f.read(0);
    {
        const GridModel::AppendSession session(model);
        f.appendRows(model, 5);
        // Five rows are stored by now, but views still see the single blank row: rowCount()
        // follows what was announced, storedRows() what was appended.
        EXPECT_EQ(model.rowCount(), 1);
        EXPECT_EQ(cell(model, 0, 0), "");
        EXPECT_EQ(inserted.count(), 0);
        EXPECT_EQ(model.storedRows(), 5u);
    }
    EXPECT_EQ(model.rowCount(), 5);
    // Of the five rows, the first takes over the blank row at 0 and is told as a data change. The
    // other four are new to the views and come as one insertion of rows 1 to 4.
    EXPECT_EQ(changed.count(), 1);
    // Asserted, because at(0) below needs a recorded signal.
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 4);
    EXPECT_EQ(cell(model, 4, 0), "00000005");

    {  // A session that appends nothing tells nothing.
        const GridModel::AppendSession nothing(model);
    }
    EXPECT_EQ(inserted.count(), 1);
    {
        const GridModel::AppendSession more(model);
        // Without a count one row is appended here: the sixth entry of table A, read from where
        // the first session stopped.
        f.appendRows(model);
    }
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(cell(model, 5, 1), "World");

    f.clearRows(model);
    f.read(1);
    {
        const GridModel::AppendSession one(model);
        f.appendRows(model);
    }
    // The single row replaces the blank one, so the count is 1 before and after the session and
    // the key has to tell the two apart.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(cell(model, 0, 0), "00000009");
}

// Enough rows for the reader's entries to grow from the heap into large blocks and on: every row
// keeps its key and its text, and a clear gives way to a new table.
TEST(GridModel, KeepsAMillionRows) {
    ShownFixture f;
    GridModel model(f.shown);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // On the second pass this drops the million rows of the first. The keys then differ by
        // one, so a row left over from the first pass would fail the comparison.
        f.clearRows(model);
        // Rows 0 to 599,999 show a digit, the others a letter: texts at offsets 0 to 18 and 20
        // to 38 of the text area.
        std::vector<KeyRecord> records;
        records.reserve(1'000'000);
        for (std::uint32_t row = 0; row < 1'000'000; ++row) {
            // Each text is one character and its closing zero, two bytes in all. Row 600,003 gets
            // offset 20 + 2 * 3 = 26, the text "d", and in the first pass the key 4,200,021. The
            // largest key, 6,999,994, stays well within 32 bits.
            records.push_back({(row < 600'000 ? 0 : 20) + 2 * (row % 10),
                               row * 7 + static_cast<std::uint32_t>(pass)});
        }
        GxtBuilder b;
        b.header(12).dirRecord("BIG", 24).keyBlockTagged(records).textArea(
            {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
             "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
        f.load(b.bytes);
        f.read(0);
        {
            const GridModel::AppendSession session(model);
            f.appendRows(model, 1'000'000);
        }
        ASSERT_EQ(model.rowCount(), 1'000'000);
        // These are the first two rows, the rows on both sides of the change from digits to
        // letters, and the last one.
        for (const int row : {0, 1, 599'999, 600'000, 999'999}) {
            const auto key = static_cast<std::uint32_t>(row) * 7 + static_cast<std::uint32_t>(pass);
            EXPECT_EQ(cell(model, row, 0), GridModel::keyText(key)) << row;
            EXPECT_EQ(cell(model, row, 1), QString(QChar((row < 600'000 ? '0' : 'a') + row % 10)))
                << row;
        }
    }
}

// Follows the blank row through its life: it stands in an empty model, gives its place to the
// first stored row and comes back after a clear.
TEST(GridModel, EmptyShowsOneBlankRowThatTheFirstRowReplaces) {
    ShownFixture f;
    GridModel model(f.shown);
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(cell(model, 0, 0), "");
    EXPECT_EQ(cell(model, 0, 1), "");

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Both entries have the key 7; they must stay two rows and not be merged.
    f.load(oneTable({{7, "a"}, {7, "b"}}));
    f.read(0);
    f.appendRows(model);
    EXPECT_EQ(model.rowCount(), 1);
    // The row count does not change when the blank row is replaced, so an insertion signal would
    // make views count one row too many.
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(cell(model, 0, 0), "00000007");
    EXPECT_EQ(cell(model, 0, 1), "a");

    f.appendRows(model);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 1);
    EXPECT_EQ(cell(model, 1, 0), "00000007");
    EXPECT_EQ(cell(model, 1, 1), "b");

    f.clearRows(model);
    EXPECT_EQ(model.rowCount(), 1);
    // rowCount() is 1 for an empty model as well as for one stored row; storedRows() tells them
    // apart.
    EXPECT_EQ(model.storedRows(), 0u);
    EXPECT_EQ(cell(model, 0, 0), "");
    EXPECT_EQ(cell(model, 0, 1), "");
}

TEST(GridModel, CellTexts) {
    struct Case {
        std::uint32_t key;
        std::string bytes;
        QString keyText;
        QString valueText;
    };
    // Keys become eight upper-case hexadecimal digits, so 43981 is "0000ABCD". Byte 0x80 becomes
    // the euro sign, while 0x81, 0x8D, 0x8F, 0x90 and 0x9D become the control characters of the
    // same number. Line breaks and tabs pass through unchanged.
    const Case cases[] = {
        {43981, "Hello", "0000ABCD", "Hello"},
        {0xFFFFFFFF, "", "FFFFFFFF", ""},
        {0, "a=b=", "00000000", "a=b="},
        {0x10, "\x80 \xE9\xC9", "00000010", QString::fromUtf8("\u20AC \u00E9\u00C9")},
        {0x20, "\x81\x8D\x8F\x90\x9D", "00000020",
         QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")},
        {0x30, "line\r\nbreak\ttab", "00000030", "line\r\nbreak\ttab"},
    };
    ShownFixture f;
    GridModel model(f.shown);
    std::vector<std::pair<std::uint32_t, std::string>> rows;
    for (const Case& c : cases) {
        rows.emplace_back(c.key, c.bytes);
    }
    f.load(oneTable(rows));
    f.show(model, 0);
    // Asserted, because the loop below uses the model's row numbers to index the cases.
    ASSERT_EQ(model.rowCount(), static_cast<int>(std::size(cases)));
    for (int row = 0; row < model.rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(model, row, 0), cases[row].keyText);
        EXPECT_EQ(cell(model, row, 1), cases[row].valueText);
    }
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Key");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Value");
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
}

// The display role returns the whole text whatever its length, and only the paint role cuts it,
// here to a third. A short key text is the same in both roles.
TEST(GridModel, PaintsOnlyTheStartOfAVeryLongText) {
    const std::string text(GridModel::kPaintedCharacters * 3, 'x');
    ShownFixture f;
    GridModel model(f.shown);
    f.load(oneTable({{1, text}}));
    f.show(model, 0);
    EXPECT_EQ(cell(model, 0, 1).size(), static_cast<qsizetype>(text.size()));
    EXPECT_EQ(cell(model, 0, 1, GridModel::kPaintTextRole).size(),
              static_cast<qsizetype>(GridModel::kPaintedCharacters));
    EXPECT_EQ(cell(model, 0, 0, GridModel::kPaintTextRole), "00000001");
}

// The rows stay as they are while the reader's state loads another file (or fails to), and
// their bytes live until the grid is cleared.
TEST(GridModel, KeepsTheBytesItsRowsViewUntilCleared) {
    ShownFixture f;
    GridModel model(f.shown);
    f.load(oneTable({{1, "first"}, {2, "second"}, {3, "first"}}));
    f.show(model, 0);
    // A weak pointer watches the buffer without owning it, so the test itself does not keep the
    // bytes alive and expired() shows when the last owner let go.
    std::weak_ptr<const ByteBuffer> first = f.state.loadedBytes;
    f.load(oneTable({{4, "other"}}));
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(cell(model, 0, 1), "first");
    EXPECT_EQ(cell(model, 1, 1), "second");
    EXPECT_EQ(cell(model, 2, 1), "first");
    f.clearRows(model);
    EXPECT_TRUE(first.expired());
}

TEST(GridModel, NothingIsEditableAndBadIndexesGiveNothing) {
    ShownFixture f;
    GridModel model(f.shown);
    f.load(oneTable({{1, "x"}}));
    f.show(model, 0);
    for (int column = 0; column < 2; ++column) {
        const Qt::ItemFlags flags = model.flags(model.index(0, column));
        EXPECT_FALSE(flags.testFlag(Qt::ItemIsEditable));
        EXPECT_TRUE(flags.testFlag(Qt::ItemIsEnabled));
    }
    EXPECT_FALSE(model.setData(model.index(0, 1), "changed"));
    // A refused edit must also leave the stored text as it was.
    EXPECT_EQ(cell(model, 0, 1), "x");

    GridModel other(f.shown);
    EXPECT_FALSE(model.data(QModelIndex()).isValid());
    // The index has a row and column that exist in both models, so it can be turned down only by
    // looking at which model it belongs to.
    EXPECT_FALSE(model.data(other.index(0, 0)).isValid());
    // Row 1 and column 2 are the first positions past the end of this model of one row and two
    // columns.
    EXPECT_FALSE(model.index(1, 0).isValid());
    EXPECT_FALSE(model.index(0, 2).isValid());
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
    // Cells have no children. A count other than 0 for a valid parent would make the table look
    // like a tree.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
}

}  // namespace
}  // namespace quorvel::testing
