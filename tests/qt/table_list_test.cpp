// The table list's names and their search.
#include <cstdint>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "qt_print.h"
#include "shown_fixture.h"
#include "table_list_model.h"

namespace quorvel::testing {
namespace {

TEST(TableListModel, KeepsNamesInOrderAndPassesTheModelTester) {
    ShownFixture f;
    TableListModel model(f.shown);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    f.load(directoryOf({"MAIN", "", "MAIN", "\xE9t\xE9"}));  // été in Windows-1252
    f.appendNames(model, 4);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.name(0), "MAIN");
    EXPECT_EQ(model.name(1), "");
    EXPECT_EQ(model.name(2), "MAIN");
    EXPECT_EQ(model.name(3), QString::fromUtf8("\u00E9t\u00E9"));
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), QString::fromUtf8("\u00E9t\u00E9"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::SizeHintRole).toSize().height(),
              TableListModel::kItemHeight);
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(model.name(4), "");
    EXPECT_EQ(model.name(-1), "");
    f.clearNames(model);
    EXPECT_EQ(model.rowCount(), 0);
    f.load(directoryOf({"X"}));
    f.appendNames(model, 1);
    EXPECT_EQ(model.name(0), "X");
}

// A directory's names are announced once it has been read, however many there are, and the
// model stays consistent for the tester throughout; a clear in between starts the count afresh.
TEST(TableListModel, AnAppendSessionAnnouncesItsNamesWhenItEnds) {
    ShownFixture f;
    TableListModel model(f.shown);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    f.load(directoryOf({"OLD"}));
    f.appendNames(model, 1);
    ASSERT_EQ(inserted.count(), 1);
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        names.push_back(std::string("T").append(std::to_string(i)));
    }
    {
        const TableListModel::AppendSession session(model);
        f.load(directoryOf(names));
        f.clearNames(model);
        f.appendNames(model, names.size());
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_EQ(inserted.count(), 1);
    }
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 999);
    ASSERT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(model.data(model.index(999, 0)).toString(), "T999");
    {  // A session that appends nothing tells nothing.
        const TableListModel::AppendSession nothing(model);
    }
    EXPECT_EQ(inserted.count(), 2);
}

// Enough names for the storage to grow from the heap into large blocks and on, moving as it
// grows: every name stays as it was appended, and a clear lets a new directory start afresh.
TEST(TableListModel, KeepsAMillionNames) {
    ShownFixture f;
    TableListModel model(f.shown);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        f.clearNames(model);
        std::vector<std::string> names;
        names.reserve(1'000'000);
        for (int i = 0; i < 1'000'000; ++i) {
            names.push_back(std::string(pass == 0 ? "T" : "\xE9").append(std::to_string(i)));
        }
        f.load(directoryOf(names));
        {
            const TableListModel::AppendSession session(model);
            f.appendNames(model, names.size());
        }
        ASSERT_EQ(model.rowCount(), 1'000'000);
        const QString lead = pass == 0 ? "T" : QString::fromUtf8("\u00E9");
        for (const int row : {0, 1, 99'999, 500'000, 999'999}) {
            EXPECT_EQ(model.name(row), lead + QString::number(row));
        }
        EXPECT_EQ(model.findPrefix(lead + "999999"), 999'999);
    }
}

TEST(TableListModel, FindsTheFirstNameFromTheTopWithThePrefixIgnoringCase) {
    ShownFixture f;
    TableListModel model(f.shown);
    f.load(directoryOf({"MAIN", "MISSION", "main2", "", "\xC9T\xC9", "EXTRA"}));  // ÉTÉ
    f.appendNames(model, 6);
    struct Case {
        const char* prefix;
        int row;
    };
    const Case cases[] = {
        {"m", 0}, {"M", 0},     {"mi", 1}, {"MAIN2", 2},     {"main2x", -1},   {"\xC3\xA9", 4},
        {"e", 5}, {"extra", 5}, {"z", -1}, {"MISSIONS", -1}, {"\xC3\xA9t", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model.findPrefix(QString::fromUtf8(c.prefix)), c.row) << c.prefix;
    }
    ShownFixture none;
    TableListModel empty(none.shown);
    EXPECT_EQ(empty.findPrefix(u"a"), -1);
}

}  // namespace
}  // namespace quorvel::testing
