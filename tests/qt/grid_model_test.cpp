// The grid's model: the blank row, the cell texts, the kept bytes and the model contract.
#include <cstring>
#include <memory>
#include <string>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "grid_model.h"
#include "qt_print.h"

namespace quorvel::testing {
namespace {

SharedBytes bytesOf(const std::string& text) {
    auto buffer = std::make_shared<ByteBuffer>(text.size());
    std::memcpy(buffer->data(), text.data(), text.size());
    return buffer;
}

std::string_view viewOf(const SharedBytes& bytes, std::size_t offset, std::size_t length) {
    return {reinterpret_cast<const char*>(bytes->data()) + offset, length};
}

QString cell(const GridModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, column), role).toString();
}

TEST(GridModel, PassesTheModelTesterThroughAppendsAndClears) {
    GridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const SharedBytes bytes = bytesOf(std::string("Hello\0World\0", 12));
    model.appendRow(1, viewOf(bytes, 0, 5), bytes);
    model.appendRow(2, viewOf(bytes, 6, 5), bytes);
    model.appendRow(2, viewOf(bytes, 6, 5), bytes);
    model.clear();
    model.clear();
    model.appendRow(3, viewOf(bytes, 0, 5), bytes);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(cell(model, 0, 0), "00000003");
}

// Rows appended during a session are stored at once and announced when it ends, in one
// notification, and the model stays consistent for the tester throughout; a session of one row,
// of none, and a session after rows were already shown each announce what they must.
TEST(GridModel, AnAppendSessionAnnouncesItsRowsWhenItEnds) {
    GridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const SharedBytes bytes = bytesOf(std::string("Hello\0World\0", 12));
    {
        const GridModel::AppendSession session(model);
        for (std::uint32_t key = 1; key <= 5; ++key) {
            model.appendRow(key, viewOf(bytes, 0, 5), bytes);
        }
        EXPECT_EQ(model.rowCount(), 1);
        EXPECT_EQ(cell(model, 0, 0), "");
        EXPECT_EQ(inserted.count(), 0);
        EXPECT_EQ(model.storedRows(), 5u);
    }
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(changed.count(), 1);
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
        model.appendRow(6, viewOf(bytes, 6, 5), bytes);
    }
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(cell(model, 5, 1), "World");

    model.clear();
    {
        const GridModel::AppendSession one(model);
        model.appendRow(9, viewOf(bytes, 6, 5), bytes);
    }
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(cell(model, 0, 0), "00000009");
}

// Enough rows for their storage to grow from the heap into large blocks and on: every row keeps
// its key and its text, from two buffers, and a clear gives way to a new table.
TEST(GridModel, KeepsAMillionRows) {
    GridModel model;
    const SharedBytes first = bytesOf("0123456789");
    const SharedBytes second = bytesOf("abcdefghij");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        model.clear();
        {
            const GridModel::AppendSession session(model);
            for (std::uint32_t row = 0; row < 1'000'000; ++row) {
                const SharedBytes& bytes = row < 600'000 ? first : second;
                model.appendRow(row * 7 + static_cast<std::uint32_t>(pass),
                                viewOf(bytes, row % 10, 1), bytes);
            }
        }
        ASSERT_EQ(model.rowCount(), 1'000'000);
        for (const int row : {0, 1, 599'999, 600'000, 999'999}) {
            const auto key = static_cast<std::uint32_t>(row) * 7 + static_cast<std::uint32_t>(pass);
            EXPECT_EQ(cell(model, row, 0), GridModel::keyText(key)) << row;
            EXPECT_EQ(cell(model, row, 1), QString(QChar((row < 600'000 ? '0' : 'a') + row % 10)))
                << row;
        }
    }
}

TEST(GridModel, EmptyShowsOneBlankRowThatTheFirstRowReplaces) {
    GridModel model;
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(cell(model, 0, 0), "");
    EXPECT_EQ(cell(model, 0, 1), "");

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const SharedBytes bytes = bytesOf("ab");
    model.appendRow(7, viewOf(bytes, 0, 1), bytes);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(cell(model, 0, 0), "00000007");
    EXPECT_EQ(cell(model, 0, 1), "a");

    model.appendRow(7, viewOf(bytes, 1, 1), bytes);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 1);
    EXPECT_EQ(cell(model, 1, 0), "00000007");
    EXPECT_EQ(cell(model, 1, 1), "b");

    model.clear();
    EXPECT_EQ(model.rowCount(), 1);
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
    const Case cases[] = {
        {43981, "Hello", "0000ABCD", "Hello"},
        {0xFFFFFFFF, "", "FFFFFFFF", ""},
        {0, "a=b=", "00000000", "a=b="},
        {0x10, "\x80 \xE9\xC9", "00000010", QString::fromUtf8("\u20AC \u00E9\u00C9")},
        {0x20, "\x81\x8D\x8F\x90\x9D", "00000020",
         QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")},
        {0x30, "line\r\nbreak\ttab", "00000030", "line\r\nbreak\ttab"},
    };
    GridModel model;
    for (const Case& c : cases) {
        const SharedBytes bytes = bytesOf(c.bytes);
        model.appendRow(c.key, viewOf(bytes, 0, c.bytes.size()), bytes);
    }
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

TEST(GridModel, PaintsOnlyTheStartOfAVeryLongText) {
    const std::string text(GridModel::kPaintedCharacters * 3, 'x');
    const SharedBytes bytes = bytesOf(text);
    GridModel model;
    model.appendRow(1, viewOf(bytes, 0, text.size()), bytes);
    EXPECT_EQ(cell(model, 0, 1).size(), static_cast<qsizetype>(text.size()));
    EXPECT_EQ(cell(model, 0, 1, GridModel::kPaintTextRole).size(),
              static_cast<qsizetype>(GridModel::kPaintedCharacters));
    EXPECT_EQ(cell(model, 0, 0, GridModel::kPaintTextRole), "00000001");
}

TEST(GridModel, KeepsTheBytesItsRowsViewUntilCleared) {
    GridModel model;
    std::weak_ptr<const ByteBuffer> first;
    std::weak_ptr<const ByteBuffer> second;
    {
        SharedBytes a = bytesOf("first");
        SharedBytes b = bytesOf("second");
        first = a;
        second = b;
        model.appendRow(1, viewOf(a, 0, 5), a);
        model.appendRow(2, viewOf(b, 0, 6), b);
        model.appendRow(3, viewOf(a, 0, 5), a);
    }
    ASSERT_FALSE(first.expired());
    ASSERT_FALSE(second.expired());
    EXPECT_EQ(cell(model, 0, 1), "first");
    EXPECT_EQ(cell(model, 1, 1), "second");
    EXPECT_EQ(cell(model, 2, 1), "first");
    model.clear();
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
}

TEST(GridModel, NothingIsEditableAndBadIndexesGiveNothing) {
    GridModel model;
    const SharedBytes bytes = bytesOf("x");
    model.appendRow(1, viewOf(bytes, 0, 1), bytes);
    for (int column = 0; column < 2; ++column) {
        const Qt::ItemFlags flags = model.flags(model.index(0, column));
        EXPECT_FALSE(flags.testFlag(Qt::ItemIsEditable));
        EXPECT_TRUE(flags.testFlag(Qt::ItemIsEnabled));
    }
    EXPECT_FALSE(model.setData(model.index(0, 1), "changed"));
    EXPECT_EQ(cell(model, 0, 1), "x");

    GridModel other;
    EXPECT_FALSE(model.data(QModelIndex()).isValid());
    EXPECT_FALSE(model.data(other.index(0, 0)).isValid());
    EXPECT_FALSE(model.index(1, 0).isValid());
    EXPECT_FALSE(model.index(0, 2).isValid());
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
}

}  // namespace
}  // namespace quorvel::testing
