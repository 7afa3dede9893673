// The table list's view over a list longer than a page: where the keys move and what they
// scroll to, which item a click lands on after scrolling, and that the chosen item is painted
// as chosen wherever it is.
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "qt_print.h"
#include "shown_fixture.h"
#include "table_list_model.h"
#include "table_list_view.h"

namespace quorvel::testing {
namespace {

constexpr int kRowHeight = TableListModel::kItemHeight;

// A shown view of `count` names T0, T1, ...: 198 pixels of viewport height, 15 whole rows.
struct LongList {
    ShownFixture names;
    TableListModel model{names.shown};
    TableListView view;

    explicit LongList(int count) {
        view.setModel(&model);
        view.setGeometry(100, 100, 121, 200);
        std::vector<std::string> listed;
        for (int i = 0; i < count; ++i) {
            listed.push_back(std::string("T").append(std::to_string(i)));
        }
        names.load(directoryOf(listed));
        {
            const TableListModel::AppendSession session(model);
            names.appendNames(model, listed.size());
        }
        view.show();
        QApplication::processEvents();
    }

    int chosen() const { return view.itemIndex(); }
    int top() const { return view.verticalScrollBar()->value(); }
    QPoint rowCentre(int rowOnScreen) const {
        return {20, rowOnScreen * kRowHeight + kRowHeight / 2};
    }
};

TEST(TableListView, KeysMoveByRowsAndPagesAndKeepTheChosenItemInView) {
    LongList list(1000);
    ASSERT_EQ(list.view.viewport()->height() / kRowHeight, 15);
    EXPECT_EQ(list.view.verticalScrollBar()->maximum(), 1000 - 15);
    EXPECT_EQ(list.view.verticalScrollBar()->pageStep(), 15);
    list.view.setFocus();
    QSignalSpy chose(&list.view, &TableListView::userChose);
    struct Step {
        Qt::Key key;
        int chosen;
        int top;
    };
    const Step steps[] = {
        {Qt::Key_Down, 0, 0},        // from nothing chosen: the first item
        {Qt::Key_PageDown, 14, 0},   // a page is the rows in view less one
        {Qt::Key_PageDown, 28, 14},  // and the item moved to comes into view at the bottom
        {Qt::Key_Down, 29, 15},     {Qt::Key_PageUp, 15, 15},     {Qt::Key_Up, 14, 14},
        {Qt::Key_End, 999, 985},    {Qt::Key_PageDown, 999, 985}, {Qt::Key_PageUp, 985, 985},
        {Qt::Key_Home, 0, 0},       {Qt::Key_PageUp, 0, 0},       {Qt::Key_Right, 0, 0},
        {Qt::Key_Left, 0, 0},
    };
    int changes = 0;
    int before = -1;
    for (const Step& s : steps) {
        QTest::keyClick(&list.view, s.key);
        SCOPED_TRACE(QKeySequence(s.key).toString().toStdString());
        EXPECT_EQ(list.chosen(), s.chosen);
        EXPECT_EQ(list.top(), s.top);
        changes += s.chosen != before ? 1 : 0;
        before = s.chosen;
    }
    EXPECT_EQ(chose.count(), changes);
}

TEST(TableListView, AClickChoosesTheItemUnderItWhereverTheListIsScrolled) {
    LongList list(1000);
    list.view.scrollTo(list.model.index(500));
    ASSERT_EQ(list.top(), 486);  // brought into view as the last whole row
    EXPECT_EQ(list.view.visualRect(list.model.index(500)).top(), 14 * kRowHeight);
    EXPECT_EQ(list.view.indexAt(list.rowCentre(14)).row(), 500);
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, Qt::NoModifier, list.rowCentre(3));
    EXPECT_EQ(list.chosen(), 489);
    list.view.verticalScrollBar()->setValue(985);
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, Qt::NoModifier, list.rowCentre(14));
    EXPECT_EQ(list.chosen(), 999);
    EXPECT_FALSE(
        list.view.visualRect(list.model.index(489)).intersects(list.view.viewport()->rect()));

    LongList shortList(2);
    QTest::mouseClick(shortList.view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      shortList.rowCentre(1));
    EXPECT_EQ(shortList.chosen(), 1);
    // Below the last item there is nothing to choose, and the choice stays.
    QTest::mouseClick(shortList.view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      shortList.rowCentre(5));
    EXPECT_EQ(shortList.chosen(), 1);
    EXPECT_FALSE(shortList.view.indexAt(shortList.rowCentre(2)).isValid());
    EXPECT_EQ(shortList.view.verticalScrollBar()->maximum(), 0);
}

// The chosen row shows the highlight and the others do not: at the top, one row scrolled on, and
// after a scroll to the far end.
TEST(TableListView, TheChosenItemIsPaintedChosen) {
    LongList list(1000);
    const QColor highlight = list.view.palette().color(QPalette::Active, QPalette::Highlight);
    // Whether the row shows the highlight colour (the style may shade it by a step or two), as
    // the window shows it: painted, or moved there by a scroll.
    const auto highlighted = [&](int rowOnScreen) {
        QApplication::processEvents();
        const QImage image = list.view.screen()->grabWindow(list.view.winId()).toImage();
        const QPoint at = list.view.viewport()->mapTo(
            &list.view,
            QPoint(list.view.viewport()->width() - 3, rowOnScreen * kRowHeight + kRowHeight / 2));
        const QColor c = image.pixelColor(at);
        return std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green()) +
                   std::abs(c.blue() - highlight.blue()) <=
               6;
    };
    list.view.setFocus();
    QTest::keyClick(&list.view, Qt::Key_Down);
    QTest::keyClick(&list.view, Qt::Key_Down);
    EXPECT_TRUE(highlighted(1));
    EXPECT_FALSE(highlighted(0));
    EXPECT_FALSE(highlighted(2));
    list.view.verticalScrollBar()->setValue(1);
    EXPECT_TRUE(highlighted(0));
    EXPECT_FALSE(highlighted(1));
    QTest::keyClick(&list.view, Qt::Key_End);
    ASSERT_EQ(list.top(), 985);
    EXPECT_TRUE(highlighted(14));
    EXPECT_FALSE(highlighted(13));
}

}  // namespace
}  // namespace quorvel::testing
